// Building, editing and writing trees, and the life of nodes held apart
// from their document.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/xml/Xml.XMLDoc.h"

using namespace Xml;
using System::String;

namespace {

constexpr const char16_t* SvgNS = u"http://www.w3.org/2000/svg";
constexpr const char16_t* XlinkNS = u"http://www.w3.org/1999/xlink";

// Parses text into a fresh document; a parse error surfaces as EXMLDocError and fails the calling
// test.
IXMLDocumentPtr Load(const String& xml) {
  IXMLDocumentPtr doc = NewXMLDocument();
  doc->LoadFromXML(xml);
  return doc;
}

// A node and its subtree as one line: kinds, names, attributes and values.
std::string Dump(const IXMLNodePtr& node) {
  // Builds the line depth first: kind, name, namespace URI in braces, each attribute as
  // @name=value, and then the children in brackets, each followed by ";". An entity reference
  // named part with no namespace begins "ntEntityRef part{} '' [".
  std::string out = System::StringToUTF8(NodeTypeName(node->GetNodeType()) + u" " + node->GetNodeName() + u"{" +
                                         node->GetNamespaceURI() + u"}");
  IXMLNodeListPtr attributes = node->GetAttributeNodes();
  for (int i = 0; i < attributes->GetCount(); ++i)
    out += System::StringToUTF8(u" @" + attributes->Get(i)->GetNodeName() + u"=" + attributes->Get(i)->GetText());
  // An element shows its content only through its children, so the same text is not listed twice.
  if (node->GetNodeType() != TNodeType::ntElement) out += " '" + System::StringToUTF8(node->GetText()) + "'";
  IXMLNodeListPtr children = node->GetChildNodes();
  out += " [";
  for (int i = 0; i < children->GetCount(); ++i) out += Dump(children->Get(i)) + ";";
  return out + "]";
}

// A new document whose root svg declares the SVG and XLink namespaces.
IXMLDocumentPtr NewSvgDocument() {
  IXMLDocumentPtr doc = NewXMLDocument();
  // The root is created with no namespace URI and gets its declarations once it is the document
  // element. Children later added in SvgNS are written without their own xmlns, as the next test
  // expects.
  IXMLNodePtr svg = doc->CreateElement(u"svg", u"");
  doc->SetDocumentElement(svg);
  svg->DeclareNamespace(u"", SvgNS);
  svg->DeclareNamespace(u"xlink", XlinkNS);
  return doc;
}

}  // namespace

TEST(XmlWrite, SvgDocumentIsIndentedWithOneSetOfDeclarations) {
  IXMLDocumentPtr doc = NewSvgDocument();
  IXMLNodePtr svg = doc->GetDocumentElement();
  svg->SetAttribute(u"version", u"1.1");
  IXMLNodePtr g = svg->AddChild(u"g", SvgNS);
  IXMLNodePtr use = g->AddChild(u"use", SvgNS);
  use->SetAttribute(u"xlink:href", u"#a");
  use->SetAttribute(u"title", u"a<b & \"c\"\n");
  g->AddChild(u"desc", SvgNS)->SetText(u"x < y");
  svg->AddChild(u"rect", SvgNS);
  // Each level is indented by two spaces and empty elements are closed with "/>". In attribute
  // values, <, & and " are escaped and the newline becomes &#10;, so it survives the
  // attribute-value normalization a reader applies. Text escapes only < here.
  EXPECT_EQ(doc->SaveToXML(),
            u"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            u"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\">\n"
            u"  <g>\n"
            u"    <use xlink:href=\"#a\" title=\"a&lt;b &amp; &quot;c&quot;&#10;\"/>\n"
            u"    <desc>x &lt; y</desc>\n"
            u"  </g>\n"
            u"  <rect/>\n"
            u"</svg>\n");
  // "xlink:href" was set by its qualified name, and its prefix resolves through the declaration on
  // svg, so it is found by local name and URI.
  EXPECT_EQ(use->GetNamespaceURI(), SvgNS);
  EXPECT_TRUE(use->HasAttribute(u"href", XlinkNS));
}

