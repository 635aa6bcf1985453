// The input box: a prompt, an edit with a default text, OK and Cancel, drawn as the layer's own
// dialog from a template built in memory, as the message boxes are.
#include <algorithm>
#include <string>
#include <vector>

#include "DialogBuilder.h"
#include "DialogState.h"
#include "platform/ui_controls.h"
#include "platform/ui_dialog.h"
#include "platform/ui_display.h"

namespace {

constexpr int kPromptId = 0xFFFF;

// Dialog units: the prompt at the left, the buttons at the right, the edit across the foot.
std::vector<BYTE> InputTemplate(const std::u16string& prompt, const std::u16string& caption,
                                const std::u16string& text) {
  vyn::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME, 0, 0, 0, 252, 92, caption, 8,
                               u"Tahoma");
  t.Item(SS_NOPREFIX | SS_LEFT, 0, 7, 7, 178, 56, kPromptId, 0x0082, prompt);
  t.Item(WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, 195, 7, 50, 14, IDOK, 0x0080, u"OK");
  t.Item(WS_TABSTOP | BS_PUSHBUTTON, 0, 195, 25, 50, 14, IDCANCEL, 0x0080, u"Cancel");
  t.Item(WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 7, 70, 238, 14, vyn::kInputBoxEditId, 0x0081, text);
  return t.Bytes();
}

struct InputState {
  int x;
  int y;
  std::u16string* text;
};

// At the position asked for; without one centred across the screen, a third down.
void Place(HWND dlg, const InputState& state) {
  RECT r;
  GetWindowRect(dlg, &r);
  const int cx = r.right - r.left;
  const int cy = r.bottom - r.top;
  const SIZE screen = vyn::DisplayScreenSize();
  const int left = state.x >= 0 ? state.x : (screen.cx - cx) / 2;
  const int top = state.y >= 0 ? state.y : (screen.cy - cy) / 3;
  SetWindowPos(dlg, nullptr, left, top, cx, cy, SWP_NOZORDER | SWP_NOACTIVATE);
}

INT_PTR InputProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* state = vyn::DialogStateOf<InputState>(dlg, msg, lParam);
  if (!state) return FALSE;
  switch (msg) {
    case WM_INITDIALOG: {
      Place(dlg, *state);
      HWND edit = GetDlgItem(dlg, vyn::kInputBoxEditId);
      SendMessage(edit, EM_SETSEL, 0, -1);
      vyn::SetDialogFocus(dlg, edit);
      return FALSE;
    }
    case WM_COMMAND: {
      const int id = LOWORD(wParam);
      if (id == IDOK) {
        HWND edit = GetDlgItem(dlg, vyn::kInputBoxEditId);
        std::u16string text(static_cast<std::size_t>(GetWindowTextLength(edit)) + 1, u'\0');
        const int length = GetWindowText(edit, text.data(), static_cast<int>(text.size()));
        text.resize(static_cast<std::size_t>(std::max(0, length)));
        *state->text = std::move(text);
      }
      if (id == IDOK || id == IDCANCEL) EndDialog(dlg, id);
      return TRUE;
    }
    default:
      return FALSE;
  }
}

}  // namespace

namespace vyn {

int InputTextBox(HWND hWnd, LPCWSTR lpPrompt, LPCWSTR lpCaption, std::u16string& text, int x, int y) {
  InputState state{x, y, &text};
  const std::vector<BYTE> tpl = InputTemplate(lpPrompt ? lpPrompt : u"", lpCaption ? lpCaption : u"", text);
  const INT_PTR result =
      RunModalDialog(nullptr, tpl.data(), tpl.size(), hWnd, InputProc, reinterpret_cast<LPARAM>(&state));
  return result < 0 ? 0 : static_cast<int>(result);
}

}  // namespace vyn
