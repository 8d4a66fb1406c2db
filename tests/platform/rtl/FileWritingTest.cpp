// Writing a whole file: a regular file is replaced whole, a link keeps
// linking, a device or a FIFO is written into and stays what it is, and a
// failure says where it failed and leaves the old content.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "platform/rtl/System.FileWriting.h"

namespace {

namespace fs = std::filesystem;

std::string Read(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::string bytes;
  std::getline(in, bytes, '\0');
  return bytes;
}

class FileWriting : public testing::Test {
protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() / ("kx-file-writing-" + std::to_string(getpid()));
    fs::remove_all(FFolder);
    fs::create_directories(FFolder / "sub");
  }
  void TearDown() override { fs::remove_all(FFolder); }
  // The names in Folder, to see that no temporary file stays.
  int Entries(const fs::path& Folder) {
    int n = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Folder)) ++n;
    return n;
  }
  fs::path FFolder;
};

TEST_F(FileWriting, ARegularFileIsReplacedWholeKeepingItsPermissions) {
  const fs::path file = FFolder / "a.txt";
  ASSERT_FALSE(System::WriteWholeFile(file.string(), "first"));
  EXPECT_EQ(Read(file), "first");
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  ASSERT_FALSE(System::WriteWholeFile(file.string(), "second, longer"));
  EXPECT_EQ(Read(file), "second, longer");
  EXPECT_EQ(fs::status(file).permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(FFolder), 2);  // a.txt and sub
}

TEST_F(FileWriting, ALinkStaysALinkAndTheFileItNamesIsWritten) {
  const fs::path target = FFolder / "sub" / "target.txt";
  std::ofstream(target) << "old";
  // A chain: a link to a link, each naming the next relative to its folder.
  fs::create_symlink("sub/target.txt", FFolder / "inner");
  fs::create_symlink("inner", FFolder / "outer");
  ASSERT_FALSE(System::WriteWholeFile((FFolder / "outer").string(), "new"));
  EXPECT_TRUE(fs::is_symlink(FFolder / "outer"));
  EXPECT_TRUE(fs::is_symlink(FFolder / "inner"));
  EXPECT_EQ(Read(target), "new");
  EXPECT_EQ(Entries(FFolder / "sub"), 1);
  // A link to itself never ends.
  fs::create_symlink("loop", FFolder / "loop");
  const System::TFileWriteFailure failure = System::WriteWholeFile((FFolder / "loop").string(), "x");
  EXPECT_EQ(failure.Code, ELOOP);
  EXPECT_TRUE(failure.Creating);
}

TEST_F(FileWriting, AFifoIsWrittenIntoAndStaysAFifo) {
  const fs::path fifo = FFolder / "fifo";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  std::string received;
  std::thread reader([&] { received = Read(fifo); });
  const System::TFileWriteFailure failure = System::WriteWholeFile(fifo.string(), "through the pipe");
  reader.join();
  EXPECT_FALSE(failure) << failure.Code;
  EXPECT_EQ(received, "through the pipe");
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

TEST_F(FileWriting, FailuresSayWhereAndChangeNothing) {
  // A device is written into: a full one fails while writing and stays.
  System::TFileWriteFailure failure = System::WriteWholeFile("/dev/full", "bytes");
  EXPECT_EQ(failure.Code, ENOSPC);
  EXPECT_FALSE(failure.Creating);
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
  // A folder that does not exist: nothing can be made.
  failure = System::WriteWholeFile((FFolder / "none" / "a.txt").string(), "bytes");
  EXPECT_EQ(failure.Code, ENOENT);
  EXPECT_TRUE(failure.Creating);
  // A folder is not replaced by a file.
  failure = System::WriteWholeFile((FFolder / "sub").string(), "bytes");
  EXPECT_TRUE(failure);
  EXPECT_TRUE(fs::is_directory(FFolder / "sub"));
  EXPECT_EQ(Entries(FFolder), 1);
}

}  // namespace
