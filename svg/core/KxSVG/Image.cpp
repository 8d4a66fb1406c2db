// The image element, shared by both builds: reading its picture (a data:
// URI, a raster file, or an SVG document, from a .svg file or a data: URI,
// rendered through a temporary document), placing it by preserveAspectRatio, drawing, hit testing,
// loading, saving and copying. What the builds' bitmaps and canvases do
// differently is in Image_vcl.cpp and Image_fmx.cpp.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "svg/core/KxSVG/Containers.Internal.h"
#include "svg/core/KxSVG/Controls.Internal.h"
#include "svg/core/KxSVG/Controls.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Draw.Internal.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Image.h"
#include "svg/core/KxSVG/Viewports.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.DataURIs.Internal.h"
#include "svg/types/KxSVGUtils.Images.h"

namespace KX_SVG_NAMESPACE {

using System::String;
using System::TMatrix;
using System::TRectF;
namespace fs = std::filesystem;

namespace {

// The .svg pictures being rendered on this thread: each entry names the
// file of a document whose image is rendering a nested picture, innermost
// first. A picture whose file is on the chain (or is the file of the
// document asking) would render itself again.
struct TNestedPicture {
  const String& FileName;
  const TNestedPicture* Outer;
  int Depth;
};
thread_local const TNestedPicture* GNestedPictures = nullptr;

// The pictures rendered inside the outermost one being rendered on this
// thread (SVGMaxImageRenders).
thread_local int GNestedRenders = 0;

// Set while a nested picture's document is being read: its own .svg
// pictures wait until that document knows the size of its viewport.
thread_local bool GDeferNestedPictures = false;

class TDeferNestedPicturesScope {
public:
  TDeferNestedPicturesScope() : FOuter(GDeferNestedPictures) { GDeferNestedPictures = true; }
  ~TDeferNestedPicturesScope() { GDeferNestedPictures = FOuter; }
  TDeferNestedPicturesScope(const TDeferNestedPicturesScope&) = delete;
  TDeferNestedPicturesScope& operator=(const TDeferNestedPicturesScope&) = delete;

private:
  bool FOuter;
};

// Puts one document's file on the chain while it lives.
class TNestedPictureScope {
public:
  explicit TNestedPictureScope(const String& FileName)
      : FEntry{FileName, GNestedPictures, GNestedPictures ? GNestedPictures->Depth + 1 : 1} {
    GNestedPictures = &FEntry;
  }
  ~TNestedPictureScope() { GNestedPictures = FEntry.Outer; }
  TNestedPictureScope(const TNestedPictureScope&) = delete;
  TNestedPictureScope& operator=(const TNestedPictureScope&) = delete;

private:
  TNestedPicture FEntry;
};

// Whether the picture FileName may be rendered for a document whose own
// file is DocumentFile: not that file, nor one rendering further out, and
// not deeper than the nesting limit.
bool MayRenderNested(const String& FileName, const String& DocumentFile) {
  if (FileName == DocumentFile) return false;
  for (const TNestedPicture* p = GNestedPictures; p; p = p->Outer) {
    if (p->Depth >= SVGMaxImageNesting) return false;
    if (p->FileName == FileName) return false;
  }
  return true;
}

// The document whose file an element's references are relative to: the
// outermost owner (a nested svg is a document owned by the enclosing one).
TSVGDocument* RootDocument(TSVGElement* Element) {
  TSVGDocument* document = Element->GetOwner();
  if (!document) document = dynamic_cast<TSVGDocument*>(Element);
  while (document) {
    TSVGDocument* owner = document->GetOwner();
    if (!owner || owner == document) break;
    document = owner;
  }
  return document;
}

// The existing file (links followed) that Reference names, as an absolute
// path; '' when it names none. A relative name is taken from the folder of
// DocumentFile, and without one it names nothing: never the process's
// current folder.
String ResolveImageFile(const String& Reference, const String& DocumentFile) {
  if (Reference.empty()) return String();
  std::error_code error;
  fs::path path(System::StringToUTF8(Reference));
  if (path.is_relative()) {
    if (DocumentFile.empty()) return String();
    path = fs::path(System::StringToUTF8(DocumentFile)).parent_path() / path;
  }
  path = path.lexically_normal();
  if (!fs::is_regular_file(path, error)) return String();
  return System::UTF8ToString(path.string());
}

// The bytes of the SVG document that a data: URI of media type
// image/svg+xml holds (base64, or percent-encoded text); false for any other
// URI. Raises EConvertError for base64 that does not decode.
bool SVGDataURIBytes(const String& URI, std::string& Bytes) {
  if (!System::StartsText(u"data:", URI)) return false;
  const std::u16string_view rest = std::u16string_view(URI).substr(5);
  const std::size_t comma = rest.find(u',');
  if (comma == std::u16string_view::npos) return false;
  const std::u16string_view header = rest.substr(0, comma);
  const std::u16string_view payload = rest.substr(comma + 1);
  const std::size_t semicolon = header.find(u';');
  if (!System::SameText(System::Trim(header.substr(0, semicolon)), u"image/svg+xml")) return false;
  // The parameters after the media type: one may say base64.
  bool base64 = false;
  for (std::size_t start = semicolon; start != std::u16string_view::npos;) {
    const std::size_t next = header.find(u';', start + 1);
    const std::size_t length = next == std::u16string_view::npos ? next : next - start - 1;
    base64 = base64 || System::SameText(System::Trim(header.substr(start + 1, length)), u"base64");
    start = next;
  }
  if (base64) {
    const std::vector<uint8_t> bytes = DecodeBase64(payload);
    Bytes.assign(bytes.begin(), bytes.end());
    return true;
  }
  // Percent-encoded: %XX is one byte, everything else the text as UTF-8.
  const std::string text = System::StringToUTF8(String(payload));
  Bytes.clear();
  Bytes.reserve(text.size());
  const auto hex = [](char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '%' && i + 2 < text.size() && hex(text[i + 1]) >= 0 && hex(text[i + 2]) >= 0) {
      Bytes += char(hex(text[i + 1]) * 16 + hex(text[i + 2]));
      i += 2;
    } else {
      Bytes += text[i];
    }
  }
  return true;
}

bool EndsWith(const String& Text, std::u16string_view Suffix) {
  return Text.size() >= Suffix.size() && std::u16string_view(Text).substr(Text.size() - Suffix.size()) == Suffix;
}

// A document's width or height in percent of the viewport it is drawn in
// becomes that share of Size; one not Given is 100 %.
void ResolveViewportLength(TSVGLength* Length, bool Given, float Size) {
  if (!Given)
    Length->Initialize(Size, false, TSVGUnit::suNone);
  else if (Length->GetIsPercent())
    Length->Initialize(Length->GetPercentValue(0, Size), false, TSVGUnit::suNone);
}

// Every image element in Element's subtree.
template <class F>
void ForEachImage(TSVGElement* Element, const F& Action) {
  if (auto* image = dynamic_cast<TSVGImage*>(Element)) Action(image);
  for (int i = 0; i < Element->Count(); ++i) ForEachImage(Element->GetItem(i), Action);
}

}  // namespace

