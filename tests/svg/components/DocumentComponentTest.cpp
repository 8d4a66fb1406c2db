// The document component's body, in both builds: its sources, its change
// chain and the lifetimes of the component and its viewers.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "svg/components/KxSVGCtrls.Document.h"
#include "svg/core/KxSVG/Containers.h"
#include "tests/support/ComponentStreamNames.h"
#include "tests/svg/components/DocumentComponentSupport.h"

using namespace KX_SVG_NAMESPACE;
using namespace KxTest;
using System::String;

namespace {

// Holds per-build expected values, so each build compares against one constant. OptionBits is the
// default option set as GetOptions().ToBits() packs it.
struct TBuildExpectations {
  uint32_t OptionBits;
};
// Chosen at compile time from SVGIsFmxBuild, because the two builds' default options differ. A
// change to either build's default options must change its number here.
constexpr TBuildExpectations Expect = SVGIsFmxBuild ? TBuildExpectations{1467u} : TBuildExpectations{443u};

// A group holding two circles, each with an id, so a test can tell by HasElement which source the
// document was last parsed from.
const char16_t* const TwoCircles =
    u"<svg xmlns=\"http://www.w3.org/2000/svg\" viewBox=\"0 0 100 100\">"
    u"<g id=\"g\"><circle id=\"c1\" cx=\"20\" cy=\"20\" r=\"10\"/><circle id=\"c2\" cx=\"60\" cy=\"60\" r=\"10\"/></g>"
    u"</svg>";

// A file that lives as long as the object.
class TTempSVGFile {
public:
  // The name joins this object's address with BuildName. Two files alive at once in one process
  // never share a path, and the two builds' tests do not collide.
  explicit TTempSVGFile(const std::string& Content) {
    FPath = std::filesystem::temp_directory_path() /
            ("kx-doccomp-" + std::to_string(reinterpret_cast<uintptr_t>(this)) + "-" + BuildName + ".svg");
    // The temporary stream writes the bytes unchanged in binary mode and is closed at the end of
    // the statement, so the file is complete before any test opens it.
    std::ofstream(FPath, std::ios::binary) << Content;
  }
  // A file that is already gone is not an error here: remove then returns false.
  ~TTempSVGFile() { std::filesystem::remove(FPath); }
  // The path as a String, in the form the tests pass to SetFilename and compare with GetFilename.
  String Name() const { return System::UTF8ToString(FPath.string()); }

private:
  std::filesystem::path FPath;
};

const std::string FileSVG =
    "<svg xmlns=\"http://www.w3.org/2000/svg\"><rect id=\"fromfile\" width=\"10\" height=\"10\"/></svg>";

}  // namespace

// A component with no owner starts with the build's default options, 96 DPI, text rather than
// binary embedding, and an empty document.
TEST(DocumentComponentTest, DefaultsAreTheBuildsDocumentSettings) {
  System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
  EXPECT_EQ(doc->GetOptions().ToBits(), Expect.OptionBits);
  EXPECT_EQ(doc->GetDPI(), 96);
  EXPECT_FALSE(doc->GetEmbedSVGAsBinary());
  EXPECT_EQ(doc->GetSVG()->Count(), 0);
}

TEST(DocumentComponentTest, FilenameReplacesLinesWithoutReloadingThem) {
  TTempSVGFile file(FileSVG);
  System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
  doc->GetLines()->SetText(TwoCircles);
  ASSERT_TRUE(HasElement(doc.get(), u"c1"));

  int loads = 0;
  // Counts OnLoading, so the test can show that each real load fires it once and a repeated name
  // fires it not at all.
  doc->SetOnLoading([&](System::TObject*) { ++loads; });
  doc->SetFilename(file.Name());
  EXPECT_EQ(doc->GetLines()->Count(), 0);
  EXPECT_EQ(doc->GetFilename(), file.Name());  // the lines' change would have emptied it
  EXPECT_TRUE(HasElement(doc.get(), u"fromfile"));
  EXPECT_FALSE(HasElement(doc.get(), u"c1"));
  EXPECT_EQ(loads, 1);

  doc->SetFilename(file.Name());  // the same name: nothing happens
  EXPECT_EQ(loads, 1);

  // A line added: the lines are the source again.
  doc->SetEmbedSVGAsBinary(true);
  doc->GetLines()->Add(TwoCircles);
  EXPECT_EQ(doc->GetFilename(), u"");
  EXPECT_FALSE(doc->GetEmbedSVGAsBinary());
  EXPECT_EQ(loads, 2);
  EXPECT_TRUE(HasElement(doc.get(), u"c2"));

  // Emptying the lines empties the document; the last parse is not kept.
  doc->GetLines()->Clear();
  EXPECT_EQ(doc->GetSVG()->Count(), 0);
}

