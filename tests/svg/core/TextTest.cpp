// The text content model: mixed content, per-character lists through nested
// spans, chunking, tref references, reading and writing. Nothing here
// differs between the two builds.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <thread>
#include <vector>

#include "svg/core/KxSVG.Text.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/GraphicElement.h"
#include "svg/types/KxSVGUtils.Keywords.h"
#include "tests/support/SVGTestSurface.h"
#include "tests/svg/core/CoreTestSupport.h"

namespace {

using namespace KxTest;
using System::String;
using System::TMatrix;

// Per build: the FMX form of converting one string draws the overline
// inside the line box at 0.2 to 0.23 of its height (within the capitals),
// the VCL form at 0.11 to 0.15 (above them).
constexpr bool kConvertedOverlineAboveCapitals = !SVGIsFmxBuild;

std::string Utf8(const String& S) { return System::StringToUTF8(S); }

System::TObjectPtr<TSVGDocument> Load(const char16_t* Text) {
  auto doc = NewDocument();
  doc->LoadFromText(Text);
  return doc;
}

TSVGCustomText* TextAt(TSVGElement* Parent, int Index) {
  auto* t = dynamic_cast<TSVGCustomText*>(Parent->GetItem(Index));
  EXPECT_NE(t, nullptr);
  return t;
}

std::string SaveText(TSVGDocument* Doc) {
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream, 0);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
}

// The element's font with its font properties made its own (not inherited
// from the parent), so values set on it are the ones laid out.
TSVGFont* OwnFont(TSVGGraphicElement* E) {
  using P = TSVGStyleProperty;
  for (P p : {P::ipFontFamily, P::ipFontSize, P::ipFontStyle, P::ipFontVariant, P::ipFontWeight, P::ipTextDecoration})
    E->SetInherited(p, false);
  return E->GetFont();
}

TSVGTextChunks Chunk(TSVGCustomText* Text) {
  TSVGTextChunks chunks;
  Text->ResetTextState();
  Text->ChunkText(nullptr, TMatrix::Identity(), chunks);
  return chunks;
}

// The x of every character of the chunks, in order, NaN where none is
// specified.
std::vector<float> SpecifiedX(const TSVGTextChunks& Chunks) {
  std::vector<float> xs;
  for (const TSVGTextChunk& c : Chunks)
    for (const TSVGCharChunk& ch : c.Chars) xs.push_back(ch.XIsSpecified ? ch.X : -1);
  return xs;
}

