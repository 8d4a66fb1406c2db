// A recorder of GDI+ flat calls, for tests. While a TRecordingScope holds it,
// the recorder sees every call of the flat functions, in order, with its
// arguments and its status, and it can make named functions fail without
// calling libgdiplus. One recorder at a time per process; calls from several
// threads are recorded under a lock, each once it returned (a call that throws,
// as a stream function can, is not recorded). When no recorder is installed, a
// call pays one relaxed atomic load.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/gdiplus/KxPlatformGdiPlusExport.h"

namespace GdiPlus {

// One argument as passed: integers and enumerations (exactly, as int64_t),
// floating-point values (as double) and pointers (the address only, never
// what it points at).
using TArgument = std::variant<int64_t, double, const void*>;

struct KX_GDIPLUS_API TRecordedCall {
  std::string_view Name;  // the function's name; static storage
  std::vector<TArgument> Args;
  GpStatus Status = Ok;   // what the call returned (Ok for functions without a status)
  bool Injected = false;  // the recorder made it fail; libgdiplus was not called

  // The argument at index as the given kind; std::bad_variant_access when it
  // is another kind, std::out_of_range when there is no such argument.
  int64_t Int(size_t index) const;
  double Float(size_t index) const;
  const void* Pointer(size_t index) const;
};

class KX_GDIPLUS_API TCallRecorder {
public:
  // From now on, calls of the function named name return status without
  // calling libgdiplus, and store null where they would store a new object.
  void InjectFailure(std::string_view name, GpStatus status);
  void RemoveFailure(std::string_view name);

  // Copies, so that a test can read them while other threads still call.
  std::vector<TRecordedCall> Calls() const;
  std::vector<std::string> Names() const;
  std::vector<TRecordedCall> CallsTo(std::string_view name) const;
  // Forgets the recorded calls; injected failures stay.
  void Clear();

private:
  friend class TRecorderAccess;
  std::vector<TRecordedCall> FCalls;
  std::map<std::string, GpStatus, std::less<>> FFailures;
};

// Installs a recorder for its lifetime. Throws std::logic_error when another
// recorder is installed already.
class KX_GDIPLUS_API TRecordingScope {
public:
  explicit TRecordingScope(TCallRecorder& recorder);
  ~TRecordingScope();
  TRecordingScope(const TRecordingScope&) = delete;
  TRecordingScope& operator=(const TRecordingScope&) = delete;

private:
  TCallRecorder& FRecorder;
};

}  // namespace GdiPlus
