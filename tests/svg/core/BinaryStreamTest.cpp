// Documents as binary property streams: round trips, what is written, and
// streams that are truncated, corrupted, deeply nested or name wrong classes.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;

namespace {

// Copies every byte the document wrote, from Memory() for GetSize() bytes, into a vector that
// tests can compare, search, cut short or overwrite.
std::vector<uint8_t> Save(TSVGDocument* Doc) {
  System::TMemoryStream stream;
  Doc->SaveToBinaryStream(&stream);
  return {stream.Memory(), stream.Memory() + stream.GetSize()};
}

void Load(TSVGDocument* Doc, const std::vector<uint8_t>& Bytes) {
  // The stream reads straight from Bytes, so Bytes must stay alive for the whole load; the owned
  // stream object is released when Load returns.
  auto stream = System::NewOwned<System::TPointerStream>(Bytes.data(), int64_t(Bytes.size()));
  Doc->LoadFromBinaryStream(stream.get());
}

// Searches byte by byte for Text anywhere in Bytes. An empty Text is found in any non-empty Bytes
// but not in empty Bytes.
bool Contains(const std::vector<uint8_t>& Bytes, const std::string& Text) {
  return std::search(Bytes.begin(), Bytes.end(), Text.begin(), Text.end()) != Bytes.end();
}

// The tree with what the stream keeps of each element.
std::string Dump(TSVGElement* E) {
  // Prints the class and id, then only those fields that differ from their defaults. Two trees
  // that agree in everything the stream keeps therefore print the same string.
  std::string s = Utf8(E->ClassName()) + "#" + Utf8(E->GetID());
  if (!E->GetTitle().empty()) s += " title=" + Utf8(E->GetTitle());
  if (E->GetClasses()->Count()) s += " class=" + Utf8(E->GetClasses()->GetCommaText());
  if (E->GetRequiredFeatures()->Count()) s += " features=" + Utf8(E->GetRequiredFeatures()->GetCommaText());
  if (E->GetSystemLanguages()->Count()) s += " languages=" + Utf8(E->GetSystemLanguages()->GetCommaText());
  if (!E->GetEnabled()) s += " disabled";
  if (E->GetTag()) s += " tag=" + std::to_string(E->GetTag());
  // A leaf prints no brackets. Children follow in brackets, separated by single blanks, each
  // printed by the same function.
  if (E->Count() == 0) return s;
  s += "[";
  for (int i = 0; i < E->Count(); ++i) s += (i ? " " : "") + Dump(E->GetItem(i));
  return s + "]";
}

// Counts the changes a document reports, and the nil ones.
struct TChanges {
  int All = 0, Nil = 0;
  void Watch(TSVGDocument* Doc) {
    // Counts every OnChange call. Calls without a sender are also counted in Nil, so Nil never
    // exceeds All; the load tests expect exactly one of each.
    Doc->SetOnChange([this](System::TObject* Sender) {
      ++All;
      if (!Sender) ++Nil;
    });
  }
};

// Short string and value writers for streams made by hand.
struct TBytes {
  std::vector<uint8_t> B;
  TBytes& Raw(const std::string& s) {
    B.insert(B.end(), s.begin(), s.end());
    return *this;
  }
  // The length is one byte, so only strings of at most 255 bytes are written faithfully.
  TBytes& Short(const std::string& s) {
    B.push_back(uint8_t(s.size()));
    return Raw(s);
  }
  // Writes the byte 0x06 followed by the string as Short writes it.
  TBytes& Str(const std::string& s) {
    B.push_back(0x06);
    return Short(s);
  }
  TBytes& Byte(uint8_t b) {
    B.push_back(b);
    return *this;
  }
};

// A document stream whose root holds Depth groups each inside the last.
std::vector<uint8_t> NestedStream(int Depth) {
  TBytes b;
  // Header: the bytes "TPF0", the class name TSVGDocument, then an empty short string.
  b.Raw("TPF0").Short("TSVGDocument").Short("");
  // Each level opens a ChildItems property (0x0E), then one item (0x01) whose ElementClass is
  // TSVGGroup. The next level is written inside that item, so each group is the child of the one
  // before.
  for (int i = 0; i < Depth; ++i) b.Short("ChildItems").Byte(0x0E).Byte(0x01).Short("ElementClass").Str("TSVGGroup");
  // The levels are closed in reverse order with two zero bytes each. A level takes 37 bytes to
  // open and 2 to close, so the whole stream is 39 × Depth + 19 bytes; 100000 levels come to
  // 3,900,019 bytes.
  for (int i = 0; i < Depth; ++i) b.Byte(0).Byte(0);  // the item's end, the collection's end
  b.Byte(0);                                          // the root's end
  return b.B;
}

TObjectPtr<TSVGDocument> SampleDocument() {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg><style>.a{fill:red}</style><title>Doc</title>"
      u"<g id='outer' class='a b'><title>Outer</title><g id='inner' requiredFeatures=''/>"
      u"<defs id='d'><g id='in-defs' systemLanguage='en fr'/></defs></g>"
      u"<a id='link'><g/></a><switch id='sw'><g id='s1'/></switch>"
      u"<svg id='nested'><g id='deep'/></svg></svg>");
  // A negative tag and a disabled element give Dump fields that it prints only when they are not
  // the defaults.
  doc->GetItem(0)->SetTag(-7);
  doc->GetItem(1)->SetEnabled(false);
  doc->SetDPI(120);
  return doc;
}

}  // namespace

