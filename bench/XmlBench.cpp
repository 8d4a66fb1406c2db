// Cost of the XML document over libxml2's own parse: a generated 10 MB
// SVG-like document (groups of paths and rectangles with attributes) loaded
// into the document and every element and attribute visited, against
// xmlReadMemory alone on the same bytes.
#include <benchmark/benchmark.h>

#include <libxml/parser.h>

#include <cstdint>
#include <string>

#include "platform/xml/Xml.XMLDoc.h"

using namespace Xml;

namespace {

// Just under the 10,000,000 bytes that xmlReadMemory takes without its
// huge-input option (the document reads its input in pieces and has no such limit).
constexpr size_t kTargetBytes = 9900000;

// Deterministic, so every run parses the same bytes.
class TRandom {
public:
  int Next(int limit) {
    FState = FState * 6364136223846793005ull + 1442695040888963407ull;
    return int((FState >> 33) % uint64_t(limit));
  }

private:
  uint64_t FState = 42;
};

void AppendNumber(std::string& s, int value) { s += std::to_string(value); }

std::string PathData(TRandom& random) {
  std::string d(1, 'M');
  AppendNumber(d, random.Next(1000));
  d += ',';
  AppendNumber(d, random.Next(1000));
  for (int i = 0; i < 12; ++i) {
    d += " C";
    AppendNumber(d, random.Next(1000));
    d += '.';
    AppendNumber(d, random.Next(100));
    for (int j = 0; j < 5; ++j) {
      d += j % 2 ? ' ' : ',';
      AppendNumber(d, random.Next(1000));
    }
  }
  return d + " Z";
}

const std::string& Document() {
  static const std::string text = [] {
    TRandom random;
    std::string s =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
        "width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">\n";
    for (int g = 0; s.size() < kTargetBytes; ++g) {
      s += "  <g id=\"g" + std::to_string(g) + "\" transform=\"translate(" + std::to_string(random.Next(100)) + "," +
           std::to_string(random.Next(100)) + ") rotate(" + std::to_string(random.Next(360)) +
           ")\" style=\"fill:#336699;stroke:none\">\n";
      for (int i = 0; i < 8; ++i)
        s += "    <path d=\"" + PathData(random) + "\" fill=\"#" + std::to_string(100000 + random.Next(800000)) +
             "\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
      s += "    <rect x=\"" + std::to_string(random.Next(900)) + "\" y=\"" + std::to_string(random.Next(900)) +
           "\" width=\"40\" height=\"20\" rx=\"3\" fill=\"red\" opacity=\"0.5\"/>\n"
           "    <use xlink:href=\"#g0\" x=\"5\"/>\n"
           "  </g>\n";
    }
    return s + "</svg>\n";
  }();
  return text;
}

// Every element and attribute, asked for what the SVG reader asks.
size_t Walk(const IXMLNodePtr& node) {
  size_t seen = node->GetLocalName().size();
  IXMLNodeListPtr attributes = node->GetAttributeNodes();
  for (int i = 0, n = attributes->GetCount(); i < n; ++i) {
    IXMLNodePtr attribute = attributes->Get(i);
    seen += attribute->GetLocalName().size() + attribute->GetText().size();
  }
  IXMLNodeListPtr children = node->GetChildNodes();
  for (int i = 0, n = children->GetCount(); i < n; ++i) seen += Walk(children->Get(i));
  return seen;
}

void BM_LibXml2ParseOnly(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    xmlDocPtr doc = xmlReadMemory(text.data(), int(text.size()), nullptr, nullptr, XML_PARSE_NONET);
    benchmark::DoNotOptimize(doc);
    xmlFreeDoc(doc);
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_LibXml2ParseOnly)->Unit(benchmark::kMillisecond);

void BM_DocumentLoadAndWalk(benchmark::State& state) {
  const std::string& text = Document();
  for (auto _ : state) {
    IXMLDocumentPtr doc = NewXMLDocument();
    System::TPointerStream stream(text.data(), int64_t(text.size()));
    doc->LoadFromStream(&stream);
    benchmark::DoNotOptimize(Walk(doc->GetDocumentElement()));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
}
BENCHMARK(BM_DocumentLoadAndWalk)->Unit(benchmark::kMillisecond);

}  // namespace
