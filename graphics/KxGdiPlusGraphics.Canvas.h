// The drawing surface of the graphics layer.
#pragma once

#include "graphics/KxGdiPlusGraphics.Object.h"

namespace Kx {

// The drawing surface. This part holds the registry of the graphics objects
// that name the canvas as their owner.
class TKxGPCanvas : public System::TObject {
  KX_CLASS(TKxGPCanvas, System::TObject)
public:
  TKxGPCanvas();
  ~TKxGPCanvas() override;

  // opInsert appends the object to the registry; opRemove takes it out
  // without freeing it and tells the object it has no owner any more.
  virtual void Notification(TKxGPGraphicsObject* Obj, System::TOperation Operation);

  int GPObjectCount() const { return FGPObjects.Count(); }
  bool OwnsGPObject(const TKxGPGraphicsObject* Obj) const { return FGPObjects.Contains(Obj); }

protected:
  // Frees every object still registered. One that is still held through an
  // interface is only let go: its last reference frees it.
  void ReleaseGPObjects();

private:
  System::TObjectList<TKxGPGraphicsObject> FGPObjects{false};
};

}  // namespace Kx
