/*
 * Supplies two kinds of table cell as operation tables: a live check box and a picture that is
 * only painted. For the check box, the create function makes and subclasses a child window whose
 * messages go through the shared forwarding procedure. Setting loads a cell's value into that
 * window as a truth value, and getting puts its check state into the table's newValue. The picture
 * has no window and takes the cell's format as the name of its image.
 */
#include "vynor/XtWinLib/hxbutt.h"

#include <string>

#include "platform/afx_gdi.h"
#include "vynor/Bilder/QV_Image.h"
#include "vynor/XtWinLib/HButt.h"
#include "vynor/XtWinLib/HCtlBase.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxprops.h"
#include "vynor/XtWinLib/hxprpmgr.h"
#include "vynor/XtWinLib/hxval.h"
#include "vynor/XtWinLib/hxwin.h"

namespace {

constexpr int kControlId = kHXKindButton;
// Check box type, auto, doubled and flat (HButt.h).
constexpr DWORD kButtonStyle = 0x1C02;
constexpr int kTextSize = 128;

// The check box's window text: the library's default check-box text with the text placed at
// position 4 and the value read as a 32-bit integer.
std::u16string ButtonText() {
  WCHAR text[kTextSize] = {};
  HCtlDescriptor(kHBCheck, text, kTextSize, u"");
  std::u16string built = text;
  // Positions count from zero. The size checks matter because the string ends at the descriptor's
  // first null, so a shorter text has no such position.
  if (built.size() > 1) built[1] = u'4';
  if (built.size() > 3) built[3] = u'l';
  return built;
}

LPCWSTR NoText(HDC, const RECT*, HXTable*, DWORD, HXSet*) { return nullptr; }

HWND TableWindow(const HXTable* table) { return table && table->lpI ? table->lpI->head.window : nullptr; }

const HXCtlOps kButtonOps{.WndProc = HXButtWndProc,
                          .PaintText = NoText,
                          .CreateCtl = HXButtCreate,
                          .IsModified = HXDefIsModified,
                          .GetCtlData = HXButtGetCtlData,
                          .SetCtlData = HXButtSetCtlData};

// A picture cell has no control: the current cell stays in the table.
const HXCtlOps kPictureOps{.PaintText = HXPicturePaint};

}  // namespace

const HXCtlOps* HXButtOps() { return &kButtonOps; }
const HXCtlOps* HXPictureOps() { return &kPictureOps; }

LRESULT CALLBACK HXButtWndProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
  return HXCtlForwardProc(window, message, wParam, lParam, kHXKindButton, HButtWndProc);
}

HWND HXButtCreate(HWND, HWND parent, HINSTANCE instance) {
  const std::u16string text = ButtonText();
  HWND window = CreateWindowEx(0, u"HButt", text.c_str(), WS_CHILD | kButtonStyle, 0, 0, 0, 0, parent,
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(kControlId)), instance, nullptr);
  if (window) HSubclass(window, HXButtWndProc);
  return window;
}

int HXButtGetCtlData(HWND control, HXTable* table, DWORD) {
  // A zero reply leaves newValue untouched, yet the result is still 0, so the return value does
  // not tell the two cases apart.
  if (SendMessage(control, HCM_GETBYUSER, 0, 0) == 0) return 0;
  HXVal& value = table->newValue;
  HXValEmpty(&value);
  value.type = HXV_BOOL;
  // Any nonzero state counts as true, so an indeterminate box (2) also gives 1.0.
  value.data.number = SendMessage(control, BM_GETCHECK, 0, 0) != 0 ? 1.0 : 0.0;
  return 0;
}

int HXButtSetCtlData(HWND control, HXTable* table, DWORD, HXSet* set) {
  HXVal value{};
  // The conversion works in place, so it gets a copy and the set keeps its own type.
  HXValCopy(&value, &set->value);
  INT truth = 0;
  bool known = false;
  if (value.type != HXV_EMPTY && HXValConvert(TableWindow(table), &value, HXV_BOOL) == 0) {
    truth = static_cast<INT>(value.data.number);
    known = true;
  }
  HXValEmpty(&value);
  // An empty or unconvertible value sends a null pointer, which is distinct from a pointer to 0.
  // The address of a local will do because SendMessage returns only after handling.
  SendMessage(control, HBM_SETVALUE, 0, known ? reinterpret_cast<LPARAM>(&truth) : 0);
  return 0;
}

LPCWSTR HXPicturePaint(HDC dc, const RECT* rect, HXTable* table, DWORD, HXSet* set) {
  const LPCWSTR name = set->format;
  QV_CImage* image = name && name[0] ? HXGetCellImage(table, name) : nullptr;
  if (!image) return nullptr;
  const bool natural = (set->control.second & kHXPictureNaturalSize) != 0;
  // At natural size the image may reach past the cell; otherwise it is stretched to the rectangle
  // without keeping its proportions.
  const int width = natural ? static_cast<int>(image->GetWidth()) : rect->right - rect->left;
  const int height = natural ? static_cast<int>(image->GetHeight()) : rect->bottom - rect->top;
  image->Draw(CDC::FromHandle(dc), rect->left, rect->top, width, height, 0, SRCCOPY);
  return nullptr;
}
