// The tools interface and its fakes.
#include "platform/ide/ToolsAPI.h"

#include <map>

#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.SysUtils.h"

namespace DesignIntf {

// The interfaces the editors name keep the identifiers the editors query
// for; the others are this substitute's own.
const TGUID IOTAComponent::IID = System::StringToGUID(u"{ACB31CA2-C447-4D10-AEFD-F423CCA27C3E}");
const TGUID IOTAEditor::IID = System::StringToGUID(u"{831065AD-EEEA-49DB-8D89-320DF295DE7F}");
const TGUID IOTAFormEditor::IID = System::StringToGUID(u"{F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}");
const TGUID IOTAModule::IID = System::StringToGUID(u"{6D4E3417-3FBA-41A2-8BF0-8DE17DF0C11A}");
const TGUID IOTAModuleServices::IID = System::StringToGUID(u"{55A5E848-27FB-4880-8E7C-7F05A9802482}");

TIntfPtr<IInterface> BorlandIDEServices;

namespace {

// A counted object answering for the interfaces I... (and IInterface).
template <class I>
class TInterfaced : public System::TObject, public I {
public:
  System::HRESULT QueryInterface(const TGUID& iid, void** obj) override {
    if (iid == System::IID_IInterface || iid == I::IID) {
      *obj = static_cast<I*>(this);
      _AddRef();
      return System::S_OK;
    }
    *obj = nullptr;
    return System::E_NOINTERFACE;
  }
  int32_t _AddRef() override { return ++FRefCount; }
  int32_t _Release() override {
    // The count is kept in a local because the object is gone once the last release frees it;
    // starting at zero, the first AddRef makes 1.
    int32_t n = --FRefCount;
    if (n == 0) System::Free(this);
    return n;
  }

private:
  int32_t FRefCount = 0;
};

class TOTAComponent final : public TInterfaced<IOTAComponent> {
public:
  explicit TOTAComponent(TComponent* Component) : FComponent(Component) {}
  // The wrapper does not own the component and does not watch it.
  TComponent* GetComponentHandle() override { return FComponent; }

private:
  TComponent* FComponent;
};

class TSourceEditor final : public TInterfaced<IOTAEditor> {
public:
  explicit TSourceEditor(const String& FileName) : FFileName(FileName) {}
  String GetFileName() override { return FFileName; }

private:
  String FFileName;
};

class TModule final : public TInterfaced<IOTAModule> {
public:
  explicit TModule(std::vector<TIntfPtr<IOTAEditor>> Editors) : FEditors(std::move(Editors)) {}
  int GetModuleFileCount() override { return int(FEditors.size()); }
  TIntfPtr<IOTAEditor> GetModuleFileEditor(int Index) override {
    // EListError for any index outside 0 to count-1, as with the property editors' selection.
    if (Index < 0 || Index >= GetModuleFileCount())
      throw System::EListError(System::Format(System::SListIndexError, {Index}));
    return FEditors[Index];
  }

private:
  std::vector<TIntfPtr<IOTAEditor>> FEditors;
};

class TModuleServices final : public TInterfaced<IOTAModuleServices> {
public:
  explicit TModuleServices(TIntfPtr<IOTAModule> Module) : FModule(std::move(Module)) {}
  TIntfPtr<IOTAModule> CurrentModule() override { return FModule; }

private:
  TIntfPtr<IOTAModule> FModule;
};

}  // namespace

TIntfPtr<IOTAComponent> NewOTAComponent(TComponent* Component) {
  return TIntfPtr<IOTAComponent>(System::New<TOTAComponent>(Component));
}

TIntfPtr<IOTAEditor> NewSourceEditor(const String& FileName) {
  return TIntfPtr<IOTAEditor>(System::New<TSourceEditor>(FileName));
}

TIntfPtr<IOTAModule> NewModule(std::vector<TIntfPtr<IOTAEditor>> Editors) {
  return TIntfPtr<IOTAModule>(System::New<TModule>(std::move(Editors)));
}

TIntfPtr<IOTAModuleServices> NewModuleServices(TIntfPtr<IOTAModule> Module) {
  return TIntfPtr<IOTAModuleServices>(System::New<TModuleServices>(std::move(Module)));
}

// ---------------------------------------------------------------------------
// The fake form editor

namespace {

// Hears when the form is freed.
class TFreeWatcher final : public TComponent {
public:
  explicit TFreeWatcher(std::function<void(TComponent*)> OnFreed) : TComponent(nullptr), FOnFreed(std::move(OnFreed)) {}

protected:
  void Notification(TComponent* AComponent, System::TOperation Operation) override {
    TComponent::Notification(AComponent, Operation);
    // Called for every removal this watcher hears of, not only the form's; TState::Freed filters
    // by comparing with Form.
    if (Operation == System::TOperation::opRemove) FOnFreed(AComponent);
  }

private:
  std::function<void(TComponent*)> FOnFreed;
};

}  // namespace

struct TFakeFormEditor::TState {
  TComponent* Form = nullptr;
  String FileName;
  int FailCount = 0;
  std::vector<TCreateComponentCall> CreateCalls;
  TPlaceEvent OnPlace;
  int32_t RefCount = 0;
  // The last member, so it is destroyed first, before the fields its callback reaches through a
  // raw pointer to this state.
  System::TObjectPtr<TFreeWatcher> Watcher;