TEST(SVGTextTest, MixedContentKeepsDocumentOrder) {
  struct Case {
    const char16_t* Svg;
    const char* Own;
    std::vector<const char*> Children;
    const char* Line;
  };
  const Case cases[] = {
      {u"<svg><text><tspan>A</tspan>B</text></svg>", "", {"A", "B"}, "AB"},
      {u"<svg><text>A<tspan>B</tspan>C</text></svg>", "A", {"B", "C"}, "ABC"},
      {u"<svg><text>  a</text></svg>", "a", {}, "a"},
      {u"<svg><text>A<tspan>B<tspan>C</tspan>D</tspan>E</text></svg>", "A", {"B", "E"}, "ABCDE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    TSVGCustomText* text = TextAt(doc.get(), 0);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(Utf8(text->GetText()), c.Own);
    ASSERT_EQ(text->Count(), int(c.Children.size()));
    for (int i = 0; i < text->Count(); ++i) {
      EXPECT_EQ(TextAt(text, i)->ClassName(), u"TSVGTextSpan");
      EXPECT_EQ(Utf8(TextAt(text, i)->GetText()), c.Children[i]);
    }
    EXPECT_EQ(Utf8(text->GetLineText()), c.Line);
    // The chunks and a saved and reloaded copy keep the same order.
    TSVGTextChunks chunks = Chunk(text);
    std::string all;
    for (const TSVGTextChunk& ch : chunks) {
      all += Utf8(ch.Text);
      EXPECT_EQ(ch.Chars.size(), ch.Text.size());
    }
    EXPECT_EQ(all, c.Line);
    auto again = NewDocument();
    again->LoadFromText(System::UTF8ToString(SaveText(doc.get())));
    EXPECT_EQ(Utf8(TextAt(again.get(), 0)->GetLineText()), c.Line);
  }
}

TEST(SVGTextTest, PositionListsAtDepthOne) {
  auto doc = Load(u"<svg><text x='10 20 30'>ab<tspan>cd</tspan></text></svg>");
  TSVGTextChunks chunks = Chunk(TextAt(doc.get(), 0));
  ASSERT_EQ(chunks.size(), 3u);
  EXPECT_EQ(Utf8(chunks[0].Text), "a");
  EXPECT_EQ(Utf8(chunks[1].Text), "b");
  EXPECT_EQ(Utf8(chunks[2].Text), "cd");
  EXPECT_EQ(SpecifiedX(chunks), (std::vector<float>{10, 20, 30, -1}));
  EXPECT_EQ(chunks[2].Chars[0].Element, TextAt(TextAt(doc.get(), 0), 0));

  // A span without lists continues the parent's chunk; a nested span's own
  // x starts one, and the text after it continues that one.
  auto doc2 = Load(u"<svg><text x='5'>ab<tspan>cd<tspan x='40'>e</tspan>f</tspan></text></svg>");
  chunks = Chunk(TextAt(doc2.get(), 0));
  ASSERT_EQ(chunks.size(), 2u);
  EXPECT_EQ(Utf8(chunks[0].Text), "abcd");
  EXPECT_EQ(Utf8(chunks[1].Text), "ef");
  EXPECT_EQ(SpecifiedX(chunks), (std::vector<float>{5, -1, -1, -1, 40, -1}));
}

TEST(SVGTextTest, PositionListsThroughNestedSpans) {
  auto doc = Load(
      u"<svg><text x='10 20 30 40 50 60 70 80' rotate='1 2 3 4 5 6 7'>"
      u"xy<tspan>ab<tspan>cd</tspan></tspan><tspan>ef</tspan></text></svg>");
  TSVGCustomText* text = TextAt(doc.get(), 0);
  // Two passes give the same answer (the running state restarts).
  for (int pass = 0; pass < 2; ++pass) {
    TSVGTextChunks chunks = Chunk(text);
    EXPECT_EQ(SpecifiedX(chunks), (std::vector<float>{10, 20, 30, 40, 50, 60, 70, 80}));
    std::vector<float> rotate;
    for (const TSVGTextChunk& c : chunks)
      for (const TSVGCharChunk& ch : c.Chars) rotate.push_back(ch.Rotate);
    EXPECT_EQ(rotate, (std::vector<float>{1, 2, 3, 4, 5, 6, 7, 7}));
    EXPECT_EQ(text->GetCurrentTextIndex(), 8u);
  }
}

TEST(SVGTextTest, RotateRepeatsItsLastEntry) {
  auto doc = Load(u"<svg><text rotate='10 20'>abcd</text></svg>");
  TSVGCustomText* text = TextAt(doc.get(), 0);
  EXPECT_EQ(text->GetRotate(0), 10);
  EXPECT_EQ(text->GetRotate(2), 20);
  EXPECT_EQ(text->GetRotate(3), 20);
}

TEST(SVGTextTest, PercentagesResolveAgainstTheViewport) {
  auto doc = Load(u"<svg><text x='50% 10' y='10%' dx='25%' dy='20%'>ab</text></svg>");
  doc->SetWidth(200);
  doc->SetHeight(100);
  TSVGCustomText* text = TextAt(doc.get(), 0);
  EXPECT_FLOAT_EQ(text->GetX(0), 100);
  EXPECT_FLOAT_EQ(text->GetX(1), 10);
  EXPECT_FLOAT_EQ(text->GetY(0), 10);
  EXPECT_FLOAT_EQ(text->GetDX(0), 50);
  EXPECT_FLOAT_EQ(text->GetDY(0), 20);
  EXPECT_FLOAT_EQ(text->GetX(), 100);
  auto boxed = Load(u"<svg width='200' height='100' viewBox='0 0 400 50'><text x='50%' y='50%'>a</text></svg>");
  EXPECT_FLOAT_EQ(TextAt(boxed.get(), 0)->GetX(0), 200);
  EXPECT_FLOAT_EQ(TextAt(boxed.get(), 0)->GetY(0), 25);
}

// xml:space="default": line breaks go, tabs become spaces, runs of spaces
// become one across the element boundaries, and the text loses its leading
// and trailing space; "preserve": line breaks and tabs become spaces and all
// stay. A saved and reloaded copy reads the same.
TEST(SVGTextTest, WhiteSpaceFollowsXmlSpace) {
  struct Case {
    const char16_t* Svg;
    const char* Line;
  };
  const Case cases[] = {
      {u"<svg><text>\n  <tspan>One</tspan>\n  <tspan>word</tspan>\n</text></svg>", "One word"},
      {u"<svg><text>a<tspan>b</tspan></text></svg>", "ab"},
      {u"<svg><text><tspan>a </tspan> b <tspan> c</tspan> </text></svg>", "a b c"},
      {u"<svg><text> a \t b\n c </text></svg>", "a b c"},
      {u"<svg><text>a\nb</text></svg>", "ab"},
      {u"<svg><text><tspan>A</tspan>B</text></svg>", "AB"},
      {u"<svg><text xml:space='preserve'> a\tb\nc  </text></svg>", " a b c  "},
      {u"<svg><text xml:space='preserve'><tspan>a</tspan>  <tspan>b</tspan></text></svg>", "a  b"},
      {u"<svg><g xml:space='preserve'><text>  x  </text></g></svg>", "  x  "},
      {u"<svg><text xml:space='preserve'>a<tspan xml:space='default'>  b  </tspan></text></svg>", "a b"},
      {u"<svg><text>a <tspan xml:space='preserve'>  b</tspan></text></svg>", "a   b"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    TSVGElement* parent = doc.get();
    if (parent->GetItem(0)->ClassName() != u"TSVGText") parent = parent->GetItem(0);
    EXPECT_EQ(Utf8(TextAt(parent, 0)->GetLineText()), c.Line);
    auto again = NewDocument();
    again->LoadFromText(System::UTF8ToString(SaveText(doc.get())));
    parent = again.get();
    if (parent->GetItem(0)->ClassName() != u"TSVGText") parent = parent->GetItem(0);
    EXPECT_EQ(Utf8(TextAt(parent, 0)->GetLineText()), c.Line);
  }
  // A reference's blank content is no text of its own.
  {
    auto doc = Load(u"<svg><text id='t'>abc</text><text>x <tref xlink:href='#t'>\n </tref> y</text></svg>");
    TSVGCustomText* text = TextAt(doc.get(), 1);
    EXPECT_EQ(Utf8(text->GetLineText()), "x abc y");
    EXPECT_EQ(Utf8(TextAt(text, 0)->GetText()), "abc");
  }
  // Text set in code with spaces of its own is saved so as to keep them.
  auto doc = Load(u"<svg><text>x</text></svg>");
  TextAt(doc.get(), 0)->SetText(u"a  b");
  const std::string saved = SaveText(doc.get());
  EXPECT_NE(saved.find("xml:space=\"preserve\""), std::string::npos) << saved;
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(saved));
  EXPECT_EQ(Utf8(TextAt(again.get(), 0)->GetText()), "a  b");
}

TEST(SVGTextTest, SavesListsAndTextUnderCompactExport) {
  auto doc = Load(u"<svg><text x='0' y='0 5' rotate='0'>a</text></svg>");
  doc->SetOptions(doc->GetOptions() + TSVGOptions{TSVGOption::soCompactExport});
  std::string saved = SaveText(doc.get());
  EXPECT_EQ(saved.find(" x=\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("rotate="), std::string::npos) << saved;
  EXPECT_NE(saved.find("y=\"0 5\""), std::string::npos) << saved;
  EXPECT_NE(saved.find(">a</text>"), std::string::npos) << saved;
  doc->SetOptions(doc->GetOptions() - TSVGOptions{TSVGOption::soCompactExport});
  saved = SaveText(doc.get());
  EXPECT_NE(saved.find(" x=\"0\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("rotate=\"0\""), std::string::npos) << saved;
}

TEST(SVGTextTest, TrefShowsTheNamedTextOnly) {
  struct Case {
    const char16_t* Svg;
    const char* Shown;
  };
  const Case cases[] = {
      {u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><defs><text id='t'>hello</text></defs>"
       u"<text><tref xlink:href='#t'/></text></svg>",
       "hello"},
      {u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><defs><rect id='t'/></defs>"
       u"<text><tref xlink:href='#t'/></text></svg>",
       ""},
      {u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><text><tref xlink:href='#none'/></text></svg>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    TSVGCustomText* text = TextAt(doc.get(), doc->Count() - 1);
    auto* ref = dynamic_cast<TSVGTextRef*>(text->GetItem(0));
    ASSERT_NE(ref, nullptr);
    EXPECT_EQ(Utf8(ref->GetText()), c.Shown);
    EXPECT_EQ(Utf8(text->GetLineText()), c.Shown);
    const std::string saved = SaveText(doc.get());
    EXPECT_NE(saved.find("xlink:href=\"#"), std::string::npos) << saved;
  }
}

// A tref and the text it names may be freed in either order.
TEST(SVGTextTest, TrefAndTargetFreedInEitherOrder) {
  for (bool targetFirst : {true, false}) {
    SCOPED_TRACE(targetFirst);
    auto doc = NewDocument();
    auto* target = System::New<TSVGText>(doc.get());
    doc->Add(target);
    target->SetID(u"t");
    target->SetText(u"x");
    auto* text = System::New<TSVGText>(doc.get());
    doc->Add(text);
    auto* ref = System::New<TSVGTextRef>(doc.get());
    text->Add(ref);
    ref->SetReference(u"t");
    EXPECT_EQ(Utf8(ref->GetText()), "x");
    if (targetFirst) {
      System::Free(target);
      EXPECT_EQ(Utf8(ref->GetText()), "");
      System::Free(text);
    } else {
      System::Free(text);
      ref = nullptr;
      target->SetText(u"y");
      System::Free(target);
    }
    EXPECT_EQ(doc->Count(), 0);
  }
}

TEST(SVGTextTest, SetTextSignalsOnlyAChange) {
  auto doc = NewDocument();
  auto* text = System::New<TSVGText>(doc.get());
  doc->Add(text);
  text->SetText(u"a");
  EXPECT_EQ(text->GetTextWidth(), -1);
  EXPECT_EQ(text->GetTextHeight(), -1);
  EXPECT_EQ(Utf8(text->GetText()), "a");
  text->SetXStr(u"1 2");
  EXPECT_EQ(Utf8(text->GetXStr()), "1 2");
  EXPECT_FLOAT_EQ(text->GetX(), 1);
  text->SetX(7.0f);
  EXPECT_EQ(Utf8(text->GetXStr()), "7 2");
  text->Clear();
  EXPECT_EQ(text->GetXList()->Count(), 0);
  EXPECT_EQ(Utf8(text->GetText()), "");
}

TEST(SVGTextTest, AssignPropertiesCopiesTextAndLists) {
  auto doc = Load(u"<svg><text x='1 2' dy='3' rotate='4'>ab</text><text/></svg>");
  TSVGCustomText* a = TextAt(doc.get(), 0);
  TSVGCustomText* b = TextAt(doc.get(), 1);
  b->AssignProperties(a);
  EXPECT_EQ(Utf8(b->GetText()), "ab");
  EXPECT_EQ(Utf8(b->GetXStr()), "1 2");
  EXPECT_EQ(Utf8(b->GetDYStr()), "3");
  EXPECT_EQ(b->GetRotateList(), (std::vector<float>{4}));
  a->SetXStr(u"9");
  EXPECT_EQ(Utf8(b->GetXStr()), "1 2");
}

// The structure a link inside text reads into: the text's own text, the
// link (its reference and its children's texts) and what follows it.
std::string LinkTree(TSVGCustomText* Text) {
  std::string s = Utf8(Text->GetText());
  for (int i = 0; i < Text->Count(); ++i) {
    TSVGElement* child = Text->GetItem(i);
    if (auto* link = dynamic_cast<TSVGTextLink*>(child)) {
      s += "<a " + Utf8(link->GetReference()) + ">" + LinkTree(link) + "</a>";
    } else if (auto* span = dynamic_cast<TSVGCustomText*>(child)) {
      s += "[" + LinkTree(span) + "]";
    } else {
      s += "{" + Utf8(child->ClassName()) + "}";
    }
  }
  return s;
}

constexpr const char16_t* kLinkSvg =
    u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
    u"<text>Go <a xlink:href='#x'><tspan fill='blue'>here</tspan> now</a>!</text></svg>";

TEST(SVGTextTest, LinkInsideTextIsASpanWithItsReference) {
  struct Case {
    const char16_t* Svg;
    const char* Tree;
    const char* Line;
    const char* Saved;  // a piece of the written document
  };
  const Case cases[] = {
      {kLinkSvg, "Go <a x>[here][ now]</a>[!]", "Go here now!",
       "xlink:href=\"#x\"><tspan fill=\"blue\">here</tspan><tspan> now</tspan></a><tspan>!</tspan>"},
      // An external reference comes back as written; links nest in spans
      // and in links.
      {u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><text>A<tspan>B<a xlink:href='doc.svg'>C"
       u"<a xlink:href='#y'>D</a></a></tspan></text></svg>",
       "A[B<a doc.svg>C<a y>D</a></a>]", "ABCD",
       "xlink:href=\"doc.svg\">C<a cursor=\"pointer\" xlink:href=\"#y\">D</a></a></tspan>"},
      // Inside a text path; a link without a reference.
      {u"<svg><path id='p' d='M0 0 L100 0'/><text><textPath xlink:href='#p' "
       u"xmlns:xlink='http://www.w3.org/1999/xlink'>A<a>B</a></textPath></text></svg>",
       "[A<a >B</a>]", "AB", ">A<a cursor=\"pointer\">B</a></textPath>"},
      // An a of another namespace is kept as written and is no text.
      {u"<svg><text>A <a xmlns='http://example.org/other'>B</a></text></svg>", "A{TSVGPlaceholder}", "A",
       "<a xmlns=\"http://example.org/other\">B</a>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    auto* text = dynamic_cast<TSVGText*>(doc->GetItem(doc->Count() - 1));
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(LinkTree(text), c.Tree);
    EXPECT_EQ(Utf8(text->GetLineText()), c.Line);
    // The characters chunk in document order.
    std::string all;
    for (const TSVGTextChunk& ch : Chunk(text)) all += Utf8(ch.Text);
    EXPECT_EQ(all, c.Line);
    // Written back as a, and read again the same; a copy and a binary
    // stream keep it too.
    const std::string saved = SaveText(doc.get());
    EXPECT_NE(saved.find(c.Saved), std::string::npos) << saved;
    auto again = NewDocument();
    again->LoadFromText(System::UTF8ToString(saved));
    EXPECT_EQ(LinkTree(dynamic_cast<TSVGText*>(again->GetItem(again->Count() - 1))), c.Tree);
    System::TObjectPtr<TSVGElement> copy(text->Clone(doc.get()));
    EXPECT_EQ(LinkTree(dynamic_cast<TSVGText*>(copy.get())), c.Tree);
    System::TMemoryStream stream;
    doc->SaveToBinaryStream(&stream);
    stream.SetPosition(0);
    auto streamed = NewDocument();
    streamed->LoadFromBinaryStream(&stream);
    EXPECT_EQ(streamed->Count(), doc->Count());
  }
  // Without skipping unknown elements the link still reads; emptied, it
  // keeps its cursor and loses its reference.
  auto doc = NewDocument();
  TSVGOptions options = doc->GetOptions();
  options.Exclude(TSVGOption::soSkipUnknownXML);
  doc->SetOptions(options);
  doc->LoadFromText(kLinkSvg);
  auto* link = dynamic_cast<TSVGTextLink*>(TextAt(doc.get(), 0)->GetItem(0));
  ASSERT_NE(link, nullptr);
  link->Clear();
  EXPECT_EQ(Utf8(link->GetReference()), "");
  EXPECT_EQ(link->Count(), 0);
}

}  // namespace

// ---------------------------------------------------------------------------
// Layout helpers

namespace {

using TStyle = TSVGFrameworkFontStyle;

// A text element of the document, in DejaVu Sans at Size pixels.
TSVGText* NewDejaVuText(TSVGDocument* Doc, float Size) {
  auto* text = System::New<TSVGText>(Doc);
  Doc->Add(text);
  OwnFont(text)->GetFamilies()->Add(u"DejaVu Sans");
  OwnFont(text)->SetSize(Size);
  return text;
}

TEST(SVGTextLayoutTest, AnchorsSwapForRightToLeftTextOnly) {
  using A = TSVGTextAlign;
  struct Case {
    A Anchor;
    TSVGDirection Direction;
    A Text, Span;
  };
  const Case cases[] = {
      {A::staLeading, TSVGDirection::dirRightToLeft, A::staTrailing, A::staLeading},
      {A::staTrailing, TSVGDirection::dirRightToLeft, A::staLeading, A::staTrailing},
      {A::staCenter, TSVGDirection::dirRightToLeft, A::staCenter, A::staCenter},
      {A::staTrailing, TSVGDirection::dirLeftToRight, A::staTrailing, A::staTrailing},
  };
  for (const Case& c : cases) {
    auto doc = NewDocument();
    auto* text = System::New<TSVGText>(doc.get());
    doc->Add(text);
    auto* span = System::New<TSVGTextSpan>(doc.get());
    text->Add(span);
    for (TSVGCustomText* t : {static_cast<TSVGCustomText*>(text), static_cast<TSVGCustomText*>(span)}) {
      t->SetTextAlign(c.Anchor);
      t->SetDirection(c.Direction);
    }
    EXPECT_EQ(text->GetTextAlign(), c.Text);
    EXPECT_EQ(span->GetTextAlign(), c.Span);
  }
}

TEST(SVGTextLayoutTest, NextTextPositionFollowsOrientationKerningAndSpacing) {
  using H = TSVGGlyphOrientationHorizontal;
  using V = TSVGGlyphOrientationVertical;
  const System::TPointF K(7, 24), start(100, 50);
  struct Case {
    TSVGWritingMode Mode;
    H Horizontal;
    V Vertical;
    System::Char Char;
    float Kerning;  // < 0: automatic
    float Spacing;  // < 0: automatic
    System::TPointF Expected;
  };
  const Case cases[] = {
      {TSVGWritingMode::wmLeftRight, H::oh0Deg, V::ovAuto, u'A', -1, -1, {107, 50}},
      {TSVGWritingMode::wmLeftRight, H::oh90Deg, V::ovAuto, u'A', -1, -1, {124, 50}},
      {TSVGWritingMode::wmTopBottom, H::oh0Deg, V::ovAuto, u'A', -1, -1, {100, 57}},
      {TSVGWritingMode::wmTopBottom, H::oh0Deg, V::ovAuto, u'\u4E00', -1, -1, {100, 74}},
      {TSVGWritingMode::wmTopBottom, H::oh0Deg, V::ov90Deg, u'\u4E00', -1, -1, {100, 57}},
      // A kerning length adds to the advance.
      {TSVGWritingMode::wmLeftRight, H::oh0Deg, V::ovAuto, u'A', 3, -1, {110, 50}},
      {TSVGWritingMode::wmLeftRight, H::oh0Deg, V::ovAuto, u'A', 0, -1, {107, 50}},
      {TSVGWritingMode::wmLeftRight, H::oh0Deg, V::ovAuto, u'A', -1, 2, {109, 50}},
      {TSVGWritingMode::wmTopBottom, H::oh0Deg, V::ovAuto, u'A', 3, 2, {100, 62}},
  };
  for (const Case& c : cases) {
    auto doc = NewDocument();
    auto* text = System::New<TSVGText>(doc.get());
    doc->Add(text);
    text->SetWritingMode(c.Mode);
    text->SetGlyphOrientationHorizontal(c.Horizontal);
    text->SetGlyphOrientationVertical(c.Vertical);
    if (c.Kerning >= 0) {
      text->GetKerning()->SetAutomatic(false);
      text->GetKerning()->SetValue(c.Kerning);
    }
    if (c.Spacing >= 0) {
      text->GetLetterSpacing()->SetAutomatic(false);
      text->GetLetterSpacing()->SetValue(c.Spacing);
    }
    const System::TPointF p = text->NextTextPosition(start, K, c.Char, text->GetKerning(), text->GetLetterSpacing());
    EXPECT_FLOAT_EQ(p.X, c.Expected.X);
    EXPECT_FLOAT_EQ(p.Y, c.Expected.Y);
  }
}

TEST(SVGTextLayoutTest, BaselineFromTheFontsAscentAndItsShift) {
  auto doc = NewDocument();
  TSVGText* text = NewDejaVuText(doc.get(), 20);
  auto* span = System::New<TSVGTextSpan>(doc.get());
  text->Add(span);
  OwnFont(span)->GetFamilies()->Add(u"DejaVu Sans");
  OwnFont(span)->SetSize(20);
  // DejaVu Sans: cell ascent 1901 of an em of 2048.
  const float base = 1901.0f * 20 / 2048 + 0.5f;
  EXPECT_NEAR(text->GetBaseline(text).Y, base, 0.01);
  EXPECT_EQ(text->GetBaseline(text).X, 0);
  struct Case {
    TSVGBaselineShift Shift;
    float Delta;
  };
  for (const Case c : {Case{TSVGBaselineShift::bsSubscript, -8}, Case{TSVGBaselineShift::bsSuperscript, 8},
                       Case{TSVGBaselineShift::bsBaseline, 0}}) {
    span->GetBaselineShift()->SetShift(c.Shift);
    // A span asks its text parent, with its own shift.
    EXPECT_NEAR(span->GetBaseline(span).Y, base + c.Delta, 0.01);
  }
}

TEST(SVGTextLayoutTest, WholeRunFillingOnlyForSimpleText) {
  struct Case {
    const char16_t* Svg;
    bool Text, Span;
  };
  const Case cases[] = {
      {u"<svg><text x='1'>a<tspan>b</tspan></text></svg>", true, true},
      {u"<svg><text x='1 2'>a<tspan>b</tspan></text></svg>", false, false},
      {u"<svg><text>a<tspan dy='1 2'>b</tspan></text></svg>", true, false},
      {u"<svg><text rotate='5'>a<tspan>b</tspan></text></svg>", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    TSVGCustomText* text = TextAt(doc.get(), 0);
    EXPECT_EQ(text->ShouldDrawTextAllAtOnce(), c.Text);
    EXPECT_EQ(TextAt(text, 0)->ShouldDrawTextAllAtOnce(), c.Span);
  }
  auto doc = Load(u"<svg><text>a</text></svg>");
  TSVGCustomText* text = TextAt(doc.get(), 0);
  text->SetGlyphOrientationVertical(TSVGGlyphOrientationVertical::ov90Deg);
  EXPECT_FALSE(text->ShouldDrawTextAllAtOnce());
  text->SetGlyphOrientationVertical(TSVGGlyphOrientationVertical::ovAuto);
  OwnFont(text)->SetFontVariant(TSVGFontVariant::fvSmallCaps);
  EXPECT_FALSE(text->ShouldDrawTextAllAtOnce());
  OwnFont(text)->SetFontVariant(TSVGFontVariant::fvNormal);
  doc->SetOptions(doc->GetOptions() + TSVGOptions{TSVGOption::soNoOptimizeFillSimpleText});
  EXPECT_FALSE(text->ShouldDrawTextAllAtOnce());
}

TEST(SVGTextLayoutTest, GlyphRotationAboutTheCentre) {
  auto doc = NewDocument();
  auto* text = System::New<TSVGText>(doc.get());
  doc->Add(text);
  const System::TPointF c(10, 10), p(20, 10);
  const System::TMatrix id = text->GetGlyphRotationMatrix(u'A', 0, c);
  EXPECT_EQ(p * id, p);
  const System::TPointF r = p * text->GetGlyphRotationMatrix(u'A', 90, c);
  EXPECT_NEAR(r.X, 10, 1e-4);
  EXPECT_NEAR(r.Y, 20, 1e-4);
  // Vertical writing turns a Latin glyph by 90 degrees, a CJK one not.
  text->SetWritingMode(TSVGWritingMode::wmTopBottom);
  EXPECT_EQ(text->GetGlyphOrientation(u'A'), TSVGGlyphOrientationHorizontal::oh90Deg);
  EXPECT_EQ(text->GetGlyphOrientation(u'\u4E00'), TSVGGlyphOrientationHorizontal::oh0Deg);
}

}  // namespace

namespace {

TEST(SVGTextLayoutTest, UnmeasuredBoundsAreEstimatedFromTheFontSize) {
  auto doc = Load(u"<svg><text x='0' y='20'>abc</text></svg>");
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
  ASSERT_NE(text, nullptr);
  text->GetFont()->SetSize(10);
  text->SetInherited(TSVGStyleProperty::ipFontSize, false);
  const System::TRectF r = text->GetBoundsRect();
  EXPECT_FLOAT_EQ(r.Left, 0);
  EXPECT_FLOAT_EQ(r.Top, 9);
  EXPECT_FLOAT_EQ(r.Right, 30);
  EXPECT_FLOAT_EQ(r.Bottom, 20);
  text->SetMatrix(System::TMatrix::CreateScaling(2, 1));
  EXPECT_FLOAT_EQ(text->GetBoundsRect().Right, 60);
}

}  // namespace

// ---------------------------------------------------------------------------
// Drawing (DejaVu Sans; ink bounds within a few pixels, never exact glyphs)

namespace {

struct TInk {
  int Left = 1 << 20, Top = 1 << 20, Right = -1, Bottom = -1;
  bool Empty() const { return Right < 0; }
};

// The bounds of every pixel that is not white.
TInk InkOf(SVGTest::TSVGTestSurface& Surface, int W, int H) {
  TInk ink;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x)
      if ((Surface.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) {
        ink.Left = std::min(ink.Left, x);
        ink.Right = std::max(ink.Right, x);
        ink.Top = std::min(ink.Top, y);
        ink.Bottom = std::max(ink.Bottom, y);
      }
  return ink;
}

// Draws Svg (one text element, DejaVu Sans 40 px, red, anchored by Align)
// on a white 200 x 100 surface and returns its ink.
TInk DrawText(const char16_t* Svg, TSVGTextAlign Align, SVGTest::TSVGTestSurface& Surface) {
  auto doc = Load(Svg);
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
  EXPECT_NE(text, nullptr);
  if (!text) return {};
  OwnFont(text)->GetFamilies()->Add(u"DejaVu Sans");
  OwnFont(text)->SetSize(40);
  text->SetTextAlign(Align);
  text->SetInherited(TSVGStyleProperty::ipFill, false);
  text->GetBrush()->SetKind(SVGBrushKindSolid);
  text->GetBrush()->SetColor(TSVGColor(0xFFFF0000));
  Surface.Fill(0xFFFFFFFF);
  // The text itself is drawn: a document without a size of its own would
  // clip to its content's estimated bounds.
  text->Draw(TMatrix::Identity(), Surface.Canvas(), System::TRectF(0, 0, 200, 100));
  return InkOf(Surface, 200, 100);
}

TEST(SVGTextDrawTest, GlyphsSitOnTheBaselineAtTheirAnchor) {
  using A = TSVGTextAlign;
  struct Case {
    A Align;
    float Anchor;  // where the ink's left, centre or right should be
  };
  for (const Case c : {Case{A::staLeading, 100}, Case{A::staCenter, 100}, Case{A::staTrailing, 100}}) {
    SCOPED_TRACE(int(c.Align));
    SVGTest::TSVGTestSurface surface(200, 100);
    const TInk ink = DrawText(u"<svg><text x='100' y='70'>HH</text></svg>", c.Align, surface);
    ASSERT_FALSE(ink.Empty());
    // H has no descender: the ink ends on the baseline; its cap height is
    // about 0.73 em.
    EXPECT_NEAR(ink.Bottom, 69, 1.5);
    EXPECT_NEAR(ink.Top, 70 - 0.73 * 40, 2.5);
    // Two H's are about 1.5 em wide, with side bearings of about 4 px.
    const float centre = (ink.Left + ink.Right) / 2.0f;
    const float width = float(ink.Right - ink.Left);
    EXPECT_NEAR(width, 52, 6);
    if (c.Align == A::staLeading) {
      EXPECT_NEAR(ink.Left, c.Anchor + 4, 3);
    } else if (c.Align == A::staCenter) {
      EXPECT_NEAR(centre, c.Anchor, 2);
    } else {
      EXPECT_NEAR(ink.Right, c.Anchor - 4, 3);
    }
    // The centre of the first stem is red.
    EXPECT_EQ(surface.Pixel(ink.Left + 2, 55) & 0xFFFFFF, 0xFF0000u);
  }
}

TEST(SVGTextDrawTest, PerCharacterPositionsAndEmptyText) {
  SVGTest::TSVGTestSurface surface(200, 100);
  // The second H is placed at x = 150 by the list.
  TInk ink = DrawText(u"<svg><text x='10 150' y='70'>HH</text></svg>", TSVGTextAlign::staLeading, surface);
  ASSERT_FALSE(ink.Empty());
  EXPECT_NEAR(ink.Left, 14, 3);
  EXPECT_NEAR(ink.Right, 150 + 25, 4);
  EXPECT_EQ(surface.Pixel(100, 55) & 0xFFFFFF, 0xFFFFFFu);
  // dy moves the glyphs down.
  ink = DrawText(u"<svg><text x='10' y='50' dy='20'>H</text></svg>", TSVGTextAlign::staLeading, surface);
  EXPECT_NEAR(ink.Bottom, 69, 1.5);
  // Empty and white-space text draw nothing and raise nothing.
  for (const char16_t* svg :
       {u"<svg><text x='10' y='50'></text></svg>", u"<svg><text x='10' y='50'>   </text></svg>"}) {
    ink = DrawText(svg, TSVGTextAlign::staLeading, surface);
    EXPECT_TRUE(ink.Empty());
  }
}

TEST(SVGTextDrawTest, EachElementPaintsItsOwnGlyphs) {
  auto doc = Load(u"<svg><text x='10' y='70'>H<tspan>H</tspan></text></svg>");
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
  ASSERT_NE(text, nullptr);
  auto* span = TextAt(text, 0);
  const std::pair<TSVGCustomText*, uint32_t> paints[] = {{text, 0xFFFF0000}, {span, 0xFF0000FF}};
  for (const auto& [e, color] : paints) {
    OwnFont(e)->GetFamilies()->Add(u"DejaVu Sans");
    OwnFont(e)->SetSize(40);
    e->SetInherited(TSVGStyleProperty::ipFill, false);
    e->GetBrush()->SetKind(SVGBrushKindSolid);
    e->GetBrush()->SetColor(TSVGColor(color));
  }
  SVGTest::TSVGTestSurface surface(200, 100);
  surface.Fill(0xFFFFFFFF);
  text->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 200, 100));
  const TInk ink = InkOf(surface, 200, 100);
  ASSERT_FALSE(ink.Empty());
  // The first stem is red, the last blue; the span follows the text's H.
  EXPECT_EQ(surface.Pixel(ink.Left + 2, 55) & 0xFFFFFF, 0xFF0000u);
  EXPECT_EQ(surface.Pixel(ink.Right - 2, 55) & 0xFFFFFF, 0x0000FFu);
  EXPECT_NEAR(ink.Right - ink.Left, 52, 6);
  // Drawing again lays out again from the start: the same picture.
  SVGTest::TSVGTestSurface again(200, 100);
  again.Fill(0xFFFFFFFF);
  text->Draw(TMatrix::Identity(), again.Canvas(), System::TRectF(0, 0, 200, 100));
  const TInk second = InkOf(again, 200, 100);
  EXPECT_EQ(second.Left, ink.Left);
  EXPECT_EQ(second.Right, ink.Right);
}

TEST(SVGTextDrawTest, LinkTextDrawnAfterThePrecedingTextInItsOwnStyle) {
  // The link's fill comes from a rule for its class, its span's from the
  // link; the text after the link is the text's red again.
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      u"<style>.go { fill: #0000ff }</style>"
      u"<text x='10' y='70' font-family='DejaVu Sans' font-size='40' fill='#ff0000'>H"
      u"<a class='go' xlink:href='#x'><tspan>H</tspan>H</a>H</text></svg>");
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(doc->Count() - 1));
  ASSERT_NE(text, nullptr);
  SVGTest::TSVGTestSurface surface(200, 100);
  surface.Fill(0xFFFFFFFF);
  text->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 200, 100));
  const TInk ink = InkOf(surface, 200, 100);
  ASSERT_FALSE(ink.Empty());
  // Four H's in a row on the baseline, each about 0.75 em wide.
  EXPECT_NEAR(ink.Bottom, 69, 1.5);
  EXPECT_NEAR(ink.Left, 14, 3);
  EXPECT_NEAR(ink.Right - ink.Left, 4 * 30 - 8, 8);
  const float advance = (ink.Right - ink.Left + 8) / 4.0f;
  const uint32_t colours[] = {0xFF0000u, 0x0000FFu, 0x0000FFu, 0xFF0000u};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The centre of each H's left stem.
    const int x = int(ink.Left + i * advance + 2);
    EXPECT_EQ(surface.Pixel(x, 55) & 0xFFFFFF, colours[i]);
  }
}