// ---------------------------------------------------------------------------
// Construction

TSVGImage::TSVGImage(TSVGDocument* AOwner) : TSVGCustomViewBox(AOwner) {}

struct TSVGImage::TPictureSource {
  System::TObjectPtr<TSVGDocument> Document;
  // Whether the document has a viewBox: fitted into the picture; else drawn
  // at its own Width x Height, scaled to the picture.
  bool Fitted = false;
  float Width = 0, Height = 0;
};

TSVGImage::~TSVGImage() { FreeBitmap(); }

void TSVGImage::DeclarePublished(System::TPublished<TSVGImage>& p) {
  p.Property(u"Reference", &TSVGImage::GetReference, &TSVGImage::SetReference).Stored([](TSVGImage* e) {
    return !e->FReference.empty();
  });
}

TSVGElementTypes TSVGImage::ChildSVGTypes() const { return SVGDescriptiveElements; }

void TSVGImage::FreeBitmap() {
  FSource.reset();
  TSVGBitmap* bitmap = FBitmap;
  FBitmap = nullptr;
  System::Free(bitmap);
}

// ---------------------------------------------------------------------------
// Reading the picture

void TSVGImage::SetReference(const String& Value) {
  if (Value == FReference) return;
  FReference = Value;
  LoadImage();
  Change(this);
}

