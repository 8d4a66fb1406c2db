#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "platform/rtl/System.SysUtils.h"
#include "platform/xml/Xml.XMLStore.h"

using namespace Xml;
using System::String;

// Stored bytes read back as the text they were made from, whatever the
// text's length and wherever its first character beyond ASCII stands
// (before, inside or after a run of ASCII bytes of eight, sixteen or more).
TEST(XmlStoredBytes, ReadBackExactlyAtEveryLengthAndPosition) {
  const std::vector<String> odd = {
      u"\u00e9", u"\u4e2d", u"\U0001F600", String(1, char16_t(0xD800)), String(1, char16_t(0xDFFF)),
      u"\u007f", u"\u0080", u"\uffff"};
  std::vector<String> texts;
  for (size_t length : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 12, 15, 16, 17, 23, 31, 32, 33, 100}) {
    String ascii;  // no two neighbours alike, so a unit out of place shows
    for (size_t i = 0; i < length; ++i) ascii += char16_t(u' ' + (i * 7) % 95);
    texts.push_back(ascii);
    for (const String& c : odd)
      for (size_t at : {size_t(0), length / 2, length}) {
        String text = ascii;
        text.insert(at, c);
        texts.push_back(text);
      }
  }
  for (const String& text : texts) {
    std::string bytes;
    AppendStoredBytes(bytes, text);
    EXPECT_EQ(StoredBytesToString(bytes), text) << bytes;
    String appended = u"prefix\u00e9";
    AppendStoredBytesTo(appended, bytes);
    EXPECT_EQ(appended, u"prefix\u00e9" + text) << bytes;
    String roomy(300, u'x');  // emptied, with room to spare
    roomy.clear();
    AppendStoredBytesTo(roomy, bytes);
    EXPECT_EQ(roomy, text) << bytes;
    EXPECT_GE(roomy.capacity(), 300u);
  }
}

// Bytes that were never stored (cut or malformed) read no further than
// themselves and give no more units than there are bytes.
TEST(XmlStoredBytes, MalformedBytesStayWithinThemselves) {
  const std::vector<std::string> cases = {"\xc3",
                                          "abc\xe4\xb8",
                                          "\xf0\x9f\x98",
                                          "\x80\x80\x80",
                                          std::string(20, '\xbf'),
                                          std::string(16, 'a') + "\xf0",
                                          "ab\xe4\xb8",
                                          "abcd\xc3",
                                          "\xc3\xa9xyz\xf0\x9f"};
  for (const std::string& bytes : cases) {
    const String text = StoredBytesToString(bytes);
    EXPECT_LE(text.size(), bytes.size()) << bytes;
  }
  EXPECT_EQ(StoredBytesToString("abc\xe4\xb8"), u"abc");
  EXPECT_EQ(StoredBytesToString("abcd\xc3"), u"abcd");
}

// One name, one object: found again by its text or by its bytes, across the
// table's growth, with or without a prefix, in or outside ASCII, short or
// longer than a block of the table.
TEST(XmlNameTable, ANameIsInternedOnceHoweverItIsAskedFor) {
  TXMLNameTable table;
  std::vector<String> names = {u"svg",
                               u"xlink:href",
                               u"\u00e9l\u00e9ment",
                               u"p:\u4e2d",
                               u"",
                               u"a:",
                               String(1, char16_t(0xD800)) + u"x",
                               String(3000, u'z')};
  for (int i = 0; i < 300; ++i) {
    String name = u"n";
    names.push_back(name += System::IntToStr(i));
  }
  std::vector<const TXMLName*> first;
  for (const String& name : names) first.push_back(table.Intern(name));
  std::set<const TXMLName*> distinct(first.begin(), first.end());
  EXPECT_EQ(distinct.size(), names.size());
  for (size_t i = 0; i < names.size(); ++i) {
    const TXMLName* name = first[i];
    EXPECT_EQ(String(name->Text), names[i]);
    std::string bytes;
    AppendStoredBytes(bytes, names[i]);
    EXPECT_EQ(std::string(name->Bytes), bytes);
    // The local name's hash is the one a string table gives that text.
    EXPECT_EQ(name->LocalHash, System::HashString(name->LocalName()));
    EXPECT_EQ(table.Intern(names[i]), name);
    EXPECT_EQ(table.InternBytes(bytes), name);
  }
  const TXMLName* href = first[1];
  EXPECT_EQ(String(href->Prefix()), u"xlink");
  EXPECT_EQ(String(href->LocalName()), u"href");
  EXPECT_EQ(String(first[0]->Prefix()), u"");
  EXPECT_EQ(String(first[0]->LocalName()), u"svg");
  EXPECT_EQ(String(first[3]->LocalName()), u"\u4e2d");
  // A name read first as bytes is the one its text finds.
  TXMLNameTable other;
  const TXMLName* read = other.InternBytes("\xc3\xa9t\xc3\xa9");
  EXPECT_EQ(String(read->Text), u"\u00e9t\u00e9");
  EXPECT_EQ(other.Intern(u"\u00e9t\u00e9"), read);
  EXPECT_EQ(read->LocalHash, System::HashString(u"\u00e9t\u00e9"));
}
