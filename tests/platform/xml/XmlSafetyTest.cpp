// Documents that try to reach outside themselves or to exhaust the parser.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/xml/Xml.XMLDoc.h"

using namespace Xml;

namespace {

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
