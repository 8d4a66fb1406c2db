// Scope objects: a bracket opened by the constructor and closed, on every
// exit of the scope, by the destructor.
//
// Closing a bracket may raise: EndUpdate runs change handlers, a restore may
// fail in the graphics layer. A destructor must not raise, so each scope
// whose end can raise has End(), which closes the bracket on the normal path
// and lets what it raises leave through the caller. The destructor closes
// only a bracket that End() did not close (the scope is being left by an
// exception, or by a return before End()), and drops whatever closing raises
// then: the exception already on its way is the one the caller sees. Every
// normal exit of a scope whose end can raise therefore calls End().
#pragma once

#include <type_traits>
#include <utility>

namespace System {

// Runs Action once when the scope is left: End() on the normal path (what
// Action raises leaves), else the destructor (what Action raises is
// dropped). Release() lets go of it: Action does not run.
template <class F>
class TScopeExit {
public:
  explicit TScopeExit(F Action) : FAction(std::move(Action)) {}
  ~TScopeExit() {
    if (!FArmed) return;
    try {
      FAction();
    } catch (...) {
    }
  }
  TScopeExit(const TScopeExit&) = delete;
  TScopeExit& operator=(const TScopeExit&) = delete;

  void End() {
    if (!std::exchange(FArmed, false)) return;
    FAction();
  }
  void Release() { FArmed = false; }

private:
  F FAction;
  bool FArmed = true;
};

// Holds Target's update bracket (BeginUpdate ... EndUpdate) open for the
// scope, so that a compound operation ends in one change notification, also
// when it leaves by an exception. EndUpdate may run handlers that raise: see
// the top of this file. Target outlives the scope.
template <class T>
class TUpdateScope {
public:
  explicit TUpdateScope(T* Target) : FTarget(Target) { FTarget->BeginUpdate(); }
  ~TUpdateScope() {
    if (!FTarget) return;
    try {
      FTarget->EndUpdate();
    } catch (...) {
    }
  }
  TUpdateScope(const TUpdateScope&) = delete;
  TUpdateScope& operator=(const TUpdateScope&) = delete;

  // Closes the bracket; what EndUpdate raises leaves through the caller.
  void End() {
    if (T* target = std::exchange(FTarget, nullptr)) target->EndUpdate();
  }

private:
  T* FTarget;
};

// Sets Variable to Value for the scope and gives it its earlier value back
// when the scope is left (a flag set for the time of a call, the outer
// value of a field that a nested call reuses). Release() keeps the value
// Variable has then. Giving the value back does not raise.
template <class T>
class TRestoreScope {
  static_assert(std::is_nothrow_move_assignable_v<T>, "the earlier value is given back by a destructor");

public:
  TRestoreScope(T& Variable, std::type_identity_t<T> Value)
      : FVariable(&Variable), FSaved(std::exchange(Variable, std::move(Value))) {}
  ~TRestoreScope() {
    if (FVariable) *FVariable = std::move(FSaved);
  }
  TRestoreScope(const TRestoreScope&) = delete;
  TRestoreScope& operator=(const TRestoreScope&) = delete;

  const T& Saved() const { return FSaved; }
  void Release() { FVariable = nullptr; }

private:
  T* FVariable;
  T FSaved;
};

// Takes Target's change handler (OnChange) away for the scope and gives it
// back when the scope is left, so that what the scope does to Target is not
// announced. Target outlives the scope.
template <class T>
class TSilentScope {
public:
  explicit TSilentScope(T* Target) : FTarget(Target), FOnChange(Target->GetOnChange()) { Target->SetOnChange(nullptr); }
  ~TSilentScope() { FTarget->SetOnChange(std::move(FOnChange)); }
  TSilentScope(const TSilentScope&) = delete;
  TSilentScope& operator=(const TSilentScope&) = delete;

private:
  T* FTarget;
  std::decay_t<decltype(std::declval<T&>().GetOnChange())> FOnChange;
};

}  // namespace System