TEST(DocumentComponentTest, MissingFileRaisesAndLeavesTheDocumentCleared) {
  System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
  doc->GetLines()->SetText(TwoCircles);
  // The open error escapes SetFilename. By then the old lines and the document are already
  // cleared, so both counts below are zero.
  EXPECT_THROW(doc->SetFilename(u"/nonexistent/kx-missing.svg"), System::EFOpenError);
  EXPECT_EQ(doc->GetSVG()->Count(), 0);
  EXPECT_EQ(doc->GetLines()->Count(), 0);
}

// The lines are text already decoded: what their declaration names does
// not re-decode them.
TEST(DocumentComponentTest, LinesParseAsDecodedTextWhateverTheDeclarationSays) {
  // Two declarations naming encodings, and none at all; each case must yield the same id. The id
  // holds a Latin-1 letter, a CJK ideograph and a character outside the Basic Multilingual Plane,
  // which takes a surrogate pair.
  for (const char16_t* declaration :
       {u"<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>", u"<?xml version=\"1.0\" encoding=\"UTF-16\"?>", u""}) {
    // Utf8 turns the declaration into text gtest can print in the trace.
    SCOPED_TRACE(Utf8(declaration));
    System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
    doc->GetLines()->SetText(String(declaration) +
                             u"\n<svg xmlns=\"http://www.w3.org/2000/svg\"><g id=\"\u00e9\u4e2d\U0001F600\"/></svg>");
    EXPECT_TRUE(HasElement(doc.get(), u"\u00e9\u4e2d\U0001F600"));
  }
}

TEST(DocumentComponentTest, BadLinesRaiseFromTheChange) {
  System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
  // Malformed XML raises from SetText itself, because changing the lines parses them at once.
  EXPECT_ANY_THROW(doc->GetLines()->SetText(u"<svg"));
  try {
    // Well-formed XML whose root is not svg raises ESVGException carrying exactly the message
    // checked below.
    doc->GetLines()->SetText(u"<html/>");
    FAIL() << "no exception";
  } catch (const ESVGException& e) {
    EXPECT_STREQ(e.what(), "Not a valid SVG");
  }
  // After both failures the document holds no items.
  EXPECT_EQ(doc->GetSVG()->Count(), 0);
}

TEST(DocumentComponentTest, OneBatchRunsTheChainOnceInOrder) {
  System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
  doc->GetLines()->SetText(TwoCircles);
  std::vector<std::string> trace;
  System::TObjectPtr<TTestViewer> v1 = System::NewOwned<TTestViewer>(nullptr, "v1", &trace);
  System::TObjectPtr<TTestViewer> v2 = System::NewOwned<TTestViewer>(nullptr, "v2", &trace);
  v1->SetSVGDocument(doc.get());
  v2->SetSVGDocument(doc.get());
  doc->SetOnChanging([&](System::TObject* Sender) {
    EXPECT_EQ(Sender, doc.get());
    trace.push_back("changing");
  });
  doc->SetOnChange([&](System::TObject* Sender) {
    EXPECT_EQ(Sender, doc.get());
    trace.push_back("change");
  });

  TSVGDocument* svg = doc->GetSVG();
  // BeginUpdate holds notifications back. The three edits below produce a single run of the chain
  // at EndUpdate: OnChanging, then each viewer in the order it attached, then OnChange.
  svg->BeginUpdate();
  svg->SetOptions(TSVGOptions{});
  svg->SetOptions(TSVGOptions{TSVGOption::soApplyClipping});
  // Renaming an element is a change too. Nothing may reach the trace until EndUpdate.
  svg->GetItem(0)->SetID(u"renamed");
  EXPECT_TRUE(trace.empty());
  svg->EndUpdate();
  EXPECT_EQ(trace, (std::vector<std::string>{"changing", "v1", "v2", "change"}));
}

