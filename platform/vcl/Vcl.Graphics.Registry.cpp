// The picture's table of file formats: which graphic class reads files of
// which extension, and loading a file through it.
#include <utility>
#include <vector>

#include "platform/vcl/Vcl.Consts.h"
#include "platform/vcl/Vcl.Graphics.h"

namespace Vcl {

using System::String;

namespace {

struct TFileFormat {
  String Extension;  // lower case, without the dot
  String Description;
  TGraphicClass GraphicClass;
};

// In order of registration; the platform's own classes first.
std::vector<TFileFormat>& FileFormats() {
  static std::vector<TFileFormat> formats{
      {u"bmp", u"Bitmaps", TBitmap::StaticClass()},
      {u"ico", u"Icons", TIcon::StaticClass()},
      {u"emf", u"Enhanced Metafiles", TMetafile::StaticClass()},
      {u"wmf", u"Metafiles", TMetafile::StaticClass()},
  };
  return formats;
}

// The extension of a file name without the dot; "" when the last part of the
// path has none.
String ExtensionOf(const String& Filename) {
  const size_t dot = Filename.find_last_of(u'.');
  if (dot == String::npos || Filename.find(u'/', dot) != String::npos) return String();
  return Filename.substr(dot + 1);
}

}  // namespace

void TPicture::RegisterFileFormat(const String& AExtension, const String& ADescription, TGraphicClass AGraphicClass) {
  FileFormats().push_back({System::LowerCase(AExtension), ADescription, AGraphicClass});
}

void TPicture::UnregisterGraphicClass(TGraphicClass AClass) {
  std::erase_if(FileFormats(), [AClass](const TFileFormat& f) { return f.GraphicClass->InheritsFrom(AClass); });
}

void TPicture::LoadFromFile(const String& Filename) {
  const String extension = ExtensionOf(Filename);
  const String key = System::LowerCase(extension);
  TGraphicClass graphicClass = nullptr;
  for (const TFileFormat& format : FileFormats())
    if (format.Extension == key) graphicClass = format.GraphicClass;
  if (!graphicClass) throw EInvalidGraphic(System::Format(SUnknownExtension, {extension}));
  System::TObjectPtr<TGraphic> graphic(graphicClass->Create());
  graphic->LoadFromFile(Filename);
  Hold(graphic.release());
}

String GraphicFilter(TGraphicClass GraphicClass) {
  String masks, filters;
  int count = 0;
  for (const TFileFormat& format : FileFormats()) {
    if (!format.GraphicClass->InheritsFrom(GraphicClass)) continue;
    const String mask = u"*." + format.Extension;
    if (count++ > 0) {
      masks += u';';
      filters += u'|';
    }
    masks += mask;
    filters += format.Description + u" (" + mask + u")|" + mask;
  }
  if (count < 2) return filters;
  return String(SAllFilter) + u" (" + masks + u")|" + masks + u'|' + filters;
}

}  // namespace Vcl
