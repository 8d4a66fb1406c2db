/*
 * Gives every graphics object its shared lifetime and handle rules: it registers with an owner
 * canvas on creation and deregisters on destruction, makes copies through its class reference,
 * attaches a native handle with rollback on failure, and frees itself when its interface count
 * falls to zero.
 */
#include "graphics/KxGdiPlusGraphics.h"

namespace Kx {

using namespace System;

// ---------------------------------------------------------------------------
// TKxGPGraphicsObject

TKxGPGraphicsObject::TKxGPGraphicsObject(TKxGPCanvas* AOwner) : FOwner(AOwner) {
  if (FOwner) FOwner->Notification(this, TOperation::opInsert);
}

TKxGPGraphicsObject::~TKxGPGraphicsObject() {
  if (FOwner) FOwner->Notification(this, TOperation::opRemove);
  ReleaseHandle();
}

void* TKxGPGraphicsObject::GetHandle() { return FHandle; }

void TKxGPGraphicsObject::Notification(TKxGPCanvas* Canvas) {
  // Only the owning canvas clears FOwner, so the destructor later sends no removal to a canvas
  // already gone.
  if (Canvas == FOwner) FOwner = nullptr;
}

TKxGPGraphicsObject* TKxGPGraphicsObject::Clone() {
  TKxGPGraphicsObject* copy = GPClassType()->Create(FOwner);
  // The class reference yields null for a class it cannot instantiate.
  if (!copy) throw EAbstractError(Format(u"Cannot create an instance of the abstract class %s", {ClassName()}));
  try {
    copy->Assign(this);
  } catch (...) {
    // The partly assigned copy is freed before rethrowing, so a failed Assign leaks nothing.
    Free(copy);
    throw;
  }
  return copy;
}

TKxGPGraphicsObject* TKxGPGraphicsObject::Prepare(const TRectF&, float) { return this; }

void TKxGPGraphicsObject::Update() {}

void TKxGPGraphicsObject::Changed() {
  if (FOnChange) FOnChange(this);
}

void TKxGPGraphicsObject::ReleaseHandle() { FHandle = nullptr; }

void* TKxGPGraphicsObject::AttachHandle(void* Handle) {
  FHandle = Handle;
  try {
    Update();
  } catch (...) {
    ReleaseHandle();
    throw;
  }
  return FHandle;
}

HRESULT TKxGPGraphicsObject::QueryInterface(const TGUID& iid, void** obj) {
  if (iid == IID_IInterface) {
    *obj = static_cast<IInterface*>(this);
    _AddRef();
    return S_OK;
  }
  *obj = nullptr;
  return E_NOINTERFACE;
}

int32_t TKxGPGraphicsObject::_AddRef() { return ++FRefCount; }

int32_t TKxGPGraphicsObject::_Release() {
  const int32_t n = --FRefCount;
  // Reaching zero from one frees the object.
  if (n == 0) Free(this);
  return n;
}

}  // namespace Kx