// Free notification both ways, with the component and its viewers owned by
// nobody or by one owner, freed in every order.
TEST(DocumentComponentTest, ComponentAndViewersFreedInAnyOrder) {
  // The six cases appear in the trace as order*2+owned; for example, ComponentFirst without an
  // owner is 1*2+0 = 2.
  enum class TOrder { ViewersFirst, ComponentFirst, OwnerFrees };
  for (TOrder order : {TOrder::ViewersFirst, TOrder::ComponentFirst, TOrder::OwnerFrees}) {
    for (bool owned : {false, true}) {
      SCOPED_TRACE(int(order) * 2 + int(owned));
      System::TObjectPtr<System::TComponent> owner = System::NewOwned<System::TComponent>(nullptr);
      // The owner given to all three components, or null, in which case only the explicit Free
      // calls below free them.
      System::TComponent* o = owned ? owner.get() : nullptr;
      std::vector<std::string> trace;
      // Raw pointers, because each case frees the components itself or through the owner.
      auto* doc = System::New<TTestDocument>(o);
      auto* v1 = System::New<TTestViewer>(o, "v1", &trace);
      auto* v2 = System::New<TTestViewer>(o, "v2", &trace);
      v1->SetSVGDocument(doc);
      v2->SetSVGDocument(doc);
      ASSERT_EQ(doc->GetViewers()->Count(), 2);
      switch (order) {
        case TOrder::ViewersFirst:
          // Freeing a viewer runs its BeforeDestruction, which detaches it, so the document's list
          // shrinks to v2 alone.
          System::Free(v1);
          EXPECT_EQ(doc->GetViewers()->Count(), 1);
          EXPECT_EQ(doc->GetViewers()->GetItem(0), static_cast<ISVGViewer*>(v2));
          System::Free(v2);
          EXPECT_EQ(doc->GetViewers()->Count(), 0);
          doc->GetLines()->SetText(TwoCircles);  // nobody to tell
          System::Free(doc);
          break;
        case TOrder::ComponentFirst:
          // Each viewer hears of the document's end through Notification with opRemove and clears
          // its pointer. It skips Remove, because the document is then csDestroying.
          System::Free(doc);
          EXPECT_EQ(v1->GetSVGDocument(), nullptr);
          EXPECT_EQ(v2->GetSVGDocument(), nullptr);
          System::Free(v2);
          System::Free(v1);
          break;
        case TOrder::OwnerFrees:
          // With an owner, the owner.reset below frees all three. Without one, the test frees v2
          // and the document before v1, so v1 must have been cleared by notification.
          if (!owned) {
            System::Free(v2);
            System::Free(doc);
            EXPECT_EQ(v1->GetSVGDocument(), nullptr);
            System::Free(v1);
          }
          break;
      }
      // The owner is freed last; in the owned cases this also frees whatever of doc, v1 and v2
      // remains.
      owner.reset();
    }
  }
}

TEST(DocumentComponentTest, ViewersFreedWhileHearingOfAChange) {
  // With victim 0, v1 frees itself from its own handler. With victim 1, v1 frees v2 before v2's
  // turn to hear.
  for (int victim : {0, 1}) {  // itself, or the next viewer
    SCOPED_TRACE(victim);
    System::TObjectPtr<TTestDocument> doc = System::NewOwned<TTestDocument>(nullptr);
    doc->GetLines()->SetText(TwoCircles);
    std::vector<std::string> trace;
    auto* v1 = System::New<TTestViewer>(nullptr, "v1", &trace);
    auto* v2 = System::New<TTestViewer>(nullptr, "v2", &trace);
    auto* v3 = System::New<TTestViewer>(nullptr, "v3", &trace);
    for (TTestViewer* v : {v1, v2, v3}) v->SetSVGDocument(doc.get());
    TTestViewer* doomed = victim == 0 ? v1 : v2;
    // doomed is captured by reference. Each viewer's DoSVGChanged calls OnChanged after tracing
    // its name.
    v1->OnChanged = [&] { System::Free(doomed); };
    int changes = 0;
    doc->SetOnChange([&](System::TObject*) { ++changes; });
    // One option change outside any batch runs the chain once. The document's walk over its
    // viewers must go on after an entry leaves mid-walk.
    doc->GetSVG()->SetOptions(TSVGOptions{});
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(doc->GetViewers()->Count(), 2);
    if (victim == 0) {
      // v1 was told before it freed itself, and both later viewers still heard. Only v2 and v3 are
      // left to free.
      EXPECT_EQ(trace, (std::vector<std::string>{"v1", "v2", "v3"}));
      System::Free(v2);
    } else {
      // v2 was freed before its turn and never heard. Its detach leaves v1 and v3.
      EXPECT_EQ(trace, (std::vector<std::string>{"v1", "v3"}));
      v1->OnChanged = nullptr;
      System::Free(v1);
    }
    System::Free(v3);
  }
}

