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

#include "svg/core/KxSVG.BasicShapes.h"
#include "svg/core/KxSVG/Containers.h"
#include "svg/core/KxSVG/Document.h"
#include "svg/core/KxSVG/Element.h"
#include "svg/core/KxSVG/Metadata.h"
#include "tests/support/Raises.h"
#include "tests/svg/core/CoreTestSupport.h"

using namespace KX_SVG_NAMESPACE;
using KxTest::NewDocument;
using KxTest::Utf8;
using System::String;
using System::TObjectPtr;

namespace {

// Reads the file as raw bytes with no newline translation, so the comparisons with saved text are
// byte for byte; when nothing can be read, the result is an empty string rather than an error.
std::string ReadBytes(const std::filesystem::path& Path) {
  std::ifstream in(Path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// Writes the bytes exactly as given and replaces any earlier content; it sets up the old files in
// the file tests and rewrites expected files when asked to.
void WriteBytes(const std::filesystem::path& Path, const std::string& Bytes) {
  std::ofstream out(Path, std::ios::binary);
  out << Bytes;
}

// Saves into a memory stream and copies its bytes into a string; SplitPathLines goes straight to
// SaveToStream, and the tests pass 0 wherever they want no splitting.
std::string SaveText(TSVGDocument* Doc, int SplitPathLines = 0) {
  System::TMemoryStream stream;
  Doc->SaveToStream(&stream, SplitPathLines);
  // The length comes from the stream's size, not from a terminator, so every byte written ends up
  // in the string.
  return std::string(reinterpret_cast<const char*>(stream.Memory()), std::size_t(stream.GetSize()));
}

// The shape of a tree: class names and ids, children in brackets.
std::string Shape(TSVGElement* E) {
  // Recursive: an element of class C with id a and two childless children of classes D and E gives
  // C#a[D E].
  std::string s = Utf8(E->ClassName());
  // Empty ids and ids starting with ID# are left out. A group made in code gets such an id, and
  // the save does not write it (see IdsTitlesAndConditions), so trees compared across a save are
  // compared without them.
  if (!E->GetID().empty() && !System::StartsText(u"ID#", E->GetID())) s += "#" + Utf8(E->GetID());
  // A leaf gets no brackets, so an empty group and a childless shape differ only by class name.
  if (E->Count() == 0) return s;
  s += "[";
  // Children are visited in index order, so the shape also records their order.
  for (int i = 0; i < E->Count(); ++i) s += (i ? " " : "") + Shape(E->GetItem(i));
  return s + "]";
}

// A folder of its own for one test, emptied at the end.
class TTempFolder {
public:
  // The folder is under the test framework's temporary directory and its name holds the test's
  // name and the build, so different tests and builds get different folders.
  explicit TTempFolder(const std::string& Name)
      : FPath(std::filesystem::path(::testing::TempDir()) / ("kxsvgsave-" + Name + "-" + KxTest::BuildName)) {
    // Anything left by an earlier run is removed first, so Names lists only what the current test
    // made.
    std::filesystem::remove_all(FPath);
    std::filesystem::create_directories(FPath);
  }
  // Owner permissions come back before removal because AFailedSaveKeepsTheOldFile can leave the
  // folder without write access, and remove_all cannot delete entries from such a folder.
  ~TTempFolder() {
    std::filesystem::permissions(FPath, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(FPath);
  }
  const std::filesystem::path& Path() const { return FPath; }
  // Lists the names directly in the folder, not in subfolders; directory iteration has no set
  // order, so the names are sorted to compare with fixed lists.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(FPath)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

private:
  // Set once in the constructor; the destructor removes everything beneath it.
  std::filesystem::path FPath;
};

}  // namespace

// ---------------------------------------------------------------------------
// File pairs: <case>.svg is loaded and saved, giving <case>-expected.svg;
// the expected file loads and saves to itself, with the same tree.

TEST(SVGSaveTest, FilePairs) {
  const std::filesystem::path folder = std::filesystem::path(KX_TEST_DATA) / "svg" / "save";
  const char* cases[] = {"nested-groups",    "nested-svg",   "style-sheets", "entities",
                         "metadata-unknown", "presentation", "kept-xml",     "kept-elements"};
  // Each case gets a fresh document, so nothing loaded for one case carries into the next.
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

    // The second document loads the saved text, not the source file, so these checks show that the
    // saved form is stable: the same tree shape and, saved again, the same bytes.
    auto again = NewDocument();
    again->LoadFromText(System::UTF8ToString(saved));
    EXPECT_EQ(Shape(again.get()), Shape(doc.get()));
    // Comparing with saved rather than expected keeps this check meaningful even when the expected
    // file was just rewritten.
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
  // The saved text is parsed by the plain XML reader, not as an SVG document, so prefixes and
  // namespace declarations are seen exactly as written.
  auto xml = Xml::NewXMLDocument();
  xml->LoadFromXML(System::UTF8ToString(saved));
  std::vector<std::string> undeclared;
  std::string texts;
  // Each non-element node adds its value and a bar to texts, so a text node "Some " shows as "Some
  // |" and a fragment can be matched together with its end. Element nodes are checked for
  // undeclared prefixes and then descended into.
  std::function<void(const Xml::IXMLNodePtr&)> walk = [&](const Xml::IXMLNodePtr& Node) {
    if (Node->GetNodeType() != Xml::TNodeType::ntElement) {
      texts += Utf8(Node->GetNodeValue()) + "|";
      return;
    }
    // A prefixed name with an empty namespace URI means the parser found no declaration for that
    // prefix in scope.
    if (!Node->GetPrefix().empty() && Node->GetNamespaceURI().empty()) undeclared.push_back(Utf8(Node->GetNodeName()));
    Xml::IXMLNodeListPtr attributes = Node->GetAttributeNodes();
    for (int32_t i = 0; i < attributes->GetCount(); ++i) {
      const String prefix = attributes->Get(i)->GetPrefix();
      // xmlns attributes are the declarations themselves and are skipped; any other prefixed
      // attribute must resolve through FindNamespaceURI on its element.
      if (!prefix.empty() && prefix != u"xmlns" && Node->FindNamespaceURI(prefix).empty())
        undeclared.push_back(Utf8(attributes->Get(i)->GetNodeName()));
    }
    Xml::IXMLNodeListPtr children = Node->GetChildNodes();
    for (int32_t i = 0; i < children->GetCount(); ++i) walk(children->Get(i));
  };
  walk(xml->GetDocumentElement());
  // The saved text is printed on failure so the missing declaration can be found in it.
  EXPECT_TRUE(undeclared.empty()) << testing::PrintToString(undeclared) << "\n" << saved;
  // The script fragment is matched without an end, so only that part of its content must be
  // present; its < and && come back unescaped because node values are read, not markup.
  for (const char* text : {"Some |", "bold|", " text|", " made by hand |", "if (a < b && c > d)"})
    EXPECT_NE(texts.find(text), std::string::npos) << text << " in " << texts;
  // The kept elements stand where they stood, under their names.
  Xml::IXMLNodePtr root = xml->GetDocumentElement();
  std::vector<std::string> names;
  // Only element children of the root count, in document order; text and comment nodes between
  // them are skipped.
  for (int32_t i = 0; i < root->GetChildNodes()->GetCount(); ++i)
    if (root->GetChildNodes()->Get(i)->GetNodeType() == Xml::TNodeType::ntElement)
      names.push_back(Utf8(root->GetChildNodes()->Get(i)->GetLocalName()));
  EXPECT_EQ(names, (std::vector<std::string>{"metadata", "script", "foreignObject", "filter"}));
  // FindNode searches direct children by name; the div is then checked to be in the XHTML
  // namespace, so a namespace other than SVG survives inside kept content.
  Xml::IXMLNodePtr div = root->GetChildNodes()->FindNode(u"foreignObject")->GetChildNodes()->FindNode(u"div");
  // ASSERT stops the test before a div that was not found is used.
  ASSERT_TRUE(div);
  EXPECT_EQ(div->GetNamespaceURI(), u"http://www.w3.org/1999/xhtml");
}

// ---------------------------------------------------------------------------
// What is written

TEST(SVGSaveTest, TheDocumentElement) {
  auto doc = NewDocument();
  // Only the height is set; the width is never touched and is still expected as 100 below.
  doc->SetHeight(50);
  auto* group = System::New<TSVGGroup>(doc.get());
  doc->Add(group);
  group->SetID(u"r");
  auto xml = Xml::NewXMLDocument();
  xml->LoadFromXML(System::UTF8ToString(SaveText(doc.get())));
  Xml::IXMLNodePtr root = xml->GetDocumentElement();
  EXPECT_EQ(root->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  // xlink is declared on the root even though no element here uses it.
  EXPECT_EQ(root->FindNamespaceURI(u"xlink"), u"http://www.w3.org/1999/xlink");
  EXPECT_EQ(root->GetAttribute(u"version"), u"1.1");
  EXPECT_EQ(root->GetAttribute(u"width"), u"100");
  EXPECT_EQ(root->GetAttribute(u"height"), u"50");
  // A new document's options leave zero x and y out; the second half shows they appear once
  // compact export is off.
  EXPECT_FALSE(root->HasAttribute(u"x"));
  EXPECT_FALSE(root->HasAttribute(u"y"));
  Xml::IXMLNodePtr child = root->GetChildNodes()->Get(0);
  EXPECT_EQ(child->GetLocalName(), u"g");
  EXPECT_EQ(child->GetNamespaceURI(), u"http://www.w3.org/2000/svg");
  EXPECT_EQ(child->GetAttribute(u"id"), u"r");

  // Without compact export the zeros are written too.
  doc->SetOptions(doc->GetOptions().Exclude(TSVGOption::soCompactExport));
  // The same XML object is loaded again, and the new text replaces its previous content.
  xml->LoadFromXML(System::UTF8ToString(SaveText(doc.get())));
  EXPECT_EQ(xml->GetDocumentElement()->GetAttribute(u"x"), u"0");
  EXPECT_EQ(xml->GetDocumentElement()->GetAttribute(u"y"), u"0");
}

TEST(SVGSaveTest, SavingChangesNothingABinaryStreamStores) {
  // The document's x and y, never given, stay unmade through a save in
  // either form; the binary form is the same before and after.
  auto doc = NewDocument();
  // The document gives neither x nor y, so any x the save writes must not be stored in it.
  doc->LoadFromText(u"<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 10 10'><rect width='4' height='4'/></svg>");
  // Captures doc by reference, so each call snapshots the document as it is then; equal snapshots
  // show that the text saves changed nothing the binary form holds.
  auto binary = [&] {
    System::TMemoryStream s;
    doc->SaveToBinaryStream(&s);
    return std::string(reinterpret_cast<const char*>(s.Memory()), std::size_t(s.GetSize()));
  };
  const std::string before = binary();
  for (bool compact : {true, false}) {
    doc->SetOptions(compact ? doc->GetOptions().Include(TSVGOption::soCompactExport)
                            : doc->GetOptions().Exclude(TSVGOption::soCompactExport));
    const std::string text = SaveText(doc.get());
    // With compact export no " x=" may appear; without it the document writes x. The leading blank
    // keeps names such as rx from matching.
    EXPECT_EQ(text.find(" x=") == std::string::npos, compact);
  }
  // Compact export is switched on again, the setting of the loop's first pass, before the second
  // snapshot.
  doc->SetOptions(doc->GetOptions().Include(TSVGOption::soCompactExport));
  EXPECT_EQ(binary(), before);
}

TEST(SVGSaveTest, IdsTitlesAndConditions) {
  auto doc = NewDocument();
  auto* made = System::New<TSVGGroup>(doc.get());
  doc->Add(made);
  // A group made in code and added receives an id starting with ID# without one being set.
  ASSERT_TRUE(System::StartsText(u"ID#", made->GetID()));
  // Loading text replaces the whole tree, so the group made above is gone.
  doc->LoadFromText(u"<svg/>");  // clears
  made = System::New<TSVGGroup>(doc.get());
  doc->Add(made);
  made->SetTitle(u"T");
  auto* child = System::New<TSVGGroup>(doc.get());
  made->Add(child);
  // The single entry is an empty string, and it is still written as an attribute with an empty
  // value.
  child->GetRequiredFeatures()->Add(u"");
  const std::string text = SaveText(doc.get());
  EXPECT_EQ(text.find("id=\"ID#"), std::string::npos);
  // The title comes before the children; an empty condition is kept.
  EXPECT_NE(text.find("<g>\n    <title>T</title>\n    <g requiredFeatures=\"\"/>\n  </g>"), std::string::npos) << text;
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(text));
  // The first child of the first child: the inner group holding the empty condition.
  TSVGElement* hidden = again->GetItem(0)->GetItem(0);
  EXPECT_EQ(hidden->GetRequiredFeatures()->Count(), 1);
  // The empty entry counts in the list, yet HasFeatures is false, so the count alone does not tell
  // whether an element has features.
  EXPECT_FALSE(hidden->HasFeatures());
}

TEST(SVGSaveTest, TheSavingEvents) {
  // Each case says whether disabled elements are exported and whether the saving handler vetoes
  // the document itself; Expected is a fragment searched for in the saved text, not the whole
  // text.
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
    // The outer group, id off, is disabled in every case.
    doc->GetItem(0)->SetEnabled(false);
    if (c.ExportDisabled) doc->SetOptions(doc->GetOptions().Include(TSVGOption::soExportDisabled));
    std::vector<std::string> saved;
    // The saving handler can clear DoSave; here it does so only for the document, and only when
    // the case asks for it.
    doc->SetOnSavingElement([&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&, bool& DoSave) {
      if (e == doc.get() && c.VetoDocument) DoSave = false;
    });
    // The saved handler records the shape of each reported element, in the order the events
    // arrive.
    doc->SetOnSavedElement(
        [&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&) { saved.push_back(Shape(e)); });
    const std::string text = SaveText(doc.get());
    // A vetoed document still writes an empty svg element, and no saved event fires for it or for
    // anything below it.
    if (c.VetoDocument) {
      EXPECT_NE(text.find("<svg/>"), std::string::npos) << text;
      EXPECT_TRUE(saved.empty());
    } else {
      // Without soExportDisabled the disabled group is written as an empty g, with no id and no
      // children; with it, the group is written whole.
      EXPECT_NE(text.find(c.Expected), std::string::npos) << text;
      // The document's event comes last, so every other element is reported before it.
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
  // The old content is longer than the new text, so a save that wrote over the file without
  // shortening it would leave a tail and fail the byte comparison.
  WriteBytes(file, "old content, longer than the new one will be ..........................................");
  // Unusual permission bits are set so the check below can show that the saved file keeps the old
  // file's mode.
  std::filesystem::permissions(file, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write |
                                         std::filesystem::perms::group_read);
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'/></svg>");
  doc->SaveToFile(String(file.u16string()));
  EXPECT_EQ(ReadBytes(file), SaveText(doc.get()));
  // Only permission bits are compared, masked with perms::all, so the file type and special bits
  // do not count.
  EXPECT_EQ(
      std::filesystem::status(file).permissions() & std::filesystem::perms::all,
      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write | std::filesystem::perms::group_read);
  // The save leaves no other file behind in the folder.
  EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.svg"});

  // A new file in the working folder's terms: a relative name.
  const std::filesystem::path previous = std::filesystem::current_path();
  // The working folder changes for the relative name and is set back right after the save; the
  // check then reads the file by its full path.
  std::filesystem::current_path(folder.Path());
  doc->SaveToFile(u"relative.svg");
  std::filesystem::current_path(previous);
  EXPECT_EQ(ReadBytes(folder.Path() / "relative.svg"), SaveText(doc.get()));
}

// Saving through a symbolic link (relative, absolute, or a link to a link
// in another folder) replaces the file it names, beside that file, and the
// link stays a link; a loop of links raises and changes nothing.
TEST(SVGSaveTest, ALinkIsFollowedToTheFileItNames) {
  namespace fs = std::filesystem;
  TTempFolder folder("links");
  fs::create_directories(folder.Path() / "real");
  const fs::path target = folder.Path() / "real" / "doc.svg";
  WriteBytes(target, "old");
  // A relative link resolves against the folder that holds it, so real/doc.svg names the target.
  fs::create_symlink("real/doc.svg", folder.Path() / "relative.svg");
  fs::create_symlink(target, folder.Path() / "absolute.svg");
  // twice.svg points at relative.svg, itself a link, so the save must follow two links to reach
  // the file.
  fs::create_symlink(folder.Path() / "relative.svg", folder.Path() / "twice.svg");
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'/></svg>");
  for (const char* link : {"relative.svg", "absolute.svg", "twice.svg"}) {
    SCOPED_TRACE(link);
    // The target is reset each pass, so each link's save is checked on its own.
    WriteBytes(target, "old");
    doc->SaveToFile(String((folder.Path() / link).u16string()));
    // The link must still be a link after the save, not a regular file put in its place.
    EXPECT_TRUE(fs::is_symlink(folder.Path() / link));
    EXPECT_EQ(ReadBytes(target), SaveText(doc.get()));
  }
  // No other file remains beside the links, and the real folder holds only the target.
  EXPECT_EQ(folder.Names(), (std::vector<std::string>{"absolute.svg", "real", "relative.svg", "twice.svg"}));
  std::vector<std::string> real;
  for (const auto& e : fs::directory_iterator(folder.Path() / "real")) real.push_back(e.path().filename().string());
  EXPECT_EQ(real, std::vector<std::string>{"doc.svg"});

  // loop-a and loop-b point at each other, so no file can be reached through them; the save must
  // raise EFCreateError and leave loop-a a link.
  fs::create_symlink("loop-b.svg", folder.Path() / "loop-a.svg");
  fs::create_symlink("loop-a.svg", folder.Path() / "loop-b.svg");
  EXPECT_THROW(doc->SaveToFile(String((folder.Path() / "loop-a.svg").u16string())), System::EFCreateError);
  EXPECT_TRUE(fs::is_symlink(folder.Path() / "loop-a.svg"));
}

TEST(SVGSaveTest, AFailedSaveKeepsTheOldFile) {
  TTempFolder folder("failed");
  const std::filesystem::path file = folder.Path() / "doc.svg";
  const std::string old = "<svg>the previous file</svg>\n";
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'><g id='b'/></g><g id='c'/></svg>");
  // The cases share one document and run in order; Arrange changes the document or the folder
  // before each save.
  struct TCase {
    const char* Name;
    std::function<void()> Arrange;
  } cases[] = {
      {"a handler raises midway",
       [&] {
         // The handler throws when the inner group b is reported, after part of the tree has
         // already been written.
         doc->SetOnSavedElement([&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&) {
           if (e->GetID() == u"b") throw System::Exception(u"refused");
         });
       }},
      {"the folder cannot be written",
       [&] {
         // The first case's handler is cleared so this case can fail only on the folder; the
         // folder stays readable and searchable, but no entry can be added or removed.
         doc->SetOnSavedElement(nullptr);
         std::filesystem::permissions(folder.Path(),
                                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec);
       }},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // The old content is written again on each pass, before Arrange, while the folder still allows
    // it.
    WriteBytes(file, old);
    c.Arrange();
    // Permission bits do not stop the root user, so this case is skipped; Arrange has already run,
    // so the folder stays restricted until the temporary folder's destructor restores it.
    if (::geteuid() == 0 && std::string(c.Name) == "the folder cannot be written") continue;  // root writes anyway
    EXPECT_THROW(doc->SaveToFile(String(file.u16string())), System::Exception);
    // Write access comes back before the checks, so the next pass can use the folder normally.
    std::filesystem::permissions(folder.Path(), std::filesystem::perms::owner_all);
    // The old bytes and the single name show that the failed save neither touched the file nor
    // left another one.
    EXPECT_EQ(ReadBytes(file), old);
    EXPECT_EQ(folder.Names(), std::vector<std::string>{"doc.svg"});
  }
  // A folder that does not exist.
  EXPECT_THROW(doc->SaveToFile(String((folder.Path() / "none" / "doc.svg").u16string())), System::EFCreateError);
}

TEST(SVGSaveTest, AFailedSaveWritesNothingToTheStream) {
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><g id='a'/></svg>");
  // The handler throws for group a before that group is written.
  doc->SetOnSavingElement([&](System::TObject*, TSVGElement* e, const Xml::IXMLNodePtr&, bool&) {
    if (e->GetID() == u"a") throw System::Exception(u"refused");
  });
  System::TMemoryStream stream;
  // Three bytes are written first, leaving the position at 3; since size and position must still
  // be 3, the failed save neither wrote nor moved the stream.
  stream.Write("abc", 3);
  EXPECT_THROW(doc->SaveToStream(&stream), System::Exception);
  EXPECT_EQ(stream.GetSize(), 3);
  EXPECT_EQ(stream.GetPosition(), 3);
}

TEST(SVGSaveTest, LongPathDataIsSplitIntoLines) {
  // A kept path element stands for a path: the splitter works on the text.
  String d = u"M 0 0";
  // The data starts with M 0 0 and gains 59 segments, from L 7,3 at i = 1 to L 413,177 at i = 59.
  for (int i = 1; i < 60; ++i) d += u" L " + System::IntToStr(i * 7) + u"," + System::IntToStr(i * 3);
  auto doc = NewDocument();
  auto* path = System::New<TSVGPlaceholder>(doc.get());
  doc->Add(path);
  // SetPlaceholderTag and SetXML give the placeholder its element name and its full markup.
  path->SetPlaceholderTag(u"path");
  path->SetXML(u"<path d=\"" + d + u"\"/>");
  // With a limit of 32 the data is expected in one piece, and with 80 it must not be; the whole
  // text is what the split lines are joined back into.
  const std::string whole = SaveText(doc.get(), 32);
  EXPECT_NE(whole.find(Utf8(d)), std::string::npos);
  const std::string split = SaveText(doc.get(), 80);
  EXPECT_EQ(split.find(Utf8(d)), std::string::npos);
  // Joined again, the lines are the original text.
  std::vector<std::string> lines;
  // Cuts the saved text at each newline; a final newline ends the last line without producing an
  // empty one.
  for (std::size_t start = 0; start < split.size();) {
    std::size_t end = split.find('\n', start);
    if (end == std::string::npos) end = split.size();
    lines.push_back(split.substr(start, end - start));
    start = end + 1;
  }
  std::string joined;
  int pathLines = 0;
  bool inPath = false;
  // Lines from the one that opens the path to the one holding /> are joined without their
  // newlines, and every other line gets its newline back; a path on a single line opens and ends
  // on that line.
  for (const std::string& line : lines) {
    if (line.find("<path") != std::string::npos) inPath = true;
    if (inPath) ++pathLines;
    const bool ends = !inPath || line.find("/>") != std::string::npos;
    joined += line + (ends ? "\n" : "");
    if (ends) inPath = false;
  }
  // More than one path line shows the data was split, and a join equal to the unsplit text shows
  // the splitter only inserted line breaks.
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

// ---------------------------------------------------------------------------
// Round trips: what a document writes reads back into a document that
// writes the same text again.

TEST(SVGSaveTest, AZeroRadiusBesideAnotherIsWritten) {
  // Left out, the zero radius would take the other one when read again.
  auto doc = NewDocument();
  doc->LoadFromText(u"<svg><rect width='10' height='10' rx='0' ry='3'/><rect width='10' height='10' rx='0'/></svg>");
  const std::string saved = SaveText(doc.get());
  // The first rect keeps rx="0" next to ry="3".
  EXPECT_NE(saved.find("rx=\"0\" ry=\"3\""), std::string::npos) << saved;
  auto again = NewDocument();
  again->LoadFromText(System::UTF8ToString(saved));
  // The first item is the rect with both radii, loaded from the saved text; the cast relies on
  // that order.
  auto* rect = static_cast<TSVGRectangle*>(again->GetItem(0));
  EXPECT_EQ(rect->GetRX()->GetValue(), 0.0f);
  EXPECT_EQ(rect->GetRY()->GetValue(), 3.0f);
  // Both zero: neither is written.
  EXPECT_NE(saved.find("<rect width=\"10\" height=\"10\"/>"), std::string::npos) << saved;
}

TEST(SVGSaveTest, ASecondRoundTripWritesTheSameText) {
  const char* documents[] = {
      // Shapes, lengths and units.
      R"~(<svg width="200" height="100" viewBox="0 0 20 10"><rect x="1" y="2" width="3" height="4" rx="0.5"/>)~"
      R"~(<circle cx="5" cy="5" r="2"/><ellipse cx="1" cy="1" rx="2" ry="3"/><line x1="0" y1="0" x2="5" y2="5"/>)~"
      R"~(<polyline points="0,0 1,1 2,0"/><polygon points="0,0 3,0 3,3"/></svg>)~",
      R"~(<svg width="50%" height="10cm"><rect x="10%" y="2mm" width="3in" height="4pt"/>)~"
      R"~(<circle cx="1em" cy="2ex" r="3pc"/></svg>)~",
      R"~(<svg><rect width="1" height="1E3" x="-0" y=".5"/><rect width="2" height="2" rx="0" ry="0.5"/>)~"
      R"~(<rect width="2" height="2" rx="0.25" ry="0"/><rect width="2" height="2" rx="0" ry="0"/></svg>)~",
      // Paths, with data split over lines and odd spacing.
      "<svg><path d=\"M0,0\n L 10 10\tC1 2 3 4 5 6 z m 1 1 h2v2 a 5 5 0 1 0 10 0 Q 1 1 2 2 T 3 3 S 1 2 3 4\"/></svg>",
      R"~(<svg><path d=""/><path/><path d="M 1 1 L"/></svg>)~",
      // Groups, nested documents, containers.
      R"~(<svg><g id="a" transform="translate(10 20) rotate(30)"><g class="x y"><rect width="1" height="1"/></g></g>)~"
      R"~(<svg x="5" y="5" width="10" height="10" viewBox="0 0 1 1" preserveAspectRatio="xMinYMax slice">)~"
      R"~(<rect width="1" height="1"/></svg></svg>)~",
      R"~(<svg><defs><symbol id="s" viewBox="0 0 2 2"><rect width="1" height="1"/></symbol></defs>)~"
      R"~(<switch><g systemLanguage="fr"/><g requiredFeatures="" requiredExtensions=""/><g/></switch>)~"
      R"~(<a id="l"><rect width="1" height="1"/></a></svg>)~",
      // Presentation attributes and style attributes, inherit, !important.
      R"~(<svg><g fill="red" stroke="blue" stroke-width="2" opacity="0.5" fill-opacity="0.25" fill-rule="evenodd">)~"
      R"~(<rect style="fill:inherit; stroke:none; stroke-linecap:round; stroke-linejoin:bevel" width="1" height="1"/>)~"
      R"~(<rect stroke-dasharray="1,2 3" stroke-dashoffset="1.5" stroke-miterlimit="8" width="1" height="1"/>)~"
      R"~(<rect visibility="hidden" display="inline" width="1" height="1"/><rect display="none" width="1" height="1"/>)~"
      R"~(</g></svg>)~",
      R"~(<svg><g stroke-width="10%" font-size="12pt"><circle r="1" style="font-size:2em" stroke-width="2mm"/></g>)~"
      R"~(<g baseline-shift="-70%" letter-spacing="2" word-spacing="3px" kerning="1"/>)~"
      R"~(<g baseline-shift="super" alignment-baseline="middle" dominant-baseline="central"/>)~"
      R"~(<g font-family="Arial, sans-serif" font-weight="bold" font-style="italic" font-variant="small-caps"/>)~"
      R"~(<g text-anchor="middle" text-decoration="underline" direction="rtl" writing-mode="tb"/>)~"
      R"~(<g color="#123456" fill="currentColor" stroke="rgb(10%, 20%, 30%)"/>)~"
      R"~(<g shape-rendering="crispEdges" color-rendering="optimizeSpeed" cursor="pointer" pointer-events="none"/>)~"
      R"~(<g clip="rect(1 2 3 4)" overflow="hidden" clip-rule="evenodd" vector-effect="non-scaling-stroke"/>)~"
      R"~(<g glyph-orientation-horizontal="90deg" glyph-orientation-vertical="auto" enable-background="new"/></svg>)~",
      // Style sheets: several sheets, at-rules, CDATA, comments, equal selectors merged.
      R"~(<svg><style>.a{fill:red} /* c */ rect.b, #c {stroke:blue !important}</style>)~"
      R"~(<style><![CDATA[ .a{stroke-width:3} @media print { g{fill:none} } ]]></style>)~"
      R"~(<rect class="a b" id="c" width="1" height="1" fill="green"/></svg>)~",
      // Paint servers, clip paths, markers and patterns by reference.
      R"~(<svg><defs><linearGradient id="g" x1="0" x2="1" gradientUnits="userSpaceOnUse" spreadMethod="reflect">)~"
      R"~(<stop offset="0" stop-color="red"/><stop offset="50%" stop-color="blue" stop-opacity="0.5"/>)~"
      R"~(</linearGradient><radialGradient id="r" href="#g" cx="0.5" fx="0.25" r="40%"/>)~"
      R"~(<clipPath id="c" clipPathUnits="objectBoundingBox"><rect width="0.5" height="0.5"/></clipPath>)~"
      R"~(<marker id="m" markerWidth="3" markerHeight="3" orient="auto" refX="1"><path d="M0 0L1 1"/></marker>)~"
      R"~(<pattern id="p" width="2" height="2" patternUnits="userSpaceOnUse"><rect width="1" height="1"/></pattern>)~"
      R"~(</defs><rect fill="url(#g)" stroke="url(#r) red" clip-path="url(#c)" width="1" height="1"/>)~"
      R"~(<path d="M0 0L5 5" marker-start="url(#m)" marker-end="url(#m)" fill="url(#p)"/>)~"
      R"~(<rect clip-path="url(#missing)" fill="url(#missing) blue" width="1" height="1"/></svg>)~",
      // Text content.
      R"~(<svg><text x="1 2 3" y="4" dx="1" rotate="10 20">A<tspan dy="1" font-weight="bold">B</tspan> C)~"
      R"~(<tref href="#t"/></text><text id="t" xml:space="preserve">  two  blanks  </text></svg>)~",
      // Entities, metadata, unknown and unsupported elements, comments, processing instructions.
      R"~(<!DOCTYPE svg [<!ENTITY e "<rect width='1' height='1'/>"><!ENTITY t "text">]>)~"
      R"~(<svg xmlns:x="urn:x"><?pi data?><!-- comment -->&e;<title>T &t;</title><desc>D</desc>)~"
      R"~(<metadata><x:a x:b="1">c<x:d/></x:a></metadata><x:foo/><feGaussianBlur stdDeviation="1"/>)~"
      R"~(<view id="v" viewBox="0 0 1 1"/><script type="text/ecmascript"><![CDATA[ if (a < b) {} ]]></script></svg>)~",
      // Characters that need escaping, languages, ids.
      R"~(<svg><g id="a&amp;b" class="&lt;x&gt;" lang="fr"><title>&quot;q&quot; &amp; 'a' &lt;</title></g>)~"
      R"~(<g id="ID#1"/><g id="x" xml:lang="de"/><rect id="u&#233;&#x4E2D;" width="1" height="1"/></svg>)~",
      // Attributes read through namespaces and prefixes.
      R"~(<s:svg xmlns:s="http://www.w3.org/2000/svg" xmlns:l="http://www.w3.org/1999/xlink">)~"
      R"~(<s:g><s:rect width="1" height="1"/></s:g><s:linearGradient id="a"/>)~"
      R"~(<s:linearGradient id="b" l:href="#a"/></s:svg>)~",
      // An empty document and one holding only defaults.
      "<svg/>",
      R"~(<svg x="0" y="0" width="100" height="100" version="1.0" fill="black" opacity="1" stroke-width="1"/>)~",
  };
  for (const char* text : documents) {
    SCOPED_TRACE(text);
    auto doc = NewDocument();
    doc->LoadFromText(System::UTF8ToString(text));
    const std::string first = SaveText(doc.get());
    // What was written reads back, as XML and as a document.
    EXPECT_NO_THROW(Xml::NewXMLDocument()->LoadFromXML(System::UTF8ToString(first)));
    auto again = NewDocument();
    // ASSERT stops the whole test, so a text that does not load is never compared.
    ASSERT_NO_THROW(again->LoadFromText(System::UTF8ToString(first))) << first;
    // Shape hides ids starting with ID#, so the source's g with id ID#1 is compared by class only.
    EXPECT_EQ(Shape(again.get()), Shape(doc.get()));
    // The text saved from the reloaded document must equal the first save; neither is compared
    // with the source text.
    EXPECT_EQ(SaveText(again.get()), first);
  }
}

// ---------------------------------------------------------------------------
// The bytes written, number formats and line splitting included, are held
// in files under tests/data/svg/save/bytes: <case>-<format>.svg, or
// <case>-<format>-<build>.svg where the two builds write differently.

TEST(SVGSaveTest, TheBytesWrittenPerNumberFormat) {
  const std::filesystem::path folder = std::filesystem::path(KX_TEST_DATA) / "svg" / "save";
  const char* cases[] = {"path-numbers", "text",     "nested-groups",    "nested-svg",  "style-sheets",
                         "entities",     "kept-xml", "metadata-unknown", "presentation"};
  // Tag names the expected file, Format goes to SetFormatStr and SplitPathLines to the save; only
  // the split format splits path data.
  struct TFormat {
    const char* Tag;
    const char16_t* Format;
    int SplitPathLines;
  };
  const TFormat formats[] = {{"default", u"0.###", 0},   {"split", u"0.###", 40}, {"five", u"0.#####", 0},
                             {"two", u"0.00", 0},        {"hash", u"#.#", 0},     {"whole", u"0", 0},
                             {"nine", u"0.#########", 0}};
  for (const char* name : cases) {
    // Each case is loaded once and saved under every format; each pass sets its own format string,
    // so none carries over from the one before.
    auto doc = NewDocument();
    doc->LoadFromFile(String((folder / (std::string(name) + ".svg")).u16string()));
    for (const TFormat& format : formats) {
      SCOPED_TRACE(std::string(name) + " " + format.Tag);
      doc->SetFormatStr(format.Format);
      const std::string saved = SaveText(doc.get(), format.SplitPathLines);
      const std::string stem = std::string(name) + "-" + format.Tag;
      // A file for this build is used when one exists, otherwise the shared file for the case and
      // format.
      std::filesystem::path expectedFile = folder / "bytes" / (stem + "-" + KxTest::BuildName + ".svg");
      if (!std::filesystem::exists(expectedFile)) expectedFile = folder / "bytes" / (stem + ".svg");
      // KX_UPDATE_EXPECTED=<folder> writes what is saved there instead.
      if (const char* update = std::getenv("KX_UPDATE_EXPECTED"); update && *update == '/')
        WriteBytes(std::filesystem::path(update) / (stem + "-" + KxTest::BuildName + ".svg"), saved);
      // An update, when asked for, writes under the named folder and always with the build's name,
      // so this comparison still reads the file in the data folder.
      EXPECT_EQ(saved, ReadBytes(expectedFile));
    }
  }
}