TEST(XmlWrite, ChildrenOutsideTheDefaultNamespaceSaySo) {
  IXMLDocumentPtr doc = NewSvgDocument();
  IXMLNodePtr svg = doc->GetDocumentElement();
  svg->AddChild(u"plain", u"");
  svg->AddChild(u"x:meta", u"urn:x")->AddChild(u"x:item", u"urn:x");
  // Under a default namespace of SvgNS, an element in no namespace has to undeclare it with
  // xmlns="". The x prefix is declared once, on x:meta, and x:item inherits it.
  EXPECT_EQ(svg->GetXML(),
            u"<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\">"
            u"<plain xmlns=\"\"/><x:meta xmlns:x=\"urn:x\"><x:item/></x:meta></svg>");
  EXPECT_EQ(svg->GetChildNodes()->Get(0)->GetNamespaceURI(), u"");
}

TEST(XmlWrite, MixedContentAndPreservedSpaceAreNotReindented) {
  // Text beside elements, and content under xml:space='preserve', are written without added
  // indentation, since inserted blanks would change their text. The "y]]&gt;" after the CDATA
  // section is a separate text node.
  IXMLDocumentPtr doc = Load(
      u"<svg><text>A<tspan>B</tspan> C</text><g xml:space='preserve'><a/> <b/></g><s><![CDATA[x]]>y]]&gt;</s></svg>");
  String saved = doc->SaveToXML();
  EXPECT_NE(saved.find(u"<text>A<tspan>B</tspan> C</text>"), String::npos);
  EXPECT_NE(saved.find(u"<g xml:space=\"preserve\"><a/> <b/></g>"), String::npos);
  EXPECT_NE(saved.find(u"<s><![CDATA[x]]>y]]&gt;</s>"), String::npos);
  // A CDATA section holding its own end marker is split, not broken.
  IXMLNodePtr s = doc->GetDocumentElement()->GetChildNodes()->Get(2);
  // The writer splits a CDATA section around "]]>". Reading it back, s holds "a]]>b" from the
  // sections followed by "y]]>" from the text node.
  s->GetChildNodes()->Get(0)->SetText(u"a]]>b");
  EXPECT_EQ(Load(s->GetXML())->GetDocumentElement()->GetText(), u"a]]>by]]>");
}

TEST(XmlWrite, DocumentReadBackGivesTheSameTree) {
  // Covers an entity used as a namespace URI, an entity that expands to an element with a
  // character reference, a processing instruction before the root, a comment, a tab given as a
  // character reference in an attribute, preserved space, CDATA, and an element whose prefix is
  // never declared.
  IXMLDocumentPtr doc = Load(
      u"<!DOCTYPE svg [<!ENTITY ns 'http://www.w3.org/2000/svg'><!ENTITY part '<g id=\"p\">&#233;t\u00e9</g>'>]>"
      u"<?pi x?><svg xmlns='&ns;' xmlns:xlink='http://www.w3.org/1999/xlink' w='\u4e2d'>"
      u"<!-- note --><use xlink:href='#p' a='1&#9;2'/><text xml:space='preserve'> <tspan>A</tspan> </text>"
      u"<style><![CDATA[a>b]]></style>&part;<unknown:e/></svg>");
  // Both ways of writing and reading are checked. The stream is rewound to position 0 before
  // loading; otherwise the load would start reading at its end.
  for (bool viaStream : {false, true}) {
    IXMLDocumentPtr again = NewXMLDocument();
    if (viaStream) {
      System::TMemoryStream stream;
      doc->SaveToStream(&stream);
      stream.SetPosition(0);
      again->LoadFromStream(&stream);
    } else {
      again->LoadFromXML(doc->SaveToXML());
    }
    // The reloaded tree has the entity's g as a direct child of svg, so the reference's opening is
    // cut from the expected dump. Then one ";]" is cut after it: the run ";];];" that closes the
    // text node, g and the reference reads the same whichever ";]" goes.
    std::string expected = Dump(doc->GetDocumentElement());
    // Entity references are written as their expansion.
    std::string::size_type at = expected.find("ntEntityRef part{} '' [");
    ASSERT_NE(at, std::string::npos);
    expected.erase(at, std::string("ntEntityRef part{} '' [").size());
    expected.erase(expected.find(";];", at), 2);
    EXPECT_EQ(Dump(again->GetDocumentElement()), expected) << viaStream;
  }
}

