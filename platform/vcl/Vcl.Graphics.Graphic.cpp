// What the graphic classes share: TGraphic's default size, file and clipboard
// entry points, the shared image that copies of a graphic hold, and the
// copies of icons and metafiles.
#include <utility>

#include "platform/vcl/Vcl.Consts.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

using System::TPersistent;

// Default for graphics that cannot be resized: it always raises, with the class name formatted
// into the message, and any argument is ignored.
void TGraphic::SetWidth(int32_t) { throw EInvalidGraphicOperation(System::Format(SChangeGraphicSize, {ClassName()})); }

void TGraphic::SetHeight(int32_t) { throw EInvalidGraphicOperation(System::Format(SChangeGraphicSize, {ClassName()})); }

// The width is set before the height, so with the default setters the first call raises and
// SetHeight is not reached.
void TGraphic::SetSize(int32_t AWidth, int32_t AHeight) {
  SetWidth(AWidth);
  SetHeight(AHeight);
}

void TGraphic::LoadFromFile(const System::String& Filename) {
  // The file stream is held by the owning pointer for the length of the load, including when
  // LoadFromStream raises.
  auto stream = System::NewOwned<System::TFileStream>(Filename, System::fmOpenRead | System::fmShareDenyWrite);
  LoadFromStream(stream.get());
}

void TGraphic::LoadFromClipboardFormat(uint16_t, uintptr_t, Winapi::HPALETTE) {
  throw EInvalidGraphic(SUnknownClipboardFormat);
}

void TGraphic::SaveToClipboardFormat(uint16_t&, uintptr_t&, Winapi::HPALETTE&) {
  throw EInvalidGraphic(SUnknownClipboardFormat);
}

// ---------------------------------------------------------------------------

void TSharedImage::Release() {
  // The data is freed before the object. Once the count drops to zero, this object must not be
  // used again.
  if (--FRefCount != 0) return;
  FreeHandle();
  System::Free(this);
}

// ---------------------------------------------------------------------------

void TIcon::Assign(TPersistent* Source) {
  auto* icon = dynamic_cast<TIcon*>(Source);
  if (!icon) return inherited::Assign(Source);
  if (icon == this) return;
  // An empty source empties this icon through SetHandle, which frees the previous handle.
  if (icon->GetEmpty()) return SetHandle(nullptr);
  auto stream = System::NewOwned<System::TMemoryStream>();
  icon->SaveToStream(stream.get());
  // Rewinding is needed because the save leaves the position after the written bytes, and the load
  // reads from the current position.
  stream->SetPosition(0);
  LoadFromStream(stream.get());
}

void TMetafile::Assign(TPersistent* Source) {
  auto* metafile = dynamic_cast<TMetafile*>(Source);
  if (!metafile) return inherited::Assign(Source);
  if (metafile == this) return;
  // Assigning the vector copies the bytes, so the two metafiles share no storage. Changed is
  // called even when the bytes were already equal.
  FData = metafile->FData;
  Changed();
}

}  // namespace Vcl
