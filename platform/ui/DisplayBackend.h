// What a display backend is to the display (Display.cpp).
#pragma once

#include <memory>
#include <string>

#include "platform/ui_surface.h"

namespace vyn {

class DisplayBackendImpl {
 public:
  virtual ~DisplayBackendImpl() = default;
  virtual const char* Name() const = 0;
};

// A real window of the given size with its own event and presentation thread; null, with the
// reason, when no display server can be reached.
std::unique_ptr<DisplayBackendImpl> OpenSdlBackend(int cx, int cy, std::string* error);
// Composes the visible top-level windows into the frame.
void ComposeInto(Surface& frame);
// On the sdl thread: shows the current cursor (vyn::DisplayedCursor) in the window, and lets
// it go before the window closes.
void PresentSdlCursor();
void ReleaseSdlCursor();

}  // namespace vyn