// ---------------------------------------------------------------------------
// Round trips

TEST(SVGBinaryStreamTest, ATreeComesBackWhole) {
  auto doc = SampleDocument();
  const std::vector<uint8_t> bytes = Save(doc.get());
  auto copy = NewDocument();
  // The copy starts with its own element, id and rule, so the load must replace all of them:
  // afterwards "replaced" is not found and no rules remain.
  copy->LoadFromText(u"<svg><g id='replaced'/><style>.z{}</style></svg>");
  TChanges changes;
  changes.Watch(copy.get());
  // The whole load is reported as one change with no sender, even though the copy held a tree
  // before.
  Load(copy.get(), bytes);
  EXPECT_EQ(Dump(copy.get()), Dump(doc.get()));
  EXPECT_EQ(changes.All, 1);
  EXPECT_EQ(changes.Nil, 1);
  EXPECT_EQ(copy->GetDPI(), 120);
  // Rules are not stored; ids are registered in the right documents.
  EXPECT_EQ(copy->GetStyles()->Count(), 0);
  // The copy had a rule before loading; none remain because the stream holds no rules, while ids
  // from the stream are registered again.
  TSVGElement* found = nullptr;
  EXPECT_TRUE(copy->GetAllItems()->TryGetValue(u"in-defs", found));
  EXPECT_FALSE(copy->GetAllItems()->TryGetValue(u"replaced", found));
  // The nested svg comes back as a document owned by the copy. Its children are owned by it, and
  // their ids are registered in its own AllItems, not only in the copy's.
  auto* nested = dynamic_cast<TSVGDocument*>(copy->GetItem(3));
  ASSERT_NE(nested, nullptr);
  EXPECT_EQ(nested->GetOwner(), copy.get());
  EXPECT_EQ(nested->GetItem(0)->GetOwner(), nested);
  EXPECT_TRUE(nested->GetAllItems()->TryGetValue(u"deep", found));
  // Neither the reading flag (on the copy and its elements) nor the writing flag (on the source)
  // stays set after the calls return.
  EXPECT_FALSE(copy->GetElementState().Contains(TSVGElementStateFlag::esReading));
  EXPECT_FALSE(copy->GetItem(0)->GetElementState().Contains(TSVGElementStateFlag::esReading));
  EXPECT_FALSE(doc->GetElementState().Contains(TSVGElementStateFlag::esWriting));
  // Saved again, the same bytes.
  EXPECT_EQ(Save(copy.get()), bytes);
}