TEST(SVGTextDrawTest, TextInAClipPathClipsWithItsGlyphs) {
  // The FMX canvas clips to no region: there the rectangle is drawn whole.
  const bool clips = !SVGIsFmxBuild;
  auto doc = Load(
      u"<svg xmlns='http://www.w3.org/2000/svg' width='200' height='100'>"
      u"<clipPath id='c'><text x='10' y='80' font-family='DejaVu Sans' font-size='80'>H</text></clipPath>"
      u"<rect width='200' height='100' fill='#0000ff' clip-path='url(#c)'/></svg>");
  SVGTest::TSVGTestSurface surface(200, 100);
  for (int pass = 0; pass < 2; ++pass) {
    SCOPED_TRACE(pass);
    surface.Fill(0xFFFFFFFF);
    doc->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 200, 100));
    const TInk ink = InkOf(surface, 200, 100);
    ASSERT_FALSE(ink.Empty());
    if (clips) {
      // The H's outline at 80 px: from about x = 20 to 60, y = 22 to 79.
      EXPECT_NEAR(ink.Left, 20, 3);
      EXPECT_NEAR(ink.Right, 60, 3);
      EXPECT_NEAR(ink.Top, 80 - 0.73 * 80, 3);
      EXPECT_NEAR(ink.Bottom, 79, 1.5);
      // Between the stems, above the bar, it stays white.
      EXPECT_EQ(surface.Pixel((ink.Left + ink.Right) / 2, ink.Top + 5) & 0xFFFFFF, 0xFFFFFFu);
    }
    // A stem is blue.
    EXPECT_EQ(surface.Pixel(ink.Left + 4, 60) & 0xFFFFFF, 0x0000FFu);
  }
}

