// Numbers of the math driver's texts. They are texts of the language library.
#pragma once

// "Source variable %s/%u for mathematics missing. Mathematics variable %s/%s disabled!"
#define IDS_MATHE_SOURCE_MISSING 7846
// "Advise for source variable %s/%s failed. Mathematics variable %s/%s disabled!"
#define IDS_MATHE_ADVISE_FAILED 7847
