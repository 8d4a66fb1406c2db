#pragma once

#include "graphics/KxGdiPlusGraphics.Object.h"
