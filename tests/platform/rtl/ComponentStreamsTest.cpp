// Component streams: a root with its owned components written and read back
// through the class registry, references by name, and the loading protocol.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/rtl/System.Classes.h"
#include "tests/support/ComponentStreamNames.h"

namespace {

using namespace System;

std::vector<std::string>* Log = nullptr;

bool Reading(const TComponent* c) {
  const TComponentState s = c->GetComponentState();
  return s.Contains(TComponentStateItem::csLoading) && s.Contains(TComponentStateItem::csReading);
}

// A component with a value, a reference to another component and a log of
// its loading.
class TStreamPart : public TComponent {
  KX_CLASS_REF(TStreamPart, TComponent, TComponentClassRef)
public:
  explicit TStreamPart(TComponent* AOwner) : TComponent(AOwner) {}
  int32_t GetSize() const { return FSize; }
  void SetSize(int32_t Value) {
    FSize = Value;
    if (Log) Log->push_back(StringToUTF8(GetName()) + ".Size" + (Reading(this) ? " reading" : ""));
  }
  TStreamPart* GetBuddy() const { return FBuddy; }
  void SetBuddy(TStreamPart* Value) { FBuddy = Value; }
  TComponent* GetLink() const { return FLink; }
  void SetLink(TComponent* Value) { FLink = Value; }
  void Loaded() override {
    TComponent::Loaded();
    if (Log)
      Log->push_back("loaded " + StringToUTF8(GetName()) +
                     (FBuddy ? " buddy=" + StringToUTF8(FBuddy->GetName()) : std::string()));
  }
  static void DeclarePublished(TPublished<TStreamPart>& p) {
    p.Property(u"Size", &TStreamPart::GetSize, &TStreamPart::SetSize).Default(0);
    p.Property(u"Buddy", &TStreamPart::GetBuddy, &TStreamPart::SetBuddy);
    p.Property(u"Link", &TStreamPart::GetLink, &TStreamPart::SetLink);
  }

private:
  int32_t FSize = 0;
  TStreamPart* FBuddy = nullptr;
  TComponent* FLink = nullptr;
};

// Never registered.
class TUnregisteredPart : public TStreamPart {
  KX_CLASS_REF(TUnregisteredPart, TStreamPart, TComponentClassRef)
public:
  using TStreamPart::TStreamPart;
};

class ComponentStreams : public ::testing::Test {
protected:
  void SetUp() override {
    RegisterClasses({TStreamPart::StaticClass()});
    Log = &FLog;
  }
  void TearDown() override { Log = nullptr; }

  // A root "Form" holding a, b and c; a refers forward to c, c back to a
  // and to the root.
  static TObjectPtr<TStreamPart> MakeTree() {
    TObjectPtr<TStreamPart> root = NewOwned<TStreamPart>(nullptr);
    root->SetName(u"Form");
    auto* a = New<TStreamPart>(root.get());
    auto* b = New<TStreamPart>(root.get());
    auto* c = New<TStreamPart>(root.get());
    a->SetName(u"a");
    b->SetName(u"b");
    c->SetName(u"c");
    a->SetSize(1);
    c->SetSize(3);
    a->SetBuddy(c);
    c->SetBuddy(a);
    c->SetLink(root.get());
    return root;
  }

