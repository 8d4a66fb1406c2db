/*
 * Tests the scope guards. TUpdateScope brackets a string list's updates so its change handler
 * fires once. TScopeExit runs an action once unless released, and TRestoreScope sets a variable
 * and later gives back its earlier value. TSilentScope takes the change handler away for its
 * lifetime. TRaisingList provides a list whose handler counts calls and can throw. Leaving turns
 * whatever a body throws into its message, so each table case compares one string and a run count.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include "platform/rtl/System.Classes.Strings.h"
#include "platform/rtl/System.Scopes.h"

using namespace System;

namespace {

// A string list whose change handler counts its calls and, when asked,
// raises.
struct TRaisingList {
  TRaisingList() {
    List.SetOnChange([this](TObject*) {
      ++Changes;
      // Setting Raise lets a case make the handler throw from inside the list's change report.
      if (Raise) throw std::logic_error("handler");
    });
  }
  TStringList List;
  int Changes = 0;
  bool Raise = false;
};

// What leaves a call: the message of the exception, "" for none.
template <class F>
std::string Leaving(F&& Body) {
  // Only std::exception descendants are caught; anything else leaves the test.
  try {
    Body();
  } catch (const std::exception& e) {
    return e.what();
  }
  return "";
}

// The update bracket ends once on every exit; what the change handler
// raises leaves on the normal path, and gives way to an exception that is
// leaving already.
TEST(UpdateScope, EndsOnceAndLetsTheFirstExceptionLeave) {
  const struct {
    const char* Name;
    bool HandlerRaises;
    bool BodyRaises;
    const char* Leaves;
  } cases[] = {
      {"normal path", false, false, ""},
      {"handler raises on the normal path", true, false, "handler"},
      {"body raises", false, true, "body"},
      {"body and handler raise", true, true, "body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    TRaisingList t;
    t.Raise = c.HandlerRaises;
    EXPECT_EQ(Leaving([&] {
                TUpdateScope update(&t.List);
                t.List.Add(u"a");
                t.List.Add(u"b");
                // Inside the bracket, Add reports nothing.
                EXPECT_EQ(t.Changes, 0);
                if (c.BodyRaises) throw std::runtime_error("body");
                // On the normal path the deferred change fires here, so a raising handler leaves
                // through End. When the body throws first, the scope ends the bracket while
                // unwinding, and the body's exception is the one that leaves.
                update.End();
              }),
              c.Leaves);
    // Every path ends with the update count at zero and exactly one change report.
    EXPECT_EQ(t.List.UpdateCount(), 0);
    EXPECT_EQ(t.Changes, 1);
    // The list reports single changes again.
    t.Raise = false;
    t.List.Add(u"c");
    EXPECT_EQ(t.Changes, 2);
  }
}

TEST(UpdateScope, NestedScopesEndInOneChange) {
  TRaisingList t;
  {
    TUpdateScope outer(&t.List);
    {
      TUpdateScope inner(&t.List);
      t.List.Add(u"a");
      inner.End();
      inner.End();  // a second End does nothing
    }
    // Ending the inner scope only drops the count from 2 to 1, so nothing is reported yet.
    EXPECT_EQ(t.List.UpdateCount(), 1);
    EXPECT_EQ(t.Changes, 0);
    outer.End();
  }
  EXPECT_EQ(t.Changes, 1);
}

TEST(ScopeExit, RunsOnceUnlessReleased) {
  const struct {
    const char* Name;
    bool CallEnd;
    bool Release;
    bool BodyRaises;
    bool ActionRaises;
    int Runs;
    const char* Leaves;
  } cases[] = {
      {"End on the normal path", true, false, false, false, 1, ""},
      {"left without End", false, false, false, false, 1, ""},
      {"action raises from End", true, false, false, true, 1, "action"},
      {"body raises", false, false, true, false, 1, "body"},
      {"body and action raise", false, false, true, true, 1, "body"},
      {"released", false, true, false, true, 0, ""},
      {"released, then body raises", false, true, true, true, 0, "body"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    int runs = 0;
    EXPECT_EQ(Leaving([&] {
                TScopeExit action([&] {
                  ++runs;
                  if (c.ActionRaises) throw std::logic_error("action");
                });
                // The released cases also set ActionRaises, so any run of the action would show as
                // a thrown "action".
                if (c.Release) action.Release();
                if (c.BodyRaises) throw std::runtime_error("body");
                // After End, neither a second End nor the destructor runs the action again, and a
                // raising End is not retried either.
                if (c.CallEnd) action.End();
                if (c.CallEnd) action.End();
              }),
              c.Leaves);
    EXPECT_EQ(runs, c.Runs);
  }
}

TEST(RestoreScope, GivesTheEarlierValueBackOnEveryExitUnlessReleased) {
  String value = u"outer";
  {
    // The constructor saves the current value and assigns the new one. Saved returns the saved
    // value.
    TRestoreScope scope(value, u"inner");
    EXPECT_EQ(value, u"inner");
    EXPECT_EQ(scope.Saved(), u"outer");
  }
  EXPECT_EQ(value, u"outer");
  EXPECT_EQ(Leaving([&] {
              TRestoreScope scope(value, u"inner");
              throw std::runtime_error("body");
            }),
            "body");
  EXPECT_EQ(value, u"outer");
  // Nested scopes unwind to each one's earlier value.
  int depth = 0;
  {
    TRestoreScope first(depth, 1);
    {
      TRestoreScope second(depth, 2);
      EXPECT_EQ(depth, 2);
    }
    EXPECT_EQ(depth, 1);
  }
  EXPECT_EQ(depth, 0);
  {
    TRestoreScope scope(value, u"kept");
    // Released, the scope leaves the new value in place.
    scope.Release();
  }
  EXPECT_EQ(value, u"kept");
}

TEST(SilentScope, TakesTheChangeHandlerAwayForTheScope) {
  for (bool raises : {false, true}) {
    SCOPED_TRACE(raises ? "body raises" : "normal path");
    TRaisingList t;
    EXPECT_EQ(Leaving([&] {
                TSilentScope silent(&t.List);
                t.List.Add(u"a");
                if (raises) throw std::runtime_error("body");
              }),
              raises ? "body" : "");
    EXPECT_EQ(t.Changes, 0);
    // The handler is back on both paths, so this Add is reported exactly once.
    t.List.Add(u"b");
    EXPECT_EQ(t.Changes, 1);
  }
}

}  // namespace
