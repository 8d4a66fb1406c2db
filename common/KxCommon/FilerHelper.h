// Reader and writer helpers over the run-time library's component streaming:
// a persistent object written as the root of a property stream, or as the
// value of a defined property of another object.
#pragma once

#include "common/KxCommon/KxCommonExport.h"
#include "platform/rtl/System.Classes.Filer.h"

namespace Kx {

class KX_COMMON_API TWriterHelper {
public:
  // Writes Instance as the root object: "TPF0", its class name, an empty
  // object name, its published then defined properties, and the end marker;
  // then flushes the writer so that a failing stream raises here.
  static void WriteRootPersistent(System::TWriter* Writer, System::TPersistent* Instance);
  // Writes Instance as the value of a defined property: vaList, its
  // published then defined properties, vaNull.
  static void WritePersistent(System::TWriter* Writer, System::TPersistent* Instance);
};

class KX_COMMON_API TReaderHelper {
public:
  // Reads a root object written by WriteRootPersistent into the existing
  // Instance. The stored class must be Instance's class or one of its
  // ancestors, compared by name (so the other build of a class reads it);
  // another class raises EReadError.
  static void ReadRootPersistent(System::TReader* Reader, System::TPersistent* Instance);
  // Reads a value written by WritePersistent into the existing Instance.
  static void ReadPersistent(System::TReader* Reader, System::TPersistent* Instance);
};

}  // namespace Kx