TEST(SVGTextDrawTest, HitTestsFindTheElementUnderTheGlyph) {
  auto doc = Load(u"<svg><text x='10' y='70'>H<tspan>H</tspan></text></svg>");
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
  ASSERT_NE(text, nullptr);
  TSVGCustomText* span = TextAt(text, 0);
  for (TSVGCustomText* e : {static_cast<TSVGCustomText*>(text), span}) {
    OwnFont(e)->GetFamilies()->Add(u"DejaVu Sans");
    OwnFont(e)->SetSize(40);
    e->SetInherited(TSVGStyleProperty::ipFill, false);
    e->GetBrush()->SetKind(SVGBrushKindSolid);
  }
  SVGTest::TSVGTestSurface surface(200, 100);
  const System::TRectF area(0, 0, 200, 100);
  auto at = [&](float X, float Y, TSVGFindOptions Options = {}) {
    return text->ElementAtPos(TMatrix::Identity(), surface.Canvas(), System::TPointF(X, Y), area, Options);
  };
  // The stems of the two H's: x about 10 + 4..9 and 10 + 30 + 4..9.
  EXPECT_EQ(at(16, 55), text);
  EXPECT_EQ(at(46, 55), span);
  // Between the stems of one H, above the bar: no glyph there.
  EXPECT_EQ(at(24, 45), nullptr);
  EXPECT_EQ(at(24, 45, TSVGFindOptions{TSVGFindOption::foUseBoundingBox}), text);
  EXPECT_EQ(at(150, 55), nullptr);
}

// Draws the first element of Svg (a text element) on a white surface, under
// Options when given, and returns its ink.
TInk DrawSvg(const char16_t* Svg, SVGTest::TSVGTestSurface& Surface, int W = 200, int H = 100,
             const TSVGOptions* Options = nullptr) {
  auto doc = Load(Svg);
  if (Options) doc->SetOptions(*Options);
  auto* text = dynamic_cast<TSVGGraphicElement*>(doc->GetItem(0));
  EXPECT_NE(text, nullptr);
  Surface.Fill(0xFFFFFFFF);
  if (!text) return {};
  text->Draw(TMatrix::Identity(), Surface.Canvas(), System::TRectF(0, 0, float(W), float(H)));
  return InkOf(Surface, W, H);
}

#define KX_FONT u"font-family='DejaVu Sans' font-size='40' "

TEST(SVGTextDrawTest, DecorationsDrawOneLinePerElement) {
  SVGTest::TSVGTestSurface surface(200, 100);
#define KX_NOTO_RED u"font-family='Noto Sans' font-size='40' fill='red' "
  // "H H": the gap between the letters is white without a decoration.
  const TInk plain = DrawSvg(u"<svg><text x='10' y='60' " KX_NOTO_RED u">H H</text></svg>", surface);
  ASSERT_FALSE(plain.Empty());
  const int gap = (plain.Left + plain.Right) / 2;
  EXPECT_EQ(surface.Pixel(gap, 61) & 0xFFFFFF, 0xFFFFFFu);
  struct Case {
    const char16_t* Svg;
    float LineY;  // where the line's centre crosses the gap
  };
  const Case cases[] = {
      // Noto Sans: underline 0.1 em below the baseline, overline at the
      // ascender (1.069 em), both 0.05 em thick.
      {u"<svg><text x='10' y='60' " KX_NOTO_RED u"text-decoration='underline'>H H</text></svg>", 64},
      {u"<svg><text x='10' y='60' " KX_NOTO_RED u"text-decoration='overline'>H H</text></svg>", 17.24f},
      // A span inherits its parent's line, which runs under it too.
      {u"<svg><text x='10' y='60' " KX_NOTO_RED u"text-decoration='underline'>H<tspan> H</tspan></text></svg>", 64},
  };
#undef KX_NOTO_RED
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
    ASSERT_NE(text, nullptr);
    surface.Fill(0xFFFFFFFF);
    text->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 200, 100));
    int found = -1;
    for (int y = 10; y < 99 && found < 0; ++y)
      if ((surface.Pixel(gap, y) & 0xFFFFFF) != 0xFFFFFF) found = y;
    // The line is 2 px thick, its edges blended.
    EXPECT_NEAR(float(found), c.LineY - 1, 1.5);
    const uint32_t line = surface.Pixel(gap, int(std::lround(c.LineY)));
    EXPECT_EQ(line & 0xFF0000, 0xFF0000u);
    EXPECT_LT(line & 0xFF00, 0xC000u);
  }
}

TEST(SVGTextDrawTest, EveryFaceSitsOnTheBaseline) {
  // The faces the setup installs; GNU FreeFont's Windows ascent differs from
  // the ascent its outlines are placed with, and it still ends on the
  // baseline.
  SVGTest::TSVGTestSurface surface(200, 100);
  for (const char16_t* svg :
       {u"<svg><text x='10' y='70' font-family='DejaVu Sans' font-size='40'>HH</text></svg>",
        u"<svg><text x='10' y='70' font-family='Liberation Sans' font-size='40'>HH</text></svg>",
        u"<svg><text x='10' y='70' font-family='Liberation Serif' font-size='40'>HH</text></svg>",
        u"<svg><text x='10' y='70' font-family='Liberation Serif' font-size='40' rotate='0.001'>HH</text></svg>",
        u"<svg><text x='10' y='70' font-family='FreeSans' font-size='40'>HH</text></svg>",
        u"<svg><text x='10' y='70' font-family='FreeSerif' font-size='40' rotate='0.001'>HH</text></svg>"}) {
    SCOPED_TRACE(Utf8(svg));
    const TInk ink = DrawSvg(svg, surface);
    ASSERT_FALSE(ink.Empty());
    EXPECT_NEAR(ink.Bottom, 69, 1.5);
  }
}

TEST(SVGTextDrawTest, SmallCapsAndCaseChanges) {
  SVGTest::TSVGTestSurface surface(200, 100);
  const TInk upper = DrawSvg(u"<svg><text x='10' y='70' " KX_FONT u"font-variant='small-caps'>A</text></svg>", surface);
  const TInk lower = DrawSvg(u"<svg><text x='10' y='70' " KX_FONT u"font-variant='small-caps'>a</text></svg>", surface);
  ASSERT_FALSE(upper.Empty());
  ASSERT_FALSE(lower.Empty());
  // A small capital: the capital's shape at 0.66 of its height, on the
  // same baseline.
  EXPECT_NEAR(float(lower.Bottom - lower.Top), 0.66f * float(upper.Bottom - upper.Top), 2);
  EXPECT_NEAR(lower.Bottom, upper.Bottom, 1);

  struct Case {
    TSVGFontVariant Variant;
    const char16_t* In;
    const char16_t* Out;
  };
  using F = TSVGFontVariant;
  const Case cases[] = {{F::fvUpperCase, u"ab Cd", u"AB CD"},
                        {F::fvLowerCase, u"Ab CD", u"ab cd"},
                        {F::fvTitleCase, u"hello wORLD 2x", u"Hello World 2x"},
                        {F::fvSmallCaps, u"aB", u"AB"},
                        {F::fvNormal, u"aB", u"aB"}};
  for (const Case& c : cases) {
    String out;
    bool title = true;
    for (System::Char ch : String(c.In)) {
      float scale = 1;
      out += TSVGCustomText::VariantChar(c.Variant, ch, title, scale);
      EXPECT_EQ(scale, c.Variant == F::fvSmallCaps && ch == u'a' ? 0.66f : 1.0f);
    }
    EXPECT_EQ(Utf8(out), Utf8(c.Out));
  }
}

