// Inside the binding: the table of libgdiplus entry points and the one call
// path every flat function takes through it (recording, injected failures, the
// checks for a missing library or export). Not for callers of the flat API.
#pragma once

#include <atomic>
#include <mutex>
#include <optional>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/gdiplus/GdiPlusFlat.h"
#include "platform/gdiplus/GdiPlusRecorder.h"

namespace GdiPlus {

// The bodies of the functions the binding adapts or implements itself
// (GdiPlusAdapted.cpp); the public functions reach them through Detail::Invoke.
namespace Adapted {
#define KX_GDIP(R, Name, Params, Args)
#define KX_GDIP_ADAPTED(R, Name, Params, Args) R Name Params;
#define KX_GDIP_OWN(R, Name, Params, Args) R Name Params;
#define KX_GDIP_ABSENT(R, Name, Params, Args)
#include "platform/gdiplus/GdiPlusFlatList.h"
}  // namespace Adapted

namespace Detail {

// One field per bound export, null when libgdiplus lacks it.
struct TDispatchTable {
#define KX_GDIP(R, Name, Params, Args) R(*Name) Params = nullptr;
#define KX_GDIP_ADAPTED(R, Name, Params, Args) R(*Name) Params = nullptr;
#define KX_GDIP_OWN(R, Name, Params, Args)
#define KX_GDIP_ABSENT(R, Name, Params, Args)
#include "platform/gdiplus/GdiPlusFlatList.h"
  // True once libgdiplus is loaded and GdiplusStartup succeeded.
  bool Started = false;
};

// The table once it is loaded (whether or not libgdiplus started), null
// before; set once, never changed after.
extern std::atomic<const TDispatchTable*> gTable;

// Loads and starts libgdiplus on the first call (thread-safe) and publishes
// the table; later calls answer the same table.
const TDispatchTable& LoadTableOnce();

// The table, loaded and started on the first call. Every flat call reads it,
// so after the first call it costs one load.
inline const TDispatchTable& Table() {
  if (const TDispatchTable* table = gTable.load(std::memory_order_acquire)) [[likely]] {
    return *table;
  }
  return LoadTableOnce();
}

// libgdiplus's text calls share state without a lock: families, fonts and
// string formats reach fontconfig patterns, pango fonts and cairo faces that
// other families and fonts hold too, and the generic families and formats
// are made on first use. Two threads in those calls at once crash or corrupt
// the heap (four threads measuring and outlining text crashed in a GObject
// type check inside GdipGetEmHeight, or in malloc, within a few rounds). So
// every flat call that makes, measures, reads, uses or frees a font, a font
// family or a string format (measuring, drawing and outlining text included)
// runs under one process-wide lock; everything else (paths, brushes, pens,
// regions, images, filling, stroking and drawing images) stays parallel. The
// lock is recursive, so that a call the binding adapts may make other such
// calls.
//
// Whether the flat function of that name takes the lock: its name speaks of
// a font, a family, a string (format) or a family's metrics.
constexpr bool UsesTextState(std::string_view name) {
  for (std::string_view part :
       {"Font", "Family", "String", "EmHeight", "CellAscent", "CellDescent", "LineSpacing", "MeasureCharacterRanges"})
    if (name.find(part) != std::string_view::npos) return true;
  return false;
}

std::recursive_mutex& TextLock();

// Holds the text lock for the life of the object when Locked.
template <bool Locked>
struct TTextScope {};
template <>
struct TTextScope<true> {
  std::lock_guard<std::recursive_mutex> Guard{TextLock()};
};

// Counts the calls that may move the clip of a graphics on the device (those
// that set or reset the clip, the world transform or the page mapping), on
// every graphics. A saved state whose count still stands has its clip in place.
void NoteClipMayMove();
unsigned long long ClipMoves();

// Loads fontconfig's configuration if DeferFontConfiguration put it off; every
// function that makes a font family from nothing, or lists the installed
// ones, calls it first.
void EnsureFontConfiguration();

// The recorder hooks (GdiPlusRecorder.cpp). The active recorder is only read
// here, relaxed, to skip recording cheaply; the hooks look again under a lock.
extern std::atomic<TCallRecorder*> gActiveRecorder;
std::optional<GpStatus> InjectedStatus(std::string_view name);
void RecordCall(std::string_view name, std::vector<TArgument> args, GpStatus status, bool injected);

// What a function that could not run returns: the status, or nothing.
template <typename R>
R Unavailable(GpStatus status) {
  if constexpr (std::is_same_v<R, GpStatus>) {
    return status;
  } else if constexpr (std::is_pointer_v<R>) {
    return nullptr;
  } else {
    static_assert(std::is_void_v<R>, "flat functions return a status, a pointer or nothing");
  }
}

// Calls fn unless the library is not started or fn was not found.
template <typename R, typename... P>
R CallChecked(R (*fn)(P...), std::type_identity_t<P>... args) {
  if (!Table().Started) {
    return Unavailable<R>(GdiplusNotInitialized);
  }
  if (fn == nullptr) {
    return Unavailable<R>(NotImplemented);
  }
  return fn(args...);
}

template <typename A>
TArgument ToArgument(A value) {
  if constexpr (std::is_floating_point_v<A>) {
    return static_cast<double>(value);
  } else if constexpr (std::is_integral_v<A> || std::is_enum_v<A>) {
    return static_cast<int64_t>(value);
  } else if constexpr (std::is_function_v<std::remove_pointer_t<A>>) {
    return reinterpret_cast<const void*>(value);
  } else {
    return static_cast<const void*>(value);
  }
}

// A non-const pointer to a pointer is where a function stores a new object;
// a call that is made to fail leaves null there.
template <typename A>
void ClearOutput(A value) {
  if constexpr (std::is_pointer_v<A>) {
    using Target = std::remove_pointer_t<A>;
    if constexpr (std::is_pointer_v<Target> && !std::is_const_v<Target> &&
                  !std::is_function_v<std::remove_pointer_t<Target>>) {
      if (value != nullptr) {
        *value = nullptr;
      }
    }
  }
}

template <typename R>
GpStatus StatusOf([[maybe_unused]] const R& result) {
  if constexpr (std::is_same_v<R, GpStatus>) {
    return result;
  } else {
    return Ok;
  }
}

template <typename R, typename... P>
R InvokeRecorded(std::string_view name, R (*fn)(P...), P... args) {
  std::vector<TArgument> arguments{ToArgument(args)...};
  if (std::optional<GpStatus> injected = InjectedStatus(name)) {
    (ClearOutput(args), ...);
    RecordCall(name, std::move(arguments), *injected, true);
    return Unavailable<R>(*injected);
  }
  if constexpr (std::is_void_v<R>) {
    CallChecked(fn, args...);
    RecordCall(name, std::move(arguments), Ok, false);
  } else {
    R result = CallChecked(fn, args...);
    RecordCall(name, std::move(arguments), StatusOf(result), false);
    return result;
  }
}

// The one call path of every public flat function.
template <typename R, typename... P>
R Invoke(std::string_view name, R (*fn)(P...), std::type_identity_t<P>... args) {
  if (gActiveRecorder.load(std::memory_order_relaxed) == nullptr) [[likely]] {
    return CallChecked(fn, args...);
  }
  return InvokeRecorded(name, fn, args...);
}

}  // namespace Detail
}  // namespace GdiPlus
