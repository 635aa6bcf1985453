// The objects behind icon and cursor handles, shared by the icon and cursor sources.
#pragma once

#include <memory>

#include "platform/handles.h"
#include "platform/ui_picture.h"

namespace vyn {

class IconObject : public KernelObject {
 public:
  IconObject(Picture p, POINT hot, bool isCursor) : picture(std::move(p)), hotSpot(hot), cursor(isCursor) {}
  const Picture picture;  // premultiplied 0xAARRGGBB, rows top-down
  const POINT hotSpot;
  const bool cursor;
};

std::shared_ptr<IconObject> LookupIcon(HICON icon);

// The standard cursor (IDC_*) or icon (IDI_*), drawn once; null for another name.
HICON StandardIcon(LPCWSTR name, bool cursor);
// Draws a standard cursor or icon into a picture of the system's size; false for an unknown id.
bool DrawStandardIcon(WORD id, bool cursor, Picture& out, POINT& hotSpot);

}  // namespace vyn
