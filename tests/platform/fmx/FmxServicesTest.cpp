// Services of the FMX substitute: bounds and rectangle fitting, the message
// manager, bitmap surfaces and the codec manager, display metrics.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "platform/fmx/FMX.Messaging.h"
#include "platform/fmx/FMX.Surfaces.h"
#include "platform/fmx/FMX.Types.h"
#include "platform/rtl/System.TypInfo.h"
#include "tests/platform/fmx/FmxTestPixels.h"

namespace {

using namespace Fmx;
using System::TRectF;

// RectFit scales R to fit inside Bounds keeping its aspect, centres it there and returns the ratio
// of original to fitted size. For example, 200 x 100 into 100 x 100 shrinks by 2 to y 25..75,
// while 10 x 20 grows to 50 x 100, a ratio of 0.2.
TEST(FmxRects, FitScalesUpOrDownKeepingTheAspectAndCentres) {
  struct TCase {
    TRectF R, Bounds, Expected;
    float Ratio;
  };
  const TCase cases[] = {
      {{0, 0, 200, 100}, {0, 0, 100, 100}, {0, 25, 100, 75}, 2},
      {{0, 0, 10, 20}, {0, 0, 100, 100}, {25, 0, 75, 100}, 0.2f},
      {{5, 5, 55, 55}, {10, 10, 30, 20}, {15, 10, 25, 20}, 5},
      {{0, 0, 0, 20}, {0, 0, 100, 50}, {50, 25, 50, 25}, 1},  // no width: the centre
      {{0, 0, 10, 10}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1},
  };
  for (const TCase& c : cases) {
    // A copy is needed because RectFit changes the rectangle it is given in place.
    TRectF r = c.R;
    EXPECT_FLOAT_EQ(RectFit(r, c.Bounds), c.Ratio);
    EXPECT_EQ(r, c.Expected);
  }
  // RectCenter keeps the 10 x 4 size and centres it: left (100 - 10) / 2 = 45, top (50 - 4) / 2 =
  // 23.
  EXPECT_EQ(RectCenter(TRectF(0, 0, 10, 4), TRectF(0, 0, 100, 50)), TRectF(45, 23, 55, 27));
}

TEST(FmxBounds, ValuesChangesAndEmptiness) {
  // Empty and MarginEmpty are pinned as they behave: these nonzero bounds report Empty and not
  // MarginEmpty, and the all-zero bounds below report the reverse.
  TBounds bounds(TRectF(1, 2, 3, 4));
  EXPECT_TRUE(bounds.Empty());
  EXPECT_FALSE(bounds.MarginEmpty());
  int changes = 0;
  bounds.SetOnChange([&](System::TObject*) { ++changes; });
  TBounds zero;
  EXPECT_TRUE(zero.MarginEmpty());
  bounds.Assign(&zero);
  bounds.Assign(&zero);  // unchanged: no change
  EXPECT_EQ(changes, 1);
  EXPECT_TRUE(bounds.MarginEmpty());
  EXPECT_FALSE(bounds.Empty());
  // SetLeft alters just the left side and fires one more change.
  bounds.SetLeft(10);
  EXPECT_EQ(bounds.GetRect(), TRectF(10, 0, 0, 0));
  EXPECT_EQ(changes, 2);
  // Bottom is found through the property lookup on the object's class type.
  EXPECT_NE(System::GetPropInfo(bounds.ClassType(), u"Bottom"), nullptr);
}

// ---------------------------------------------------------------------------
// Messages

class TTestMessage : public TMessageBase {
  KX_CLASS(TTestMessage, TMessageBase)
public:
  explicit TTestMessage(int AValue, int* AFreed = nullptr) : Value(AValue), Freed(AFreed) {}
  // It counts destructions so a test can tell whether the manager freed a message.
  ~TTestMessage() override {
    if (Freed) ++*Freed;
  }
  int Value;
  int* Freed;
};

TEST(FmxMessages, ListenersHearTheirClassInOrder) {
  TMessageManager manager;
  std::vector<std::string> heard;
  System::TObject sender;
  // Listeners of one class are called in subscription order with the sender passed through, and
  // the id returned here is used to unsubscribe later.
  const int32_t a = manager.SubscribeToMessage(TTestMessage::StaticClass(), [&](System::TObject* s, TMessageBase* m) {
    EXPECT_EQ(s, &sender);
    heard.push_back("a" + std::to_string(static_cast<TTestMessage*>(m)->Value));
  });
  manager.SubscribeToMessage(TTestMessage::StaticClass(),
                             [&](System::TObject*, TMessageBase*) { heard.push_back("b"); });
  manager.SubscribeToMessage(TScaleChangedMessage::StaticClass(),
                             [&](System::TObject*, TMessageBase*) { heard.push_back("scale"); });
  int freed = 0;
  // Messages sent this way are freed by the manager after dispatch, so freed becomes 1; the scale
  // listener is not called.
  manager.SendMessage(&sender, System::New<TTestMessage>(1, &freed));
  EXPECT_EQ(heard, (std::vector<std::string>{"a1", "b"}));
  EXPECT_EQ(freed, 1);
  // Kept by the sender when not disposed.
  TTestMessage kept(2, &freed);
  // kept lives on the stack, so passing false leaves its ownership with the caller and the manager
  // must not free it.
  manager.SendMessage(&sender, &kept, false);
  EXPECT_EQ(freed, 1);
  // An id is removed only under the class it was subscribed to, and an unknown id changes nothing.
  manager.Unsubscribe(TScaleChangedMessage::StaticClass(), a);  // not of that class: nothing
  manager.Unsubscribe(TTestMessage::StaticClass(), 999);
  EXPECT_EQ(manager.SubscriptionCount(TTestMessage::StaticClass()), 2);
  manager.Unsubscribe(TTestMessage::StaticClass(), a);
  EXPECT_EQ(manager.SubscriptionCount(TTestMessage::StaticClass()), 1);
}

TEST(FmxMessages, ListenersSubscribeAndUnsubscribeWhileAMessageIsSent) {
  TMessageManager manager;
  std::vector<std::string> heard;
  const System::TClass cls = TTestMessage::StaticClass();
  int32_t self = 0, next = 0;
  // During the first send, the running listener removes itself and the one after it. That is why
  // next is skipped, and why the listener added mid-send is first heard on the second send.
  self = manager.SubscribeToMessage(cls, [&](System::TObject*, TMessageBase*) {
    heard.push_back("self");
    manager.Unsubscribe(cls, self);  // itself, while running
    manager.Unsubscribe(cls, next);  // one not yet called
    manager.SubscribeToMessage(cls, [&](System::TObject*, TMessageBase*) { heard.push_back("new"); });
  });
  next = manager.SubscribeToMessage(cls, [&](System::TObject*, TMessageBase*) { heard.push_back("next"); });
  manager.SendMessage(nullptr, System::New<TTestMessage>(1));
  EXPECT_EQ(heard, (std::vector<std::string>{"self"}));
  manager.SendMessage(nullptr, System::New<TTestMessage>(2));
  EXPECT_EQ(heard, (std::vector<std::string>{"self", "new"}));
  // A raising listener: the message is still freed, the manager still works.
  int freed = 0;
  // The exception leaves SendMessage, but the message is freed anyway and both remaining
  // subscriptions, new and the thrower, stay.
  manager.SubscribeToMessage(cls, [](System::TObject*, TMessageBase*) { throw System::Exception(u"listener"); });
  EXPECT_THROW(manager.SendMessage(nullptr, System::New<TTestMessage>(3, &freed)), System::Exception);
  EXPECT_EQ(freed, 1);
  EXPECT_EQ(manager.SubscriptionCount(cls), 2);
}

// ---------------------------------------------------------------------------
// Surfaces and codecs

TEST(FmxSurfaces, PixelsPassBetweenSurfacesAndBitmaps) {
  TBitmapSurface surface;
  surface.SetSize(3, 2);
  surface.SetPixel(2, 1, 0x80FF0000);
  surface.SetPixel(9, 9, 0xFFFFFFFF);  // outside: nothing
  TBitmap bitmap;
  // The bitmap takes the surface's size and pixels. The colour is compared within a tolerance,
  // while the round trip back to a surface is compared exactly.
  bitmap.Assign(&surface);
  ASSERT_EQ(bitmap.GetWidth(), 3);
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(&bitmap, 2, 1), 0x80FF0000));
  TBitmapSurface back;
  back.Assign(&bitmap);
  EXPECT_EQ(back.GetPixels(), surface.GetPixels());
  back.Assign(nullptr);
  EXPECT_TRUE(back.IsEmpty());
  // A negative size clamps to zero, while 32768 x 32768, which is 2^30 pixels, raises
  // EBitmapSizeTooBig.
  surface.SetSize(-1, 5);
  EXPECT_EQ(surface.GetWidth(), 0);
  EXPECT_THROW(surface.SetSize(1 << 15, 1 << 15), EBitmapSizeTooBig);
}

