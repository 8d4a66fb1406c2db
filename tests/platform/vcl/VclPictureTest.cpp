// The picture's file formats, copies by class, shared images, the default
// graphic entry points and the printer canvas.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/vcl/Vcl.Consts.h"
#include "platform/vcl/Vcl.Graphics.h"
#include "platform/vcl/Vcl.Printers.h"
#include "tests/support/Raises.h"

namespace {

using namespace Vcl;
using KxTest::ExpectRaises;
using System::String;
using System::TRect;

// A graphic that keeps the bytes it loads and counts its copies.
class TTestGraphic : public TGraphic {
  KX_CLASS_REF(TTestGraphic, TGraphic, TGraphicClassRef)
public:
  // Counts Assign calls that copy from another TTestGraphic. It is shared by all tests, so a test
  // resets it before use.
  static inline int Assigned = 0;

  void Assign(System::TPersistent* Source) override {
    auto* graphic = dynamic_cast<TTestGraphic*>(Source);
    // Any source that is not a TTestGraphic goes to the base class's Assign.
    if (!graphic) return inherited::Assign(Source);
    ++Assigned;
    FData = graphic->FData;
  }
  // The width is the number of bytes loaded, so a graphic that loaded nothing has width 0 and
  // GetEmpty answers true.
  int32_t GetWidth() const override { return int32_t(FData.size()); }
  int32_t GetHeight() const override { return 1; }
  bool GetEmpty() const override { return FData.empty(); }
  void LoadFromStream(System::TStream* Stream) override {
    // Reads everything from the current position to the end, whatever the bytes are, so any file
    // content loads.
    FData.resize(size_t(Stream->GetSize() - Stream->GetPosition()));
    Stream->ReadBuffer(FData.data(), int64_t(FData.size()));
  }
  void SaveToStream(System::TStream* Stream) override { Stream->WriteBuffer(FData.data(), int64_t(FData.size())); }
  const std::string& Data() const { return FData; }

protected:
  void Draw(TCanvas*, const TRect&) override {}

private:
  std::string FData;
};

class TDerivedTestGraphic : public TTestGraphic {
  // A subclass with no members of its own, used to check that copies and registrations keep the
  // exact class.
  KX_CLASS_REF(TDerivedTestGraphic, TTestGraphic, TGraphicClassRef)
};

// Takes the test classes out of the process's table again, whatever a test did.
struct TTestFormats {
  // Unregistering TTestGraphic also drops the formats registered for TDerivedTestGraphic, as the
  // registration test shows.
  ~TTestFormats() { TPicture::UnregisterGraphicClass(TTestGraphic::StaticClass()); }
};

std::string TempFile(const std::string& name, const std::string& content) {
  // gtest's TempDir ends in a separator, so the name is simply appended.
  const std::string path = ::testing::TempDir() + name;
  FILE* f = std::fopen(path.c_str(), "wb");
  EXPECT_NE(f, nullptr);
  std::fwrite(content.data(), 1, content.size(), f);
  std::fclose(f);
  return path;
}

// Returns the bytes a blank bitmap of the given size saves to a stream. These serve as the content
// of every picture file here.
std::string PngBytes(int32_t Width, int32_t Height) {
  auto bitmap = System::NewOwned<TBitmap>(Width, Height);
  System::TMemoryStream stream;
  bitmap->SaveToStream(&stream);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), size_t(stream.GetSize()));
}

