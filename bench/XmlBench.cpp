// Cost of the XML document over libxml2's own parse, at 1, 10 and 50 MB: a
// generated SVG-like document (groups of paths and rectangles with
// attributes) is
// - parsed by libxml2 into its own tree and freed (LibXml2Parse), reading the
//   bytes in pieces as the document does, with the same limits (no
//   XML_PARSE_HUGE);
// - loaded into the document and freed (XmlLoad);
// - loaded, every element and attribute visited as the SVG reader would, and
//   freed (XmlLoadAndWalk).
// Each run is warm (one untimed pass first); use --benchmark_repetitions and
// read the medians. The counters give the peak resident memory the timed
// passes added to the process (the bytes themselves excluded), in MB and as a
// multiple of the document's size. Run one size per process for the cleanest
// memory figures (--benchmark_filter=.../50).
#include <benchmark/benchmark.h>

#include <libxml/parser.h>
#include <malloc.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <string>

#include "platform/xml/Xml.XMLDoc.h"

using namespace Xml;

namespace {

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

std::string MakeDocument(size_t targetBytes) {
  TRandom random;
  std::string s =
      "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
      "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" "
      "width=\"1000\" height=\"1000\" viewBox=\"0 0 1000 1000\">\n";
  s.reserve(targetBytes + 4096);
  for (int g = 0; s.size() < targetBytes; ++g) {
    s += "  <g id=\"g" + std::to_string(g) + "\" transform=\"translate(" + std::to_string(random.Next(100)) + "," +
         std::to_string(random.Next(100)) + ") rotate(" + std::to_string(random.Next(360)) +
         ")\" style=\"fill:#336699;stroke:none\">\n";
    for (int i = 0; i < 8; ++i)
      s += "    <path d=\"" + PathData(random) + "\" fill=\"#" + std::to_string(100000 + random.Next(800000)) +
           "\" stroke=\"black\" stroke-width=\"1.5\"/>\n";
    s += "    <rect x=\"" + std::to_string(random.Next(900)) + "\" y=\"" + std::to_string(random.Next(900)) +
         "\" width=\"40\" height=\"20\" rx=\"3\" fill=\"red\" opacity=\"0.5\"/>\n"
         "    <use xlink:href=\"#g0\" x=\"5\"/>\n"
         "    <text x=\"1\" y=\"2\">Label " +
         std::to_string(g) +
         "</text>\n"
         "  </g>\n";
  }
  return s + "</svg>\n";
}

// The document of the size asked for, in MB; one size is kept at a time.
const std::string& Document(int64_t megabytes) {
  static int64_t size = 0;
  static std::string text;
  if (size != megabytes) {
    text.clear();
    text.shrink_to_fit();
    text = MakeDocument(size_t(megabytes) * 1000000);
    size = megabytes;
  }
  return text;
}

// --- Memory

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
int64_t StatusKB(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  size_t length = std::strlen(field);
  while (std::getline(status, line))
    if (line.compare(0, length, field) == 0 && line[length] == ':') return std::stoll(line.substr(length + 1));
  return 0;
}

// Resident memory now, after freed memory went back to the system, with the
// high-water mark set to it.
int64_t StartPeak() {
  malloc_trim(0);
  std::ofstream("/proc/self/clear_refs") << "5";
  return StatusKB("VmRSS");
}

void ReportPeak(benchmark::State& state, int64_t baseKB, size_t bytes) {
  double added = double(StatusKB("VmHWM") - baseKB) * 1024.0;
  state.counters["peak_MB"] = added / 1e6;
  state.counters["peak_x_size"] = added / double(bytes);
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// --- What is timed

struct TPieces {
  const std::string* Text;
  size_t Position = 0;
};

int ReadPiece(void* context, char* buffer, int length) {
  auto* pieces = static_cast<TPieces*>(context);
  size_t count = std::min(size_t(length), pieces->Text->size() - pieces->Position);
  std::memcpy(buffer, pieces->Text->data() + pieces->Position, count);
  pieces->Position += count;
  return int(count);
}

void LibXml2Parse(const std::string& text) {
  TPieces pieces{&text};
  xmlDocPtr doc = xmlReadIO(ReadPiece, nullptr, &pieces, nullptr, nullptr, XML_PARSE_NONET);
  if (!doc) throw std::runtime_error("libxml2 refused the document");
  benchmark::DoNotOptimize(doc);
  xmlFreeDoc(doc);
}

IXMLDocumentPtr Load(const std::string& text) {
  IXMLDocumentPtr doc = NewXMLDocument();
  System::TPointerStream stream(text.data(), int64_t(text.size()));
  doc->LoadFromStream(&stream);
  return doc;
}

// Every element and attribute, asked for what the SVG reader asks.
size_t Walk(const IXMLNodePtr& node) {
  size_t seen = node->GetLocalName().size() + node->GetNamespaceURI().size();
  IXMLNodeListPtr attributes = node->GetAttributeNodes();
  for (int i = 0, n = attributes->GetCount(); i < n; ++i) {
    IXMLNodePtr attribute = attributes->Get(i);
    seen += attribute->GetLocalName().size() + attribute->GetText().size();
  }
  IXMLNodeListPtr children = node->GetChildNodes();
  for (int i = 0, n = children->GetCount(); i < n; ++i) {
    IXMLNodePtr child = children->Get(i);
    seen += child->GetNodeType() == TNodeType::ntElement ? Walk(child) : child->GetText().size();
  }
  return seen;
}

void LoadAndWalk(const std::string& text) { benchmark::DoNotOptimize(Walk(Load(text)->GetDocumentElement())); }

void BM_LibXml2Parse(benchmark::State& state) {
  const std::string& text = Document(state.range(0));
  LibXml2Parse(text);
  int64_t base = StartPeak();
  for (auto _ : state) LibXml2Parse(text);
  ReportPeak(state, base, text.size());
}

void BM_XmlLoad(benchmark::State& state) {
  const std::string& text = Document(state.range(0));
  Load(text);
  int64_t base = StartPeak();
  for (auto _ : state) Load(text);
  ReportPeak(state, base, text.size());
}

void BM_XmlLoadAndWalk(benchmark::State& state) {
  const std::string& text = Document(state.range(0));
  LoadAndWalk(text);
  int64_t base = StartPeak();
  for (auto _ : state) LoadAndWalk(text);
  ReportPeak(state, base, text.size());
}

// Sizes in MB, each size's three lines together.
void Sizes(benchmark::internal::Benchmark* b) { b->Unit(benchmark::kMillisecond)->UseRealTime(); }

BENCHMARK(BM_LibXml2Parse)->Apply(Sizes)->Arg(1);
BENCHMARK(BM_XmlLoad)->Apply(Sizes)->Arg(1);
BENCHMARK(BM_XmlLoadAndWalk)->Apply(Sizes)->Arg(1);
BENCHMARK(BM_LibXml2Parse)->Apply(Sizes)->Arg(10);
BENCHMARK(BM_XmlLoad)->Apply(Sizes)->Arg(10);
BENCHMARK(BM_XmlLoadAndWalk)->Apply(Sizes)->Arg(10);
BENCHMARK(BM_LibXml2Parse)->Apply(Sizes)->Arg(50);
BENCHMARK(BM_XmlLoad)->Apply(Sizes)->Arg(50);
BENCHMARK(BM_XmlLoadAndWalk)->Apply(Sizes)->Arg(50);

}  // namespace