// A codec of a made-up format: "TST" and a byte of width and one of height,
// all pixels red. Its validity check reads the stream to its end.
class TTestCodec : public TCustomBitmapCodec {
  KX_CLASS_REF(TTestCodec, TCustomBitmapCodec, TBitmapCodecClassRef)
public:
  // This is the stream position seen on entry to LoadFromStream; it stays -1 until a load runs.
  static inline int64_t PositionAtLoad = -1;

  System::TPointF GetImageSize(const System::String&) override { return System::TPointF(7, 8); }
  // Seeking to the end after the check leaves the stream moved, so the tests can see whether the
  // manager restores its position before loading.
  bool IsValid(System::TStream* Stream) override {
    char magic[3] = {};
    const bool valid = Stream->Read(magic, 3) == 3 && std::memcmp(magic, "TST", 3) == 0;
    Stream->Seek(0, System::TSeekOrigin::soEnd);
    return valid;
  }
  bool LoadFromFile(const System::String&, TBitmapSurface*, uint32_t) override { return false; }
  // Bytes 3 and 4 of the header are width and height, so the bytes 2 and 3 after TST give a 2 x 3
  // red surface; ReadBuffer raises on a stream shorter than five bytes.
  bool LoadFromStream(System::TStream* Stream, TBitmapSurface* Bitmap, uint32_t) override {
    PositionAtLoad = Stream->GetPosition();
    uint8_t header[5];
    Stream->ReadBuffer(header, 5);
    Bitmap->SetSize(header[3], header[4]);
    for (int y = 0; y < header[4]; ++y)
      for (int x = 0; x < header[3]; ++x) Bitmap->SetPixel(x, y, TAlphaColors::Red);
    return true;
  }
  bool LoadThumbnailFromFile(const System::String&, float, float, bool, TBitmapSurface*) override { return false; }
  bool SaveToFile(const System::String&, TBitmapSurface*, const TBitmapCodecSaveParams*) override { return false; }
  bool SaveToStream(System::TStream*, TBitmapSurface*, const System::String&, const TBitmapCodecSaveParams*) override {
    return true;
  }
};

