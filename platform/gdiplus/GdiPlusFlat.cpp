#include "platform/gdiplus/GdiPlusFlat.h"

#include <dlfcn.h>
#include <fontconfig/fontconfig.h>

#include <atomic>
#include <cstdio>
#include <mutex>

#include "platform/gdiplus/GdiPlusDispatch.h"

namespace GdiPlus {

namespace {

constexpr const char* kLibraryName = "libgdiplus.so.0";

// Written once while the table loads, read-only afterwards. A plain buffer, so
// that nothing here is destroyed at exit while GDI+ may still be called.
char gLoadError[512] = "";

// Set when the table starts loading; DeferFontConfiguration is too late then.
std::atomic<bool> gLoadStarted{false};
std::atomic<bool> gFontsDeferred{false};
std::mutex gDeferLock;

void SetLoadError(const char* text) { std::snprintf(gLoadError, sizeof gLoadError, "%s", text); }

void BindExports(void* library, Detail::TDispatchTable& table) {
#define KX_GDIP(R, Name, Params, Args) table.Name = reinterpret_cast<decltype(table.Name)>(dlsym(library, #Name));
#define KX_GDIP_ADAPTED(R, Name, Params, Args) KX_GDIP(R, Name, Params, Args)
#define KX_GDIP_OWN(R, Name, Params, Args)
#define KX_GDIP_ABSENT(R, Name, Params, Args)
#include "platform/gdiplus/GdiPlusFlatList.h"
}

Detail::TDispatchTable LoadTable() {
  {
    const std::lock_guard<std::mutex> lock(gDeferLock);
    gLoadStarted.store(true);
  }
  Detail::TDispatchTable table;
  // Never closed: libgdiplus stays loaded until the process ends. Its symbols
  // are bound as they are first called, which saves binding the whole of
  // libgdiplus and its libraries at start-up; a broken installation then
  // fails at that call rather than here.
  void* library = dlopen(kLibraryName, RTLD_LAZY | RTLD_LOCAL);
  if (library == nullptr) {
    SetLoadError(dlerror());
    return table;
  }
  BindExports(library, table);
  if (table.GdiplusStartup == nullptr) {
    SetLoadError("libgdiplus.so.0 has no GdiplusStartup");
    return table;
  }
  // libgdiplus is never shut down: its shutdown ends fontconfig, which aborts
  // the process when a font is still alive, as one held by a static object
  // destroyed after exit handlers would be. The system reclaims it all.
  ULONG_PTR token = 0;
  const GdiplusStartupInput input{1, nullptr, 0, 0};
  const GpStatus status = table.GdiplusStartup(&token, &input, nullptr);
  if (status != Ok) {
    std::snprintf(gLoadError, sizeof gLoadError, "GdiplusStartup failed with status %d", static_cast<int>(status));
    return table;
  }
  table.Started = true;
  return table;
}

}  // namespace

std::atomic<const Detail::TDispatchTable*> Detail::gTable{nullptr};

const Detail::TDispatchTable& Detail::LoadTableOnce() {
  static const TDispatchTable table = LoadTable();
  gTable.store(&table, std::memory_order_release);
  return table;
}

bool DeferFontConfiguration() {
  const std::lock_guard<std::mutex> lock(gDeferLock);
  if (gLoadStarted.load()) return false;
  if (gFontsDeferred.load()) return true;
  // GdiplusStartup's FcInit keeps a configuration that is already current.
  // An empty one builds no font list and reads no file.
  FcConfig* placeholder = FcConfigCreate();
  if (placeholder == nullptr) return false;
  const bool set = FcConfigSetCurrent(placeholder);
  FcConfigDestroy(placeholder);  // the current configuration holds its own reference
  if (set) gFontsDeferred.store(true, std::memory_order_release);
  return set;
}

void Detail::EnsureFontConfiguration() {
  if (!gFontsDeferred.load(std::memory_order_acquire)) return;
  static std::once_flag loaded;
  std::call_once(loaded, [] {
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return;
    FcConfigSetCurrent(config);
    FcConfigDestroy(config);
  });
}

std::recursive_mutex& Detail::TextLock() {
  // Never destroyed: fonts may be freed by static objects after exit.
  static auto* lock = new std::recursive_mutex;
  return *lock;
}

std::string LoadError() {
  Detail::Table();
  return gLoadError;
}

#define KX_GDIP_ARGS(...) __VA_ARGS__
#define KX_GDIP(R, Name, Params, Args)                                             \
  R Name Params {                                                                  \
    [[maybe_unused]] const Detail::TTextScope<Detail::UsesTextState(#Name)> scope; \
    return Detail::Invoke(#Name, Detail::Table().Name, KX_GDIP_ARGS Args);         \
  }
#define KX_GDIP_ADAPTED(R, Name, Params, Args)                                     \
  R Name Params {                                                                  \
    [[maybe_unused]] const Detail::TTextScope<Detail::UsesTextState(#Name)> scope; \
    return Detail::Invoke(#Name, &Adapted::Name, KX_GDIP_ARGS Args);               \
  }
#define KX_GDIP_OWN(R, Name, Params, Args) KX_GDIP_ADAPTED(R, Name, Params, Args)
#define KX_GDIP_ABSENT(R, Name, Params, Args) \
  R Name Params { return Detail::Invoke(#Name, static_cast<R(*) Params>(nullptr), KX_GDIP_ARGS Args); }
#include "platform/gdiplus/GdiPlusFlatList.h"
#undef KX_GDIP_ARGS

}  // namespace GdiPlus
