// Nodes and node lists of another implementation of the XML interfaces:
// each forwards to a node of the XML layer and hands out foreign nodes in
// turn, so that a reader sees nothing but the interfaces.
#pragma once

#include <atomic>
#include <cstdint>

#include "platform/xml/Xml.XMLIntf.h"

namespace KxTest {

// Wraps nodes and node lists of the XML layer in objects that forward every call to them. Each
// object keeps its own reference count and holds a reference to the node or list it stands for.
// Any node or list handed back by a call is wrapped again through Foreign, so a caller never gets
// an inner object back, except the owner document. A node list returns nodes only through Get and
// FindNode, and they come out wrapped as well.
class TForeignNode;

// Declared ahead because TForeignList calls it, while its body needs TForeignNode complete and so
// comes last.
Xml::IXMLNodePtr Foreign(const Xml::IXMLNodePtr& Node);

// Counted on its own; holds the node it stands for.
template <class I>
class TForeignCounted : public I {
public:
  // Fails for every GUID and nulls Obj, so a caller cannot reach any other interface of the
  // wrapper or of the node behind it.
  System::HRESULT QueryInterface(const System::TGUID&, void** Obj) override {
    *Obj = nullptr;
    return System::E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    // The count is read into n before a possible delete, so the return does not touch freed
    // memory.
    const int32_t n = --FRefCount;
    // The reference that brings the count back to zero frees the wrapper, and with it its
    // reference to the inner object.
    if (n == 0) delete this;
    return n;
  }

protected:
  // Protected, so only _Release frees a wrapper; virtual, so delete this also runs the derived
  // class's destructor and releases FInner.
  virtual ~TForeignCounted() = default;

private:
  // Atomic, so references taken and dropped on different threads do not lose counts.
  std::atomic<int32_t> FRefCount{0};
};

class TForeignList final : public TForeignCounted<Xml::IXMLNodeList> {
public:
  explicit TForeignList(Xml::IXMLNodeListPtr Inner) : FInner(std::move(Inner)) {}
  int32_t GetCount() override { return FInner->GetCount(); }
  // Every call makes a new wrapper, so two Gets of one index give two distinct objects.
  Xml::IXMLNodePtr Get(int32_t Index) override { return Foreign(FInner->Get(Index)); }
  Xml::IXMLNodePtr FindNode(const System::String& Name) override { return Foreign(FInner->FindNode(Name)); }
  int32_t Add(const Xml::IXMLNodePtr& Node) override { return FInner->Add(Node); }
  int32_t Remove(const Xml::IXMLNodePtr& Node) override { return FInner->Remove(Node); }
  void Delete(const System::String& Name) override { FInner->Delete(Name); }

private:
  Xml::IXMLNodeListPtr FInner;
};

class TForeignNode final : public TForeignCounted<Xml::IXMLNode> {
public:
  explicit TForeignNode(Xml::IXMLNodePtr Inner) : FInner(std::move(Inner)) {}
  Xml::TNodeType GetNodeType() override { return FInner->GetNodeType(); }
  System::String GetNodeName() override { return FInner->GetNodeName(); }
  System::String GetLocalName() override { return FInner->GetLocalName(); }
  System::String GetPrefix() override { return FInner->GetPrefix(); }
  System::String GetNamespaceURI() override { return FInner->GetNamespaceURI(); }
  System::String GetNodeValue() override { return FInner->GetNodeValue(); }
  System::String GetText() override { return FInner->GetText(); }
  void SetText(const System::String& Value) override { FInner->SetText(Value); }
  bool IsTextElement() override { return FInner->IsTextElement(); }
  Xml::IXMLNodeListPtr GetChildNodes() override {
    // A new list wrapper on each call, so the nodes taken from it are foreign as well.
    return Xml::IXMLNodeListPtr(new TForeignList(FInner->GetChildNodes()));
  }
  Xml::IXMLNodeListPtr GetAttributeNodes() override {
    return Xml::IXMLNodeListPtr(new TForeignList(FInner->GetAttributeNodes()));
  }
  Xml::IXMLNodePtr GetParentNode() override { return Foreign(FInner->GetParentNode()); }
  Xml::IXMLDocumentPtr GetOwnerDocument() override { return FInner->GetOwnerDocument(); }
  bool HasAttribute(const System::String& Name) override { return FInner->HasAttribute(Name); }
  bool HasAttribute(const System::String& LocalName, const System::String& NamespaceURI) override {
    return FInner->HasAttribute(LocalName, NamespaceURI);
  }
  System::String GetAttribute(const System::String& Name) override { return FInner->GetAttribute(Name); }
  System::String GetAttributeNS(const System::String& LocalName, const System::String& NamespaceURI) override {
    return FInner->GetAttributeNS(LocalName, NamespaceURI);
  }
  void SetAttribute(const System::String& Name, const System::String& Value) override {
    FInner->SetAttribute(Name, Value);
  }
  System::String FindNamespaceURI(const System::String& Prefix) override { return FInner->FindNamespaceURI(Prefix); }
  void DeclareNamespace(const System::String& Prefix, const System::String& URI) override {
    FInner->DeclareNamespace(Prefix, URI);
  }
  Xml::IXMLNodePtr AddChild(const System::String& TagName, const System::String& NamespaceURI) override {
    return Foreign(FInner->AddChild(TagName, NamespaceURI));
  }
  System::String GetXML() override { return FInner->GetXML(); }

private:
  Xml::IXMLNodePtr FInner;
};

// Node as a node of another implementation; null for null.
inline Xml::IXMLNodePtr Foreign(const Xml::IXMLNodePtr& Node) {
  // A node that is already foreign gets wrapped again, one layer deeper.
  return Node ? Xml::IXMLNodePtr(new TForeignNode(Node)) : Xml::IXMLNodePtr();
}

}  // namespace KxTest