TEST(FmxCodecs, TheManagerPicksARegisteredCodecAndForgetsAnUnregisteredOne) {
  const char data[] = "TST\x02\x03";
  System::TPointerStream stream(data, 5);
  TBitmapSurface surface;
  // Each round registers, exercises and unregisters the codec, so the second round proves that a
  // codec can be registered again.
  for (int round = 0; round < 2; ++round) {  // registered, unregistered, registered again
    SCOPED_TRACE(round);
    // The last argument, false here, keeps the codec out of saving; registered with true further
    // down, SaveToStream succeeds.
    TBitmapCodecManager::RegisterBitmapCodecClass(u".tst", u"Test pictures", TTestCodec::StaticClass(), false);
    // Extensions match regardless of case, and only the file name's last dot counts, not the one
    // in the directory.
    EXPECT_TRUE(TBitmapCodecManager::IsExtensionSupported(u".TST"));
    EXPECT_EQ(TBitmapCodecManager::DescriptionOf(u".tst"), u"Test pictures");
    EXPECT_EQ(TBitmapCodecManager::GetImageSize(u"dir.x/picture.Tst").X, 7.0f);
    stream.SetPosition(0);
    TTestCodec::PositionAtLoad = -1;
    ASSERT_TRUE(TBitmapCodecManager::LoadFromStream(&stream, &surface));
    EXPECT_EQ(TTestCodec::PositionAtLoad, 0);  // the validity check's reading was undone
    EXPECT_EQ(surface.GetWidth(), 2);
    // (1, 2) is the last pixel of the 2 x 3 surface.
    EXPECT_EQ(surface.GetPixel(1, 2), TAlphaColors::Red);
    // It cannot save.
    EXPECT_FALSE(TBitmapCodecManager::SaveToStream(&stream, &surface, u".tst"));
    EXPECT_TRUE(TBitmapCodecManager::UnregisterBitmapCodecClass(u".tst"));
    // Unregistering reports whether the extension was registered, so the second call returns
    // false.
    EXPECT_FALSE(TBitmapCodecManager::UnregisterBitmapCodecClass(u".tst"));
    stream.SetPosition(0);
    EXPECT_FALSE(TBitmapCodecManager::LoadFromStream(&stream, &surface));
    EXPECT_FALSE(TBitmapCodecManager::LoadFromFile(u"picture.tst", &surface));
    EXPECT_EQ(TBitmapCodecManager::GetImageSize(u"picture.tst").X, 0.0f);
  }
  // Not the format: left alone, the stream where it was.
  const char other[] = "PNG..";
  System::TPointerStream wrong(other, 5);
  TBitmapCodecManager::RegisterBitmapCodecClass(u".tst", u"Test pictures", TTestCodec::StaticClass(), true);
  EXPECT_FALSE(TBitmapCodecManager::LoadFromStream(&wrong, &surface));
  // The failed validity check's reading is undone here too.
  EXPECT_EQ(wrong.GetPosition(), 0);
  EXPECT_TRUE(TBitmapCodecManager::SaveToStream(&wrong, &surface, u".tst"));
  TBitmapCodecManager::UnregisterBitmapCodecClass(u".tst");
}

