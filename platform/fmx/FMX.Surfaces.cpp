// Bitmap surfaces and the codec manager.
#include "platform/fmx/FMX.Surfaces.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <new>

#include "platform/gdiplus/GdiPlusHelpers.h"
#include "platform/rtl/System.Scopes.h"
#include "platform/rtl/System.SysUtils.h"

namespace Fmx {

using System::String;

// ---------------------------------------------------------------------------
// TBitmapSurface

namespace {

// The most pixels a surface holds, as a bitmap.
constexpr int64_t kMaxSurfacePixels = int64_t(1) << 28;

}  // namespace

void TBitmapSurface::SetSize(int32_t AWidth, int32_t AHeight) {
  // Negative sizes are clamped to 0 here, so a 0 x 0 surface needs no allocation.
  AWidth = std::max(AWidth, 0);
  AHeight = std::max(AHeight, 0);
  // The product is taken in 64 bits so it cannot overflow; for example 20000 x 20000 = 400,000,000
  // exceeds 2^28 = 268,435,456 and raises.
  if (int64_t(AWidth) * AHeight > kMaxSurfacePixels) throw EBitmapSizeTooBig(u"Bitmap size too big");
  // The new buffer is built in a local and swapped in only once it exists, so a failure leaves the
  // old pixels and size as they were.
  std::vector<uint32_t> pixels;
  try {
    pixels.assign(std::size_t(AWidth) * std::size_t(AHeight), 0);
  } catch (const std::bad_alloc&) {
    throw EBitmapSizeTooBig(u"Bitmap size too big");
  }
  FPixels.swap(pixels);
  FWidth = AWidth;
  FHeight = AHeight;
}

TAlphaColor TBitmapSurface::GetPixel(int32_t X, int32_t Y) const {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return 0;
  // Rows are stored one after another, so (X, Y) sits at Y * FWidth + X; the stored word is
  // premultiplied and is unpremultiplied on the way out.
  return GdiPlus::Support::Unpremultiply(FPixels[std::size_t(Y) * std::size_t(FWidth) + std::size_t(X)]);
}

void TBitmapSurface::SetPixel(int32_t X, int32_t Y, TAlphaColor Color) {
  if (X < 0 || Y < 0 || X >= FWidth || Y >= FHeight) return;
  FPixels[std::size_t(Y) * std::size_t(FWidth) + std::size_t(X)] = GdiPlus::Support::Premultiply(Color);
}

void TBitmapSurface::Assign(System::TPersistent* Source) {
  if (!Source) {
    SetSize(0, 0);
    return;
  }
  if (auto* surface = dynamic_cast<TBitmapSurface*>(Source)) {
    // Assigning a surface to itself does nothing.
    if (surface == this) return;
    // Both sides hold premultiplied words, so the buffer is copied without conversion.
    FPixels = surface->FPixels;
    FWidth = surface->FWidth;
    FHeight = surface->FHeight;
    return;
  }
  auto* bitmap = dynamic_cast<TBitmap*>(Source);
  if (!bitmap) return inherited::Assign(Source);
  // The size is set before mapping, so each row copy below has room; if Map fails, the surface
  // keeps that size with every pixel transparent.
  SetSize(bitmap->GetWidth(), bitmap->GetHeight());
  TBitmapData data;
  if (!bitmap->Map(TMapAccess::Read, data)) return;
  for (int32_t y = 0; y < FHeight; ++y)
    std::memcpy(FPixels.data() + std::size_t(y) * std::size_t(FWidth), data.GetScanline(y), std::size_t(FWidth) * 4);
  bitmap->Unmap(data);
}

void TBitmapSurface::AssignTo(System::TPersistent* Dest) {
  auto* bitmap = dynamic_cast<TBitmap*>(Dest);
  if (!bitmap) return inherited::AssignTo(Dest);
  // The bitmap is resized before it is mapped, so its scanlines match FWidth and FHeight.
  bitmap->SetSize(FWidth, FHeight);
  TBitmapData data;
  if (!bitmap->Map(TMapAccess::Write, data)) return;
  for (int32_t y = 0; y < FHeight; ++y)
    std::memcpy(data.GetScanline(y), FPixels.data() + std::size_t(y) * std::size_t(FWidth), std::size_t(FWidth) * 4);
  bitmap->Unmap(data);
}

// ---------------------------------------------------------------------------
// TBitmapCodecManager

namespace {

// One registration: the extension with its dot, its description, the codec class and whether that
// class may save.
struct TCodecEntry {
  String Extension;
  String Description;
  TCustomBitmapCodecClass CodecClass;
  bool CanSave;
};

struct TCodecRegistry {
  std::mutex Lock;
  std::vector<TCodecEntry> Entries;

