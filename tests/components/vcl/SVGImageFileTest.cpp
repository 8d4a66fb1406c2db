// SVG as a picture format: loading (with a form stream's class-name prefix,
// in any encoding), size, saving, drawing on displays and printers, the
// rendered bitmap, copies that share one document, and registration with
// the picture.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>
#include <vector>

#include "components/vcl/KxImaging.SVGImage.h"
#include "platform/gdiplus/GdiPlusRecorder.h"
#include "platform/vcl/Vcl.Printers.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "tests/support/ControlPaint.h"
#include "tests/support/Raises.h"

namespace {

using namespace KxVcl;
using KxTest::ExpectRaises;
using KxTest::PixelNear;
using System::NewOwned;
using System::String;
using System::TObjectPtr;
using System::TRect;

// Expected colours that PixelNear compares against rendered pixels, while an exact 0 in these
// tests means a pixel nothing was drawn on.
constexpr uint32_t RedPixel = 0xFFFF0000;
constexpr uint32_t BluePixel = 0xFF0000FF;

// Its view box equals its 20 by 10 size, so drawing it at its own size or stretched fills the
// rectangle; most tests sample its middle at (10,5).
const std::string RedPicture =
    "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10'>"
    "<rect width='20' height='10' fill='red'/></svg>";
// It has no view box and a different size, so a load of it is told apart from the red picture by
// its width of 30 and the pixel at (15,15).
const std::string BluePicture =
    "<svg xmlns='http://www.w3.org/2000/svg' width='30' height='30'>"
    "<rect width='30' height='30' fill='blue'/></svg>";
// What a form stream writes before a picture: the class name as a short string.
const std::string Prefix = std::string("\x0D") + "TSVGImageFile";

// The stream reads straight from the string's bytes, which outlive the call because the stream is
// local to it.
void Load(TSVGImageFile* Graphic, const std::string& Bytes) {
  System::TPointerStream stream(Bytes.data(), int64_t(Bytes.size()));
  Graphic->LoadFromStream(&stream);
}

// Load errors propagate out of here, and the owned graphic is then released with the unwinding.
TObjectPtr<TSVGImageFile> Loaded(const std::string& Bytes) {
  auto graphic = NewOwned<TSVGImageFile>();
  Load(graphic.get(), Bytes);
  return graphic;
}

// Collects everything SaveToStream wrote into memory; an empty result means nothing was written.
std::string Saved(TSVGImageFile* Graphic) {
  System::TMemoryStream stream;
  Graphic->SaveToStream(&stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

// Checks the document first because an empty or cleared graphic has a null GetSVG; ids are then
// looked up in the document's map of all items.
bool HasElement(TSVGImageFile* Graphic, const String& Id) {
  return Graphic->GetSVG() && Graphic->GetSVG()->GetAllItems()->ContainsKey(Id);
}

// The graphic stretched over Rect of a new transparent bitmap.
TObjectPtr<Vcl::TBitmap> Drawn(TSVGImageFile* Graphic, int32_t Width, int32_t Height) {
  // A new bitmap per call, so every pixel not touched by the draw stays 0.
  auto target = NewOwned<Vcl::TBitmap>(Width, Height);
  target->GetCanvas()->StretchDraw(TRect(0, 0, Width, Height), Graphic);
  return target;
}

// Writes a little-endian byte order mark, then each code unit low byte first; U+65E5 becomes the
// bytes E5 65. Only characters that fit one char16_t are handled.
std::string Utf16LE(const std::u16string& Text) {
  std::string bytes("\xFF\xFE");
  for (char16_t c : Text) bytes += {char(c & 0xFF), char(c >> 8)};
  return bytes;
}

// ---------------------------------------------------------------------------
// Loading and size

TEST(SVGImageFile, SizeComesFromTheDocumentOrItsViewBox) {
  // A zero width or height falls back to that side of the view box, a nonzero one wins, no view
  // box leaves 0, and a value beyond int32 saturates at INT32_MAX.
  struct Case {
    const char* Root;
    int32_t Width, Height;
  } cases[] = {
      {"width='0' height='0' viewBox='0 0 40 30'", 40, 30},
      {"width='0' height='25' viewBox='0 0 40 30'", 40, 25},
      {"width='50' height='20' viewBox='0 0 40 30'", 50, 20},
      {"width='0' height='0'", 0, 0},          // nothing to take the size from
      {"width='12.5' height='13.5'", 12, 14},  // rounded half to even
      {"width='1e20' height='1'", INT32_MAX, 1},
  };
  // Each case is a fresh self-closing root, so no content affects the size.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Root);
    auto graphic = Loaded(std::string("<svg xmlns='http://www.w3.org/2000/svg' ") + c.Root + "/>");
    EXPECT_EQ(graphic->GetWidth(), c.Width);
    EXPECT_EQ(graphic->GetHeight(), c.Height);
  }
}

// The change counter shows that SetSize, SetWidth and SetHeight fire no OnChange; only the load
// does.
TEST(SVGImageFile, ASizeSetBeforeLoadingHoldsUntilADocumentIsLoaded) {
  auto graphic = NewOwned<TSVGImageFile>();
  EXPECT_TRUE(graphic->GetEmpty());
  int changes = 0;
  graphic->SetOnChange([&](System::TObject*) { ++changes; });
  graphic->SetSize(20, 10);
  EXPECT_FALSE(graphic->GetEmpty());
  EXPECT_EQ(graphic->GetWidth(), 20);
  EXPECT_EQ(graphic->GetHeight(), 10);
  // A size alone makes the graphic non-empty, yet saving writes nothing without a document.
  EXPECT_EQ(Saved(graphic.get()), "");  // no document yet
  Load(graphic.get(), BluePicture);
  EXPECT_EQ(graphic->GetWidth(), 30);
  EXPECT_EQ(graphic->GetHeight(), 30);
  // After loading, the size is the picture's; the document keeps its own.
  graphic->SetWidth(60);
  graphic->SetHeight(45);
  EXPECT_EQ(graphic->GetWidth(), 60);
  EXPECT_EQ(graphic->GetHeight(), 45);
  // The graphic now reports 60 while the document still says 30.
  EXPECT_EQ(graphic->GetSVG()->GetWidth(), 30);
  EXPECT_EQ(changes, 1);  // the load only
  EXPECT_TRUE(graphic->GetTransparent());
  EXPECT_TRUE(graphic->GetSupportsPartialTransparency());
}

// The class name also appears inside a comment and as text content; only the 13-byte name with its
// length byte at offset 0 may be removed.
TEST(SVGImageFile, OnlyALeadingClassNamePrefixIsDropped) {
  const std::string mentions =
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect id='before' width='5' height='5'/>"
      "<!-- saved by TSVGImageFile --><text id='named'>TSVGImageFile</text><rect id='after'/></svg>";
  const std::string cases[] = {RedPicture, Prefix + RedPicture, mentions, Prefix + mentions};
  for (const std::string& bytes : cases) {
    SCOPED_TRACE(bytes);
    auto graphic = Loaded(bytes);
    EXPECT_EQ(graphic->GetWidth(), 20);
    // The plain red cases only check the size; the cases naming the class go on to check elements.
    if (bytes.find("before") == std::string::npos) continue;
    for (const char16_t* id : {u"before", u"named", u"after"}) EXPECT_TRUE(HasElement(graphic.get(), id));
    // The text content is written back unchanged, so the strip did not touch the body.
    EXPECT_NE(Saved(graphic.get()).find(">TSVGImageFile<"), std::string::npos);
  }
}

// With a prefix, the prefix comes before the UTF-16 byte order mark, so it has to be removed
// before the encoding is detected.
TEST(SVGImageFile, TheBytesReachTheDocumentInTheEncodingTheyName) {
  const std::string latin1 =
      "<?xml version='1.0' encoding='ISO-8859-1'?>"
      "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect id='caf\xE9' width='5' height='5'/></svg>";
  const std::string utf16 = Utf16LE(
      u"<?xml version='1.0' encoding='UTF-16'?>"
      u"<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><rect id='caf\u00E9' width='5' height='5'/>"
      u"<text id='t'>\u65E5\u672C</text></svg>");
  const std::string cases[] = {latin1, Prefix + latin1, utf16, Prefix + utf16};
  for (const std::string& bytes : cases) {
    // Only the first 20 bytes go into the trace, printed escaped, since raw UTF-16 is unreadable
    // in the log.
    SCOPED_TRACE(testing::PrintToString(bytes.substr(0, 20)));
    auto graphic = Loaded(bytes);
    EXPECT_TRUE(HasElement(graphic.get(), u"caf\u00E9"));
    // Saved as UTF-8, which reads back to the same document and saves the same.
    const std::string saved = Saved(graphic.get());
    // é is written as the two UTF-8 bytes C3 A9 whichever encoding it was read from.
    EXPECT_NE(saved.find("caf\xC3\xA9"), std::string::npos);
    auto again = Loaded(saved);
    EXPECT_TRUE(HasElement(again.get(), u"caf\u00E9"));
    // A second round trip writes the same bytes, so saving is stable.
    EXPECT_EQ(Saved(again.get()), saved);
    // Only the UTF-16 inputs carry the byte order mark and the two CJK characters; they must
    // survive as UTF-8.
    if (bytes.find("\xFF\xFE") != std::string::npos) {
      EXPECT_NE(saved.find("\xE6\x97\xA5\xE6\x9C\xAC"), std::string::npos);
    }
  }
}

// Writing leaves the stream at its end, so loading must seek back to 0 first; afterwards the
// position is at the end again.
TEST(SVGImageFile, TheWholeStreamIsReadFromItsBeginning) {
  System::TMemoryStream stream;
  stream.WriteBuffer(RedPicture.data(), int64_t(RedPicture.size()));  // left at its end
  auto graphic = NewOwned<TSVGImageFile>();
  graphic->LoadFromStream(&stream);
  EXPECT_EQ(graphic->GetWidth(), 20);
  EXPECT_EQ(stream.GetPosition(), stream.GetSize());
}

// Malformed prefixes are passed to the XML parser unchanged and fail there; well-formed XHTML
// parses but is refused as not being SVG.
TEST(SVGImageFile, ErrorsOfTheDocumentPropagateAndTheGraphicStillDraws) {
  struct Case {
    std::string Bytes;
    bool NotSVG;
  } cases[] = {
      {"<svg", false},
      {"TSVGImageFile" + RedPicture, false},      // the name without its length byte
      {"\x0ETSVGImageFile" + RedPicture, false},  // another length
      {" " + Prefix + RedPicture, false},         // not at the start
      {"<html xmlns='http://www.w3.org/1999/xhtml'/>", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bytes);
    // Rendering the bitmap first gives the graphic a cached red image that the failed load must
    // drop, or the draw below would show red.
    auto graphic = Loaded(RedPicture);
    (void)graphic->GetBitmap();
    int changes = 0;
    graphic->SetOnChange([&](System::TObject*) { ++changes; });
    if (c.NotSVG)
      ExpectRaises<ESVGException>([&] { Load(graphic.get(), c.Bytes); }, u"Not a valid SVG");
    else
      EXPECT_THROW(Load(graphic.get(), c.Bytes), Xml::EXMLDocError);
    // A failed load fires no change, yet replaces the document with a new empty one that draws
    // nothing.
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(graphic->GetEmpty());
    ASSERT_NE(graphic->GetSVG(), nullptr);  // a new document, empty
    EXPECT_EQ(graphic->GetSVG()->Count(), 0);
    EXPECT_EQ(Drawn(graphic.get(), 20, 10)->Pixels(10, 5), 0u);
  }
}

// ---------------------------------------------------------------------------
// Saving, the clipboard

TEST(SVGImageFile, SavingWritesTheDocumentWithPathDataInLinesOrNothing) {
  auto graphic = NewOwned<TSVGImageFile>();
  EXPECT_EQ(Saved(graphic.get()), "");
  // Clear gives a shared image with no document: not empty, but still saved as nothing.
  graphic->Clear();
  EXPECT_FALSE(graphic->GetEmpty());  // a shared image, but no document
  EXPECT_EQ(Saved(graphic.get()), "");

  std::string d = "M0 0";
  // 150 segments make a long path such as "M0 0 L1 1 L2 2 … L7 0", with y cycling 0 to 6.
  for (int i = 1; i <= 150; ++i) d += " L" + std::to_string(i) + " " + std::to_string(i % 7);
  Load(graphic.get(),
       "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'><path id='p' d='" + d + "'/></svg>");
  const std::string saved = Saved(graphic.get());
  // Offset 4 skips the four characters of the opening ` d="`, so end is the closing quote and
  // written is the value alone.
  const size_t start = saved.find(" d=\""), end = saved.find('"', start + 4);
  ASSERT_NE(start, std::string::npos);
  const std::string written = saved.substr(start + 4, end - start - 4);
  // The long path value is written across several lines, and reloading shows the broken value
  // still parses.
  EXPECT_NE(written.find('\n'), std::string::npos);
  auto again = Loaded(saved);
  EXPECT_EQ(again->GetWidth(), 20);
  EXPECT_TRUE(HasElement(again.get(), u"p"));
}

TEST(SVGImageFile, TheClipboardIsRefused) {
  auto graphic = Loaded(RedPicture);
  uint16_t format = 0;
  uintptr_t data = 0;
  Winapi::HPALETTE palette = nullptr;
  // Both directions of clipboard transfer raise the same error.
  ExpectRaises<Vcl::EInvalidGraphicOperation>([&] { graphic->SaveToClipboardFormat(format, data, palette); },
                                              u"Unsupported operation for SVG");
  ExpectRaises<Vcl::EInvalidGraphicOperation>([&] { graphic->LoadFromClipboardFormat(1, 0, nullptr); },
                                              u"Unsupported operation for SVG");
}

// ---------------------------------------------------------------------------
// Drawing

TEST(SVGImageFile, DrawStretchesThePictureOverTheRectangle) {
  // The document's own view box then places the picture in the rectangle.
  struct Case {
    // Target rectangle (10,20,50,80) is 40 by 60. With meet the 20 by 10 picture scales by
    // min(40/20, 60/10)=2 to 40 by 20 and centres vertically at top 20+(60-20)/2=40, giving
    // (10,40,50,60); with none it fills the whole rectangle.
    const char* AspectRatio;
    TRect Ink;
  } cases[] = {{"xMidYMid meet", TRect(10, 40, 50, 60)}, {"none", TRect(10, 20, 50, 80)}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.AspectRatio);
    auto graphic = Loaded(
        "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10' viewBox='0 0 20 10' "
        "preserveAspectRatio='" +
        std::string(c.AspectRatio) + "'><rect width='20' height='10' fill='red'/></svg>");
    auto target = NewOwned<Vcl::TBitmap>(100, 100);
    target->GetCanvas()->StretchDraw(TRect(10, 20, 50, 80), graphic.get());
    EXPECT_EQ(KxTest::InkBounds(target.get(), 0), c.Ink);
    // (30,50) lies inside the drawn area in both cases.
    EXPECT_TRUE(PixelNear(target.get(), 30, 50, RedPixel));
  }
  auto graphic = Loaded(RedPicture);
  auto target = NewOwned<Vcl::TBitmap>(100, 100);
  // Draw uses the graphic's own 20 by 10 size, so ink spans (60,5) to (80,15).
  target->GetCanvas()->Draw(60, 5, graphic.get());  // at its own size
  EXPECT_EQ(KxTest::InkBounds(target.get(), 0), TRect(60, 5, 80, 15));
}

// Each case draws over (0,0,600,600) on a display bitmap or a printer canvas and checks the GDI+
// clip and the pixels.
TEST(SVGImageFile, OnAPrinterDevicePixelsBecomeHundredthsOfAnInch) {
  struct Case {
    const char* Name;
    int32_t PrinterDPI;  // 0: a display bitmap
    int32_t DocumentDPI;
    float Extent;  // of the rectangle the picture is drawn into
  } cases[] = {
      {"display", 0, 96, 600},
      {"printer at 600 dpi", 600, 96, 100},
      {"printer at the document's dpi", 96, 96, 600},
      {"document at the printer's dpi", 600, 600, 600},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    auto graphic = Loaded(RedPicture);
    graphic->GetSVG()->SetDPI(c.DocumentDPI);
    TObjectPtr<Vcl::TCanvas> canvas;
    TObjectPtr<Vcl::TBitmap> display;
    if (c.PrinterDPI) {
      canvas.reset(System::New<Vcl::TPrinterCanvas>(600, 600, c.PrinterDPI));
    } else {
      display = NewOwned<Vcl::TBitmap>(600, 600);
    }
    // The printer case draws on the printer canvas and reads its page; the display case uses the
    // bitmap's canvas.
    Vcl::TCanvas* target = c.PrinterDPI ? canvas.get() : display->GetCanvas();
    GdiPlus::TCallRecorder recorder;
    {
      GdiPlus::TRecordingScope recording(recorder);
      target->StretchDraw(TRect(0, 0, 600, 600), graphic.get());
    }
    const auto clips = recorder.CallsTo("GdipSetClipRect");
    ASSERT_FALSE(clips.empty());
    // Arguments 1 to 4 of GdipSetClipRect are x, y, width and height; the clip starts at -1 and is
    // the extent plus 2, one unit of margin on each side.
    EXPECT_EQ(clips[0].Float(1), -1);
    EXPECT_EQ(clips[0].Float(2), -1);
    EXPECT_FLOAT_EQ(clips[0].Float(3), c.Extent + 2);
    EXPECT_FLOAT_EQ(clips[0].Float(4), c.Extent + 2);
    // The page of the printer stand-in measures in device pixels.
    const Vcl::TBitmap* page =
        c.PrinterDPI ? static_cast<Vcl::TPrinterCanvas*>(canvas.get())->GetPage() : display.get();
    // With an extent of 100, (97,48) must be red and (103,51) untouched; the picture is twice as
    // wide as high, hence y is x/2. For 600 the outside point falls off the page and is skipped.
    const int inside = int(c.Extent) - 3, outside = int(c.Extent) + 3;
    EXPECT_TRUE(PixelNear(page, inside, inside / 2, RedPixel));
    if (outside < 600) {
      EXPECT_EQ(page->Pixels(outside, outside / 2), 0u);
    }
  }
}

TEST(SVGImageFile, DrawNeverRaises) {
  auto surface = NewOwned<Vcl::TBitmap>(20, 10);
  Vcl::TCanvas* canvas = surface->GetCanvas();
  auto cleared = Loaded(RedPicture);
  cleared->Clear();
  auto plain = NewOwned<TSVGImageFile>();
  plain->SetSize(5, 5);
  // One graphic has a size but no document, the other a shared image with no document; drawing
  // either must not raise.
  for (TSVGImageFile* graphic : {plain.get(), cleared.get()})
    EXPECT_NO_THROW(canvas->StretchDraw(TRect(0, 0, 20, 10), graphic));

  // A canvas that cannot draw, and failures of GDI+ on the way.
  auto red = Loaded(RedPicture);
  auto noHandle = NewOwned<Vcl::TCanvas>();
  // The canvas has no handle, shown by GetHandle raising, yet StretchDraw swallows that.
  EXPECT_THROW(noHandle->GetHandle(), System::EInvalidOperation);
  EXPECT_NO_THROW(noHandle->StretchDraw(TRect(0, 0, 20, 10), red.get()));
  // Each named GDI+ call in turn returns GenericError; the draw must not raise, and the recorder
  // shows the failure was really injected so the check is not empty.
  for (const char* failing : {"GdipCreateFromHDC", "GdipSetClipRect", "GdipFillPath", "GdipSaveGraphics"}) {
    SCOPED_TRACE(failing);
    GdiPlus::TCallRecorder recorder;
    recorder.InjectFailure(failing, GdiPlus::GenericError);
    {
      GdiPlus::TRecordingScope recording(recorder);
      EXPECT_NO_THROW(canvas->StretchDraw(TRect(0, 0, 20, 10), red.get()));
    }
    const auto calls = recorder.CallsTo(failing);
    EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [](const auto& call) { return call.Injected; }));
  }
  // After the failures a normal draw still puts red pixels on the same canvas.
  EXPECT_NO_THROW(canvas->StretchDraw(TRect(0, 0, 20, 10), red.get()));
  EXPECT_TRUE(PixelNear(surface.get(), 10, 5, RedPixel));  // the canvas is still usable
}

