// The IDE's tools interface, as far as design-time editors reach it: the
// module services behind BorlandIDEServices, the current module and its file
// editors, and the form editor that finds and creates the designed form's
// components. The interfaces are reference counted; the fakes below stand in
// for the IDE.
//
// The fake form editor works on a form-like owner, a component that the
// test creates and frees: the components it creates are owned by that form
// and freed with it. It learns of freed components (the form included)
// through free notification, so it may outlive the form or die before it.
// It finds components by the names the run-time library gives them
// (TComponent::Name, unique among the form's components) and creates them
// by class name through the run-time class registry (GetClass, which honours
// the active class group): a class that was never registered, or only in
// another framework's group, cannot be created, as in the IDE.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/ide/KxPlatformIdeExport.h"
#include "platform/rtl/System.Classes.Components.h"
#include "platform/rtl/System.h"

namespace DesignIntf {

using System::IInterface;
using System::String;
using System::StringView;
using System::TComponent;
using System::TComponentClass;
using System::TGUID;
using System::TIntfPtr;

// The native component behind a designer's component.
class KX_IDE_API IOTAComponent : public IInterface {
public:
  static const TGUID IID;
  virtual TComponent* GetComponentHandle() = 0;

protected:
  ~IOTAComponent() = default;
};

// One file editor of a module (source, form, ...).
class KX_IDE_API IOTAEditor : public IInterface {
public:
  static const TGUID IID;
  virtual String GetFileName() = 0;

protected:
  ~IOTAEditor() = default;
};

class KX_IDE_API IOTAFormEditor : public IOTAEditor {
public:
  static const TGUID IID;  // {F17A7BD2-E07D-11D1-AB0B-00C04FB16FB3}
  // The form's component of that name (ignoring case), or null.
  virtual TIntfPtr<IOTAComponent> FindComponent(const String& Name) = 0;
  // A new component of class TypeName owned by the form inside Container
  // (null: the form itself), or null when none could be created.
  virtual TIntfPtr<IOTAComponent> CreateComponent(IOTAComponent* Container, const String& TypeName, int X, int Y, int W,
                                                  int H) = 0;

protected:
  ~IOTAFormEditor() = default;
};

class KX_IDE_API IOTAModule : public IInterface {
public:
  static const TGUID IID;
  virtual int GetModuleFileCount() = 0;
  // Raises EListError for an index outside the files.
  virtual TIntfPtr<IOTAEditor> GetModuleFileEditor(int Index) = 0;

protected:
  ~IOTAModule() = default;
};

class KX_IDE_API IOTAModuleServices : public IInterface {
public:
  static const TGUID IID;  // {55A5E848-27FB-4880-8E7C-7F05A9802482}
  // Null when no module is open.
  virtual TIntfPtr<IOTAModule> CurrentModule() = 0;

protected:
  ~IOTAModuleServices() = default;
};

// The IDE's services; null when there is no IDE.
extern KX_IDE_API TIntfPtr<IInterface> BorlandIDEServices;

// The interface I of Intf (IID I::IID), or null; Intf may be null.
template <class I>
TIntfPtr<I> Supports(IInterface* Intf) {
  void* p = nullptr;
  if (!Intf || Intf->QueryInterface(I::IID, &p) != System::S_OK || !p) return nullptr;
  TIntfPtr<I> result(static_cast<I*>(p));
  static_cast<I*>(p)->_Release();  // the query's own count; result holds one
  return result;
}

// ---------------------------------------------------------------------------
// Fakes

// A component of the designed form.
KX_IDE_API TIntfPtr<IOTAComponent> NewOTAComponent(TComponent* Component);

// A file editor that is not a form editor (a unit's source).
KX_IDE_API TIntfPtr<IOTAEditor> NewSourceEditor(const String& FileName);

// A module of the given file editors.
KX_IDE_API TIntfPtr<IOTAModule> NewModule(std::vector<TIntfPtr<IOTAEditor>> Editors);

// Module services whose current module is Module (may be null).
KX_IDE_API TIntfPtr<IOTAModuleServices> NewModuleServices(TIntfPtr<IOTAModule> Module);

// One CreateComponent call as the fake form editor received it.
struct KX_IDE_API TCreateComponentCall {
  TComponent* Container = nullptr;  // compare only: it may be freed since
  String TypeName;
  int X = 0, Y = 0, W = 0, H = 0;
  TComponent* Result = nullptr;  // null when the call gave nothing
};

// Created with System::New and held through TIntfPtr (its count starts at 0).
class KX_IDE_API TFakeFormEditor : public System::TObject, public IOTAFormEditor {
public:
  // Places a new component in its container (for controls: the parent and
  // the bounds); unset, components are only owned by the form.
  using TPlaceEvent = std::function<void(TComponent* Component, TComponent* Container, int X, int Y, int W, int H)>;

  TFakeFormEditor(TComponent* Form, const String& FileName);
  ~TFakeFormEditor() override;

  // The designed form; null once it was freed.
  TComponent* GetForm() const;
  // The next N calls of CreateComponent give nothing.
  void SetFailCount(int N);
  int GetFailCount() const;
  const std::vector<TCreateComponentCall>& GetCreateCalls() const;
  void SetOnPlace(TPlaceEvent Value);

  // IOTAEditor / IOTAFormEditor
  String GetFileName() override;
  // The form's own component of that name (FindComponent of the form).
  TIntfPtr<IOTAComponent> FindComponent(const String& Name) override;
  // A component of the registered class TypeName (GetClass), owned by the
  // form, named after its class (as the class spells itself) without the
  // leading T and a number, the first free one from 1 ("KxSVGLayout1").
  TIntfPtr<IOTAComponent> CreateComponent(IOTAComponent* Container, const String& TypeName, int X, int Y, int W,
                                          int H) override;

  // IInterface: counted; the last release frees the fake.
  System::HRESULT QueryInterface(const TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;

private:
  struct TState;
  std::unique_ptr<TState> FState;
};

}  // namespace DesignIntf
