// svg2png IN.svg OUT.png [--width W] [--height H]
//
// Draws an SVG document into a PNG picture on a transparent background. The
// document is fitted into W x H as its root's preserveAspectRatio says; with
// one side given the other keeps the document's aspect ratio, with none the
// picture has the document's own size (for a document that gives neither a
// size nor a viewBox, the size of its content). IN "-" reads the document
// from standard input, OUT "-" writes the picture to standard output. A
// regular file is replaced whole once the picture is complete, so a failure
// never leaves a partial PNG; a symbolic link stays a link to the file it
// names, and a device or FIFO is written into, never replaced. Errors are one
// line on stderr: exit code 2 for bad arguments, 1 for a document that cannot
// be read or drawn or a picture that cannot be written.
#include <unistd.h>

#include <bit>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>

#include "graphics/KxGdiPlusGraphics.h"
#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusImageDecoders.h"
#include "platform/gdiplus/GdiPlusImageEncoding.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.FileWriting.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"

namespace {

using namespace KxVcl;

constexpr char Usage[] = "usage: svg2png IN.svg OUT.png [--width W] [--height H]";
constexpr char Help[] =
    "Draws the SVG document IN.svg into the PNG picture OUT.png, on a transparent background.\n"
    "\n"
    "  --width W    the picture's width in pixels (1 to 65535)\n"
    "  --height H   the picture's height in pixels (1 to 65535)\n"
    "  --help       prints this text\n"
    "\n"
    "With one side given, the other keeps the document's aspect ratio; with none, the picture\n"
    "has the document's own size. \"-\" as IN reads standard input, as OUT writes standard output.\n";
// The largest side a picture may have; the pixel count is also limited by
// the image layer's own limit.
constexpr int MaxSide = 65535;

struct TArguments {
  bool Help = false;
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
    if (arg == "--help" || arg == "-h") {
      result.Help = true;
      return result;
    }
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

// A side the document does not give: absent, relative or not positive.
bool SideNotGiven(TSVGLength* Side) { return Side->GetIsPercent() || !(Side->GetRaw() > 0); }

// The document's own size: its width and height, a side that is missing or
// relative taken from the viewBox when it has one (as an icon has).
void DocumentSize(TSVGDocument* Document, double& Width, double& Height) {
  Width = Document->GetWidth();
  Height = Document->GetHeight();
  TSVGViewBox* box = Document->GetViewBox();
  if (!box->GetSpecified()) return;
  const System::TRectF rect = box->GetRect();
  if (SideNotGiven(Document->GetWidthU())) Width = rect.Width();
  if (SideNotGiven(Document->GetHeightU())) Height = rect.Height();
}

// A document that gives neither a size nor a viewBox shows its content: the
// bounds of what it draws become its viewBox, so the picture has their size.
void ViewTheContentOfADocumentWithoutSize(TSVGDocument* Document) {
  TSVGViewBox* box = Document->GetViewBox();
  if (box->GetSpecified() || !SideNotGiven(Document->GetWidthU()) || !SideNotGiven(Document->GetHeightU())) return;
  // The union of what the document's children draw where they stand (not
  // the document's own viewport, which a relative size makes).
  System::TRectF bounds;
  bool any = false;
  for (int i = 0; i < Document->Count(); ++i) {
    TSVGElement* child = Document->GetItem(i);
    if (!SVGDrawsInPlace(child)) continue;
    const System::TRectF r = child->GetBoundsRect(System::TMatrix::Identity());
    if (!(r.Width() > 0 || r.Height() > 0)) continue;
    bounds = any ? System::TRectF::Union(bounds, r) : r;
    any = true;
  }
  if (!(bounds.Width() > 0 && bounds.Height() > 0)) return;
  box->SetRect(bounds);
  box->SetSpecified(true);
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

// How a file is named in messages.
std::string Named(const std::string& Path, const char* Stream) { return Path == "-" ? Stream : Path; }

// Reads the document from the file Input, or from standard input for "-".
void Load(TSVGDocument* Document, const std::string& Input) {
  if (Input != "-") {
    Document->LoadFromFile(System::UTF8ToString(Input));
    return;
  }
  std::string bytes;
  char buffer[65536];
  for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, stdin)) > 0;) bytes.append(buffer, n);
  if (std::ferror(stdin)) throw std::runtime_error(std::strerror(errno));
  auto stream = System::NewOwned<System::TPointerStream>(bytes.data(), int64_t(bytes.size()));
  Document->LoadFromStream(stream.get());
}