TEST(SVGTextDrawTest, RotatedAndVerticalGlyphs) {
  SVGTest::TSVGTestSurface surface(200, 200);
  // "l" is tall and thin; turned by 90 degrees it lies on its side.
  const TInk upright = DrawSvg(u"<svg><text x='100' y='100' " KX_FONT u">l</text></svg>", surface, 200, 200);
  const TInk turned = DrawSvg(u"<svg><text x='100' y='100' rotate='90' " KX_FONT u">l</text></svg>", surface, 200, 200);
  ASSERT_FALSE(upright.Empty());
  ASSERT_FALSE(turned.Empty());
  EXPECT_GT(upright.Bottom - upright.Top, 3 * (upright.Right - upright.Left));
  EXPECT_GT(turned.Right - turned.Left, 3 * (turned.Bottom - turned.Top));
  // Top-to-bottom writing runs the glyphs down the page.
  const TInk vertical =
      DrawSvg(u"<svg><text x='100' y='20' writing-mode='tb' " KX_FONT u">HHH</text></svg>", surface, 200, 200);
  ASSERT_FALSE(vertical.Empty());
  EXPECT_GT(vertical.Bottom - vertical.Top, 2 * (vertical.Right - vertical.Left));
  EXPECT_GT(vertical.Bottom - vertical.Top, 60);
  // A baseline shift moves vertical glyphs across the line: a superscript
  // to one side, a subscript to the other.
  const TInk super =
      DrawSvg(u"<svg><text x='100' y='20' writing-mode='tb' baseline-shift='super' " KX_FONT u">HHH</text></svg>",
              surface, 200, 200);
  const TInk sub =
      DrawSvg(u"<svg><text x='100' y='20' writing-mode='tb' baseline-shift='sub' " KX_FONT u">HHH</text></svg>",
              surface, 200, 200);
  ASSERT_FALSE(super.Empty());
  ASSERT_FALSE(sub.Empty());
  EXPECT_GT(super.Left, vertical.Left + 3);
  EXPECT_LT(sub.Left, vertical.Left - 3);
  // An upright glyph of a vertical line is centred across the line and
  // hangs below the pen.
  const TInk standing =
      DrawSvg(u"<svg><text x='100' y='20' writing-mode='tb' glyph-orientation-vertical='0' " KX_FONT u">H</text></svg>",
              surface, 200, 200);
  ASSERT_FALSE(standing.Empty());
  EXPECT_NEAR((standing.Left + standing.Right) / 2.0, 100, 2);
  EXPECT_GE(standing.Top, 20);
  EXPECT_LT(standing.Top, 20 + 40 * 0.35);
}

TEST(SVGTextDrawTest, UprightVerticalGlyphsAdvanceByTheLineSpacing) {
  // GNU FreeSans (fonts-freefont-ttf): line spacing 1100 of 1000 units, so
  // 44 px at 40 px; the FMX canvas takes a line as 1.2 of the size. The
  // binding measures a FreeSans line as only 40 px high.
  const float lineSpacing = SVGIsFmxBuild ? 48.0f : 44.0f;
  SVGTest::TSVGTestSurface surface(200, 200);
  const TInk one = DrawSvg(
      u"<svg><text x='100' y='20' writing-mode='tb' glyph-orientation-vertical='0' "
      u"font-family='FreeSans' font-size='40'>H</text></svg>",
      surface, 200, 200);
  const TInk two = DrawSvg(
      u"<svg><text x='100' y='20' writing-mode='tb' glyph-orientation-vertical='0' "
      u"font-family='FreeSans' font-size='40'>HH</text></svg>",
      surface, 200, 200);
  ASSERT_FALSE(one.Empty());
  ASSERT_FALSE(two.Empty());
  EXPECT_EQ(two.Top, one.Top);
  EXPECT_NEAR(float(two.Bottom - one.Bottom), lineSpacing, 1.5f);
}

TEST(SVGTextDrawTest, StrokeFillTextOptionAndColour) {
  SVGTest::TSVGTestSurface surface(200, 100);
  // A stroke alone paints the glyphs' outlines in the stroke's colour.
  const TInk stroked = DrawSvg(
      u"<svg><text x='10' y='70' " KX_FONT u"fill='none' stroke='blue' stroke-width='2'>H</text></svg>", surface);
  ASSERT_FALSE(stroked.Empty());
  EXPECT_EQ(surface.Pixel(stroked.Left + 1, 55) & 0xFFFFFF, 0x0000FFu);
  // Drawn as text rather than as outlines: the same place and colour.
  const TInk outlined = DrawSvg(u"<svg><text x='10' y='70' " KX_FONT u"fill='lime'>HH</text></svg>", surface);
  TSVGOptions options{TSVGOption::soUseFillText};
  const TInk filled =
      DrawSvg(u"<svg><text x='10' y='70' " KX_FONT u"fill='lime'>HH</text></svg>", surface, 200, 100, &options);
  ASSERT_FALSE(filled.Empty());
  EXPECT_NEAR(filled.Left, outlined.Left, 2);
  EXPECT_NEAR(filled.Right, outlined.Right, 2);
  EXPECT_NEAR(filled.Bottom, outlined.Bottom, 2);
  EXPECT_EQ(surface.Pixel(filled.Left + 2, 55) & 0xFFFFFF, 0x00FF00u);
}

TEST(SVGTextMeasureTest, ShapeSizeBoundsAndConversion) {
  auto doc = Load(u"<svg><text x='10' y='70' " KX_FONT u">HH</text></svg>");
  auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(text->GetTextWidth(), -1);
  SVGTest::TSVGTestSurface surface(200, 100);
  text->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 200, 100));
  // Drawing measures: the size of the glyphs, and the bounds from it.
  EXPECT_NEAR(text->GetTextWidth(), 52, 6);
  EXPECT_NEAR(text->GetTextHeight(), 29, 3);
  const System::TRectF shape = text->GetShape()->GetBounds();
  EXPECT_NEAR(shape.Bottom, 70, 1.5);
  // The bounds are the glyphs' box where they are drawn.
  const System::TRectF bounds = text->GetBoundsRect();
  EXPECT_EQ(bounds, shape);
  EXPECT_EQ(text->MeasureText(surface.Canvas()).cx, text->GetTextWidth());
  // A change of the text forgets the size.
  text->SetText(u"HHH");
  EXPECT_EQ(text->GetTextWidth(), -1);
  const float measured = text->MeasureText(surface.Canvas()).cx;
  EXPECT_NEAR(measured, 90, 6);  // three advances of 0.75 em

  // One string converted: its baseline at Y, anchored at X.
  using A = TSVGTextAlign;
  for (A align : {A::staLeading, A::staCenter, A::staTrailing}) {
    SCOPED_TRACE(int(align));
    System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
    text->ConvertToPath(path.get(), surface.Canvas(), u"HH", 100, 50, align);
    const System::TRectF r = path->GetBounds();
    ASSERT_GT(r.Width(), 40);
    EXPECT_NEAR(r.Bottom, 50, 1.5);
    const float centre = (r.Left + r.Right) / 2;
    if (align == A::staLeading) {
      EXPECT_NEAR(r.Left, 104, 3);
    } else if (align == A::staCenter) {
      EXPECT_NEAR(centre, 100, 2);
    } else {
      EXPECT_NEAR(r.Right, 96, 3);
    }
  }
  System::TObjectPtr<TSVGPath> empty(System::New<TSVGPath>());
  text->ConvertToPath(empty.get(), surface.Canvas(), u"", 0, 0, A::staLeading);
  EXPECT_TRUE(empty->GetBounds().IsEmpty());
}

TEST(SVGTextMeasureTest, SpacesAdvanceByTheFacesSpace) {
  // Every space advances by the face's space (Noto Sans: 0.26 em) plus
  // word-spacing; the stored position runs one more space ahead at the end
  // of the run.
  SVGTest::TSVGTestSurface surface(200, 100);
  struct Case {
    const char16_t* WordSpacing;
    float Extra;
  };
  for (const Case c : {Case{u"0", 0}, Case{u"5", 5}}) {
    SCOPED_TRACE(Utf8(c.WordSpacing));
    auto again = Load((String(u"<svg><text x='10' y='50' word-spacing='") + c.WordSpacing +
                       u"' font-family='Noto Sans' font-size='40'>x</text></svg>")
                          .c_str());
    auto* spaced = dynamic_cast<TSVGText*>(again->GetItem(0));
    ASSERT_NE(spaced, nullptr);
    spaced->SetText(u"   ");
    spaced->LayoutText(surface.Canvas());
    EXPECT_NEAR(spaced->GetCurrentTextPosition().X, 10 + 4 * (10.4f + c.Extra), 0.05);
    EXPECT_TRUE(spaced->GetGlyphPath()->GetBounds().IsEmpty());
  }
}

TEST(SVGTextMeasureTest, ConvertedDecorationsAddBars) {
  SVGTest::TSVGTestSurface surface(200, 100);
  auto bounds = [&](const char16_t* Decoration) {
    String svg = u"<svg><text " KX_FONT u"text-decoration='";
    svg += Decoration;
    svg += u"'>H</text></svg>";
    auto doc = Load(svg.c_str());
    auto* text = dynamic_cast<TSVGText*>(doc->GetItem(0));
    System::TObjectPtr<TSVGPath> path(System::New<TSVGPath>());
    if (text) text->ConvertToPath(path.get(), surface.Canvas(), u"HH", 10, 50, TSVGTextAlign::staLeading);
    return path->GetBounds();
  };
  const System::TRectF plain = bounds(u"none");
  ASSERT_GT(plain.Width(), 40);
  EXPECT_NEAR(plain.Bottom, 50, 1.5);
  // An underline reaches below the baseline, an overline above the capitals;
  // a line through stays within the glyphs' height.
  EXPECT_GT(bounds(u"underline").Bottom, plain.Bottom + 1);
  if (kConvertedOverlineAboveCapitals) {
    EXPECT_LT(bounds(u"overline").Top, plain.Top - 1);
  } else {
    EXPECT_NEAR(bounds(u"overline").Top, plain.Top, 0.5);
  }
  const System::TRectF through = bounds(u"line-through");
  EXPECT_NEAR(through.Top, plain.Top, 0.5);
  EXPECT_NEAR(through.Bottom, plain.Bottom, 0.5);
}

// Text on a path

struct TOnPath {
  System::TObjectPtr<TSVGDocument> Doc;
  TSVGText* Text = nullptr;
  TSVGTextPath* Path = nullptr;
  TSVGTextChunks Chunks;
};

TOnPath ChunkOnPath(const char16_t* Svg, SVGTest::TSVGTestSurface& Surface) {
  TOnPath r;
  r.Doc = Load(Svg);
  for (int i = 0; i < r.Doc->Count() && !r.Text; ++i) r.Text = dynamic_cast<TSVGText*>(r.Doc->GetItem(i));
  EXPECT_NE(r.Text, nullptr);
  if (!r.Text) return r;
  for (int i = 0; i < r.Text->Count() && !r.Path; ++i) r.Path = dynamic_cast<TSVGTextPath*>(r.Text->GetItem(i));
  EXPECT_NE(r.Path, nullptr);
  r.Text->ResetTextState();
  r.Text->ChunkText(Surface.Canvas(), TMatrix::Identity(), r.Chunks);
  return r;
}

