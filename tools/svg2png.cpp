// svg2png IN.svg OUT.png [--width W] [--height H]
//
// Draws an SVG document into a PNG picture on a transparent background. The
// document is fitted into W x H as its root's preserveAspectRatio says; with
// one side given the other keeps the document's aspect ratio, with none the
// picture has the document's own size. The picture is written to a temporary
// file beside OUT and renamed over it, so a failure never leaves a partial
// PNG. Errors are one line on stderr: exit code 2 for bad arguments, 1 for a
// document that cannot be read or drawn or a picture that cannot be written.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace {

using namespace KxVcl;

constexpr char Usage[] = "usage: svg2png IN.svg OUT.png [--width W] [--height H]";
// The largest side a picture may have; the pixel count is also limited by
// the image layer's own limit.
constexpr int MaxSide = 65535;

struct TArguments {
  std::string Input;
  std::string Output;
  std::optional<int> Width;
  std::optional<int> Height;
};

class EUsage : public std::exception {
public:
  explicit EUsage(std::string Message) : FMessage(std::move(Message)) {}
  const char* what() const noexcept override { return FMessage.c_str(); }

private:
  std::string FMessage;
};

int ParseSide(std::string_view Name, std::string_view Text) {
  int value = 0;
  const auto [end, error] = std::from_chars(Text.data(), Text.data() + Text.size(), value);
  if (error != std::errc() || end != Text.data() + Text.size() || value < 1 || value > MaxSide)
    throw EUsage(std::string(Name) + " takes a whole number from 1 to " + std::to_string(MaxSide) + ", not \"" +
                 std::string(Text) + "\"");
  return value;
}

TArguments ParseArguments(int argc, char** argv) {
  TArguments result;
  int positional = 0;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--width" || arg == "--height") {
      if (i + 1 >= argc) throw EUsage(std::string(arg) + " needs a value");
      (arg == "--width" ? result.Width : result.Height) = ParseSide(arg, argv[++i]);
    } else if (arg.size() > 1 && arg[0] == '-') {
      throw EUsage("unknown option " + std::string(arg));
    } else if (positional == 0) {
      result.Input = arg;
      ++positional;
    } else if (positional == 1) {
      result.Output = arg;
      ++positional;
    } else {
      throw EUsage("too many arguments");
    }
  }
  if (positional < 2) throw EUsage("an input and an output file are needed");
  return result;
}

// The side in whole pixels: at least 1, at most MaxSide.
int ClampSide(double Value) {
  if (!std::isfinite(Value) || Value < 1) return 1;
  return Value > MaxSide ? MaxSide : int(std::lround(Value));
}

// The document's own size: its width and height, a side that is missing or
// relative taken from the viewBox when it has one (as an icon has).
void DocumentSize(TSVGDocument* Document, double& Width, double& Height) {
  Width = Document->GetWidth();
  Height = Document->GetHeight();
  TSVGViewBox* box = Document->GetViewBox();
  if (!box->GetSpecified()) return;
  const System::TRectF rect = box->GetRect();
  const auto relative = [](TSVGLength* Side) { return Side->GetIsPercent() || !(Side->GetRaw() > 0); };
  if (relative(Document->GetWidthU())) Width = rect.Width();
  if (relative(Document->GetHeightU())) Height = rect.Height();
}

// The picture's size: the given sides, the missing one from the document's
// aspect ratio, or the document's own size.
void PictureSize(TSVGDocument* Document, const TArguments& Args, int& Width, int& Height) {
  double w = 0, h = 0;
  DocumentSize(Document, w, h);
  const bool proportional = std::isfinite(w) && std::isfinite(h) && w > 0 && h > 0;
  if (Args.Width && Args.Height) {
    Width = *Args.Width;
    Height = *Args.Height;
  } else if (Args.Width) {
    Width = *Args.Width;
    Height = proportional ? ClampSide(Width * h / w) : Width;
  } else if (Args.Height) {
    Height = *Args.Height;
    Width = proportional ? ClampSide(Height * w / h) : Height;
  } else {
    Width = ClampSide(w);
    Height = ClampSide(h);
  }
  if (uint64_t(Width) * uint64_t(Height) > GdiPlus::MaxImagePixels)
    throw std::runtime_error(GdiPlus::ImageTooLargeMessage(uint64_t(Width), uint64_t(Height)));
}

// Saves the bitmap as PNG through a temporary file beside Output, renamed
// over it once complete.
void SavePNG(Kx::TKxGPBitmap* Bitmap, const std::string& Output) {
  const std::size_t slash = Output.rfind('/');
  const std::string folder = slash == std::string::npos ? std::string() : Output.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? Output : Output.substr(slash + 1);
  std::string temporary = folder + "." + name + ".XXXXXX.png";
  const int fd = mkstemps(temporary.data(), 4);
  if (fd < 0) throw std::runtime_error("cannot write " + Output + ": " + std::strerror(errno));
  // The temporary file is private; the picture gets the permissions of any
  // new file (read for all under the usual umask).
  const mode_t mask = umask(0);
  umask(mask);
  fchmod(fd, 0666 & ~mask);
  close(fd);
  try {
    try {
      Bitmap->SaveToFile(System::UTF8ToString(temporary));
    } catch (const std::exception& e) {
      throw std::runtime_error("cannot write " + Output + ": " + e.what());
    }
    if (std::rename(temporary.c_str(), Output.c_str()) != 0)
      throw std::runtime_error("cannot write " + Output + ": " + std::strerror(errno));
  } catch (...) {
    std::remove(temporary.c_str());
    throw;
  }
}

void Run(const TArguments& Args) {
  auto document = System::NewOwned<TSVGDocument>(nullptr);
  try {
    document->LoadFromFile(System::UTF8ToString(Args.Input));
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + Args.Input + ": " + e.what());
  }
  int width = 0, height = 0;
  PictureSize(document.get(), Args, width, height);
  // The picture is drawn premultiplied, as the graphics layer draws: a bitmap
  // of straight alpha would be converted to premultiplied pixels when its
  // canvas opens. PNG holds straight alpha: the picture is converted as it is
  // saved.
  auto bitmap =
      System::NewOwned<Kx::TKxGPBitmap>(uint32_t(width), uint32_t(height), Kx::TKxGPPixelFormat::pf32bppPARGB);
  // The document fills the whole picture: DrawSVGToBitmap would keep a
  // one-pixel margin at the right and bottom and so move every edge off the
  // pixel grid.
  TSVGCanvas* canvas = bitmap->GetCanvas();
  canvas->Clear(0);
  canvas->TrySmoothingMode(Kx::TKxGPSmoothingMode::smAntiAlias);
  DrawSVGWrapped(canvas, document.get(), System::TRectF(0, 0, float(width), float(height)),
                 TSVGImageWrapMode::iwStretch, 1, false);
  SavePNG(bitmap.get(), Args.Output);
}

}  // namespace

int main(int argc, char** argv) {
  // Most pictures set no text: fontconfig reads its files only if one does.
  GdiPlus::DeferFontConfiguration();
  TArguments args;
  try {
    args = ParseArguments(argc, argv);
  } catch (const EUsage& e) {
    std::fprintf(stderr, "svg2png: %s\n%s\n", e.what(), Usage);
    return 2;
  }
  try {
    Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "svg2png: %s\n", e.what());
    return 1;
  }
  return 0;
}
