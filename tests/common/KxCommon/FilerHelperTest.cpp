/*
 * Checks the streaming helpers TWriterHelper and TReaderHelper on a tree of persistent test
 * classes. MakeGroup fills a TGroupShape, with its TStyle, TVertex collection, child shapes and
 * bytes, away from every default. WriteRoot and ReadRoot carry it through a byte stream, and
 * ExpectSameShape compares the copy field by field, recursing into children. The tests cover the
 * root's framing, which classes may read a root, a legacy name handled by DefineProperties, an
 * object nested mid-stream, and truncated or corrupted bytes.
 */
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "common/KxCommon/FilerHelper.h"
#include "tests/support/Raises.h"
#include "tests/support/RootStreaming.h"

using namespace Kx;
using namespace System;
using KxTest::Bytes;
using KxTest::ErrorOf;
using KxTest::ReadRoot;
using KxTest::WriteRoot;

namespace {

KX_ENUM(TKind, kdNone, kdBox, kdDisc, kdStar)
using TKinds = TSet<TKind, 4>;

// A nested object with a defined property of its own.
class TStyle : public TPersistent {
  KX_CLASS(TStyle, TPersistent)
public:
  static void DeclarePublished(TPublished<TStyle>& p) {
    p.Property(
         u"Color", [](TStyle* s) { return s->Color; }, [](TStyle* s, uint32_t v) { s->Color = v; })
        .Default(0);
    // Opacity has no Default; its Stored callback leaves the usual 1 out, as Dash's does for an
    // empty text.
    p.Property(
         u"Opacity", [](TStyle* s) { return s->Opacity; }, [](TStyle* s, float v) { s->Opacity = v; })
        .Stored([](TStyle* s) { return s->Opacity != 1.0f; });
    p.Property(
         u"Dash", [](TStyle* s) { return s->Dash; }, [](TStyle* s, const String& v) { s->Dash = v; })
        .Stored([](TStyle* s) { return !s->Dash.empty(); });
  }
  uint32_t Color = 0;
  float Opacity = 1;
  String Dash;
  std::vector<double> Stops;

protected:
  void DefineProperties(TFiler* filer) override {
    // Stops is not published, so it is streamed here as a list of doubles; the last argument is
    // false when the list is empty, as it always is for the never-written Capacity.
    filer->DefineProperty(
        u"Stops",
        [this](TReader* r) {
          // Clearing first makes a read replace the stops instead of appending to them.
          Stops.clear();
          r->ReadListBegin();
          while (!r->EndOfList()) Stops.push_back(r->ReadDouble());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (double d : Stops) w->WriteDouble(d);
          w->WriteListEnd();
        },
        !Stops.empty());
  }
};

class TVertex : public TCollectionItem {
  KX_CLASS_REF(TVertex, TCollectionItem, TCollectionItemClassRef)
public:
  explicit TVertex(TCollection* collection) : TCollectionItem(collection) {}
  static void DeclarePublished(TPublished<TVertex>& p) {
    p.Property(
        u"X", [](TVertex* s) { return s->X; }, [](TVertex* s, double v) { s->X = v; });
    p.Property(
        u"Y", [](TVertex* s) { return s->Y; }, [](TVertex* s, double v) { s->Y = v; });
    p.Property(
         u"Tag", [](TVertex* s) { return s->Tag; }, [](TVertex* s, int64_t v) { s->Tag = v; })
        .Default(0);
  }
  double X = 0, Y = 0;
  int64_t Tag = 0;
};

// The test tree: published values of every kind, a nested object, a
// collection, and defined properties (nested shapes, bytes, a legacy name
// that is read and dropped).
class TShape : public TPersistent {
  KX_CLASS(TShape, TPersistent)
public:
  static void DeclarePublished(TPublished<TShape>& p) {
    p.Property(
        u"Id", [](TShape* s) { return s->Id; }, [](TShape* s, const String& v) { s->Id = v; });
    p.Property(
         u"Order", [](TShape* s) { return s->Order; }, [](TShape* s, int v) { s->Order = v; })
        .Default(0);
    p.Property(
        u"Size", [](TShape* s) { return s->Size; }, [](TShape* s, double v) { s->Size = v; });
    p.Property(
         u"Shown", [](TShape* s) { return s->Shown; }, [](TShape* s, bool v) { s->Shown = v; })
        .Default(true);
    p.Property(
         u"Kind", [](TShape* s) { return s->Kind; }, [](TShape* s, TKind v) { s->Kind = v; })
        .Default(TKind::kdNone);
    p.Property(
         u"Kinds", [](TShape* s) { return s->Kinds; }, [](TShape* s, TKinds v) { s->Kinds = v; })
        .Default(TKinds{});
    // These are getter-only object properties: the round-trip test shows the contents of Style and
    // Vertices are written and read in place.
    p.Property(u"Style", [](TShape* s) { return s->Style.get(); });
    p.Property(u"Vertices", [](TShape* s) { return s->Vertices.get(); });
  }
  String Id;
  int Order = 0;
  double Size = 0;
  bool Shown = true;
  TKind Kind = TKind::kdNone;
  TKinds Kinds;
  TObjectPtr<TStyle> Style{New<TStyle>()};
  TObjectPtr<TOwnedCollection> Vertices{New<TOwnedCollection>(this, TVertex::StaticClass())};
  // Children, Blob and LegacySeen are not published; only DefineProperties streams or sets them.
  std::vector<TObjectPtr<TShape>> Children;
  Bytes Blob;
  bool LegacySeen = false;