// ---------------------------------------------------------------------------
// The rendered bitmap

TEST(SVGImageFile, TheBitmapIsRenderedOnceUntilTheDocumentChanges) {
  auto graphic = NewOwned<TSVGImageFile>();
  // An empty graphic has no bitmap at all.
  EXPECT_EQ(graphic->GetBitmap(), nullptr);  // empty
  Load(graphic.get(), RedPicture);
  Vcl::TBitmap* bitmap = graphic->GetBitmap();
  ASSERT_NE(bitmap, nullptr);
  EXPECT_EQ(bitmap->GetWidth(), 20);
  EXPECT_EQ(bitmap->GetHeight(), 10);
  EXPECT_TRUE(PixelNear(bitmap, 10, 5, RedPixel));
  // A new size does not render it again.
  graphic->SetSize(40, 40);
  EXPECT_EQ(graphic->GetBitmap(), bitmap);
  EXPECT_EQ(bitmap->GetWidth(), 20);
  // A change of the bitmap is one of the graphic.
  int changes = 0;
  graphic->SetOnChange([&](System::TObject*) { ++changes; });
  // Resizing the cached bitmap fires the graphic's OnChange once.
  bitmap->SetSize(8, 8);
  EXPECT_EQ(changes, 1);
  // Loading renders a new bitmap for the new document.
  Load(graphic.get(), BluePicture);
  Vcl::TBitmap* blue = graphic->GetBitmap();
  EXPECT_EQ(blue->GetWidth(), 30);
  EXPECT_TRUE(PixelNear(blue, 15, 15, BluePixel));
  graphic->Clear();
  // After Clear the bitmap is a single pixel with value 0.
  EXPECT_EQ(graphic->GetBitmap()->GetWidth(), 1);  // the empty picture is one transparent pixel
  EXPECT_EQ(graphic->GetBitmap()->Pixels(0, 0), 0u);
}