TEST(FmxCodecs, BitmapsLoadThroughTheCodecsAndStayUnchangedWhenNoneLoads) {
  TBitmapCodecManager::RegisterBitmapCodecClass(u".tst", u"Test pictures", TTestCodec::StaticClass(), false);
  TBitmap bitmap(1, 1);
  // This loads a 4 x 2 red picture into a bitmap that was 1 x 1.
  const char data[] = "TST\x04\x02";
  System::TPointerStream stream(data, 5);
  bitmap.LoadFromStream(&stream);
  EXPECT_EQ(bitmap.GetWidth(), 4);
  EXPECT_TRUE(FmxTest::NearColor(FmxTest::PixelAt(&bitmap, 3, 1), TAlphaColors::Red));
  const char truncated[] = "TST\x04";  // valid, but its loading raises
  System::TPointerStream broken(truncated, 4);
  // The header passes IsValid, but LoadFromStream's five-byte ReadBuffer meets only four bytes,
  // and its EReadError reaches the caller.
  EXPECT_THROW(bitmap.LoadFromStream(&broken), System::EReadError);
  const char other[] = "PNG..";
  System::TPointerStream wrong(other, 5);
  // No codec accepts the data or the file, so loading raises EBitmapLoadingFailed.
  EXPECT_THROW(bitmap.LoadFromStream(&wrong), EBitmapLoadingFailed);
  EXPECT_THROW(bitmap.LoadFromFile(u"/nonexistent/picture.none"), EBitmapLoadingFailed);
  EXPECT_EQ(bitmap.GetWidth(), 4);  // unchanged by the failures
  TBitmapCodecManager::UnregisterBitmapCodecClass(u".tst");
}

}  // namespace