  // The vector holds the child; the raw pointer returned is for filling it in.
  TShape* AddChild() { return Children.emplace_back(New<TShape>()).get(); }
  TVertex* AddVertex(double x, double y) {
    // Vertices was made with TVertex as its item class, which this cast depends on.
    auto* v = static_cast<TVertex*>(Vertices->Add());
    v->X = x;
    v->Y = y;
    return v;
  }

protected:
  void DefineProperties(TFiler* filer) override {
    filer->DefineProperty(
        u"Children",
        [this](TReader* r) {
          // Clearing first drops children the target already had, which the round-trip test checks
          // with its "replaced" child; each list element is then read into a newly added child.
          Children.clear();
          r->ReadListBegin();
          while (!r->EndOfList()) TReaderHelper::ReadPersistent(r, AddChild());
          r->ReadListEnd();
        },
        [this](TWriter* w) {
          w->WriteListBegin();
          for (auto& c : Children) TWriterHelper::WritePersistent(w, c.get());
          w->WriteListEnd();
        },
        !Children.empty());
    KxTest::DefineBytesProperty(filer, u"Blob", Blob);
    // An old version's property: read and dropped, never written.
    filer->DefineProperty(
        u"Capacity",
        [this](TReader* r) {
          // The integer still has to be read so the reader moves on to the next property; its
          // value is dropped.
          r->ReadInteger();
          LegacySeen = true;
        },
        nullptr, false);
  }
};

// Adds Title, and gives the class-name tests a subclass of TShape.
class TGroupShape : public TShape {
  KX_CLASS(TGroupShape, TShape)
public:
  static void DeclarePublished(TPublished<TGroupShape>& p) {
    p.Property(
        u"Title", [](TGroupShape* s) { return s->Title; }, [](TGroupShape* s, const String& v) { s->Title = v; });
  }
  String Title;
};

// Has no properties: a root of this class must not read into a TShape.
class TUnrelated : public TPersistent {
  KX_CLASS(TUnrelated, TPersistent)
};

// where is the path to the shape, "root/0/0" for the grandchild, and SCOPED_TRACE puts it on every
// failure inside.
void ExpectSameShape(TShape* a, TShape* b, const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(a->ClassName(), b->ClassName());
  EXPECT_EQ(a->Id, b->Id);
  EXPECT_EQ(a->Order, b->Order);
  EXPECT_EQ(a->Size, b->Size);
  EXPECT_EQ(a->Shown, b->Shown);
  EXPECT_EQ(a->Kind, b->Kind);
  EXPECT_EQ(a->Kinds, b->Kinds);
  EXPECT_EQ(a->Style->Color, b->Style->Color);
  EXPECT_EQ(a->Style->Opacity, b->Style->Opacity);
  EXPECT_EQ(a->Style->Dash, b->Style->Dash);
  EXPECT_EQ(a->Style->Stops, b->Style->Stops);
  EXPECT_EQ(a->Blob, b->Blob);
  // ASSERT returns on a count mismatch, so the loop never indexes past the shorter collection; the
  // same holds for the children below.
  ASSERT_EQ(a->Vertices->Count(), b->Vertices->Count());
  for (int i = 0; i < a->Vertices->Count(); ++i) {
    auto* va = static_cast<TVertex*>(a->Vertices->GetItem(i));
    auto* vb = static_cast<TVertex*>(b->Vertices->GetItem(i));
    EXPECT_EQ(va->X, vb->X);
    EXPECT_EQ(va->Y, vb->Y);
    EXPECT_EQ(va->Tag, vb->Tag);
  }
  // Title is compared only when a is a group.
  if (auto* ga = dynamic_cast<TGroupShape*>(a)) {
    EXPECT_EQ(ga->Title, static_cast<TGroupShape*>(b)->Title);
  }
  ASSERT_EQ(a->Children.size(), b->Children.size());
  for (std::size_t i = 0; i < a->Children.size(); ++i)
    ExpectSameShape(a->Children[i].get(), b->Children[i].get(), where + "/" + std::to_string(i));
}

// A group with every kind of value set away from its default.
TObjectPtr<TGroupShape> MakeGroup() {
  // The values stress the stream: a non-ASCII Id, a negative Order, a 400-character Title, a Color
  // with the top bit set, bytes 0xFE and 0xFF, a Tag of 1 << 40 (1099511627776) beyond 32 bits, a
  // Y of 1e300 that only a double holds, and children two levels deep.
  auto g = NewOwned<TGroupShape>();
  g->Id = u"root \u00E9\u4E2D";
  g->Order = -300;
  g->Size = 12.75;
  g->Shown = false;
  g->Kind = TKind::kdStar;
  g->Kinds = {TKind::kdBox, TKind::kdStar};
  g->Title = String(400, u't');
  g->Style->Color = 0xFF336699;
  g->Style->Opacity = 0.5f;
  g->Style->Dash = u"4 2";
  g->Style->Stops = {0, 0.25, 1};
  g->Blob = {0, 1, 2, 0xFE, 0xFF};
  g->AddVertex(1, 2)->Tag = int64_t(1) << 40;
  g->AddVertex(-3.5, 1e300);
  TShape* child = g->AddChild();
  child->Id = u"child";
  child->Kind = TKind::kdDisc;
  child->AddVertex(7, 8);
  child->AddChild()->Id = u"grandchild";
  g->AddChild();  // all defaults
  return g;
}

}  // namespace