TEST(SVGImageFile, AssignToABitmapGivesTheRenderedPicture) {
  auto graphic = Loaded(RedPicture);
  auto bitmap = NewOwned<Vcl::TBitmap>(3, 3);
  // The bitmap takes the rendered picture's size and pixels, replacing its own 3 by 3.
  bitmap->Assign(graphic.get());
  EXPECT_EQ(bitmap->GetWidth(), 20);
  EXPECT_TRUE(PixelNear(bitmap.get(), 10, 5, RedPixel));
  auto empty = NewOwned<TSVGImageFile>();
  bitmap->Assign(empty.get());
  // Assigning an empty graphic empties the bitmap.
  EXPECT_TRUE(bitmap->GetEmpty());
  auto font = NewOwned<Vcl::TFont>();
  // Unrelated types raise EConvertError naming the source and target classes.
  ExpectRaises<System::EConvertError>([&] { font->Assign(graphic.get()); },
                                      u"Cannot assign a TSVGImageFile to a TFont");
  ExpectRaises<System::EConvertError>([&] { graphic->Assign(bitmap.get()); },
                                      u"Cannot assign a TBitmap to a TSVGImageFile");
}

// ---------------------------------------------------------------------------
// Copies

TEST(SVGImageFile, CopiesShareOneDocumentUntilOneLoadsOrClears) {
  auto a = Loaded(RedPicture);
  auto b = NewOwned<TSVGImageFile>();
  int changes = 0;
  b->SetOnChange([&](System::TObject*) { ++changes; });
  // Assign shares the document pointer and fires one change.
  b->Assign(a.get());
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(b->GetSVG(), a->GetSVG());
  EXPECT_EQ(b->GetWidth(), 20);
  // The size lives in the shared image, so setting it on b changes a.
  b->SetSize(7, 7);  // the size is shared too
  EXPECT_EQ(a->GetWidth(), 7);
  // Loading gives b a document of its own; a keeps the old shared image and its size of 7.
  Load(b.get(), BluePicture);
  EXPECT_NE(b->GetSVG(), a->GetSVG());
  EXPECT_EQ(a->GetWidth(), 7);
  EXPECT_EQ(b->GetWidth(), 30);
  b->Assign(a.get());
  // Clearing a drops only a's share; b still holds and draws the red document.
  a->Clear();
  EXPECT_EQ(a->GetSVG(), nullptr);
  EXPECT_TRUE(PixelNear(Drawn(b.get(), 20, 10).get(), 10, 5, RedPixel));

  // Null gives a new empty shared image; an empty picture shares none.
  b->Assign(nullptr);
  EXPECT_FALSE(b->GetEmpty());
  EXPECT_EQ(b->GetSVG(), nullptr);
  auto none = NewOwned<TSVGImageFile>();
  // Assigning an empty graphic leaves b holding no shared image at all.
  b->Assign(none.get());
  EXPECT_TRUE(b->GetEmpty());
  // A picture assigned to itself keeps its document.
  Load(b.get(), RedPicture);
  TSVGDocument* svg = b->GetSVG();
  // Self-assignment keeps the same document and size.
  b->Assign(b.get());
  EXPECT_EQ(b->GetSVG(), svg);
  EXPECT_EQ(b->GetWidth(), 20);
}