TEST(VclPictureFormats, LoadFromFileMakesTheClassOfTheExtension) {
  TTestFormats restore;
  // The extension is registered in mixed case, and loads then match both .tst and .TST.
  TPicture::RegisterFileFormat(u"Tst", u"Test pictures", TTestGraphic::StaticClass());
  const std::string png = PngBytes(3, 2);
  struct Case {
    const char* File;
    System::TClass Expected;
  } cases[] = {
      {"picture-a.bmp", TBitmap::StaticClass()},
      {"picture-b.BMP", TBitmap::StaticClass()},  // extensions ignore case
      {"picture-c.ico", TIcon::StaticClass()},
      {"picture-d.tst", TTestGraphic::StaticClass()},
      {"picture-e.TST", TTestGraphic::StaticClass()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.File);
    auto picture = System::NewOwned<TPicture>();
    int changes = 0;
    picture->SetOnChange([&](System::TObject*) { ++changes; });
    // Every file holds the same bitmap bytes, so the class of the graphic comes from the extension
    // alone.
    picture->LoadFromFile(System::UTF8ToString(TempFile(c.File, png)));
    ASSERT_NE(picture->GetGraphic(), nullptr);
    EXPECT_EQ(picture->GetGraphic()->ClassType(), c.Expected);
    EXPECT_FALSE(picture->GetGraphic()->GetEmpty());
    // A successful load fires exactly one change.
    EXPECT_EQ(changes, 1);
  }
  // With a single format the filter is just that format's entry, with no All entry in front of it.
  EXPECT_EQ(GraphicFilter(TTestGraphic::StaticClass()), u"Test pictures (*.tst)|*.tst");
}

TEST(VclPictureFormats, AFailedLoadKeepsThePreviousGraphic) {
  auto picture = System::NewOwned<TPicture>();
  picture->LoadFromFile(System::UTF8ToString(TempFile("kept.bmp", PngBytes(4, 4))));
  TGraphic* kept = picture->GetGraphic();
  // Each failed load (an unknown extension, a missing file, or bytes that are not a picture)
  // raises and leaves the earlier graphic in place.
  ExpectRaises<EInvalidGraphic>([&] { picture->LoadFromFile(u"/nowhere/x.xyz"); },
                                u"Unknown picture file extension (.xyz)");
  // The dot in the directory name is not taken as the file's extension, so the message shows just
  // a dot.
  ExpectRaises<EInvalidGraphic>([&] { picture->LoadFromFile(u"/nowhere.d/x"); }, u"Unknown picture file extension (.)");
  EXPECT_THROW(picture->LoadFromFile(u"/nowhere/missing.bmp"), System::EFOpenError);
  EXPECT_THROW(picture->LoadFromFile(System::UTF8ToString(TempFile("broken.bmp", "not a picture"))), EInvalidGraphic);
  EXPECT_EQ(picture->GetGraphic(), kept);
  EXPECT_EQ(picture->GetWidth(), 4);
}

TEST(VclPictureFormats, TheLatestRegistrationWinsUntilItsClassIsUnregistered) {
  TTestFormats restore;
  const String file = System::UTF8ToString(TempFile("latest.bmp", PngBytes(2, 2)));
  auto picture = System::NewOwned<TPicture>();
  // A second registration for bmp takes over from TBitmap's own.
  TPicture::RegisterFileFormat(u"bmp", u"Test bitmaps", TDerivedTestGraphic::StaticClass());
  TPicture::RegisterFileFormat(u"tst", u"Test pictures", TTestGraphic::StaticClass());
  picture->LoadFromFile(file);
  EXPECT_EQ(picture->GetGraphic()->ClassType(), TDerivedTestGraphic::StaticClass());
  // With two formats the filter opens with an All entry that joins both patterns, followed by one
  // entry per format.
  EXPECT_EQ(GraphicFilter(TTestGraphic::StaticClass()),
            u"All (*.bmp;*.tst)|*.bmp;*.tst|Test bitmaps (*.bmp)|*.bmp|Test pictures (*.tst)|*.tst");

  // The base class takes its descendants with it; the platform's own stay.
  TPicture::UnregisterGraphicClass(TTestGraphic::StaticClass());
  EXPECT_EQ(GraphicFilter(TTestGraphic::StaticClass()), u"");
  // .tst is no longer known after the unregistration.
  EXPECT_THROW(picture->LoadFromFile(u"x.tst"), EInvalidGraphic);
  picture->LoadFromFile(file);
  // bmp falls back to TBitmap.
  EXPECT_EQ(picture->GetGraphic()->ClassType(), TBitmap::StaticClass());
  // The metafile formats were left untouched throughout.
  EXPECT_EQ(GraphicFilter(TMetafile::StaticClass()),
            u"All (*.emf;*.wmf)|*.emf;*.wmf|Enhanced Metafiles (*.emf)|*.emf|Metafiles (*.wmf)|*.wmf");
}

