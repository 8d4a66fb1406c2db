// Window messages: the numbers and records of the messages that controls
// handle, and the packing of a point into a message parameter.
#pragma once

#include <cstdint>

#include "platform/rtl/System.Types.h"
#include "platform/win/Winapi.Windows.h"

namespace Winapi {

inline constexpr UINT WM_SIZE = 0x0005;
inline constexpr UINT WM_SETREDRAW = 0x000B;
inline constexpr UINT WM_PAINT = 0x000F;
inline constexpr UINT WM_ERASEBKGND = 0x0014;
inline constexpr UINT WM_NCHITTEST = 0x0084;
inline constexpr UINT WM_MOUSEMOVE = 0x0200;
inline constexpr UINT WM_LBUTTONDOWN = 0x0201;
inline constexpr UINT WM_LBUTTONUP = 0x0202;

// Answers to WM_NCHITTEST.
inline constexpr LRESULT HTTRANSPARENT = -1;
inline constexpr LRESULT HTNOWHERE = 0;
inline constexpr LRESULT HTCLIENT = 1;

// A message as the dispatcher passes it.
struct TMessage {
  UINT Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

// A point in the low (x) and high (y) 16-bit halves of a parameter, each signed.
inline LPARAM PointToLParam(const System::TPoint& P) {
  return LPARAM(uint32_t(uint16_t(int16_t(P.X))) | (uint32_t(uint16_t(int16_t(P.Y))) << 16));
}
inline System::TPoint LParamToPoint(LPARAM L) {
  return {int16_t(uint16_t(uint32_t(L) & 0xFFFF)), int16_t(uint16_t(uint32_t(L) >> 16))};
}

// WM_ERASEBKGND: the context to erase; Result nonzero when erased.
struct TWMEraseBkgnd {
  UINT Msg = WM_ERASEBKGND;
  HDC DC = nullptr;
  LRESULT Result = 0;
};

// WM_NCHITTEST: a point in screen coordinates; Result one of the HT values.
struct TWMNCHitTest {
  UINT Msg = WM_NCHITTEST;
  int16_t XPos = 0;
  int16_t YPos = 0;
  LRESULT Result = 0;
};

}  // namespace Winapi
