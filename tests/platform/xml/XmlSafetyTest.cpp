// Documents that try to reach outside themselves or to exhaust the parser.
#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <string>

#include "platform/xml/Xml.XMLDoc.h"

using namespace Xml;
using System::String;

namespace {

// A field of /proc/self/status in kB ("VmHWM", "VmRSS").
int64_t StatusKB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  for (std::string line; std::getline(status, line);)
    if (line.starts_with(field + ":")) return std::stoll(line.substr(field.size() + 1));
  return 0;
}

// The resident memory run adds at its peak, in kB; -1 where the high-water
// mark cannot be reset.
int64_t PeakGrowthKB(const std::function<void()>& run) {
  std::ofstream clear("/proc/self/clear_refs");
  clear << "5";
  clear.close();
  if (clear.fail()) return -1;
  int64_t before = StatusKB("VmRSS");
  run();
  return StatusKB("VmHWM") - before;
}

// Loads bytes from a stream, so that a large document is not copied, and
// returns the error message, empty when it loaded.
std::string StreamLoadError(const std::string& bytes) {
  try {
    System::TPointerStream stream(bytes.data(), int64_t(bytes.size()));
    NewXMLDocument()->LoadFromStream(&stream);
  } catch (const EXMLDocError& e) {
    return e.what();
  }
  return std::string();
}

// Loads text and returns the error message, or the whole tree written out
// when it loaded, so a test can check that nothing from outside came in.
std::string LoadOutcome(const std::string& utf8) {
  try {
    IXMLDocumentPtr doc = NewXMLDocument();
    doc->LoadFromXML(System::UTF8ToString(utf8));
    return "loaded: " + System::StringToUTF8(doc->SaveToXML());
  } catch (const EXMLDocError& e) {
    return std::string("error: ") + e.what();
  }
}

class XmlSafety : public ::testing::Test {
protected:
  void SetUp() override {
    FSecretPath = ::testing::TempDir() + "xml_safety_secret.txt";
    std::ofstream(FSecretPath) << Secret;
  }
  void TearDown() override { std::remove(FSecretPath.c_str()); }

  static constexpr const char* Secret = "TOP-SECRET-CONTENT";
  std::string FSecretPath;
};

}  // namespace

TEST_F(XmlSafety, ExternalEntitiesAreRefused) {
  const std::string systemIds[] = {"file://" + FSecretPath, FSecretPath, "http://127.0.0.1:9/x.xml"};
  for (const std::string& id : systemIds) {
    std::string outcome = LoadOutcome("<!DOCTYPE svg [<!ENTITY e SYSTEM '" + id + "'>]><svg>&e;</svg>");
    EXPECT_EQ(outcome.find(Secret), std::string::npos) << id;
    EXPECT_NE(outcome.find("error: "), std::string::npos) << id << ": " << outcome;
  }
  // In an attribute value too.
  std::string outcome = LoadOutcome("<!DOCTYPE svg [<!ENTITY e SYSTEM 'file://" + FSecretPath + "'>]><svg a='&e;'/>");
  EXPECT_EQ(outcome.find(Secret), std::string::npos) << outcome;
}

// Loads of bytes reuse their thread's parser: every one refuses alike.
TEST_F(XmlSafety, LoadsOfBytesInARowKeepRefusingWhatIsOutside) {
  const std::string documents[] = {
      "<svg>fine</svg>",
      "<!DOCTYPE svg [<!ENTITY e SYSTEM 'file://" + FSecretPath + "'>]><svg>&e;</svg>",
      "<svg>fine</svg>",
      "<!DOCTYPE svg [<!ENTITY e SYSTEM 'file://" + FSecretPath + "'>]><svg a='&e;'/>",
      "<!DOCTYPE svg [<!ENTITY % p SYSTEM 'file://" + FSecretPath + "'> %p;]><svg/>",
  };
  for (int round = 0; round < 2; ++round)
    for (const std::string& xml : documents) {
      std::string outcome;
      try {
        System::TPointerStream stream(xml.data(), int64_t(xml.size()));
        IXMLDocumentPtr doc = NewXMLDocument();
        doc->LoadFromStream(&stream);
        outcome = System::StringToUTF8(doc->SaveToXML());
      } catch (const EXMLDocError& e) {
        outcome = e.what();
      }
      EXPECT_EQ(outcome.find(Secret), std::string::npos) << xml << ": " << outcome;
      if (xml == documents[0]) {
        EXPECT_NE(outcome.find("fine"), std::string::npos) << outcome;
      }
    }
}

