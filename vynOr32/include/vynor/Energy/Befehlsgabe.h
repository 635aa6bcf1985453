// The start of the command features: BefehlsgabeInit registers the push-button window class of
// the command screens and the command features' element types with the application, and reads
// the command element's settings of section "Befehlsgabe" of VYNOR6.INI.
#pragma once

#include "platform/framework.h"

// The process-wide settings; the values before the first BefehlsgabeInit are the defaults, and
// each BefehlsgabeInit takes the values held as the defaults of its reads.
struct CBefehlsgabeSettings {
  // Frame colours of the command element, normal and with the focus (a colour, or a palette
  // colour by a negative value).
  INT nFrameNormal = 0;
  INT nFrameFocus = 255;
  // Non-zero: a command element is deactivated after each command.
  INT nAutoSelectOff = 1;
};
CBefehlsgabeSettings& GetBefehlsgabeSettings();

// Registers the button class (always), then, with the screen-type registry, the element types,
// and reads the settings; answers 0.
int BefehlsgabeInit();
