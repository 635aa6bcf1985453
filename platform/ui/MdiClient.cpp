// The system class "MDICLIENT": the client window of a frame that holds child frames. It draws
// nothing of its own beyond the background its owner paints.
#include "Control.h"
#include "platform/ui_display.h"

namespace vyn {

namespace {

LRESULT MdiClientProc(HWND hWnd, UINT message, WPARAM wParam, LPARAM lParam) {
  return DefWindowProc(hWnd, message, wParam, lParam);
}

const SystemClass kMdiClientClass(u"MDICLIENT", MdiClientProc, 0, reinterpret_cast<HBRUSH>(COLOR_APPWORKSPACE + 1));

}  // namespace

}  // namespace vyn