// Elements kept as XML (a mask with text inside) and the mask property,
// which are not drawn, come back from a stream as they went in: the text
// saved from the copy is the text saved from the source.
TEST(SVGBinaryStreamTest, KeptElementsAndMasksComeBack) {
  auto doc = NewDocument();
  doc->LoadFromText(
      u"<svg><mask id='m'><rect width='5' height='5' fill='white'/><text>Half</text></mask>"
      u"<feMergeNode in='a'/><rect id='r' width='10' height='10' mask='url(#m)'/>"
      u"<g id='g' style='mask: url(#m)'/></svg>");
  // The saved XML keeps the mask's text and writes the style's mask as a mask attribute; the copy
  // must produce the same text.
  const std::string xml = KxTest::SavedXML(doc.get());
  ASSERT_NE(xml.find("<text>Half</text>"), std::string::npos) << xml;
  ASSERT_NE(xml.find("<g id=\"g\" mask=\"url(#m)\"/>"), std::string::npos) << xml;
  const std::vector<uint8_t> bytes = Save(doc.get());
  // The stream names the mask property, so the mask is carried in the binary data itself.
  EXPECT_TRUE(Contains(bytes, "Mask"));
  auto copy = NewDocument();
  Load(copy.get(), bytes);
  EXPECT_EQ(Dump(copy.get()), Dump(doc.get()));
  EXPECT_EQ(KxTest::SavedXML(copy.get()), xml);
  EXPECT_EQ(Save(copy.get()), bytes);
}

TEST(SVGBinaryStreamTest, WhatIsWritten) {
  auto empty = NewDocument();
  // An empty document writes no ChildItems property at all.
  EXPECT_FALSE(Contains(Save(empty.get()), "ChildItems"));
  // Automatic ids are kept by streams, unlike XML.
  auto* made = System::New<TSVGGroup>(empty.get());
  empty->Add(made);
  const String id = made->GetID();
  ASSERT_TRUE(System::StartsText(u"ID#", id));
  const std::vector<uint8_t> bytes = Save(empty.get());
  EXPECT_TRUE(Contains(bytes, "ChildItems"));
  EXPECT_TRUE(Contains(bytes, "ElementClass"));
  auto copy = NewDocument();
  Load(copy.get(), bytes);
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->GetItem(0)->GetID(), id);
}

TEST(SVGBinaryStreamTest, FilesRoundTripAndAFailedSaveKeepsTheOldFile) {
  const std::filesystem::path folder =
      std::filesystem::path(::testing::TempDir()) / ("kxsvgbinary-" + std::string(KxTest::BuildName));
  // The folder is removed and created again, so the listing below sees only files this test made.
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / "doc.bin";
  auto doc = SampleDocument();
  doc->SaveToBinaryFile(String(file.u16string()));
  auto copy = NewDocument();
  copy->LoadFromBinaryFile(String(file.u16string()));
  EXPECT_EQ(Dump(copy.get()), Dump(doc.get()));

  // A file that cannot be made raises and leaves nothing behind.
  EXPECT_THROW(doc->SaveToBinaryFile(String((folder / "none" / "doc.bin").u16string())), System::EFCreateError);
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(folder)) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"doc.bin"});
  std::filesystem::remove_all(folder);
}

// ---------------------------------------------------------------------------
// Streams that cannot be read

