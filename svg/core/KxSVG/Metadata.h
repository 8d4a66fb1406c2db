// Section of KxSVG.h: elements that are kept as XML and never drawn:
// metadata, script and placeholders for the SVG elements the library does
// not support (fonts, animation, filters, foreignObject, view).
#pragma once

#include "svg/core/KxSVG/Element.h"

namespace KX_SVG_NAMESPACE {

// metadata
class KX_SVG_API TSVGMetadata : public TSVGElement {
  KX_SVG_ELEMENT(TSVGMetadata, TSVGElement, TSVGElementType::etMetadata)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGMetadata>& p);
  using TSVGElement::TSVGElement;

  // The core attributes, then the node's whole XML text.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The node as read: its attributes and content.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // The element's properties, then the XML text kept (so a clone writes
  // what its source would).
  void AssignProperties(System::TPersistent* Source) override;

  // The whole XML text of the node as read.
  const System::String& GetXML() const { return FXML; }
  void SetXML(const System::String& Value) { FXML = Value; }

private:
  System::String FXML;
};

// script
class KX_SVG_API TSVGScript : public TSVGMetadata {
  KX_SVG_ELEMENT(TSVGScript, TSVGMetadata, TSVGElementType::etScript)
public:
  using TSVGMetadata::TSVGMetadata;
};

// An element the library keeps but does not support; accepted under any
// element. Its type is that of its tag, so it is written under its name.
class KX_SVG_API TSVGPlaceholder : public TSVGElement {
  KX_CLASS_REF(TSVGPlaceholder, TSVGElement, TSVGElementClassRef)
public:
  // The published properties a binary stream stores (streams section).
  static void DeclarePublished(System::TPublished<TSVGPlaceholder>& p);
  using TSVGElement::TSVGElement;

  static TSVGElementType SVGType() { return TSVGElementType::etNone; }
  // The type named by the tag (etNone for a tag that names none).
  TSVGElementType GetSVGType() const override;
  // The core attributes, the tag and the node's whole XML text.
  void DoLoadFromXML(const Xml::IXMLNodePtr& Node) override;
  // The node as read: its attributes and content.
  void DoSaveToXML(const Xml::IXMLNodePtr& Node) override;
  // The element's properties, then the tag and the XML text kept.
  void AssignProperties(System::TPersistent* Source) override;

  const System::String& GetXML() const { return FXML; }
  void SetXML(const System::String& Value) { FXML = Value; }
  const System::String& GetPlaceholderTag() const { return FPlaceholderTag; }
  void SetPlaceholderTag(const System::String& Value) { FPlaceholderTag = Value; }

private:
  System::String FXML;
  System::String FPlaceholderTag;
};

}  // namespace KX_SVG_NAMESPACE