// The same class name in another namespace, as the other build of a class
// would be.
namespace OtherBuild {
// Shares the name "TShape" and declares only Id and Kind, so its stream matches the TShape root by
// name.
class TShape : public TPersistent {
  KX_CLASS(TShape, TPersistent)
public:
  static void DeclarePublished(TPublished<TShape>& p) {
    p.Property(
        u"Id", [](TShape* s) { return s->Id; }, [](TShape* s, const String& v) { s->Id = v; });
    p.Property(
         u"Kind", [](TShape* s) { return s->Kind; }, [](TShape* s, ::TKind v) { s->Kind = v; })
        .Default(::TKind::kdNone);
  }
  String Id;
  ::TKind Kind = ::TKind::kdNone;
};
}  // namespace OtherBuild

TEST(FilerHelper, RootRoundTripGivesEqualProperties) {
  TObjectPtr<TGroupShape> g = MakeGroup();
  const Bytes bytes = WriteRoot(g.get());
  auto copy = NewOwned<TGroupShape>();
  copy->AddVertex(5, 5);  // replaced
  copy->AddChild()->Id = u"replaced";
  ReadRoot(bytes, copy.get());
  ExpectSameShape(g.get(), copy.get(), "root");
  // LegacySeen stays false because Capacity is never written.
  EXPECT_FALSE(copy->LegacySeen);
  // Written again, the copy gives the same bytes.
  EXPECT_EQ(WriteRoot(copy.get()), bytes);
}

