// Loading and saving a large generated document (a map of 50 000 outlined
// areas with classes and a style sheet, about 10 MB) against the XML
// layer's own parse of the same bytes. Peak resident memory is reported as
// a counter (kilobytes, for the whole process so far).
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/xml/Xml.XMLDoc.h"
#include "platform/xml/Xml.XMLNode.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Path.h"
#include "svg/core/KxSVG/StyleRules.h"

using namespace KxVcl;

namespace {

const std::string& MapText() {
  static const std::string text = [] {
    std::string s = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg xmlns=\"http://www.w3.org/2000/svg\">\n<style>";
    for (int c = 0; c < 40; ++c)
      s += ".c" + std::to_string(c) + "{fill:#" + std::to_string(100000 + c * 1111) + ";stroke:#333}\n";
    s += "</style>\n";
    unsigned seed = 12345;
    auto next = [&] { return (seed = seed * 1103515245u + 12345u) >> 16; };
    for (int region = 0; region < 500; ++region) {
      s += "<g id=\"region" + std::to_string(region) + "\" class=\"region\">\n";
      for (int area = 0; area < 100; ++area) {
        const int n = region * 100 + area;
        s += " <path id=\"a" + std::to_string(n) + "\" class=\"c" + std::to_string(n % 40) + " area\" d=\"M";
        for (int p = 0; p < 20; ++p) s += " " + std::to_string(next() % 10000) + "," + std::to_string(next() % 10000);
        s += " Z\"><title>Area " + std::to_string(n) + "</title></path>\n";
      }
      s += "</g>\n";
    }
    s += "</svg>\n";
    return s;
  }();
  return text;
}

void ReportMemory(benchmark::State& state) {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  state.counters["peak_kB"] = double(usage.ru_maxrss);
}

void BM_XmlParse(benchmark::State& state) {
  const std::string& text = MapText();
  for (auto _ : state) {
    auto stream = System::NewOwned<System::TPointerStream>(text.data(), int64_t(text.size()));
    Xml::IXMLDocumentPtr xml = Xml::NewXMLDocument();
    xml->LoadFromStream(stream.get());
    benchmark::DoNotOptimize(xml->GetDocumentElement());
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  ReportMemory(state);
}
BENCHMARK(BM_XmlParse)->Unit(benchmark::kMillisecond);

// One load of the map into a new document.
auto LoadMap() {
  auto doc = System::NewOwned<TSVGDocument>(nullptr);
  auto stream = System::NewOwned<System::TPointerStream>(MapText().data(), int64_t(MapText().size()));
  doc->LoadFromStream(stream.get());
  return doc;
}

// The load and the freeing of the document it made.
void BM_DocumentLoad(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(LoadMap()->Count());
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MapText().size()));
  ReportMemory(state);
}
BENCHMARK(BM_DocumentLoad)->Unit(benchmark::kMillisecond);

// The load alone (LoadFromStream, which parses and lets the XML document go),
// with the freeing of the loaded document left out of the time.
void BM_DocumentLoadOnly(benchmark::State& state) {
  for (auto _ : state) {
    auto doc = LoadMap();
    benchmark::DoNotOptimize(doc->Count());
    state.PauseTiming();
    doc.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(MapText().size()));
  ReportMemory(state);
}
BENCHMARK(BM_DocumentLoadOnly)->Unit(benchmark::kMillisecond);

// What every element of the map holds once loaded, made straight from the
// XML layer's nodes with none of the tree's work around it (no registry,
// events, updates, cascade or child lists): a block the size of a path
// element holding the inline style of every attribute, the parsed path
// data and the title's text; a block the size of its pen and brush; the
// id's entry in an id table. Timed with the parse and the XML document's
// release, as BM_DocumentLoadOnly is: no load of this document into such
// elements can take less.
class TStoresAlone {
public:
  TStoresAlone() : FIDs(System::New<Kx::TKxStringObjectHashTable<TSVGElement>>()) {}
  TStoresAlone(const TStoresAlone&) = delete;
  TStoresAlone& operator=(const TStoresAlone&) = delete;
  ~TStoresAlone() {
    for (TStored* stored : FStored) {
      ::operator delete(stored->Paints);
      stored->~TStored();
      ::operator delete(stored);
    }
    System::Free(FIDs);
  }

