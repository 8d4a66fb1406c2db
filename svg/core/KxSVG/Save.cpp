// The save road of the element base: the saving veto and notification, the
// core attributes, an element as a stand-alone XML text, and documents into
// streams and files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <filesystem>

#include "svg/core/KxSVG.h"
#include "svg/core/KxSVG/Files.Internal.h"

namespace KX_SVG_NAMESPACE {

using System::String;

void TSVGElement::SaveToXML(const Xml::IXMLNodePtr& Node) {
  if (!DoOnSavingElement(this, Node)) return;
  DoSaveToXML(Node);
  DoOnSavedElement(this, Node);
}

void TSVGElement::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  // Automatic ids are the library's own and are never written.
  SaveAttrString(Node, u"id", FID, FID.empty() || System::StartsText(u"ID#", FID), true);
  SaveAttrString(Node, u"lang", FLanguage, FLanguage.empty(), true);
  SaveNodeString(Node, u"title", FTitle, FTitle.empty(), true);
  String description = FDescription ? FDescription->GetText() : String();
  while (!description.empty() && (description.back() == u'\n' || description.back() == u'\r')) description.pop_back();
  SaveNodeString(Node, u"desc", description, description.empty(), true);
  if (FClasses)
    SaveAttrString(Node, u"class", FClasses.get(), FClasses->Count() == 0, true, u' ');
  else
    SaveAttrString(Node, u"class", String(), true, true);
  // A condition is written whenever it has an entry, an empty one included:
  // such an element is never drawn, and must stay so when read back.
  auto condition = [&](const char16_t* Name, System::TStringList* List) {
    String value;
    for (int i = 0; List && i < List->Count(); ++i) value += (i ? u" " : u"") + List->GetStrings(i);
    SaveAttrString(Node, Name, value, !List || List->Count() == 0, true);
  };
  condition(u"requiredFeatures", FRequiredFeatures.get());
  condition(u"requiredExtensions", FRequiredExtensions.get());
  condition(u"systemLanguage", FSystemLanguages.get());
}

String TSVGElement::ToString() {
  Xml::IXMLDocumentPtr document = Xml::NewXMLDocument();
  String name = SVGElementTypeNames[GetSVGType()];
  if (name.empty()) name = GetSVGTypeName();
  Xml::IXMLNodePtr node = document->CreateElement(name, String());
  document->SetDocumentElement(node);
  SaveToXML(node);
  return document->SaveToXML();
}

}  // namespace KX_SVG_NAMESPACE

// ---------------------------------------------------------------------------
// Documents and files

namespace KX_SVG_NAMESPACE {

namespace {

constexpr char16_t SVGNamespace[] = u"http://www.w3.org/2000/svg";
constexpr char16_t XLinkNamespace[] = u"http://www.w3.org/1999/xlink";

// Path data is broken into lines only above this length.
constexpr int MinSplitPathLines = 32;

// Names new files apart within the process; the pid apart between processes.
std::atomic<unsigned> NewFileCounter{0};

[[noreturn]] void RaiseFileError(const System::String& FileName, int Code) {
  throw System::EFCreateError(
      System::Format(u"Cannot create file \"%s\". %s", {FileName, System::SysErrorMessage(Code)}));
}

}  // namespace

void ReplaceFileContent(const String& FileName, std::string_view Bytes) {
  const std::filesystem::path target(System::StringToUTF8(FileName));
  std::filesystem::path folder = target.parent_path();
  if (folder.empty()) folder = ".";
  struct stat old {};
  const bool replacing = ::stat(target.c_str(), &old) == 0;
  std::filesystem::path temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0; ++attempt) {
    temporary = folder / ("." + target.filename().string() + ".kx" + std::to_string(::getpid()) + "-" +
                          std::to_string(NewFileCounter.fetch_add(1)));
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && (errno != EEXIST || attempt > 100)) RaiseFileError(FileName, errno);
  }
  int error = 0;
  if (replacing && ::fchmod(fd, old.st_mode & 07777) != 0) error = errno;
  for (std::size_t done = 0; !error && done < Bytes.size();) {
    const ssize_t n = ::write(fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0)
      error = n < 0 ? errno : ENOSPC;
    else
      done += std::size_t(n);
  }
  if (!error && ::fsync(fd) != 0) error = errno;
  if (::close(fd) != 0 && !error) error = errno;
  if (!error && ::rename(temporary.c_str(), target.c_str()) != 0) error = errno;
  if (error) {
    ::unlink(temporary.c_str());
    throw System::EWriteError(
        System::Format(u"Cannot write file \"%s\". %s", {FileName, System::SysErrorMessage(error)}));
  }
}