  // Linear search, compared without regard to case; returns the first match, and Register replaces
  // rather than adds, so there is at most one.
  TCodecEntry* Find(const String& Extension) {
    for (TCodecEntry& e : Entries)
      if (System::SameText(e.Extension, Extension)) return &e;
    return nullptr;
  }
};

TCodecRegistry& Registry() {
  // A function-local static is built on first use, so registrations made from other static
  // initialisers find it constructed.
  static TCodecRegistry registry;
  return registry;
}

// A codec of the class, freed with the holder; null for none or an abstract class.
System::TObjectPtr<TCustomBitmapCodec> NewCodec(TCustomBitmapCodecClass CodecClass) {
  return System::TObjectPtr<TCustomBitmapCodec>(CodecClass ? CodecClass->Create() : nullptr);
}

// The extension of a file name with its dot ("" without one).
String FileExtension(const String& FileName) {
  // Only '/' counts as a separator: "a/b.PNG" gives ".PNG", "dir.v2/img" gives "" because the dot
  // comes before the slash, and "file." gives ".".
  const std::size_t dot = FileName.find_last_of(u'.');
  const std::size_t slash = FileName.find_last_of(u'/');
  if (dot == String::npos || (slash != String::npos && dot < slash)) return String();
  return FileName.substr(dot);
}

}  // namespace

void TBitmapCodecManager::RegisterBitmapCodecClass(const String& Extension, const String& Description,
                                                   TCustomBitmapCodecClass CodecClass, bool CanSave) {
  TCodecRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  if (TCodecEntry* entry = registry.Find(Extension)) {
    *entry = TCodecEntry{Extension, Description, CodecClass, CanSave};
    return;
  }
  registry.Entries.push_back({Extension, Description, CodecClass, CanSave});
}

bool TBitmapCodecManager::UnregisterBitmapCodecClass(const String& Extension) {
  TCodecRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  // erase_if answers how many entries it removed, so the result is True only when a registration
  // matched.
  return std::erase_if(registry.Entries,
                       [&](const TCodecEntry& e) { return System::SameText(e.Extension, Extension); }) > 0;
}

TCustomBitmapCodecClass TBitmapCodecManager::CodecClassOf(const String& Extension) {
  TCodecRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  const TCodecEntry* entry = registry.Find(Extension);
  return entry ? entry->CodecClass : nullptr;
}

String TBitmapCodecManager::DescriptionOf(const String& Extension) {
  TCodecRegistry& registry = Registry();
  std::lock_guard lock(registry.Lock);
  const TCodecEntry* entry = registry.Find(Extension);
  return entry ? entry->Description : String();
}

bool TBitmapCodecManager::LoadFromFile(const String& FileName, TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) {
  // CodecClassOf takes and releases the lock itself, so the codec runs unlocked; an unknown
  // extension gives a null class, a null codec and False.
  auto codec = NewCodec(CodecClassOf(FileExtension(FileName)));
  return codec && codec->LoadFromFile(FileName, Bitmap, MaxSizeLimit);
}

bool TBitmapCodecManager::LoadThumbnailFromFile(const String& FileName, float FitWidth, float FitHeight,
                                                bool UseEmbedded, TBitmapSurface* Bitmap) {
  auto codec = NewCodec(CodecClassOf(FileExtension(FileName)));
  return codec && codec->LoadThumbnailFromFile(FileName, FitWidth, FitHeight, UseEmbedded, Bitmap);
}

System::TPointF TBitmapCodecManager::GetImageSize(const String& FileName) {
  auto codec = NewCodec(CodecClassOf(FileExtension(FileName)));
  return codec ? codec->GetImageSize(FileName) : System::TPointF();
}

bool TBitmapCodecManager::LoadFromStream(System::TStream* Stream, TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) {
  if (!Stream) return false;
  // The classes are copied under the lock and probed outside it, so a codec may call the manager
  // without deadlocking.
  std::vector<TCustomBitmapCodecClass> classes;
  {
    TCodecRegistry& registry = Registry();
    std::lock_guard lock(registry.Lock);
    for (const TCodecEntry& e : registry.Entries) classes.push_back(e.CodecClass);
  }
  for (TCustomBitmapCodecClass cls : classes) {
    auto codec = NewCodec(cls);
    if (!codec) continue;
    const int64_t position = Stream->GetPosition();
    // The guard puts the position back even when IsValid throws.
    System::TScopeExit rewind([&] { Stream->SetPosition(position); });
    const bool valid = codec->IsValid(Stream);
    // Settles the guard before any load, so the chosen codec loads from the position the probe
    // started at.
    rewind.End();
    // The first codec that accepts decides; if its load fails, False is returned without trying
    // later codecs.
    if (valid) return codec->LoadFromStream(Stream, Bitmap, MaxSizeLimit);
  }
  return false;
}

bool TBitmapCodecManager::SaveToStream(System::TStream* Stream, TBitmapSurface* Bitmap, const String& Extension,
                                       const TBitmapCodecSaveParams* SaveParams) {
  TCustomBitmapCodecClass cls = nullptr;
  {
    TCodecRegistry& registry = Registry();
    std::lock_guard lock(registry.Lock);
    const TCodecEntry* entry = registry.Find(Extension);
    // An extension registered with CanSave false yields no class, so SaveToStream answers False.
    if (entry && entry->CanSave) cls = entry->CodecClass;
  }
  auto codec = NewCodec(cls);
  return codec && codec->SaveToStream(Stream, Bitmap, Extension, SaveParams);
}

// ---------------------------------------------------------------------------
// Loading bitmaps through the codecs

void TBitmap::LoadFromFile(const String& FileName) {
  // Loading goes into a temporary surface, so the bitmap keeps its pixels when loading fails.
  TBitmapSurface surface;
  if (!TBitmapCodecManager::LoadFromFile(FileName, &surface))
    throw EBitmapLoadingFailed(System::Format(SBitmapLoadingFailed, {FileName}));
  Assign(&surface);
}

void TBitmap::LoadFromStream(System::TStream* Stream) {
  TBitmapSurface surface;
  if (!TBitmapCodecManager::LoadFromStream(Stream, &surface))
    throw EBitmapLoadingFailed(System::Format(SBitmapLoadingFailed, {String(u"stream")}));
  Assign(&surface);
}

}  // namespace Fmx