TEST(DocumentComponentTest, ViewersAssignedAsAList) {
  System::TObjectPtr<TTestDocument> a = System::NewOwned<TTestDocument>(nullptr);
  System::TObjectPtr<TTestDocument> b = System::NewOwned<TTestDocument>(nullptr);
  System::TObjectPtr<TTestViewer> v = System::NewOwned<TTestViewer>(nullptr, "v", nullptr);
  v->SetSVGDocument(a.get());
  // b takes the entries of a's list, while the viewer still points at a. Only free notification
  // can clear b's entry, as the checks after v.reset show.
  b->SetViewers(a->GetViewers());
  ASSERT_EQ(b->GetViewers()->Count(), 1);
  // b heard of the viewer's end too.
  v.reset();
  EXPECT_EQ(a->GetViewers()->Count(), 0);
  EXPECT_EQ(b->GetViewers()->Count(), 0);
}

// ---------------------------------------------------------------------------
// Component streams

namespace {

// Set only while a stream is being read, so the overrides below record nothing during
// construction, writing or the rest of the test.
std::vector<std::string>* StreamTrace = nullptr;

// Records its Loaded and the document's OnLoaded (with its Sender).
class TTracedDocument : public TTestDocument {
  KX_CLASS_REF(TTracedDocument, TTestDocument, System::TComponentClassRef)
public:
  explicit TTracedDocument(System::TComponent* AOwner) : TTestDocument(AOwner) {}
  // OnLoaded is attached as the object is made, so a component the reader creates has it before
  // any property is read. It records whether the Sender was the component's own document.
  void AfterConstruction() override {
    TTestDocument::AfterConstruction();
    SetOnLoaded([this](System::TObject* Sender) {
      if (StreamTrace) StreamTrace->push_back(Sender == GetSVG() ? "OnLoaded(SVG)" : "OnLoaded(?)");
    });
  }
  // Records before the inherited Loaded runs, so the trace shows whether the document's OnLoaded
  // fires inside Loaded or earlier.
  void Loaded() override {
    if (StreamTrace) StreamTrace->push_back("loaded " + Utf8(GetName()));
    TTestDocument::Loaded();
  }
};

class TTracedViewer : public TTestViewer {
  KX_CLASS_REF(TTracedViewer, TTestViewer, System::TComponentClassRef)
public:
  explicit TTracedViewer(System::TComponent* AOwner) : TTestViewer(AOwner) {}
  // "linked" shows that the viewer's SVGDocument reference was resolved by the time its Loaded
  // runs.
  void Loaded() override {
    if (StreamTrace) StreamTrace->push_back("loaded " + Utf8(GetName()) + (GetSVGDocument() ? " linked" : " unlinked"));
    TTestViewer::Loaded();
  }
};

// The document as the source stores it: its text, or its binary form.
std::string Saved(TSVGDocument* Doc, bool Binary) {
  System::TMemoryStream s;
  if (Binary)
    Doc->SaveToBinaryStream(&s);
  else
    Doc->SaveToStream(&s);
  // The bytes as saved, kept in a std::string so the text and binary forms both compare exactly.
  return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.GetSize()));
}

}  // namespace

