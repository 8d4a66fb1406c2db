// The svg2png program, run as a user runs it: pictures of good documents
// (size, a few pixels), and a one-line message with a non-zero exit code and
// no output file for bad arguments, unreadable or malformed documents and
// outputs that cannot be written.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "graphics/KxGdiPlusGraphics.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace {

namespace fs = std::filesystem;

struct TRun {
  int ExitCode = -1;
  std::string Errors;
};

// Runs svg2png with Args; stderr is captured. Standard input and output are
// the files Input and Output where given.
TRun RunSvg2Png(const std::vector<std::string>& Args, const fs::path& Folder, const fs::path& Input = {},
                const fs::path& Output = {}) {
  const fs::path errors = Folder / "stderr.txt";
  std::string command = "'" + std::string(KX_SVG2PNG) + "'";
  for (const std::string& arg : Args) command += " '" + arg + "'";
  command += " 2>'" + errors.string() + "'";
  if (!Input.empty()) command += " <'" + Input.string() + "'";
  if (!Output.empty()) command += " >'" + Output.string() + "'";
  const int status = std::system(command.c_str());
  TRun result;
  result.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  std::ifstream in(errors);
  std::getline(in, result.Errors, '\0');
  return result;
}

class Svg2Png : public testing::Test {
protected:
  void SetUp() override {
    FFolder = fs::temp_directory_path() / ("svg2png-test-" + std::to_string(getpid()));
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
  }
  void TearDown() override { fs::remove_all(FFolder); }

  fs::path Write(const std::string& Name, const std::string& Text) {
    const fs::path path = FFolder / Name;
    std::ofstream(path) << Text;
    return path;
  }
  // The files of the folder other than the inputs and the captured errors.
  std::vector<std::string> Outputs() {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(FFolder)) {
      const std::string name = entry.path().filename().string();
      if (name.ends_with(".png") || name.find(".png") != std::string::npos) names.push_back(name);
    }
    return names;
  }

  // The picture svg2png draws of Input with the size arguments Size; null,
  // and the test failed, when the run fails.
  System::TObjectPtr<Kx::TKxGPBitmap> Drawn(const fs::path& Input, const std::vector<std::string>& Size) {
    const fs::path output = FFolder / "drawn.png";
    std::vector<std::string> args{Input.string(), output.string()};
    args.insert(args.end(), Size.begin(), Size.end());
    const TRun run = RunSvg2Png(args, FFolder);
    EXPECT_EQ(run.ExitCode, 0) << run.Errors;
    if (run.ExitCode != 0) return nullptr;
    auto bitmap = System::NewOwned<Kx::TKxGPBitmap>();
    bitmap->LoadFromFile(System::UTF8ToString(output.string()));
    fs::remove(output);
    return bitmap;
  }

  fs::path FFolder;
};

// A 200 x 100 document: the left half red, the right half blue.
const char* const TwoHalves =
    R"(<svg xmlns="http://www.w3.org/2000/svg" width="200" height="100" viewBox="0 0 200 100">)"
    R"(<rect width="100" height="100" fill="#ff0000"/><rect x="100" width="100" height="100" fill="#0000ff"/></svg>)";

uint32_t PixelOf(Kx::TKxGPBitmap* Bitmap, int X, int Y) { return Bitmap->GetPixels(X, Y); }

// The document at Input drawn by this process on a straight-alpha bitmap of
// Width x Height, as svg2png draws and converts it.
System::TObjectPtr<Kx::TKxGPBitmap> DrawnHere(const fs::path& Input, uint32_t Width, uint32_t Height) {
  auto document = System::NewOwned<KxVcl::TSVGDocument>(nullptr);
  document->LoadFromFile(System::UTF8ToString(Input.string()));
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>(Width, Height, Kx::TKxGPPixelFormat::pf32bppARGB);
  KxVcl::TSVGCanvas* canvas = bitmap->GetCanvas();
  canvas->Clear(0);
  canvas->TrySmoothingMode(Kx::TKxGPSmoothingMode::smAntiAlias);
  KxVcl::DrawSVGWrapped(canvas, document.get(), System::TRectF(0, 0, float(Width), float(Height)),
                        KxVcl::TSVGImageWrapMode::iwStretch, 1, false);
  return bitmap;
}

// How many pixels of Written differ from Expected (same size); the first
// difference is reported.
int CountDifferences(Kx::TKxGPBitmap* Written, Kx::TKxGPBitmap* Expected) {
  int differ = 0;
  for (int y = 0; y < int(Expected->GetHeight()); ++y)
    for (int x = 0; x < int(Expected->GetWidth()); ++x)
      if (PixelOf(Written, x, y) != PixelOf(Expected, x, y) && differ++ == 0)
        ADD_FAILURE() << "first difference at (" << x << ", " << y << "): " << std::hex << PixelOf(Written, x, y)
                      << " written, " << PixelOf(Expected, x, y) << " expected";
  return differ;
}