TEST(SVGImageFile, AnAssignedPictureDropsTheBitmapRenderedBefore) {
  auto red = Loaded(RedPicture);
  auto blue = Loaded(BluePicture);
  ASSERT_TRUE(PixelNear(red->GetBitmap(), 10, 5, RedPixel));
  // The bitmap cached from the red picture must be dropped, or the old red one would come back.
  red->Assign(blue.get());
  EXPECT_EQ(red->GetBitmap()->GetWidth(), 30);
  EXPECT_TRUE(PixelNear(red->GetBitmap(), 15, 15, BluePixel));
}

TEST(SVGImageFile, CopiesMayBeFreedInAnyOrder) {
  // next_permutation walks all 24 orders of freeing the three graphics and the picture.
  std::array<int, 4> order{0, 1, 2, 3};
  do {
    // Two assigned copies, a picture's copy and a graphic that loaded anew
    // after sharing; some with a rendered bitmap.
    std::array<TSVGImageFile*, 3> graphics{};
    auto* picture = System::New<Vcl::TPicture>();
    // release hands ownership to raw pointers, which the loop below frees one at a time.
    graphics[0] = Loaded(RedPicture).release();
    graphics[1] = System::New<TSVGImageFile>();
    graphics[1]->Assign(graphics[0]);
    graphics[2] = System::New<TSVGImageFile>();
    graphics[2]->Assign(graphics[1]);
    picture->SetGraphic(graphics[1]);
    // The picture's graphic shares graphics[0]'s document.
    ASSERT_EQ(static_cast<TSVGImageFile*>(picture->GetGraphic())->GetSVG(), graphics[0]->GetSVG());
    (void)graphics[1]->GetBitmap();
    (void)static_cast<TSVGImageFile*>(picture->GetGraphic())->GetBitmap();
    // graphics[2] leaves the share by loading blue, then joins it again by assigning from
    // graphics[0].
    Load(graphics[2], BluePicture);
    graphics[2]->Assign(graphics[0]);
    for (size_t step = 0; step < order.size(); ++step) {
      const int which = order[step];
      if (which == 3) {
        // FreeAndNil nulls picture so later checks skip it.
        System::FreeAndNil(picture);
      } else {
        // exchange nulls the slot, so the inner loop skips freed copies.
        System::Free(std::exchange(graphics[size_t(which)], nullptr));
      }
      // Every copy left still holds the document.
      for (TSVGImageFile* left : graphics) {
        if (left) {
          EXPECT_TRUE(PixelNear(Drawn(left, 20, 10).get(), 10, 5, RedPixel));
        }
      }
      if (picture) {
        EXPECT_EQ(picture->GetWidth(), 20);
      }
    }
  } while (std::next_permutation(order.begin(), order.end()));
}

