// The GDI+ flat functions of the binding: the one place each function is named.
//
// This file is included several times on purpose (no include guard). Before
// each inclusion the includer defines the four macros below; each entry reads
//   KIND(return type, name, (parameters), (arguments))
// and the includer turns it into a declaration, a table field, a symbol look-up
// or a wrapper. The macros are undefined at the end of the file.
//
//   KX_GDIP          bound to the libgdiplus export of the same name and passed
//                    straight through;
//   KX_GDIP_ADAPTED  bound to the export of the same name, but the binding
//                    mends a libgdiplus difference around the call
//                    (GdiPlusAdapted.cpp);
//   KX_GDIP_OWN      not bound: the binding implements it over other exports
//                    (GdiPlusAdapted.cpp and the files the entry names);
//   KX_GDIP_ABSENT   not bound: libgdiplus has no such function, the call
//                    answers NotImplemented.
//
// Enumerations are passed as INT (their named values are in
// GdiPlusConstants.h). A non-const pointer to a pointer is always an output
// (it receives a new object); arrays of objects the function only reads are
// written `T* const*`.

#if !defined(KX_GDIP) || !defined(KX_GDIP_ADAPTED) || !defined(KX_GDIP_OWN) || !defined(KX_GDIP_ABSENT)
#error "define KX_GDIP, KX_GDIP_ADAPTED, KX_GDIP_OWN and KX_GDIP_ABSENT before including GdiPlusFlatList.h"
#endif

// Start-up and memory
KX_GDIP(GpStatus, GdiplusStartup, (ULONG_PTR * token, const GdiplusStartupInput* input, GdiplusStartupOutput* output),
        (token, input, output))
KX_GDIP(void, GdiplusShutdown, (ULONG_PTR token), (token))
KX_GDIP(void*, GdipAlloc, (size_t size), (size))
KX_GDIP(void, GdipFree, (void* ptr), (ptr))

// Graphics
// A new graphics finds the default font face of libgdiplus held by the
// binding (GdiPlusAdapted.cpp).
KX_GDIP_ADAPTED(GpStatus, GdipCreateFromHDC, (HDC hdc, GpGraphics** graphics), (hdc, graphics))
KX_GDIP_ADAPTED(GpStatus, GdipCreateFromHWND, (HWND hwnd, GpGraphics** graphics), (hwnd, graphics))
// The saved states live in the binding (GdiPlusGraphicsStates.cpp), which
// drops a graphics' states when it is deleted.
KX_GDIP_ADAPTED(GpStatus, GdipDeleteGraphics, (GpGraphics * graphics), (graphics))
KX_GDIP(GpStatus, GdipGetDC, (GpGraphics * graphics, HDC* hdc), (graphics, hdc))
KX_GDIP(GpStatus, GdipReleaseDC, (GpGraphics * graphics, HDC hdc), (graphics, hdc))
KX_GDIP(GpStatus, GdipFlush, (GpGraphics * graphics, INT intention), (graphics, intention))
KX_GDIP(GpStatus, GdipGraphicsClear, (GpGraphics * graphics, ARGB color), (graphics, color))
KX_GDIP(GpStatus, GdipGetDpiX, (GpGraphics * graphics, REAL* dpi), (graphics, dpi))
KX_GDIP(GpStatus, GdipGetDpiY, (GpGraphics * graphics, REAL* dpi), (graphics, dpi))
// Built by the binding (GdiPlusGraphicsStates.cpp): libgdiplus clears a stack
// of 512 states for a graphics' first save.
KX_GDIP_OWN(GpStatus, GdipSaveGraphics, (GpGraphics * graphics, GraphicsState* state), (graphics, state))
KX_GDIP_OWN(GpStatus, GdipRestoreGraphics, (GpGraphics * graphics, GraphicsState state), (graphics, state))
KX_GDIP(GpStatus, GdipSetPixelOffsetMode, (GpGraphics * graphics, INT pixelOffsetMode), (graphics, pixelOffsetMode))
KX_GDIP(GpStatus, GdipGetPixelOffsetMode, (GpGraphics * graphics, INT* pixelOffsetMode), (graphics, pixelOffsetMode))
KX_GDIP(GpStatus, GdipSetTextRenderingHint, (GpGraphics * graphics, INT mode), (graphics, mode))
KX_GDIP(GpStatus, GdipGetTextRenderingHint, (GpGraphics * graphics, INT* mode), (graphics, mode))
KX_GDIP(GpStatus, GdipSetCompositingQuality, (GpGraphics * graphics, INT compositingQuality),
        (graphics, compositingQuality))
KX_GDIP(GpStatus, GdipGetCompositingQuality, (GpGraphics * graphics, INT* compositingQuality),
        (graphics, compositingQuality))
KX_GDIP(GpStatus, GdipSetSmoothingMode, (GpGraphics * graphics, INT smoothingMode), (graphics, smoothingMode))
KX_GDIP(GpStatus, GdipGetSmoothingMode, (GpGraphics * graphics, INT* smoothingMode), (graphics, smoothingMode))
KX_GDIP(GpStatus, GdipSetTextContrast, (GpGraphics * graphics, UINT contrast), (graphics, contrast))
KX_GDIP(GpStatus, GdipGetTextContrast, (GpGraphics * graphics, UINT* contrast), (graphics, contrast))
KX_GDIP(GpStatus, GdipSetCompositingMode, (GpGraphics * graphics, INT compositingMode), (graphics, compositingMode))
KX_GDIP(GpStatus, GdipGetCompositingMode, (GpGraphics * graphics, INT* compositingMode), (graphics, compositingMode))
KX_GDIP(GpStatus, GdipSetInterpolationMode, (GpGraphics * graphics, INT interpolationMode),
        (graphics, interpolationMode))
