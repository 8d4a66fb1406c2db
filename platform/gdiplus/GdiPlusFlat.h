// The GDI+ flat functions, declared under the names of their exports and bound
// at run time to libgdiplus.
//
// The library is loaded, and GdiplusStartup called, on the first call of any
// function. It is never shut down (its shutdown aborts the process while a
// font is alive), so callers never call GdiplusStartup or GdiplusShutdown
// themselves. When libgdiplus cannot be loaded or started, every function
// answers GdiplusNotInitialized (or nothing,
// for the few that return no status) and LoadError() tells why. A function
// this libgdiplus does not export answers NotImplemented.
//
// Where libgdiplus departs from GDI+ the binding mends it, so callers see GDI+:
//  - GdipBitmapLockBits / GdipBitmapUnlockBits use the documented BitmapData;
//    libgdiplus's larger record stays inside the binding, and writable locks
//    of a rectangle away from the origin land where they should;
//  - the stream functions take an IStreamAccess (below) in place of a COM
//    stream; a bitmap made from a metafile is the metafile drawn at its size;
//  - the file and stream loaders decode pictures with the binding's decoders
//    (GdiPlusImageDecoders.h), never with libgdiplus's, under one size limit;
//    the images they make keep their file's raw format through copies;
//  - GdipStringFormatGetGenericDefault and GdipStringFormatGetGenericTypographic
//    return a new format that the caller owns and deletes;
//  - tab stops and measurable character ranges accept a count of 0 with no
//    array;
//  - GdipCreateFontFamilyFromName answers FontFamilyNotFound for a family
//    that is not installed (libgdiplus substitutes another);
//  - GdipGetCellAscent and GdipGetCellDescent answer the ascent and descent
//    that libgdiplus lays text out with (it answers the Windows metrics,
//    which differ in some fonts), so text placed by its ascent sits on its
//    baseline;
//  - GdipWidenPath widens the path (libgdiplus leaves it unchanged);
//  - GdipIsVisiblePathPoint answers for the point asked about (libgdiplus
//    answers for one about a pixel away);
//  - custom caps made from paths are drawn, and a pen's end cap is drawn at
//    the end of an open figure (libgdiplus repeats the start cap there), by
//    the functions that stroke open figures: GdipDrawLine, GdipDrawLines,
//    GdipDrawArc, GdipDrawBeziers, GdipDrawCurve and GdipDrawPath;
//  - GdipDrawPath paints a solid pen narrower than one device pixel, on an
//    anti-aliased graphics, as a line one pixel wide whose alpha is scaled
//    by the pen's width, so a thin stroke covers as much as it should
//    (libgdiplus paints it opaque); a pen of width 0 stays an opaque
//    one-pixel line;
//  - GdipGetPenCustomStartCap / EndCap return a new cap that the caller
//    deletes (or null when the end has none);
//  - a path-gradient brush paints only inside its boundary path (libgdiplus
//    paints the whole filled area);
//  - a linear-gradient brush keeps its direction when its transform is set,
//    and GdipGetLineTransform answers the transform that was set (libgdiplus
//    keeps the direction in the transform and loses it);
//  - region data of several rectangles reads back whole (libgdiplus keeps
//    only the first), and an empty path can be added to another or measured;
//  - regions and clips of any extent can be combined, transformed and asked
//    about: where libgdiplus would need a mask of the region beyond its limit
//    (about 2.1 million pixels; it fails, aborts or writes through a null
//    pointer there), the binding works on the region's polygons with the
//    Clipper library (GdiPlusRegions.cpp);
//  - GdipAddPathEllipse runs clockwise from the rightmost point, as GDI+'s
//    does (libgdiplus runs it the other way, which changes nonzero fills), and
//    GdipAddPathArc of a whole turn starts at its start angle and runs its
//    sweep's way (libgdiplus adds its own ellipse from angle 0);
//  - GdipFillPath paints every pixel once (libgdiplus paints the top and left
//    edges twice, which shows on translucent fills);
//  - a singular or non-finite world, pen or brush transform is accepted and
//    draws nothing (libgdiplus refuses it and draws untransformed);
//  - GdipWindingModeOutline replaces the path by the outline of its winding
//    fill, computed with the Clipper library, with curves flattened within
//    the flatness (libgdiplus answers NotImplemented); the fill mode is kept,
//    and points that are not finite or lie beyond 2^32 make it answer
//    InvalidParameter.
//
// Every call can be watched, and made to fail, by a TCallRecorder
// (GdiPlusRecorder.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/gdiplus/GdiPlusConstants.h"
#include "platform/gdiplus/GdiPlusTypes.h"
#include "platform/gdiplus/KxPlatformGdiPlusExport.h"

namespace GdiPlus {

enum class TSeekOrigin : int32_t { Beginning = 0, Current = 1, End = 2 };

// A seekable byte stream that the stream functions read from and write to. The
// functions read from, and write at, the current position. An exception thrown
// by a method fails the GDI+ operation and then reaches the caller of the
// function, once libgdiplus has been left.
class KX_GDIPLUS_API IStreamAccess {
public:
  virtual ~IStreamAccess() = default;
  // Reads up to count bytes into buffer; returns how many were read (0 at the end).
  virtual int64_t Read(void* buffer, int64_t count) = 0;
  // Writes count bytes; returns how many were written.
  virtual int64_t Write(const void* buffer, int64_t count) = 0;
  // Moves the position; returns the new position from the beginning.
  virtual int64_t Seek(int64_t offset, TSeekOrigin origin) = 0;
  virtual int64_t Size() = 0;
};

// libgdiplus's stream callbacks. They carry no context pointer: the binding
// finds the stream of the current call through a thread-local variable.
using StreamGetHeaderCallback = INT (*)(BYTE* buffer, INT size);
using StreamGetBytesCallback = INT (*)(BYTE* buffer, INT size, BOOL peek);
using StreamPutBytesCallback = INT (*)(BYTE* buffer, INT size);
using StreamSeekCallback = int64_t (*)(INT offset, INT whence);
using StreamCloseCallback = void (*)();
using StreamSizeCallback = int64_t (*)();

#define KX_GDIP(R, Name, Params, Args) KX_GDIPLUS_API R Name Params;
#define KX_GDIP_ADAPTED(R, Name, Params, Args) KX_GDIPLUS_API R Name Params;
#define KX_GDIP_OWN(R, Name, Params, Args) KX_GDIPLUS_API R Name Params;
#define KX_GDIP_ABSENT(R, Name, Params, Args) KX_GDIPLUS_API R Name Params;
#include "platform/gdiplus/GdiPlusFlatList.h"

// Why libgdiplus could not be loaded or started (UTF-8); empty when it works.
// Loads the library when that has not been tried yet.
KX_GDIPLUS_API std::string LoadError();

// For a program that owns its process and may never set text: fontconfig then
// reads its configuration (tens of files, several milliseconds) when text
// first asks for a font, not when libgdiplus starts. Call it before any other
// function here and before anything else in the process uses fontconfig,
// because until then fontconfig's current configuration is an empty one.
// Returns false, and changes nothing, once the library has been loaded.
KX_GDIPLUS_API bool DeferFontConfiguration();

}  // namespace GdiPlus