// ---------------------------------------------------------------------------
// Registration

// Registers the format again after a test that unregistered it.
struct TRegisteredAgain {
  // Registration is restored even when an assertion returns from the test early, so later tests
  // still find the format.
  ~TRegisteredAgain() { InitializeKxImagingSVGImage(); }
};

TEST(SVGImageFile, PicturesOpenSvgFilesOnceTheLibraryIsLoaded) {
  TRegisteredAgain restore;
  EXPECT_EQ(Vcl::GraphicFilter(TSVGImageFile::StaticClass()), u"Scalable Vector Graphics File (*.svg)|*.svg");
  // Registering again keeps a single filter entry unchanged.
  InitializeKxImagingSVGImage();  // once per process
  EXPECT_EQ(Vcl::GraphicFilter(TSVGImageFile::StaticClass()), u"Scalable Vector Graphics File (*.svg)|*.svg");

  // The upper-case extension and the leading prefix check that extension matching ignores case and
  // that loading from a file strips the prefix too.
  const std::string path = ::testing::TempDir() + "picture-x.SVG";
  FILE* f = std::fopen(path.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  const std::string bytes = Prefix + RedPicture;
  std::fwrite(bytes.data(), 1, bytes.size(), f);
  std::fclose(f);
  auto picture = NewOwned<Vcl::TPicture>();
  picture->LoadFromFile(System::UTF8ToString(path));
  auto* graphic = dynamic_cast<TSVGImageFile*>(picture->GetGraphic());
  ASSERT_NE(graphic, nullptr);
  EXPECT_EQ(picture->GetWidth(), 20);
  EXPECT_TRUE(PixelNear(Drawn(graphic, 20, 10).get(), 10, 5, RedPixel));

  // Once unregistered the filter is empty, loading raises, and the picture keeps its previous
  // graphic.
  FinalizeKxImagingSVGImage();
  EXPECT_EQ(Vcl::GraphicFilter(TSVGImageFile::StaticClass()), u"");
  ExpectRaises<Vcl::EInvalidGraphic>([&] { picture->LoadFromFile(System::UTF8ToString(path)); },
                                     u"Unknown picture file extension (.SVG)");
  EXPECT_EQ(picture->GetGraphic(), graphic);
  // Registering again lets the same file load; the destructor registers once more on exit.
  InitializeKxImagingSVGImage();
  picture->LoadFromFile(System::UTF8ToString(path));
  EXPECT_NE(dynamic_cast<TSVGImageFile*>(picture->GetGraphic()), nullptr);
}

}  // namespace
