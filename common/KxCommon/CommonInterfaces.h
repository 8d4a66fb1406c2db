// Iterator interfaces of the outside package KxCommon.
#pragma once

#include "common/KxCommon/KxCommonExport.h"
#include "platform/rtl/System.h"

namespace Kx {

inline const System::TGUID IID_IStringIterator = {
    0xF83E4162, 0xA296, 0x11D3, {0xB9, 0x92, 0x00, 0xC0, 0x4F, 0x8E, 0xDA, 0x5F}};
inline const System::TGUID IID_IObjectIterator = {
    0xE1A337B8, 0xD59B, 0x11D3, {0xB9, 0xBF, 0x00, 0xC0, 0x4F, 0x8E, 0xDA, 0x5F}};

// Walks a sequence of strings: Reset, then NextElement while HasMoreElements;
// CurrentElement is the one NextElement last gave.
class KX_COMMON_API IStringIterator : public System::IInterface {
public:
  virtual System::String CurrentElement() = 0;
  virtual int GetCount() = 0;
  int Count() { return GetCount(); }
  virtual bool HasMoreElements() = 0;
  virtual System::String NextElement() = 0;
  virtual void Reset() = 0;

protected:
  ~IStringIterator() = default;
};

// Walks a sequence of objects, as IStringIterator walks strings.
class KX_COMMON_API IObjectIterator : public System::IInterface {
public:
  virtual System::TObject* CurrentElement() = 0;
  virtual int GetCount() = 0;
  int Count() { return GetCount(); }
  virtual bool HasMoreElements() = 0;
  virtual System::TObject* NextElement() = 0;
  virtual void Reset() = 0;

protected:
  ~IObjectIterator() = default;
};

}  // namespace Kx
