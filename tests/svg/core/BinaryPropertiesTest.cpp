// What binary streams keep of every element class: each published property
// set away from its default comes back (compared through the published
// properties themselves and through the saved text), and documents draw the
// same pixels after a round trip as before.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "platform/rtl/System.TypInfo.h"
#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Drawing.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/support/W3CSuite.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::SavedXML;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;
using System::TPropInfo;
using System::TTypeKind;

namespace {

// The bytes are copied out of the memory stream, so the result outlives the stream that held them.
std::vector<uint8_t> Save(TSVGDocument* Doc) {
  System::TMemoryStream stream;
  Doc->SaveToBinaryStream(&stream);
  return {stream.Memory(), stream.Memory() + stream.GetSize()};
}

// Saves Doc and reads the bytes into a new document through a pointer stream over the vector. The
// vector lives until the function returns, so it outlives the load that reads from it.
TObjectPtr<TSVGDocument> Reload(TSVGDocument* Doc) {
  const std::vector<uint8_t> bytes = Save(Doc);
  auto copy = NewDocument();
  auto stream = System::NewOwned<System::TPointerStream>(bytes.data(), int64_t(bytes.size()));
  copy->LoadFromBinaryStream(stream.get());
  return copy;
}

// Nine significant digits are enough to tell apart any two distinct single-precision values. A
// round trip that loses even the last bit of a Single therefore shows up in the dump.
std::string Number(double v) {
  char text[40];
  std::snprintf(text, sizeof text, "%.9g", v);
  return text;
}

// Every published property of an object, nested objects by their path: what
// a getter answers (a Single to its last bit).
void DumpProps(System::TObject* Object, const std::string& Path, std::string& Out, int Depth = 0) {
  // The depth cap stops the recursion after five levels of nested objects, so object graphs that
  // refer back to themselves still finish.
  if (Depth > 4) return;
  // A string list is dumped as its whole text in one line, not through its own published
  // properties.
  if (auto* strings = dynamic_cast<System::TStrings*>(Object)) {
    Out += Path + "=" + Utf8(strings->GetText()) + "\n";
    return;
  }
  // Only the kinds listed below are dumped. Properties of other kinds add no line.
  for (const TPropInfo* prop : System::GetPropList(Object)) {
    const std::string name = Path + Utf8(prop->Name);
    switch (prop->Kind) {
      case TTypeKind::tkInteger:
      case TTypeKind::tkInt64:
      case TTypeKind::tkEnumeration:
        Out += name + "=" + std::to_string(prop->GetOrd(Object)) + "\n";
        break;
      case TTypeKind::tkFloat:
        Out += name + "=" + Number(prop->GetFloat(Object)) + "\n";
        break;
      case TTypeKind::tkString:
        Out += name + "=" + Utf8(prop->GetStr(Object)) + "\n";
        break;
      case TTypeKind::tkSet: {
        Out += name + "=";
        // Set members are written as ordinals, each followed by a comma. An empty set gives just
        // "name=".
        for (int m : prop->GetSet(Object)) Out += std::to_string(m) + ",";
        Out += "\n";
        break;
      }
      case TTypeKind::tkClass:
        // A null object adds nothing at all, so a null nested object and an object left at its
        // defaults dump differently.
        if (System::TObject* nested = prop->GetObj(Object)) DumpProps(nested, name + ".", Out, Depth + 1);
        break;
    }
  }
}

// The tree with every published property of every element.
std::string DumpTree(TSVGElement* E, const std::string& Indent = "") {
  // Class names sit at Indent, properties two spaces deeper and children four spaces deeper, so
  // each property line shows which element it belongs to.
  std::string s = Indent + Utf8(E->ClassName()) + "\n";
  DumpProps(E, Indent + "  ", s);
  for (int i = 0; i < E->Count(); ++i) s += DumpTree(E->GetItem(i), Indent + "    ");
  return s;
}

TSVGElement* ByID(TSVGDocument* Doc, const String& ID) {
  TSVGElement* found = nullptr;
  Doc->GetAllItems()->TryGetValue(ID, found);
  return found;
}

// What no document text sets: the application's settings of an element.
void SetAppSettings(TSVGElement* E) {
  // Title, language, tag and enabled get values that the markup in the cases never sets, so only
  // the binary stream can carry them back.
  E->SetTitle(u"Title");
  E->SetLanguage(u"fr, de");
  E->SetTag(42);
  E->SetEnabled(false);
  if (auto* g = dynamic_cast<TSVGGraphicElement*>(E)) {
    g->SetOpacityPreferredUnit(TSVGUnit::suPercent);
    g->SetParentPreferredStyles(false);
  }
  // A viewport publishes its overflow again with its own default (hidden,
  // which the shared markup's "scroll" is): visible is away from it.
  if (auto* v = dynamic_cast<TSVGCustomViewBox*>(E)) v->SetOverflow(true);
}

// Presentation attributes giving every property of the graphic element a
// value other than its default.
#define KX_ALL_PRESENTATION                                                                                     \
  u" class='a b' xml:lang='fr' systemLanguage='en' requiredFeatures='http://www.w3.org/TR/SVG11/feature#Shape'" \
  u" requiredExtensions='urn:x' color='lime' fill='currentColor' stroke='currentColor' stroke-width='3'"        \
  u" stroke-dasharray='2 1' stroke-dashoffset='1' stroke-linecap='round' stroke-linejoin='bevel'"               \
  u" stroke-miterlimit='7' stroke-opacity='.75' fill-opacity='.5' font-family='Serif' font-size='20'"           \
  u" font-style='italic' font-weight='bold' font-variant='small-caps' text-decoration='underline'"              \
  u" opacity='.8' enable-background='new' clip-path='url(#cp)' clip-rule='evenodd' fill-rule='evenodd'"         \
  u" filter='url(#f)' marker-start='url(#m)' marker-mid='url(#m)' marker-end='url(#m)' letter-spacing='2'"      \
  u" kerning='1' word-spacing='3' baseline-shift='super' alignment-baseline='middle'"                           \
  u" dominant-baseline='central' glyph-orientation-horizontal='90deg' glyph-orientation-vertical='90deg'"       \
  u" writing-mode='tb' direction='rtl' color-interpolation='linearRGB' color-rendering='optimizeSpeed'"         \
  u" shape-rendering='crispEdges' text-rendering='optimizeLegibility' text-anchor='middle' cursor='move'"       \
  u" pointer-events='none' overflow='scroll' vector-effect='non-scaling-stroke' visibility='hidden'"            \
  u" transform='rotate(30) translate(1.25 2)' clip='rect(1 2 3 4)' mask='url(#k)'"

// Class is the expected ClassName of the element with id e. Setup, when it is set, changes
// properties that the markup cannot reach.
struct TClassCase {
  const char* Class;
  const char16_t* Markup;  // the element with id 'e', inside the fixture's svg
  // Published properties the case cannot set (each with its reason).
  std::vector<std::string> Unset;
  std::function<void(TSVGElement*)> Setup;
};

// Unset in every graphic case: numbers the stream never writes (their
// lengths carry them).
const std::set<std::string> NeverWritten = {"X", "Y", "Width", "Height"};

// Two cases expect TSVGPlaceholder: one for view and one for mask.
std::vector<TClassCase> ClassCases() {
  return {
      {"TSVGGroup",
       u"<g id='e'" KX_ALL_PRESENTATION u"><title>T</title><desc>D</desc><rect/></g>",
       {},
       [](auto* e) {
         // A group's position and size have no markup, so Setup gives them raw values directly
         // through their length objects.
         auto* g = static_cast<TSVGGroup*>(e);
         g->GetXu()->SetRaw(1.5f);
         g->GetYu()->SetRaw(2);
         g->GetWidthU()->SetRaw(30);
         g->GetHeightU()->SetRaw(40);
       }},
      {"TSVGRectangle",
       u"<rect id='e' x='1.1' y='2mm' width='50%' height='3em' rx='4' "
       u"ry='5%'" KX_ALL_PRESENTATION u"><title>T</title><desc>D</desc></rect>",
       {},
       nullptr},
      {"TSVGCircle", u"<circle id='e' cx='1.1' cy='2.2' r='3.3'" KX_ALL_PRESENTATION u"/>", {}, nullptr},
      {"TSVGEllipse", u"<ellipse id='e' cx='1.1' cy='2.2' rx='3.3' ry='40%'" KX_ALL_PRESENTATION u"/>", {}, nullptr},
      {"TSVGLine", u"<line id='e' x1='1.1' y1='2.2' x2='3.3' y2='4.4'" KX_ALL_PRESENTATION u"/>", {}, nullptr},
      {"TSVGPolyline", u"<polyline id='e' points='1.1,2 3.333333,4 5,6e-3'" KX_ALL_PRESENTATION u"/>", {}, nullptr},
      {"TSVGPolygon", u"<polygon id='e' points='1,2 3,4 5,6'" KX_ALL_PRESENTATION u"/>", {}, nullptr},
      {"TSVGPathElement",
       u"<path id='e' d='M1.123456 2 L3 4 Q5 6 7 8 A5 5 0 0 1 20 20 Z' pathLength='77'" KX_ALL_PRESENTATION u"/>",
       {},
       nullptr},
      {"TSVGALinkElement",
       u"<a id='e' xlink:href='other.svg'" KX_ALL_PRESENTATION u"><rect/></a>",
       {},
       // The link publishes the cursor again with its own default (the hand
       // point); the base's default 0 comes back through it.
       [](auto* e) { static_cast<TSVGGraphicElement*>(e)->SetCursor(0); }},
      {"TSVGSwitch", u"<switch id='e'" KX_ALL_PRESENTATION u"><g/></switch>", {}, nullptr},
      {"TSVGDefs", u"<defs id='e'" KX_ALL_PRESENTATION u"/>", {}, nullptr},
      {"TSVGClipPath",
       u"<clipPath id='e' clipPathUnits='objectBoundingBox'" KX_ALL_PRESENTATION u"><rect/></clipPath>",
       {},
       nullptr},
      {"TSVGDocument",
       u"<svg id='e' x='1' y='2' width='30' height='40' viewBox='1 2 3.5 4' preserveAspectRatio='xMinYMax "
       u"slice'" KX_ALL_PRESENTATION u"><rect/></svg>",
       // A nested document's options are its owner's.
       {"Options"},
       [](auto* e) {
         // Document-level settings that no attribute in the markup sets, each moved away from its
         // default so the stream has to carry it.
         auto* d = static_cast<TSVGDocument*>(e);
         d->SetDPI(120);
         d->GetDefaultAspectRatio()->SetAlign(TSVGAlign::saXMaxYMin);
         d->SetDefaultColorInterpolation(TSVGColorInterpolation::sciLinearRGB);
         d->SetDefaultColorRendering(TSVGColorRendering::clrnOptimizeSpeed);
         d->SetDefaultShapeRendering(TSVGShapeRendering::srnCrispEdges);
         d->SetDefaultTextRendering(TSVGTextRendering::txrnOptimizeSpeed);
         d->SetFormatStr(u"0.#####");
         d->SetOptions(d->GetOptions().Exclude(TSVGOption::soSkipUnknownXML));
         d->SetPreferredLanguage(u"de,fr");
       }},
      {"TSVGSymbol",
       u"<symbol id='e' viewBox='0 0 10 20.5' preserveAspectRatio='none'" KX_ALL_PRESENTATION u"/>",
       {},
       nullptr},
      {"TSVGImage",
       u"<image id='e' x='1' y='2' width='3' height='4' preserveAspectRatio='xMaxYMax' viewBox='0 0 1 1'"
       u" xlink:href='data:,x'" KX_ALL_PRESENTATION u"/>",
       {},
       nullptr},
      {"TSVGUse",
       u"<use id='e' x='1' y='2' width='3' height='4' xlink:href='#x'" KX_ALL_PRESENTATION u"/>",
       {},
       nullptr},
      {"TSVGMarker",
       u"<marker id='e' refX='1' refY='2%' markerWidth='5' markerHeight='6' markerUnits='userSpaceOnUse'"
       u" orient='30' viewBox='0 0 5 6'" KX_ALL_PRESENTATION u"><rect/></marker>",
       {},
       [](auto* e) { static_cast<TSVGMarker*>(e)->SetAutomaticOrientation(true); }},
      {"TSVGPattern",
       u"<pattern id='e' x='1' y='10%' width='3.3' height='4' patternUnits='userSpaceOnUse'"
       u" patternContentUnits='objectBoundingBox' patternTransform='skewX(10)' xlink:href='#x' viewBox='0 0 2 "
       u"2'" KX_ALL_PRESENTATION u"><rect/></pattern>",
       {},
       nullptr},
      {"TSVGLinearGradient",
       u"<linearGradient id='e' x1='10%' y1='0.3' x2='33.3%' y2='1' gradientUnits='userSpaceOnUse'"
       u" spreadMethod='reflect' gradientTransform='rotate(45)' "
       u"xlink:href='#"
       u"x'" KX_ALL_PRESENTATION u"><stop offset='0.3' stop-color='red' stop-opacity='.5'/></linearGradient>",
       {},
       nullptr},
      {"TSVGRadialGradient",
       u"<radialGradient id='e' cx='10%' cy='0.3' r='33.3%' fx='0.1' fy='20%' gradientUnits='objectBoundingBox'"
       u" spreadMethod='repeat' gradientTransform='scale(2)' "
       u"xlink:href='#x'" KX_ALL_PRESENTATION u"><stop offset='1'/></radialGradient>",
       {},
       nullptr},
      {"TSVGGradientStop",
       u"<linearGradient><stop id='e' offset='0.3' stop-color='red' "
       u"stop-opacity='.5'" KX_ALL_PRESENTATION u"/></linearGradient>",
       {},
       nullptr},
      {"TSVGText",
       u"<text id='e' x='1 2.5' y='3' dx='4' dy='5%' rotate='10 20' "
       u"xml:space='preserve'" KX_ALL_PRESENTATION u">Hello<tspan id='s' x='7'>span</tspan></text>",
       {},
       nullptr},
      {"TSVGTextSpan",
       u"<text><tspan id='e' x='1' y='2' dx='3' dy='4' rotate='5' "
       u"xml:space='preserve'" KX_ALL_PRESENTATION u">span</tspan></text>",
       {},
       nullptr},
      {"TSVGTextRef",
       u"<text><tref id='e' x='1' y='2' dx='3' dy='4' rotate='5' xlink:href='#x' "
       u"xml:space='preserve'" KX_ALL_PRESENTATION u"/></text>",
       // A reference's text is the one it names.
       {"Text"},
       nullptr},
      {"TSVGTextLink",
       u"<text><a id='e' x='1' y='2' dx='3' dy='4' rotate='5' xlink:href='other.svg' "
       u"xml:space='preserve'" KX_ALL_PRESENTATION u">link</a></text>",
       {},
       nullptr},
      {"TSVGTextPath",
       u"<text><textPath id='e' x='1' y='2' dx='3' dy='4' rotate='5' xlink:href='#p' startOffset='10%' "
       u"xml:space='preserve'"
       u" method='stretch' spacing='auto'" KX_ALL_PRESENTATION u">on a path</textPath></text>",
       {},
       nullptr},
      {"TSVGMetadata", u"<metadata id='e'><x:data xmlns:x='urn:x'>1</x:data></metadata>", {}, nullptr},
      {"TSVGScript", u"<script id='e'>var a = 1;</script>", {}, nullptr},
      {"TSVGPlaceholder", u"<view id='e' viewBox='0 0 1 1'/>", {}, nullptr},
      // An SVG element without an element type.
      {"TSVGPlaceholder", u"<mask id='e' x='1'><text>Half</text></mask>", {}, nullptr},
  };
}

}  // namespace