TEST_F(XmlSafety, ExternalDtdAndXIncludeAreNotFetched) {
  std::string dtdPath = ::testing::TempDir() + "xml_safety.dtd";
  std::ofstream(dtdPath) << "<!ENTITY secret '" << Secret << "'><!ATTLIST svg leaked CDATA '" << Secret << "'>";
  const std::string documents[] = {
      "<!DOCTYPE svg SYSTEM '" + dtdPath + "'><svg/>",
      "<!DOCTYPE svg PUBLIC '-//W3C//DTD SVG 1.1//EN' 'http://www.w3.org/Graphics/SVG/1.1/DTD/svg11.dtd'><svg/>",
      "<!DOCTYPE svg [<!ENTITY % p SYSTEM '" + dtdPath + "'> %p;]><svg/>",
      "<svg xmlns:xi='http://www.w3.org/2001/XInclude'><xi:include href='" + FSecretPath + "' parse='text'/></svg>",
  };
  for (const std::string& xml : documents) {
    std::string outcome = LoadOutcome(xml);
    EXPECT_EQ(outcome.find(Secret), std::string::npos) << xml << ": " << outcome;
  }
  // The declared DTD of real SVG files does not stop them loading.
  EXPECT_NE(LoadOutcome(documents[1]).find("loaded: "), std::string::npos);
  // XInclude stays a plain element.
  EXPECT_NE(LoadOutcome(documents[3]).find("<xi:include"), std::string::npos);
  std::remove(dtdPath.c_str());
}

TEST(XmlLimits, BillionLaughsFails) {
  std::string dtd = "<!DOCTYPE svg [<!ENTITY l0 'lol'>";
  for (int i = 1; i <= 9; ++i) {
    dtd += "<!ENTITY l" + std::to_string(i) + " '";
    for (int j = 0; j < 10; ++j) dtd += "&l" + std::to_string(i - 1) + ";";
    dtd += "'>";
  }
  dtd += "]>";
  EXPECT_NE(LoadOutcome(dtd + "<svg>&l9;</svg>").find("error: "), std::string::npos);
  EXPECT_NE(LoadOutcome(dtd + "<svg a='&l9;'/>").find("error: "), std::string::npos);
}

TEST(XmlLimits, EntityExpansionIsCappedInContent) {
  // 1000 references to an entity of 2000 elements reach 2 000 000 nodes:
  // few enough for libxml2's amplification check, too many for the tree.
  std::string big;
  for (int i = 0; i < 2000; ++i) big += "<a/>";
  std::string body;
  for (int i = 0; i < 1000; ++i) body += "&e;";
  std::string outcome = LoadOutcome("<!DOCTYPE svg [<!ENTITY e '" + big + "'>]><svg>" + body + "</svg>");
  EXPECT_NE(outcome.find("error: "), std::string::npos) << outcome.substr(0, 200);
}

TEST(XmlLimits, DeepNestingFails) {
  std::string xml;
  for (int i = 0; i < 10000; ++i) xml += "<g>";
  for (int i = 0; i < 10000; ++i) xml += "</g>";
  std::string outcome = LoadOutcome(xml);
  EXPECT_NE(outcome.find("error: XML parse error at line 1, column"), std::string::npos) << outcome.substr(0, 200);
}