// The advance of one H of DejaVu Sans at 40 px as the layout measures it:
// twice the centre of the first glyph on a long straight path. It is close
// to what the canvas measures at that size.
float LayoutWidthOfH(SVGTest::TSVGTestSurface& Surface) {
  TOnPath p = ChunkOnPath(
      u"<svg><path id='p' d='M0 0 L1000 0'/><text " KX_FONT u"><textPath xlink:href='#p'>H</textPath></text></svg>",
      Surface);
  if (!p.Path) return 0;
  const float w = 2 * p.Path->GetX(0);
  Surface.Canvas()->GetFont()->Assign(p.Path->GetTextFont());
  EXPECT_NEAR(w, Surface.Canvas()->TextWidth(u"H"), 0.5);
  return w;
}

TEST(SVGTextPathTest, GlyphsCentredOnAStraightPath) {
  SVGTest::TSVGTestSurface surface(200, 100);
  TOnPath p = ChunkOnPath(
      u"<svg><path id='p' d='M0 0 L200 "
      u"0'/><text " KX_FONT u"><textPath xlink:href='#p' startOffset='50%'>HIJ</textPath></text></svg>",
      surface);
  ASSERT_NE(p.Path, nullptr);
  EXPECT_NEAR(p.Path->GetLength(), 200, 0.01);
  const float w = LayoutWidthOfH(surface);
  EXPECT_NEAR(p.Path->GetX(0), 100 + w / 2, 0.01);
  EXPECT_NEAR(p.Path->GetY(0), 0, 0.01);
  EXPECT_EQ(p.Path->GetRotate(0), 0);
  EXPECT_FALSE(p.Path->IsCharClipped(0));
  // Every own character is a chunk of its own, placed absolutely.
  EXPECT_EQ(p.Chunks.size(), 3u);

  // Longer than the path: the glyphs whose centre passes the end are
  // clipped, the others keep their places.
  p = ChunkOnPath(
      u"<svg><path id='p' d='M0 0 L200 "
      u"0'/><text " KX_FONT u"><textPath xlink:href='#p' startOffset='100'>HHHHHH</textPath></text></svg>",
      surface);
  ASSERT_NE(p.Path, nullptr);
  const float h = LayoutWidthOfH(surface);
  for (int i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    const float centre = 100 + h * (float(i) + 0.5f);
    EXPECT_EQ(p.Path->IsCharClipped(i), centre > 200);
    if (centre <= 200) {
      EXPECT_NEAR(p.Path->GetX(i), centre, 0.01);
    }
  }
  EXPECT_TRUE(p.Path->IsCharClipped(6));
}

TEST(SVGTextPathTest, CornersCurvesAndChildren) {
  SVGTest::TSVGTestSurface surface(200, 200);
  // Around a corner: a centre on the second leg takes its direction.
  TOnPath p = ChunkOnPath(
      u"<svg><path id='p' d='M0 0 L100 0 L100 "
      u"100'/><text " KX_FONT u"><textPath xlink:href='#p' startOffset='120'>H</textPath></text></svg>",
      surface);
  ASSERT_NE(p.Path, nullptr);
  const float w = LayoutWidthOfH(surface);
  EXPECT_NEAR(p.Path->GetX(0), 100, 0.01);
  EXPECT_NEAR(p.Path->GetY(0), 20 + w / 2, 0.01);
  EXPECT_NEAR(p.Path->GetRotate(0), 90, 0.01);
  // A centre exactly on the vertex: the vertex, along the leg leading to it.
  p = ChunkOnPath(
      u"<svg><path id='p' d='M0 0 L100 0 L100 100'/><text font-family='DejaVu Sans' font-size='40' "
      u"letter-spacing='0'><textPath xlink:href='#p'>H</textPath></text></svg>",
      surface);
  ASSERT_NE(p.Path, nullptr);
  p.Path->GetStartOffset()->SetRaw(100 - w / 2);
  p.Chunks.clear();
  p.Text->ResetTextState();
  p.Text->ChunkText(surface.Canvas(), TMatrix::Identity(), p.Chunks);
  EXPECT_NEAR(p.Path->GetX(0), 100, 0.01);
  EXPECT_NEAR(p.Path->GetY(0), 0, 0.01);
  EXPECT_NEAR(p.Path->GetRotate(0), 0, 0.01);

  // A span's dy moves its glyphs off the path along the normal (below a
  // left-to-right path) and accumulates over the chunk; its x restarts the
  // distance along the path.
  struct Case {
    const char16_t* Span;
    float Y0, Y1;
  };
  for (const Case c : {Case{u"<tspan dy='5'>HH</tspan>", 55, 55}, Case{u"<tspan dy='5 5'>HH</tspan>", 55, 60}}) {
    SCOPED_TRACE(Utf8(c.Span));
    String svg = u"<svg><path id='p' d='M0 50 L400 50'/><text " KX_FONT u"><textPath xlink:href='#p'>A";
    svg += c.Span;
    svg += u"</textPath></text></svg>";
    p = ChunkOnPath(svg.c_str(), surface);
    ASSERT_EQ(p.Chunks.size(), 1u);
    const TSVGTextChunk& last = p.Chunks.back();
    ASSERT_EQ(last.Chars.size(), 3u);
    EXPECT_NEAR(last.Chars[1].Y, c.Y0, 0.01);
    EXPECT_NEAR(last.Chars[2].Y, c.Y1, 0.01);
    EXPECT_TRUE(last.Chars[1].XIsSpecified);
  }
  p = ChunkOnPath(
      u"<svg><path id='p' d='M0 50 L400 "
      u"50'/><text " KX_FONT u"><textPath xlink:href='#p'>A<tspan x='30'>H</tspan></textPath></text></svg>",
      surface);
  ASSERT_FALSE(p.Chunks.empty());
  const TSVGCharChunk& h = p.Chunks.back().Chars.back();
  EXPECT_NEAR(h.X, 30 + w / 2, 0.01);

  // On a curve: the glyphs are drawn along the arc.
  const TInk arc = DrawSvg(
      u"<svg><path id='p' d='M20 150 A80 80 0 0 1 180 "
      u"150'/><text " KX_FONT u"fill='red'><textPath xlink:href='#p'>HHHHH</textPath></text></svg>",
      surface, 200, 200);
  ASSERT_FALSE(arc.Empty());
  EXPECT_LT(arc.Top, 80);
  EXPECT_GT(arc.Bottom, 110);
  EXPECT_LT(arc.Left, 50);
}

// Each glyph is centred on its point of the path: on a straight path the
// text covers what it covers laid out on a line, narrow glyphs included.
TEST(SVGTextPathTest, GlyphsDrawnCentredOnTheirPoints) {
  SVGTest::TSVGTestSurface surface(300, 100);
  for (const char16_t* text : {u"AlIl", u"H i l"}) {
    SCOPED_TRACE(Utf8(text));
    const String plain = String(u"<svg><text x='10' y='60' " KX_FONT u"fill='red'>") + text + u"</text></svg>";
    // The text comes first: it is the element drawn.
    const String onPath = String(u"<svg><text " KX_FONT u"fill='red'><textPath xlink:href='#p'>") + text +
                          u"</textPath></text><path id='p' d='M10 60 L290 60'/></svg>";
    const TInk line = DrawSvg(plain.c_str(), surface, 300, 100);
    const TInk path = DrawSvg(onPath.c_str(), surface, 300, 100);
    ASSERT_FALSE(line.Empty());
    EXPECT_NEAR(path.Left, line.Left, 1);
    EXPECT_NEAR(path.Right, line.Right, 1);
    EXPECT_NEAR(path.Top, line.Top, 1);
    EXPECT_NEAR(path.Bottom, line.Bottom, 1);
  }
}

TEST(SVGTextPathTest, ReferenceThatIsNoPathDrawsNothing) {
  SVGTest::TSVGTestSurface surface(200, 100);
  for (const char16_t* svg :
       {u"<svg><rect id='r' width='10' "
        u"height='10'/><text " KX_FONT u"><textPath xlink:href='#r'>HH</textPath></text></svg>",
        u"<svg><text " KX_FONT u"><textPath xlink:href='#missing'>HH</textPath></text></svg>",
        u"<svg><path id='p' d='M10 10'/><text " KX_FONT u"><textPath xlink:href='#p'>HH</textPath></text></svg>"}) {
    SCOPED_TRACE(Utf8(svg));
    TOnPath p = ChunkOnPath(svg, surface);
    ASSERT_NE(p.Path, nullptr);
    EXPECT_TRUE(p.Path->IsCharClipped(0));
    EXPECT_TRUE(p.Path->IsCharClipped(1));
    System::TObjectPtr<TSVGDocument> doc = Load(svg);
    surface.Fill(0xFFFFFFFF);
    auto* text = dynamic_cast<TSVGGraphicElement*>(doc->GetItem(doc->Count() - 1));
    ASSERT_NE(text, nullptr);
    text->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 200, 100));
    EXPECT_TRUE(InkOf(surface, 200, 100).Empty());
  }
}

TEST(SVGTextPathTest, SavesAndFreesInEitherOrder) {
  const char16_t* svg =
      u"<svg xmlns:xlink='http://www.w3.org/1999/xlink'><path id='p' d='M0 0 L200 0'/><text>"
      u"<textPath xlink:href='#p'>ab</textPath><textPath xlink:href='#p' startOffset='25%' method='stretch' "
      u"spacing='auto'>cd</textPath></text></svg>";
  auto doc = Load(svg);
  const std::string saved = SaveText(doc.get());
  EXPECT_NE(saved.find("method=\"align\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("spacing=\"exact\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("method=\"stretch\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("spacing=\"auto\""), std::string::npos) << saved;
  EXPECT_NE(saved.find("startOffset=\"25%\""), std::string::npos) << saved;
  EXPECT_EQ(saved.find("startOffset=\"0\""), std::string::npos) << saved;
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(saved));
  auto* text = dynamic_cast<TSVGText*>(again->GetItem(1));
  ASSERT_NE(text, nullptr);
  auto* second = dynamic_cast<TSVGTextPath*>(text->GetItem(1));
  ASSERT_NE(second, nullptr);
  EXPECT_EQ(second->GetMethod(), TSVGTextPathMethod::tpmStretch);
  EXPECT_EQ(second->GetSpacing(), TSVGTextPathSpacing::tpsAuto);
  EXPECT_EQ(Utf8(second->GetReference()), "p");
  // The path and the text freed in either order (the text path listens to
  // the path once a reference is set).
  for (bool pathFirst : {true, false}) {
    auto d = Load(svg);
    auto* t = dynamic_cast<TSVGText*>(d->GetItem(1));
    auto* tp = dynamic_cast<TSVGTextPath*>(t->GetItem(0));
    tp->SetReference(u"");
    tp->SetReference(u"p");
    SVGTest::TSVGTestSurface surface(50, 50);
    t->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 50, 50));
    if (pathFirst) {
      System::Free(d->GetItem(0));
      t->Draw(TMatrix::Identity(), surface.Canvas(), System::TRectF(0, 0, 50, 50));
    } else
      System::Free(t);
  }
}