  void Freed(TComponent* C) {
    // Clearing Form makes later lookups and creations see no form rather than a freed one.
    if (C == Form) Form = nullptr;
  }
};

TFakeFormEditor::TFakeFormEditor(TComponent* Form, const String& FileName) : FState(std::make_unique<TState>()) {
  FState->Form = Form;
  FState->FileName = FileName;
  TState* state = FState.get();
  // The lambda captures the heap-held state rather than the editor object.
  FState->Watcher.reset(System::New<TFreeWatcher>([state](TComponent* c) { state->Freed(c); }));
  // Without a form there is nothing to watch.
  if (Form) FState->Watcher->FreeNotification(Form);
}

// The watcher's free drops its free-notification link on the form, when the
// form is still alive.
TFakeFormEditor::~TFakeFormEditor() = default;

TComponent* TFakeFormEditor::GetForm() const { return FState->Form; }

void TFakeFormEditor::SetFailCount(int N) { FState->FailCount = N; }
int TFakeFormEditor::GetFailCount() const { return FState->FailCount; }
const std::vector<TCreateComponentCall>& TFakeFormEditor::GetCreateCalls() const { return FState->CreateCalls; }
void TFakeFormEditor::SetOnPlace(TPlaceEvent Value) { FState->OnPlace = std::move(Value); }

String TFakeFormEditor::GetFileName() { return FState->FileName; }

TIntfPtr<IOTAComponent> TFakeFormEditor::FindComponent(const String& Name) {
  TComponent* c = FState->Form ? FState->Form->FindComponent(Name) : nullptr;
  // A missing form or name gives null; each found component is wrapped anew, so two lookups give
  // two wrappers.
  return c ? NewOTAComponent(c) : nullptr;
}

TIntfPtr<IOTAComponent> TFakeFormEditor::CreateComponent(IOTAComponent* Container, const String& TypeName, int X, int Y,
                                                         int W, int H) {
  TState& s = *FState;
  // A null container means the form itself.
  TComponent* container = Container ? Container->GetComponentHandle() : s.Form;
  std::size_t callIndex = s.CreateCalls.size();
  // Every call is recorded first, failed ones included, with a null Result until it succeeds.
  s.CreateCalls.push_back({container, TypeName, X, Y, W, H, nullptr});
  // Each pending failure is spent by one call: with FailCount 2, the first two calls return null
  // and the third proceeds.
  if (s.FailCount > 0) {
    --s.FailCount;
    return nullptr;
  }
  if (!s.Form) return nullptr;
  // The class is looked up by name in the run-time library's class registry; an unregistered
  // TypeName gives null.
  TComponentClass cls = System::GetClass(TypeName);
  if (!cls) return nullptr;

  // Built (and placed) before it is named, so a failing constructor or
  // placement leaves no name behind; the form frees it on a failure.
  System::TObjectPtr<TComponent> made(cls->Create(s.Form));
  if (!made) return nullptr;
  if (s.OnPlace) s.OnPlace(made.get(), container, X, Y, W, H);
  String base = cls->ClassName();
  // Strips one leading T when more remains: TButton gives Button, while a class named T keeps T.
  if (base.size() > 1 && base[0] == u'T') base.erase(0, 1);
  String name;
  // Tries Button1, Button2 and so on until the form has no component of that name.
  for (int n = 1;; ++n) {
    name = base + System::IntToStr(n);
    if (!s.Form->FindComponent(name)) break;
  }
  made->SetName(name);
  // Released from the local pointer, leaving the component with the form that was given as its
  // owner.
  TComponent* result = made.release();
  // By index: the records may have moved while OnPlace ran.
  s.CreateCalls[callIndex].Result = result;
  return NewOTAComponent(result);
}

System::HRESULT TFakeFormEditor::QueryInterface(const TGUID& iid, void** obj) {
  // All three identifiers return the same IOTAFormEditor pointer.
  if (iid == System::IID_IInterface || iid == IOTAEditor::IID || iid == IOTAFormEditor::IID) {
    *obj = static_cast<IOTAFormEditor*>(this);
    _AddRef();
    return System::S_OK;
  }
  *obj = nullptr;
  return System::E_NOINTERFACE;
}

int32_t TFakeFormEditor::_AddRef() { return ++FState->RefCount; }

int32_t TFakeFormEditor::_Release() {
  // The count lives in the state, which is freed along with the editor, so it is copied to n
  // before Free.
  int32_t n = --FState->RefCount;
  if (n == 0) System::Free(this);
  return n;
}

}  // namespace DesignIntf
