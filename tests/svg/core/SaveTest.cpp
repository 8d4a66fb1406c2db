// Saving documents as XML: the file pairs under tests/data/svg/save, what
// the document and the elements write, the saving events, and files that a
// failed save leaves as they were.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;

namespace {

std::string ReadBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out << Bytes;
}

std::string SaveText(TSVGDocument* Doc, int SplitPathLines = 0) {
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream, SplitPathLines);
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
}

// The shape of a tree: class names and ids, children in brackets.
std::string Shape(TSVGElement* E) {
  std::string s = Utf8(E->ClassName());
  if (!E->GetID().empty() && !System::StartsText(u"ID#", E->GetID())) s += "#" + Utf8(E->GetID());
  if (E->Count() == 0) return s;
  s += "[";
  for (int i = 0; i < E->Count(); ++i) s += (i ? " " : "") + Shape(E->GetItem(i));
  return s + "]";
}

// A folder of its own for one test, emptied at the end.
class TTempFolder {
public:
  explicit TTempFolder(const std::string& Name)
      : FPath(std::filesystem::path(::testing::TempDir()) / ("kxsvgsave-" + Name + "-" + KxTest::BuildName)) {
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  ~TTempFolder() {
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(FPath);
  }
  const std::filesystem::path& Path() const { return FPath; }
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FPath)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  std::filesystem::path FPath;
};

}  // namespace

// ---------------------------------------------------------------------------
// File pairs: <case>.svg is loaded and saved, giving <case>-expected.svg;
// the expected file loads and saves to itself, with the same tree.

TEST(SVGSaveTest, FilePairs) {
  const std::filesystem::path folder = std::filesystem::path(KX_TEST_DATA) / "svg" / "save";
  const char* cases[] = {"nested-groups",    "nested-svg",   "style-sheets", "entities",
                         "metadata-unknown", "presentation", "kept-xml"};
  for (const char* name : cases) {
    SCOPED_TRACE(name);
    auto doc = NewDocument();
    doc->LoadFromFile(String((folder / (std::string(name) + ".svg")).u16string()));
    const std::string saved = SaveText(doc.get());
    const std::filesystem::path expectedFile = folder / (std::string(name) + "-expected.svg");
    // KX_UPDATE_EXPECTED=1 rewrites the expected files (review the change).
    if (std::getenv("KX_UPDATE_EXPECTED")) WriteBytes(expectedFile, saved);
    const std::string expected = ReadBytes(expectedFile);
    EXPECT_EQ(saved, expected);

    auto again = NewDocument();
    again->LoadFromText(System::UTF8ToString(saved));
    EXPECT_EQ(Shape(again.get()), Shape(doc.get()));
    EXPECT_EQ(SaveText(again.get()), saved);
  }
}

// Kept elements (metadata, script, unsupported SVG elements) come back with
// every prefix they use declared where it is used, and with all their
// content: text between elements, CDATA and comments.
TEST(SVGSaveTest, KeptXMLKeepsItsNamespacesAndContent) {
  const std::filesystem::path file = std::filesystem::path(KX_TEST_DATA) / "svg" / "save" / "kept-xml.svg";
  auto doc = NewDocument();
  doc->LoadFromFile(String(file.u16string()));
  const std::string saved = SaveText(doc.get());
  auto xml = Xml::NewXMLDocument();
  xml->LoadFromXML(System::UTF8ToString(saved));
  std::vector<std::string> undeclared;
  std::string texts;
  std::function<void(const Xml::IXMLNodePtr&)> walk = [&](const Xml::IXMLNodePtr& Node) {
    if (Node->GetNodeType() != Xml::TNodeType::ntElement) {
      texts += Utf8(Node->GetNodeValue()) + "|";
      return;
    }
    if (!Node->GetPrefix().empty() && Node->GetNamespaceURI().empty()) undeclared.push_back(Utf8(Node->GetNodeName()));
    Xml::IXMLNodeListPtr attributes = Node->GetAttributeNodes();
    for (int32_t i = 0; i < attributes->GetCount(); ++i) {
      const String prefix = attributes->Get(i)->GetPrefix();
      if (!prefix.empty() && prefix != u"xmlns" && Node->FindNamespaceURI(prefix).empty())
        undeclared.push_back(Utf8(attributes->Get(i)->GetNodeName()));
    }
    Xml::IXMLNodeListPtr children = Node->GetChildNodes();
    for (int32_t i = 0; i < children->GetCount(); ++i) walk(children->Get(i));
  };
  walk(xml->GetDocumentElement());
  EXPECT_TRUE(undeclared.empty()) << testing::PrintToString(undeclared) << "\n" << saved;
  for (const char* text : {"Some |", "bold|", " text|", " made by hand |", "if (a < b && c > d)"})
    EXPECT_NE(texts.find(text), std::string::npos) << text << " in " << texts;
  // The kept elements stand where they stood, under their names.
  Xml::IXMLNodePtr root = xml->GetDocumentElement();
  std::vector<std::string> names;
  for (int32_t i = 0; i < root->GetChildNodes()->GetCount(); ++i)
    if (root->GetChildNodes()->Get(i)->GetNodeType() == Xml::TNodeType::ntElement)
      names.push_back(Utf8(root->GetChildNodes()->Get(i)->GetLocalName()));
  EXPECT_EQ(names, (std::vector<std::string>{"metadata", "script", "foreignObject", "filter"}));
  Xml::IXMLNodePtr div = root->GetChildNodes()->FindNode(u"foreignObject")->GetChildNodes()->FindNode(u"div");
  ASSERT_TRUE(div);
  EXPECT_EQ(div->GetNamespaceURI(), u"http://www.w3.org/1999/xhtml");
}

