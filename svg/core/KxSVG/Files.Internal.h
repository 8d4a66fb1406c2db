// Internal to the element tree's sections: the XML documents of loads and
// saves, reading a node's texts that are parsed and then dropped, and
// writing a whole file safely.
#pragma once

#include <string_view>

#include "platform/rtl/System.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/KxSVGBinding.h"

namespace Xml {
class TXMLNode;
}

namespace KX_SVG_NAMESPACE {

// An XML document for loading or saving SVG: blank character data inside
// the text elements is part of their text (the space between two spans), so
// a load keeps it there and a save adds no indentation inside them.
Xml::IXMLDocumentPtr NewSVGXMLDocument();

// The XML layer's own node, whose stored bytes are read in place; null for
// another implementation of the node interface.
Xml::TXMLNode* StoredNode(const Xml::IXMLNodePtr& Node);

// Room for a text that a reader parses and then drops (path data, a title
// compared with the one held): the thread's spare buffer is taken while the
// text lives, so a read inside another one (a handler that loads) makes a
// buffer of its own; a buffer grown very large is freed, not kept.
class TSVGScratchText {
public:
  TSVGScratchText();
  ~TSVGScratchText();
  TSVGScratchText(const TSVGScratchText&) = delete;
  TSVGScratchText& operator=(const TSVGScratchText&) = delete;
  System::String& Text() { return FText; }

private:
  System::String FText;
};

// A transform attribute's list as a matrix; a list that does not read (an
// unknown item, a malformed number) is ignored: the identity.
System::TMatrix ReadTransformAttribute(System::StringView Text);
// The node's text as GetText gives it, replacing what Text held.
void ReadTextInto(const Xml::IXMLNodePtr& Node, System::String& Text);

// Writes Bytes as FileName's whole content as System::WriteWholeFile does
// (a regular file replaced whole, a link kept, a device or FIFO written
// into). A failure raises EFCreateError or EWriteError, leaving a regular
// file as it was.
void ReplaceFileContent(const System::String& FileName, std::string_view Bytes);

}  // namespace KX_SVG_NAMESPACE