void TSVGImage::LoadImage() {
  if (std::string svg; SVGDataURIBytes(FReference, svg)) {
    // An SVG picture: rendered as a .svg file is, nested as deep as files
    // (it names no file, so it cannot name itself).
    TSVGDocument* document = RootDocument(this);
    const String documentFile = document ? document->GetFileName() : String();
    if (!GNestedPictures) GNestedRenders = 0;
    if (GDeferNestedPictures || (GNestedPictures && GNestedPictures->Depth >= SVGMaxImageNesting) ||
        GNestedRenders > SVGMaxImageRenders) {
      FreeBitmap();
      return;
    }
    ++GNestedRenders;
    TNestedPictureScope scope(documentFile);
    try {
      RenderPicture([&](TSVGDocument* Picture) {
        System::TMemoryStream stream;
        stream.Write(svg.data(), int64_t(svg.size()));
        stream.SetPosition(0);
        Picture->LoadFromStream(&stream);
      });
    } catch (const std::exception&) {
      // A picture that does not read stays as far as it was drawn.
    }
    return;
  }
  if (System::StartsText(u"data:", FReference)) {
    try {
      TSVGBitmap* bitmap = LoadBitmapFromDataURI(FReference, FBitmap);
      FBitmap = bitmap;
      FSource.reset();
    } catch (const std::exception&) {
      // Text that does not decode keeps the picture held before.
    }
    return;
  }
  TSVGDocument* document = RootDocument(this);
  const String documentFile = document ? document->GetFileName() : String();
  const bool refused = GetOptions().Contains(TSVGOption::soRefuseFileReferences);
  const String fileName = refused ? String() : ResolveImageFile(FReference, documentFile);
  if (fileName.empty()) {
    FreeBitmap();
    return;
  }
  try {
    if (EndsWith(fileName, u".svg")) {
      if (!GNestedPictures) GNestedRenders = 0;
      if (GDeferNestedPictures || !MayRenderNested(fileName, documentFile) || GNestedRenders > SVGMaxImageRenders) {
        FreeBitmap();
        return;
      }
      ++GNestedRenders;
      TNestedPictureScope scope(documentFile);
      RenderPicture([&](TSVGDocument* Picture) { Picture->LoadFromFile(fileName); });
    } else {
      FSource.reset();
      if (!FBitmap) FBitmap = System::New<TSVGBitmap>();
      try {
        LoadDataURIFile(fileName, FBitmap);
      } catch (const std::exception&) {
        // A file that does not decode leaves no picture, in both builds.
        FreeBitmap();
      }
    }
  } catch (const std::exception&) {
    // A nested picture stays as far as it was drawn.
  }
}

void TSVGImage::RenderPicture(const std::function<void(TSVGDocument*)>& Load) {
  System::TObjectPtr<TSVGDocument> document = System::NewOwned<TSVGDocument>(nullptr);
  // A document from an untrusted source must not reach files through the
  // pictures it names either.
  if (GetOptions().Contains(TSVGOption::soRefuseFileReferences))
    document->SetOptions(document->GetOptions() + TSVGOptions{TSVGOption::soRefuseFileReferences});
  // Whether the document's root gives its width and height.
  bool widthGiven = false, heightGiven = false;
  document->SetOnParsingNode([&](System::TObject* Sender, const Xml::IXMLNodePtr& Node) {
    if (Sender != document.get()) return;
    widthGiven = Node->HasAttribute(u"width");
    heightGiven = Node->HasAttribute(u"height");
  });
  {
    TDeferNestedPicturesScope defer;
    Load(document.get());
  }
  document->SetOnParsingNode(nullptr);
  const bool fitted = document->GetViewBox()->GetSpecified();
  // The picture's viewport: the image's rectangle (its viewBox, when it has
  // one). A document with a viewBox is rendered at the viewBox's size and
  // fitted when the bitmap is drawn.
  float w, h;
  if (fitted) {
    w = document->GetViewBox()->GetWidth()->GetValue();
    h = document->GetViewBox()->GetHeight()->GetValue();
  } else if (GetViewBox()->GetSpecified()) {
    w = GetViewBox()->GetWidth()->GetValue();
    h = GetViewBox()->GetHeight()->GetValue();
  } else {
    w = GetWidth();
    h = GetHeight();
  }
  if (!(w >= 1) || !(h >= 1) || !std::isfinite(w) || !std::isfinite(h)) {
    FreeBitmap();
    return;
  }
  if (!fitted) {
    // Without a viewBox the document's own width and height in percent
    // (100 % when not given) are shares of the image's viewport.
    ResolveViewportLength(document->GetWidthU(), widthGiven, w);
    ResolveViewportLength(document->GetHeightU(), heightGiven, h);
    // A width or height of 0 (or less) renders nothing.
    if (!(document->GetWidth() > 0) || !(document->GetHeight() > 0)) {
      FreeBitmap();
      return;
    }
    // Its unspecified viewBox follows, as loading would have set it.
    TSVGViewBox* box = document->GetViewBox();
    box->SetRect({0, 0, document->GetWidth(), document->GetHeight()});
    box->SetSpecified(false);
  }
  // Pictures nested in the picture, now that their viewports have a size.
  ForEachImage(document.get(), [](TSVGImage* image) {
    if (!image->FBitmap) image->LoadImage();
  });
  // Until it is drawn, a fitted picture is rendered at the size it takes in
  // the image's rectangle (drawing renders it again at its size on the
  // device); a picture larger than the limit is rendered smaller, in
  // proportion.
  const float limit = float(std::max<int32_t>(MAX_SVGIMAGE_SIZE, 1));
  float scale = std::min({1.0f, limit / w, limit / h});
  if (const float ew = GetWidth(), eh = GetHeight(); fitted && ew > 0 && eh > 0 && std::isfinite(ew * eh))
    scale = std::min({ew / w, eh / h, limit / w, limit / h});
  const int32_t pw = int32_t(std::trunc(w * scale)), ph = int32_t(std::trunc(h * scale));
  if (pw <= 0 || ph <= 0) {
    FreeBitmap();
    return;
  }
  auto source = std::make_unique<TPictureSource>();
  source->Document = std::move(document);
  source->Fitted = fitted;
  source->Width = w;
  source->Height = h;
  FSource = std::move(source);
  RenderSource(pw, ph);
}