TEST(SVGTextDrawTest, ThreadsDrawTheSamePixels) {
  const char16_t* svg = u"<svg><text x='100' y='60' " KX_FONT u"fill='red' text-anchor='middle'>Hg<tspan "
                        u"fill='blue'>ab</tspan></text></svg>";
  auto draw = [&](std::vector<uint32_t>& Pixels) {
    SVGTest::TSVGTestSurface surface(200, 100);
    for (const TSVGOptions& options : {TSVGOptions{}, TSVGOptions{TSVGOption::soUseFillText}}) {
      DrawSvg(svg, surface, 200, 100, &options);
      for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) Pixels.push_back(surface.Pixel(x, y));
    }
  };
  std::vector<uint32_t> alone;
  draw(alone);
  constexpr int kThreads = 4;
  std::vector<std::vector<uint32_t>> results(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&, i] {
      for (int round = 0; round < 3; ++round) {
        results[std::size_t(i)].clear();
        draw(results[std::size_t(i)]);
      }
    });
  for (std::thread& t : threads) t.join();
  for (const auto& r : results) EXPECT_TRUE(r == alone);
}

// ---------------------------------------------------------------------------
// Metrics from the font file (Noto Sans: A 639, V 600, i 258 and the space
// 260 units of 1000; the pairs A-V and V-A kerned by -40; underline 0.1 em
// below the baseline, 0.05 em thick; ascender 1.069 em)

#define KX_NOTO u"font-family='Noto Sans' font-size='40' "

// Lays out the first element of Svg (a text element) and gives it.
TSVGText* LaidOut(TSVGDocument* Doc, const char16_t* Svg, SVGTest::TSVGTestSurface& Surface) {
  Doc->LoadFromText(Svg);
  auto* text = dynamic_cast<TSVGText*>(Doc->GetItem(0));
  EXPECT_NE(text, nullptr);
  if (text) text->LayoutText(Surface.Canvas());
  return text;
}

// The stored position after a run is one space (10.4) ahead of the pen.
TEST(SVGTextFontMetricsTest, KerningAndSpacesFromTheFont) {
  struct Case {
    const char16_t* Svg;
    float End;
  };
  const Case cases[] = {
      // Kerned by the font: three pairs of -1.6.
      {u"<svg><text x='10' y='50' " KX_NOTO u">AVAV</text></svg>", 10 + 99.12f - 4.8f + 10.4f},
      {u"<svg><text x='10' y='50' " KX_NOTO u"kerning='auto'>AVAV</text></svg>", 10 + 99.12f - 4.8f + 10.4f},
      // A kerning length replaces the font's pairs and adds to every
      // advance: 0 adds nothing.
      {u"<svg><text x='10' y='50' " KX_NOTO u"kerning='0'>AVAV</text></svg>", 10 + 99.12f + 10.4f},
      {u"<svg><text x='10' y='50' " KX_NOTO u"kerning='2'>AVAV</text></svg>", 10 + 99.12f + 10.4f + 5 * 2},
      // A space advances by the face's space, 0.26 em.
      {u"<svg><text x='10' y='50' " KX_NOTO u">i i i</text></svg>", 10 + 3 * 10.32f + 2 * 10.4f + 10.4f},
      {u"<svg><text x='10' y='50' " KX_NOTO u"word-spacing='5'>i i</text></svg>", 10 + 20.64f + 10.4f + 5 + 15.4f},
      // No pair across elements.
      {u"<svg><text x='10' y='50' " KX_NOTO u">A<tspan>V</tspan></text></svg>", 10 + 49.56f + 10.4f},
  };
  SVGTest::TSVGTestSurface surface(200, 100);
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = NewDocument();
    TSVGText* text = LaidOut(doc.get(), c.Svg, surface);
    ASSERT_NE(text, nullptr);
    EXPECT_NEAR(text->GetCurrentTextPosition().X, c.End, 0.3);
  }
  // kerning="0" lays the glyphs out side by side, not on one spot.
  auto doc = NewDocument();
  TSVGText* text = LaidOut(doc.get(), u"<svg><text x='10' y='50' " KX_NOTO u"kerning='0'>AVAV</text></svg>", surface);
  ASSERT_NE(text, nullptr);
  EXPECT_NEAR(text->GetGlyphPath()->GetBounds().Width(), 99, 3);
}

TEST(SVGTextFontMetricsTest, KerningOnAPath) {
  SVGTest::TSVGTestSurface surface(200, 100);
  // The second glyph's centre: A's advance, kerned, and half of V's.
  for (const auto& [kerning, centre] : {std::pair{u"auto", 25.56f - 1.6f + 12}, std::pair{u"0", 25.56f + 12}}) {
    SCOPED_TRACE(Utf8(kerning));
    String svg = u"<svg><path id='p' d='M0 0 L400 0'/><text " KX_NOTO u"kerning='";
    svg += kerning;
    svg += u"'><textPath xlink:href='#p'>AV</textPath></text></svg>";
    TOnPath p = ChunkOnPath(svg.c_str(), surface);
    ASSERT_NE(p.Path, nullptr);
    EXPECT_NEAR(p.Path->GetX(1), centre, 0.3);
  }
}

// A face that stands in for the named font gives its glyphs but not its
// space: the space then advances as a hyphen does. "i i" ends where "i-i"
// does exactly then.
TEST(SVGTextFontMetricsTest, SpacesOfAStandInFaceAdvanceAsAHyphen) {
  struct Case {
    const char16_t* Before;  // markup before the text element
    const char16_t* Families;
    bool StandIn;
  };
  const Case cases[] = {
      {u"", u"Noto Sans", false},
      {u"", u"Noto Sans, No Such Family", false},
      // Not installed: the generic face is drawn in its place.
      {u"", u"No Such Family", true},
      // A font the document supplies itself is not loaded; the next family
      // stands in for it.
      {u"<defs><font-face font-family='Doc Font'/></defs>", u"'Doc Font', Noto Sans", true},
      {u"<font><font-face font-family='Glyphs'/></font>", u"Glyphs, Noto Sans", true},
      {u"<defs><font-face font-family='Doc Font'/></defs>", u"Noto Sans, 'Doc Font'", false},
  };
  SVGTest::TSVGTestSurface surface(200, 100);
  // The pen after Text in Families, set on the text or on its group.
  auto end = [&](const Case& C, const char16_t* Text, bool OnGroup) {
    const String family = String(u"font-family=\"") + C.Families + u"\" ";
    const String svg = String(u"<svg>") + C.Before + (OnGroup ? u"<g " + family + u">" : String()) +
                       u"<text x='10' y='50' font-size='40' " + (OnGroup ? String() : family) + u">" + Text +
                       u"</text>" + (OnGroup ? u"</g>" : u"") + u"</svg>";
    auto doc = Load(svg.c_str());
    TSVGElement* e = doc->GetItem(doc->Count() - 1);
    if (OnGroup) e = e->GetItem(0);
    auto* text = dynamic_cast<TSVGText*>(e);
    EXPECT_NE(text, nullptr);
    if (!text) return 0.0f;
    text->LayoutText(surface.Canvas());
    return text->GetCurrentTextPosition().X;
  };
  for (const Case& c : cases)
    for (bool onGroup : {false, true}) {
      SCOPED_TRACE(Utf8(String(c.Before) + u" | " + c.Families + (onGroup ? u" (group)" : u"")));
      const float spaced = end(c, u"i i", onGroup), hyphened = end(c, u"i-i", onGroup);
      if (c.StandIn) {
        EXPECT_NEAR(spaced, hyphened, 0.3);
      } else {
        // Noto Sans: the space 10.4, the hyphen 12.88.
        EXPECT_NEAR(hyphened - spaced, 2.48, 0.3);
      }
    }
}

// The families of font-face elements, wherever they are, quoted or not, are
// the document's until it is cleared; a copy of the document has them too.
TEST(SVGTextFontMetricsTest, DocumentNotesTheFamiliesItsFontsDeclare) {
  auto doc = Load(
      u"<svg><defs><font-face font-family=\"'Doc Font'\"/><font-face font-family='Doc Font'/></defs>"
      u"<g><font><font-face font-family=' Glyphs '/><glyph unicode='a'/></font></g>"
      u"<font-face/><rect width='1' height='1'/></svg>");
  const std::vector<String> expected{u"Doc Font", u"Glyphs"};
  EXPECT_EQ(doc->GetFontFaceFamilies(), expected);
  auto copy = NewDocument();
  copy->Assign(doc.get());
  EXPECT_EQ(copy->GetFontFaceFamilies(), expected);
  doc->Clear();
  EXPECT_TRUE(doc->GetFontFaceFamilies().empty());
  doc->LoadFromText(u"<svg><rect width='1' height='1'/></svg>");
  EXPECT_TRUE(doc->GetFontFaceFamilies().empty());
  EXPECT_EQ(copy->GetFontFaceFamilies(), expected);
}

TEST(SVGTextFontMetricsTest, DecorationLinesFromThePostAndOs2Tables) {
  using D = TSVGTextDecoration;
  struct Case {
    TSVGWritingMode Mode;
    D Kind;
    System::TPointF Expected;
  };
  const Case cases[] = {
      {TSVGWritingMode::wmLeftRight, D::tdUnderline, {0, 5}},
      {TSVGWritingMode::wmLeftRight, D::tdOverline, {0, -53.45f}},
      {TSVGWritingMode::wmTopBottom, D::tdUnderline, {-5, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Kind));
    auto doc = Load(u"<svg><text font-family='Noto Sans' font-size='50'>Hx</text></svg>");
    auto* text = TextAt(doc.get(), 0);
    text->SetWritingMode(c.Mode);
    const System::TPointF p = text->GetDecorationPoint(System::TPointF(0, 0), c.Kind);
    EXPECT_NEAR(p.X, c.Expected.X, 0.01);
    EXPECT_NEAR(p.Y, c.Expected.Y, 0.01);
    EXPECT_NEAR(text->GetDecorationThickness(c.Kind), 2.5, 0.01);
  }
  // A line-through crosses the lower-case letters, above the underline.
  auto doc = Load(u"<svg><text font-family='Noto Sans' font-size='50'>Hx</text></svg>");
  const float through = TextAt(doc.get(), 0)->GetDecorationPoint(System::TPointF(0, 0), D::tdLineThrough).Y;
  EXPECT_LT(through, -0.2f * 50);
  EXPECT_GT(through, -0.4f * 50);
}

// The row where a horizontal line crosses column X, from the top; -1 for none.
int FirstInkRow(SVGTest::TSVGTestSurface& Surface, int X, int From, int To) {
  for (int y = From; y < To; ++y)
    if ((Surface.Pixel(X, y) & 0xFFFFFF) != 0xFFFFFF) return y;
  return -1;
}

