/*
 * Checks the binary stream format of TWriter and TReader and the property streaming built on them.
 * It covers the tag each value gets, reading values back across buffer edges, skipping any tag,
 * UTF-8 repair, and the error messages for bad bytes. It also covers how writers flush to streams
 * and how published and defined properties are written and read. Concat and Text build expected
 * bytes. Written and ReadFrom, from the test support, run a writer or reader over a byte buffer.
 * PropertiesOf, ReadPropertiesInto, NamesIn and OneProperty frame a run of properties ended by a
 * list end. TInner, TPointItem, TSample, TNarrow and TLink each bring one kind of property:
 * defaults, stored rules, nested objects, collections, defined lists and binaries, narrow
 * integers, and deep nesting.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "platform/rtl/System.Classes.Filer.h"
#include "tests/support/Raises.h"
#include "tests/support/StreamBytes.h"

using namespace System;
using KxTest::Bytes;
using KxTest::ErrorOf;
using KxTest::ReadFrom;
using KxTest::Written;

namespace {

// Joins the pieces in order, for building expected streams from tag bytes and payloads.
Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}

// The bytes of s, with no terminator, for names and ASCII payloads in expected streams.
Bytes Text(std::string_view s) { return Bytes(s.begin(), s.end()); }

// ---------------------------------------------------------------------------
// A small class tree with published and defined properties.

KX_ENUM(TTone, tnNone, tnWarm, tnCold)
using TTones = TSet<TTone, 3>;

// Reached through TSample's Inner, so its properties are written under dotted names such as
// "Inner.Width".
class TInner : public TPersistent {
  KX_CLASS(TInner, TPersistent)
public:
  // Tone has a default and is left out while it equals it. Width declares none, so it is always
  // written, as the names in the first property test show.
  static void DeclarePublished(TPublished<TInner>& p) {
    p.Property(
         u"Tone", [](TInner* s) { return s->Tone; }, [](TInner* s, TTone v) { s->Tone = v; })
        .Default(TTone::tnNone);
    p.Property(
        u"Width", [](TInner* s) { return s->Width; }, [](TInner* s, float v) { s->Width = v; });
  }
  TTone Tone = TTone::tnNone;
  float Width = 0;
  std::string Extra;  // a defined binary property

protected:
  // Written as "Inner.Extra" under the parent, and left out while Extra is empty (it is absent
  // from the default names list).
  void DefineProperties(TFiler* filer) override { KxTest::DefineBytesProperty(filer, u"Extra", Extra); }
};

class TPointItem : public TCollectionItem {
  KX_CLASS_REF(TPointItem, TCollectionItem, TCollectionItemClassRef)
public:
  // The collection makes items through the class reference, so the constructor takes the
  // collection.
  explicit TPointItem(TCollection* collection) : TCollectionItem(collection) {}
  static void DeclarePublished(TPublished<TPointItem>& p) {
    p.Property(
         u"X", [](TPointItem* s) { return s->X; }, [](TPointItem* s, int v) { s->X = v; })
        .Default(0);
    p.Property(
        u"Label", [](TPointItem* s) { return s->Label; }, [](TPointItem* s, const String& v) { s->Label = v; });
  }
  int X = 0;
  String Label;
};

// Gathers one property of each kind the filer handles, with defaults and stored rules that decide
// which ones a run contains.
class TSample : public TPersistent {
  KX_CLASS(TSample, TPersistent)
public:
  static void DeclarePublished(TPublished<TSample>& p) {
    p.Property(
         u"Count", [](TSample* s) { return s->Count; }, [](TSample* s, int32_t v) { s->Count = v; })
        .Default(0);
    p.Property(
        u"Big", [](TSample* s) { return s->Big; }, [](TSample* s, int64_t v) { s->Big = v; });
    p.Property(
        u"Ratio", [](TSample* s) { return s->Ratio; }, [](TSample* s, double v) { s->Ratio = v; });
    // Scale has no declared default, so the Stored rule alone leaves out its initial value 1.
    p.Property(
         u"Scale", [](TSample* s) { return s->Scale; }, [](TSample* s, float v) { s->Scale = v; })
        .Stored([](TSample* s) { return s->Scale != 1.0f; });
    p.Property(
         u"Visible", [](TSample* s) { return s->Visible; }, [](TSample* s, bool v) { s->Visible = v; })
        .Default(true);
    p.Property(
         u"Tone", [](TSample* s) { return s->Tone; }, [](TSample* s, TTone v) { s->Tone = v; })
        .Default(TTone::tnNone);
    // The default set equals the field's initial value; an empty set differs from it and is
    // written.
    p.Property(
         u"Tones", [](TSample* s) { return s->Tones; }, [](TSample* s, TTones v) { s->Tones = v; })
        .Default(TTones{TTone::tnWarm});
    // A name longer than 21 bytes: its length byte is no value tag.
    p.Property(
         u"CaptionOfTheSampleInFull", [](TSample* s) { return s->Caption; },
         [](TSample* s, const String& v) { s->Caption = v; })
        .Stored([](TSample* s) { return !s->Caption.empty(); });
    p.Property(
         u"Mask", [](TSample* s) { return s->Mask; }, [](TSample* s, uint32_t v) { s->Mask = v; })
        .Default(0);
    // Getter-only object properties: what gets streamed is the object's contents, not the pointer.
    p.Property(u"Inner", [](TSample* s) { return s->Inner.get(); });
    p.Property(u"Points", [](TSample* s) { return s->Points.get(); });
    p.Property(u"Fixed", [](TSample* s) { return s->Fixed; });  // read-only: never streamed
  }
  int32_t Count = 0;
  int64_t Big = 0;
  double Ratio = 0;
  float Scale = 1;
  bool Visible = true;
  TTone Tone = TTone::tnNone;
  TTones Tones{TTone::tnWarm};
  String Caption;
  uint32_t Mask = 0;
  int Fixed = 7;
  TObjectPtr<TInner> Inner{New<TInner>()};
  // The collection is created with this sample as owner and TPointItem as its item class.
  TObjectPtr<TOwnedCollection> Points{New<TOwnedCollection>(this, TPointItem::StaticClass())};
  std::vector<String> Notes;  // a defined property: a list of strings
  Bytes Blob;                 // a defined binary property

  // The cast holds because Points makes TPointItem items.
  TPointItem* AddPoint(int x, const String& label) {
    auto* item = static_cast<TPointItem*>(Points->Add());
    item->X = x;
    item->Label = label;
    return item;
  }

protected:
  // Notes is written as a list of strings only when non-empty, which the last argument decides.
  void DefineProperties(TFiler* filer) override {
    filer->DefineProperty(
        u"Notes",
        [this](TReader* r) {
          // Cleared first, so reading replaces the notes rather than appending to them.
          Notes.clear();
          r->ReadListBegin();
          while (!r->EndOfList()) Notes.push_back(r->ReadString());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (const String& n : Notes) w->WriteString(n);
          w->WriteListEnd();
        },
        !Notes.empty());
    KxTest::DefineBytesProperty(filer, u"Blob", Blob);
  }
};

// The properties of one object, written as a run ended by vaNull.
Bytes PropertiesOf(TPersistent* instance) {
  // WriteProperties does not end the run; the WriteListEnd here adds the end that the readers loop
  // on.
  return Written([&](TWriter& w) {
    w.WriteProperties(instance);
    w.WriteListEnd();
  });
}

// A small bufSize makes property values straddle the reader's buffer edges.
void ReadPropertiesInto(const Bytes& bytes, TPersistent* instance, int bufSize = 4096) {
  ReadFrom(
      bytes,
      [&](TReader& r) {
        while (!r.EndOfList()) r.ReadProperty(instance);
        r.ReadListEnd();
        return 0;
      },
      bufSize);
}

// The names of the properties in such a run, each value skipped.
std::vector<String> NamesIn(const Bytes& bytes) {
  return ReadFrom(bytes, [](TReader& r) {
    std::vector<String> names;
    while (!r.EndOfList()) {
      // ReadStr takes the property name and SkipValue passes over any value, nested lists
      // included, so names come through without knowing the types.
      names.push_back(r.ReadStr());
      r.SkipValue();
    }
    r.ReadListEnd();
    return names;
  });
}

// One property written by hand: its name, then what write adds.
Bytes OneProperty(const String& name, const std::function<void(TWriter&)>& write) {
  // Name, value and end make a run of exactly one property for ReadPropertiesInto.
  return Written([&](TWriter& w) {
    w.WriteStr(name);
    write(w);
    w.WriteListEnd();
  });
}

}  // namespace

// ---------------------------------------------------------------------------
// Values

TEST(FilerValues, WriterPicksTheTagsOfTheLayout) {
  // 300 characters do not fit a one-byte length, so this string takes the long form with a
  // four-byte length.
  const String long300(300, u'x');
  struct Case {
    const char* what;
    std::function<void(TWriter&)> write;
    Bytes expected;
  };
  // Integers take the narrowest tag that holds them: 127 and -128 take one payload byte, 128 and
  // -32768 take two, 32768 takes four. WriteInt64 of a small value uses the same one-byte form.
  // WriteFloat writes exactly what WriteDouble writes. WriteIdent of "True" becomes the bare
  // Boolean tag.
  const std::vector<Case> cases = {
      {"0", [](TWriter& w) { w.WriteInteger(0); }, {0x02, 0x00}},
      {"127", [](TWriter& w) { w.WriteInteger(127); }, {0x02, 0x7F}},
      {"-128", [](TWriter& w) { w.WriteInteger(-128); }, {0x02, 0x80}},
      {"128", [](TWriter& w) { w.WriteInteger(128); }, {0x03, 0x80, 0x00}},
      {"-32768", [](TWriter& w) { w.WriteInteger(-32768); }, {0x03, 0x00, 0x80}},
      {"32768", [](TWriter& w) { w.WriteInteger(32768); }, {0x04, 0x00, 0x80, 0x00, 0x00}},
      {"int32 min", [](TWriter& w) { w.WriteInteger(INT32_MIN); }, {0x04, 0x00, 0x00, 0x00, 0x80}},
      {"small int64", [](TWriter& w) { w.WriteInt64(-5); }, {0x02, 0xFB}},
      {"2^40", [](TWriter& w) { w.WriteInt64(int64_t(1) << 40); }, {0x13, 0, 0, 0, 0, 0, 1, 0, 0}},
      {"false", [](TWriter& w) { w.WriteBoolean(false); }, {0x08}},
      {"true", [](TWriter& w) { w.WriteBoolean(true); }, {0x09}},
      {"single", [](TWriter& w) { w.WriteSingle(1.5f); }, {0x0F, 0x00, 0x00, 0xC0, 0x3F}},
      {"double", [](TWriter& w) { w.WriteDouble(-2.0); }, {0x15, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"float", [](TWriter& w) { w.WriteFloat(-2.0); }, {0x15, 0, 0, 0, 0, 0, 0, 0, 0xC0}},
      {"empty string", [](TWriter& w) { w.WriteString(u""); }, {0x06, 0x00}},
      {"ascii", [](TWriter& w) { w.WriteString(u"ab"); }, {0x06, 0x02, 'a', 'b'}},
      {"long ascii", [&](TWriter& w) { w.WriteString(long300); },
       Concat({{0x0C, 0x2C, 0x01, 0x00, 0x00}, Text(std::string(300, 'x'))})},
      {"non-ascii", [](TWriter& w) { w.WriteString(u"\u00E9"); }, {0x14, 0x02, 0x00, 0x00, 0x00, 0xC3, 0xA9}},
      {"ident", [](TWriter& w) { w.WriteIdent(u"tnWarm"); }, Concat({{0x07, 0x06}, Text("tnWarm")})},
      {"ident True", [](TWriter& w) { w.WriteIdent(u"True"); }, {0x09}},
      {"list",
       [](TWriter& w) {
         w.WriteListBegin();
         w.WriteListEnd();
       },
       {0x01, 0x00}},
      {"collection", [](TWriter& w) { w.WriteValue(TValueType::vaCollection); }, {0x0E}},
      {"signature", [](TWriter& w) { w.WriteSignature(); }, Text("TPF0")},
      {"prop name", [](TWriter& w) { w.WritePropName(u"Width"); }, Concat({{0x05}, Text("Width")})},
  };
  // Each case is written alone and compared byte for byte.
  for (const Case& c : cases) EXPECT_EQ(Written(c.write), c.expected) << c.what;
}

TEST(FilerValues, ReaderReadsBackWhatTheWriterWrote) {
  // Characters of two, three and four UTF-8 bytes, the last one a surrogate pair in the String.
  const String nonAscii = u"A\u00E9\u20AC\U0001F600z";
  String longText;
  // Every seventh character is non-ASCII, so the long text takes the UTF-8 form.
  for (int i = 0; i < 20000; ++i) longText += (i % 7 == 0) ? u"\u00DF" : u"q";
  // 70000 characters need more than a 16-bit length.
  const String longAscii(70000, u'k');
  const Bytes bytes = Written(
      [&](TWriter& w) {
        // All seven are written with WriteInt64, but several are read back with ReadInteger,
        // showing the reader takes any integer tag that fits.
        for (int64_t v : {int64_t(0), int64_t(-1), int64_t(200), int64_t(-40000), int64_t(INT32_MAX),
                          int64_t(INT64_MIN), int64_t(INT64_MAX)})
          w.WriteInt64(v);
        w.WriteBoolean(true);
        w.WriteSingle(0.1f);
        w.WriteDouble(0.1);
        w.WriteString(u"");
        w.WriteString(nonAscii);
        w.WriteString(longText);
        w.WriteString(longAscii);
        w.WriteIdent(u"tnCold");
        w.WriteIdent(u"False");
      },
      64);  // a small buffer: values straddle its edges
  // Read twice, with a buffer smaller than most values and with a large one.
  for (int bufSize : {16, 4096}) {
    ReadFrom(
        bytes,
        [&](TReader& r) {
          EXPECT_EQ(r.ReadInteger(), 0);
          EXPECT_EQ(r.ReadInteger(), -1);
          EXPECT_EQ(r.ReadInt64(), 200);
          EXPECT_EQ(r.ReadInt64(), -40000);
          EXPECT_EQ(r.ReadInteger(), INT32_MAX);
          EXPECT_EQ(r.ReadInt64(), INT64_MIN);
          EXPECT_EQ(r.ReadInt64(), INT64_MAX);
          EXPECT_TRUE(r.ReadBoolean());
          EXPECT_EQ(r.ReadSingle(), 0.1f);
          EXPECT_EQ(r.ReadDouble(), 0.1);
          EXPECT_EQ(r.ReadString(), u"");
          EXPECT_EQ(r.ReadString(), nonAscii);
          EXPECT_EQ(r.ReadString(), longText);
          EXPECT_EQ(r.ReadString(), longAscii);
          EXPECT_EQ(r.ReadIdent(), u"tnCold");
          EXPECT_EQ(r.ReadIdent(), u"False");
          // The reads consumed exactly the bytes written, no more and no less.
          EXPECT_EQ(r.GetPosition(), int64_t(bytes.size()));
          return 0;
        },
        bufSize);
  }
}

TEST(FilerValues, ReaderAcceptsEveryTag) {
  // Tags this writer does not write but a reader meets: extended, currency,
  // date, UTF-16 strings, nil; integers where floats are expected.
  const Bytes bytes = {
      0x05, 0,    0,    0, 0, 0,   0, 0,    0xC0, 0xFF, 0x3F,  // extended 1.5
      0x05, 0,    0,    0, 0, 0,   0, 0,    0x80, 0xFF, 0xFF,  // extended -infinity
      0x10, 0x39, 0x30, 0, 0, 0,   0, 0,    0,                 // currency 12345 / 10000
      0x11, 0,    0,    0, 0, 0,   0, 0x04, 0x40,              // date 2.5
      0x12, 0x02, 0,    0, 0, 'h', 0, 0xE9, 0,                 // UTF-16 "hé"
      0x0D,                                                    // nil
      0x03, 0x10, 0x27,                                        // 10000 as a float
      0x13, 0,    0,    0, 0, 0,   0, 0,    0x40,              // int64 2^62 as a float
  };
  ReadFrom(bytes, [](TReader& r) {
    EXPECT_EQ(r.ReadFloat(), 1.5);
    EXPECT_EQ(r.ReadDouble(), -std::numeric_limits<double>::infinity());
    // Currency is stored scaled by 10000, so the division's rounding is allowed for.
    EXPECT_DOUBLE_EQ(r.ReadDouble(), 1.2345);
    EXPECT_EQ(r.ReadDouble(), 2.5);
    EXPECT_EQ(r.ReadString(), u"h\u00E9");
    EXPECT_EQ(r.ReadIdent(), u"nil");
    // ReadSingle accepts an integer tag, and ReadDouble accepts an int64 tag.
    EXPECT_EQ(r.ReadSingle(), 10000.0f);
    EXPECT_EQ(r.ReadDouble(), 4611686018427387904.0);
    return 0;
  });
}

TEST(FilerValues, SkipValuePassesOverEveryTag) {
  const Bytes values = Concat({
      {0x00, 0x02, 1, 0x03, 1, 2, 0x04, 1, 2, 3, 4},
      {0x05, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0xFF, 0x3F},
      {0x06, 2, 'a', 'b', 0x07, 1, 'x', 0x08, 0x09, 0x0A, 3, 0, 0, 0, 1, 2, 3},
      {0x0B, 2, 'a', 'b', 1, 'c', 0, 0x0C, 1, 0, 0, 0, 'z', 0x0D},
      {0x0E, 0x01, 1, 'P', 0x02, 5, 0x00, 0x02, 3, 0x01, 0x00, 0x00},  // a collection: an item, an indexed item
      {0x0F, 0, 0, 0, 0, 0x10, 0, 0, 0, 0, 0, 0, 0, 0, 0x11, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x12, 1, 0, 0, 0, 'w', 0, 0x13, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x14, 2, 0, 0, 0, 0xC3, 0xA9, 0x15, 0, 0, 0, 0, 0, 0, 0, 0},
      {0x01, 0x02, 9, 0x01, 0x06, 0, 0x00, 0x00},  // a list holding a list
  });
  // The trailing integer 42 shows that skipping stopped exactly at the end of values.
  const Bytes bytes = Concat({values, {0x02, 42}});
  ReadFrom(bytes, [&](TReader& r) {
    int count = 0;
    // Skips one value at a time until the position reaches the end of values.
    while (r.GetPosition() < int64_t(values.size())) {
      r.SkipValue();
      ++count;
    }
    EXPECT_EQ(count, 22);  // each tag once
    EXPECT_EQ(r.ReadInteger(), 42);
    return 0;
  });
}

TEST(FilerValues, InvalidUtf8BecomesReplacementCharacters) {
  // One bad byte in each of the short, UTF-8 and long string forms.
  const Bytes bytes = {0x06, 3, 'a', 0xFF, 'b', 0x14, 2, 0, 0, 0, 0xC3, 0x28, 0x0C, 1, 0, 0, 0, 0x80};
  ReadFrom(bytes, [](TReader& r) {
    EXPECT_EQ(r.ReadString(), u"a\uFFFDb");
    EXPECT_EQ(r.ReadString(), u"\uFFFD(");
    EXPECT_EQ(r.ReadString(), u"\uFFFD");
    return 0;
  });
}

TEST(FilerValues, BadBytesRaiseClearErrors) {
  struct Case {
    const char* what;
    Bytes bytes;
    std::function<void(TReader&)> read;
    std::string message;
  };
  // The three messages the cases share.
  const std::string readError = "Stream read error", format = "Invalid stream format", value = "Invalid property value";
  // 1100 list-begin tags nest deeper than the 1024-level limit.
  Bytes deepList(1100, 0x01);
  const std::vector<Case> cases = {
      {"empty stream", {}, [](TReader& r) { r.ReadInteger(); }, readError},
      {"int16 cut short", {0x03, 0x01}, [](TReader& r) { r.ReadInteger(); }, readError},
      {"double cut short", {0x15, 0, 0, 0}, [](TReader& r) { r.ReadDouble(); }, readError},
      {"string cut short", {0x06, 5, 'a', 'b'}, [](TReader& r) { r.ReadString(); }, readError},
      {"name cut short", {3, 'a'}, [](TReader& r) { r.ReadStr(); }, readError},
      {"length beyond the end", {0x0C, 0xFF, 0xFF, 0xFF, 0x7F, 'a'}, [](TReader& r) { r.ReadString(); }, readError},
      {"UTF-16 length beyond the end", {0x12, 0xFF, 0xFF, 0xFF, 0x3F}, [](TReader& r) { r.ReadString(); }, readError},
      {"binary length beyond the end", {0x0A, 0x00, 0x00, 0x00, 0x70}, [](TReader& r) { r.SkipValue(); }, readError},
      {"negative length", {0x14, 0xFF, 0xFF, 0xFF, 0xFF}, [](TReader& r) { r.ReadString(); }, format},
      {"unknown tag", {0x16}, [](TReader& r) { r.ReadValue(); }, format},
      {"unknown tag skipped", {0x01, 0xC8, 0x00}, [](TReader& r) { r.SkipValue(); }, format},
      {"set without its end", {0x0B, 1, 'a'}, [](TReader& r) { r.SkipValue(); }, readError},
      {"list without its end", {0x01, 0x02, 1}, [](TReader& r) { r.SkipValue(); }, readError},
      {"bad signature", Text("TPF1"), [](TReader& r) { r.ReadSignature(); }, format},
      {"string as integer", {0x06, 0}, [](TReader& r) { r.ReadInteger(); }, value},
      {"int64 beyond an Integer", {0x13, 0, 0, 0, 0, 1, 0, 0, 0}, [](TReader& r) { r.ReadInteger(); }, value},
      {"integer as string", {0x02, 1}, [](TReader& r) { r.ReadString(); }, value},
      {"integer as Boolean", {0x02, 1}, [](TReader& r) { r.ReadBoolean(); }, value},
      {"string as identifier", {0x06, 0}, [](TReader& r) { r.ReadIdent(); }, value},
      {"no list begin", {0x02, 1}, [](TReader& r) { r.ReadListBegin(); }, value},
      {"no list end", {0x02, 1}, [](TReader& r) { r.ReadListEnd(); }, value},
      {"lists nested too deep", deepList, [](TReader& r) { r.SkipValue(); }, "Stream nesting deeper than 1024 levels"},
  };
  // Each case is run twice: once for its message, and once to check that the exception is an
  // EReadError.
  for (const Case& c : cases) {
    EXPECT_EQ(ErrorOf([&] {
                ReadFrom(c.bytes, [&](TReader& r) {
                  c.read(r);
                  return 0;
                });
              }),
              c.message)
        << c.what;
    // Errors of reading are EReadError.
    try {
      ReadFrom(c.bytes, [&](TReader& r) {
        c.read(r);
        return 0;
      });
    } catch (const EReadError&) {
    } catch (...) {
      // Any other exception type fails the case.
      ADD_FAILURE() << c.what << ": not an EReadError";
    }
  }
}

TEST(FilerStreams, ReaderLeavesTheStreamAfterWhatItRead) {
  const Bytes bytes = Written([](TWriter& w) {
    w.WriteString(u"first");
    w.WriteInteger(7);
  });
  TPointerStream stream(bytes.data(), int64_t(bytes.size()));
  {
    // The reader lives in its own scope; destroying it leaves the stream right after "first" (tag,
    // length and five bytes, so 7), not at the end of what it had buffered.
    TReader reader(&stream, 4096);
    EXPECT_EQ(reader.ReadString(), u"first");
  }
  EXPECT_EQ(stream.GetPosition(), 7);  // not the end of its buffer
  // A second reader on the same stream continues at the integer.
  TReader next(&stream, 4096);
  EXPECT_EQ(next.ReadInteger(), 7);
}

namespace {
// Takes the first Capacity bytes written to it and refuses the rest.
class TFullStream : public TStream {
  KX_CLASS(TFullStream, TStream)
public:
  explicit TFullStream(int64_t capacity) : Capacity(capacity) {}
  int64_t Read(void*, int64_t) override { return 0; }
  int64_t Write(const void*, int64_t count) override {
    int64_t n = std::min(count, Capacity - Size);
    Size += n;
    return n;
  }
  int64_t Seek(int64_t, TSeekOrigin) override { return Size; }
  int64_t Capacity;
  int64_t Size = 0;
};
}  // namespace

TEST(FilerStreams, WriterFlushesAndReportsAFullStream) {
  TMemoryStream stream;
  {
    TWriter writer(&stream, 4096);
    writer.WriteString(u"kept");
    // The string is still in the writer's buffer, so the stream is empty.
    EXPECT_EQ(stream.GetSize(), 0);  // still in the buffer
    // The writer's position counts its buffered bytes: tag, length and four characters make 6.
    EXPECT_EQ(writer.GetPosition(), 6);
  }
  EXPECT_EQ(stream.GetSize(), 6);  // freeing the writer flushed it

  TFullStream full(3);
  {
    TWriter writer(&full, 4096);
    // The buffered 10 bytes exceed the capacity of 3, so the explicit flush raises.
    writer.WriteString(u"too long");
    EXPECT_EQ(ErrorOf([&] { writer.FlushBuffer(); }), "Stream write error");
    // The writer still accepts writes after a failed flush.
    writer.WriteString(u"again");
  }  // the destructor's failing flush does not throw
  // Only the first 3 bytes were ever taken.
  EXPECT_EQ(full.Size, 3);

  // A block larger than the buffer goes to the stream at once.
  TFullStream direct(10);
  // With a 16-byte buffer, a 100-byte block bypasses the buffer; the stream takes 10 bytes and the
  // short write raises EWriteError.
  TWriter writer(&direct, 16);
  const std::string block(100, 'a');
  EXPECT_THROW(writer.Write(block.data(), 100), EWriteError);
  EXPECT_EQ(direct.Size, 10);
}

TEST(FilerStreams, NamesLongerThan255BytesAreRefused) {
  EXPECT_NO_THROW(Written([](TWriter& w) { w.WriteStr(String(255, u'n')); }));
  // The limit counts UTF-8 bytes: é is two bytes, so 128 of them make 256, and the message names
  // the refused name.
  const String tooLong(128, u'\u00E9');  // 256 bytes of UTF-8
  EXPECT_EQ(ErrorOf([&] { Written([&](TWriter& w) { w.WriteStr(tooLong); }); }),
            "Name too long for a stream: " + StringToUTF8(tooLong));
}

// ---------------------------------------------------------------------------
// Properties

TEST(FilerProperties, DefaultsStoredRulesAndReadOnlyValuesAreLeftOut) {
  auto s = NewOwned<TSample>();
  // Big, Ratio and Inner.Width declare no default; the empty collection is
  // still a value; Fixed is read-only.
  EXPECT_EQ(NamesIn(PropertiesOf(s.get())), (std::vector<String>{u"Big", u"Ratio", u"Inner.Width", u"Points"}));

  // Every property below is moved off its default, or made non-empty, so each one now appears in
  // the run.
  s->Count = 3;
  s->Scale = 2;
  s->Visible = false;
  s->Tone = TTone::tnCold;
  s->Tones = {};
  s->Caption = u"c";
  s->Mask = 0xFFFFFFFF;
  s->Inner->Width = 1;
  s->Inner->Extra = "x";
  s->Notes = {u"n"};
  s->Blob = {1};
  // The order seen here: published properties in declaration order, Inner's after its own Width,
  // then Points, then the defined Notes and Blob.
  EXPECT_EQ(NamesIn(PropertiesOf(s.get())),
            (std::vector<String>{u"Count", u"Big", u"Ratio", u"Scale", u"Visible", u"Tone", u"Tones",
                                 u"CaptionOfTheSampleInFull", u"Mask", u"Inner.Width", u"Inner.Extra", u"Points",
                                 u"Notes", u"Blob"}));
}

TEST(FilerProperties, RoundTripGivesEqualProperties) {
  auto s = NewOwned<TSample>();
  s->Count = -70000;
  s->Big = int64_t(1) << 50;
  s->Ratio = 1.0 / 3;
  // 0.1f is not exact, so the check needs the single-precision bits to survive.
  s->Scale = 0.1f;
  s->Visible = false;
  s->Tone = TTone::tnCold;
  s->Tones = {TTone::tnNone, TTone::tnCold};
  s->Caption = u"Gr\u00FC\u00DFe \U0001F600";
  s->Mask = 0x80FF00FF;
  s->Inner->Tone = TTone::tnWarm;
  s->Inner->Width = 2.5f;
  // A NUL and a 0xFF byte: the binary value keeps its length instead of stopping at zero.
  s->Inner->Extra = std::string("\0\x01\xFF", 3);
  s->AddPoint(1, u"one");
  s->AddPoint(-2, u"");
  s->Notes = {u"a", String(300, u'b'), u"\u00E9"};
  s->Blob = {0, 255, 7};

  const Bytes bytes = PropertiesOf(s.get());
  auto t = NewOwned<TSample>();
  // t starts with three points; reading replaces them, so the count afterwards is 2.
  t->AddPoint(9, u"replaced");
  t->AddPoint(8, u"replaced");
  t->AddPoint(7, u"replaced");
  // A 16-byte buffer, so values cross buffer edges while being read.
  ReadPropertiesInto(bytes, t.get(), 16);
  EXPECT_EQ(t->Count, s->Count);
  EXPECT_EQ(t->Big, s->Big);
  EXPECT_EQ(t->Ratio, s->Ratio);
  EXPECT_EQ(t->Scale, s->Scale);
  EXPECT_EQ(t->Visible, s->Visible);
  EXPECT_EQ(t->Tone, s->Tone);
  EXPECT_EQ(t->Tones, s->Tones);
  EXPECT_EQ(t->Caption, s->Caption);
  EXPECT_EQ(t->Mask, s->Mask);
  EXPECT_EQ(t->Inner->Tone, s->Inner->Tone);
  EXPECT_EQ(t->Inner->Width, s->Inner->Width);
  EXPECT_EQ(t->Inner->Extra, s->Inner->Extra);
  ASSERT_EQ(t->Points->Count(), 2);
  EXPECT_EQ(static_cast<TPointItem*>(t->Points->GetItem(0))->Label, u"one");
  EXPECT_EQ(static_cast<TPointItem*>(t->Points->GetItem(1))->X, -2);
  EXPECT_EQ(t->Notes, s->Notes);
  EXPECT_EQ(t->Blob, s->Blob);

  // An empty stored collection empties the one read into.
  auto empty = NewOwned<TSample>();
  // The default sample still writes Points, as the first property test shows, and reading that
  // empty collection clears t's items.
  ReadPropertiesInto(PropertiesOf(empty.get()), t.get());
  EXPECT_EQ(t->Points->Count(), 0);
}

TEST(FilerProperties, EnumerationsAndSetMembersGoByName) {
  auto s = NewOwned<TSample>();
  s->Tone = TTone::tnCold;
  s->Tones = {TTone::tnWarm, TTone::tnCold};
  const Bytes bytes = PropertiesOf(s.get());
  // A property is its name with a length byte, then its value; the enumeration goes as an
  // identifier holding the member's name.
  const Bytes tone = Concat({{4}, Text("Tone"), {0x07, 6}, Text("tnCold")});
  // The set is a run of member names, each with its length byte, ended by a zero length.
  const Bytes tones = Concat({{5}, Text("Tones"), {0x0B, 6}, Text("tnWarm"), {6}, Text("tnCold"), {0}});
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), tone.begin(), tone.end()), bytes.end());
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), tones.begin(), tones.end()), bytes.end());

  // A member this build lacks (another build's, or a later version's) is left
  // out; identifiers that differ only in case still match.
  auto t = NewOwned<TSample>();
  // tnHot is unknown and dropped, TNCOLD matches tnCold, and the empty name ends the set.
  ReadPropertiesInto(OneProperty(u"Tones",
                                 [](TWriter& w) {
                                   w.WriteValue(TValueType::vaSet);
                                   w.WriteStr(u"tnHot");
                                   w.WriteStr(u"TNCOLD");
                                   w.WriteStr(u"");
                                 }),
                     t.get());
  // Only tnCold remains; the initial tnWarm is gone, so a read set replaces the old one.
  EXPECT_EQ(t->Tones, TTones{TTone::tnCold});
}

TEST(FilerProperties, ValuesOfTheWrongKindAndUnknownNamesRaise) {
  struct Case {
    const char16_t* name;
    std::function<void(TWriter&)> value;
    std::string message;
  };
  const std::string value = "Invalid property value";
  // Each case writes a value of a kind the property refuses, or a name or path that does not
  // resolve. The message for an unknown name repeats the whole path, and a path through a
  // non-object property gets its own message.
  const std::vector<Case> cases = {
      {u"Tone", [](TWriter& w) { w.WriteIdent(u"tnHot"); }, value},
      {u"Tone", [](TWriter& w) { w.WriteInteger(1); }, value},
      {u"Count", [](TWriter& w) { w.WriteString(u"1"); }, value},
      {u"Count", [](TWriter& w) { w.WriteDouble(1); }, value},
      {u"CaptionOfTheSampleInFull", [](TWriter& w) { w.WriteInteger(1); }, value},
      {u"Visible", [](TWriter& w) { w.WriteInteger(1); }, value},
      {u"Visible", [](TWriter& w) { w.WriteIdent(u"Maybe"); }, value},
      {u"Tones", [](TWriter& w) { w.WriteIdent(u"tnWarm"); }, value},
      {u"Ratio", [](TWriter& w) { w.WriteString(u"1"); }, value},
      {u"Points", [](TWriter& w) { w.WriteInteger(1); }, value},
      {u"Inner",
       [](TWriter& w) {
         w.WriteValue(TValueType::vaCollection);
         w.WriteListEnd();
       },
       value},
      {u"Notes", [](TWriter& w) { w.WriteInteger(1); }, value},
      {u"Blob", [](TWriter& w) { w.WriteString(u"x"); }, value},
      {u"Nope", [](TWriter& w) { w.WriteInteger(1); }, "Property Nope does not exist"},
      {u"Inner.Nope", [](TWriter& w) { w.WriteInteger(1); }, "Property Inner.Nope does not exist"},
      {u"Nope.Width", [](TWriter& w) { w.WriteInteger(1); }, "Property Nope.Width does not exist"},
      {u"Count.Width", [](TWriter& w) { w.WriteInteger(1); }, "Invalid property path"},
      {u"Fixed", [](TWriter& w) { w.WriteInteger(1); }, "Property is read-only"},
  };
  for (const Case& c : cases) {
    // A fresh sample for each case, so one failure cannot affect the next.
    auto s = NewOwned<TSample>();
    EXPECT_EQ(ErrorOf([&] { ReadPropertiesInto(OneProperty(c.name, c.value), s.get()); }), c.message)
        << StringToUTF8(c.name);
  }
}

TEST(FilerProperties, CompatibleValuesAreAccepted) {
  auto s = NewOwned<TSample>();
  // An integer widens into a double, and the lower-case name still matches Ratio.
  ReadPropertiesInto(OneProperty(u"ratio", [](TWriter& w) { w.WriteInteger(3); }), s.get());  // names ignore case
  EXPECT_EQ(s->Ratio, 3.0);
  // A double narrows into the float property when it fits.
  ReadPropertiesInto(OneProperty(u"Scale", [](TWriter& w) { w.WriteDouble(0.5); }), s.get());
  EXPECT_EQ(s->Scale, 0.5f);
  ReadPropertiesInto(OneProperty(u"Big", [](TWriter& w) { w.WriteInteger(-9); }), s.get());
  EXPECT_EQ(s->Big, -9);
  // The identifier False is accepted for a bool.
  ReadPropertiesInto(OneProperty(u"Visible", [](TWriter& w) { w.WriteIdent(u"False"); }), s.get());
  EXPECT_FALSE(s->Visible);
  // A dotted path reaches the nested object's property.
  ReadPropertiesInto(OneProperty(u"Inner.Tone", [](TWriter& w) { w.WriteIdent(u"tnCold"); }), s.get());
  EXPECT_EQ(s->Inner->Tone, TTone::tnCold);
}

// Integer properties narrower than the stream's values.
class TNarrow : public TPersistent {
  // Both fields start at 1, so a value left unchanged after a refused read is visible.
  KX_CLASS(TNarrow, TPersistent)
public:
  static void DeclarePublished(TPublished<TNarrow>& p) {
    p.Property(
        u"Level", [](TNarrow* s) { return s->Level; }, [](TNarrow* s, uint8_t v) { s->Level = v; });
    p.Property(
        u"Offset", [](TNarrow* s) { return s->Offset; }, [](TNarrow* s, int16_t v) { s->Offset = v; });
  }
  uint8_t Level = 1;
  int16_t Offset = 1;
};

TEST(FilerProperties, ValuesBeyondThePropertysRangeRaiseAndLeaveIt) {
  const double huge = 1e300, inf = std::numeric_limits<double>::infinity();
  const float fmax = std::numeric_limits<float>::max();
  struct Case {
    const char16_t* name;
    std::function<void(TWriter&)> value;
    bool accepted;
    std::function<double(TSample&, TNarrow&)> read;
    double expected;  // when accepted
  };
  // Each accessor reads one property as a double, so accepted values and untouched ones can both
  // be compared.
  auto count = [](TSample& s, TNarrow&) { return double(s.Count); };
  auto mask = [](TSample& s, TNarrow&) { return double(s.Mask); };
  auto scale = [](TSample& s, TNarrow&) { return double(s.Scale); };
  auto width = [](TSample& s, TNarrow&) { return double(s.Inner->Width); };
  auto level = [](TSample&, TNarrow& n) { return double(n.Level); };
  auto offset = [](TSample&, TNarrow& n) { return double(n.Offset); };
  // Count takes only 32-bit values. Mask takes a 32-bit pattern either as a negative Integer or as
  // an Int64 up to UINT32_MAX, and nothing beyond. Level stays within 0..255 and Offset within
  // int16. Scale refuses doubles beyond the float range but takes its maximum and infinity.
  const std::vector<Case> cases = {
      {u"Count", [](TWriter& w) { w.WriteInt64(int64_t(1) << 40); }, false, count, 0},
      {u"Count", [](TWriter& w) { w.WriteInt64(int64_t(INT32_MAX) + 1); }, false, count, 0},
      {u"Count", [](TWriter& w) { w.WriteInt64(INT32_MIN); }, true, count, INT32_MIN},
      // A Cardinal takes its bit patterns as Integers, and nothing wider.
      {u"Mask", [](TWriter& w) { w.WriteInteger(-1); }, true, mask, 4294967295.0},
      {u"Mask", [](TWriter& w) { w.WriteInt64(UINT32_MAX); }, true, mask, 4294967295.0},
      {u"Mask", [](TWriter& w) { w.WriteInt64(int64_t(UINT32_MAX) + 1); }, false, mask, 0},
      {u"Mask", [](TWriter& w) { w.WriteInt64(int64_t(INT32_MIN) - 1); }, false, mask, 0},
      {u"Level", [](TWriter& w) { w.WriteInteger(1000); }, false, level, 0},
      {u"Level", [](TWriter& w) { w.WriteInteger(-1); }, false, level, 0},
      {u"Level", [](TWriter& w) { w.WriteInteger(255); }, true, level, 255},
      {u"Offset", [](TWriter& w) { w.WriteInteger(32768); }, false, offset, 0},
      {u"Offset", [](TWriter& w) { w.WriteInteger(-32768); }, true, offset, -32768},
      {u"Scale", [=](TWriter& w) { w.WriteDouble(huge); }, false, scale, 0},
      {u"Scale", [=](TWriter& w) { w.WriteDouble(-huge); }, false, scale, 0},
      {u"Scale", [=](TWriter& w) { w.WriteDouble(double(fmax)); }, true, scale, double(fmax)},
      {u"Scale", [=](TWriter& w) { w.WriteDouble(-inf); }, true, scale, -inf},  // infinities exist in Single
      {u"Inner.Width", [=](TWriter& w) { w.WriteDouble(1e39); }, false, width, 0},
  };
  for (const Case& c : cases) {
    auto s = NewOwned<TSample>();
    auto n = NewOwned<TNarrow>();
    // Level and Offset belong to TNarrow, so those cases read into n.
    const bool narrow = String(c.name) == u"Level" || String(c.name) == u"Offset";
    TPersistent* target = narrow ? static_cast<TPersistent*>(n.get()) : s.get();
    // The value before the read, to show that a refused value leaves the property as it was.
    const double before = c.read(*s, *n);
    const std::string error = ErrorOf([&] { ReadPropertiesInto(OneProperty(c.name, c.value), target); });
    if (c.accepted) {
      EXPECT_EQ(error, "") << StringToUTF8(c.name);
      EXPECT_EQ(c.read(*s, *n), c.expected) << StringToUTF8(c.name);
    } else {
      EXPECT_EQ(error, "Invalid property value") << StringToUTF8(c.name);
      EXPECT_EQ(c.read(*s, *n), before) << StringToUTF8(c.name);
    }
  }
  // Read directly as well.
  const Bytes hugeDouble = Written([=](TWriter& w) { w.WriteDouble(huge); });
  // ReadSingle raises the same error when called directly, while ReadDouble returns the value
  // whole.
  EXPECT_EQ(ErrorOf([&] { ReadFrom(hugeDouble, [](TReader& r) { return r.ReadSingle(); }); }),
            "Invalid property value");
  EXPECT_EQ(ReadFrom(hugeDouble, [](TReader& r) { return r.ReadDouble(); }), huge);
}

TEST(FilerProperties, ItemsOfACollectionAreReadIntoNewItems) {
  // Items may carry an index before their list, as other writers put it.
  const Bytes bytes = OneProperty(u"Points", [](TWriter& w) {
    // An index integer precedes the first item's list; the second item has none, and the last
    // WriteListEnd closes the collection.
    w.WriteValue(TValueType::vaCollection);
    w.WriteInteger(0);
    w.WriteListBegin();
    w.WritePropName(u"X");
    w.WriteInteger(5);
    w.WriteListEnd();
    w.WriteListBegin();
    w.WritePropName(u"Label");
    w.WriteString(u"b");
    w.WriteListEnd();
    w.WriteListEnd();
  });
  auto s = NewOwned<TSample>();
  // The old point is replaced, so only the two read items remain.
  s->AddPoint(1, u"old");
  ReadPropertiesInto(bytes, s.get());
  ASSERT_EQ(s->Points->Count(), 2);
  EXPECT_EQ(static_cast<TPointItem*>(s->Points->GetItem(0))->X, 5);
  EXPECT_EQ(static_cast<TPointItem*>(s->Points->GetItem(1))->Label, u"b");

  // An item that fails part way stays in the collection, which owns it.
  const Bytes bad = OneProperty(u"Points", [](TWriter& w) {
    w.WriteValue(TValueType::vaCollection);
    w.WriteListBegin();
    w.WritePropName(u"X");
    // A string for the integer X makes the first item's read fail.
    w.WriteString(u"no");
    w.WriteListEnd();
    w.WriteListEnd();
  });
  EXPECT_EQ(ErrorOf([&] { ReadPropertiesInto(bad, s.get()); }), "Invalid property value");
  // The collection keeps the half-read item in place of the old two.
  EXPECT_EQ(s->Points->Count(), 1);
  // The update count returns to zero after the failure.
  EXPECT_EQ(s->Points->UpdateCount(), 0);
}

namespace {
// A chain of objects, each the value of its parent's defined property "Next".
class TLink : public TPersistent {
  KX_CLASS(TLink, TPersistent)
public:
  static void DeclarePublished(TPublished<TLink>& p) {
    p.Property(
        u"Value", [](TLink* s) { return s->Value; }, [](TLink* s, int v) { s->Value = v; });
  }
  int Value = 0;
  TObjectPtr<TLink> Next;

  // Builds a chain of length links valued 0 to length-1; the head keeps Value 0.
  static TObjectPtr<TLink> Chain(int length) {
    auto head = NewOwned<TLink>();
    TLink* last = head.get();
    for (int i = 1; i < length; ++i) {
      last->Next.reset(New<TLink>());
      last = last->Next.get();
      last->Value = i;
    }
    return head;
  }
  // Recurses once per link, so a chain of n links gives n.
  int Length() const { return Next ? 1 + Next->Length() : 1; }

protected:
  // Each link's Next is written as a nested list of its properties, so every link adds one level
  // of nesting; a null Next is left out.
  void DefineProperties(TFiler* filer) override {
    filer->DefineProperty(
        u"Next",
        [this](TReader* r) {
          // A fresh link is made before its properties are read into it.
          Next.reset(New<TLink>());
          r->ReadListBegin();
          while (!r->EndOfList()) r->ReadProperty(Next.get());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          w->WriteProperties(Next.get());
          w->WriteListEnd();
        },
        Next != nullptr);
  }
};
}  // namespace

TEST(FilerProperties, NestingIsLimited) {
  // 200 levels stay within the limit and read back whole.
  TObjectPtr<TLink> chain = TLink::Chain(200);
  const Bytes bytes = PropertiesOf(chain.get());
  auto copy = NewOwned<TLink>();
  ReadPropertiesInto(bytes, copy.get());
  EXPECT_EQ(copy->Length(), 200);

  TObjectPtr<TLink> deep = TLink::Chain(1100);
  // 1100 links nest beyond 1024 levels, so the writer refuses.
  EXPECT_EQ(ErrorOf([&] { PropertiesOf(deep.get()); }), "Stream nesting deeper than 1024 levels");

  // A stream nesting deeper than any writer writes.
  Bytes crafted;
  // Each step is the name "Next" with its length byte, then a list begin that is never closed, so
  // the reader reaches the limit before the end of the bytes.
  for (int i = 0; i < 1100; ++i) crafted = Concat({crafted, {4}, Text("Next"), {0x01}});
  auto target = NewOwned<TLink>();
  EXPECT_EQ(ErrorOf([&] { ReadPropertiesInto(crafted, target.get()); }), "Stream nesting deeper than 1024 levels");
}

TEST(FilerProperties, DefinedPropertiesOfNestedObjectsFollowTheirPath) {
  auto s = NewOwned<TSample>();
  s->Inner->Extra = "abc";
  const Bytes bytes = PropertiesOf(s.get());
  // The dotted name has a length byte of 11, then the binary tag, a four-byte length of 3 and the
  // three bytes.
  const Bytes expected = Concat({{11}, Text("Inner.Extra"), {0x0A, 3, 0, 0, 0}, Text("abc")});
  EXPECT_NE(std::search(bytes.begin(), bytes.end(), expected.begin(), expected.end()), bytes.end());
  auto t = NewOwned<TSample>();
  ReadPropertiesInto(bytes, t.get());
  EXPECT_EQ(t->Inner->Extra, "abc");
}
