/*
 * Keeps window records in one table, keyed by handle numbers, and keeps an ordered log of redraw,
 * invalidate and background-mode calls for tests to read back. The lookups and the setters share
 * Find, so an unknown handle reads as 0 or null and changes nothing.
 */
#include "platform/win/Winapi.Windows.h"

#include <unordered_map>
#include <utility>

namespace Winapi {

namespace {

struct TWindowRecord {
  LONG_PTR Style = 0;
  LONG_PTR ExStyle = 0;
  HWND Parent = nullptr;
};

// Handles are numbers that are never used twice, so a stale handle names no
// record rather than another window's.
struct TWindowTable {
  std::unordered_map<uintptr_t, TWindowRecord> Records;
  // Handles start at 0x1000 and step by 0x10: the first window is 0x1000 and the second is 0x1010.
  // Next only grows, so no number is handed out twice.
  uintptr_t Next = 0x1000;
  std::vector<TWindowCall> Calls;
};

TWindowTable& Table() {
  static TWindowTable table;
  return table;
}

TWindowRecord* Find(HWND Window) {
  auto& records = Table().Records;
  auto it = records.find(reinterpret_cast<uintptr_t>(Window));
  return it == records.end() ? nullptr : &it->second;
}

}  // namespace

HWND CreateWindowRecord(LONG_PTR Style, LONG_PTR ExStyle, HWND Parent) {
  TWindowTable& table = Table();
  const uintptr_t id = table.Next;
  table.Next += 0x10;
  table.Records.emplace(id, TWindowRecord{Style, ExStyle, Parent});
  return reinterpret_cast<HWND>(id);
}

// Only this window's record is erased; a child keeps its Parent handle, which then names no
// record.
bool DestroyWindow(HWND Window) { return Table().Records.erase(reinterpret_cast<uintptr_t>(Window)) != 0; }

bool IsWindow(HWND Window) { return Find(Window) != nullptr; }

HWND GetParent(HWND Window) {
  const TWindowRecord* record = Find(Window);
  return record ? record->Parent : nullptr;
}

LONG_PTR GetWindowLongPtr(HWND Window, int Index) {
  const TWindowRecord* record = Find(Window);
  if (!record) return 0;
  if (Index == GWL_STYLE) return record->Style;
  if (Index == GWL_EXSTYLE) return record->ExStyle;
  return 0;
}

LONG_PTR SetWindowLongPtr(HWND Window, int Index, LONG_PTR NewLong) {
  TWindowRecord* record = Find(Window);
  if (!record) return 0;
  // Any index other than the two style words gives null, so nothing is written.
  LONG_PTR* field = Index == GWL_STYLE ? &record->Style : Index == GWL_EXSTYLE ? &record->ExStyle : nullptr;
  if (!field) return 0;
  // The old value is returned: setting a style of 0x10 over 0x40000000 returns 0x40000000.
  return std::exchange(*field, NewLong);
}

BOOL RedrawWindow(HWND Window, const System::TRect* Update, HRGN, UINT Flags) {
  // The call is logged even for an unknown window; only the answer depends on whether the window
  // exists.
  Table().Calls.push_back({TWindowCallKind::wcRedrawWindow, Window, nullptr, Flags, Update != nullptr});
  return IsWindow(Window) ? 1 : 0;
}

BOOL InvalidateRect(HWND Window, const System::TRect* Rect, BOOL Erase) {
  // Erase is stored as 0 or 1 in Flags, so an Erase of 5 is logged as 1.
  Table().Calls.push_back({TWindowCallKind::wcInvalidateRect, Window, nullptr, UINT(Erase != 0), Rect != nullptr});
  return IsWindow(Window) ? 1 : 0;
}

int SetBkMode(HDC DC, int Mode) {
  Table().Calls.push_back({TWindowCallKind::wcSetBkMode, nullptr, DC, UINT(Mode), false});
  // No mode is kept, so every call answers OPAQUE whatever was set before.
  return OPAQUE;
}

const std::vector<TWindowCall>& WindowCalls() { return Table().Calls; }

// Only the log is emptied; window records stay.
void ClearWindowCalls() { Table().Calls.clear(); }

}  // namespace Winapi
