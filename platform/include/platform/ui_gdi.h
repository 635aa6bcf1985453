// Drawing: device contexts, drawing objects, regions, bitmaps and pictures.
#pragma once

#include "platform/ui_bitmap.h"
#include "platform/ui_dc.h"
#include "platform/ui_dc_blit.h"
#include "platform/ui_dc_draw.h"
#include "platform/ui_dc_text.h"
#include "platform/ui_picture.h"
#include "platform/ui_gdiobj.h"
#include "platform/ui_region.h"