void TSVGImage::RenderSource(int32_t Width, int32_t Height) {
  if (!FBitmap) FBitmap = System::New<TSVGBitmap>();
  TSVGDocument* document = FSource->Document.get();
  // A picture with a viewBox is fitted into the target; one without is
  // drawn at its own size (scaled to the target), cut at the target's
  // edges, as SVG places it in the image's viewport.
  const TRectF target(0, 0, float(Width), float(Height));
  const TMatrix m = FSource->Fitted
                        ? document->GetViewMatrix(document->FitToRect(target), target)
                        : TMatrix::CreateScaling(float(Width) / FSource->Width, float(Height) / FSource->Height);
  SVGRenderDocument(document, FBitmap, Width, Height, m, target);
}

// ---------------------------------------------------------------------------
// Placement and drawing

TRectF TSVGImage::Align(const TRectF& aRect) {
  TRectF r = aRect;
  const TSVGAlign align = GetAspectRatio()->GetAlign();
  if (align == TSVGAlign::saNone) return r;
  const System::TSize size = SVGBitmapSize(FBitmap);
  // A bitmap without a picture has no aspect ratio to keep.
  if (size.cx <= 0 || size.cy <= 0) return r;
  // An SVG picture keeps its document's proportions, whatever size it was
  // last rendered at.
  const float bw = FSource ? FSource->Width : float(size.cx), bh = FSource ? FSource->Height : float(size.cy);
  const float sx = aRect.Width() / bw, sy = aRect.Height() / bh;
  const float s = GetAspectRatio()->GetSlice() ? std::max(sx, sy) : std::min(sx, sy);
  r.Right = r.Left + bw * s;
  r.Bottom = r.Top + bh * s;
  const int code = int(align);
  float dx = 0, dy = 0;
  if (code == 2 || code == 5 || code == 8) dx = aRect.Width() / 2 - r.Width() / 2;
  if (code == 3 || code == 6 || code == 9) dx = aRect.Width() - r.Width();
  if (code >= 4 && code <= 6) dy = aRect.Height() / 2 - r.Height() / 2;
  if (code >= 7) dy = aRect.Height() - r.Height();
  r.Offset(dx, dy);
  return r;
}

void TSVGImage::Draw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF& aRect) {
  if (!ShouldDraw()) return;
  TSVGCanvasStateScope state(Canvas);
  // The viewport is the element's own rectangle, under its transform.
  OverflowClipping(GetMatrix() * aMatrix, Canvas, aRect);
  InternalDraw(aMatrix, Canvas, aRect);
  state.Restore();
}