TEST(SVGBinaryStreamTest, WrongClassesRaiseAndEndTheUpdate) {
  struct TCase {
    const char* Name;
    std::string Class;
    const char* Error;
  } cases[] = {
      {"unknown class", "TFoo", "Class TFoo not found"},
      {"refused child", "TSVGGradientStop", "SVG element <svg> does not allow children of <stop> element type"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    TBytes b;
    b.Raw("TPF0").Short("TSVGDocument").Short("");
    b.Short("ChildItems").Byte(0x0E);
    // The first item is a valid group with the id "first". It is read before the bad second item,
    // and the checks show it stays in the document after the error.
    b.Byte(0x01).Short("ElementClass").Str("TSVGGroup").Short("ID").Str("first").Byte(0);
    b.Byte(0x01).Short("ElementClass").Str(c.Class).Byte(0);
    // Closes the collection and then the root.
    b.Byte(0).Byte(0);
    auto doc = NewDocument();
    doc->LoadFromText(u"<svg><g id='old'/></svg>");
    TChanges changes;
    changes.Watch(doc.get());
    EXPECT_EQ(KxTest::ErrorOf([&] { Load(doc.get(), b.B); }), c.Error);
    // 13 is the length of "TSVGDocument#"; the root must still print as a document.
    EXPECT_EQ(Dump(doc.get()).substr(0, 13), "TSVGDocument#");
    ASSERT_EQ(doc->Count(), 1);
    EXPECT_EQ(doc->GetItem(0)->GetID(), u"first");
    // Although the load raised, the update count is back to zero and exactly one change without a
    // sender was reported.
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    EXPECT_EQ(changes.All, 1);
    EXPECT_EQ(changes.Nil, 1);
    EXPECT_FALSE(doc->GetElementState().Contains(TSVGElementStateFlag::esReading));
  }
}

TEST(SVGBinaryStreamTest, TruncatedStreamsRaiseAReadError) {
  auto doc = SampleDocument();
  const std::vector<uint8_t> bytes = Save(doc.get());
  // Tries every prefix length, from the empty stream up to one byte short of the full stream; each
  // of them must raise.
  for (std::size_t size = 0; size < bytes.size(); ++size) {
    SCOPED_TRACE(size);
    const std::vector<uint8_t> part(bytes.begin(), bytes.begin() + std::ptrdiff_t(size));
    auto copy = NewDocument();
    TChanges changes;
    changes.Watch(copy.get());
    EXPECT_THROW(Load(copy.get(), part), System::Exception);
    EXPECT_EQ(copy->GetUpdateCount(), 0);
    EXPECT_EQ(changes.Nil, 1);
    EXPECT_EQ(changes.All, 1);
  }
}

TEST(SVGBinaryStreamTest, CorruptedStreamsLoadOrRaise) {
  auto doc = SampleDocument();
  const std::vector<uint8_t> bytes = Save(doc.get());
  // A fixed seed makes every round repeat the same way from run to run.
  std::mt19937 random(20261212);
  for (int round = 0; round < 2000; ++round) {
    std::vector<uint8_t> bad = bytes;
    // Overwrites 1 to 4 bytes at random positions; the same position may be chosen twice.
    const int flips = 1 + int(random() % 4);
    for (int f = 0; f < flips; ++f) bad[random() % bad.size()] = uint8_t(random());
    auto copy = NewDocument();
    TChanges changes;
    changes.Watch(copy.get());
    // Either outcome is accepted, loading or raising; only the closed update and the single change
    // without a sender are checked.
    try {
      Load(copy.get(), bad);
    } catch (const System::Exception&) {
    }
    EXPECT_EQ(copy->GetUpdateCount(), 0);
    EXPECT_EQ(changes.Nil, 1);
  }
}

TEST(SVGBinaryStreamTest, DeepNestingIsRefused) {
  auto doc = NewDocument();
  // At the limit a nested stream loads, and the tree writes and reads again.
  Load(doc.get(), NestedStream(SVGMaxStreamDepth));
  auto depthOf = [](TSVGElement* Root) {
    int depth = 0;
    // Counts the steps along first children down to a leaf; a root without children has depth 0.
    for (TSVGElement* e = Root; e->Count(); e = e->GetItem(0)) ++depth;
    return depth;
  };
  EXPECT_EQ(depthOf(doc.get()), SVGMaxStreamDepth);
  auto copy = NewDocument();
  Load(copy.get(), Save(doc.get()));
  EXPECT_EQ(depthOf(copy.get()), SVGMaxStreamDepth);
  // One level more is refused by the writer, and changes nothing.
  TSVGElement* deepest = doc.get();
  while (deepest->Count()) deepest = deepest->GetItem(0);
  // One group under the deepest element makes the tree one level deeper than the limit. Saving it
  // raises EWriteError and leaves the element state empty.
  deepest->Add(System::New<TSVGGroup>(doc.get()));
  EXPECT_THROW(Save(doc.get()), System::EWriteError);
  EXPECT_EQ(doc->GetElementState(), TSVGElementState());
  // Beyond it a stream raises a read error, without exhausting the stack.
  for (int n : {SVGMaxStreamDepth + 1, 100000}) {
    SCOPED_TRACE(n);
    TChanges changes;
    changes.Watch(doc.get());
    EXPECT_THROW(Load(doc.get(), NestedStream(n)), System::EReadError);
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    EXPECT_EQ(changes.Nil, 1);
  }
}
