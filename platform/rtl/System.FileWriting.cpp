#include "platform/rtl/System.FileWriting.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>
#include <new>

namespace System {

namespace {

// Names new files apart within the process; the pid apart between processes.
std::atomic<unsigned> NewFileCounter{0};

// The file that writing to Path writes: Path, or, when Path is a symbolic
// link, the file it names, followed to the end (a link names its target
// relative to its own folder). 0, or the errno of a chain that does not end.
int FileBehindLinks(std::filesystem::path& Path) {
  constexpr int MostLinks = 40;  // as the system follows them
  for (int link = 0; link <= MostLinks; ++link) {
    std::error_code error;
    if (!std::filesystem::is_symlink(Path, error)) return 0;
    std::filesystem::path named = std::filesystem::read_symlink(Path, error);
    if (error) return error.value();
    Path = named.is_absolute() ? named : Path.parent_path() / named;
  }
  return ELOOP;
}

}  // namespace

int WriteAll(int Fd, std::string_view Bytes) noexcept {
  for (std::size_t done = 0; done < Bytes.size();) {
    const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return n < 0 ? errno : ENOSPC;
    done += std::size_t(n);
  }
  return 0;
}

TFileWriteFailure WriteWholeFile(const std::string& Path, std::string_view Bytes) noexcept {
  try {
    std::filesystem::path target = Path;
    if (const int error = FileBehindLinks(target)) return {error, true};
    struct stat old {};
    const bool exists = ::stat(target.c_str(), &old) == 0;
    if (exists && !S_ISREG(old.st_mode)) {
      // A device or a FIFO takes the bytes as they come; it is never replaced.
      const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
      if (fd < 0) return {errno, true};
      int error = WriteAll(fd, Bytes);
      if (::close(fd) != 0 && !error) error = errno;
      return {error, false};
    }
    std::filesystem::path folder = target.parent_path();
    if (folder.empty()) folder = ".";
    std::filesystem::path temporary;
    int fd = -1;
    for (int attempt = 0; fd < 0; ++attempt) {
      temporary = folder / ("." + target.filename().string() + ".kx" + std::to_string(::getpid()) + "-" +
                            std::to_string(NewFileCounter.fetch_add(1)));
      fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
      if (fd < 0 && (errno != EEXIST || attempt > 100)) return {errno, true};
    }
    int error = 0;
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
    if (!error) error = WriteAll(fd, Bytes);
    if (!error && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && !error) error = errno;
    if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
    if (error) ::unlink(temporary.c_str());
    return {error, false};
  } catch (const std::bad_alloc&) {
    return {ENOMEM, true};
  }
}

}  // namespace System
