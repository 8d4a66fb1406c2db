// Internal to the element tree's sections: the XML documents of loads and
// saves, and writing a whole file safely.
#pragma once

#include <string_view>

#include "platform/rtl/System.h"
#include "platform/xml/Xml.XMLIntf.h"
#include "svg/KxSVGBinding.h"

namespace KX_SVG_NAMESPACE {

// An XML document for loading or saving SVG: blank character data inside
// the text elements is part of their text (the space between two spans), so
// a load keeps it there and a save adds no indentation inside them.
Xml::IXMLDocumentPtr NewSVGXMLDocument();

// Writes Bytes to a new file in FileName's folder and renames it over
// FileName. The new file takes the old file's permissions (else the
// process's default). Any failure raises EFCreateError or EWriteError and
// removes the new file, leaving FileName as it was.
void ReplaceFileContent(const System::String& FileName, std::string_view Bytes);

}  // namespace KX_SVG_NAMESPACE
