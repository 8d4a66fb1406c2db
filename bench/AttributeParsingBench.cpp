// Parsing the attribute values of a large generated SVG document, as the
// element tree's reader does when it loads one: lengths with units, colours
// (keywords, #rgb, #rrggbb, rgb()), transform lists and path data, each with
// its own parser. The document is loaded once into the XML document; the
// values are then parsed kind by kind (parse cost alone), and once more in
// document order straight from the nodes (read and parse). Items per second
// are attribute values; bytes are those of the values' text (ASCII).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include "common/KxVclCommon/KxGraphics.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/types/KxSVGUtils.Attributes.h"
#include "svg/types/KxSVGUtils.Colors.h"
#include "svg/types/KxSVGUtils.Numbers.h"
#include "svg/types/KxSVGUtils.Transforms.h"

using namespace KxVcl;
using System::String;

namespace {

// Deterministic, so every run parses the same text.
class TRandom {
public:
  // Advances a 64-bit linear congruential state, which wraps modulo 2^64, and reduces the high
  // bits modulo limit, so the result lies in 0..limit-1. For example, Next(4) gives 0 to 3. limit
  // must be positive, because % by zero is undefined.
  int Next(int limit) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return int((FState >> 33) % uint64_t(limit));
  }
  // A number with up to Decimals decimals, sometimes negative.
  std::string Number(int limit, int decimals, bool allowNegative = false) {
    // Because && short-circuits, Next(4) is drawn only when allowNegative is set. Changing that
    // flag therefore shifts every later value in the sequence, not just the sign.
    std::string s = allowNegative && Next(4) == 0 ? "-" : "";
    s += std::to_string(Next(limit));
    // Two times in three a fraction follows, with 1 to decimals digits. For example, Number(800,
    // 3) may give "417.05", "3" or "12.900"; trailing zeros are kept.
    if (decimals > 0 && Next(3) != 0) {
      s += '.';
      for (int i = 0, n = 1 + Next(decimals); i < n; ++i) s += char('0' + Next(10));
    }
    return s;
  }
  template <class T, size_t N>
  const T& Pick(const T (&items)[N]) {
    // N is deduced from the array type, so each entry is equally likely.
    return items[size_t(Next(int(N)))];
  }

private:
  uint64_t FState = 20240611;
};

std::string Length(TRandom& r) {
  // The repeated entries weight the draw: no unit 3 times in 13, px 2 times in 13, each other unit
  // once.
  static const char* const units[] = {"", "", "", "px", "px", "mm", "cm", "in", "pt", "pc", "em", "ex", "%"};
  return r.Number(800, 3) + r.Pick(units);
}

std::string Colour(TRandom& r) {
  static const char* const keywords[] = {
      "red",  "black", "white", "steelblue", "darkolivegreen", "none", "currentColor", "lightgoldenrodyellow",
      "navy", "gray"};
  static const char hex[] = "0123456789abcdef";
  // Keyword, #rgb, #rrggbb and rgb() each come up one time in four. The rgb() case then splits
  // evenly between integer and percent components.
  switch (r.Next(4)) {
    case 0:
      return r.Pick(keywords);
    case 1:
      return std::string("#") + hex[r.Next(16)] + hex[r.Next(16)] + hex[r.Next(16)];
    case 2: {
      std::string s = "#";
      for (int i = 0; i < 6; ++i) s += hex[r.Next(16)];
      return s;
    }
    default:
      if (r.Next(2))
        return "rgb(" + std::to_string(r.Next(256)) + ", " + std::to_string(r.Next(256)) + ", " +
               std::to_string(r.Next(256)) + ")";
      // The percent form uses 0..100 with no space after the commas, so the parser sees both
      // separator styles.
      return "rgb(" + std::to_string(r.Next(101)) + "%," + std::to_string(r.Next(101)) + "%," +
             std::to_string(r.Next(101)) + "%)";
  }
}