TEST_F(Svg2Png, DrawsTheDocumentAtItsOwnSizeOrTheGivenOne) {
  struct TCase {
    std::vector<std::string> Size;
    uint32_t Width, Height;
  };
  const TCase cases[] = {
      {{}, 200, 100},
      {{"--width", "50"}, 50, 25},
      {{"--height", "40"}, 80, 40},
      {{"--width", "64", "--height", "64"}, 64, 64},
  };
  const fs::path input = Write("halves.svg", TwoHalves);
  for (const TCase& c : cases) {
    const fs::path output = FFolder / "out.png";
    std::vector<std::string> args{input.string(), output.string()};
    args.insert(args.end(), c.Size.begin(), c.Size.end());
    const TRun run = RunSvg2Png(args, FFolder);
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_TRUE(run.Errors.empty()) << run.Errors;
    auto bitmap = System::NewOwned<Kx::TKxGPBitmap>();
    bitmap->LoadFromFile(System::UTF8ToString(output.string()));
    EXPECT_EQ(bitmap->GetWidth(), c.Width);
    EXPECT_EQ(bitmap->GetHeight(), c.Height);
    const uint32_t w = c.Width, h = c.Height;
    if (w == h) {
      // A square picture keeps the aspect ratio (xMidYMid meet): transparent
      // bands above and below.
      EXPECT_EQ(PixelOf(bitmap.get(), int(w / 2), 1) >> 24, 0u);
      EXPECT_EQ(PixelOf(bitmap.get(), int(w / 4), int(h / 2)), 0xFFFF0000u);
    } else {
      EXPECT_EQ(PixelOf(bitmap.get(), int(w / 4), int(h / 2)), 0xFFFF0000u);
      EXPECT_EQ(PixelOf(bitmap.get(), int(3 * w / 4), int(h / 2)), 0xFF0000FFu);
    }
    fs::remove(output);
  }
}

// Without a size on the command line, a side the document does not give
// (absent or relative) is the viewBox's, as most icons are written.
TEST_F(Svg2Png, ADocumentWithAViewBoxAndNoSizeIsDrawnAtTheViewBoxSize) {
  struct TCase {
    const char* Sides;
    std::vector<std::string> Size;
    uint32_t Width, Height;
  };
  const TCase cases[] = {
      {"", {}, 24, 16},
      {R"( width="100%" height="100%")", {}, 24, 16},
      {R"( width="48")", {}, 48, 16},
      {"", {"--width", "48"}, 48, 32},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Sides);
    const fs::path input =
        Write("icon.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 24 16")") + c.Sides +
                              R"(><rect width="24" height="16" fill="#0000ff"/></svg>)");
    auto bitmap = Drawn(input, c.Size);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetWidth(), c.Width);
    EXPECT_EQ(bitmap->GetHeight(), c.Height);
    EXPECT_EQ(PixelOf(bitmap.get(), int(c.Width / 2), int(c.Height / 2)), 0xFF0000FFu);
  }
}

// The document covers the picture to its last row and column, and edges on
// whole user units stay on pixel boundaries (no blended seam between the
// halves).
TEST_F(Svg2Png, TheDocumentFillsTheWholePicture) {
  const fs::path output = FFolder / "out.png";
  const TRun run = RunSvg2Png({Write("halves.svg", TwoHalves).string(), output.string()}, FFolder);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  auto bitmap = System::NewOwned<Kx::TKxGPBitmap>();
  bitmap->LoadFromFile(System::UTF8ToString(output.string()));
  EXPECT_EQ(PixelOf(bitmap.get(), 0, 0), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(bitmap.get(), 99, 99), 0xFFFF0000u);
  EXPECT_EQ(PixelOf(bitmap.get(), 100, 0), 0xFF0000FFu);
  EXPECT_EQ(PixelOf(bitmap.get(), 199, 99), 0xFF0000FFu);
}

