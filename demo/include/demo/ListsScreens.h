// The demo project's list screens in their frame "_Lists": "Alarms", the alarm message list
// (screen type 2), and "Events", the chronological event list (screen type 4), each a list
// element filling the screen with the entry count above it.
#pragma once

#include "platform/afx_gdi.h"
#include "demo/ProjectFolderWriter.h"

inline constexpr char16_t DEMO_ALARMS_SCREEN[] = u"Alarms";
inline constexpr char16_t DEMO_EVENTS_SCREEN[] = u"Events";
inline constexpr char16_t DEMO_LISTS_FRAME[] = u"_Lists";
// Where the lists show their rows.
inline const CRect DEMO_LIST_RECT{4, 28, 396, 290};

// Adds the two screens and their frame to the project.
void AddListsScreens(CDemoProject& demo);