TEST(FilerHelper, RootFraming) {
  auto s = NewOwned<TShape>();
  const Bytes bytes = WriteRoot(s.get());
  // "TPF0" is the signature; \x06 is the length of "TShape", which follows it.
  const std::string head = "TPF0\x06TShape";
  // The two extra bytes are the empty object name and the end marker checked below.
  ASSERT_GE(bytes.size(), head.size() + 2);
  EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + long(head.size())), head);
  EXPECT_EQ(bytes[head.size()], 0);  // empty object name
  EXPECT_EQ(bytes.back(), 0);        // end of the properties

  // The reader stops at the end of the root: what follows stays in the stream.
  Bytes twice = bytes;
  twice.insert(twice.end(), bytes.begin(), bytes.end());
  TPointerStream stream(twice.data(), int64_t(twice.size()));
  TObjectPtr<TShape> first(New<TShape>()), second(New<TShape>());
  {
    // The first reader lives in its own block, so the position is checked after it is destroyed;
    // reading the second copy then still succeeds.
    TReader reader(&stream, 4096);
    TReaderHelper::ReadRootPersistent(&reader, first.get());
  }
  EXPECT_EQ(stream.GetPosition(), int64_t(bytes.size()));
  TReader reader(&stream, 4096);
  TReaderHelper::ReadRootPersistent(&reader, second.get());
}

TEST(FilerHelper, RootClassNameMustBeInstancesOrAnAncestors) {
  auto base = NewOwned<TShape>();
  base->Id = u"b";
  auto group = NewOwned<TGroupShape>();
  ReadRoot(WriteRoot(base.get()), group.get());  // a subclass reads its parent's stream
  EXPECT_EQ(group->Id, u"b");

  auto target = NewOwned<TShape>();
  // The reverse, a group's stream into a plain TShape, raises with both class names in the
  // message.
  EXPECT_EQ(ErrorOf([&] { ReadRoot(WriteRoot(group.get()), target.get()); }),
            "A TShape cannot be read from a stream of a TGroupShape");
  auto unrelated = NewOwned<TUnrelated>();
  EXPECT_THROW(ReadRoot(WriteRoot(unrelated.get()), target.get()), EReadError);

  // The other build's class of the same name reads it, enumerations by name.
  auto other = NewOwned<OtherBuild::TShape>();
  other->Id = u"o";
  other->Kind = TKind::kdDisc;
  ReadRoot(WriteRoot(other.get()), target.get());
  EXPECT_EQ(target->Id, u"o");
  EXPECT_EQ(target->Kind, TKind::kdDisc);

  Bytes bad = WriteRoot(base.get());
  // Turns the signature "TPF0" into "TPF1".
  bad[3] = '1';
  EXPECT_EQ(ErrorOf([&] { ReadRoot(bad, target.get()); }), "Invalid stream format");
}