std::string Transform(TRandom& r) {
  std::string s;
  // Writes a list of 1 to 3 transforms, joined by either a space or a comma and space.
  for (int i = 0, n = 1 + r.Next(3); i < n; ++i) {
    if (i) s += r.Next(2) ? " " : ", ";
    switch (r.Next(6)) {
      case 0:
        // The two translate arguments are separated by a comma or a space, chosen per item.
        s += "translate(" + r.Number(500, 2, true) + (r.Next(2) ? "," : " ") + r.Number(500, 2, true) + ")";
        break;
      case 1:
        // The second scale factor is optional, so both the one-argument and two-argument forms
        // occur.
        s += "scale(" + r.Number(3, 3) + (r.Next(2) ? " " + r.Number(3, 3) : "") + ")";
        break;
      case 2:
        // rotate carries either an angle alone or an angle with a centre point.
        s += "rotate(" + r.Number(360, 1, true) + (r.Next(2) ? " " + r.Number(200, 1) + " " + r.Number(200, 1) : "") +
             ")";
        break;
      case 3:
        s += "matrix(" + r.Number(2, 4) + " " + r.Number(1, 4, true) + " " + r.Number(1, 4, true) + " " +
             r.Number(2, 4) + " " + r.Number(400, 2, true) + " " + r.Number(400, 2, true) + ")";
        break;
      case 4:
        s += "skewX(" + r.Number(40, 1, true) + ")";
        break;
      default:
        s += "skewY(" + r.Number(40, 1, true) + ")";
        break;
    }
  }
  return s;
}

std::string PathData(TRandom& r) {
  // Every path starts with an absolute moveto followed by 4 to 19 segments. Since default covers
  // draws 3 and 4, cubics are twice as likely as each other segment kind.
  std::string d = "M" + r.Number(1000, 2) + "," + r.Number(1000, 2);
  for (int i = 0, n = 4 + r.Next(16); i < n; ++i) {
    switch (r.Next(5)) {
      case 0:
        d += " L" + r.Number(1000, 2) + "," + r.Number(1000, 2);
        break;
      case 1:
        // No separator precedes h or v, so the commands run straight on from the previous number,
        // as in compact path data.
        d += "h" + r.Number(50, 2, true) + "v" + r.Number(50, 2, true);
        break;
      case 2:
        // The arc's two flags are each 0 or 1, written with a comma between them.
        d += " a" + r.Number(40, 1) + " " + r.Number(40, 1) + " 0 " + std::to_string(r.Next(2)) + "," +
             std::to_string(r.Next(2)) + " " + r.Number(60, 2, true) + "," + r.Number(60, 2, true);
        break;
      default:
        d += " c" + r.Number(80, 3, true) + "," + r.Number(80, 3, true) + " " + r.Number(80, 3, true) + "," +
             r.Number(80, 3, true) + " " + r.Number(80, 3, true) + "," + r.Number(80, 3, true);
        break;
    }
  }
  // The closing z is present half the time.
  return d + (r.Next(2) ? "z" : "");
}

// About 24,000 elements in 2,000 groups: what an exported illustration holds.
std::string GenerateDocument() {
  TRandom r;
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" width=\"210mm\" "
      "height=\"297mm\" viewBox=\"0 0 793.7 1122.5\">\n";
  // Each group holds 4 paths, a rect, a circle, an ellipse, a line and 4 uses, which is 12
  // elements. Over 2000 groups that gives 24,000 elements plus the groups themselves.
  for (int g = 0; g < 2000; ++g) {
    s += "  <g id=\"layer" + std::to_string(g) + "\" transform=\"" + Transform(r) + "\" fill=\"" + Colour(r) +
         "\" stroke=\"" + Colour(r) + "\" stroke-width=\"" + Length(r) + "\">\n";
    for (int i = 0; i < 4; ++i)
      s += "    <path d=\"" + PathData(r) + "\" fill=\"" + Colour(r) + "\" stroke-width=\"" + Length(r) + "\"/>\n";
    s += "    <rect x=\"" + Length(r) + "\" y=\"" + Length(r) + "\" width=\"" + Length(r) + "\" height=\"" + Length(r) +
         "\" rx=\"" + Length(r) + "\" fill=\"" + Colour(r) + "\" transform=\"" + Transform(r) + "\"/>\n";
    s += "    <circle cx=\"" + Length(r) + "\" cy=\"" + Length(r) + "\" r=\"" + Length(r) + "\" stroke=\"" + Colour(r) +
         "\"/>\n";
    s += "    <ellipse cx=\"" + Length(r) + "\" cy=\"" + Length(r) + "\" rx=\"" + Length(r) + "\" ry=\"" + Length(r) +
         "\" fill=\"" + Colour(r) + "\" transform=\"" + Transform(r) + "\"/>\n";
    s += "    <line x1=\"" + Length(r) + "\" y1=\"" + Length(r) + "\" x2=\"" + Length(r) + "\" y2=\"" + Length(r) +
         "\" stroke=\"" + Colour(r) + "\"/>\n";
    for (int i = 0; i < 4; ++i)
      s += "    <use xlink:href=\"#layer" + std::to_string(r.Next(g + 1)) + "\" x=\"" + Length(r) + "\" y=\"" +
           Length(r) + "\" transform=\"" + Transform(r) + "\"/>\n";
    s += "  </g>\n";
  }
  return s + "</svg>\n";
}