  void Read(Xml::TXMLNode* Node) {
    static const System::String id = u"id", d = u"d", title = u"title";
    // Written through, as constructors write their objects.
    auto touched = [](std::size_t Size) { return std::memset(::operator new(Size), 0, Size); };
    TStored* stored = new (touched(std::max(sizeof(TSVGPathElement), sizeof(TStored)))) TStored();
    FStored.push_back(stored);
    stored->Paints = touched(sizeof(TSVGPen) + sizeof(TSVGBrush));
    stored->Style.Make()->LoadFromXML(Node->AsPtr());
    if (const Xml::TXMLNode* value = Node->FindAttribute(id))
      FIDs->AddOrSetValue(Xml::StoredBytesToString(value->Value()), reinterpret_cast<TSVGElement*>(stored));
    if (const Xml::TXMLNode* value = Node->FindAttribute(d)) stored->Path.SetPathString(value->Value());
    for (Xml::TXMLNode* child : Node->Children()) {
      if (child->Type() != Xml::TNodeType::ntElement || child->NameText() == u"style") continue;
      if (child->NameText() == title)
        stored->Title = child->GetText();
      else
        Read(child);
    }
  }

private:
  struct TStored {
    TSVGInPlaceObject<TSVGStyle> Style;
    TKxPathData Path;
    System::String Title;
    void* Paints = nullptr;
  };

  std::vector<TStored*> FStored;
  Kx::TKxStringObjectHashTable<TSVGElement>* FIDs;
};

void BM_StoresAlone(benchmark::State& state) {
  const std::string& text = MapText();
  for (auto _ : state) {
    auto stores = std::make_unique<TStoresAlone>();
    {
      auto stream = System::NewOwned<System::TPointerStream>(text.data(), int64_t(text.size()));
      Xml::IXMLDocumentPtr xml = Xml::NewXMLDocument();
      xml->LoadFromStream(stream.get());
      stores->Read(static_cast<Xml::TXMLNode*>(xml->GetDocumentElement().Get()));
    }
    state.PauseTiming();
    stores.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text.size()));
  ReportMemory(state);
}
BENCHMARK(BM_StoresAlone)->Unit(benchmark::kMillisecond);

// A small icon read again and again: what a load costs apart from the size
// of the document (parser set-up, names, the first blocks of each store).
void BM_IconLoad(benchmark::State& state) {
  static const std::string text =
      "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"64\" height=\"64\" viewBox=\"0 0 24 24\" fill=\"none\" "
      "stroke=\"#1f2937\" stroke-width=\"2\" stroke-linecap=\"round\" stroke-linejoin=\"round\">\n"
      "<path fill=\"#e11d48\" stroke=\"none\" d=\"M20.84 4.61a5.5 5.5 0 0 0-7.78 0L12 5.67l-1.06-1.06a5.5 5.5 0 0 "
      "0-7.78 7.78l1.06 1.06L12 21.23l7.78-7.78 1.06-1.06a5.5 5.5 0 0 0 0-7.78z\"/>\n</svg>\n";
  for (auto _ : state) {
    auto doc = System::NewOwned<TSVGDocument>(nullptr);
    auto stream = System::NewOwned<System::TPointerStream>(text.data(), int64_t(text.size()));
    doc->LoadFromStream(stream.get());
    benchmark::DoNotOptimize(doc->Count());
  }
}
BENCHMARK(BM_IconLoad);

// The style pass alone, run again over the loaded map: its tree has left
// the caches between two passes, as it has after loading.
void BM_StylePass(benchmark::State& state) {
  auto doc = LoadMap();
  for (auto _ : state) doc->ApplyStyles();
  ReportMemory(state);
}
BENCHMARK(BM_StylePass)->Unit(benchmark::kMillisecond);

void BM_DocumentSave(benchmark::State& state) {
  auto doc = LoadMap();
  int64_t bytes = 0;
  for (auto _ : state) {
    System::TMemoryStream out;
    doc->SaveToStream(&out);
    bytes += out.GetSize();
  }
  state.SetBytesProcessed(bytes);
  ReportMemory(state);
}
BENCHMARK(BM_DocumentSave)->Unit(benchmark::kMillisecond);

// A binary round trip of the map: written to a stream, then read into a new
// document (which is freed outside the time).
void BM_BinaryRoundTrip(benchmark::State& state) {
  auto doc = LoadMap();
  int64_t bytes = 0;
  for (auto _ : state) {
    System::TMemoryStream out;
    doc->SaveToBinaryStream(&out);
    out.SetPosition(0);
    auto copy = System::NewOwned<TSVGDocument>(nullptr);
    copy->LoadFromBinaryStream(&out);
    benchmark::DoNotOptimize(copy->Count());
    bytes += out.GetSize();
    state.PauseTiming();
    copy.reset();
    state.ResumeTiming();
  }
  state.SetBytesProcessed(bytes);
  state.counters["stream_kB"] = double(bytes) / double(state.iterations()) / 1024;
  ReportMemory(state);
}
BENCHMARK(BM_BinaryRoundTrip)->Unit(benchmark::kMillisecond);

}  // namespace
