#include "graphics/KxGdiPlusGraphics.h"

namespace Kx {

using namespace System;

// ---------------------------------------------------------------------------
// TKxGPCanvas: registry of owned graphics objects

TKxGPCanvas::TKxGPCanvas() = default;

TKxGPCanvas::~TKxGPCanvas() { ReleaseGPObjects(); }

void TKxGPCanvas::Notification(TKxGPGraphicsObject* Obj, TOperation Operation) {
  if (Operation == TOperation::opInsert) {
    FGPObjects.Add(Obj);
  } else if (FGPObjects.Extract(Obj)) {
    Obj->Notification(this);
  }
}

void TKxGPCanvas::ReleaseGPObjects() {
  // Each object leaves the list before it is touched, so whatever its
  // destructor does to the list, nothing is freed twice.
  while (FGPObjects.Count() > 0) {
    TKxGPGraphicsObject* obj = FGPObjects[FGPObjects.Count() - 1];
    FGPObjects.Extract(obj);
    obj->Notification(this);
    if (obj->RefCount() == 0) Free(obj);
  }
}

}  // namespace Kx