  std::vector<std::string> FLog;
};

TEST_F(ComponentStreams, RoundTripCreatesNamesAndLinksThenLoadsInReadingOrder) {
  TMemoryStream stream;
  {
    TObjectPtr<TStreamPart> tree = MakeTree();
    stream.WriteComponent(tree.get());
  }
  // Nil references and default values are not stored.
  const auto names = KxTest::StreamPropertyNames(&stream);
  EXPECT_EQ(names.at("Form"), std::vector<std::string>{});
  EXPECT_EQ(names.at("a"), (std::vector<std::string>{"Size", "Buddy"}));
  EXPECT_EQ(names.at("b"), std::vector<std::string>{});
  EXPECT_EQ(names.at("c"), (std::vector<std::string>{"Size", "Buddy", "Link"}));

  FLog.clear();
  stream.SetPosition(0);
  TObjectPtr<TStreamPart> root = NewOwned<TStreamPart>(nullptr);
  stream.ReadComponent(root.get());
  // Properties were set while reading; references resolved, also the
  // forward one, before the first Loaded; Loaded in reading order.
  EXPECT_EQ(FLog, (std::vector<std::string>{"a.Size reading", "c.Size reading", "loaded Form", "loaded a buddy=c",
                                            "loaded b", "loaded c buddy=a"}));
  EXPECT_EQ(root->GetName(), u"Form");
  ASSERT_EQ(root->GetComponentCount(), 3);
  auto* a = dynamic_cast<TStreamPart*>(root->FindComponent(u"A"));
  auto* c = dynamic_cast<TStreamPart*>(root->FindComponent(u"c"));
  ASSERT_TRUE(a && c);
  EXPECT_EQ(a->GetSize(), 1);
  EXPECT_EQ(a->GetBuddy(), c);
  EXPECT_EQ(c->GetBuddy(), a);
  EXPECT_EQ(c->GetLink(), root.get());
  for (TComponent* x : {static_cast<TComponent*>(root.get()), static_cast<TComponent*>(a)})
    EXPECT_FALSE(x->GetComponentState().Contains(TComponentStateItem::csLoading));
}

TEST_F(ComponentStreams, FailuresFreeTheComponentBeingReadAndLoadNothing) {
  TMemoryStream stream;
  // An unknown class after a: a stays (with its flags cleared), no Loaded.
  {
    TObjectPtr<TStreamPart> tree = MakeTree();
    auto* x = New<TUnregisteredPart>(tree.get());
    x->SetName(u"x");
    stream.WriteComponent(tree.get());
  }
  stream.SetPosition(0);
  TObjectPtr<TStreamPart> root = NewOwned<TStreamPart>(nullptr);
  FLog.clear();
  try {
    stream.ReadComponent(root.get());
    FAIL() << "no exception";
  } catch (const EClassNotFound& e) {
    EXPECT_STREQ(e.what(), "Class TUnregisteredPart not found");
  }
  EXPECT_EQ(root->GetComponentCount(), 3);
  for (int i = 0; i < root->GetComponentCount(); ++i) EXPECT_FALSE(Reading(root->GetComponent(i)));
  EXPECT_FALSE(Reading(root.get()));
  EXPECT_EQ(std::count_if(FLog.begin(), FLog.end(), [](const std::string& s) { return s.starts_with("loaded"); }), 0);

  // A stream cut short inside c's properties: c is freed, a and b stay.
  const int64_t full = stream.GetSize();
  for (int64_t cut : {full - 40, full / 2}) {
    SCOPED_TRACE(cut);
    TMemoryStream part;
    part.WriteBuffer(stream.Memory(), cut);
    part.SetPosition(0);
    TObjectPtr<TStreamPart> r = NewOwned<TStreamPart>(nullptr);
    EXPECT_THROW(part.ReadComponent(r.get()), EReadError);
    EXPECT_LE(r->GetComponentCount(), 3);
    for (int i = 0; i < r->GetComponentCount(); ++i) EXPECT_FALSE(Reading(r->GetComponent(i)));
  }

  // A root of another class.
  stream.SetPosition(0);
  TObjectPtr<TComponent> other = NewOwned<TComponent>(nullptr);
  EXPECT_THROW(stream.ReadComponent(other.get()), EReadError);
  EXPECT_EQ(other->GetComponentCount(), 0);
}

TEST_F(ComponentStreams, NamesAndRegistry) {
  TObjectPtr<TComponent> owner = NewOwned<TComponent>(nullptr);
  auto* a = New<TComponent>(owner.get());
  auto* b = New<TComponent>(owner.get());
  a->SetName(u"Same");
  EXPECT_THROW(b->SetName(u"same"), EComponentError);
  for (const char16_t* bad : {u"1x", u"a b", u"a.b", u"\u00e9"}) EXPECT_THROW(b->SetName(bad), EComponentError);
  b->SetName(u"_b2");
  EXPECT_EQ(owner->FindComponent(u"_B2"), b);
  EXPECT_EQ(owner->FindComponent(u"none"), nullptr);

  EXPECT_EQ(GetClass(u"tstreampart"), TStreamPart::StaticClass());
  RegisterClass(TStreamPart::StaticClass());  // again: nothing
  EXPECT_EQ(GetClass(u"TUnregisteredPart"), nullptr);
  EXPECT_THROW(FindClass(u"TUnregisteredPart"), EClassNotFound);

  // Unit names: recorded per class, replaced, and forgotten again.
  EXPECT_EQ(UnitName(TStreamPart::StaticClass()), u"");
  RegisterUnitName(TStreamPart::StaticClass(), u"Old.Unit");
  RegisterUnitName(TStreamPart::StaticClass(), u"Stream.Parts");
  EXPECT_EQ(UnitName(TStreamPart::StaticClass()), u"Stream.Parts");
  EXPECT_EQ(UnitName(TComponent::StaticClass()), u"");
  RegisterUnitName(TStreamPart::StaticClass(), u"");
  EXPECT_EQ(UnitName(TStreamPart::StaticClass()), u"");
}

// References to components outside the tree are written by name but find
// nothing when read; a component without a name cannot be referred to.
TEST_F(ComponentStreams, ReferencesOutsideTheTree) {
  TMemoryStream stream;
  {
    TObjectPtr<TStreamPart> tree = MakeTree();
    TObjectPtr<TStreamPart> outsider = NewOwned<TStreamPart>(nullptr);
    outsider->SetName(u"Elsewhere");
    TObjectPtr<TStreamPart> nameless = NewOwned<TStreamPart>(nullptr);
    dynamic_cast<TStreamPart*>(tree->FindComponent(u"b"))->SetLink(outsider.get());
    dynamic_cast<TStreamPart*>(tree->FindComponent(u"a"))->SetLink(nameless.get());
    stream.WriteComponent(tree.get());
  }
  const auto names = KxTest::StreamPropertyNames(&stream);
  EXPECT_EQ(names.at("a"), (std::vector<std::string>{"Size", "Buddy"}));
  EXPECT_EQ(names.at("b"), std::vector<std::string>{"Link"});
  stream.SetPosition(0);
  TObjectPtr<TStreamPart> root = NewOwned<TStreamPart>(nullptr);
  stream.ReadComponent(root.get());
  auto* b = dynamic_cast<TStreamPart*>(root->FindComponent(u"b"));
  ASSERT_TRUE(b);
  EXPECT_EQ(b->GetLink(), nullptr);
}

}  // namespace