void TSVGDocument::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  Node->DeclareNamespace(String(), SVGNamespace);
  Node->DeclareNamespace(u"xlink", XLinkNamespace);
  inherited::DoSaveToXML(Node);
  const bool compact = IsCompactXML();
  const String format = GetFormatStr();
  auto length = [&](const char16_t* Name, TSVGLength* Length) {
    SaveAttrString(Node, Name, Length->ToString(format, 0, 100), compact && Length->GetRaw() == 0, true);
  };
  length(u"x", GetXu());
  length(u"y", GetYu());
  length(u"width", GetWidthU());
  length(u"height", GetHeightU());
  Node->SetAttribute(u"version", u"1.1");
}

void TSVGDocument::SaveToXML(const Xml::IXMLDocumentPtr& XML) {
  Xml::IXMLNodePtr root = XML->CreateElement(u"svg", String());
  XML->SetDocumentElement(root);
  SaveToXML(root);
}

void TSVGDocument::SaveToStream(System::TStream* Stream, int SplitPathLines) {
  Xml::IXMLDocumentPtr xml = Xml::NewXMLDocument();
  SaveToXML(xml);
  System::TMemoryStream text;
  xml->SaveToStream(&text);
  std::string bytes(reinterpret_cast<const char*>(text.Memory()), std::size_t(text.GetSize()));
  if (SplitPathLines > MinSplitPathLines) {
    auto lines = System::NewOwned<System::TStringList>();
    lines->SetText(System::UTF8ToString(bytes));
    SVGSplitLines(lines.get(), SplitPathLines);
    bytes = System::StringToUTF8(lines->GetText());
  }
  Stream->WriteBuffer(bytes.data(), int64_t(bytes.size()));
}

void TSVGDocument::SaveToFile(const String& FileName, int SplitPathLines) {
  System::TMemoryStream stream;
  SaveToStream(&stream, SplitPathLines);
  ReplaceFileContent(FileName,
                     std::string_view(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize())));
}

// ---------------------------------------------------------------------------
// Elements kept as XML

namespace {

// Copies the attributes and content of Source onto Target: elements with
// their attributes, and the text of elements that hold text only.
void CopyXML(const Xml::IXMLNodePtr& Source, const Xml::IXMLNodePtr& Target) {
  Xml::IXMLNodeListPtr attributes = Source->GetAttributeNodes();
  for (int32_t i = 0; i < attributes->GetCount(); ++i) {
    Xml::IXMLNodePtr attribute = attributes->Get(i);
    const String name = attribute->GetNodeName();
    // Declarations are made by the writer where the names need them.
    if (name == u"xmlns" || System::StartsText(u"xmlns:", name)) continue;
    Target->SetAttribute(name, attribute->GetText());
  }
  if (Source->IsTextElement()) {
    Target->SetText(Source->GetText());
    return;
  }
  Xml::IXMLNodeListPtr children = Source->GetChildNodes();
  for (int32_t i = 0; i < children->GetCount(); ++i) {
    Xml::IXMLNodePtr child = children->Get(i);
    if (child->GetNodeType() == Xml::TNodeType::ntElement)
      CopyXML(child, Target->AddChild(child->GetNodeName(), child->GetNamespaceURI()));
  }
}

void WriteKeptXML(const String& XMLText, const Xml::IXMLNodePtr& Node) {
  if (XMLText.empty()) return;
  Xml::IXMLDocumentPtr kept = Xml::NewXMLDocument();
  kept->LoadFromXML(XMLText);
  CopyXML(kept->GetDocumentElement(), Node);
}

}  // namespace

void TSVGMetadata::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  if (FXML.empty())
    inherited::DoSaveToXML(Node);
  else
    WriteKeptXML(FXML, Node);
}

void TSVGPlaceholder::DoSaveToXML(const Xml::IXMLNodePtr& Node) {
  if (FXML.empty())
    inherited::DoSaveToXML(Node);
  else
    WriteKeptXML(FXML, Node);
}

}  // namespace KX_SVG_NAMESPACE