TEST(SVGBinaryPropertiesTest, EveryPublishedPropertyOfEveryClassComesBack) {
  for (const TClassCase& c : ClassCases()) {
    SCOPED_TRACE(c.Class);
    auto doc = NewDocument();
    // The fixture adds path p and text x. These are the targets that the cases' '#p' and '#x'
    // references name.
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
                             u"<path id='p' d='M0 0 L100 0'/><text id='x'>ref</text>") +
                      c.Markup + u"</svg>");
    TSVGElement* e = ByID(doc.get(), u"e");
    ASSERT_NE(e, nullptr);
    // Checking the class guards against markup that produced a different element type, which would
    // make the property checks test the wrong class.
    ASSERT_EQ(Utf8(e->ClassName()), c.Class);
    // The element is disabled below: the saved text keeps it all the same.
    doc->SetOptions(doc->GetOptions().Include(TSVGOption::soExportDisabled));
    SetAppSettings(e);
    if (c.Setup) c.Setup(e);
    // Every property the case sets is away from its default: the writer
    // writes it.
    std::set<std::string> unset(c.Unset.begin(), c.Unset.end());
    unset.insert(NeverWritten.begin(), NeverWritten.end());
    std::set<std::string> written;
    // ShouldStore decides per property whether the writer stores it. The names that pass form the
    // set of properties that are off their defaults.
    for (const TPropInfo* prop : System::GetPropList(e)) {
      if (!prop->ShouldStore(e)) continue;
      written.insert(Utf8(prop->Name));
    }
    // Every property that is not exempt must be stored. Otherwise the round-trip comparison below
    // would pass only because both sides hold the default.
    for (const TPropInfo* prop : System::GetPropList(e)) {
      const std::string name = Utf8(prop->Name);
      if (unset.count(name)) continue;
      EXPECT_TRUE(written.count(name)) << name << " is left at its default";
    }
    // Both snapshots are taken before Reload, so they describe the document exactly as the case
    // set it up.
    const std::string text = SavedXML(doc.get());
    const std::string tree = DumpTree(doc.get());
    auto copy = Reload(doc.get());
    EXPECT_EQ(DumpTree(copy.get()), tree);
    EXPECT_EQ(SavedXML(copy.get()), text);
    // And written again, the same.
    auto again = Reload(copy.get());
    EXPECT_EQ(DumpTree(again.get()), tree);
  }
}