TEST(FilerHelper, LegacyNamesGoThroughDefineProperties) {
  TMemoryStream stream;
  {
    TWriter w(&stream, 4096);
    // The stream is built by hand: signature, class name, empty object name, then Capacity before
    // Id, so reading must pass the legacy value and go on to Id.
    w.WriteSignature();
    w.WriteStr(u"TShape");
    w.WriteStr(u"");
    w.WritePropName(u"Capacity");
    w.WriteInteger(64);
    w.WritePropName(u"Id");
    w.WriteString(u"after");
    // Ends the root's property list.
    w.WriteListEnd();
  }
  auto s = NewOwned<TShape>();
  stream.SetPosition(0);
  TReader reader(&stream, 4096);
  TReaderHelper::ReadRootPersistent(&reader, s.get());
  EXPECT_TRUE(s->LegacySeen);
  EXPECT_EQ(s->Id, u"after");
}

TEST(FilerHelper, NestedPersistentIsAListOfProperties) {
  // Written in the middle of a stream, as a defined property's value: the
  // reader takes exactly the object, and what follows still reads.
  TObjectPtr<TGroupShape> g = MakeGroup();
  TMemoryStream stream;
  {
    TWriter w(&stream, 4096);
    w.WriteInteger(98);
    TWriterHelper::WritePersistent(&w, g.get());
    w.WriteInteger(99);
  }
  // The check expects 98 to take two bytes, so byte 2 is the object's first byte and must be a
  // list marker.
  ASSERT_EQ(stream.Memory()[2], uint8_t(TValueType::vaList));
  stream.SetPosition(0);
  auto copy = NewOwned<TGroupShape>();
  TReader r(&stream, 4096);
  EXPECT_EQ(r.ReadInteger(), 98);
  TReaderHelper::ReadPersistent(&r, copy.get());
  ExpectSameShape(g.get(), copy.get(), "nested");
  EXPECT_EQ(r.ReadInteger(), 99);
  // Past the 99 the stream is exhausted, so a further object read raises.
  EXPECT_EQ(ErrorOf([&] { TReaderHelper::ReadPersistent(&r, copy.get()); }), "Stream read error");
}

// Every truncation of a stream raises; every single-byte change either reads
// or raises an error of the library, never crashes, hangs or leaks (the
// sanitizer build checks the last two).
TEST(FilerHelper, TruncatedAndCorruptedStreamsRaiseCleanly) {
  TObjectPtr<TGroupShape> g = MakeGroup();
  const Bytes bytes = WriteRoot(g.get());
  ASSERT_GT(bytes.size(), 200u);

  auto attempt = [](const Bytes& data) -> int {  // 0 read, 1 library error
    auto target = NewOwned<TGroupShape>();
    // The target is not empty, so each attempt also reads over existing children and vertices.
    target->AddChild()->AddVertex(1, 1);
    try {
      ReadRoot(data, target.get());
    } catch (const Exception&) {
      // Only the library's Exception counts; any other exception escapes attempt.
      return 1;
    }
    return 0;
  };

  // Every proper prefix, from 0 bytes up to one byte short, must raise.
  for (std::size_t len = 0; len < bytes.size(); ++len) {
    Bytes cut(bytes.begin(), bytes.begin() + long(len));
    EXPECT_EQ(attempt(cut), 1) << "truncated to " << len;
  }

  std::mt19937 rng(20240611);  // fixed seed: the same flips every run
  // errors and reads count the attempts, four per byte.
  int errors = 0, reads = 0;
  for (std::size_t pos = 0; pos < bytes.size(); ++pos) {
    for (int k = 0; k < 4; ++k) {
      Bytes flipped = bytes;
      // k 0 flips all eight bits; the others draw 1 + rng() % 255, a mask from 1 to 255, so every
      // try changes the byte.
      const uint8_t mask = k == 0 ? 0xFF : uint8_t(1 + rng() % 255);
      flipped[pos] ^= mask;
      try {
        (attempt(flipped) ? errors : reads)++;
      } catch (const std::exception& e) {
        ADD_FAILURE() << "byte " << pos << " ^ " << int(mask) << ": foreign exception " << e.what();
      }
    }
  }
  EXPECT_GT(errors, 0);
  EXPECT_GT(reads, 0);  // a changed string byte or number still reads
}