bool TSVGImage::DoInternalDraw(const TMatrix& aMatrix, TSVGCanvas* Canvas, const TRectF&) {
  const TRectF b = GetBoundsRect();
  if (!(b.Width() > 0) || !(b.Height() > 0) || !FBitmap) return false;
  const System::TSize size = SVGBitmapSize(FBitmap);
  if (size.cx <= 0 || size.cy <= 0) return false;
  const TRectF viewport(0, 0, b.Width(), b.Height());
  const TRectF dest = Align(viewport);
  if (!(dest.Width() > 0) || !(dest.Height() > 0)) return false;
  // Overflow hidden: only the part of the picture inside the viewport, so
  // that a sliced picture is cut in both builds (the FMX canvas clips to
  // nothing).
  TRectF visible = dest;
  if (!IsOverflow() && GetOptions().Contains(TSVGOption::soApplyClipping)) {
    visible = TRectF::Intersect(dest, viewport);
    if (!(visible.Width() > 0) || !(visible.Height() > 0)) return false;
  }
  const TMatrix m = TMatrix::CreateTranslation(b.Left, b.Top) * aMatrix;
  if (FSource) {
    // An SVG picture is rendered again at the size it takes on the device
    // (within the size limit), so that it is neither blurred nor larger
    // than drawn.
    const float pw = dest.Width() * std::hypot(m.m11, m.m12), ph = dest.Height() * std::hypot(m.m21, m.m22);
    const float limit = float(std::max<int32_t>(MAX_SVGIMAGE_SIZE, 1));
    const float scale = std::min({1.0f, limit / pw, limit / ph});
    if (std::isfinite(pw) && std::isfinite(ph) && pw * scale >= 1 && ph * scale >= 1) {
      const int32_t w = int32_t(std::ceil(pw * scale)), h = int32_t(std::ceil(ph * scale));
      if (w != size.cx || h != size.cy) RenderSource(w, h);
    }
  }
  return SVGDrawBitmapPart(Canvas, FBitmap, dest, visible, m, GetAbsoluteOpacity() * GetOwnBrush()->GetOpacity());
}

// ---------------------------------------------------------------------------
// Hit testing

TSVGGraphicElement* TSVGImage::ElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas, const System::TPointF& Pt,
                                            const TRectF& aRect, TSVGFindOptions Options) {
  return TSVGGraphicElement::ElementAtPos(aMatrix, Canvas, Pt, aRect, Options);
}

TSVGGraphicElement* TSVGImage::DoInternalElementAtPos(const TMatrix& aMatrix, TSVGCanvas* Canvas,
                                                      const System::TPointF& Pt, const TRectF& aRect,
                                                      TSVGFindOptions Options) {
  Options.Include(TSVGFindOption::foFindGroups);
  Options.Include(TSVGFindOption::foUseBoundingBox);
  return TSVGGraphicElement::DoInternalElementAtPos(aMatrix, Canvas, Pt, aRect, Options);
}

// ---------------------------------------------------------------------------
// Loading, saving and copying

void TSVGImage::DoLoadFromXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoLoadFromXML(Node);
  FReference = ParseURI(Node, u"href", String(), u"xlink");
  LoadImage();
}

void TSVGImage::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  inherited::DoSaveToXML(Node);
  if (!GetViewBox()->GetSpecified()) {
    const String aspect = GetAspectRatio()->ToString(IsCompactXML());
    SaveAttrString(Node, u"preserveAspectRatio", aspect, aspect.empty(), true);
  }
  SVGSaveGeometry(this, Node);
  if (!FReference.empty()) SaveAttrString(Node, u"xlink:href", FReference, false, false);
}

// ---------------------------------------------------------------------------
// Controls

void TSVGImage::AssignTo(System::TPersistent* Dest) {
  // A picture control shows a copy of the picture; its other properties
  // are the element's.
  SVGSetPictureControlBitmap(Dest, FBitmap);
  inherited::AssignTo(Dest);
}

void TSVGImage::DoModifyControl(TSVGControl* Control, TMatrix& Matrix, TRectF& aRect,
                                const TSVGControlElementEvent& Callback) {
  const TMatrix placed = GetMatrix() * Matrix;
  inherited::DoModifyControl(Control, Matrix, aRect, Callback);
  if (const auto hook = SVGControlHooks().SetPictureMatrix) hook(Control, placed);
  const TRectF b = GetBoundsRect();
  SVGSetControlBounds(Control, System::TRect(KxGraphics::CanvasRound(b.Left), KxGraphics::CanvasRound(b.Top),
                                             KxGraphics::CanvasRound(b.Right), KxGraphics::CanvasRound(b.Bottom)));
}

// ---------------------------------------------------------------------------
// Copying and clearing

void TSVGImage::AssignProperties(System::TPersistent* Source) {
  if (auto* source = dynamic_cast<TSVGImage*>(Source); source && source != this) {
    FReference = source->FReference;
    if (source->FBitmap) {
      if (!FBitmap) FBitmap = System::New<TSVGBitmap>();
      FBitmap->Assign(source->FBitmap);
    }
  }
  inherited::AssignProperties(Source);
}

void TSVGImage::Clear() {
  TSVGUpdateScope update(this);
  inherited::Clear();
  FReference.clear();
  FreeBitmap();
  update.End();
}

}  // namespace KX_SVG_NAMESPACE