// Half-transparent fills with edges between pixels, and a gradient from
// transparent to opaque in three colours: pixels of many alphas, each
// channel of which the conversion to straight alpha rounds.
const char* const Translucent =
    R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="256" height="40">)svg"
    R"svg(<defs><linearGradient id="a"><stop offset="0" stop-color="#3080F0" stop-opacity="0"/>)svg"
    R"svg(<stop offset="1" stop-color="#3080F0"/></linearGradient>)svg"
    R"svg(<linearGradient id="b"><stop offset="0" stop-color="#01FE7F" stop-opacity="0"/>)svg"
    R"svg(<stop offset="1" stop-color="#01FE7F"/></linearGradient>)svg"
    R"svg(<linearGradient id="c"><stop offset="0" stop-color="#FFFFFF" stop-opacity="0"/>)svg"
    R"svg(<stop offset="1" stop-color="#FFFFFF"/></linearGradient></defs>)svg"
    R"svg(<rect x="2.5" y="2.25" width="15" height="15.5" fill="#C04020" fill-opacity="0.5"/>)svg"
    R"svg(<circle cx="30" cy="10" r="7.3" fill="#10A040" fill-opacity="0.3" stroke="#F0E0D0" stroke-opacity="0.6"/>)svg"
    R"svg(<rect y="20" width="256" height="6" fill="url(#a)"/><rect y="26" width="256" height="7" fill="url(#b)"/>)svg"
    R"svg(<rect y="33" width="256" height="7" fill="url(#c)"/></svg>)svg";

// The picture is written in straight alpha with exactly the values a bitmap
// of straight alpha holds after the same drawing: svg2png draws on a
// premultiplied bitmap, and its conversion rounds every channel of every
// semi-transparent pixel the same way.
TEST_F(Svg2Png, SemiTransparentPixelsKeepTheirStraightAlphaValues) {
  const fs::path input = Write("translucent.svg", Translucent);
  const fs::path output = FFolder / "out.png";
  const TRun run = RunSvg2Png({input.string(), output.string()}, FFolder);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  auto written = System::NewOwned<Kx::TKxGPBitmap>();
  written->LoadFromFile(System::UTF8ToString(output.string()));
  ASSERT_EQ(written->GetWidth(), 256u);
  ASSERT_EQ(written->GetHeight(), 40u);

  // The left edge of the half-transparent rectangle covers half of its
  // pixel column: a quarter of the colour #C04020 in premultiplied form,
  // which reads back as (191, 63, 31) at alpha 64; inside, alpha 127.
  EXPECT_EQ(PixelOf(written.get(), 2, 8), 0x40BF3F1Fu);
  EXPECT_EQ(PixelOf(written.get(), 3, 8), 0x7FBE4020u);

  auto straight = DrawnHere(input, 256, 40);
  int translucent = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 256; ++x)
      if (const uint32_t alpha = PixelOf(straight.get(), x, y) >> 24; alpha != 0 && alpha != 255) ++translucent;
  EXPECT_EQ(CountDifferences(written.get(), straight.get()), 0);
  EXPECT_GT(translucent, 3 * 256);
}

// Text: svg2png reads fontconfig's configuration only when a document sets
// text, and then draws it as a program that read it at start-up does.
TEST_F(Svg2Png, TextIsDrawnWithTheInstalledFonts) {
  const fs::path input =
      Write("text.svg", R"(<svg xmlns="http://www.w3.org/2000/svg" width="160" height="48">)"
                        R"(<text x="4" y="36" font-family="DejaVu Sans" font-size="32" fill="#102030">Wm</text>)"
                        R"(<text x="80" y="36" font-family="serif" font-size="32" fill="#102030">Ag</text></svg>)");
  const fs::path output = FFolder / "out.png";
  const TRun run = RunSvg2Png({input.string(), output.string()}, FFolder);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  auto written = System::NewOwned<Kx::TKxGPBitmap>();
  written->LoadFromFile(System::UTF8ToString(output.string()));
  ASSERT_EQ(written->GetWidth(), 160u);
  ASSERT_EQ(written->GetHeight(), 48u);
  int inked[2] = {0, 0};
  for (int y = 0; y < 48; ++y)
    for (int x = 0; x < 160; ++x)
      if (PixelOf(written.get(), x, y) >> 24 == 255) ++inked[x < 80 ? 0 : 1];
  EXPECT_GT(inked[0], 100);
  EXPECT_GT(inked[1], 100);
  EXPECT_EQ(CountDifferences(written.get(), DrawnHere(input, 160, 48).get()), 0);
}

TEST_F(Svg2Png, ThePictureGetsThePermissionsOfANewFile) {
  const mode_t old = umask(022);
  const fs::path output = FFolder / "out.png";
  const TRun run = RunSvg2Png({Write("halves.svg", TwoHalves).string(), output.string()}, FFolder);
  umask(old);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  struct stat info {};
  ASSERT_EQ(stat(output.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(Svg2Png, FailuresSayWhyAndLeaveNoPicture) {
  const fs::path good = Write("good.svg", TwoHalves);
  const fs::path malformed = Write("bad.svg", "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect></svg>");
  const fs::path notSvg = Write("html.svg", "<html/>");
  struct TCase {
    const char* Name;
    std::vector<std::string> Args;
    int ExitCode;
    const char* Message;
  };
  const std::string out = (FFolder / "out.png").string();
  const TCase cases[] = {
      {"no arguments", {}, 2, "an input and an output file are needed"},
      {"unknown option", {good.string(), out, "--scale", "2"}, 2, "unknown option --scale"},
      {"bad width", {good.string(), out, "--width", "0"}, 2, "--width takes a whole number"},
      {"width not a number", {good.string(), out, "--width", "12px"}, 2, "--width takes a whole number"},
      {"missing value", {good.string(), out, "--height"}, 2, "--height needs a value"},
      {"missing file", {(FFolder / "none.svg").string(), out}, 1, "cannot read"},
      {"malformed file", {malformed.string(), out}, 1, "cannot read"},
      {"not an svg document", {notSvg.string(), out}, 1, "cannot read"},
      {"unwritable output", {good.string(), (FFolder / "no-such-folder" / "out.png").string()}, 1, "cannot write"},
      // A device is written into, never replaced: a full one says so.
      {"full device", {good.string(), "/dev/full"}, 1, "cannot write /dev/full: No space left on device"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun run = RunSvg2Png(c.Args, FFolder);
    EXPECT_EQ(run.ExitCode, c.ExitCode);
    EXPECT_NE(run.Errors.find(c.Message), std::string::npos) << run.Errors;
    EXPECT_EQ(run.Errors.rfind("svg2png: ", 0), 0u) << run.Errors;
    EXPECT_EQ(run.Errors.find('\n'), run.Errors.size() - 1) << "not one line: " << run.Errors;
    EXPECT_TRUE(Outputs().empty()) << "a picture or a temporary file was left behind";
  }
  struct stat info {};
  ASSERT_EQ(stat("/dev/full", &info), 0);
  EXPECT_TRUE(S_ISCHR(info.st_mode));
}

TEST_F(Svg2Png, AFailedRunKeepsThePreviousPicture) {
  const fs::path good = Write("good.svg", TwoHalves);
  const fs::path malformed = Write("bad.svg", "<svg");
  const fs::path output = FFolder / "out.png";
  ASSERT_EQ(RunSvg2Png({good.string(), output.string()}, FFolder).ExitCode, 0);
  const auto before = fs::file_size(output);
  EXPECT_EQ(RunSvg2Png({malformed.string(), output.string()}, FFolder).ExitCode, 1);
  ASSERT_TRUE(fs::exists(output));
  EXPECT_EQ(fs::file_size(output), before);
  EXPECT_EQ(Outputs().size(), 1u);
}

TEST_F(Svg2Png, HelpPrintsTheUsage) {
  const fs::path printed = FFolder / "help.txt";
  const TRun run = RunSvg2Png({"--help"}, FFolder, {}, printed);
  EXPECT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_TRUE(run.Errors.empty()) << run.Errors;
  std::ifstream in(printed);
  std::string text;
  std::getline(in, text, '\0');
  EXPECT_EQ(text.rfind("usage: svg2png IN.svg OUT.png [--width W] [--height H]\n", 0), 0u) << text;
  EXPECT_NE(text.find("--height H"), std::string::npos) << text;
}

// The bytes of a file.
std::string Bytes(const fs::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// "-" reads the document from standard input and writes the picture to
// standard output: the same bytes as from and to files.
TEST_F(Svg2Png, ADashReadsStandardInputAndWritesStandardOutput) {
  const fs::path input = Write("halves.svg", TwoHalves);
  const fs::path file = FFolder / "file.png";
  ASSERT_EQ(RunSvg2Png({input.string(), file.string(), "--width", "40"}, FFolder).ExitCode, 0);
  const std::string expected = Bytes(file);
  ASSERT_GT(expected.size(), 8u);
  struct TCase {
    const char* Name;
    std::string In, Out;
    bool StdIn, StdOut;
  };
  const fs::path output = FFolder / "out.png";
  const TCase cases[] = {
      {"standard input", "-", output.string(), true, false},
      {"standard output", input.string(), "-", false, true},
      {"both", "-", "-", true, true},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const TRun run = RunSvg2Png({c.In, c.Out, "--width", "40"}, FFolder, c.StdIn ? input : fs::path(),
                                c.StdOut ? output : fs::path());
    ASSERT_EQ(run.ExitCode, 0) << run.Errors;
    EXPECT_EQ(Bytes(output), expected);
    fs::remove(output);
  }
  // A document from standard input that does not read is named so.
  const TRun bad = RunSvg2Png({"-", output.string()}, FFolder, Write("bad.svg", "<svg"));
  EXPECT_EQ(bad.ExitCode, 1);
  EXPECT_EQ(bad.Errors.rfind("svg2png: cannot read standard input: ", 0), 0u) << bad.Errors;
}

// A symbolic link stays a link and the file it names gets the picture; a FIFO
// stays a FIFO and its reader gets the picture; a regular file is replaced.
TEST_F(Svg2Png, TheOutputKeepsItsKind) {
  const fs::path input = Write("halves.svg", TwoHalves);
  const fs::path reference = FFolder / "reference.png";
  ASSERT_EQ(RunSvg2Png({input.string(), reference.string()}, FFolder).ExitCode, 0);
  const std::string expected = Bytes(reference);

  fs::create_directories(FFolder / "pictures");
  const fs::path target = FFolder / "pictures" / "target.png";
  std::ofstream(target) << "old";
  const fs::path link = FFolder / "link.png";
  fs::create_symlink(fs::path("pictures") / "target.png", link);
  TRun run = RunSvg2Png({input.string(), link.string()}, FFolder);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Bytes(target), expected);
  EXPECT_EQ(fs::directory_iterator(FFolder / "pictures")->path(), target) << "a temporary file was left";

  const fs::path fifo = FFolder / "fifo.png";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // The reader drains the FIFO into a file while svg2png writes into it.
  const fs::path drained = FFolder / "drained.bin";
  const std::string reader = "cat '" + fifo.string() + "' >'" + drained.string() + "' &";
  ASSERT_EQ(std::system(reader.c_str()), 0);
  run = RunSvg2Png({input.string(), fifo.string()}, FFolder);
  ASSERT_EQ(run.ExitCode, 0) << run.Errors;
  for (int i = 0; i < 500 && Bytes(drained).size() < expected.size(); ++i) usleep(10000);
  EXPECT_EQ(Bytes(drained), expected);
  struct stat info {};
  ASSERT_EQ(lstat(fifo.c_str(), &info), 0);
  EXPECT_TRUE(S_ISFIFO(info.st_mode));
}

// A document without width, height and viewBox is drawn at the size of its
// content, its content's corner at the picture's; one side given scales that
// size. With both sides given, a document of relative size is drawn at 100 %
// into the picture, as a window of that size shows it.
TEST_F(Svg2Png, ADocumentWithoutSizeIsDrawnAtTheSizeOfItsContent) {
  struct TCase {
    const char* Sides;
    std::vector<std::string> Size;
    uint32_t Width, Height;
    // The content's first and last pixel columns and rows, and the first
    // column of its blue part.
    int Left, Top, Right, Bottom, Blue;
  };
  const TCase cases[] = {
      {"", {}, 50, 30, 0, 0, 49, 29, 30},
      {R"( width="100%" height="100%")", {}, 50, 30, 0, 0, 49, 29, 30},
      {"", {"--width", "100"}, 100, 60, 0, 0, 99, 59, 60},
      {R"( width="100%" height="100%")", {"--width", "80", "--height", "60"}, 80, 60, 10, 20, 59, 49, 40},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(std::string(c.Sides) + " " + std::to_string(c.Width) + " x " + std::to_string(c.Height));
    const fs::path input =
        Write("nosize.svg", std::string(R"(<svg xmlns="http://www.w3.org/2000/svg")") + c.Sides +
                                R"(><rect x="10" y="20" width="30" height="30" fill="#ff0000"/>)"
                                R"(<rect x="40" y="20" width="20" height="30" fill="#0000ff"/></svg>)");
    auto bitmap = Drawn(input, c.Size);
    ASSERT_TRUE(bitmap);
    EXPECT_EQ(bitmap->GetWidth(), c.Width);
    EXPECT_EQ(bitmap->GetHeight(), c.Height);
    EXPECT_EQ(PixelOf(bitmap.get(), c.Left, c.Top), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(bitmap.get(), c.Blue - 1, c.Bottom), 0xFFFF0000u);
    EXPECT_EQ(PixelOf(bitmap.get(), c.Blue, c.Top), 0xFF0000FFu);
    EXPECT_EQ(PixelOf(bitmap.get(), c.Right, c.Bottom), 0xFF0000FFu);
    if (c.Left > 0) {
      EXPECT_EQ(PixelOf(bitmap.get(), c.Left - 1, c.Top) >> 24, 0u);
      EXPECT_EQ(PixelOf(bitmap.get(), c.Left, c.Top - 1) >> 24, 0u);
    }
  }
}

}  // namespace
