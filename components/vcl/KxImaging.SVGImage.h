// SVG as a picture format of the VCL (the unit KxImaging.SVGImage): once the
// library is loaded, a TPicture opens files with the extension "svg" as a
// TSVGImageFile, which draws the document as vectors at whatever size it is
// shown, prints it, and saves it back.
//
// Copies of a TSVGImageFile made with Assign share one loaded document
// through a reference-counted TSVGSharedImage, as the platform's graphic
// classes share theirs; a copy that loads or clears gets a new one of its own.
#pragma once

#include "svg/KxSVGExport.h"

#include "platform/vcl/Vcl.Graphics.h"
#include "svg/KxSVGBinding.h"

namespace KxVcl {

class TSVGDocument;

// Texts of the unit.
inline constexpr char16_t SSVGImageFileDescription[] = u"Scalable Vector Graphics File";
inline constexpr char16_t SSVGUnsupportedOperation[] = u"Unsupported operation for SVG";

// What copies of a picture share: the loaded document and the picture's size.
class KX_SVG_API TSVGSharedImage : public Vcl::TSharedImage {
  KX_CLASS(TSVGSharedImage, Vcl::TSharedImage)
public:
  ~TSVGSharedImage() override;

  // The loaded document (owned); null before loading.
  TSVGDocument* GetSVG() const { return FSVG; }

protected:
  // Frees the document.
  void FreeHandle() override;

private:
  friend class TSVGImageFile;
  TSVGDocument* FSVG = nullptr;
  float FWidth = 0;  // the picture's size, from the document when loaded
  float FHeight = 0;
  float FTempWidth = 0;  // the size set while there is no document
  float FTempHeight = 0;
};

// An SVG document as a graphic. It holds one reference to a shared image (none
// while Empty) and owns the bitmap it renders for Bitmap.
class KX_SVG_API TSVGImageFile : public Vcl::TGraphic {
  KX_CLASS_REF(TSVGImageFile, Vcl::TGraphic, Vcl::TGraphicClassRef)
public:
  TSVGImageFile() = default;
  ~TSVGImageFile() override;

  // From null or another picture of this class: shares its shared image (a
  // new empty one for null, none for a picture that has none) and drops the
  // own rendered bitmap, then Changed. Any other source as the platform
  // assigns it.
  void Assign(System::TPersistent* Source) override;

  // Nothing but the shared image exists: True only while there is none.
  bool GetEmpty() const override { return FImage == nullptr; }
  // Round of the document's size when a document is loaded, else of the size
  // set before; the first read makes an empty shared image.
  int32_t GetWidth() const override;
  int32_t GetHeight() const override;
  // Store the size (the document's when loaded, else the one kept for later)
  // in the shared image, made when there is none. Neither the document nor
  // the rendered bitmap changes, and no change is signalled.
  void SetWidth(int32_t Value) override;
  void SetHeight(int32_t Value) override;
  void SetSize(int32_t AWidth, int32_t AHeight) override;
  bool GetTransparent() const override { return true; }
  bool GetSupportsPartialTransparency() const override { return true; }

  // A new shared image with a new document, which loads the whole stream from
  // its beginning, past a leading class-name prefix (a length byte 13 and
  // "TSVGImageFile", as a form stream stores a picture), the bytes read as
  // the document names their encoding. The size is the document's, or its
  // viewBox's where the document's width or height is 0. The document's
  // errors propagate (the graphic then holds the partly loaded document,
  // without a change signalled).
  void LoadFromStream(System::TStream* Stream) override;
  // The document as SVG text, path data split into lines of 256 characters;
  // nothing without a document.
  void SaveToStream(System::TStream* Stream) override;
  // Raise EInvalidGraphicOperation (SSVGUnsupportedOperation).
  void LoadFromClipboardFormat(uint16_t AFormat, uintptr_t AData, Winapi::HPALETTE APalette) override;
  void SaveToClipboardFormat(uint16_t& AFormat, uintptr_t& AData, Winapi::HPALETTE& APalette) override;

  // A new empty shared image in place of the current one, and Changed.
  void Clear();

  // The document of the shared image; null before loading.
  TSVGDocument* GetSVG() const { return FImage ? FImage->FSVG : nullptr; }
  // The picture rendered at Width x Height (smoothed, on transparent black),
  // kept until the next load, clear or assignment; null while Empty. A change
  // of the bitmap is a change of the graphic.
  Vcl::TBitmap* GetBitmap();

protected:
  // A bitmap destination receives Bitmap; any other is tried the same way
  // and, when it cannot take a bitmap, raises the platform's assignment error.
  void AssignTo(System::TPersistent* Dest) override;
  // The document stretched over Rect, clipped to Rect grown by one pixel. On
  // a device that is not a display (a printer), when the document's DPI
  // differs from the device's, Rect's device pixels are taken as hundredths
  // of an inch, the page unit of printers' GDI+ graphics. Never raises.
  void Draw(Vcl::TCanvas* ACanvas, const System::TRect& Rect) override;

  // Releases the current shared image, takes a new empty one and drops the
  // rendered bitmap.
  void NewImage();

private:
  // The shared image, made empty when there is none.
  TSVGSharedImage* Image() const;
  void FreeBitmap();

  mutable TSVGSharedImage* FImage = nullptr;  // one reference held
  Vcl::TBitmap* FBitmap = nullptr;            // owned
};

// The unit's initialization registers TSVGImageFile with TPicture for "svg"
// (once, until the finalization unregisters it); the library runs both when
// it loads and unloads.
KX_SVG_API void InitializeKxImagingSVGImage();
KX_SVG_API void FinalizeKxImagingSVGImage();

}  // namespace KxVcl