// ---------------------------------------------------------------------------
// Pixels

namespace {

// The W3C test files (W3CSuiteFolder); a sample of them unless
// KX_W3C_BINARY_ALL is set (the whole suite takes minutes under the
// sanitizers).
std::vector<std::filesystem::path> W3CFiles() {
  // The error_code form means a missing folder yields an empty list instead of an exception, and
  // the caller then skips the test.
  const std::filesystem::path folder = KxTest::W3CSuiteFolder();
  std::vector<std::filesystem::path> files;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(folder, error))
    if (entry.path().extension() == ".svg") files.push_back(entry.path());
  // Directory order is unspecified, so sorting keeps the sample the same from run to run.
  std::sort(files.begin(), files.end());
  if (std::getenv("KX_W3C_BINARY_ALL")) return files;
  std::vector<std::filesystem::path> sample;
  // Takes every ninth file, starting at the first: with 100 files that is indices 0, 9, … 99, 12
  // files in all.
  for (std::size_t i = 0; i < files.size(); i += 9) sample.push_back(files[i]);
  return sample;
}

std::vector<uint32_t> Draw(TSVGDocument* Doc) {
  // A small surface keeps drawing many files cheap while still showing pixel differences.
  constexpr int kWidth = 96, kHeight = 72;
  SVGTest::TSVGTestSurface surface(kWidth, kHeight);
  // Stretching fills the whole 96×72 surface whatever the document's aspect, so both drawings
  // cover the same pixels.
  DrawSVGWrapped(surface.Canvas(), Doc, System::TRectF(0, 0, kWidth, kHeight), TSVGImageWrapMode::iwStretch, 1, false);
  return surface.Pixels();
}

}  // namespace