// The first four kinds index ByKind and Bytes, which have four slots each. Other must stay last
// and is never used as an index.
enum class TKind { Length, Colour, Transform, Path, Other };

// Compares the name against each fixed name in turn. Names not listed, such as id, xlink:href,
// viewBox and xmlns, map to Other. For example, "rx" gives Length and "fill" gives Colour.
TKind KindOf(const String& name) {
  static const char16_t* const lengths[] = {u"x",  u"y", u"width", u"height", u"rx", u"ry", u"cx",
                                            u"cy", u"r", u"x1",    u"y1",     u"x2", u"y2", u"stroke-width"};
  for (const char16_t* n : lengths)
    if (name == n) return TKind::Length;
  if (name == u"fill" || name == u"stroke") return TKind::Colour;
  if (name == u"transform") return TKind::Transform;
  if (name == u"d") return TKind::Path;
  return TKind::Other;
}

struct TAttribute {
  TKind Kind;
  String Name;
  String Value;
};

// The document, loaded once, and its attribute values by kind.
struct TFixture {
  Xml::IXMLDocumentPtr Document;
  std::vector<TAttribute> All;  // in document order, the kinds above only
  // Indexed by int(TKind), holding Length to Path only.
  std::vector<String> ByKind[4];
  // Sums value.size() per kind. These character counts equal byte counts only because the
  // generated values are ASCII.
  int64_t Bytes[4] = {};
  int64_t AllBytes = 0;

  TFixture() {
    const std::string text = GenerateDocument();
    Document = Xml::NewXMLDocument();
    // The generated UTF-8 text is converted to a String before the XML document parses it.
    Document->LoadFromXML(System::UTF8ToString(text));
    Collect(Document->GetDocumentElement());
  }

  // Walks depth first, taking a node's attributes before its children, so All keeps document
  // order. Only element children are visited, which skips text and whitespace nodes.
  void Collect(const Xml::IXMLNodePtr& node) {
    Xml::IXMLNodeListPtr attributes = node->GetAttributeNodes();
    for (int i = 0, n = attributes->GetCount(); i < n; ++i) {
      Xml::IXMLNodePtr attribute = attributes->Get(i);
      const String name = attribute->GetNodeName();
      const TKind kind = KindOf(name);
      // Attributes of kind Other are not counted anywhere, so items and bytes cover only the four
      // parsed kinds.
      if (kind == TKind::Other) continue;
      const String value = attribute->GetText();
      All.push_back({kind, name, value});
      ByKind[int(kind)].push_back(value);
      Bytes[int(kind)] += int64_t(value.size());
      AllBytes += int64_t(value.size());
    }
    Xml::IXMLNodeListPtr children = node->GetChildNodes();
    for (int i = 0, n = children->GetCount(); i < n; ++i)
      if (children->Get(i)->GetNodeType() == Xml::TNodeType::ntElement) Collect(children->Get(i));
  }
};

// The function-local static is built on the first call and shared by every benchmark. Generation
// and loading therefore happen before the first timing loop rather than inside it.
const TFixture& Fixture() {
  static const TFixture fixture;
  return fixture;
}

// One parse of a value with the parser of its kind; the result is folded
// into a number so that nothing is optimised away.
struct TParsers {
  // One path object is reused for every value; SetPathString gives it each new path string in
  // turn.
  Kx::TKxPathData Path;

  double Parse(TKind kind, const String& value) {
    switch (kind) {
      case TKind::Length: {
        TSVGUnit unit = TSVGUnit::suNone;
        // The parsed unit is written into unit and ignored; only the returned number is folded
        // into the sum.
        return ParseLength(value, 0, unit, SVGUnitFactors);
      }
      case TKind::Colour: {
        bool isNone = false, isInherit = false;
        // The none and inherit flags are outputs that go unused; the colour's numeric value is
        // what enters the sum.
        return double(ParseColor(value, 0, isNone, isInherit, 0xFF000000u));
      }
      case TKind::Transform:
        // Only m31 of the resulting matrix is kept, which is enough to make the parse's result
        // used.
        return ParseTransformation(value).m31;
      case TKind::Path:
        Path.SetPathString(value);
        // The parsed path is reduced to its GetCount().
        return double(Path.GetCount());
      default:
        return 0;
    }
  }
};

