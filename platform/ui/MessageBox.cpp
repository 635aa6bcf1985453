// Message boxes, drawn as the layer's own dialog, and the message beep.
#include "DialogState.h"

// The layer has no sound output: the beep is silent.
BOOL MessageBeep(UINT) { return TRUE; }