// The file starts with the UTF-8 declaration, and é is stored as the two bytes C3 A9.
TEST(XmlWrite, FilesAreWrittenAsUtf8) {
  std::string path = ::testing::TempDir() + "xml_write_test.svg";
  IXMLDocumentPtr doc = NewSvgDocument();
  doc->GetDocumentElement()->SetText(u"\u00e9");
  doc->SaveToFile(System::UTF8ToString(path));
  System::TMemoryStream bytes;
  bytes.LoadFromFile(System::UTF8ToString(path));
  // Copies the raw bytes so the file can be checked byte by byte rather than as decoded text.
  std::string text(reinterpret_cast<const char*>(bytes.Memory()), size_t(bytes.GetSize()));
  EXPECT_TRUE(text.starts_with("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<svg "));
  EXPECT_NE(text.find("\xc3\xa9</svg>"), std::string::npos);
  IXMLDocumentPtr again = NewXMLDocument();
  again->LoadFromFile(System::UTF8ToString(path));
  EXPECT_EQ(again->GetDocumentElement()->GetText(), u"\u00e9");
  std::remove(path.c_str());
}

// The subtree is written on its own, so it must carry the declarations in force on its ancestors
// (default, i, xlink). It must also replace entity references with their text, since no DTD goes
// with it.
TEST(XmlNodeText, ParsesAgainAloneWithNamespacesAndEntitiesInForce) {
  IXMLDocumentPtr doc = Load(
      u"<!DOCTYPE svg [<!ENTITY ns_ai 'http://ns.adobe.com/AdobeIllustrator/10.0/'><!ENTITY v 'val'>]>"
      u"<svg xmlns='http://www.w3.org/2000/svg' xmlns:i='&ns_ai;' xmlns:xlink='http://www.w3.org/1999/xlink'>"
      u"<metadata><i:pgf a='&v;'>&v; <x xlink:href='#q'/></i:pgf></metadata></svg>");
  IXMLNodePtr metadata = doc->GetDocumentElement()->GetChildNodes()->Get(0);
  String xml = metadata->GetXML();
  // With the DTD absent, a surviving reference would make the fragment fail to parse.
  EXPECT_EQ(xml.find(u"&v;"), String::npos);
  IXMLNodePtr alone = Load(xml)->GetDocumentElement();
  EXPECT_EQ(alone->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  IXMLNodePtr pgf = alone->GetChildNodes()->Get(0);
  EXPECT_EQ(pgf->GetNamespaceURI(), u"http://ns.adobe.com/AdobeIllustrator/10.0/");
  EXPECT_EQ(pgf->GetAttribute(u"a"), u"val");
  EXPECT_EQ(pgf->GetText(), u"val");  // the entity's text now stands as plain text
  EXPECT_TRUE(pgf->GetChildNodes()->Get(1)->HasAttribute(u"href", u"http://www.w3.org/1999/xlink"));
}

// Setting an existing attribute changes its value in place and keeps its position. Deleting an
// absent name does nothing. A missing attribute reads as empty.
TEST(XmlEdit, AttributesKeepTheOrderOfFirstSetting) {
  IXMLNodePtr e = NewXMLDocument()->CreateElement(u"e", u"");
  e->SetAttribute(u"b", u"1");
  e->SetAttribute(u"a", u"2");
  e->SetAttribute(u"b", u"3");
  EXPECT_EQ(e->GetXML(), u"<e b=\"3\" a=\"2\"/>");
  e->GetAttributeNodes()->Delete(u"b");
  e->GetAttributeNodes()->Delete(u"missing");
  EXPECT_EQ(e->GetXML(), u"<e a=\"2\"/>");
  EXPECT_FALSE(e->HasAttribute(u"b"));
  EXPECT_EQ(e->GetAttribute(u"b"), u"");
}

// Within one document, Add moves the node: it leaves r, goes to the end of a's children, and the
// call returns its new index, here 1.
TEST(XmlEdit, ChildrenMoveWithinADocumentAndAreCopiedFromAnother) {
  IXMLDocumentPtr doc = Load(u"<r><a><b/></a><c/></r>");
  IXMLNodePtr r = doc->GetDocumentElement();
  IXMLNodePtr a = r->GetChildNodes()->Get(0);
  IXMLNodePtr c = r->GetChildNodes()->Get(1);
  EXPECT_EQ(a->GetChildNodes()->Add(c), 1);
  EXPECT_EQ(r->GetXML(), u"<r><a><b/><c/></a></r>");
  EXPECT_EQ(c->GetParentNode().Get(), a.Get());
  // A node cannot go under itself.
  EXPECT_THROW(c->GetChildNodes()->Add(a), EXMLDocError);
  EXPECT_THROW(a->GetChildNodes()->Add(a), EXMLDocError);
  // Attributes and children do not mix.
  EXPECT_THROW(a->GetChildNodes()->Add(r->GetAttributeNodes()->Get(0)), EXMLDocError);

  // A node from another document is copied, not moved: the copy goes under r and the original
  // keeps its parent. The temporary document stays alive through the node.
  IXMLNodePtr foreign = Load(u"<x xmlns='urn:x'><y/></x>")->GetDocumentElement();
  r->GetChildNodes()->Add(foreign);
  EXPECT_EQ(r->GetXML(), u"<r><a><b/><c/></a><x xmlns=\"urn:x\"><y/></x></r>");
  EXPECT_EQ(foreign->GetParentNode()->GetNodeType(), TNodeType::ntDocument);  // the original stays where it was

  // Remove returns the index the child had, then -1 once it is no longer a child. The removed node
  // has no parent left.
  EXPECT_EQ(r->GetChildNodes()->Remove(a), 0);
  EXPECT_EQ(r->GetChildNodes()->Remove(a), -1);
  EXPECT_FALSE(a->GetParentNode());
  EXPECT_EQ(r->GetXML(), u"<r><x xmlns=\"urn:x\"><y/></x></r>");
  // Delete by name removes the child element named x.
  r->GetChildNodes()->Delete(u"x");
  EXPECT_EQ(r->GetXML(), u"<r/>");
}

TEST(XmlEdit, KeptXmlReplacesAnElementNode) {
  // How an element kept as raw XML is written: its text parsed alone, the
  // root appended next to the node written for it, that node taken out.
  IXMLDocumentPtr doc = NewSvgDocument();
  // kept comes from a second document, so Add puts a copy after n before n is removed. The copy is
  // reindented for its new depth when saved.
  IXMLNodePtr n = doc->GetDocumentElement()->AddChild(u"metadata", SvgNS);
  IXMLNodePtr kept = Load(u"<metadata xmlns='http://www.w3.org/2000/svg'><rdf/></metadata>")->GetDocumentElement();
  IXMLNodePtr parent = n->GetParentNode();
  parent->GetChildNodes()->Add(kept);
  parent->GetChildNodes()->Remove(n);
  EXPECT_NE(doc->SaveToXML().find(u"  <metadata>\n    <rdf/>\n  </metadata>\n"), String::npos);

  // A node without element parent: its document's root is replaced.
  IXMLDocumentPtr single = NewXMLDocument();
  single->SetDocumentElement(single->CreateElement(u"metadata", SvgNS));
  IXMLNodePtr root = single->GetDocumentElement();
  // The root's parent is the document node: the copy is added there, and removing the old root
  // leaves the copy as document element.
  root->GetParentNode()->GetChildNodes()->Add(kept);
  root->GetParentNode()->GetChildNodes()->Remove(root);
  EXPECT_EQ(single->GetDocumentElement()->GetChildNodes()->Get(0)->GetLocalName(), u"rdf");
  // A document cannot be left without a document element.
  EXPECT_THROW(single->SetDocumentElement(nullptr), EXMLDocError);
}

TEST(XmlEdit, SettingTextReplacesTheChildren) {
  // SetText drops every child, elements included, and leaves one text node, or none when the text
  // is empty.
  IXMLNodePtr e = Load(u"<e>a<b/>c</e>")->GetDocumentElement();
  e->SetText(u"new");
  EXPECT_EQ(e->GetXML(), u"<e>new</e>");
  EXPECT_TRUE(e->IsTextElement());
  e->SetText(u"");
  EXPECT_EQ(e->GetChildNodes()->GetCount(), 0);
  // An index past the end throws rather than returning null; the element has no attributes here.
  EXPECT_THROW(e->GetAttributeNodes()->Get(0), EXMLDocError);
}

TEST(XmlLifetime, NodesKeepTheirDocumentAliveInEveryReleaseOrder) {
  // Document first, then the nodes and lists in either order.
  for (bool nodeLast : {false, true}) {
    // Nodes and node lists keep their document alive after the last document pointer goes,
    // whichever of them is released last.
    IXMLDocumentPtr doc = Load(u"<r a='1'><c>t</c></r>");
    IXMLNodePtr c = doc->GetDocumentElement()->GetChildNodes()->Get(0);
    IXMLNodeListPtr attributes = doc->GetDocumentElement()->GetAttributeNodes();
    doc.Reset();
    EXPECT_EQ(c->GetText(), u"t");
    EXPECT_EQ(attributes->Get(0)->GetText(), u"1");
    if (nodeLast) {
      attributes.Reset();
      EXPECT_EQ(c->GetOwnerDocument()->GetDocumentElement()->GetLocalName(), u"r");
      c.Reset();
    } else {
      c.Reset();
      EXPECT_EQ(attributes->GetCount(), 1);
      attributes.Reset();
    }
  }
  // A node taken out of the tree, and one never put in, outlive the document pointer.
  IXMLDocumentPtr doc = Load(u"<r><c/></r>");
  IXMLNodePtr c = doc->GetDocumentElement()->GetChildNodes()->Get(0);
  doc->GetDocumentElement()->GetChildNodes()->Remove(c);
  IXMLNodePtr loose = doc->CreateElement(u"loose", u"");
  // Loading new text replaces the tree. The removed c and the never-inserted loose node still
  // outlive it and the reset pointer.
  doc->LoadFromXML(u"<other/>");
  doc.Reset();
  EXPECT_EQ(c->GetXML(), u"<c/>");
  loose.Reset();
  EXPECT_EQ(c->GetLocalName(), u"c");
  // The document alone.
  Load(u"<r/>").Reset();
}

namespace {

// Where a value can stand: an attribute, a text node, a CDATA section and a
// comment of one element, each set to value.
struct TValuePlace {
  const char* Name;
  // Each test calls this on its own document, so the node it returns is at the same place in a
  // reloaded copy.
  std::function<IXMLNodePtr(const IXMLDocumentPtr&)> Node;  // the node whose text is the value
  const char* Holder;                                       // how the writer's message names it
};

// The indexes follow DocumentWithPlaces: text at 0, CDATA at 1, comment at 2; the attribute is
// found by name.
const TValuePlace ValuePlaces[] = {
    {"attribute",
     [](const IXMLDocumentPtr& doc) { return doc->GetDocumentElement()->GetAttributeNodes()->FindNode(u"a"); },
     "attribute \"a\""},
    {"text", [](const IXMLDocumentPtr& doc) { return doc->GetDocumentElement()->GetChildNodes()->Get(0); },
     "A text node"},
    {"CDATA", [](const IXMLDocumentPtr& doc) { return doc->GetDocumentElement()->GetChildNodes()->Get(1); },
     "A CDATA section"},
    {"comment", [](const IXMLDocumentPtr& doc) { return doc->GetDocumentElement()->GetChildNodes()->Get(2); },
     "A comment"},
};

// xml:space='preserve' keeps the writer from reindenting the content, as the mixed-content test
// shows, so the three children stay at their indexes after a round trip.
IXMLDocumentPtr DocumentWithPlaces() { return Load(u"<e xml:space='preserve' a='v'>t<![CDATA[c]]><!--m--></e>"); }

}  // namespace

TEST(XmlWrite, RefusesWhatXml10CannotHoldNamingIt) {
  struct Bad {
    String value;
    const char* code;
  } bad[] = {
      {String(u"a\0b", 3), "the character U+0000"},
      {u"x\u0001y", "the character U+0001"},
      {u"\u0008", "the character U+0008"},
      {u"\u000B\u000C", "the character U+000B"},
      {u"\u001F", "the character U+001F"},
      {u"\uFFFE", "the character U+FFFE"},
      {u"ok\uFFFF", "the character U+FFFF"},
      {String(1, char16_t(0xD800)), "a lone surrogate U+D800"},
      {u"x" + String(1, char16_t(0xDBFF)), "a lone surrogate U+DBFF"},
      {String(1, char16_t(0xDFFF)) + u"x", "a lone surrogate U+DFFF"},
      {String{char16_t(0xDC00), char16_t(0xD800)}, "a lone surrogate U+DC00"},  // a pair the wrong way round
  };
  for (const TValuePlace& place : ValuePlaces)
    for (const Bad& b : bad) {
      IXMLDocumentPtr doc = DocumentWithPlaces();
      IXMLNodePtr node = place.Node(doc);
      // SetText accepts the value; only writing refuses it.
      node->SetText(b.value);
      // Held exactly, only never written.
      EXPECT_EQ(node->GetText(), b.value) << place.Name << " " << b.code;
      std::string message;
      try {
        doc->SaveToXML();
      } catch (const EXMLDocError& e) {
        message = e.what();
      }
      EXPECT_NE(message.find(place.Holder), std::string::npos) << place.Name << ": " << message;
      EXPECT_NE(message.find(std::string(b.code) + ", which XML 1.0 cannot hold"), std::string::npos)
          << place.Name << ": " << message;
      // Every writing path refuses: SaveToXML, GetXML of an ancestor and SaveToStream.
      EXPECT_THROW(doc->GetDocumentElement()->GetXML(), EXMLDocError);
      System::TMemoryStream stream;
      EXPECT_THROW(doc->SaveToStream(&stream), EXMLDocError);
      // Nothing partial reaches the stream when writing fails.
      EXPECT_EQ(stream.GetSize(), 0);
    }
}

// A save that fails leaves the file from the earlier save exactly as it was.
TEST(XmlWrite, RefusedDocumentLeavesTheFileAsItWas) {
  std::string path = ::testing::TempDir() + "xml_write_refused.svg";
  IXMLDocumentPtr doc = NewSvgDocument();
  doc->SaveToFile(System::UTF8ToString(path));
  String saved = doc->SaveToXML();
  doc->GetDocumentElement()->SetAttribute(u"bad", u"\u0001");
  EXPECT_THROW(doc->SaveToFile(System::UTF8ToString(path)), EXMLDocError);
  IXMLDocumentPtr again = NewXMLDocument();
  again->LoadFromFile(System::UTF8ToString(path));
  EXPECT_EQ(again->SaveToXML(), saved);
  std::remove(path.c_str());
}

TEST(XmlWrite, EveryCharacterXmlCanHoldRoundTrips) {
  // Markup characters, "]]>", escapes given as literal text, runs of blanks and the code points at
  // the edges of the ranges XML allows, up to U+10FFFF.
  const String values[] = {
      u"<&>\"' ]]> &amp; &#38; ]]]]>",
      u"tab\there, line\nfeed, carriage\rreturn, both\r\n",
      u"  spaced   out  ",
      u" \t\n\r ",
      u"\u007F\u0080\u009F\u00A0\u00E9\u00FF",
      u"\u0800\u4E2D\uD7FF\uE000\uFFFD",
      u"\U00010000\U0001F600\U0010FFFF",
      u"",
  };
  for (const TValuePlace& place : ValuePlaces)
    for (const String& value : values) {
      // Comments and CDATA sections stand as written, so a carriage return
      // in them is read back as a line feed, as in any XML.
      bool asWritten = std::string(place.Name) == "comment" || std::string(place.Name) == "CDATA";
      // XML line-end normalization turns "\r" and "\r\n" into "\n" wherever no character reference
      // can keep them.
      if (asWritten && value.find(u'\r') != String::npos) continue;
      IXMLDocumentPtr doc = DocumentWithPlaces();
      place.Node(doc)->SetText(value);
      for (bool viaStream : {false, true}) {
        IXMLDocumentPtr again = NewXMLDocument();
        if (viaStream) {
          System::TMemoryStream stream;
          doc->SaveToStream(&stream);
          stream.SetPosition(0);
          again->LoadFromStream(&stream);
        } else {
          again->LoadFromXML(doc->SaveToXML());
        }
        // An empty text or CDATA node is not written at all.
        if (value.empty() && std::string(place.Name) != "attribute") continue;
        // Only attributes are compared when the value is empty, because an empty text or CDATA
        // node is not written.
        EXPECT_EQ(place.Node(again)->GetText(), value)
            << place.Name << " " << viaStream << " " << System::StringToUTF8(value);
      }
    }
}

// Text of a comment holding "--" (or ending in "-") and of a processing
// instruction holding "?>" is written so that it cannot end the node early:
// a blank goes between, and the written document reads again.
TEST(XmlWrite, CommentsAndInstructionsCannotEndEarly) {
  IXMLDocumentPtr doc = Load(u"<svg><!--c--><?pi d?></svg>");
  IXMLNodeListPtr children = doc->GetDocumentElement()->GetChildNodes();
  ASSERT_EQ(children->GetCount(), 2);
  // The writer puts a blank between adjacent hyphens and after a trailing one, and between "?" and
  // ">". So "a--b---" reads back as "a- -b- - - " and "x?>y?" as "x? >y?".
  children->Get(0)->SetText(u"a--b---");
  children->Get(1)->SetText(u"x?>y?");
  IXMLDocumentPtr again = Load(doc->SaveToXML());
  IXMLNodeListPtr back = again->GetDocumentElement()->GetChildNodes();
  ASSERT_EQ(back->GetCount(), 2);
  EXPECT_EQ(back->Get(0)->GetText(), u"a- -b- - - ");
  EXPECT_EQ(back->Get(1)->GetText(), u"x? >y?");
}