// Each iteration parses every value of one kind, passing the sum to DoNotOptimize so the calls are
// not dropped. Items are iterations times the value count. For example, 10 iterations over N
// values give 10N items, and bytes come from Bytes[kind].
void ParseKind(benchmark::State& state, TKind kind) {
  const TFixture& fixture = Fixture();
  const std::vector<String>& values = fixture.ByKind[int(kind)];
  TParsers parsers;
  for (auto _ : state) {
    double sum = 0;
    for (const String& value : values) sum += parsers.Parse(kind, value);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(values.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * fixture.Bytes[int(kind)]);
  // The value count is the same every iteration and shows how much work one iteration does.
  state.counters["values"] = double(values.size());
}

void BM_ParseLengths(benchmark::State& state) { ParseKind(state, TKind::Length); }
void BM_ParseColors(benchmark::State& state) { ParseKind(state, TKind::Colour); }
void BM_ParseTransformations(benchmark::State& state) { ParseKind(state, TKind::Transform); }
void BM_ParsePathData(benchmark::State& state) { ParseKind(state, TKind::Path); }
BENCHMARK(BM_ParseLengths)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseColors)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseTransformations)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParsePathData)->Unit(benchmark::kMillisecond);

// Every value of the four kinds in document order, from the collected text.
void BM_ParseAllAttributes(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  TParsers parsers;
  for (auto _ : state) {
    double sum = 0;
    // Kinds alternate in document order here, so the switch in Parse changes branch from value to
    // value, unlike ParseKind.
    for (const TAttribute& attribute : fixture.All) sum += parsers.Parse(attribute.Kind, attribute.Value);
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fixture.All.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * fixture.AllBytes);
  state.counters["values"] = double(fixture.All.size());
}
BENCHMARK(BM_ParseAllAttributes)->Unit(benchmark::kMillisecond);

// The same, each value read from its element first (ParseAttrString), as
// the element reader does: walking the tree and looking attributes up by name.
double ReadAndParse(const Xml::IXMLNodePtr& node, TParsers& parsers) {
  // These are the fourteen length names of KindOf plus fill, stroke, transform and d. An element
  // therefore yields the same attributes Collect gathered, which lets the benchmark reuse the
  // fixture's item and byte counts.
  static const char16_t* const names[] = {u"x",    u"y",      u"width",     u"height", u"rx", u"ry", u"cx",
                                          u"cy",   u"r",      u"x1",        u"y1",     u"x2", u"y2", u"stroke-width",
                                          u"fill", u"stroke", u"transform", u"d"};
  double sum = 0;
  for (const char16_t* name : names) {
    // A String is built for each name on each element, and that conversion is part of the timed
    // cost.
    const String n(name);
    // HasAttribute is tested first, so absent names are neither read nor parsed.
    if (node->HasAttribute(n)) sum += parsers.Parse(KindOf(n), ParseAttrString(node, n));
  }
  Xml::IXMLNodeListPtr children = node->GetChildNodes();
  for (int i = 0, count = children->GetCount(); i < count; ++i) {
    Xml::IXMLNodePtr child = children->Get(i);
    // Recurses only into element children, the same walk as Collect, so values are parsed in the
    // same document order.
    if (child->GetNodeType() == Xml::TNodeType::ntElement) sum += ReadAndParse(child, parsers);
  }
  return sum;
}

void BM_ReadAndParseFromNodes(benchmark::State& state) {
  const TFixture& fixture = Fixture();
  TParsers parsers;
  // The document element is fetched again on every iteration, and that lookup is timed along with
  // the walk.
  for (auto _ : state) benchmark::DoNotOptimize(ReadAndParse(fixture.Document->GetDocumentElement(), parsers));
  state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(fixture.All.size()));
  state.SetBytesProcessed(int64_t(state.iterations()) * fixture.AllBytes);
}
BENCHMARK(BM_ReadAndParseFromNodes)->Unit(benchmark::kMillisecond);

}  // namespace
