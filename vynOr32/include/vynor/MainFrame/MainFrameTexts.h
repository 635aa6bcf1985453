// The language library's texts of the main frame, its controls and keyboard screens.
#pragma once

// The desktop overview window's title.
#define IDS_DESKTOP_OVERVIEW_TITLE 4315
// The keyboard filter's properties.
#define IDS_KBD_FILTER_TEXT 23673
#define IDS_KBD_FILTER_MIN 23674
#define IDS_KBD_FILTER_MAX 23675
