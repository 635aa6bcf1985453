// The demo project's revision screen "Revision" (screen type 3) in the frame "_Lists": the last
// hour of the archive "SR" in its value list, with the title, the row count, delete and print;
// the start screen's button "Revision" opens it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_REVISION_SCREEN[] = u"Revision";
// Below the bar, right of the multi-binary element, clear of the frames open at the start.
inline const CRect DEMO_REVISION_BUTTON_RECT{600, 480, 700, 506};
inline constexpr DWORD DEMO_FKT_OPEN_REVISION = 61;

void AddRevisionScreen(CDemoProject& demo);