TEST(SVGBinaryPropertiesTest, DisplayAndVisibilityComeBackAsGiven) {
  // Display and visibility share the element's one flag; each comes back as
  // the document gave it, alone or together.
  for (const char16_t* attributes : {u"display='none'", u"visibility='hidden'", u"display='none' visibility='hidden'",
                                     u"display='inline' visibility='visible'"}) {
    // The trace shows which attribute combination failed.
    SCOPED_TRACE(System::StringToUTF8(attributes));
    auto doc = NewDocument();
    doc->LoadFromText(String(u"<svg xmlns='http://www.w3.org/2000/svg'><g><rect ") + attributes +
                      u" width='4' height='4'/></g></svg>");
    // Comparing saved text tells the combinations apart, since each must be written back as it was
    // given.
    auto copy = Reload(doc.get());
    EXPECT_EQ(SavedXML(copy.get()), SavedXML(doc.get()));
  }
}

TEST(SVGBinaryPropertiesTest, DocumentsDrawTheSamePixelsAfterARoundTrip) {
  // A document of every kind of paint and geometry, drawn at once.
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='240' height='120'"
      u" viewBox='0 0 240 120'><defs><linearGradient id='g' x1='0' x2='100%' spreadMethod='reflect'>"
      u"<stop offset='0' stop-color='red'/><stop offset='.6' stop-color='blue' stop-opacity='.5'/></linearGradient>"
      u"<radialGradient id='r' xlink:href='#g' cx='40%' fx='30%' r='.7'/>"
      u"<pattern id='p' width='10' height='10' patternUnits='userSpaceOnUse' patternTransform='rotate(20)'>"
      u"<rect width='5' height='5' fill='green'/></pattern>"
      u"<marker id='m' markerWidth='4' markerHeight='4' refX='2' refY='2' orient='auto'><circle cx='2' cy='2' r='2'/>"
      u"</marker><clipPath id='c' clipPathUnits='objectBoundingBox'><circle cx='.5' cy='.5' r='.5'/></clipPath></defs>"
      u"<style>.s{stroke:navy;stroke-width:3}</style>"
      u"<rect x='5' y='5' width='60' height='40' rx='8' fill='url(#g)' class='s' opacity='.7'/>"
      u"<ellipse cx='100' cy='30' rx='30' ry='20' fill='url(#r)' clip-path='url(#c)'/>"
      u"<g transform='translate(140 10) skewX(10)' color='orange' fill='currentColor'><rect width='40' height='40'/>"
      u"<polyline points='0,60 20,40 40,60' stroke='black' fill='none' marker-mid='url(#m)'/></g>"
      u"<path d='M10 60 Q 40 110 70 60 T 130 60' stroke='purple' stroke-dasharray='6 2' fill='none'/>"
      u"<circle cx='200' cy='80' r='30' fill='url(#p)' stroke='#0008' stroke-width='4'/>"
      u"<svg x='150' y='70' width='40' height='40' viewBox='0 0 10 10' overflow='visible'>"
      u"<rect x='-5' width='20' height='10' fill='teal'/></svg></svg>");
  // The reference pixels come from the document before it passes through the stream.
  const std::vector<uint32_t> direct = Draw(doc.get());
  auto copy = Reload(doc.get());
  // Size and viewBox are checked on their own, so a failure here is reported before any pixel
  // difference.
  EXPECT_EQ(copy->GetWidth(), 240);
  EXPECT_EQ(copy->GetHeight(), 120);
  EXPECT_TRUE(copy->GetViewBox()->GetSpecified());
  EXPECT_EQ(copy->GetViewBox()->GetRect(), System::TRectF(0, 0, 240, 120));
  // Comparing with == inside EXPECT_TRUE avoids printing both pixel vectors when they differ.
  EXPECT_TRUE(Draw(copy.get()) == direct);
}