TEST(XmlLimits, ExpansionOfALargeEntityIsCappedInBytes) {
  // One 100 KB entity used 20 000 times would bring 2 GB into a 160 KB
  // document; the cap stops it after about a megabyte, in content and in an
  // attribute value alike.
  const std::string dtd = "<!DOCTYPE svg [<!ENTITY e '" + std::string(100000, 'x') + "'>]>";
  std::string references;
  for (int i = 0; i < 20000; ++i) references += "&e;";
  const std::string documents[] = {dtd + "<svg>" + references + "</svg>", dtd + "<svg a='" + references + "'/>"};
  const std::string message = "Entity expansion exceeds " + std::to_string(MinEntityExpansionBytes) + " bytes";
  for (const std::string& xml : documents) {
    std::string outcome;
    int64_t grewKB = PeakGrowthKB([&] { outcome = LoadOutcome(xml); });
    EXPECT_TRUE(outcome.starts_with("error: XML parse error at line 1, column ")) << outcome.substr(0, 200);
    EXPECT_NE(outcome.find(message), std::string::npos) << outcome.substr(0, 200);
    if (grewKB >= 0) {
      EXPECT_LT(grewKB, 64 * 1024) << xml.substr(xml.size() - 20);
    }
  }
}

TEST(XmlLimits, ExpansionAllowanceGrowsWithTheDocument) {
  // 30 uses of a 100 KB entity: 3 MB, past the allowance of a small document
  // but within five times a document of 1 MB.
  std::string references;
  for (int i = 0; i < 30; ++i) references += "&e;<g/>";
  const std::string entity = "<!DOCTYPE svg [<!ENTITY e '" + std::string(100000, 'x') + "'>]>";
  const std::string small = entity + "<svg>" + references + "</svg>";
  EXPECT_NE(LoadOutcome(small).find("Entity expansion exceeds"), std::string::npos);

  const std::string large = entity + "<svg><!--" + std::string(1000000, ' ') + "-->" + references + "</svg>";
  IXMLDocumentPtr doc = NewXMLDocument();
  doc->LoadFromXML(System::UTF8ToString(large));
  IXMLNodePtr svg = doc->GetDocumentElement();
  ASSERT_EQ(svg->GetChildNodes()->GetCount(), 61);
  IXMLNodePtr last = svg->GetChildNodes()->Get(59);
  EXPECT_EQ(last->GetNodeType(), TNodeType::ntEntityRef);
  EXPECT_EQ(last->GetChildNodes()->Get(0)->GetText(), String(100000, u'x'));
}

TEST(XmlLimits, OverlongTextAndValuesAreRefusedSayingSo) {
  const std::string huge(50000000, 'x');
  struct Case {
    const char* before;
    const char* after;
    const char* message;
  } cases[] = {
      {"<svg><text>", "</text></svg>", "A text node is longer than 10000000 bytes"},
      {"<svg><text>a", "&amp;b</text></svg>", "A text node is longer than 10000000 bytes"},
      {"<svg a='", "'/>", "An attribute value is longer than 10000000 bytes"},
      {"<svg><![CDATA[", "]]></svg>", "A CDATA section is longer than 10000000 bytes"},
      {"<svg><!--", "--></svg>", "A comment is longer than 10000000 bytes"},
  };
  for (const Case& c : cases) {
    std::string message = StreamLoadError(c.before + huge + c.after);
    EXPECT_TRUE(message.starts_with("XML parse error at line 1, column ")) << message;
    EXPECT_NE(message.find(c.message), std::string::npos) << c.before << ": " << message;
  }
  // The limit itself is allowed.
  EXPECT_EQ(StreamLoadError("<t>" + huge.substr(0, MaxTextBytes) + "</t>"), "");
  EXPECT_NE(StreamLoadError("<t>" + huge.substr(0, MaxTextBytes + 1) + "</t>"), "");
}