// ---------------------------------------------------------------------------
// What is written

TEST(SVGSaveTest, TheDocumentElement) {
  auto doc = NewDocument();
  doc->SetHeight(50);
  auto* group = System::New<TSVGGroup>(doc.get());
  doc->Add(group);
  group->SetID(u"r");
  auto xml = Xml::NewXMLDocument();
  xml->LoadFromXML(System::UTF8ToString(SaveText(doc.get())));
  Xml::IXMLNodePtr root = xml->GetDocumentElement();
  EXPECT_EQ(root->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  EXPECT_EQ(root->FindNamespaceURI(u"xlink"), u"http://www.w3.org/1999/xlink");
  EXPECT_EQ(root->GetAttribute(u"version"), u"1.1");
  EXPECT_EQ(root->GetAttribute(u"width"), u"100");
  EXPECT_EQ(root->GetAttribute(u"height"), u"50");
  EXPECT_FALSE(root->HasAttribute(u"x"));
  EXPECT_FALSE(root->HasAttribute(u"y"));
  Xml::IXMLNodePtr child = root->GetChildNodes()->Get(0);
  EXPECT_EQ(child->GetLocalName(), u"g");
  EXPECT_EQ(child->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  EXPECT_EQ(child->GetAttribute(u"id"), u"r");

  // Without compact export the zeros are written too.
  doc->SetOptions(doc->GetOptions().Exclude(TSVGOption::soCompactExport));
  xml->LoadFromXML(System::UTF8ToString(SaveText(doc.get())));
  EXPECT_EQ(xml->GetDocumentElement()->GetAttribute(u"x"), u"0");
  EXPECT_EQ(xml->GetDocumentElement()->GetAttribute(u"y"), u"0");
}

TEST(SVGSaveTest, IdsTitlesAndConditions) {
  auto doc = NewDocument();
  auto* made = System::New<TSVGGroup>(doc.get());
  doc->Add(made);
  ASSERT_TRUE(System::StartsText(u"ID#", made->GetID()));
  doc->LoadFromText(u"<svg/>");  // clears
  made = System::New<TSVGGroup>(doc.get());
  doc->Add(made);
  made->SetTitle(u"T");
  auto* child = System::New<TSVGGroup>(doc.get());
  made->Add(child);
  child->GetRequiredFeatures()->Add(u"");
  const std::string text = SaveText(doc.get());
  EXPECT_EQ(text.find("id=\"ID#"), std::string::npos);
  // The title comes before the children; an empty condition is kept.
  EXPECT_NE(text.find("<g>\n    <title>T</title>\n    <g requiredFeatures=\"\"/>\n  </g>"), std::string::npos) << text;
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(text));
  TSVGElement* hidden = again->GetItem(0)->GetItem(0);
  EXPECT_EQ(hidden->GetRequiredFeatures()->Count(), 1);
  EXPECT_FALSE(hidden->HasFeatures());
}

TEST(SVGSaveTest, TheSavingEvents) {
  struct TCase {
    const char* Name;
    bool ExportDisabled;
    bool VetoDocument;
    const char* Expected;  // the saved svg element
  } cases[] = {
      {"disabled group left empty", false, false,
       "<svg xmlns=\"http://www.w3.org/2000/svg\" xmlns:xlink=\"http://www.w3.org/1999/xlink\" version=\"1.1\">\n  "
       "<g/>\n</svg>"},
      {"disabled group exported", true, false, "<g id=\"off\">\n    <g id=\"in\"/>\n  </g>"},
      {"document vetoed", false, true, "<svg/>"},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    auto doc = NewDocument();
    doc->LoadFromText(u"<svg><g id='off'><g id='in'/></g></svg>");
    doc->GetItem(0)->SetEnabled(false);
    if (c.ExportDisabled) doc->SetOptions(doc->GetOptions().Include(TSVGOption::soExportDisabled));
    std::vector<std::string> saved;
    doc->SetOnSavingElement([&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&, bool& DoSave) {
      if (e == doc.get() && c.VetoDocument) DoSave = false;
    });
    doc->SetOnSavedElement(
        [&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&) { saved.push_back(Shape(e)); });
    const std::string text = SaveText(doc.get());
    if (c.VetoDocument) {
      EXPECT_NE(text.find("<svg/>"), std::string::npos) << text;
      EXPECT_TRUE(saved.empty());
    } else {
      EXPECT_NE(text.find(c.Expected), std::string::npos) << text;
      EXPECT_EQ(saved.back(), Shape(doc.get()));
    }
    // Saving changes nothing in the tree.
    EXPECT_FALSE(doc->GetElementState().Contains(TSVGElementStateFlag::esWriting));
    EXPECT_FALSE(doc->GetItem(0)->GetElementState().Contains(TSVGElementStateFlag::esWriting));
  }
}

// ---------------------------------------------------------------------------
// Files

TEST(SVGSaveTest, AFileIsReplacedWhole) {
  TTempFolder folder("replace");
  const std::filesystem::path file = folder.Path() / "doc.svg";
  WriteBytes(file, "old content, longer than the new one will be ..........................................");
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'/></svg>");
  doc->SaveToFile(String(file.u16string()));
  EXPECT_EQ(ReadBytes(file), SaveText(doc.get()));
  EXPECT_EQ(
      std::filesystem::status(file).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.svg"});

  // A new file in the working folder's terms: a relative name.
  const std::filesystem::path previous = std::filesystem::current_path();
  std::filesystem::current_path(folder.Path());
  doc->SaveToFile(u"relative.svg");
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadBytes(folder.Path() / "relative.svg"), SaveText(doc.get()));
}

TEST(SVGSaveTest, AFailedSaveKeepsTheOldFile) {
  TTempFolder folder("failed");
  const std::filesystem::path file = folder.Path() / "doc.svg";
  const std::string old = "<svg>the previous file</svg>\n";
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'><g id='b'/></g><g id='c'/></svg>");
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
  } cases[] = {
      {"a handler raises midway",
       [&] {
         doc->SetOnSavedElement([&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&) {
           if (e->GetID() == u"b") throw System::Exception(u"refused");
         });
       }},
      {"the folder cannot be written",
       [&] {
         doc->SetOnSavedElement(nullptr);
         std::filesystem::permissions(folder.Path(),
                                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    WriteBytes(file, old);
    c.Arrange();
    if (::geteuid() == 0 && std::string(c.Name) == "the folder cannot be written") continue;  // root writes anyway
    EXPECT_THROW(doc->SaveToFile(String(file.u16string())), System::Exception);
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.svg"});
  }
  // A folder that does not exist.
  EXPECT_THROW(doc->SaveToFile(String((folder.Path() / "none" / "doc.svg").u16string())), System::EFCreateError);
}

TEST(SVGSaveTest, AFailedSaveWritesNothingToTheStream) {
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'/></svg>");
  doc->SetOnSavingElement([&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&, bool&) {
    if (e->GetID() == u"a") throw System::Exception(u"refused");
  });
  System::TMemoryStream stream;
  stream.Write("abc", 3);
  EXPECT_THROW(doc->SaveToStream(&stream), System::Exception);
  EXPECT_EQ(stream.GetSize(), 3);
  EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(SVGSaveTest, LongPathDataIsSplitIntoLines) {
  // A kept path element stands for a path: the splitter works on the text.
  String d = u"M 0 0";
  for (int i = 1; i < 60; ++i) d += u" L " + System::IntToStr(i * 7) + u"," + System::IntToStr(i * 3);
  auto doc = NewDocument();
  auto* path = System::New<TSVGPlaceholder>(doc.get());
  doc->Add(path);
  path->SetPlaceholderTag(u"path");
  path->SetXML(u"<path d=\"" + d + u"\"/>");
  const std::string whole = SaveText(doc.get(), 32);
  EXPECT_NE(whole.find(Utf8(d)), std::string::npos);
  const std::string split = SaveText(doc.get(), 80);
  EXPECT_EQ(split.find(Utf8(d)), std::string::npos);
  // Joined again, the lines are the original text.
  std::vector<std::string> lines;
  for (std::size_t start = 0; start < split.size();) {
    std::size_t end = split.find('\n', start);
    if (end == std::string::npos) end = split.size();
    lines.push_back(split.substr(start, end - start));
    start = end + 1;
  }
  std::string joined;
  int pathLines = 0;
  bool inPath = false;
  for (const std::string& line : lines) {
    if (line.find("<path") != std::string::npos) inPath = true;
    if (inPath) ++pathLines;
    const bool ends = !inPath || line.find("/>") != std::string::npos;
    joined += line + (ends ? "\n" : "");
    if (ends) inPath = false;
  }
  EXPECT_GT(pathLines, 1);
  EXPECT_EQ(joined, whole);
  auto again = Xml::NewXMLDocument();
  again->LoadFromXML(System::UTF8ToString(split));
  // Read back, a line break is a blank of the path data.
  auto withoutBlanks = [](String s) {
    s.erase(std::remove(s.begin(), s.end(), u' '), s.end());
    return s;
  };
  EXPECT_EQ(withoutBlanks(again->GetDocumentElement()->GetChildNodes()->Get(0)->GetAttribute(u"d")), withoutBlanks(d));
}