KX_GDIP(GpStatus, GdipGetInterpolationMode, (GpGraphics * graphics, INT* interpolationMode),
        (graphics, interpolationMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetPageScale, (GpGraphics * graphics, REAL scale), (graphics, scale))
KX_GDIP(GpStatus, GdipGetPageScale, (GpGraphics * graphics, REAL* scale), (graphics, scale))
KX_GDIP_ADAPTED(GpStatus, GdipSetPageUnit, (GpGraphics * graphics, INT unit), (graphics, unit))
KX_GDIP(GpStatus, GdipGetPageUnit, (GpGraphics * graphics, INT* unit), (graphics, unit))
KX_GDIP(GpStatus, GdipSetRenderingOrigin, (GpGraphics * graphics, INT x, INT y), (graphics, x, y))
KX_GDIP(GpStatus, GdipGetRenderingOrigin, (GpGraphics * graphics, INT* x, INT* y), (graphics, x, y))
KX_GDIP_ADAPTED(GpStatus, GdipSetWorldTransform, (GpGraphics * graphics, GpMatrix* matrix), (graphics, matrix))
KX_GDIP(GpStatus, GdipGetWorldTransform, (GpGraphics * graphics, GpMatrix* matrix), (graphics, matrix))
KX_GDIP_ADAPTED(GpStatus, GdipResetWorldTransform, (GpGraphics * graphics), (graphics))
KX_GDIP_ADAPTED(GpStatus, GdipMultiplyWorldTransform, (GpGraphics * graphics, const GpMatrix* matrix, INT order),
                (graphics, matrix, order))
KX_GDIP_ADAPTED(GpStatus, GdipTranslateWorldTransform, (GpGraphics * graphics, REAL dx, REAL dy, INT order),
                (graphics, dx, dy, order))
KX_GDIP_ADAPTED(GpStatus, GdipScaleWorldTransform, (GpGraphics * graphics, REAL sx, REAL sy, INT order),
                (graphics, sx, sy, order))
KX_GDIP_ADAPTED(GpStatus, GdipRotateWorldTransform, (GpGraphics * graphics, REAL angle, INT order),
                (graphics, angle, order))
KX_GDIP(GpStatus, GdipGetNearestColor, (GpGraphics * graphics, ARGB* argb), (graphics, argb))
KX_GDIP(GpStatus, GdipCreateBitmapFromGraphics, (INT width, INT height, GpGraphics* target, GpBitmap** bitmap),
        (width, height, target, bitmap))
KX_GDIP_ADAPTED(GpStatus, GdipGetImageGraphicsContext, (GpImage * image, GpGraphics** graphics), (image, graphics))

// Clipping
// The calls that change the clip or the transform tell the saved states
// (GdiPlusGraphicsStates.cpp), so that a restore after none of them leaves
// the clip as it is.
KX_GDIP_ADAPTED(GpStatus, GdipSetClipGraphics, (GpGraphics * graphics, GpGraphics* srcgraphics, INT combineMode),
                (graphics, srcgraphics, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetClipRect,
                (GpGraphics * graphics, REAL x, REAL y, REAL width, REAL height, INT combineMode),
                (graphics, x, y, width, height, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetClipRectI,
                (GpGraphics * graphics, INT x, INT y, INT width, INT height, INT combineMode),
                (graphics, x, y, width, height, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetClipPath, (GpGraphics * graphics, GpPath* path, INT combineMode),
                (graphics, path, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetClipRegion, (GpGraphics * graphics, GpRegion* region, INT combineMode),
                (graphics, region, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetClipHrgn, (GpGraphics * graphics, HRGN hRgn, INT combineMode),
                (graphics, hRgn, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipResetClip, (GpGraphics * graphics), (graphics))
KX_GDIP_ADAPTED(GpStatus, GdipTranslateClip, (GpGraphics * graphics, REAL dx, REAL dy), (graphics, dx, dy))
KX_GDIP_ADAPTED(GpStatus, GdipTranslateClipI, (GpGraphics * graphics, INT dx, INT dy), (graphics, dx, dy))
KX_GDIP(GpStatus, GdipGetClip, (GpGraphics * graphics, GpRegion* region), (graphics, region))
KX_GDIP(GpStatus, GdipGetClipBounds, (GpGraphics * graphics, GpRectF* rect), (graphics, rect))
KX_GDIP(GpStatus, GdipGetVisibleClipBounds, (GpGraphics * graphics, GpRectF* rect), (graphics, rect))
KX_GDIP(GpStatus, GdipIsClipEmpty, (GpGraphics * graphics, BOOL* result), (graphics, result))
KX_GDIP(GpStatus, GdipIsVisiblePoint, (GpGraphics * graphics, REAL x, REAL y, BOOL* result), (graphics, x, y, result))
KX_GDIP(GpStatus, GdipIsVisiblePointI, (GpGraphics * graphics, INT x, INT y, BOOL* result), (graphics, x, y, result))
KX_GDIP(GpStatus, GdipIsVisibleRect, (GpGraphics * graphics, REAL x, REAL y, REAL width, REAL height, BOOL* result),
        (graphics, x, y, width, height, result))
KX_GDIP(GpStatus, GdipIsVisibleRectI, (GpGraphics * graphics, INT x, INT y, INT width, INT height, BOOL* result),
        (graphics, x, y, width, height, result))

// Drawing and filling. The functions that stroke open figures draw the pen's
// custom caps and distinct start and end caps (GdiPlusLineCaps.cpp).
KX_GDIP_ADAPTED(GpStatus, GdipDrawLine, (GpGraphics * graphics, GpPen* pen, REAL x1, REAL y1, REAL x2, REAL y2),
                (graphics, pen, x1, y1, x2, y2))
KX_GDIP_ADAPTED(GpStatus, GdipDrawLines, (GpGraphics * graphics, GpPen* pen, const GpPointF* points, INT count),
                (graphics, pen, points, count))
KX_GDIP_ADAPTED(GpStatus, GdipDrawArc,
                (GpGraphics * graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                 REAL sweepAngle),
                (graphics, pen, x, y, width, height, startAngle, sweepAngle))
KX_GDIP_ADAPTED(GpStatus, GdipDrawBeziers, (GpGraphics * graphics, GpPen* pen, const GpPointF* points, INT count),
                (graphics, pen, points, count))
KX_GDIP(GpStatus, GdipDrawRectangle, (GpGraphics * graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height),
        (graphics, pen, x, y, width, height))
KX_GDIP(GpStatus, GdipDrawEllipse, (GpGraphics * graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height),
        (graphics, pen, x, y, width, height))
KX_GDIP(GpStatus, GdipDrawPie,
        (GpGraphics * graphics, GpPen* pen, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle),
        (graphics, pen, x, y, width, height, startAngle, sweepAngle))
KX_GDIP(GpStatus, GdipDrawPolygon, (GpGraphics * graphics, GpPen* pen, const GpPointF* points, INT count),
        (graphics, pen, points, count))
KX_GDIP_ADAPTED(GpStatus, GdipDrawPath, (GpGraphics * graphics, GpPen* pen, GpPath* path), (graphics, pen, path))
KX_GDIP_ADAPTED(GpStatus, GdipDrawCurve, (GpGraphics * graphics, GpPen* pen, const GpPointF* points, INT count),
                (graphics, pen, points, count))
KX_GDIP_ADAPTED(GpStatus, GdipFillRectangle,
                (GpGraphics * graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height),
                (graphics, brush, x, y, width, height))
KX_GDIP_ADAPTED(GpStatus, GdipFillPolygon,
                (GpGraphics * graphics, GpBrush* brush, const GpPointF* points, INT count, INT fillMode),
                (graphics, brush, points, count, fillMode))
KX_GDIP_ADAPTED(GpStatus, GdipFillEllipse,
                (GpGraphics * graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height),
                (graphics, brush, x, y, width, height))
KX_GDIP_ADAPTED(GpStatus, GdipFillPie,
                (GpGraphics * graphics, GpBrush* brush, REAL x, REAL y, REAL width, REAL height, REAL startAngle,
                 REAL sweepAngle),
                (graphics, brush, x, y, width, height, startAngle, sweepAngle))
KX_GDIP_ADAPTED(GpStatus, GdipFillPath, (GpGraphics * graphics, GpBrush* brush, GpPath* path), (graphics, brush, path))
KX_GDIP_ADAPTED(GpStatus, GdipFillRegion, (GpGraphics * graphics, GpBrush* brush, GpRegion* region),
                (graphics, brush, region))

// Drawing images
KX_GDIP(GpStatus, GdipDrawImage, (GpGraphics * graphics, GpImage* image, REAL x, REAL y), (graphics, image, x, y))
KX_GDIP(GpStatus, GdipDrawImageI, (GpGraphics * graphics, GpImage* image, INT x, INT y), (graphics, image, x, y))
KX_GDIP(GpStatus, GdipDrawImageRect, (GpGraphics * graphics, GpImage* image, REAL x, REAL y, REAL width, REAL height),
        (graphics, image, x, y, width, height))
KX_GDIP(GpStatus, GdipDrawImageRectI, (GpGraphics * graphics, GpImage* image, INT x, INT y, INT width, INT height),
        (graphics, image, x, y, width, height))
KX_GDIP(GpStatus, GdipDrawImagePoints, (GpGraphics * graphics, GpImage* image, const GpPointF* dstpoints, INT count),
        (graphics, image, dstpoints, count))
KX_GDIP(GpStatus, GdipDrawImagePointsI, (GpGraphics * graphics, GpImage* image, const GpPoint* dstpoints, INT count),
        (graphics, image, dstpoints, count))
KX_GDIP(GpStatus, GdipDrawImagePointsRect,
        (GpGraphics * graphics, GpImage* image, const GpPointF* points, INT count, REAL srcx, REAL srcy, REAL srcwidth,
         REAL srcheight, INT srcUnit, const GpImageAttributes* imageAttributes, DrawImageAbort callback,
         void* callbackData),
        (graphics, image, points, count, srcx, srcy, srcwidth, srcheight, srcUnit, imageAttributes, callback,
         callbackData))
KX_GDIP(GpStatus, GdipDrawImagePointsRectI,
        (GpGraphics * graphics, GpImage* image, const GpPoint* points, INT count, INT srcx, INT srcy, INT srcwidth,
         INT srcheight, INT srcUnit, const GpImageAttributes* imageAttributes, DrawImageAbort callback,
         void* callbackData),
        (graphics, image, points, count, srcx, srcy, srcwidth, srcheight, srcUnit, imageAttributes, callback,
         callbackData))
KX_GDIP(GpStatus, GdipDrawImageRectRect,
        (GpGraphics * graphics, GpImage* image, REAL dstx, REAL dsty, REAL dstwidth, REAL dstheight, REAL srcx,
         REAL srcy, REAL srcwidth, REAL srcheight, INT srcUnit, const GpImageAttributes* imageAttributes,
         DrawImageAbort callback, void* callbackData),
        (graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, srcUnit, imageAttributes,
         callback, callbackData))
KX_GDIP(GpStatus, GdipDrawImageRectRectI,
        (GpGraphics * graphics, GpImage* image, INT dstx, INT dsty, INT dstwidth, INT dstheight, INT srcx, INT srcy,
         INT srcwidth, INT srcheight, INT srcUnit, const GpImageAttributes* imageAttributes, DrawImageAbort callback,
         void* callbackData),
        (graphics, image, dstx, dsty, dstwidth, dstheight, srcx, srcy, srcwidth, srcheight, srcUnit, imageAttributes,
         callback, callbackData))

// Text
KX_GDIP(GpStatus, GdipDrawString,
        (GpGraphics * graphics, const WCHAR* string, INT length, const GpFont* font, const GpRectF* layoutRect,
         const GpStringFormat* stringFormat, const GpBrush* brush),
        (graphics, string, length, font, layoutRect, stringFormat, brush))
KX_GDIP(GpStatus, GdipMeasureString,
        (GpGraphics * graphics, const WCHAR* string, INT length, const GpFont* font, const GpRectF* layoutRect,
         const GpStringFormat* stringFormat, GpRectF* boundingBox, INT* codepointsFitted, INT* linesFilled),
        (graphics, string, length, font, layoutRect, stringFormat, boundingBox, codepointsFitted, linesFilled))
KX_GDIP(GpStatus, GdipMeasureCharacterRanges,
        (GpGraphics * graphics, const WCHAR* string, INT length, const GpFont* font, const GpRectF* layoutRect,
         const GpStringFormat* stringFormat, INT regionCount, GpRegion* const* regions),
        (graphics, string, length, font, layoutRect, stringFormat, regionCount, regions))

// Font families and fonts
// A family is found when it is installed or is a metric-compatible alias of an
// installed one (GdiPlusFontFamilies.cpp); otherwise FontFamilyNotFound.
KX_GDIP_ADAPTED(GpStatus, GdipCreateFontFamilyFromName,
                (const WCHAR* name, GpFontCollection* fontCollection, GpFontFamily** fontFamily),
                (name, fontCollection, fontFamily))
KX_GDIP(GpStatus, GdipDeleteFontFamily, (GpFontFamily * fontFamily), (fontFamily))
KX_GDIP(GpStatus, GdipCloneFontFamily, (GpFontFamily * fontFamily, GpFontFamily** clonedFontFamily),
        (fontFamily, clonedFontFamily))
// The generic families and fonts made from a LOGFONT load fontconfig's
// configuration first when DeferFontConfiguration put it off, as
// GdipCreateFontFamilyFromName does (GdiPlusFontFamilies.cpp).
KX_GDIP_ADAPTED(GpStatus, GdipGetGenericFontFamilySansSerif, (GpFontFamily * *nativeFamily), (nativeFamily))
KX_GDIP_ADAPTED(GpStatus, GdipGetGenericFontFamilySerif, (GpFontFamily * *nativeFamily), (nativeFamily))
KX_GDIP_ADAPTED(GpStatus, GdipGetGenericFontFamilyMonospace, (GpFontFamily * *nativeFamily), (nativeFamily))
KX_GDIP(GpStatus, GdipGetFamilyName, (const GpFontFamily* family, WCHAR* name, LANGID language),
        (family, name, language))
// The ascent and descent that text is laid out with, and the four metrics
// kept per family name and style (GdiPlusFontMetrics.cpp).
KX_GDIP_ADAPTED(GpStatus, GdipGetEmHeight, (const GpFontFamily* family, INT style, UINT16* emHeight),
                (family, style, emHeight))
KX_GDIP_ADAPTED(GpStatus, GdipGetCellAscent, (const GpFontFamily* family, INT style, UINT16* cellAscent),
                (family, style, cellAscent))
KX_GDIP_ADAPTED(GpStatus, GdipGetCellDescent, (const GpFontFamily* family, INT style, UINT16* cellDescent),
                (family, style, cellDescent))
KX_GDIP_ADAPTED(GpStatus, GdipGetLineSpacing, (const GpFontFamily* family, INT style, UINT16* lineSpacing),
                (family, style, lineSpacing))
KX_GDIP(GpStatus, GdipCreateFont, (const GpFontFamily* fontFamily, REAL emSize, INT style, INT unit, GpFont** font),
        (fontFamily, emSize, style, unit, font))
KX_GDIP_ADAPTED(GpStatus, GdipCreateFontFromLogfontW, (HDC hdc, const LOGFONTW* logfont, GpFont** font),
                (hdc, logfont, font))
KX_GDIP(GpStatus, GdipCloneFont, (GpFont * font, GpFont** cloneFont), (font, cloneFont))
KX_GDIP(GpStatus, GdipDeleteFont, (GpFont * font), (font))
KX_GDIP(GpStatus, GdipGetFamily, (GpFont * font, GpFontFamily** family), (font, family))
KX_GDIP(GpStatus, GdipGetFontStyle, (GpFont * font, INT* style), (font, style))
KX_GDIP(GpStatus, GdipGetFontSize, (GpFont * font, REAL* size), (font, size))
KX_GDIP(GpStatus, GdipGetFontUnit, (GpFont * font, INT* unit), (font, unit))
KX_GDIP(GpStatus, GdipGetFontHeight, (const GpFont* font, const GpGraphics* graphics, REAL* height),
        (font, graphics, height))
KX_GDIP(GpStatus, GdipGetFontHeightGivenDPI, (const GpFont* font, REAL dpi, REAL* height), (font, dpi, height))
KX_GDIP(GpStatus, GdipGetLogFontA, (GpFont * font, GpGraphics* graphics, LOGFONTA* logfontA),
        (font, graphics, logfontA))
KX_GDIP(GpStatus, GdipGetLogFontW, (GpFont * font, GpGraphics* graphics, LOGFONTW* logfontW),
        (font, graphics, logfontW))

// String formats. The generic formats come back as new objects that the
// caller owns and deletes with GdipDeleteStringFormat (libgdiplus hands out
// shared objects, which the binding clones).
KX_GDIP(GpStatus, GdipCreateStringFormat, (INT formatAttributes, LANGID language, GpStringFormat** format),
        (formatAttributes, language, format))
KX_GDIP_ADAPTED(GpStatus, GdipStringFormatGetGenericDefault, (GpStringFormat * *format), (format))
KX_GDIP_ADAPTED(GpStatus, GdipStringFormatGetGenericTypographic, (GpStringFormat * *format), (format))
KX_GDIP(GpStatus, GdipDeleteStringFormat, (GpStringFormat * format), (format))
KX_GDIP(GpStatus, GdipCloneStringFormat, (const GpStringFormat* format, GpStringFormat** newFormat),
        (format, newFormat))
KX_GDIP(GpStatus, GdipSetStringFormatFlags, (GpStringFormat * format, INT flags), (format, flags))
KX_GDIP(GpStatus, GdipGetStringFormatFlags, (const GpStringFormat* format, INT* flags), (format, flags))
KX_GDIP(GpStatus, GdipSetStringFormatAlign, (GpStringFormat * format, INT align), (format, align))
KX_GDIP(GpStatus, GdipGetStringFormatAlign, (const GpStringFormat* format, INT* align), (format, align))
KX_GDIP(GpStatus, GdipSetStringFormatLineAlign, (GpStringFormat * format, INT align), (format, align))
KX_GDIP(GpStatus, GdipGetStringFormatLineAlign, (const GpStringFormat* format, INT* align), (format, align))
KX_GDIP(GpStatus, GdipSetStringFormatTrimming, (GpStringFormat * format, INT trimming), (format, trimming))
KX_GDIP(GpStatus, GdipGetStringFormatTrimming, (const GpStringFormat* format, INT* trimming), (format, trimming))
KX_GDIP(GpStatus, GdipSetStringFormatHotkeyPrefix, (GpStringFormat * format, INT hotkeyPrefix), (format, hotkeyPrefix))
KX_GDIP(GpStatus, GdipGetStringFormatHotkeyPrefix, (const GpStringFormat* format, INT* hotkeyPrefix),
        (format, hotkeyPrefix))
KX_GDIP_ADAPTED(GpStatus, GdipSetStringFormatTabStops,
                (GpStringFormat * format, REAL firstTabOffset, INT count, const REAL* tabStops),
                (format, firstTabOffset, count, tabStops))
KX_GDIP_ADAPTED(GpStatus, GdipGetStringFormatTabStops,
                (const GpStringFormat* format, INT count, REAL* firstTabOffset, REAL* tabStops),
                (format, count, firstTabOffset, tabStops))
KX_GDIP(GpStatus, GdipGetStringFormatTabStopCount, (const GpStringFormat* format, INT* count), (format, count))
KX_GDIP(GpStatus, GdipSetStringFormatDigitSubstitution, (GpStringFormat * format, LANGID language, INT substitute),
        (format, language, substitute))
KX_GDIP(GpStatus, GdipGetStringFormatDigitSubstitution,
        (const GpStringFormat* format, LANGID* language, INT* substitute), (format, language, substitute))
KX_GDIP_ADAPTED(GpStatus, GdipSetStringFormatMeasurableCharacterRanges,
                (GpStringFormat * format, INT rangeCount, const CharacterRange* ranges), (format, rangeCount, ranges))
KX_GDIP(GpStatus, GdipGetStringFormatMeasurableCharacterRangeCount, (const GpStringFormat* format, INT* count),
        (format, count))

// Pens. Unlike GDI+, libgdiplus's GdipSetPenBrushFill does not copy the brush:
// the pen keeps using the caller's brush, which must outlive it (and the brush
// the pen had before is never freed). GdipCreatePen2 copies, as in GDI+.
// The binding keeps each pen's custom caps (GdiPlusLineCaps.cpp): the getters
// return a new cap that the caller deletes.
KX_GDIP(GpStatus, GdipCreatePen1, (ARGB color, REAL width, INT unit, GpPen** pen), (color, width, unit, pen))
KX_GDIP(GpStatus, GdipCreatePen2, (GpBrush * brush, REAL width, INT unit, GpPen** pen), (brush, width, unit, pen))
KX_GDIP_ADAPTED(GpStatus, GdipClonePen, (GpPen * pen, GpPen** clonepen), (pen, clonepen))
KX_GDIP_ADAPTED(GpStatus, GdipDeletePen, (GpPen * pen), (pen))
KX_GDIP(GpStatus, GdipSetPenWidth, (GpPen * pen, REAL width), (pen, width))
KX_GDIP(GpStatus, GdipGetPenWidth, (GpPen * pen, REAL* width), (pen, width))
KX_GDIP(GpStatus, GdipSetPenUnit, (GpPen * pen, INT unit), (pen, unit))
KX_GDIP(GpStatus, GdipGetPenUnit, (GpPen * pen, INT* unit), (pen, unit))
KX_GDIP_ADAPTED(GpStatus, GdipSetPenStartCap, (GpPen * pen, INT startCap), (pen, startCap))
KX_GDIP(GpStatus, GdipGetPenStartCap, (GpPen * pen, INT* startCap), (pen, startCap))
KX_GDIP_ADAPTED(GpStatus, GdipSetPenEndCap, (GpPen * pen, INT endCap), (pen, endCap))
KX_GDIP(GpStatus, GdipGetPenEndCap, (GpPen * pen, INT* endCap), (pen, endCap))
KX_GDIP(GpStatus, GdipSetPenDashCap197819, (GpPen * pen, INT dashCap), (pen, dashCap))
KX_GDIP(GpStatus, GdipGetPenDashCap197819, (GpPen * pen, INT* dashCap), (pen, dashCap))
KX_GDIP(GpStatus, GdipSetPenLineJoin, (GpPen * pen, INT lineJoin), (pen, lineJoin))
KX_GDIP(GpStatus, GdipGetPenLineJoin, (GpPen * pen, INT* lineJoin), (pen, lineJoin))
KX_GDIP_ADAPTED(GpStatus, GdipSetPenCustomStartCap, (GpPen * pen, GpCustomLineCap* customCap), (pen, customCap))
KX_GDIP_OWN(GpStatus, GdipGetPenCustomStartCap, (GpPen * pen, GpCustomLineCap** customCap), (pen, customCap))
KX_GDIP_ADAPTED(GpStatus, GdipSetPenCustomEndCap, (GpPen * pen, GpCustomLineCap* customCap), (pen, customCap))
KX_GDIP_OWN(GpStatus, GdipGetPenCustomEndCap, (GpPen * pen, GpCustomLineCap** customCap), (pen, customCap))
KX_GDIP(GpStatus, GdipSetPenMiterLimit, (GpPen * pen, REAL miterLimit), (pen, miterLimit))
KX_GDIP(GpStatus, GdipGetPenMiterLimit, (GpPen * pen, REAL* miterLimit), (pen, miterLimit))
KX_GDIP(GpStatus, GdipSetPenMode, (GpPen * pen, INT penMode), (pen, penMode))
KX_GDIP(GpStatus, GdipGetPenMode, (GpPen * pen, INT* penMode), (pen, penMode))
KX_GDIP_ADAPTED(GpStatus, GdipSetPenTransform, (GpPen * pen, GpMatrix* matrix), (pen, matrix))
KX_GDIP(GpStatus, GdipGetPenTransform, (GpPen * pen, GpMatrix* matrix), (pen, matrix))
KX_GDIP(GpStatus, GdipSetPenColor, (GpPen * pen, ARGB argb), (pen, argb))
KX_GDIP(GpStatus, GdipGetPenColor, (GpPen * pen, ARGB* argb), (pen, argb))
KX_GDIP(GpStatus, GdipSetPenBrushFill, (GpPen * pen, GpBrush* brush), (pen, brush))
KX_GDIP(GpStatus, GdipGetPenBrushFill, (GpPen * pen, GpBrush** brush), (pen, brush))
KX_GDIP(GpStatus, GdipGetPenFillType, (GpPen * pen, INT* type), (pen, type))
KX_GDIP(GpStatus, GdipSetPenDashStyle, (GpPen * pen, INT dashStyle), (pen, dashStyle))
KX_GDIP(GpStatus, GdipGetPenDashStyle, (GpPen * pen, INT* dashStyle), (pen, dashStyle))
KX_GDIP(GpStatus, GdipSetPenDashOffset, (GpPen * pen, REAL offset), (pen, offset))
KX_GDIP(GpStatus, GdipGetPenDashOffset, (GpPen * pen, REAL* offset), (pen, offset))
KX_GDIP(GpStatus, GdipGetPenDashCount, (GpPen * pen, INT* count), (pen, count))
KX_GDIP(GpStatus, GdipSetPenDashArray, (GpPen * pen, const REAL* dash, INT count), (pen, dash, count))
KX_GDIP(GpStatus, GdipGetPenDashArray, (GpPen * pen, REAL* dash, INT count), (pen, dash, count))
KX_GDIP(GpStatus, GdipGetPenCompoundCount, (GpPen * pen, INT* count), (pen, count))
KX_GDIP(GpStatus, GdipSetPenCompoundArray, (GpPen * pen, const REAL* dash, INT count), (pen, dash, count))
KX_GDIP(GpStatus, GdipGetPenCompoundArray, (GpPen * pen, REAL* dash, INT count), (pen, dash, count))

// Brushes
KX_GDIP_ADAPTED(GpStatus, GdipCloneBrush, (GpBrush * brush, GpBrush** cloneBrush), (brush, cloneBrush))
KX_GDIP_ADAPTED(GpStatus, GdipDeleteBrush, (GpBrush * brush), (brush))
KX_GDIP(GpStatus, GdipGetBrushType, (GpBrush * brush, INT* type), (brush, type))
KX_GDIP(GpStatus, GdipCreateSolidFill, (ARGB color, GpSolidFill** brush), (color, brush))
KX_GDIP(GpStatus, GdipSetSolidFillColor, (GpSolidFill * brush, ARGB color), (brush, color))
KX_GDIP(GpStatus, GdipGetSolidFillColor, (GpSolidFill * brush, ARGB* color), (brush, color))
KX_GDIP(GpStatus, GdipCreateHatchBrush, (INT hatchstyle, ARGB forecol, ARGB backcol, GpHatch** brush),
        (hatchstyle, forecol, backcol, brush))
KX_GDIP(GpStatus, GdipGetHatchStyle, (GpHatch * brush, INT* hatchstyle), (brush, hatchstyle))
KX_GDIP(GpStatus, GdipCreateTexture, (GpImage * image, INT wrapmode, GpTexture** texture), (image, wrapmode, texture))
KX_GDIP(GpStatus, GdipCreateTexture2,
        (GpImage * image, INT wrapmode, REAL x, REAL y, REAL width, REAL height, GpTexture** texture),
        (image, wrapmode, x, y, width, height, texture))
KX_GDIP(GpStatus, GdipGetTextureImage, (GpTexture * brush, GpImage** image), (brush, image))
KX_GDIP(GpStatus, GdipSetTextureWrapMode, (GpTexture * brush, INT wrapmode), (brush, wrapmode))
KX_GDIP(GpStatus, GdipGetTextureWrapMode, (GpTexture * brush, INT* wrapmode), (brush, wrapmode))
KX_GDIP_ADAPTED(GpStatus, GdipSetTextureTransform, (GpTexture * brush, const GpMatrix* matrix), (brush, matrix))
KX_GDIP(GpStatus, GdipGetTextureTransform, (GpTexture * brush, GpMatrix* matrix), (brush, matrix))

// Linear gradients
KX_GDIP_ADAPTED(GpStatus, GdipCreateLineBrush,
                (const GpPointF* point1, const GpPointF* point2, ARGB color1, ARGB color2, INT wrapMode,
                 GpLineGradient** lineGradient),
                (point1, point2, color1, color2, wrapMode, lineGradient))
KX_GDIP_ADAPTED(GpStatus, GdipCreateLineBrushFromRect,
                (const GpRectF* rect, ARGB color1, ARGB color2, INT mode, INT wrapMode, GpLineGradient** lineGradient),
                (rect, color1, color2, mode, wrapMode, lineGradient))
KX_GDIP_ADAPTED(GpStatus, GdipCreateLineBrushFromRectWithAngle,
                (const GpRectF* rect, ARGB color1, ARGB color2, REAL angle, BOOL isAngleScalable, INT wrapMode,
                 GpLineGradient** lineGradient),
                (rect, color1, color2, angle, isAngleScalable, wrapMode, lineGradient))
KX_GDIP(GpStatus, GdipSetLineColors, (GpLineGradient * brush, ARGB color1, ARGB color2), (brush, color1, color2))
KX_GDIP(GpStatus, GdipGetLineColors, (GpLineGradient * brush, ARGB* colors), (brush, colors))
KX_GDIP(GpStatus, GdipGetLineRect, (GpLineGradient * brush, GpRectF* rect), (brush, rect))
KX_GDIP(GpStatus, GdipSetLineGammaCorrection, (GpLineGradient * brush, BOOL useGammaCorrection),
        (brush, useGammaCorrection))
KX_GDIP(GpStatus, GdipGetLineGammaCorrection, (GpLineGradient * brush, BOOL* useGammaCorrection),
        (brush, useGammaCorrection))
KX_GDIP(GpStatus, GdipSetLineBlend, (GpLineGradient * brush, const REAL* blend, const REAL* positions, INT count),
        (brush, blend, positions, count))
KX_GDIP(GpStatus, GdipSetLinePresetBlend, (GpLineGradient * brush, const ARGB* blend, const REAL* positions, INT count),
        (brush, blend, positions, count))
KX_GDIP(GpStatus, GdipSetLineSigmaBlend, (GpLineGradient * brush, REAL focus, REAL scale), (brush, focus, scale))
KX_GDIP(GpStatus, GdipSetLineLinearBlend, (GpLineGradient * brush, REAL focus, REAL scale), (brush, focus, scale))
KX_GDIP(GpStatus, GdipSetLineWrapMode, (GpLineGradient * brush, INT wrapmode), (brush, wrapmode))
KX_GDIP(GpStatus, GdipGetLineWrapMode, (GpLineGradient * brush, INT* wrapmode), (brush, wrapmode))
KX_GDIP_ADAPTED(GpStatus, GdipSetLineTransform, (GpLineGradient * brush, const GpMatrix* matrix), (brush, matrix))
KX_GDIP_ADAPTED(GpStatus, GdipGetLineTransform, (GpLineGradient * brush, GpMatrix* matrix), (brush, matrix))

// Path gradients
KX_GDIP_ADAPTED(GpStatus, GdipCreatePathGradient,
                (const GpPointF* points, INT count, INT wrapMode, GpPathGradient** polyGradient),
                (points, count, wrapMode, polyGradient))
KX_GDIP_ADAPTED(GpStatus, GdipCreatePathGradientFromPath, (const GpPath* path, GpPathGradient** polyGradient),
                (path, polyGradient))
KX_GDIP(GpStatus, GdipSetPathGradientCenterColor, (GpPathGradient * brush, ARGB colors), (brush, colors))
KX_GDIP(GpStatus, GdipGetPathGradientCenterColor, (GpPathGradient * brush, ARGB* colors), (brush, colors))
KX_GDIP(GpStatus, GdipSetPathGradientSurroundColorsWithCount, (GpPathGradient * brush, const ARGB* color, INT* count),
        (brush, color, count))
KX_GDIP(GpStatus, GdipGetPathGradientSurroundColorsWithCount, (GpPathGradient * brush, ARGB* color, INT* count),
        (brush, color, count))
KX_GDIP(GpStatus, GdipGetPathGradientSurroundColorCount, (GpPathGradient * brush, INT* count), (brush, count))
KX_GDIP(GpStatus, GdipSetPathGradientCenterPoint, (GpPathGradient * brush, const GpPointF* points), (brush, points))
KX_GDIP(GpStatus, GdipGetPathGradientCenterPoint, (GpPathGradient * brush, GpPointF* points), (brush, points))
KX_GDIP(GpStatus, GdipGetPathGradientRect, (GpPathGradient * brush, GpRectF* rect), (brush, rect))
KX_GDIP(GpStatus, GdipSetPathGradientGammaCorrection, (GpPathGradient * brush, BOOL useGammaCorrection),
        (brush, useGammaCorrection))
KX_GDIP(GpStatus, GdipGetPathGradientGammaCorrection, (GpPathGradient * brush, BOOL* useGammaCorrection),
        (brush, useGammaCorrection))
KX_GDIP(GpStatus, GdipSetPathGradientBlend,
        (GpPathGradient * brush, const REAL* blend, const REAL* positions, INT count), (brush, blend, positions, count))
KX_GDIP(GpStatus, GdipSetPathGradientPresetBlend,
        (GpPathGradient * brush, const ARGB* blend, const REAL* positions, INT count), (brush, blend, positions, count))
KX_GDIP(GpStatus, GdipSetPathGradientSigmaBlend, (GpPathGradient * brush, REAL focus, REAL scale),
        (brush, focus, scale))
KX_GDIP(GpStatus, GdipSetPathGradientLinearBlend, (GpPathGradient * brush, REAL focus, REAL scale),
        (brush, focus, scale))
KX_GDIP(GpStatus, GdipSetPathGradientWrapMode, (GpPathGradient * brush, INT wrapmode), (brush, wrapmode))
KX_GDIP(GpStatus, GdipGetPathGradientWrapMode, (GpPathGradient * brush, INT* wrapmode), (brush, wrapmode))
KX_GDIP_ADAPTED(GpStatus, GdipSetPathGradientTransform, (GpPathGradient * brush, GpMatrix* matrix), (brush, matrix))
KX_GDIP(GpStatus, GdipGetPathGradientTransform, (GpPathGradient * brush, GpMatrix* matrix), (brush, matrix))
KX_GDIP(GpStatus, GdipSetPathGradientFocusScales, (GpPathGradient * brush, REAL xScale, REAL yScale),
        (brush, xScale, yScale))
KX_GDIP(GpStatus, GdipGetPathGradientFocusScales, (GpPathGradient * brush, REAL* xScale, REAL* yScale),
        (brush, xScale, yScale))

// Matrices
KX_GDIP(GpStatus, GdipCreateMatrix, (GpMatrix * *matrix), (matrix))
KX_GDIP(GpStatus, GdipCreateMatrix2, (REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy, GpMatrix** matrix),
        (m11, m12, m21, m22, dx, dy, matrix))
KX_GDIP(GpStatus, GdipCloneMatrix, (GpMatrix * matrix, GpMatrix** cloneMatrix), (matrix, cloneMatrix))
KX_GDIP(GpStatus, GdipDeleteMatrix, (GpMatrix * matrix), (matrix))
KX_GDIP(GpStatus, GdipSetMatrixElements, (GpMatrix * matrix, REAL m11, REAL m12, REAL m21, REAL m22, REAL dx, REAL dy),
        (matrix, m11, m12, m21, m22, dx, dy))
KX_GDIP(GpStatus, GdipGetMatrixElements, (const GpMatrix* matrix, REAL* matrixOut), (matrix, matrixOut))
KX_GDIP(GpStatus, GdipMultiplyMatrix, (GpMatrix * matrix, GpMatrix* matrix2, INT order), (matrix, matrix2, order))
KX_GDIP(GpStatus, GdipTranslateMatrix, (GpMatrix * matrix, REAL offsetX, REAL offsetY, INT order),
        (matrix, offsetX, offsetY, order))
KX_GDIP(GpStatus, GdipScaleMatrix, (GpMatrix * matrix, REAL scaleX, REAL scaleY, INT order),
        (matrix, scaleX, scaleY, order))
KX_GDIP(GpStatus, GdipRotateMatrix, (GpMatrix * matrix, REAL angle, INT order), (matrix, angle, order))
KX_GDIP(GpStatus, GdipInvertMatrix, (GpMatrix * matrix), (matrix))
KX_GDIP(GpStatus, GdipTransformMatrixPoints, (GpMatrix * matrix, GpPointF* pts, INT count), (matrix, pts, count))
KX_GDIP(GpStatus, GdipIsMatrixIdentity, (const GpMatrix* matrix, BOOL* result), (matrix, result))
KX_GDIP(GpStatus, GdipIsMatrixInvertible, (const GpMatrix* matrix, BOOL* result), (matrix, result))

// Paths
KX_GDIP(GpStatus, GdipCreatePath, (INT brushMode, GpPath** path), (brushMode, path))
KX_GDIP(GpStatus, GdipCreatePath2, (const GpPointF* points, const BYTE* types, INT count, INT fillMode, GpPath** path),
        (points, types, count, fillMode, path))
KX_GDIP(GpStatus, GdipClonePath, (GpPath * path, GpPath** clonePath), (path, clonePath))
KX_GDIP(GpStatus, GdipDeletePath, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipResetPath, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipGetPointCount, (GpPath * path, INT* count), (path, count))
KX_GDIP(GpStatus, GdipGetPathTypes, (GpPath * path, BYTE* types, INT count), (path, types, count))
KX_GDIP(GpStatus, GdipGetPathPoints, (GpPath * path, GpPointF* points, INT count), (path, points, count))
KX_GDIP(GpStatus, GdipGetPathFillMode, (GpPath * path, INT* fillmode), (path, fillmode))
KX_GDIP(GpStatus, GdipSetPathFillMode, (GpPath * path, INT fillmode), (path, fillmode))
KX_GDIP(GpStatus, GdipGetPathData, (GpPath * path, GpPathData* pathData), (path, pathData))
KX_GDIP(GpStatus, GdipStartPathFigure, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipClosePathFigure, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipClosePathFigures, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipSetPathMarker, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipClearPathMarkers, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipReversePath, (GpPath * path), (path))
KX_GDIP(GpStatus, GdipGetPathLastPoint, (GpPath * path, GpPointF* lastPoint), (path, lastPoint))
KX_GDIP(GpStatus, GdipAddPathLine, (GpPath * path, REAL x1, REAL y1, REAL x2, REAL y2), (path, x1, y1, x2, y2))
KX_GDIP(GpStatus, GdipAddPathLine2, (GpPath * path, const GpPointF* points, INT count), (path, points, count))
KX_GDIP_ADAPTED(GpStatus, GdipAddPathArc,
                (GpPath * path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle),
                (path, x, y, width, height, startAngle, sweepAngle))
KX_GDIP(GpStatus, GdipAddPathBezier,
        (GpPath * path, REAL x1, REAL y1, REAL x2, REAL y2, REAL x3, REAL y3, REAL x4, REAL y4),
        (path, x1, y1, x2, y2, x3, y3, x4, y4))
KX_GDIP(GpStatus, GdipAddPathBeziers, (GpPath * path, const GpPointF* points, INT count), (path, points, count))
KX_GDIP(GpStatus, GdipAddPathCurve, (GpPath * path, const GpPointF* points, INT count), (path, points, count))
KX_GDIP(GpStatus, GdipAddPathRectangle, (GpPath * path, REAL x, REAL y, REAL width, REAL height),
        (path, x, y, width, height))
KX_GDIP_ADAPTED(GpStatus, GdipAddPathEllipse, (GpPath * path, REAL x, REAL y, REAL width, REAL height),
                (path, x, y, width, height))
KX_GDIP(GpStatus, GdipAddPathPie,
        (GpPath * path, REAL x, REAL y, REAL width, REAL height, REAL startAngle, REAL sweepAngle),
        (path, x, y, width, height, startAngle, sweepAngle))
KX_GDIP(GpStatus, GdipAddPathPolygon, (GpPath * path, const GpPointF* points, INT count), (path, points, count))
KX_GDIP_ADAPTED(GpStatus, GdipAddPathPath, (GpPath * path, const GpPath* addingPath, BOOL connect),
                (path, addingPath, connect))
KX_GDIP(GpStatus, GdipAddPathString,
        (GpPath * path, const WCHAR* string, INT length, const GpFontFamily* family, INT style, REAL emSize,
         const GpRectF* layoutRect, const GpStringFormat* format),
        (path, string, length, family, style, emSize, layoutRect, format))
KX_GDIP(GpStatus, GdipFlattenPath, (GpPath * path, GpMatrix* matrix, REAL flatness), (path, matrix, flatness))
// Built by the binding (GdiPlusOutline.cpp, with Clipper): libgdiplus answers
// NotImplemented.
KX_GDIP_OWN(GpStatus, GdipWindingModeOutline, (GpPath * path, GpMatrix* matrix, REAL flatness),
            (path, matrix, flatness))
// Built by the binding (GdiPlusPaths.cpp): libgdiplus leaves the path as it was.
KX_GDIP_OWN(GpStatus, GdipWidenPath, (GpPath * nativePath, GpPen* pen, GpMatrix* matrix, REAL flatness),
            (nativePath, pen, matrix, flatness))
KX_GDIP(GpStatus, GdipTransformPath, (GpPath * path, GpMatrix* matrix), (path, matrix))
KX_GDIP_ADAPTED(GpStatus, GdipGetPathWorldBounds,
                (GpPath * path, GpRectF* bounds, const GpMatrix* matrix, const GpPen* pen), (path, bounds, matrix, pen))
// Built by the binding (GdiPlusPaths.cpp): libgdiplus answers for a point a
// pixel or so away.
KX_GDIP_OWN(GpStatus, GdipIsVisiblePathPoint, (GpPath * path, REAL x, REAL y, GpGraphics* graphics, BOOL* result),
            (path, x, y, graphics, result))
// Built by the binding (GdiPlusPaths.cpp): libgdiplus answers for a band
// narrower than the pen draws.
KX_GDIP_OWN(GpStatus, GdipIsOutlineVisiblePathPoint,
            (GpPath * path, REAL x, REAL y, GpPen* pen, GpGraphics* graphics, BOOL* result),
            (path, x, y, pen, graphics, result))

// Regions
KX_GDIP(GpStatus, GdipCreateRegion, (GpRegion * *region), (region))
KX_GDIP(GpStatus, GdipCreateRegionRect, (const GpRectF* rect, GpRegion** region), (rect, region))
KX_GDIP(GpStatus, GdipCreateRegionPath, (GpPath * path, GpRegion** region), (path, region))
KX_GDIP_ADAPTED(GpStatus, GdipCreateRegionRgnData, (const BYTE* regionData, INT size, GpRegion** region),
                (regionData, size, region))
KX_GDIP(GpStatus, GdipCreateRegionHrgn, (HRGN hRgn, GpRegion** region), (hRgn, region))
KX_GDIP(GpStatus, GdipCloneRegion, (GpRegion * region, GpRegion** cloneRegion), (region, cloneRegion))
KX_GDIP(GpStatus, GdipDeleteRegion, (GpRegion * region), (region))
KX_GDIP(GpStatus, GdipSetInfinite, (GpRegion * region), (region))
KX_GDIP(GpStatus, GdipSetEmpty, (GpRegion * region), (region))
KX_GDIP_ADAPTED(GpStatus, GdipCombineRegionRect, (GpRegion * region, const GpRectF* rect, INT combineMode),
                (region, rect, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipCombineRegionRectI, (GpRegion * region, const GpRect* rect, INT combineMode),
                (region, rect, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipCombineRegionPath, (GpRegion * region, GpPath* path, INT combineMode),
                (region, path, combineMode))
KX_GDIP_ADAPTED(GpStatus, GdipCombineRegionRegion, (GpRegion * region, GpRegion* region2, INT combineMode),
                (region, region2, combineMode))
KX_GDIP(GpStatus, GdipTranslateRegion, (GpRegion * region, REAL dx, REAL dy), (region, dx, dy))
KX_GDIP(GpStatus, GdipTranslateRegionI, (GpRegion * region, INT dx, INT dy), (region, dx, dy))
KX_GDIP_ADAPTED(GpStatus, GdipTransformRegion, (GpRegion * region, GpMatrix* matrix), (region, matrix))
KX_GDIP(GpStatus, GdipGetRegionBounds, (GpRegion * region, GpGraphics* graphics, GpRectF* rect),
        (region, graphics, rect))
KX_GDIP(GpStatus, GdipGetRegionHRgn, (GpRegion * region, GpGraphics* graphics, HRGN* hRgn), (region, graphics, hRgn))
KX_GDIP(GpStatus, GdipIsEmptyRegion, (GpRegion * region, GpGraphics* graphics, BOOL* result),
        (region, graphics, result))
KX_GDIP(GpStatus, GdipIsInfiniteRegion, (GpRegion * region, GpGraphics* graphics, BOOL* result),
        (region, graphics, result))
KX_GDIP_ADAPTED(GpStatus, GdipIsEqualRegion, (GpRegion * region, GpRegion* region2, GpGraphics* graphics, BOOL* result),
                (region, region2, graphics, result))
KX_GDIP(GpStatus, GdipGetRegionDataSize, (GpRegion * region, UINT* bufferSize), (region, bufferSize))
KX_GDIP(GpStatus, GdipGetRegionData, (GpRegion * region, BYTE* buffer, UINT bufferSize, UINT* sizeFilled),
        (region, buffer, bufferSize, sizeFilled))
KX_GDIP_ADAPTED(GpStatus, GdipIsVisibleRegionPoint,
                (GpRegion * region, REAL x, REAL y, GpGraphics* graphics, BOOL* result),
                (region, x, y, graphics, result))
KX_GDIP_ADAPTED(GpStatus, GdipIsVisibleRegionPointI,
                (GpRegion * region, INT x, INT y, GpGraphics* graphics, BOOL* result), (region, x, y, graphics, result))
KX_GDIP_ADAPTED(GpStatus, GdipIsVisibleRegionRect,
                (GpRegion * region, REAL x, REAL y, REAL width, REAL height, GpGraphics* graphics, BOOL* result),
                (region, x, y, width, height, graphics, result))
KX_GDIP_ADAPTED(GpStatus, GdipIsVisibleRegionRectI,
                (GpRegion * region, INT x, INT y, INT width, INT height, GpGraphics* graphics, BOOL* result),
                (region, x, y, width, height, graphics, result))
KX_GDIP_ADAPTED(GpStatus, GdipGetRegionScansCount, (GpRegion * region, UINT* count, GpMatrix* matrix),
                (region, count, matrix))
KX_GDIP_ADAPTED(GpStatus, GdipGetRegionScans, (GpRegion * region, GpRectF* rects, INT* count, GpMatrix* matrix),
                (region, rects, count, matrix))

// Images. The loaders read the file or stream themselves and decode it with the
// binding's decoders (GdiPlusImageDecoders.h); the stream forms of saving
// write an IStreamAccess through libgdiplus's callback interface; the binding
// writes 32-bit bitmaps as PNG itself (GdiPlusImageEncoding.h), and gives
// libgdiplus's other encoders a straight-alpha copy of a premultiplied
// bitmap. Disposing,
// copying and the raw format know the images those decoders made.
KX_GDIP_OWN(GpStatus, GdipLoadImageFromFile, (const WCHAR* filename, GpImage** image), (filename, image))
KX_GDIP_OWN(GpStatus, GdipLoadImageFromFileICM, (const WCHAR* filename, GpImage** image), (filename, image))
KX_GDIP_OWN(GpStatus, GdipLoadImageFromStream, (IStreamAccess * stream, GpImage** image), (stream, image))
KX_GDIP_OWN(GpStatus, GdipLoadImageFromStreamICM, (IStreamAccess * stream, GpImage** image), (stream, image))
KX_GDIP_ADAPTED(GpStatus, GdipSaveImageToFile,
                (GpImage * image, const WCHAR* filename, const CLSID* clsidEncoder,
                 const EncoderParameters* encoderParams),
                (image, filename, clsidEncoder, encoderParams))
KX_GDIP_OWN(GpStatus, GdipSaveImageToStream,
            (GpImage * image, IStreamAccess* stream, const CLSID* clsidEncoder, const EncoderParameters* encoderParams),
            (image, stream, clsidEncoder, encoderParams))
KX_GDIP(GpStatus, GdipLoadImageFromDelegate_linux,
        (StreamGetHeaderCallback getHeader, StreamGetBytesCallback getBytes, StreamPutBytesCallback putBytes,
         StreamSeekCallback seek, StreamCloseCallback close, StreamSizeCallback size, GpImage** image),
        (getHeader, getBytes, putBytes, seek, close, size, image))
KX_GDIP(GpStatus, GdipSaveImageToDelegate_linux,
        (GpImage * image, StreamGetBytesCallback getBytes, StreamPutBytesCallback putBytes, StreamSeekCallback seek,
         StreamCloseCallback close, StreamSizeCallback size, const CLSID* clsidEncoder,
         const EncoderParameters* encoderParams),
        (image, getBytes, putBytes, seek, close, size, clsidEncoder, encoderParams))
KX_GDIP_ADAPTED(GpStatus, GdipCloneImage, (GpImage * image, GpImage** cloneImage), (image, cloneImage))
KX_GDIP_ADAPTED(GpStatus, GdipDisposeImage, (GpImage * image), (image))
KX_GDIP(GpStatus, GdipGetImageBounds, (GpImage * image, GpRectF* srcRect, INT* srcUnit), (image, srcRect, srcUnit))
KX_GDIP(GpStatus, GdipGetImageWidth, (GpImage * image, UINT* width), (image, width))
KX_GDIP(GpStatus, GdipGetImageHeight, (GpImage * image, UINT* height), (image, height))
KX_GDIP(GpStatus, GdipGetImageHorizontalResolution, (GpImage * image, REAL* resolution), (image, resolution))
KX_GDIP(GpStatus, GdipGetImageVerticalResolution, (GpImage * image, REAL* resolution), (image, resolution))
KX_GDIP(GpStatus, GdipGetImageFlags, (GpImage * image, UINT* flags), (image, flags))
KX_GDIP(GpStatus, GdipGetImageType, (GpImage * image, INT* type), (image, type))
KX_GDIP_ADAPTED(GpStatus, GdipGetImageRawFormat, (GpImage * image, GpGUID* format), (image, format))
KX_GDIP(GpStatus, GdipGetImagePixelFormat, (GpImage * image, PixelFormat* format), (image, format))
KX_GDIP(GpStatus, GdipGetImagePaletteSize, (GpImage * image, INT* size), (image, size))
KX_GDIP(GpStatus, GdipGetImagePalette, (GpImage * image, ColorPalette* palette, INT size), (image, palette, size))
KX_GDIP(GpStatus, GdipSetImagePalette, (GpImage * image, const ColorPalette* palette), (image, palette))
KX_GDIP(GpStatus, GdipGetImageThumbnail,
        (GpImage * image, UINT thumbWidth, UINT thumbHeight, GpImage** thumbImage, GetThumbnailImageAbort callback,
         void* callbackData),
        (image, thumbWidth, thumbHeight, thumbImage, callback, callbackData))
KX_GDIP(GpStatus, GdipImageRotateFlip, (GpImage * image, INT rfType), (image, rfType))
KX_GDIP(GpStatus, GdipGetImageEncodersSize, (UINT * numEncoders, UINT* size), (numEncoders, size))
KX_GDIP(GpStatus, GdipGetImageEncoders, (UINT numEncoders, UINT size, ImageCodecInfo* encoders),
        (numEncoders, size, encoders))
KX_GDIP(GpStatus, GdipGetImageDecodersSize, (UINT * numDecoders, UINT* size), (numDecoders, size))
KX_GDIP(GpStatus, GdipGetImageDecoders, (UINT numDecoders, UINT size, ImageCodecInfo* decoders),
        (numDecoders, size, decoders))

// Bitmaps. A locked bitmap keeps a private record inside the binding until it
// is unlocked with the BitmapData that GdipBitmapLockBits filled.
KX_GDIP(GpStatus, GdipCreateBitmapFromScan0,
        (INT width, INT height, INT stride, PixelFormat format, BYTE* scan0, GpBitmap** bitmap),
        (width, height, stride, format, scan0, bitmap))
KX_GDIP_OWN(GpStatus, GdipCreateBitmapFromFile, (const WCHAR* filename, GpBitmap** bitmap), (filename, bitmap))
KX_GDIP_OWN(GpStatus, GdipCreateBitmapFromFileICM, (const WCHAR* filename, GpBitmap** bitmap), (filename, bitmap))
KX_GDIP_OWN(GpStatus, GdipCreateBitmapFromStream, (IStreamAccess * stream, GpBitmap** bitmap), (stream, bitmap))
KX_GDIP_OWN(GpStatus, GdipCreateBitmapFromStreamICM, (IStreamAccess * stream, GpBitmap** bitmap), (stream, bitmap))
KX_GDIP(GpStatus, GdipCreateBitmapFromHBITMAP, (HBITMAP hbm, HPALETTE hpal, GpBitmap** bitmap), (hbm, hpal, bitmap))
KX_GDIP(GpStatus, GdipCreateBitmapFromHICON, (HICON hicon, GpBitmap** bitmap), (hicon, bitmap))
KX_GDIP(GpStatus, GdipCreateBitmapFromResource, (HINSTANCE hInstance, const WCHAR* lpBitmapName, GpBitmap** bitmap),
        (hInstance, lpBitmapName, bitmap))
KX_GDIP_ABSENT(GpStatus, GdipCreateBitmapFromDirectDrawSurface, (void* surface, GpBitmap** bitmap), (surface, bitmap))
KX_GDIP(GpStatus, GdipCreateHBITMAPFromBitmap, (GpBitmap * bitmap, HBITMAP* hbmReturn, ARGB background),
        (bitmap, hbmReturn, background))
KX_GDIP(GpStatus, GdipCreateHICONFromBitmap, (GpBitmap * bitmap, HICON* hbmReturn), (bitmap, hbmReturn))
KX_GDIP_ADAPTED(GpStatus, GdipCloneBitmapArea,
                (REAL x, REAL y, REAL width, REAL height, PixelFormat format, GpBitmap* srcBitmap,
                 GpBitmap** dstBitmap),
                (x, y, width, height, format, srcBitmap, dstBitmap))
KX_GDIP_ADAPTED(GpStatus, GdipCloneBitmapAreaI,
                (INT x, INT y, INT width, INT height, PixelFormat format, GpBitmap* srcBitmap, GpBitmap** dstBitmap),
                (x, y, width, height, format, srcBitmap, dstBitmap))
KX_GDIP_ADAPTED(GpStatus, GdipBitmapLockBits,
                (GpBitmap * bitmap, const GpRect* rect, UINT flags, PixelFormat format, BitmapData* lockedBitmapData),
                (bitmap, rect, flags, format, lockedBitmapData))
KX_GDIP_ADAPTED(GpStatus, GdipBitmapUnlockBits, (GpBitmap * bitmap, BitmapData* lockedBitmapData),
                (bitmap, lockedBitmapData))
KX_GDIP(GpStatus, GdipBitmapGetPixel, (GpBitmap * bitmap, INT x, INT y, ARGB* color), (bitmap, x, y, color))
KX_GDIP(GpStatus, GdipBitmapSetPixel, (GpBitmap * bitmap, INT x, INT y, ARGB color), (bitmap, x, y, color))
KX_GDIP(GpStatus, GdipBitmapSetResolution, (GpBitmap * bitmap, REAL xdpi, REAL ydpi), (bitmap, xdpi, ydpi))

// Image attributes
KX_GDIP(GpStatus, GdipCreateImageAttributes, (GpImageAttributes * *imageattr), (imageattr))
KX_GDIP(GpStatus, GdipCloneImageAttributes, (const GpImageAttributes* imageattr, GpImageAttributes** cloneImageattr),
        (imageattr, cloneImageattr))
KX_GDIP(GpStatus, GdipDisposeImageAttributes, (GpImageAttributes * imageattr), (imageattr))
KX_GDIP(GpStatus, GdipResetImageAttributes, (GpImageAttributes * imageattr, INT type), (imageattr, type))
KX_GDIP(GpStatus, GdipSetImageAttributesNoOp, (GpImageAttributes * imageattr, INT type, BOOL enableFlag),
        (imageattr, type, enableFlag))
KX_GDIP(GpStatus, GdipSetImageAttributesColorMatrix,
        (GpImageAttributes * imageattr, INT type, BOOL enableFlag, const ColorMatrix* colorMatrix,
         const ColorMatrix* grayMatrix, INT flags),
        (imageattr, type, enableFlag, colorMatrix, grayMatrix, flags))
KX_GDIP(GpStatus, GdipSetImageAttributesColorKeys,
        (GpImageAttributes * imageattr, INT type, BOOL enableFlag, ARGB colorLow, ARGB colorHigh),
        (imageattr, type, enableFlag, colorLow, colorHigh))
KX_GDIP(GpStatus, GdipSetImageAttributesGamma, (GpImageAttributes * imageattr, INT type, BOOL enableFlag, REAL gamma),
        (imageattr, type, enableFlag, gamma))
KX_GDIP(GpStatus, GdipSetImageAttributesThreshold,
        (GpImageAttributes * imageattr, INT type, BOOL enableFlag, REAL threshold),
        (imageattr, type, enableFlag, threshold))
KX_GDIP(GpStatus, GdipSetImageAttributesOutputChannel,
        (GpImageAttributes * imageattr, INT type, BOOL enableFlag, INT channelFlags),
        (imageattr, type, enableFlag, channelFlags))
KX_GDIP(GpStatus, GdipSetImageAttributesOutputChannelColorProfile,
        (GpImageAttributes * imageattr, INT type, BOOL enableFlag, const WCHAR* colorProfileFilename),
        (imageattr, type, enableFlag, colorProfileFilename))
KX_GDIP(GpStatus, GdipSetImageAttributesRemapTable,
        (GpImageAttributes * imageattr, INT type, BOOL enableFlag, UINT mapSize, const ColorMap* map),
        (imageattr, type, enableFlag, mapSize, map))
KX_GDIP(GpStatus, GdipSetImageAttributesWrapMode, (GpImageAttributes * imageattr, INT wrap, ARGB argb, BOOL clamp),
        (imageattr, wrap, argb, clamp))

// Custom line caps. The binding keeps the shape of each cap made from paths
// (libgdiplus does not draw it).
KX_GDIP_ADAPTED(GpStatus, GdipCreateCustomLineCap,
                (GpPath * fillPath, GpPath* strokePath, INT baseCap, REAL baseInset, GpCustomLineCap** customCap),
                (fillPath, strokePath, baseCap, baseInset, customCap))
KX_GDIP_ADAPTED(GpStatus, GdipDeleteCustomLineCap, (GpCustomLineCap * customCap), (customCap))
KX_GDIP_ADAPTED(GpStatus, GdipCloneCustomLineCap, (GpCustomLineCap * customCap, GpCustomLineCap** clonedCap),
                (customCap, clonedCap))
KX_GDIP(GpStatus, GdipGetCustomLineCapType, (GpCustomLineCap * customCap, INT* capType), (customCap, capType))
KX_GDIP(GpStatus, GdipSetCustomLineCapStrokeCaps, (GpCustomLineCap * customCap, INT startCap, INT endCap),
        (customCap, startCap, endCap))
KX_GDIP(GpStatus, GdipGetCustomLineCapStrokeCaps, (GpCustomLineCap * customCap, INT* startCap, INT* endCap),
        (customCap, startCap, endCap))
KX_GDIP(GpStatus, GdipSetCustomLineCapStrokeJoin, (GpCustomLineCap * customCap, INT lineJoin), (customCap, lineJoin))
KX_GDIP(GpStatus, GdipGetCustomLineCapStrokeJoin, (GpCustomLineCap * customCap, INT* lineJoin), (customCap, lineJoin))
KX_GDIP(GpStatus, GdipSetCustomLineCapBaseCap, (GpCustomLineCap * customCap, INT baseCap), (customCap, baseCap))
KX_GDIP(GpStatus, GdipGetCustomLineCapBaseCap, (GpCustomLineCap * customCap, INT* baseCap), (customCap, baseCap))
KX_GDIP(GpStatus, GdipSetCustomLineCapBaseInset, (GpCustomLineCap * customCap, REAL inset), (customCap, inset))
KX_GDIP(GpStatus, GdipGetCustomLineCapBaseInset, (GpCustomLineCap * customCap, REAL* inset), (customCap, inset))
KX_GDIP(GpStatus, GdipSetCustomLineCapWidthScale, (GpCustomLineCap * customCap, REAL widthScale),
        (customCap, widthScale))
KX_GDIP(GpStatus, GdipGetCustomLineCapWidthScale, (GpCustomLineCap * customCap, REAL* widthScale),
        (customCap, widthScale))
KX_GDIP(GpStatus, GdipCreateAdjustableArrowCap, (REAL height, REAL width, BOOL isFilled, GpAdjustableArrowCap** cap),
        (height, width, isFilled, cap))
KX_GDIP(GpStatus, GdipSetAdjustableArrowCapHeight, (GpAdjustableArrowCap * cap, REAL height), (cap, height))
KX_GDIP(GpStatus, GdipGetAdjustableArrowCapHeight, (GpAdjustableArrowCap * cap, REAL* height), (cap, height))
KX_GDIP(GpStatus, GdipSetAdjustableArrowCapWidth, (GpAdjustableArrowCap * cap, REAL width), (cap, width))
KX_GDIP(GpStatus, GdipGetAdjustableArrowCapWidth, (GpAdjustableArrowCap * cap, REAL* width), (cap, width))
KX_GDIP(GpStatus, GdipSetAdjustableArrowCapMiddleInset, (GpAdjustableArrowCap * cap, REAL middleInset),
        (cap, middleInset))
KX_GDIP(GpStatus, GdipGetAdjustableArrowCapMiddleInset, (GpAdjustableArrowCap * cap, REAL* middleInset),
        (cap, middleInset))
KX_GDIP(GpStatus, GdipSetAdjustableArrowCapFillState, (GpAdjustableArrowCap * cap, BOOL fillState), (cap, fillState))
KX_GDIP(GpStatus, GdipGetAdjustableArrowCapFillState, (GpAdjustableArrowCap * cap, BOOL* fillState), (cap, fillState))

#undef KX_GDIP
#undef KX_GDIP_ADAPTED
#undef KX_GDIP_OWN
#undef KX_GDIP_ABSENT