TEST(VclPictureFormats, SetGraphicCopiesByTheGraphicsOwnClass) {
  auto source = System::NewOwned<TDerivedTestGraphic>();
  System::TPointerStream bytes("abc", 3);
  source->LoadFromStream(&bytes);
  auto picture = System::NewOwned<TPicture>();
  TTestGraphic::Assigned = 0;
  // The picture makes a new graphic of the source's exact class and copies into it through that
  // class's Assign, which the counter records once.
  picture->SetGraphic(source.get());
  auto* copy = dynamic_cast<TDerivedTestGraphic*>(picture->GetGraphic());
  ASSERT_NE(copy, nullptr);
  EXPECT_NE(copy, source.get());
  EXPECT_EQ(copy->Data(), "abc");
  EXPECT_EQ(TTestGraphic::Assigned, 1);

  // Icons and metafiles copy their pictures too.
  auto icon = System::NewOwned<TIcon>();
  const std::string pngBytes = PngBytes(5, 3);
  System::TPointerStream iconBytes(pngBytes.data(), int64_t(pngBytes.size()));
  icon->LoadFromStream(&iconBytes);
  picture->SetGraphic(icon.get());
  EXPECT_EQ(picture->GetGraphic()->ClassType(), TIcon::StaticClass());
  EXPECT_EQ(picture->GetWidth(), 5);
  // The handles differ, which shows the icon's image was copied, not shared.
  EXPECT_NE(static_cast<TIcon*>(picture->GetGraphic())->GetHandle(), icon->GetHandle());
  auto metafile = System::NewOwned<TMetafile>();
  System::TPointerStream metafileBytes("EMF!", 4);
  metafile->LoadFromStream(&metafileBytes);
  picture->SetGraphic(metafile.get());
  System::TMemoryStream saved;
  picture->GetGraphic()->SaveToStream(&saved);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(saved.Memory()), size_t(saved.GetSize())), "EMF!");
  // The temporary icon is freed at the end of this statement. The picture holds only its own copy,
  // which is empty.
  picture->SetGraphic(System::NewOwned<TIcon>().get());  // an empty one
  EXPECT_TRUE(picture->GetGraphic()->GetEmpty());
}

// ---------------------------------------------------------------------------

class TCountedImage : public TSharedImage {
  KX_CLASS(TCountedImage, TSharedImage)
public:
  // Log is held by reference and must outlive the image, whose destructor writes to it.
  explicit TCountedImage(std::vector<std::string>& Log) : FLog(Log) {}
  ~TCountedImage() override { FLog.push_back("destroyed"); }

protected:
  void FreeHandle() override { FLog.push_back("FreeHandle"); }

private:
  std::vector<std::string>& FLog;
};

TEST(VclSharedImage, TheLastReleaseFreesTheHandleThenTheImage) {
  std::vector<std::string> log;
  auto* image = System::New<TCountedImage>(log);
  // Two calls to Reference make the count read 2.
  image->Reference();
  image->Reference();
  EXPECT_EQ(image->GetRefCount(), 2);
  // A Release that leaves references behind only lowers the count.
  image->Release();
  EXPECT_TRUE(log.empty());
  EXPECT_EQ(image->GetRefCount(), 1);
  // The last Release calls FreeHandle and then destroys the image, so image must not be used after
  // this line.
  image->Release();
  EXPECT_EQ(log, (std::vector<std::string>{"FreeHandle", "destroyed"}));
}

