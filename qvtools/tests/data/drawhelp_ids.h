// Resources of the tools library's test program.
#pragma once

// A strip of two 16 x 16 images: red with a white 4 x 4 square at (4, 4), and blue with a
// green bottom row.
#define IDB_DRAWHELP_STRIP 301
