// The operator's side of a set value given by parameters: which value is meant (fixed,
// relative step, toggle, text), and its hand-over to the interlocking check, which writes it.
#pragma once

#include "platform/framework.h"

class CFktSwNeu;
class CTempLogin;

// 0 when the parameters name no variable that takes set values, or when the value would have
// to be asked for (keyboard screens and set value dialogs are not in this runtime: logged
// once); 1 otherwise. With IsWriteSync the write waits up to 30 s for the acknowledgement.
int InputParameterSetValue(HWND hParent, CFktSwNeu& parameters, WPARAM wPosition1, LPARAM lPosition2, SHORT nMonitor,
                           CTempLogin* pLogin, BOOL bFromElement);