TEST(VclGraphic, DefaultEntryPointsRefuse) {
  auto icon = System::NewOwned<TIcon>();
  // TIcon keeps the default size setters, which raise with the class name in the message.
  ExpectRaises<EInvalidGraphicOperation>([&] { icon->SetWidth(3); }, u"Cannot change the size of a TIcon");
  ExpectRaises<EInvalidGraphicOperation>([&] { icon->SetSize(3, 3); }, u"Cannot change the size of a TIcon");
  EXPECT_FALSE(icon->GetSupportsPartialTransparency());
  auto bitmap = System::NewOwned<TBitmap>(2, 2);
  // TBitmap overrides SetSize, so the same call succeeds here.
  bitmap->SetSize(4, 3);  // the bitmap's own
  EXPECT_EQ(bitmap->GetWidth(), 4);
  uint16_t format = 0;
  uintptr_t data = 0;
  Winapi::HPALETTE palette = nullptr;
  // The bitmap supports neither direction of the clipboard format calls.
  ExpectRaises<EInvalidGraphic>([&] { bitmap->SaveToClipboardFormat(format, data, palette); }, SUnknownClipboardFormat);
  ExpectRaises<EInvalidGraphic>([&] { bitmap->LoadFromClipboardFormat(1, 0, nullptr); }, SUnknownClipboardFormat);
}

// ---------------------------------------------------------------------------

TEST(VclPrinterCanvas, ItsContextIsAPrintersAtThePrintersResolution) {
  auto printer = System::NewOwned<TPrinterCanvas>(60, 40);
  Winapi::HDC dc = printer->GetHandle();
  EXPECT_EQ(Winapi::GetDeviceCaps(dc, Winapi::TECHNOLOGY), Winapi::DT_RASPRINTER);
  EXPECT_EQ(Winapi::GetDeviceCaps(dc, 88), 0);  // no other capability is known
  // What the library draws with: a GDI+ graphics made from the context.
  GdiPlus::GpGraphics* graphics = nullptr;
  // The printer context feeds GDI+ like any other HDC, and the graphics made from it report 600
  // dpi on both axes.
  ASSERT_EQ(GdiPlus::GdipCreateFromHDC(dc, &graphics), GdiPlus::Ok);
  GdiPlus::REAL dpiX = 0, dpiY = 0;
  GdiPlus::GdipGetDpiX(graphics, &dpiX);
  GdiPlus::GdipGetDpiY(graphics, &dpiY);
  EXPECT_EQ(dpiX, 600);
  EXPECT_EQ(dpiY, 600);
  GdiPlus::GdipDeleteGraphics(graphics);

  printer->GetBrush()->SetColor(clRed);
  printer->FillRect(TRect(10, 10, 20, 20));
  // Only the filled square is drawn; the rest of the page stays 0.
  EXPECT_EQ(printer->GetPage()->Pixels(15, 15), 0xFFFF0000u);
  EXPECT_EQ(printer->GetPage()->Pixels(25, 15), 0u);

  // Any other context is a display's; a deleted printer context is forgotten.
  auto bitmap = System::NewOwned<TBitmap>(4, 4);
  EXPECT_EQ(Winapi::GetDeviceCaps(bitmap->GetCanvas()->GetHandle(), Winapi::TECHNOLOGY), Winapi::DT_RASDISPLAY);
  // DeleteDC refuses a context that is not a printer's.
  EXPECT_EQ(Winapi::DeleteDC(bitmap->GetCanvas()->GetHandle()), 0);
  printer.reset();
  // Once the printer is freed, its old handle is no longer known as a printer's and reports a
  // display.
  EXPECT_EQ(Winapi::GetDeviceCaps(dc, Winapi::TECHNOLOGY), Winapi::DT_RASDISPLAY);
}

}  // namespace