// What a failure of the graphics layer means to someone drawing a picture;
// the layer's own words name its back end, which means nothing to them.
std::string DrawingFailure(const System::String& Message) {
  if (Message == Kx::SGDIPOutOfMemory) return "not enough memory";
  if (Message == Kx::SGDIPValueOverflow) return "the picture is too large";
  return "the drawing failed";
}

// Writes the picture's bytes to standard output, or into the file Output.
void Write(std::string_view Bytes, const std::string& Output) {
  const int error = Output == "-" ? System::WriteAll(STDOUT_FILENO, Bytes) : System::WriteWholeFile(Output, Bytes).Code;
  if (error) throw std::runtime_error("cannot write " + Named(Output, "standard output") + ": " + std::strerror(error));
}

void Run(const TArguments& Args) {
  const std::string input = Named(Args.Input, "standard input");
  auto document = System::NewOwned<TSVGDocument>(nullptr);
  try {
    Load(document.get(), Args.Input);
  } catch (const std::exception& e) {
    throw std::runtime_error("cannot read " + input + ": " + e.what());
  }
  // Both sides given: the picture's size is known, and the document is drawn
  // into it at 100 % as a viewer's window shows it.
  if (!Args.Width || !Args.Height) ViewTheContentOfADocumentWithoutSize(document.get());
  int width = 0, height = 0;
  PictureSize(document.get(), Args, width, height);
  auto png = System::NewOwned<System::TMemoryStream>();
  try {
    // The picture is drawn premultiplied, as the graphics layer draws: a
    // bitmap of straight alpha would be converted to premultiplied pixels
    // when its canvas opens. PNG holds straight alpha: the picture is
    // converted as it is encoded.
    auto bitmap =
        System::NewOwned<Kx::TKxGPBitmap>(uint32_t(width), uint32_t(height), Kx::TKxGPPixelFormat::pf32bppPARGB);
    // The document fills the whole picture: DrawSVGToBitmap would keep a
    // one-pixel margin at the right and bottom and so move every edge off
    // the pixel grid.
    TSVGCanvas* canvas = bitmap->GetCanvas();
    canvas->Clear(0);
    canvas->TrySmoothingMode(Kx::TKxGPSmoothingMode::smAntiAlias);
    DrawSVGWrapped(canvas, document.get(), System::TRectF(0, 0, float(width), float(height)),
                   TSVGImageWrapMode::iwStretch, 1, false);
    bitmap->SaveToStream(png.get(), std::bit_cast<System::TGUID>(GdiPlus::Encoding::kPngEncoder));
  } catch (const Kx::EGDIPException& e) {
    throw std::runtime_error("cannot draw " + input + " at " + std::to_string(width) + " x " + std::to_string(height) +
                             " pixels: " + DrawingFailure(e.Message()));
  }
  Write(std::string_view(reinterpret_cast<const char*>(png->Memory()), std::size_t(png->GetSize())), Args.Output);
}

}  // namespace

int main(int argc, char** argv) {
  // Most pictures set no text: fontconfig reads its files only if one does.
  GdiPlus::DeferFontConfiguration();
  // A reader that goes away is a write error like any other.
  std::signal(SIGPIPE, SIG_IGN);
  TArguments args;
  try {
    args = ParseArguments(argc, argv);
  } catch (const EUsage& e) {
    std::fprintf(stderr, "svg2png: %s (svg2png --help tells more)\n", e.what());
    return 2;
  }
  if (args.Help) {
    std::printf("%s\n\n%s", Usage, Help);
    return 0;
  }
  try {
    Run(args);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "svg2png: %s\n", e.what());
    return 1;
  }
  return 0;
}