TEST(SVGTextFontMetricsTest, DecorationsAddUpAndEachKeywordDraws) {
  SVGTest::TSVGTestSurface surface(200, 100);
  // The gap of "H H" (x = 10 .. about 90 at 40 px) holds only lines.
  const int gap = 48;
  struct Case {
    const char16_t* Svg;
    std::vector<float> Lines;  // centres of the lines crossing the gap
  };
  const float under = 64, through = 60 - 0.3f * 40, over = 60 - 1.069f * 40;
  const Case cases[] = {
      {u"<svg width='200' height='100'><text x='10' y='60' " KX_NOTO u">H H</text></svg>", {}},
      {u"<svg width='200' height='100'><g text-decoration='underline'><text x='10' "
       u"y='60' " KX_NOTO u"text-decoration='line-through'>H H</text></g></svg>",
       {through, under}},
      {u"<svg width='200' height='100'><text x='10' "
       u"y='60' " KX_NOTO u"text-decoration='underline overline line-through'>H H</text></svg>",
       {over, through, under}},
      {u"<svg width='200' height='100'><text x='10' y='60' " KX_NOTO u"text-decoration='overline'>H<tspan "
       u"text-decoration='underline'> H</tspan></text></svg>",
       {over, under}},
      {u"<svg width='200' height='100'><text x='10' y='60' " KX_NOTO u"text-decoration='underline'>H<tspan "
       u"text-decoration='none'> H</tspan></text></svg>",
       {under}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    surface.Fill(0xFFFFFFFF);
    static_cast<TSVGGraphicElement*>(doc.get())->Draw(surface.Canvas(), System::TRectF(0, 0, 200, 100));
    std::vector<int> rows;
    for (int y = 0; y < 100; ++y)
      if ((surface.Pixel(gap, y) & 0xFFFFFF) != 0xFFFFFF && (rows.empty() || rows.back() < y - 1))
        rows.push_back(y);
      else if ((surface.Pixel(gap, y) & 0xFFFFFF) != 0xFFFFFF)
        rows.back() = y;
    ASSERT_EQ(rows.size(), c.Lines.size());
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_NEAR(float(rows[i]), c.Lines[i] + 1, 2.5) << i;
  }
}

TEST(SVGTextFontMetricsTest, UnderlineRunsUnderGlyphsMovedByDy) {
  SVGTest::TSVGTestSurface surface(200, 100);
  auto doc = Load(
      u"<svg width='200' height='100'><text x='20' y='50' dy='0 10 10 "
      u"10' " KX_NOTO u"text-decoration='underline'>Text</text></svg>");
  surface.Fill(0xFFFFFFFF);
  static_cast<TSVGGraphicElement*>(doc.get())->Draw(surface.Canvas(), System::TRectF(0, 0, 200, 100));
  // Under the T (baseline 50) and under the last t (baseline 80).
  EXPECT_NEAR(FirstInkRow(surface, 30, 51, 60), 53, 1.5);
  const TInk ink = InkOf(surface, 200, 100);
  EXPECT_NEAR(FirstInkRow(surface, ink.Right - 3, 81, 95), 83, 1.5);
}

TEST(SVGTextFontMetricsTest, LetterSpacingIsNotCountedAfterTheLastCharacter) {
  SVGTest::TSVGTestSurface surface(200, 100);
  for (const char16_t* anchor : {u"middle", u"end"}) {
    SCOPED_TRACE(Utf8(anchor));
    String svg = u"<svg><text x='100' y='65' " KX_NOTO u"letter-spacing='40' fill='red' text-anchor='";
    svg += anchor;
    svg += u"'>HH</text></svg>";
    const TInk ink = DrawSvg(svg.c_str(), surface);
    ASSERT_FALSE(ink.Empty());
    // The ink's centre on the anchor, or the advance of the last H (about
    // 3 px of side bearing) before it.
    if (String(anchor) == u"middle") {
      EXPECT_NEAR((ink.Left + ink.Right) / 2.0f, 100, 1.5);
    } else {
      EXPECT_NEAR(ink.Right, 97, 2);
    }
  }
}

TEST(SVGTextFontMetricsTest, TextListsReachTheGlyphsOnItsTextPath) {
  SVGTest::TSVGTestSurface surface(200, 200);
  TOnPath p = ChunkOnPath(
      u"<svg><path id='p' d='M20 100 L180 100'/><text dx='60' "
      u"rotate='90' " KX_NOTO u"><textPath xlink:href='#p'>HH</textPath></text></svg>",
      surface);
  ASSERT_NE(p.Path, nullptr);
  const float w = p.Path->GetX(1) - p.Path->GetX(0);
  EXPECT_GT(w, 20);
  EXPECT_NEAR(p.Path->GetX(0), 20 + 60 + w / 2, 0.5);
  for (int i : {0, 1}) EXPECT_NEAR(p.Path->GetRotate(i), 90, 0.01);
  // An x on the text is a new distance along the path.
  p = ChunkOnPath(
      u"<svg><path id='p' d='M20 100 L180 100'/><text x='0 "
      u"100' " KX_NOTO u"><textPath xlink:href='#p'>HH</textPath></text></svg>",
      surface);
  ASSERT_NE(p.Path, nullptr);
  EXPECT_NEAR(p.Path->GetX(0), 20 + w / 2, 0.5);
  EXPECT_NEAR(p.Path->GetX(1), 20 + 100 + w / 2, 0.5);
}

TEST(SVGTextFontMetricsTest, FontSizesReferToTheParentsSize) {
  struct Case {
    const char16_t* Svg;
    float Size;
  };
  const Case cases[] = {
      {u"<svg><g font-size='40'><text font-size='50%'>x</text></g></svg>", 20},
      {u"<svg><g font-size='20'><text font-size='150%'>x</text></g></svg>", 30},
      {u"<svg><g font-size='20'><text font-size='1.5em'>x</text></g></svg>", 30},
      {u"<svg><g font-size='10'><text font-size='6ex'>x</text></g></svg>", 30},
      {u"<svg><g style='font-size:10px'><text style='font-size:200%'>x</text></g></svg>", 20},
      // The root's parent has the initial size.
      {u"<svg font-size='2em'><text>x</text></svg>", 2 * SVGDefaultFontSize},
      // A negative size is invalid: the parent's.
      {u"<svg><g font-size='20'><text font-size='-5'>x</text></g></svg>", 20},
      {u"<svg><g font-size='20'><text font-size='0'>x</text></g></svg>", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg);
    TSVGElement* e = doc->GetItem(0);
    while (e && !dynamic_cast<TSVGCustomText*>(e)) e = e->Count() ? e->GetItem(0) : nullptr;
    ASSERT_NE(e, nullptr);
    EXPECT_NEAR(static_cast<TSVGCustomText*>(e)->GetTextFont()->GetSize(), c.Size, 0.01);
  }
}

TEST(SVGTextFontMetricsTest, SizeZeroDrawsNothingButItsSizedSpans) {
  SVGTest::TSVGTestSurface surface(200, 200);
  for (const char16_t* size : {u"0", u"-5"}) {
    SCOPED_TRACE(Utf8(size));
    String svg =
        u"<svg width='200' height='200'><rect x='20' y='20' width='160' height='60' fill='green'/><text x='20' y='150' "
        u"font-family='Noto Sans' fill='red' font-size='";
    svg += size;
    svg += u"'>hidden<tspan font-size='40'>Text</tspan></text></svg>";
    auto doc = Load(svg.c_str());
    surface.Fill(0xFFFFFFFF);
    EXPECT_NO_THROW(
        static_cast<TSVGGraphicElement*>(doc.get())->Draw(surface.Canvas(), System::TRectF(0, 0, 200, 200)));
    EXPECT_EQ(surface.Pixel(100, 50) & 0xFFFFFF, 0x008000u);
    // "Text" starts at x = 20 for size 0 (nothing before it advances).
    int left = -1;
    for (int x = 0; x < 200 && left < 0; ++x)
      for (int y = 110; y < 160 && left < 0; ++y)
        if ((surface.Pixel(x, y) & 0xFFFFFF) != 0xFFFFFF) left = x;
    ASSERT_GE(left, 0);
    if (String(size) == u"0") {
      EXPECT_NEAR(left, 20, 3);
    }
  }
}

TEST(SVGTextFontMetricsTest, BoundingBoxServersUseTheDrawnGlyphs) {
  SVGTest::TSVGTestSurface surface(200, 100);
  const char16_t* gradient =
      u"<linearGradient id='g'><stop offset='0.5' stop-color='red'/><stop offset='0.5' "
      u"stop-color='blue'/></linearGradient>";
  struct Case {
    String Svg;
    int RedX, BlueX;  // columns inside the first and the last H
  };
  const Case cases[] = {
      {String(u"<svg width='200' height='100'>") + gradient +
           u"<text x='100' y='70' " KX_NOTO u"text-anchor='middle' fill='url(#g)'>HHH</text></svg>",
       65, 130},
      {String(u"<svg width='200' height='100'>") + gradient +
           u"<text x='100' y='70' " KX_NOTO u"text-anchor='end' fill='url(#g)'>HHH</text></svg>",
       15, 80},
      // A span painted with the server takes its text's box.
      {String(u"<svg width='200' height='100'>") + gradient +
           u"<text x='10' y='70' " KX_NOTO u"fill='black'>H<tspan fill='url(#g)'>HH</tspan></text></svg>",
       -1, 95},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf8(c.Svg));
    auto doc = Load(c.Svg.c_str());
    surface.Fill(0xFFFFFFFF);
    static_cast<TSVGGraphicElement*>(doc.get())->Draw(surface.Canvas(), System::TRectF(0, 0, 200, 100));
    auto stemColour = [&](int X) {
      // The stem of an H at row 55 near X: inside its first painted pixel.
      for (int x = X - 8; x <= X + 8; ++x)
        if ((surface.Pixel(x, 55) & 0xFFFFFF) != 0xFFFFFF) return surface.Pixel(x + 2, 55) & 0xFFFFFF;
      return 0xFFFFFFu;
    };
    if (c.RedX >= 0) {
      EXPECT_EQ(stemColour(c.RedX), 0xFF0000u);
    }
    EXPECT_EQ(stemColour(c.BlueX), 0x0000FFu);
  }
}

TEST(SVGTextFontMetricsTest, SmallTextUnderALargeScaleKeepsItsShapes) {
  // The same line at 2.4 units drawn 20 times larger and at 48 units.
  SVGTest::TSVGTestSurface surface(400, 200);
  auto small = NewDocument();
  small->LoadFromText(u"<svg><text font-family='Noto Sans' font-size='2.4'>Some long text</text></svg>");
  auto* a = dynamic_cast<TSVGText*>(small->GetItem(0));
  ASSERT_NE(a, nullptr);
  a->LayoutText(surface.Canvas(), 20);
  auto large = NewDocument();
  TSVGText* b =
      LaidOut(large.get(), u"<svg><text font-family='Noto Sans' font-size='48'>Some long text</text></svg>", surface);
  ASSERT_NE(b, nullptr);
  const System::TRectF ra = a->GetGlyphPath()->GetBounds(), rb = b->GetGlyphPath()->GetBounds();
  ASSERT_GT(rb.Height(), 40);
  EXPECT_NEAR(ra.Height() * 20, rb.Height(), 0.5);
  EXPECT_NEAR(ra.Width() * 20, rb.Width(), 1);
  EXPECT_NEAR(ra.Bottom * 20, rb.Bottom, 0.5);
}

// Free a text element, its spans and the elements they name in every order
// after a layout has read their faces.
TEST(SVGTextFontMetricsTest, LaidOutTextFreedInEitherOrder) {
  const char16_t* svg =
      u"<svg width='200' height='100'><g text-decoration='underline'><text x='10' "
      u"y='50' " KX_NOTO u"text-decoration='overline'>AV<tspan kerning='0'>AV</tspan></text></g></svg>";
  SVGTest::TSVGTestSurface surface(200, 100);
  for (int order = 0; order < 3; ++order) {
    SCOPED_TRACE(order);
    auto doc = Load(svg);
    static_cast<TSVGGraphicElement*>(doc.get())->Draw(surface.Canvas(), System::TRectF(0, 0, 200, 100));
    TSVGElement* group = doc->GetItem(0);
    TSVGElement* text = group->GetItem(0);
    if (order == 0) System::Free(text->GetItem(0));
    if (order == 1) System::Free(text);
    if (order == 2) System::Free(group);
    static_cast<TSVGGraphicElement*>(doc.get())->Draw(surface.Canvas(), System::TRectF(0, 0, 200, 100));
  }
}

}  // namespace
