// The object model over the GDI+ flat interface (the unit KxGdiPlusGraphics):
// graphics objects (paths, gradients, brushes, pens, fonts, string formats,
// image attributes, line caps, images, regions) and the canvas they draw on.
// Its classes refer to each other, so the unit is written in sections, each
// naming the others through the declarations of the first.
#pragma once

#include "graphics/KxGdiPlusGraphics.Brush.h"
#include "graphics/KxGdiPlusGraphics.Canvas.h"
#include "graphics/KxGdiPlusGraphics.Font.h"
#include "graphics/KxGdiPlusGraphics.Gradient.h"
#include "graphics/KxGdiPlusGraphics.Image.h"
#include "graphics/KxGdiPlusGraphics.ImageAttributes.h"
#include "graphics/KxGdiPlusGraphics.LineCap.h"
#include "graphics/KxGdiPlusGraphics.Object.h"
#include "graphics/KxGdiPlusGraphics.Path.h"
#include "graphics/KxGdiPlusGraphics.Pen.h"
#include "graphics/KxGdiPlusGraphics.Region.h"