TEST(DocumentComponentStreamTest, EachSourceRoundTripsAloneAndRelinksTheViewer) {
  // The reader creates components by class name, so both traced classes must be registered before
  // ReadComponent.
  System::RegisterClasses({TTracedDocument::StaticClass(), TTracedViewer::StaticClass()});
  TTempSVGFile file(FileSVG);
  enum class TSource { File, Lines, Embedded };
  struct TCase {
    TSource Source;
    std::vector<std::string> Stored;
    std::vector<std::string> Trace;  // while reading
  };
  // Stored is the list of the document's stored property names, apart from DPI and
  // PreferredLanguage. Trace is the order of events while the stream is read.
  const TCase cases[] = {
      // The document fires OnLoaded itself when it loads a file or text.
      {TSource::File, {"Filename"}, {"loaded Doc", "OnLoaded(SVG)", "loaded View linked"}},
      {TSource::Lines, {"Lines.Strings"}, {"OnLoaded(SVG)", "loaded Doc", "loaded View linked"}},
      // Reading "SVGX" does not: Loaded fires it.
      {TSource::Embedded, {"EmbedSVGAsBinary", "SVGX"}, {"loaded Doc", "OnLoaded(SVG)", "loaded View linked"}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(int(c.Source));
    System::TMemoryStream stream;
    std::string expected, expectedText;
    {
      System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
      form->SetName(u"Form");
      auto* doc = System::New<TTracedDocument>(form.get());
      doc->SetName(u"Doc");
      auto* view = System::New<TTracedViewer>(form.get());
      view->SetName(u"View");
      view->SetSVGDocument(doc);
      // A DPI other than the default 96, so it is stored and its read-back can be checked.
      doc->SetDPI(120);
      if (c.Source == TSource::File) {
        doc->SetFilename(file.Name());
      } else {
        doc->GetLines()->SetText(TwoCircles);
        doc->SetEmbedSVGAsBinary(c.Source == TSource::Embedded);
      }
      // Taken while the written components still exist, to compare with what the read document
      // saves.
      expected = Saved(doc->GetSVG(), c.Source == TSource::Embedded);
      expectedText = Saved(doc->GetSVG(), false);
      stream.WriteComponent(form.get());
    }
    // Only the chosen source, besides what differs from the defaults.
    std::vector<std::string> stored = KxTest::StreamPropertyNames(&stream).at("Doc");
    // DPI and PreferredLanguage are dropped, leaving only the properties that name a source.
    std::erase_if(stored, [](const std::string& n) { return n == "DPI" || n == "PreferredLanguage"; });
    EXPECT_EQ(stored, c.Stored);

    std::vector<std::string> trace;
    StreamTrace = &trace;
    System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
    stream.SetPosition(0);
    // Reading creates a fresh Doc and View under the new form, and StreamTrace catches their
    // events.
    stream.ReadComponent(form.get());
    StreamTrace = nullptr;
    EXPECT_EQ(trace, c.Trace);
    auto* doc = dynamic_cast<TTracedDocument*>(form->FindComponent(u"Doc"));
    auto* view = dynamic_cast<TTracedViewer*>(form->FindComponent(u"View"));
    ASSERT_TRUE(doc && view);
    EXPECT_EQ(view->GetSVGDocument(), doc);
    ASSERT_EQ(doc->GetViewers()->Count(), 1);
    EXPECT_EQ(doc->GetDPI(), 120);
    EXPECT_EQ(doc->GetEmbedSVGAsBinary(), c.Source == TSource::Embedded);
    EXPECT_EQ(Saved(doc->GetSVG(), c.Source == TSource::Embedded), expected);
    EXPECT_EQ(Saved(doc->GetSVG(), false), expectedText);  // the same document, whichever the source
    // Still a working pair: a change reaches the viewer; the document goes first.
    std::vector<std::string> changes;
    doc->SetOnChange([&](System::TObject*) { changes.push_back("change"); });
    doc->GetSVG()->SetOptions(TSVGOptions{});
    EXPECT_EQ(changes.size(), 1u);
    // Freeing the read document must still clear the read viewer's reference.
    System::Free(doc);
    EXPECT_EQ(view->GetSVGDocument(), nullptr);
  }
}

// A named file that is missing raises from Loaded and stops the loading;
// the components read keep what they read, with their flags cleared.
TEST(DocumentComponentStreamTest, MissingFileRaisesFromLoaded) {
  // The file is removed when the block ends, so the stream names a path that no longer exists by
  // the time it is read.
  System::RegisterClasses({TTracedDocument::StaticClass(), TTracedViewer::StaticClass()});
  System::TMemoryStream stream;
  {
    TTempSVGFile file(FileSVG);
    System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
    auto* doc = System::New<TTracedDocument>(form.get());
    doc->SetName(u"Doc");
    doc->SetFilename(file.Name());
    stream.WriteComponent(form.get());
  }
  System::TObjectPtr<System::TComponent> form = System::NewOwned<System::TComponent>(nullptr);
  stream.SetPosition(0);
  // The open error escapes Loaded and ReadComponent. Doc was already created under the form, so it
  // can still be found and inspected.
  EXPECT_THROW(stream.ReadComponent(form.get()), System::EFOpenError);
  auto* doc = dynamic_cast<TTracedDocument*>(form->FindComponent(u"Doc"));
  ASSERT_TRUE(doc);
  // The loading flag is cleared even though Loaded raised.
  EXPECT_FALSE(doc->GetComponentState().Contains(System::TComponentStateItem::csLoading));
  EXPECT_EQ(doc->GetSVG()->Count(), 0);
}
