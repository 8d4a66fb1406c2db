/*
 * Checks how the XML layer's document loads text: from UTF-16 strings, from byte streams starting
 * at their current position, and from files. Each test then looks at the node tree, namespace
 * lookups, entity expansion, blank-text rules, encodings, error messages, and what a document
 * still holds after a refused load. Helpers in the anonymous namespace turn one load into one
 * comparable value: an error message, a list of child kinds, a text and attribute summary, or the
 * last child. Several tests run many loads in a row, or at once on several threads, to show that
 * one load leaves nothing behind for the next.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/xml/Xml.XMLDoc.h"

using namespace Xml;
using System::String;

namespace {

// Uses a new document on every call. The UTF-8 input is turned into a UTF-16 string before
// LoadFromXML, so any encoding declared inside the text has no effect on how it is read.
IXMLDocumentPtr Load(const std::string& utf8) {
  IXMLDocumentPtr doc = NewXMLDocument();
  doc->LoadFromXML(System::UTF8ToString(utf8));
  return doc;
}

std::string Utf8(const String& s) { return System::StringToUTF8(s); }

// The message of the EXMLDocError that loading text raises; empty when none.
std::string LoadError(const std::string& utf8) {
  // The loaded document is thrown away; only the exception matters. Any exception other than
  // EXMLDocError leaves the helper and fails the test.
  try {
    Load(utf8);
  } catch (const EXMLDocError& e) {
    return e.what();
  }
  // A load that succeeds gives an empty message, so a caller that searches it for "XML parse
  // error" reports the case as failed.
  return std::string();
}

// The kinds and names of a node's children, "ntText:" and "ntElement:tspan".
std::vector<std::string> ChildKinds(const IXMLNodePtr& node) {
  std::vector<std::string> kinds;
  IXMLNodeListPtr children = node->GetChildNodes();
  for (int i = 0; i < children->GetCount(); ++i) {
    IXMLNodePtr child = children->Get(i);
    // NodeTypeName gives the kind, such as "ntText". Nodes without a local name (text, comments,
    // entity references) leave the part after the colon empty, which gives "ntText:".
    kinds.push_back(Utf8(NodeTypeName(child->GetNodeType())) + ":" + Utf8(child->GetLocalName()));
  }
  return kinds;
}

}  // namespace

TEST(XmlLoad, ElementsAttributesAndNamespaces) {
  IXMLDocumentPtr doc = Load(
      "<svg xmlns='http://www.w3.org/2000/svg' xmlns:xlink='http://www.w3.org/1999/xlink' width='10' height='5'>"
      "<use xlink:href='#a' x='1'/></svg>");
  IXMLNodePtr svg = doc->GetDocumentElement();
  ASSERT_TRUE(svg);
  EXPECT_EQ(svg->GetLocalName(), u"svg");
  EXPECT_EQ(svg->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  EXPECT_EQ(svg->GetAttribute(u"width"), u"10");
  IXMLNodePtr use = svg->GetChildNodes()->Get(0);
  EXPECT_EQ(use->GetNodeType(), TNodeType::ntElement);
  // A one-argument lookup matches the qualified name as written, so "href" without its prefix is
  // not found.
  EXPECT_TRUE(use->HasAttribute(u"xlink:href"));
  EXPECT_FALSE(use->HasAttribute(u"href"));
  EXPECT_EQ(use->FindNamespaceURI(u"xlink"), u"http://www.w3.org/1999/xlink");
  // The two-argument form matches by local name and namespace URI, so the prefix is not part of
  // the match.
  EXPECT_TRUE(use->HasAttribute(u"href", u"http://www.w3.org/1999/xlink"));
  EXPECT_EQ(use->GetAttributeNS(u"href", u"http://www.w3.org/1999/xlink"), u"#a");
  EXPECT_FALSE(use->HasAttribute(u"x", u"http://www.w3.org/1999/xlink"));
  // An unknown prefix gives an empty string, not an exception.
  EXPECT_EQ(use->FindNamespaceURI(u"nope"), u"");
  // The "xml" prefix resolves even though no attribute declares it.
  EXPECT_EQ(use->FindNamespaceURI(u"xml"), u"http://www.w3.org/XML/1998/namespace");
}

TEST(XmlLoad, AttributesInDocumentOrderWithDeclarationsListed) {
  // The namespace declaration is listed among the attributes, and the order is the order written,
  // not sorted: b comes before a.
  IXMLDocumentPtr doc = Load("<svg xmlns='urn:s' b='1' a='2' c='x&amp;&#65;&lt;'/>");
  IXMLNodeListPtr attributes = doc->GetDocumentElement()->GetAttributeNodes();
  ASSERT_EQ(attributes->GetCount(), 4);
  const char16_t* names[] = {u"xmlns", u"b", u"a", u"c"};
  // Entity and character references are replaced in values: 'x&amp;&#65;&lt;' becomes "x&A<".
  const char16_t* values[] = {u"urn:s", u"1", u"2", u"x&A<"};
  for (int i = 0; i < 4; ++i) {
    IXMLNodePtr a = attributes->Get(i);
    EXPECT_EQ(a->GetNodeType(), TNodeType::ntAttribute);
    EXPECT_EQ(a->GetNodeName(), names[i]);
    EXPECT_EQ(a->GetText(), values[i]);
  }
  // A declaration attribute carries the reserved xmlns namespace URI.
  EXPECT_EQ(attributes->Get(0)->GetNamespaceURI(), u"http://www.w3.org/2000/xmlns/");
  // An index outside 0..Count-1 throws EXMLDocError rather than returning an empty pointer.
  EXPECT_THROW(attributes->Get(4), EXMLDocError);
  EXPECT_THROW(attributes->Get(-1), EXMLDocError);
}

TEST(XmlLoad, UndeclaredPrefixIsAcceptedAndFoundByLocalName) {
  // The undeclared prefix does not refuse the load.
  IXMLDocumentPtr doc = Load("<svg><use xlink:href='#a'/></svg>");
  IXMLNodePtr use = doc->GetDocumentElement()->GetChildNodes()->Get(0);
  EXPECT_EQ(use->FindNamespaceURI(u"xlink"), u"");
  EXPECT_TRUE(use->HasAttribute(u"xlink:href"));
  // The reader resolves the prefix to "" and then asks by local name.
  EXPECT_TRUE(use->HasAttribute(u"href", u""));
  EXPECT_EQ(use->GetAttributeNS(u"href", u""), u"#a");
}

TEST(XmlLoad, InternalSubsetEntitiesExpandInNamespacesAttributesAndContent) {
  // Entities here nest: fill expands to &colour;, which expands to red. The shapes entity holds
  // markup, which becomes elements.
  IXMLDocumentPtr doc = Load(
      "<?xml version='1.0'?>\n"
      "<!DOCTYPE svg [\n"
      "  <!ENTITY ns_svg 'http://www.w3.org/2000/svg'>\n"
      "  <!ENTITY ns_xlink 'http://www.w3.org/1999/xlink'>\n"
      "  <!ENTITY colour 'red'>\n"
      "  <!ENTITY fill '&colour;'>\n"
      "  <!ENTITY shapes '<rect width=\"1\"/><circle r=\"&colour;\"/>'>\n"
      "]>\n"
      "<svg xmlns='&ns_svg;' xmlns:xlink='&ns_xlink;'><g fill='&fill; &amp; x'>&shapes;</g></svg>");
  IXMLNodePtr svg = doc->GetDocumentElement();
  EXPECT_EQ(svg->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  EXPECT_EQ(svg->FindNamespaceURI(u"xlink"), u"http://www.w3.org/1999/xlink");
  IXMLNodePtr g = svg->GetChildNodes()->Get(0);
  // "&fill; &amp; x" expands in two steps, to "red" and then "&", giving "red & x".
  EXPECT_EQ(g->GetAttribute(u"fill"), u"red & x");
  // The reference stays a node without local name whose children are the expansion.
  EXPECT_EQ(ChildKinds(g), (std::vector<std::string>{"ntEntityRef:"}));
  IXMLNodePtr ref = g->GetChildNodes()->Get(0);
  EXPECT_EQ(ref->GetNodeName(), u"shapes");
  EXPECT_EQ(ChildKinds(ref), (std::vector<std::string>{"ntElement:rect", "ntElement:circle"}));
  EXPECT_EQ(ref->GetChildNodes()->Get(1)->GetAttribute(u"r"), u"red");
  // Elements from the expansion take the default namespace declared on the svg ancestor of the
  // reference.
  EXPECT_EQ(ref->GetChildNodes()->Get(0)->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
}

TEST(XmlLoad, WhitespaceOnlyTextIsDroppedUnlessPreserved) {
  IXMLNodePtr text = Load("<svg>\n  <text><tspan>A</tspan> <tspan>B</tspan></text>\n</svg>")
                         ->GetDocumentElement()
                         ->GetChildNodes()
                         ->Get(0);
  // The blank text between the tspans, and the newlines around text, are dropped as layout.
  EXPECT_EQ(ChildKinds(text), (std::vector<std::string>{"ntElement:tspan", "ntElement:tspan"}));

  IXMLNodePtr kept = Load("<svg xml:space='preserve'><text><tspan>A</tspan> <tspan>B</tspan></text></svg>")
                         ->GetDocumentElement()
                         ->GetChildNodes()
                         ->Get(0);
  // With xml:space='preserve' on an ancestor, the single space between the tspans stays as a text
  // node.
  EXPECT_EQ(ChildKinds(kept), (std::vector<std::string>{"ntElement:tspan", "ntText:", "ntElement:tspan"}));
  EXPECT_EQ(kept->GetChildNodes()->Get(1)->GetText(), u" ");

  IXMLNodePtr reset = Load("<svg xml:space='preserve'><text xml:space='default'><a/> <a/></text></svg>")
                          ->GetDocumentElement()
                          ->GetChildNodes()
                          ->Get(0);
  // xml:space='default' on the inner element brings back dropping, so only the two a elements
  // remain.
  EXPECT_EQ(reset->GetChildNodes()->GetCount(), 2);

  // Text with other content keeps its blanks.
  EXPECT_EQ(Load("<t> a  b </t>")->GetDocumentElement()->GetText(), u" a  b ");
}

// Named elements take blank text as content, in themselves and in their
// descendants, whatever xml:space says; elsewhere it stays layout.
TEST(XmlLoad, BlankTextKeptInsideTextContentElements) {
  // SetTextContentElements belongs to the concrete document type and not to the interface. The raw
  // pointer is kept for that call, while doc owns the object.
  auto* document = System::New<TXMLDocument>();
  IXMLDocumentPtr doc(document);
  // The names are set before loading. They apply to the named element and to all of its
  // descendants, and they override xml:space='default' written on them.
  document->SetTextContentElements({"text"});
  doc->LoadFromXML(
      u"<svg>\n <text xml:space='default'>\n <tspan>A</tspan> <tspan><b/> <b/></tspan></text>\n <g> <a/> </g></svg>");
  IXMLNodePtr svg = doc->GetDocumentElement();
  EXPECT_EQ(ChildKinds(svg), (std::vector<std::string>{"ntElement:text", "ntElement:g"}));
  IXMLNodePtr text = svg->GetChildNodes()->Get(0);
  EXPECT_EQ(ChildKinds(text), (std::vector<std::string>{"ntText:", "ntElement:tspan", "ntText:", "ntElement:tspan"}));
  // The first child of text is the newline and space that follow its start tag.
  EXPECT_EQ(text->GetChildNodes()->Get(0)->GetText(), u"\n ");
  EXPECT_EQ(ChildKinds(text->GetChildNodes()->Get(3)),
            (std::vector<std::string>{"ntElement:b", "ntText:", "ntElement:b"}));
  // g is not among the names, so blanks around its a are dropped.
  EXPECT_EQ(ChildKinds(svg->GetChildNodes()->Get(1)), (std::vector<std::string>{"ntElement:a"}));
  // Nor does a save indent inside them.
  doc->LoadFromXML(u"<svg><text><tspan>A</tspan><tspan>B</tspan></text><g><a/></g></svg>");
  // On saving, the named element is written without added line breaks, while g gets a newline
  // after its start tag.
  const String saved = doc->SaveToXML();
  EXPECT_NE(saved.find(u"<text><tspan>A</tspan><tspan>B</tspan></text>"), String::npos) << Utf8(saved);
  EXPECT_NE(saved.find(u"<g>\n"), String::npos) << Utf8(saved);
  // Without names nothing changes.
  EXPECT_EQ(ChildKinds(Load("<text><tspan>A</tspan> <tspan>B</tspan></text>")->GetDocumentElement()),
            (std::vector<std::string>{"ntElement:tspan", "ntElement:tspan"}));
}

TEST(XmlLoad, TextCDataAndMixedContent) {
  IXMLNodePtr svg = Load(
                        "<svg><style><![CDATA[.a{fill:red}]]></style><title>T<!-- c -->itle</title><desc/><p>x<b/>y</p>"
                        "<?pi data?></svg>")
                        ->GetDocumentElement();
  IXMLNodeListPtr children = svg->GetChildNodes();
  IXMLNodePtr style = children->Get(0);
  // The CDATA section is a child of its own, and IsTextElement is true because it is the only
  // child.
  EXPECT_EQ(ChildKinds(style), (std::vector<std::string>{"ntCData:"}));
  EXPECT_TRUE(style->IsTextElement());
  EXPECT_EQ(style->GetText(), u".a{fill:red}");
  IXMLNodePtr title = children->Get(1);
  EXPECT_EQ(ChildKinds(title), (std::vector<std::string>{"ntText:", "ntComment:", "ntText:"}));
  EXPECT_FALSE(title->IsTextElement());
  // GetText joins the text around the comment, while the comment itself makes title no longer a
  // text element.
  EXPECT_EQ(title->GetText(), u"Title");
  EXPECT_EQ(children->Get(2)->GetText(), u"");
  EXPECT_FALSE(children->Get(2)->IsTextElement());
  // Mixed content gives the text of the direct text children, "x" and "y", without the empty b.
  EXPECT_EQ(children->Get(3)->GetText(), u"xy");
  IXMLNodePtr pi = children->Get(4);
  EXPECT_EQ(pi->GetNodeType(), TNodeType::ntProcessingInstr);
  // A processing instruction has no local name, but its node name is its target "pi".
  EXPECT_EQ(pi->GetLocalName(), u"");
  EXPECT_EQ(pi->GetNodeName(), u"pi");
  EXPECT_EQ(children->FindNode(u"desc").Get(), children->Get(2).Get());
  EXPECT_FALSE(children->FindNode(u"nothing"));
  // Nodes without a name of their own are found by the name they report.
  EXPECT_EQ(title->GetChildNodes()->FindNode(u"#comment").Get(), title->GetChildNodes()->Get(1).Get());
  EXPECT_EQ(title->GetChildNodes()->FindNode(u"#text").Get(), title->GetChildNodes()->Get(0).Get());
  EXPECT_EQ(children->FindNode(u"pi").Get(), pi.Get());
}

TEST(XmlLoad, NonAsciiTextSurvivesUtf16AndDeclaredEncodings) {
  const String text = u"\u00e9t\u00e9 \u4e2d\u6587 \U0001F600";
  IXMLDocumentPtr doc = NewXMLDocument();
  // A declaration inside a string cannot change how the string is read.
  doc->LoadFromXML(u"<?xml version='1.0' encoding='ISO-8859-1'?><t a='" + text + u"'>" + text + u"</t>");
  EXPECT_EQ(doc->GetDocumentElement()->GetText(), text);
  EXPECT_EQ(doc->GetDocumentElement()->GetAttribute(u"a"), text);

  // Bytes: Latin-1 by declaration, and UTF-16 by byte order mark.
  std::string latin1 = "<?xml version='1.0' encoding='ISO-8859-1'?><t>\xe9t\xe9</t>";
  // A stream over the raw bytes lets the declared encoding decide how the non-ASCII bytes read.
  System::TPointerStream latinStream(latin1.data(), int64_t(latin1.size()));
  doc->LoadFromStream(&latinStream);
  EXPECT_EQ(doc->GetDocumentElement()->GetText(), u"\u00e9t\u00e9");

  String utf16 = u"\ufeff<t>" + text + u"</t>";
  // The stream length is in bytes: two for each UTF-16 unit. The leading U+FEFF is stored in the
  // string's own byte order, and it is what lets the parser choose UTF-16.
  System::TPointerStream utf16Stream(utf16.data(), int64_t(utf16.size() * 2));
  doc->LoadFromStream(&utf16Stream);
  EXPECT_EQ(doc->GetDocumentElement()->GetText(), text);
}

namespace {

// Loads bytes through a stream and returns "text|attribute a|attribute d",
// or "error: " and the message.
std::string StreamOutcome(const std::string& bytes) {
  try {
    System::TPointerStream stream(bytes.data(), int64_t(bytes.size()));
    IXMLDocumentPtr doc = NewXMLDocument();
    doc->LoadFromStream(&stream);
    IXMLNodePtr root = doc->GetDocumentElement();
    // The root's text, its attribute a, and "d" or "-" depending on whether attribute d exists, so
    // one string shows text, attribute expansion and any DTD default.
    return Utf8(root->GetText()) + "|" + Utf8(root->GetAttribute(u"a")) + "|" + (root->HasAttribute(u"d") ? "d" : "-");
  } catch (const EXMLDocError& e) {
    return std::string("error: ") + e.what();
  }
}

}  // namespace

// Loads of bytes on one thread follow each other through one parser: nothing
// of a document (its encoding, entities, attribute defaults, errors, a
// failure) reaches the next.
TEST(XmlLoad, LoadsOfBytesInARowDoNotReachEachOther) {
  // Order matters here. Each case follows one whose state could leak: an undeclared &e; right
  // after a document that declared it, UTF-8 bytes right after a Latin-1 document, and a good load
  // right after a failed one. In the DTD case the text is empty because the content is an
  // entity-reference node, and "-" shows the ATTLIST default is not added.
  struct Case {
    std::string xml;
    std::string outcome;
  } cases[] = {
      {"<t a='1'>plain</t>", "plain|1|-"},
      {"<?xml version='1.0' encoding='ISO-8859-1'?><t a='\xe9'>\xe9t\xe9</t>", "\xc3\xa9t\xc3\xa9|\xc3\xa9|-"},
      {"<t a='\xc3\xa9'>\xc3\xa9</t>", "\xc3\xa9|\xc3\xa9|-"},
      {"<!DOCTYPE t [<!ENTITY e 'ent'><!ATTLIST t d CDATA 'x'>]><t a='&e;'>&e;</t>", "|ent|-"},
      {"<t>&e;</t>", "error: XML parse error at line 1, column"},
      {"<!DOCTYPE t SYSTEM 'never-read.dtd'><t a='&lt;'>&amp;</t>", "&|<|-"},
      {"<t a='&gt;'>&lt;</t>", "<|>|-"},
      {"<t a='2'>\n<u>", "error: XML parse error at line 2, column"},
      {"<t a='3'>after</t>", "after|3|-"},
      {"", "error: XML parse error at line 1, column 1"},
      {"<?xml version='1.0' encoding='UTF-8'?><t a='4'>\xc3\xa9</t>", "\xc3\xa9|4|-"},
  };
  // A second round puts the last case's state before the first case as well.
  for (int round = 0; round < 2; ++round)
    for (const Case& c : cases) {
      const std::string outcome = StreamOutcome(c.xml);
      // Only the expected prefix is compared, because error messages go on with a column number.
      EXPECT_EQ(outcome.substr(0, c.outcome.size()), c.outcome) << c.xml;
    }
  // The reference stays a node of its own, as in a load of text.
  IXMLNodePtr ref = Load(cases[3].xml)->GetDocumentElement()->GetChildNodes()->Get(0);
  EXPECT_EQ(Utf8(ref->GetNodeName()), "e");
  EXPECT_EQ(Utf8(ref->GetChildNodes()->Get(0)->GetText()), "ent");
  // Text handed over as a string, between loads of bytes, keeps its own rule.
  EXPECT_EQ(Utf8(Load("<?xml version='1.0' encoding='ISO-8859-1'?><t>\xc3\xa9</t>")->GetDocumentElement()->GetText()),
            "\xc3\xa9");
  // The next stream load still honours its Latin-1 declaration.
  EXPECT_EQ(StreamOutcome(cases[1].xml), cases[1].outcome);
  // A document with very many names still loads, and so do those after it.
  std::string many = "<t>";
  for (int i = 0; i < 6000; ++i) many += "<n" + std::to_string(i) + "/>";
  // Six thousand distinct element names; "x||-" means text "x", no attribute a and no d.
  EXPECT_EQ(StreamOutcome(many + "x</t>"), "x||-");
  EXPECT_EQ(StreamOutcome(cases[0].xml), cases[0].outcome);
}

TEST(XmlLoad, NamesInAndOutsideAsciiReadAndWriteBackAlike) {
  const std::string xml =
      "<r xmlns:p='urn:p'><\xc3\xa9l\xc3\xa9ment p:\xe4\xb8\xad='1' a='2'/><p:b/><\xc3\xa9l\xc3\xa9ment/></r>";
  System::TPointerStream stream(xml.data(), int64_t(xml.size()));
  IXMLDocumentPtr doc = NewXMLDocument();
  doc->LoadFromStream(&stream);
  IXMLNodeListPtr children = doc->GetDocumentElement()->GetChildNodes();
  EXPECT_EQ(Utf8(children->Get(0)->GetNodeName()), "\xc3\xa9l\xc3\xa9ment");
  EXPECT_EQ(Utf8(children->Get(0)->GetAttribute(u"p:\u4e2d")), "1");
  EXPECT_EQ(Utf8(children->Get(1)->GetNodeName()), "p:b");
  EXPECT_EQ(Utf8(children->Get(2)->GetNodeName()), "\xc3\xa9l\xc3\xa9ment");
  // Written out, the names are the bytes that were read.
  const std::string saved = Utf8(doc->SaveToXML());
  EXPECT_NE(saved.find("<\xc3\xa9l\xc3\xa9ment p:\xe4\xb8\xad=\"1\" a=\"2\"/>"), std::string::npos) << saved;
  EXPECT_NE(saved.find("<p:b/>"), std::string::npos) << saved;
}

TEST(XmlLoad, ThreadsLoadBytesAtTheSameTime) {
  std::vector<std::thread> threads;
  std::atomic<int> failures{0};
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([t, &failures] {
      for (int i = 0; i < 100; ++i) {
        const std::string text = "t" + std::to_string(t) + "i" + std::to_string(i);
        // When i % 7 == 3 the closing tag is left out, so 14 or 15 loads per thread are expected
        // to fail.
        const std::string xml = i % 7 == 3 ? "<t a='" + text + "'>" + text : "<t a='" + text + "'>" + text + "</t>";
        const std::string outcome = StreamOutcome(xml);
        const bool ok = i % 7 == 3 ? outcome.starts_with("error: ") : outcome == text + "|" + text + "|-";
        // Failures are counted in an atomic and checked once after all threads have joined.
        if (!ok) ++failures;
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(failures.load(), 0);
}

TEST(XmlLoad, StreamIsReadFromItsCurrentPosition) {
  std::string bytes = "garbage<a>x</a>";
  System::TPointerStream stream(bytes.data(), int64_t(bytes.size()));
  // Position 7 skips the seven bytes of "garbage", so the load begins at "<a>".
  stream.SetPosition(7);
  IXMLDocumentPtr doc = NewXMLDocument();
  doc->LoadFromStream(&stream);
  EXPECT_EQ(doc->GetDocumentElement()->GetText(), u"x");
}

TEST(XmlLoad, MalformedInputNamesLineAndColumn) {
  struct Case {
    const char* xml;
    const char* where;
  } cases[] = {
      {"<svg>\n  <rect>\n</svg>", "line 3, column"},
      {"<svg a='1' a='2'/>", "line 1, column"},
      {"<svg>&undeclared;</svg>", "line 1, column"},
      {"", "line 1, column 1"},
      {"<a></a><b/>", "line 1, column"},
  };
  for (const Case& c : cases) {
    std::string message = LoadError(c.xml);
    EXPECT_NE(message.find("XML parse error at " + std::string(c.where)), std::string::npos)
        << c.xml << " -> " << message;
  }
}

TEST(XmlLoad, FailedLoadLeavesTheDocumentAsItWas) {
  IXMLDocumentPtr doc = Load("<old/>");
  IXMLNodePtr old = doc->GetDocumentElement();
  // A refused load leaves the earlier tree in place.
  EXPECT_THROW(doc->LoadFromXML(u"<new>"), EXMLDocError);
  EXPECT_EQ(doc->GetDocumentElement()->GetLocalName(), u"old");
  // A successful load replaces the tree; nodes held from before stay usable.
  doc->LoadFromXML(u"<new/>");
  EXPECT_EQ(doc->GetDocumentElement()->GetLocalName(), u"new");
  // The node held from the old tree still answers after the tree is replaced.
  EXPECT_EQ(old->GetLocalName(), u"old");
}

TEST(XmlLoad, ResetEmptiesTheDocumentForLoadAfterLoad) {
  const std::string large(10000, 'v');
  const std::string texts[] = {
      "<a x='1'>one</a>",
      "<b y='" + large + "'>two</b>",  // a value beyond the first block
      "<a x='3' z='4'>three</a>",
  };
  auto* document = System::New<TXMLDocument>();
  IXMLDocumentPtr doc(document);
  // Built by hand, the tree hangs on the document node made with the
  // document; a reset takes it too.
  doc->SetDocumentElement(doc->CreateElement(u"built", u""));
  for (int round = 0; round < 3; ++round)
    for (const std::string& text : texts) {
      document->Reset();
      EXPECT_FALSE(doc->GetDocumentElement());
      EXPECT_EQ(doc->SaveToXML().find(u"<built"), String::npos);
      System::TPointerStream stream(text.data(), int64_t(text.size()));
      doc->LoadFromStream(&stream);
      const IXMLNodePtr root = doc->GetDocumentElement();
      ASSERT_TRUE(root);
      // The root's local name is the character at index 1 of each text: a, b or a.
      EXPECT_EQ(Utf8(root->GetLocalName()), text.substr(1, 1));
      // Only the third text has two attributes, so a count left over from another load would show
      // here.
      EXPECT_EQ(root->GetAttributeNodes()->GetCount(), text == texts[2] ? 2 : 1);
      EXPECT_EQ(Utf8(root->GetAttribute(u"y")), text == texts[1] ? large : "");
      EXPECT_EQ(Utf8(root->GetText()), text == texts[0] ? "one" : text == texts[1] ? "two" : "three");
    }
  // After a refused load as after a good one.
  EXPECT_THROW(doc->LoadFromXML(u"<a><b></a>"), EXMLDocError);
  document->Reset();
  EXPECT_FALSE(doc->GetDocumentElement());
  doc->LoadFromXML(u"<d e='5'/>");
  EXPECT_EQ(doc->GetDocumentElement()->GetAttribute(u"e"), u"5");
}

TEST(XmlLoad, AdjacentCDataSectionsJoinAndTheDocumentTypeKeepsItsOwnNodes) {
  IXMLDocumentPtr doc = Load(
      "<!DOCTYPE a [<!-- in the DTD --><?pi in the DTD?><!ENTITY e 'x'>]>"
      "<a><![CDATA[x]]><![CDATA[]]><![CDATA[y]]>\n<![CDATA[z]]><![CDATA[]]></a>");
  // The comment and processing instruction inside the DTD do not appear among the document node's
  // children, so the root is its only child.
  IXMLNodeListPtr top = doc->GetDocumentElement()->GetParentNode()->GetChildNodes();
  ASSERT_EQ(top->GetCount(), 1);
  IXMLNodeListPtr sections = top->Get(0)->GetChildNodes();
  ASSERT_EQ(sections->GetCount(), 2);  // the blank text between them is dropped
  // Neighbouring CDATA sections join, empty ones included: x, "" and y give "xy". The blank
  // newline is dropped, and z with an empty section gives "z".
  EXPECT_EQ(sections->Get(0)->GetText(), u"xy");
  EXPECT_EQ(sections->Get(1)->GetText(), u"z");
}

TEST(XmlLoad, RefusedLoadFreesWhatItBuiltAndKeepsHeldNodes) {
  IXMLDocumentPtr doc = Load("<old a='1'><kept/></old>");
  IXMLNodePtr kept = doc->GetDocumentElement()->GetChildNodes()->Get(0);
  IXMLNodeListPtr attributes = doc->GetDocumentElement()->GetAttributeNodes();
  std::string many = "<new>";
  // Five thousand elements with attributes and text, so the refused load has a large tree to
  // discard.
  for (int i = 0; i < 5000; ++i) many += "<n a='" + std::to_string(i) + "'>text</n>";
  // Refused at its very end, when all those nodes were built.
  EXPECT_THROW(doc->LoadFromXML(System::UTF8ToString(many + "</wrong>")), EXMLDocError);
  EXPECT_EQ(doc->GetDocumentElement()->GetLocalName(), u"old");
  // A node held from the old tree keeps its parent after the refused load.
  EXPECT_EQ(kept->GetParentNode()->GetLocalName(), u"old");
  EXPECT_EQ(attributes->Get(0)->GetText(), u"1");
  doc->LoadFromXML(System::UTF8ToString(many + "</new>"));
  EXPECT_EQ(doc->GetDocumentElement()->GetChildNodes()->GetCount(), 5000);
  // After a successful load replaces the tree, the held child still reports its name.
  EXPECT_EQ(kept->GetLocalName(), u"kept");
  doc.Reset();
  // After the document pointer is reset, the held attribute list still reports its one attribute.
  EXPECT_EQ(attributes->GetCount(), 1);
}

TEST(XmlLoad, StreamErrorsPassThroughTheParser) {
  // Reads a document in small pieces and fails at its middle.
  class TFailingStream : public System::TStream {
  public:
    // Hands out at most 10 bytes per call: "<a>" and then spaces. Once 100 bytes have been read it
    // throws, in the middle of a document that is still open.
    int64_t Read(void* buffer, int64_t count) override {
      if (FPosition >= 100) throw System::Exception(u"disk on fire");
      count = std::min<int64_t>(count, 10);
      std::memset(buffer, ' ', size_t(count));
      if (FPosition == 0) std::memcpy(buffer, "<a>", 3);
      FPosition += count;
      return count;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t offset, System::TSeekOrigin origin) override {
      // Reports a size of 1000 when seeking to the end, so the reader expects more bytes than the
      // stream ever gives.
      if (origin == System::TSeekOrigin::soEnd) return 1000;
      if (origin == System::TSeekOrigin::soBeginning) FPosition = offset;
      return FPosition;
    }

  private:
    int64_t FPosition = 0;
  };
  IXMLDocumentPtr doc = Load("<old/>");
  TFailingStream stream;
  try {
    doc->LoadFromStream(&stream);
    ADD_FAILURE() << "loaded";
  } catch (const EXMLDocError& e) {
    ADD_FAILURE() << "a parse error in place of the stream's: " << e.what();
  } catch (const System::Exception& e) {
    EXPECT_STREQ(e.what(), "disk on fire");
  }
  // The stream's failure also leaves the earlier tree in place.
  EXPECT_EQ(doc->GetDocumentElement()->GetLocalName(), u"old");
}

TEST(XmlLoad, FilesLoadAndMissingFilesRaise) {
  std::string path = ::testing::TempDir() + "xml_load_test.svg";
  // The temporary ofstream closes at the end of this statement, so the file is complete before it
  // is loaded.
  std::ofstream(path) << "<svg><g/></svg>";
  IXMLDocumentPtr doc = NewXMLDocument();
  doc->LoadFromFile(System::UTF8ToString(path));
  EXPECT_EQ(doc->GetDocumentElement()->GetChildNodes()->GetCount(), 1);
  std::remove(path.c_str());
  // The file no longer exists, and the load throws a System::Exception.
  EXPECT_THROW(doc->LoadFromFile(System::UTF8ToString(path)), System::Exception);
}

TEST(XmlLoad, DocumentsAboveTenMillionBytesLoad) {
  std::string text = "<svg>";
  const std::string paragraph = "<p>" + std::string(1000, 'x') + "</p>";
  while (text.size() < 10500000) text += paragraph;
  text += "</svg>";
  IXMLDocumentPtr doc = NewXMLDocument();
  System::TPointerStream stream(text.data(), int64_t(text.size()));
  doc->LoadFromStream(&stream);
  // The 11 subtracted bytes are "<svg>" (5) and "</svg>" (6), so the rest divided by 1007 is the
  // number of paragraphs.
  EXPECT_EQ(doc->GetDocumentElement()->GetChildNodes()->GetCount(), int((text.size() - 11) / paragraph.size()));
}

namespace {

// The root's child count and the name and attribute "a" of its last child,
// after a load of bytes from memory or from a file.
std::string LastChildOf(const std::string& bytes, bool fromFile) {
  try {
    IXMLDocumentPtr doc = NewXMLDocument();
    if (fromFile) {
      const std::string path = ::testing::TempDir() + "xml_last_child.xml";
      // Binary mode writes the bytes unchanged, including UTF-16 and Latin-1 data.
      std::ofstream(path, std::ios::binary) << bytes;
      doc->LoadFromFile(System::UTF8ToString(path));
      std::remove(path.c_str());
    } else {
      System::TPointerStream stream(bytes.data(), int64_t(bytes.size()));
      doc->LoadFromStream(&stream);
    }
    IXMLNodeListPtr children = doc->GetDocumentElement()->GetChildNodes();
    IXMLNodePtr last = children->Get(children->GetCount() - 1);
    // Gives the child count, the last child's name, and the length of its attribute a in UTF-16
    // units.
    return std::to_string(children->GetCount()) + " " + Utf8(last->GetNodeName()) + " " +
           std::to_string(last->GetAttribute(u"a").size());
  } catch (const EXMLDocError& e) {
    return std::string("error: ") + e.what();
  }
}

}  // namespace

// Bytes are read to their end, from memory or a file, whatever their size,
// encoding and the shape of their end: beyond ten million bytes, in
// encodings libxml2 converts piece by piece, small enough to be read at once,
// and with a long value just before the end.
TEST(XmlLoad, DocumentsLoadToTheirEndFromMemoryAndFiles) {
  std::string elements;
  const std::string filler(220, 'b');
  // Each line is over 240 bytes, so 45000 lines take the document past ten million bytes, which
  // the assert below checks.
  for (int i = 0; i < 45000; ++i) elements += "<e a='" + std::to_string(i) + "' b='" + filler + "'>text</e>\n";
  const std::string big = "<r>" + elements + "<last a='" + std::string(100000, 'v') + "'/></r>";
  ASSERT_GT(big.size(), 10000000u);

  const std::string latinDeclaration = "<?xml version='1.0' encoding='ISO-8859-1'?><r>";
  std::string latin = latinDeclaration;
  // Each value starts with one Latin-1 byte, which becomes a single UTF-16 unit.
  for (int i = 0; i < 20000; ++i) latin += "<e a='\xe9" + std::to_string(i) + "'/>";

  auto utf16 = [](int count) {
    String wide = u"\ufeff<r>";
    for (int i = 0; i < count; ++i) wide += u"<e a='\u4e2d" + System::IntToStr(i) + u"'/>";
    // The final value is one character outside the basic plane, stored as two UTF-16 units, so its
    // length is 2.
    wide += u"<last a='\U0001F600'/></r>";
    return std::string(reinterpret_cast<const char*>(wide.data()), wide.size() * 2);
  };

  struct Case {
    std::string bytes;
    std::string outcome;
  } cases[] = {
      {big, "45001 last 100000"},
      {latin + "<last a='\xe9\xe9'/></r>", "20001 last 2"},
      {latinDeclaration + "<last a='\xe9\xe9\xe9'/></r>", "1 last 3"},
      {utf16(20000), "20001 last 2"},
      {utf16(2), "3 last 2"},
      {"<r><last a='x'/></r>", "1 last 1"},
  };
  for (bool fromFile : {false, true})
    for (const Case& c : cases) EXPECT_EQ(LastChildOf(c.bytes, fromFile), c.outcome) << c.bytes.substr(0, 60);
  // Cut short, the same bytes are an error that says where.
  const std::string cut = big.substr(0, big.size() - 3);
  const std::string error = LastChildOf(cut, false);
  EXPECT_TRUE(error.starts_with("error: XML parse error at line 45001, column ")) << error;
}

// An element's attributes have distinct qualified names: a name written twice
// (in the document or in an entity's text) is refused; setting a present
// attribute replaces it. One local name under two prefixes is two names,
// even when both prefixes stand for one namespace.
TEST(XmlLoad, AnElementNeverHoldsOneAttributeNameTwice) {
  const IXMLDocumentPtr doc = NewXMLDocument();
  for (const char16_t* text : {u"<r x='1' x='2'/>", u"<r xmlns:a='urn:a' a:x='1' a:x='2'/>",
                               u"<!DOCTYPE r [<!ENTITY e \"<b y='1' y='2'/>\">]><r>&e;</r>"}) {
    SCOPED_TRACE(System::StringToUTF8(text));
    // Each text repeats one qualified name, in the element, under a prefix, or inside an entity's
    // expansion, and each is refused.
    EXPECT_THROW(doc->LoadFromXML(text), EXMLDocError);
  }
  doc->LoadFromXML(u"<r xmlns:a='urn:a' xmlns:b='urn:a' a:x='1' b:x='2'/>");
  // Two declarations plus a:x and b:x give 4: the same local name under different prefixes counts
  // twice, even for one namespace.
  EXPECT_EQ(doc->GetDocumentElement()->GetAttributeNodes()->GetCount(), 4);
  doc->LoadFromXML(u"<r xmlns:a='urn:a' xmlns:b='urn:b' a:x='1' b:x='2' x='3'/>");
  const IXMLNodePtr root = doc->GetDocumentElement();
  EXPECT_EQ(root->GetAttributeNodes()->GetCount(), 5);
  // Setting names that already exist replaces their values, so the count stays at 5: two
  // declarations and three attributes.
  root->SetAttribute(u"x", u"4");
  root->SetAttribute(u"a:x", u"5");
  EXPECT_EQ(root->GetAttributeNodes()->GetCount(), 5);
  EXPECT_EQ(root->GetAttribute(u"x"), u"4");
  EXPECT_EQ(root->GetAttribute(u"a:x"), u"5");
}
