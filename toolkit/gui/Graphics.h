// The toolkit's graphics: colours, fonts, pens, brushes, canvases, bitmaps and pictures, and
// the backend interfaces beneath them.
#pragma once

#include "toolkit/gui/GraphicsTypes.h"
#include "toolkit/gui/Color.h"
#include "toolkit/gui/Font.h"
#include "toolkit/gui/Pen.h"
#include "toolkit/gui/Brush.h"
#include "toolkit/gui/RasterOps.h"
#include "toolkit/gui/RasterImage.h"
#include "toolkit/gui/Region.h"
#include "toolkit/gui/FontEngine.h"
#include "toolkit/gui/DrawingDevice.h"
#include "toolkit/gui/Canvas.h"
#include "toolkit/gui/Graphic.h"
#include "toolkit/gui/Bitmap.h"
#include "toolkit/gui/Picture.h"
#include "toolkit/gui/ImageList.h"
#include "toolkit/gui/ImageCodecs.h"
#include "toolkit/gui/GraphicsBackend.h"
