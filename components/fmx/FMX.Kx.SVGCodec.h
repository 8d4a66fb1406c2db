// SVG as a bitmap format of FMX (the unit FMX.Kx.SVGCodec): once the library
// is loaded, the codec manager loads files and streams with the extension
// ".svg" through TKxSVGCodec, which renders the document into the bitmap
// surface at the document's own size. It cannot save.
//
// The unit's initialization registers the codec and its finalization, when
// the library unloads, removes it again, so the manager never keeps a class
// of unloaded code.
#pragma once

#include "svg/KxSVGExport.h"

#include "platform/fmx/FMX.Surfaces.h"
#include "svg/KxSVGBinding.h"

namespace KxFmx {

class TSVGDocument;

// The codec of ".svg" files. Every call loads the document anew into a
// document of its own, freed before it returns.
class KX_SVG_API TKxSVGCodec : public Fmx::TCustomBitmapCodec {
  KX_CLASS_REF(TKxSVGCodec, Fmx::TCustomBitmapCodec, Fmx::TBitmapCodecClassRef)
public:
  // The document's size (SVGDocumentSize) of the file, not limited; the
  // document's loading errors pass to the caller.
  System::TPointF GetImageSize(const System::String& FileName) override;
  // Whether the stream holds an svg root element (not checked further). The
  // stream's position comes back to where it was, whatever was read.
  bool IsValid(System::TStream* Stream) override;
  // The file opened for reading, denying other writers, then LoadFromStream.
  bool LoadFromFile(const System::String& FileName, Fmx::TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) override;
  // Loads the document from the stream's position and renders it, fitted
  // into the whole bitmap on transparent pixels, at the document's size
  // with each side rounded and cut to MAX_SVGIMAGE_SIZE on its own (the
  // aspect ratio is not kept); the surface then takes the bitmap. A side
  // that comes to 0 or less (a negative or empty size) loads nothing: False,
  // the surface untouched. MaxSizeLimit is accepted and not used. The
  // document's loading errors pass to the caller, the surface untouched.
  bool LoadFromStream(System::TStream* Stream, Fmx::TBitmapSurface* Bitmap, uint32_t MaxSizeLimit) override;
  // The document of the file fitted into a bitmap of FitWidth x FitHeight
  // (rounded), which the surface takes; True. UseEmbedded is not used.
  bool LoadThumbnailFromFile(const System::String& FileName, float FitWidth, float FitHeight, bool UseEmbedded,
                             Fmx::TBitmapSurface* Bitmap) override;
  // Raise ESVGException "Unsupported operation for SVG".
  bool SaveToFile(const System::String& FileName, Fmx::TBitmapSurface* Bitmap,
                  const Fmx::TBitmapCodecSaveParams* SaveParams) override;
  bool SaveToStream(System::TStream* Stream, Fmx::TBitmapSurface* Bitmap, const System::String& Extension,
                    const Fmx::TBitmapCodecSaveParams* SaveParams) override;
};

// The size a document is shown at: per side, its viewBox's where the width
// (or height) attribute is not given (0) and a viewBox is, else its computed
// width (or height).
KX_SVG_API System::TPointF SVGDocumentSize(TSVGDocument* Document);

// Registers TKxSVGCodec with the codec manager for ".svg" (description
// "Scalable Vector Graphics File", cannot save), in place of any codec
// registered for it before.
KX_SVG_API void RegisterSVGCodec();
// Removes the registration of ".svg" when it is TKxSVGCodec's; another
// codec registered for ".svg" in its place stays. Done when the library
// unloads; tests call it too.
KX_SVG_API void UnregisterSVGCodec();

// The unit's initialization (RegisterSVGCodec) and finalization
// (UnregisterSVGCodec), called by the library's start-up.
void InitializeFmxKxSVGCodec();
void FinalizeFmxKxSVGCodec();

}  // namespace KxFmx
