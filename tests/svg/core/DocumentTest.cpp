/*
 * Tests the SVG document as the root of the element tree: its defaults and which published
 * settings get stored, the option set of each build, unit factors derived from the resolution,
 * number-format checks, batched change notification, the id table and the element lists built on
 * it, ownership in the style rule table, language matching, clearing and copying, and the view
 * matrices of view boxes. Most tests make a fresh document with NewDocument, drive it through
 * public setters and watch handlers such as OnChange, OnAddStyle and OnLoaded. The batch test also
 * checks that the update count returns to zero on every exit, even when a handler raises.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/core/KxSVG/Metadata.h"
#include "svg/core/KxSVG/PaintServers.h"
#include "svg/core/KxSVG/StyleRules.h"
#include "svg/core/KxSVG/Viewports.h"
#include "tests/support/PublishedProperties.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::TProbeGroup;
using System::New;
using System::String;
using System::TMatrix;
using System::TObjectPtr;
using System::TRectF;

namespace {

// What differs between the builds.
struct TBuildExpectations {
  // Number of options SVGOptionCount must report in the build being compiled.
  std::size_t OptionCount;
  // Bit pattern that SVGDefaultComponentOptions must give through ToBits, compared as one value
  // rather than option by option.
  uint64_t ComponentOptions;
};
#if defined(KX_FMX)
// Chosen when KX_FMX is defined; the other branch holds the values for the VCL build, and
// TheOptionSetOfTheBuild checks both fields against the library.
constexpr TBuildExpectations Build{13, 1467};
#else
constexpr TBuildExpectations Build{12, 443};
#endif

// Reads the factor of unit u by indexing the factor table with the enum's underlying value, so the
// table's order has to follow TSVGUnit.
float Factor(const TSVGUnitFactors& f, TSVGUnit u) { return f[std::size_t(u)]; }

// A style rule that tells when it is freed.
class TProbeStyle : public TSVGStyle {
public:
  // Freed points at a flag the test owns and reads after the style table has removed or extracted
  // the rule, so the flag must outlive this object.
  explicit TProbeStyle(bool* Freed) : FFreed(Freed) {}
  // Setting the flag on destruction lets the test tell a freeing Remove from an ExtractPair that
  // hands the rule back alive.
  ~TProbeStyle() override { *FFreed = true; }

private:
  bool* FFreed;
};

}  // namespace

// ---------------------------------------------------------------------------
// Defaults, options, units

TEST(SVGDocumentTest, ANewDocument) {
  // Checks the defaults of a document created without an owner: size, a specified view box of the
  // same size, options, number format, resolution, rendering and aspect-ratio defaults, and an
  // empty id table.
  auto doc = NewDocument();
  EXPECT_EQ(doc->GetWidth(), 100);
  EXPECT_EQ(doc->GetHeight(), 100);
  EXPECT_TRUE(doc->GetViewBox()->GetSpecified());
  EXPECT_EQ(doc->GetViewBox()->GetRect(), TRectF(0, 0, 100, 100));
  // The document's own option bits are this one value in both builds, unlike the component default
  // that Build sets apart.
  EXPECT_EQ(doc->GetOptions().ToBits(), 443u);
  EXPECT_EQ(doc->GetFormatStr(), u"0.###");
  // The default format counts as not stored, so streaming writes FormatStr only once it has been
  // changed.
  EXPECT_FALSE(doc->IsFormatStrStored());
  EXPECT_EQ(doc->GetDPI(), 96);
  EXPECT_EQ(doc->GetOwner(), nullptr);
  EXPECT_EQ(doc->GetDefaultShapeRendering(), TSVGShapeRendering::srnGeometricPrecision);
  EXPECT_EQ(doc->GetDefaultAspectRatio()->GetAlign(), TSVGAlign::saXMidYMid);
  EXPECT_FALSE(doc->GetDefaultAspectRatio()->GetSlice());
  EXPECT_EQ(doc->GetSVGType(), TSVGElementType::etDoc);
  EXPECT_EQ(doc->GetAllItems()->Count(), 0);
}

TEST(SVGDocumentTest, PublishedSettingsAreStoredWhenTheyDiffer) {
  auto doc = NewDocument();
  const std::vector<String> names = KxTest::PublishedNames(doc.get());
  // The document's own published properties are the last nine names, in alphabetical order. Taking
  // them from the end keeps the check independent of how many names the element base adds in
  // front.
  const std::vector<String> own(names.end() - 9, names.end());
  EXPECT_EQ(own, (std::vector<String>{u"DPI", u"DefaultAspectRatio", u"DefaultColorInterpolation",
                                      u"DefaultColorRendering", u"DefaultShapeRendering", u"DefaultTextRendering",
                                      u"FormatStr", u"Options", u"PreferredLanguage"}));
  EXPECT_EQ(names.front(), u"ID");  // the element's come first
  // A setting is stored only when it differs from its default: DPI, FormatStr, Options and the
  // inherited Enabled all start unstored and all become stored after the changes below.
  EXPECT_FALSE(KxTest::IsStored(doc.get(), u"DPI"));
  EXPECT_FALSE(KxTest::IsStored(doc.get(), u"FormatStr"));
  EXPECT_FALSE(KxTest::IsStored(doc.get(), u"Options"));
  EXPECT_FALSE(KxTest::IsStored(doc.get(), u"Enabled"));
  doc->SetDPI(72);
  doc->SetFormatStr(u"0.0");
  // An empty option set differs from the default, so Options becomes stored.
  doc->SetOptions(TSVGOptions{});
  doc->SetEnabled(false);
  EXPECT_TRUE(KxTest::IsStored(doc.get(), u"DPI"));
  EXPECT_TRUE(KxTest::IsStored(doc.get(), u"FormatStr"));
  EXPECT_TRUE(KxTest::IsStored(doc.get(), u"Options"));
  EXPECT_TRUE(KxTest::IsStored(doc.get(), u"Enabled"));
}

TEST(SVGDocumentTest, TheOptionSetOfTheBuild) {
  // Both values differ between the builds; Build holds the expected pair for the build being
  // compiled.
  EXPECT_EQ(SVGOptionCount, Build.OptionCount);
  EXPECT_EQ(SVGDefaultComponentOptions().ToBits(), Build.ComponentOptions);
  // The document's own default is the same set by name in both builds.
  EXPECT_EQ(NewDocument()->GetOptions(), SVGDefaultOptions());
}

TEST(SVGDocumentTest, OptionsChangeOnlyWhenTheyDiffer) {
  auto doc = NewDocument();
  // GetItem, given the index that Add returns, yields the probe as a plain element pointer, which
  // is why the cast below is needed to reach its reset counter.
  auto* probe = doc->GetItem(doc->Add(New<TProbeGroup>(doc.get())));
  auto* resets = &static_cast<TProbeGroup*>(probe)->Resets;
  *resets = 0;
  int changes = 0;
  doc->SetOnChange([&](System::TObject* Sender) {
    ++changes;
    EXPECT_EQ(Sender, doc.get());
  });
  // Setting options equal to the current ones does nothing: no OnChange and no cache reset in the
  // tree.
  doc->SetOptions(doc->GetOptions());
  EXPECT_EQ(changes, 0);
  EXPECT_EQ(*resets, 0);
  // A different set fires one OnChange with the document as Sender and resets the probe's caches
  // once. Compact export then shows on both the document and its child.
  doc->SetOptions(TSVGOptions{TSVGOption::soCompactExport});
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(*resets, 1);
  EXPECT_TRUE(doc->IsCompactXML());
  EXPECT_TRUE(probe->IsCompactXML());
}

TEST(SVGDocumentTest, ResolutionAndUnitFactors) {
  auto doc = NewDocument();
  const TSVGUnitFactors f = doc->GetUnitFactors();
  struct Case {
    TSVGUnit Unit;
    float Pixels;
  };
  // Pixels per unit at 96 DPI: an inch is 96, a point 96/72 ≈ 1.33333, a pica 16, a millimetre
  // 96/25.4 ≈ 3.77953, a centimetre ten times that. The font units follow a font size of 11 with
  // an x-height of half of it, and none, pixels and percent are 1.
  const Case cases[] = {{TSVGUnit::suNone, 1},
                        {TSVGUnit::suPixels, 1},
                        {TSVGUnit::suInches, 96},
                        {TSVGUnit::suPoints, 1.33333f},
                        {TSVGUnit::suPicas, 16},
                        {TSVGUnit::suMillimeters, 3.77953f},
                        {TSVGUnit::suCentimeters, 37.7953f},
                        {TSVGUnit::suFontSize, 11},
                        {TSVGUnit::suFontXHeight, 5.5f},
                        {TSVGUnit::suPercent, 1}};
  for (const Case& c : cases)
    EXPECT_NEAR(Factor(f, c.Unit), c.Pixels, 0.0001) << System::StringToUTF8(System::EnumName(c.Unit));
  // A requested DPI of 5 is stored as 10, and the inch factor follows the stored value rather than
  // the requested one.
  doc->SetDPI(5);
  EXPECT_EQ(doc->GetDPI(), 10);
  EXPECT_NEAR(Factor(doc->GetUnitFactors(), TSVGUnit::suInches), 10, 0);
  // Elements convert with their document's factors.
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  g->GetXu()->SetUnit(TSVGUnit::suInches);
  g->GetXu()->SetRaw(2);
  EXPECT_FLOAT_EQ(g->GetX(), 20);
}

TEST(SVGDocumentTest, FormatStrMustWriteNumbers) {
  auto doc = NewDocument();
  doc->SetFormatStr(u"0.00");
  EXPECT_EQ(doc->GetFormatStr(), u"0.00");
  EXPECT_TRUE(doc->IsFormatStrStored());
  // A format that writes no number is rejected with EConvertError, and the previous format stays
  // in place.
  EXPECT_THROW(doc->SetFormatStr(u"abc"), System::EConvertError);
  EXPECT_EQ(doc->GetFormatStr(), u"0.00");
  // A new element reads its number format from its document.
  TObjectPtr<TSVGGroup> g(New<TSVGGroup>(doc.get()));
  EXPECT_EQ(g->GetFormatStr(), u"0.00");
}

// ---------------------------------------------------------------------------
// Change batching, element lists, id lookups

TEST(SVGDocumentTest, ABatchEndsInOneChangeWithoutElementEvents) {
  auto doc = NewDocument();
  int added = 0;
  std::vector<System::TObject*> changes;
  doc->SetOnAddElement([&](System::TObject*, TSVGElement*) { ++added; });
  doc->SetOnChange([&](System::TObject* Sender) { changes.push_back(Sender); });
  // While the document batches, OnAddElement stays silent and element changes are held back.
  // EndUpdate then reports a single OnChange with a null Sender, which is the one entry expected
  // below.
  doc->BeginUpdate();
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  g->Add(New<TSVGGroup>(doc.get()));
  g->SetTitle(u"t");
  doc->EndUpdate();
  EXPECT_EQ(added, 0);
  EXPECT_EQ(changes, std::vector<System::TObject*>{nullptr});
  changes.clear();
  g->BeginUpdate();  // an element's own batch still reports each change
  g->SetTitle(u"u");
  g->EndUpdate();
  // The element's own batch reports its title change with the element as Sender, followed by a
  // null-Sender change when that batch ends.
  EXPECT_EQ(changes, (std::vector<System::TObject*>{g, nullptr}));
}

// The change handler raises when a batch ends (Sender nil): the batch
// operations end their update on every exit. On the normal path the
// handler's exception leaves; when the operation itself raises, its own
// exception leaves and the handler's gives way.
TEST(SVGDocumentTest, AHandlerThatRaisesAtTheEndOfABatch) {
  // The source holds a group with a rect and is saved in binary form; it supplies the Assign,
  // clone and binary-load cases.
  auto source = NewDocument();
  source->LoadFromText(u"<svg><g id='g'><rect id='r' width='5'/></g></svg>");
  System::TMemoryStream saved;
  source->SaveToBinaryStream(&saved);
  const std::vector<uint8_t> bytes(saved.Memory(), saved.Memory() + saved.GetSize());
  // Loads the first Size bytes of the saved binary form; half the size makes a truncated stream
  // whose load must fail with the loader's own exception.
  const auto loadBytes = [&](TSVGDocument* Doc, std::size_t Size) {
    auto stream = System::NewOwned<System::TPointerStream>(bytes.data(), int64_t(Size));
    Doc->LoadFromBinaryStream(stream.get());
  };
  const struct {
    const char* Name;
    std::function<void(TSVGDocument*)> Run;
    const char* Leaves;  // "handler", or "own" for the operation's own exception
    // How many null-Sender changes the case reaches. Only the clone case ends two batches, one for
    // the rect and one for the group.
    int BatchEnds = 1;
  } cases[] = {
      {"Clear", [](TSVGDocument* Doc) { Doc->Clear(); }, "handler"},
      {"Assign", [&](TSVGDocument* Doc) { Doc->Assign(source.get()); }, "handler"},
      {"load", [](TSVGDocument* Doc) { Doc->LoadFromText(u"<svg><rect/></svg>"); }, "handler"},
      {"binary load", [&](TSVGDocument* Doc) { loadBytes(Doc, bytes.size()); }, "handler"},
      {"an element's bounds",
       [](TSVGDocument* Doc) {
         Doc->GetItem(0)->SetBoundsRect({1, 2, 3, 4});
       },
       "handler"},
      // Each element's clone is a batch of its own: the rect's end raises,
      // and the group's end, with that exception leaving, gives way to it.
      {"a clone into the document",
       [&](TSVGDocument* Doc) { TObjectPtr<TSVGElement> clone(source->GetItem(0)->Clone(Doc)); }, "handler", 2},
      {"load of an unknown element",
       [](TSVGDocument* Doc) {
         // Removing soSkipUnknownXML turns the unknown element into an error, so the load raises
         // its own exception rather than skipping it.
         Doc->SetOptions(Doc->GetOptions() - TSVGOptions{TSVGOption::soSkipUnknownXML});
         Doc->LoadFromText(u"<svg><rect/><nonsense/></svg>");
       },
       "own"},
      {"truncated binary load", [&](TSVGDocument* Doc) { loadBytes(Doc, bytes.size() / 2); }, "own"},
      {"a scope left by an exception",
       [](TSVGDocument* Doc) {
         // The scope ends the batch in its destructor while the body's exception unwinds. The
         // handler raises there, yet the body's runtime_error is the one that must leave.
         TSVGUpdateScope update(Doc);
         Doc->GetItem(0)->SetTitle(u"t");
         throw std::runtime_error("body");
       },
       "own"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    // Each case starts from a document already holding one rect, so the cases that use GetItem(0)
    // find an element.
    doc->LoadFromText(u"<svg><rect id='a'/></svg>");
    // The id table's size before the case. In the clone case the clone is freed at the end of its
    // lambda, and the table must return to this size.
    const int registered = doc->GetAllItems()->Count();
    int batchEnds = 0, loaded = 0;
    doc->SetOnChange([&](System::TObject* Sender) {
      // Only batch ends, marked by a null Sender, raise; single element changes pass through.
      if (Sender) return;
      ++batchEnds;
      // logic_error marks the handler's exception, so the catches below can tell it from the
      // operation's own exceptions, which must derive from std::exception.
      throw std::logic_error("handler");
    });
    doc->SetOnLoaded([&](System::TObject*) { ++loaded; });
    std::string leaves = "none";
    try {
      c.Run(doc.get());
    } catch (const std::logic_error&) {
      leaves = "handler";
    } catch (const std::exception&) {
      leaves = "own";
    }
    EXPECT_EQ(leaves, c.Leaves);
    EXPECT_EQ(batchEnds, c.BatchEnds);
    // Whichever exception left, every batch must have closed, leaving the update count at zero.
    EXPECT_EQ(doc->GetUpdateCount(), 0);
    if (std::strcmp(c.Name, "a clone into the document") == 0) {
      EXPECT_EQ(doc->GetAllItems()->Count(), registered);
    }
    // Names containing load but not binary are the text loads. Each of them fires OnLoaded once,
    // including the one that fails on the unknown element.
    if (std::strstr(c.Name, "load") && !std::strstr(c.Name, "binary")) {
      EXPECT_EQ(loaded, 1);
    }
    // The document reports single changes again.
    doc->SetOnChange([&](System::TObject*) { ++batchEnds; });
    // A single change after the case reaches the new handler at once, which shows the document is
    // no longer batching.
    doc->SetTitle(u"again");
    EXPECT_EQ(batchEnds, c.BatchEnds + 1);
  }
}

TEST(SVGDocumentTest, ElementListsFollowTheIdTable) {
  auto doc = NewDocument();
  auto* defs = doc->GetItem(doc->Add(New<TSVGDefs>(doc.get())));
  defs->Add(New<TSVGLinearGradient>(doc.get()));
  // The gradient, marker and pattern lists are read from the id table, so they grow as elements of
  // those types join the tree under defs.
  EXPECT_EQ(doc->GetGradients().size(), 1u);
  EXPECT_TRUE(doc->GetMarkers().empty());
  auto* radial = defs->GetItem(defs->Add(New<TSVGRadialGradient>(doc.get())));
  defs->Add(New<TSVGMarker>(doc.get()));
  defs->Add(New<TSVGPattern>(doc.get()));
  EXPECT_EQ(doc->GetGradients().size(), 2u);
  EXPECT_EQ(doc->GetMarkers().size(), 1u);
  EXPECT_EQ(doc->GetPatterns().size(), 1u);
  // Freeing an element takes it out of the table and therefore out of the lists built on it.
  System::Free(radial);
  EXPECT_EQ(doc->GetGradients().size(), 1u);
  // Elements read from text enter the table under the ids they read.
  doc->LoadFromText(u"<svg><defs><linearGradient id='a'/><marker id='m'/><radialGradient id='b'/></defs></svg>");
  ASSERT_EQ(doc->GetGradients().size(), 2u);
  // The list's order is not fixed, so the ids are sorted before they are compared.
  std::vector<String> ids{doc->GetGradients()[0]->GetID(), doc->GetGradients()[1]->GetID()};
  std::sort(ids.begin(), ids.end());
  EXPECT_EQ(ids, (std::vector<String>{u"a", u"b"}));
  ASSERT_EQ(doc->GetMarkers().size(), 1u);
  EXPECT_EQ(doc->GetMarkers()[0]->GetID(), u"m");
}

TEST(SVGDocumentTest, OnlyGraphicElementsAreGraphicTargets) {
  auto doc = NewDocument();
  auto* metadata = doc->GetItem(doc->Add(New<TSVGMetadata>(doc.get())));
  metadata->SetID(u"m");
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  g->SetID(u"g");
  // found starts non-null so the test can see that a failed lookup resets it to nullptr.
  TSVGGraphicElement* found = static_cast<TSVGGraphicElement*>(g);
  // Metadata is registered under its id but is not a graphic element, so the typed lookup fails
  // even though the id exists.
  EXPECT_FALSE(doc->GetAllItems()->TryGetGraphicElement(u"m", found));
  EXPECT_EQ(found, nullptr);
  EXPECT_FALSE(doc->GetAllItems()->TryGetGraphicElement(u"none", found));
  EXPECT_TRUE(doc->GetAllItems()->TryGetGraphicElement(u"g", found));
  EXPECT_EQ(found, g);
}

// ---------------------------------------------------------------------------
// Style table

TEST(SVGDocumentTest, RemovedRulesAreFreedAndExtractedOnesStay) {
  auto doc = NewDocument();
  std::vector<std::string> events;
  doc->SetOnAddStyle(
      [&](System::TObject*, TSVGStyle* S) { events.push_back("add " + System::StringToUTF8(S->GetName())); });
  doc->SetOnRemoveStyle(
      [&](System::TObject*, TSVGStyle* S) { events.push_back("remove " + System::StringToUTF8(S->GetName())); });
  bool removedFreed = false, extractedFreed = false;
  // Each probe's flag shows whether the table freed it: Remove must free its rule, while
  // ExtractPair must hand it back alive.
  auto* removed = New<TProbeStyle>(&removedFreed);
  removed->SetName(u"a");
  auto* extracted = New<TProbeStyle>(&extractedFreed);
  extracted->SetName(u"b");
  doc->GetStyles()->Add(u"a", removed);
  doc->GetStyles()->Add(u"b", extracted);
  doc->GetStyles()->Remove(u"a");
  EXPECT_TRUE(removedFreed);
  // The extracted rule is handed to kept, which frees it at the end of the test.
  TObjectPtr<TSVGStyle> kept(doc->GetStyles()->ExtractPair(u"b").Value);
  EXPECT_FALSE(extractedFreed);
  // Remove and ExtractPair both fire OnRemoveStyle, in the order the calls were made.
  EXPECT_EQ(events, (std::vector<std::string>{"add a", "add b", "remove a", "remove b"}));
  // Rules still in the table go with the document, silently.
  bool lastFreed = false;
  // Freeing a document frees the rules still in its table without firing OnRemoveStyle; the
  // handler below fails the test if it runs.
  TSVGDocument* other = New<TSVGDocument>(nullptr);
  other->GetStyles()->Add(u"c", New<TProbeStyle>(&lastFreed));
  other->SetOnRemoveStyle([&](System::TObject*, TSVGStyle*) { ADD_FAILURE(); });
  System::Free(other);
  EXPECT_TRUE(lastFreed);
}

// ---------------------------------------------------------------------------
// Languages

TEST(SVGDocumentTest, SupportsLanguageAgainstThePreferredList) {
  // Pins the user's preferred languages to French for this test; the destructor puts the previous
  // provider back.
  KxTest::TFixedLanguages user({u"fr-FR"});
  auto doc = NewDocument();
  EXPECT_EQ(doc->GetPreferredLanguage(), u"fr-FR");  // the user's, at creation
  // A comma-separated list of preferred tags that the document matches against once the locale
  // option is turned off.
  doc->SetPreferredLanguage(u"en-GB,de");
  // With the locale option (default) the user's languages decide.
  EXPECT_TRUE(doc->SupportsLanguage(u"fr"));
  EXPECT_FALSE(doc->SupportsLanguage(u"en"));
  TSVGOptions options = doc->GetOptions();
  // From here the document's own list, en-GB and de, decides.
  doc->SetOptions(options.Exclude(TSVGOption::soUseLocaleForLanguage));
  struct Case {
    const char16_t* Language;
    bool Supported;
  };
  // A part names a preferred language by the same tag or the same primary
  // subtag; a part that merely begins a preferred one does not.
  const Case cases[] = {{u"en", true},    {u"", false},    {u"fr, de", true}, {u"fr", false},
                        {u"EN-gb", true}, {u" , ", false}, {u"en-US", true},  {u"de-AT", true},
                        {u"e", false},    {u"en-", true},  {u"eng", false},   {u"-GB", false}};
  // Against en-GB and de: EN-gb matches regardless of case, en-US and de-AT share a primary
  // subtag, and a list such as "fr, de" matches on any of its parts. eng and e merely share
  // letters with en and fail, as do a blank list and one of separators only.
  for (const Case& c : cases)
    EXPECT_EQ(doc->SupportsLanguage(c.Language), c.Supported) << System::StringToUTF8(c.Language);
  // A primary subtag of one letter (private use) is no language of its own.
  doc->SetPreferredLanguage(u"x-klingon");
  // Only the full private-use tag matches, regardless of case; x-elvish shares just the one-letter
  // x, which does not count.
  EXPECT_TRUE(doc->SupportsLanguage(u"X-Klingon"));
  EXPECT_FALSE(doc->SupportsLanguage(u"x-elvish"));
}

TEST(SVGDocumentTest, PreferredLanguagesFromTheEnvironment) {
  struct Case {
    std::map<std::string, std::string> Env;
    std::vector<String> Expected;
  };
  // Each case is a fake environment. A LANGUAGE value lists colon-separated tags and decides when
  // it is neither empty nor C. Otherwise the first of LC_ALL, LC_MESSAGES and LANG that is set
  // decides, and C or POSIX there yields no language. The codeset after a dot and the modifier
  // after @ are dropped, and underscores become hyphens.
  const Case cases[] = {
      {{}, {}},
      {{{"LANG", "en_US.UTF-8"}}, {u"en-US"}},
      {{{"LANG", "C.UTF-8"}}, {}},
      {{{"LC_ALL", "POSIX"}, {"LANG", "de_DE"}}, {}},  // the first one set decides
      {{{"LC_MESSAGES", "pt_BR@latin"}, {"LANG", "de_DE"}}, {u"pt-BR"}},
      {{{"LANGUAGE", "fr_CA:fr:en"}, {"LANG", "de_DE"}}, {u"fr-CA", u"fr", u"en"}},
      {{{"LANGUAGE", ""}, {"LANG", "de_DE.UTF-8"}}, {u"de-DE"}},
      {{{"LANGUAGE", "C"}, {"LANG", "nl_NL"}}, {u"nl-NL"}},
  };
  for (const Case& c : cases) {
    // Looks names up in the case's map in place of the process environment, giving nullptr for an
    // unset name, as getenv does.
    auto getenv = [&](const char* name) -> const char* {
      auto it = c.Env.find(name);
      return it == c.Env.end() ? nullptr : it->second.c_str();
    };
    EXPECT_EQ(SVGLanguagesFromEnvironment(getenv), c.Expected);
  }
}

// ---------------------------------------------------------------------------
// Copying and clearing

TEST(SVGDocumentTest, ClearKeepsTheSettingsAndFreesTreeAndRules) {
  auto doc = NewDocument();
  doc->SetDPI(120);
  doc->SetFormatStr(u"0.0");
  doc->SetPreferredLanguage(u"de");
  doc->DoAddStyle(u"g", u"fill:red");
  doc->Add(New<TSVGGroup>(doc.get()));
  // A group created for the document but never added to the tree. Clear must leave its
  // registration in place.
  TObjectPtr<TSVGGroup> held(New<TSVGGroup>(doc.get()));
  int changes = 0;
  doc->SetOnChange([&](System::TObject* Sender) {
    ++changes;
    // Clear reports itself as a single change with a null Sender.
    EXPECT_EQ(Sender, nullptr);
  });
  // Clear drops the children and the style rules but keeps DPI, number format and preferred
  // language.
  doc->Clear();
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(doc->Count(), 0);
  EXPECT_EQ(doc->GetStyles()->Count(), 0);
  EXPECT_EQ(doc->GetDPI(), 120);
  EXPECT_EQ(doc->GetFormatStr(), u"0.0");
  EXPECT_EQ(doc->GetPreferredLanguage(), u"de");
  // An element held outside the tree stays registered with its document.
  EXPECT_TRUE(doc->GetAllItems()->ContainsKey(held->GetID()));
}

TEST(SVGDocumentTest, CloneAndAssignCopyTheDocument) {
  auto doc = NewDocument();
  doc->SetDPI(72);
  doc->DoAddStyle(u"rect", u"fill:red");
  auto* g = doc->GetItem(doc->Add(New<TSVGGroup>(doc.get())));
  g->SetID(u"g");
  // Cloning with no owner yields a new document whose copied children are owned by the copy, not
  // by the original.
  TObjectPtr<TSVGElement> clone(doc->Clone(nullptr));
  auto* copy = static_cast<TSVGDocument*>(clone.get());
  EXPECT_EQ(copy->GetDPI(), 72);
  ASSERT_EQ(copy->Count(), 1);
  EXPECT_EQ(copy->GetItem(0)->GetID(), u"g");
  EXPECT_EQ(copy->GetItem(0)->GetOwner(), copy);
  TSVGStyle* rule = nullptr;
  ASSERT_TRUE(copy->GetStyles()->TryGetValue(u"rect", rule));
  // The copy holds its own rule object with the same declarations, not the original's.
  EXPECT_NE(rule, doc->GetStyles()->GetItem(u"rect"));  // its own rule object
  EXPECT_EQ(rule->GetValue(u"fill"), u"red");

  auto target = NewDocument();
  target->Add(New<TSVGDefs>(target.get()));
  // Assign replaces the target's existing defs with the source's group and copies the rule table
  // across.
  target->Assign(doc.get());
  ASSERT_EQ(target->Count(), 1);
  EXPECT_TRUE(target->GetItem(0)->Is<TSVGGroup>());
  EXPECT_EQ(target->GetItem(0)->GetOwner(), target.get());
  EXPECT_EQ(target->GetStyles()->Count(), 1);
}

// ---------------------------------------------------------------------------
// View matrices

TEST(SVGDocumentTest, TheDeclaredSizeFitsWithTheDefaultAspectRatio) {
  auto doc = NewDocument();
  doc->SetWidth(200);
  doc->SetHeight(100);
  doc->GetViewBox()->SetRect(TRectF(0, 0, 200, 100));  // what loading leaves without a viewBox
  doc->GetViewBox()->SetSpecified(false);
  // With no viewBox, the declared 200 by 100 is fitted into a 100 by 100 target by xMidYMid meet.
  // The scale is min(100/200, 100/100) = 0.5, so the content is 50 high and is centred by moving
  // it down (100 − 50) / 2 = 25.
  const TMatrix m = doc->GetViewMatrix(TRectF(0, 0, 100, 100));
  EXPECT_FLOAT_EQ(m.m11, 0.5f);
  EXPECT_FLOAT_EQ(m.m22, 0.5f);
  EXPECT_FLOAT_EQ(m.m31, 0);
  EXPECT_FLOAT_EQ(m.m32, 25);
}

TEST(SVGDocumentTest, ViewBoxMapping) {
  struct Case {
    const char16_t* Name;
    TRectF ViewBox;
    TSVGAlign Align;
    bool Slice;
    TRectF Target;
    float ScaleX, ScaleY, TranslateX, TranslateY;
  };
  // Meet uses the smaller of the two scales and slice the larger. In max slice the scale is
  // max(0.5, 1) = 1, and aligning the right edges moves x by 100 − 200 = −100. In min meet the
  // origin 50 scaled by 0.5 moves everything by −25. An empty box keeps scale 1 and maps to the
  // target's centre, 50.
  const Case cases[] = {
      {u"mid meet", {0, 0, 200, 100}, TSVGAlign::saXMidYMid, false, {0, 0, 100, 100}, 0.5f, 0.5f, 0, 25},
      {u"max slice", {0, 0, 200, 100}, TSVGAlign::saXMaxYMax, true, {0, 0, 100, 100}, 1, 1, -100, 0},
      {u"none", {0, 0, 200, 100}, TSVGAlign::saNone, false, {10, 20, 110, 120}, 0.5f, 1, 10, 20},
      {u"min meet, origin", {50, 50, 250, 150}, TSVGAlign::saXMinYMin, false, {0, 0, 100, 100}, 0.5f, 0.5f, -25, -25},
      {u"unit box", {0, 0, 1, 1}, TSVGAlign::saXMidYMid, false, {0, 0, 100, 100}, 100, 100, 0, 0},
      {u"half box", {0, 0, 0.5f, 0.5f}, TSVGAlign::saXMidYMid, false, {0, 0, 100, 100}, 200, 200, 0, 0},
      {u"empty box", {0, 0, 0, 0}, TSVGAlign::saXMidYMid, false, {0, 0, 100, 100}, 1, 1, 50, 50},
  };
  for (const Case& c : cases) {
    // A symbol with no owner is enough to exercise the mapping.
    TObjectPtr<TSVGSymbol> view(New<TSVGSymbol>(nullptr));
    view->GetViewBox()->SetRect(c.ViewBox);
    view->GetAspectRatio()->SetAlign(c.Align);
    view->GetAspectRatio()->SetSlice(c.Slice);
    const TMatrix m = view->GetViewMatrix(c.Target);
    SCOPED_TRACE(System::StringToUTF8(c.Name));
    EXPECT_FLOAT_EQ(m.m11, c.ScaleX);
    EXPECT_FLOAT_EQ(m.m22, c.ScaleY);
    EXPECT_FLOAT_EQ(m.m31, c.TranslateX);
    EXPECT_FLOAT_EQ(m.m32, c.TranslateY);
  }
  // Without a viewBox and with align none: the old scale, moved to the corner.
  TObjectPtr<TSVGSymbol> view(New<TSVGSymbol>(nullptr));
  view->GetAspectRatio()->SetAlign(TSVGAlign::saNone);
  // The overload that takes a matrix keeps the given scale and only appends a translation to the
  // target's top-left corner.
  const TMatrix m = view->GetViewMatrix(TMatrix::CreateScaling(2, 3), TRectF(5, 6, 50, 60));
  EXPECT_EQ(m, TMatrix::CreateScaling(2, 3) * TMatrix::CreateTranslation(5, 6));
}
