// The base of every graphics object of the unit KxGdiPlusGraphics, and the
// names of all its classes, which refer to each other.
#pragma once

#include <atomic>

#include "graphics/KxGdiPlusGraphicsTypes.h"
#include "graphics/KxGrafixExport.h"
#include "platform/rtl/System.Classes.h"
#include "platform/rtl/System.Types.h"

namespace Kx {

class TKxGPCanvas;
class TKxGPGraphicsObject;
class TKxGPPath;
class TKxGPGradient;
class TKxGPBrush;
class TKxGPPen;
class TKxGPFont;
class TKxGPStringFormat;
class TKxGPImageAttributes;
class TKxGPCustomLineCap;
class TKxGPImage;
class TKxGPBitmap;
class TKxGPRegion;
class IKxGPImage;

// Source as a T: through the class references first, which is cheaper
// than a dynamic_cast and gives the same answer for every class that names
// its parent; the dynamic_cast still decides for any other. Null for none.
template <class T>
T* KxGPObjectAs(System::TObject* Source) {
  if (!Source) return nullptr;
  if (Source->Is<T>()) return static_cast<T*>(Source);
  return dynamic_cast<T*>(Source);
}

// Class reference of graphics objects: its factory is the constructor that
// takes the owner canvas (the "dynamic constructor" Clone goes through).
using TKxGPGraphicsObjectClassRef = System::TClassOf<TKxGPGraphicsObject, TKxGPCanvas*>;
using TKxGPGraphicsObjectClass = const TKxGPGraphicsObjectClassRef*;

// Base of every object that wraps a GDI+ object: pens, brushes, fonts, string
// formats, paths, regions, images, image attributes and line caps.
//
// Lifetime: an object created with an owner canvas registers with it and is
// freed by it unless freed first; it may also be held through interfaces, in
// which case the last reference frees it (the count starts at 0).
//
// Handles: a descendant that creates a GDI+ object overrides GetHandle and
// ReleaseHandle, and calls ReleaseHandle from its own destructor, because a
// base destructor cannot reach the descendant's override.
class KX_GRAFIX_API TKxGPGraphicsObject : public System::TPersistent, public System::IInterface {
  KX_CLASS_REF(TKxGPGraphicsObject, System::TPersistent, TKxGPGraphicsObjectClassRef)
public:
  explicit TKxGPGraphicsObject(TKxGPCanvas* AOwner);
  ~TKxGPGraphicsObject() override;

  TKxGPGraphicsObjectClass GPClassType() const { return static_cast<TKxGPGraphicsObjectClass>(ClassType()); }

  // The GDI+ object, created on first use by descendants.
  virtual void* GetHandle();
  void* Handle() { return GetHandle(); }
  bool HandleAllocated() const { return FHandle != nullptr; }

  // The canvas tells the object it no longer owns it.
  virtual void Notification(TKxGPCanvas* Canvas);
  // A new object of the same class and owner, assigned from this one. The
  // caller frees it.
  virtual TKxGPGraphicsObject* Clone();
  // The object to draw with for a rectangle and an opacity; Self here.
  virtual TKxGPGraphicsObject* Prepare(const System::TRectF& aRect, float Opacity);
  // Pushes the properties into a freshly created GDI+ object.
  virtual void Update();

  TKxGPCanvas* GetOwner() const { return FOwner; }
  const System::TNotifyEvent& GetOnChange() const { return FOnChange; }
  void SetOnChange(System::TNotifyEvent e) { FOnChange = std::move(e); }
  const System::TNotifyEvent& GetOnChanged() const { return FOnChange; }
  void SetOnChanged(System::TNotifyEvent e) { FOnChange = std::move(e); }

  // IInterface
  System::HRESULT QueryInterface(const System::TGUID& iid, void** obj) override;
  int32_t _AddRef() override;
  int32_t _Release() override;
  int32_t RefCount() const { return FRefCount.load(); }

protected:
  virtual void Changed();
  virtual void ReleaseHandle();
  // Takes a GDI+ object just created as the handle and pushes the properties
  // into it with Update; when that fails the object is released again, so a
  // half-set object is never handed out.
  void* AttachHandle(void* Handle);

  void* FHandle = nullptr;

private:
  System::TNotifyEvent FOnChange;
  TKxGPCanvas* FOwner;
  std::atomic<int32_t> FRefCount{0};
};

}  // namespace Kx
