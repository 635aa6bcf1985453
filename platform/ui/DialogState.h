// What the dialog manager keeps per dialog window, and the helpers its parts share.
#pragma once

#include <cstddef>
#include <memory>

#include "platform/ui_dialog.h"
#include "platform/ui_gdiobj.h"

namespace vyn {

struct DialogInfo {
  DLGPROC proc = nullptr;
  HFONT font = nullptr;       // the template's font, or one given by WM_SETFONT
  HFONT ownedFont = nullptr;  // made from the template; deleted with the dialog, as controls may hold it
  SIZE units{};             // base units: average character width and height
  UINT defId = 0;           // DM_SETDEFID; 0 for none
  HWND savedFocus = nullptr;
  bool modal = false;
  bool ended = false;
  INT_PTR result = 0;
};

// Creates a dialog from a template of at most `size` bytes (modal: for the modal loop, which
// shows it), and runs a modal dialog to its end.
HWND CreateDialogFromTemplate(HINSTANCE instance, const BYTE* data, std::size_t size, HWND parent, DLGPROC proc,
                              LPARAM param, bool modal);
INT_PTR RunModalDialog(HINSTANCE instance, const BYTE* data, std::size_t size, HWND parent, DLGPROC proc,
                       LPARAM param);

// The record of a dialog window of this program, or null.
std::shared_ptr<DialogInfo> DialogInfoOf(HWND hwnd);
// The base units of a font (null: the system font).
SIZE FontBaseUnits(HFONT font);

// Moves the focus to a control of the dialog as Tab does: an edit's text is selected and the
// default push button's look follows the focus.
void SetDialogFocus(HWND hDlg, HWND hCtl);
// The dialog code a control answers, 0 for a null window.
UINT DialogCode(HWND hCtl, const MSG* msg = nullptr);

// The state object a dialog procedure keeps in DWLP_USER: WM_INITDIALOG's parameter stores it;
// null for the messages that come before.
template <class STATE>
STATE* DialogStateOf(HWND hDlg, UINT msg, LPARAM lParam) {
  if (msg == WM_INITDIALOG) SetWindowLongPtr(hDlg, DWLP_USER, lParam);
  return reinterpret_cast<STATE*>(GetWindowLongPtr(hDlg, DWLP_USER));
}

}  // namespace vyn