TEST(SVGBinaryPropertiesTest, W3CFilesDrawTheSamePixelsAfterARoundTrip) {
  const std::vector<std::filesystem::path> files = W3CFiles();
  if (files.empty()) GTEST_SKIP() << "no W3C test files";
  for (const std::filesystem::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    const String name = System::UTF8ToString(file.string());
    auto doc = NewDocument();
    try {
      // Files the library cannot load are skipped, since there is no drawing to compare.
      doc->LoadFromFile(name);
    } catch (const System::Exception&) {
      continue;  // a file the library refuses has nothing to compare
    }
    const std::vector<uint32_t> direct = Draw(doc.get());
    const std::string text = SavedXML(doc.get());
    // Text and bytes are both taken from the loaded document before the copy is made.
    const std::vector<uint8_t> bytes = Save(doc.get());
    // The copy knows the file's place, as the document it is read into
    // would: images named relative to it are found.
    auto copy = NewDocument();
    // Loading the file first gives the copy the file's location. The binary load then replaces the
    // content, while images named relative to the file can still be found.
    copy->LoadFromFile(name);
    auto stream = System::NewOwned<System::TPointerStream>(bytes.data(), int64_t(bytes.size()));
    copy->LoadFromBinaryStream(stream.get());
    EXPECT_EQ(SavedXML(copy.get()), text);
    const std::vector<uint32_t> after = Draw(copy.get());
    // ASSERT, not EXPECT, because the loop below indexes both vectors with the same bound.
    ASSERT_EQ(after.size(), direct.size());
    std::size_t differ = 0;
    // Each bool comparison adds 0 or 1, so differ counts the differing pixels instead of stopping
    // at the first one.
    for (std::size_t i = 0; i < direct.size(); ++i) differ += direct[i] != after[i];
    EXPECT_EQ(differ, 0u);
  }
}
