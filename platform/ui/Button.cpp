// The "BUTTON" class: push buttons, check boxes, radio buttons, group boxes and owner-drawn
// buttons.
#include "StdControl.h"

#include <algorithm>
#include <string>

namespace vyn {
namespace {

// Turns window messages into button behaviour and draws the result. Mouse input runs through Press
// and Release and the space key through the WM_KEYDOWN and WM_KEYUP cases; both set m_pushed for
// the look and end in Click, which changes m_check for the automatic styles before BN_CLICKED goes
// out. The drawing methods read the same fields, so a state change sets its field first and then
// asks for a redraw, or calls DrawOwner for an owner-drawn button. The type is read from the
// window style at each use, so BM_SETSTYLE changes behaviour as well as looks.
constexpr int kBoxSize = 13;   // the square of a check box
constexpr int kTextGap = 4;    // between the box and the text

class Button : public StdControl {
 public:
  using StdControl::StdControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  UINT Type() const { return Style() & BS_TYPEMASK; }
  bool IsCheckType() const;
  bool IsRadio() const { return Type() == BS_RADIOBUTTON || Type() == BS_AUTORADIOBUTTON; }
  // Where this is false, the second press of a double click is handled as an ordinary press, so
  // two quick clicks on a check box toggle it twice.
  bool NotifiesDoubleClick() const { return IsRadio() || Type() == BS_OWNERDRAW || (Style() & BS_NOTIFY); }
  UINT DlgCode() const;
  void SetCheck(UINT check);
  void SetPushed(bool pushed);
  // What a complete press does: the automatic styles change their check, then BN_CLICKED.
  void Click();
  void UncheckGroupSiblings();
  void Press(LPARAM lParam, bool doubleClick);
  void Release(LPARAM lParam);

  void Paint();
  void DrawPush(HDC hdc, const RECT& rc, HBRUSH background);
  void DrawCheckOrRadio(HDC hdc, const RECT& rc);
  void DrawGroupBox(HDC hdc, const RECT& rc);
  // The text (or BM_SETIMAGE bitmap) in the rectangle with the style's alignment; the rectangle
  // it took is returned, for the focus rectangle.
  RECT DrawLabel(HDC hdc, const RECT& rc, UINT defaultAlign);
  void DrawOwner(UINT action);

  // Holds 0, 1 or 2 (unchecked, checked, indeterminate); Click does arithmetic on these values.
  UINT m_check = BST_UNCHECKED;
  bool m_pushed = false;
  bool m_tracking = false;  // the mouse button went down on the button and is held
  // Set by a space press that began here, so that a key-up without one does not click.
  bool m_spaceDown = false;
  // Not owned: nothing here deletes it, and BM_SETIMAGE hands the former handle back to the
  // sender.
  HANDLE m_image = nullptr;
  UINT m_imageType = IMAGE_BITMAP;
};

bool Button::IsCheckType() const {
  switch (Type()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
    case BS_3STATE:
    case BS_AUTO3STATE:
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return true;
    default:
      return false;
  }
}

// Besides serving the dialog keyboard, DLGC_RADIOBUTTON is what UncheckGroupSiblings looks for in
// a window's answer.
UINT Button::DlgCode() const {
  switch (Type()) {
    case BS_PUSHBUTTON:
      return DLGC_BUTTON | DLGC_UNDEFPUSHBUTTON;
    case BS_DEFPUSHBUTTON:
      return DLGC_BUTTON | DLGC_DEFPUSHBUTTON;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
      return DLGC_BUTTON | DLGC_RADIOBUTTON;
    case BS_GROUPBOX:
      return DLGC_STATIC;
    default:
      return DLGC_BUTTON;
  }
}

// Brings the value into the range the type allows: 2 stays indeterminate on a three-state box but
// becomes BST_CHECKED on a plain one. It sends no notification, so a BM_SETCHECK from the parent
// cannot come back as a BN_CLICKED.
void Button::SetCheck(UINT check) {
  if (!IsCheckType()) return;
  const bool threeState = Type() == BS_3STATE || Type() == BS_AUTO3STATE;
  check = check == BST_INDETERMINATE && threeState ? BST_INDETERMINATE : (check ? BST_CHECKED : BST_UNCHECKED);
  if (check == m_check) return;
  m_check = check;
  Redraw();
}

// The early return lets WM_MOUSEMOVE call this for every move without repainting. An owner-drawn
// button is drawn at once with ODA_SELECT, so the parent learns that only the pressed state
// changed.
void Button::SetPushed(bool pushed) {
  if (pushed == m_pushed) return;
  m_pushed = pushed;
  if (Type() == BS_OWNERDRAW)
    DrawOwner(ODA_SELECT);
  else
    Redraw();
}

// With siblings A (WS_GROUP), B, C and D (WS_GROUP), a call from C walks back to A, clears A and
// B, and stops at D.
void Button::UncheckGroupSiblings() {
  HWND self = Handle();
  HWND parent = GetParent(self);
  if (!parent) return;
  // The group runs from the nearest WS_GROUP window at or before this one to the next one.
  HWND first = self;
  while (!(GetWindowLong(first, GWL_STYLE) & WS_GROUP)) {
    HWND prev = GetWindow(first, GW_HWNDPREV);
    // With no WS_GROUP window before this one, the group starts at the first sibling.
    if (!prev) break;
    first = prev;
  }
  for (HWND w = first; w; w = GetWindow(w, GW_HWNDNEXT)) {
    // The first window is exempt, as it normally carries WS_GROUP itself and would end the loop at
    // once.
    if (w != first && (GetWindowLong(w, GWL_STYLE) & WS_GROUP)) break;
    // The button's own window is skipped, or the check just set would be cleared again.
    if (w != self && (SendMessage(w, WM_GETDLGCODE, 0, 0) & DLGC_RADIOBUTTON))
      SendMessage(w, BM_SETCHECK, BST_UNCHECKED, 0);
  }
}

void Button::Click() {
  switch (Type()) {
    case BS_AUTOCHECKBOX:
      SetCheck(m_check ? BST_UNCHECKED : BST_CHECKED);
      break;
    case BS_AUTO3STATE:
      // Steps 0, 1, 2 and back to 0: unchecked, checked, indeterminate.
      SetCheck((m_check + 1) % 3);
      break;
    case BS_AUTORADIOBUTTON:
      // The check moves before BN_CLICKED is sent, so a handler that reads the group finds this
      // button checked. Clicking a radio button that is already checked changes nothing but still
      // notifies.
      SetCheck(BST_CHECKED);
      UncheckGroupSiblings();
      break;
    // The non-automatic types keep their check; it is left to the receiver of BN_CLICKED to send
    // BM_SETCHECK.
    default:
      break;
  }
  NotifyCommand(BN_CLICKED);
}

void Button::Press(LPARAM, bool doubleClick) {
  // Returning before m_tracking is set makes the button-up that follows a no-op in Release, so
  // BN_DOUBLECLICKED is not followed by another BN_CLICKED.
  if (doubleClick && NotifiesDoubleClick()) {
    NotifyCommand(BN_DOUBLECLICKED);
    return;
  }
  if (Type() == BS_GROUPBOX) return;
  SetFocus(Handle());
  // With the capture, moves and the button-up still arrive when the pointer is outside, so the
  // button can rise and the press can be abandoned there.
  SetCapture(Handle());
  m_tracking = true;
  SetPushed(true);
}

void Button::Release(LPARAM lParam) {
  if (!m_tracking) return;
  // Cleared before the capture is released, so the WM_CAPTURECHANGED that causes finds no press to
  // cancel.
  m_tracking = false;
  RECT rc = ClientRect();
  // PtInRect leaves out the right and bottom edges: in a client area 80 wide, x = 79 is inside and
  // x = 80 is not.
  const bool inside = PtInRect(&rc, MousePoint(lParam)) != FALSE;
  SetPushed(false);
  if (GetCapture() == Handle()) ReleaseCapture();
  // Comes last, so code run by BN_CLICKED finds the button up and the capture free.
  if (inside) Click();
}

LRESULT Button::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_GETDLGCODE:
      return DlgCode();
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETTEXT: {
      LRESULT r = Default(message, wParam, lParam);
      Redraw();
      return r;
    }
    case BM_GETCHECK:
      return IsCheckType() ? m_check : 0;
    case BM_SETCHECK:
      SetCheck(static_cast<UINT>(wParam));
      return 0;
    case BM_GETSTATE:
      // A checked button that is pressed and has the focus gives 1 | 4 | 8 = 13.
      return m_check | (m_pushed ? BST_PUSHED : 0) | (Focused() ? BST_FOCUS : 0);
    case BM_SETSTATE:
      SetPushed(wParam != 0);
      return 0;
    case BM_SETSTYLE: {
      // Only the type bits are taken from wParam; alignment, BS_NOTIFY and the other style bits
      // keep their present values.
      DWORD style = (Style() & ~static_cast<DWORD>(BS_TYPEMASK)) | (static_cast<DWORD>(wParam) & BS_TYPEMASK);
      SetWindowLong(Handle(), GWL_STYLE, static_cast<LONG>(style));
      if (LOWORD(lParam)) Redraw();
      return 0;
    }
    case BM_CLICK:
      // Goes the same way as a real click, including focus and capture. The zero lParam is the
      // point (0, 0), which lies inside any client area that is not empty, so Release counts it as
      // a hit.
      SendMessage(Handle(), WM_LBUTTONDOWN, MK_LBUTTON, 0);
      SendMessage(Handle(), WM_LBUTTONUP, 0, 0);
      return 0;
    case BM_SETIMAGE: {
      HANDLE old = m_image;
      m_image = reinterpret_cast<HANDLE>(lParam);
      m_imageType = static_cast<UINT>(wParam);
      Redraw();
      return reinterpret_cast<LRESULT>(old);
    }
    case BM_GETIMAGE:
      return static_cast<UINT>(wParam) == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
    case WM_LBUTTONDOWN:
      Press(lParam, false);
      return 0;
    case WM_LBUTTONDBLCLK:
      Press(lParam, true);
      return 0;
    case WM_MOUSEMOVE:
      if (m_tracking) {
        RECT rc = ClientRect();
        SetPushed(PtInRect(&rc, MousePoint(lParam)) != FALSE);
      }
      return 0;
    case WM_LBUTTONUP:
      Release(lParam);
      return 0;
    case WM_CAPTURECHANGED:
      // Another window took the capture, so the press ends without a click. A message that names
      // this window itself is ignored.
      if (m_tracking && reinterpret_cast<HWND>(lParam) != Handle()) {
        m_tracking = false;
        SetPushed(false);
      }
      return 0;
    case WM_KEYDOWN:
      // Bit 30 is set when the key was already down. Testing it drops auto-repeat, and also a
      // space bar held since before the focus came here.
      if (wParam == VK_SPACE && !(lParam & 0x40000000) && Type() != BS_GROUPBOX) {
        m_spaceDown = true;
        SetPushed(true);
      }
      return 0;
    case WM_KEYUP:
      if (wParam == VK_SPACE && m_spaceDown) {
        m_spaceDown = false;
        SetPushed(false);
        Click();
      }
      return 0;
    case WM_SETFOCUS:
      if (Type() == BS_OWNERDRAW) DrawOwner(ODA_FOCUS);
      Redraw();
      if (Style() & BS_NOTIFY) NotifyCommand(BN_SETFOCUS);
      // An automatic radio button reached by the keyboard (not by a click) checks itself.
      if (Type() == BS_AUTORADIOBUTTON && !m_check && !(GetKeyState(VK_LBUTTON) & 0x8000)) Click();
      return 0;
    case WM_KILLFOCUS:
      // Losing the focus abandons a press by key or mouse without a click; a space key-up that
      // still arrives is then ignored.
      m_spaceDown = false;
      if (m_tracking && GetCapture() == Handle()) ReleaseCapture();
      m_tracking = false;
      SetPushed(false);
      if (Type() == BS_OWNERDRAW) DrawOwner(ODA_FOCUS);
      Redraw();
      if (Style() & BS_NOTIFY) NotifyCommand(BN_KILLFOCUS);
      return 0;
    default:
      return StdControl::WindowProc(message, wParam, lParam);
  }
}

void Button::Paint() {
  ControlPaint paint(Handle(), Font());
  HDC hdc = paint.Dc();
  if (!hdc) return;
  RECT rc = ClientRect();
  switch (Type()) {
    case BS_OWNERDRAW: {
      UINT state = (m_pushed ? ODS_SELECTED : 0) | (Focused() ? ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
      DrawItemByParent(hdc, ODT_BUTTON, 0, ODA_DRAWENTIRE, state, rc, 0);
      break;
    }
    case BS_GROUPBOX:
      DrawGroupBox(hdc, rc);
      break;
    case BS_PUSHBUTTON:
    case BS_DEFPUSHBUTTON:
    case BS_USERBUTTON:
      DrawPush(hdc, rc, CtlColor(hdc, WM_CTLCOLORBTN));
      break;
    // The check and radio types end up here; with BS_PUSHLIKE they look like push buttons and show
    // their check by staying down.
    default:
      if (Style() & BS_PUSHLIKE)
        DrawPush(hdc, rc, CtlColor(hdc, WM_CTLCOLORBTN));
      else
        DrawCheckOrRadio(hdc, rc);
      break;
  }
}

void Button::DrawOwner(UINT action) {
  // This draws outside WM_PAINT, on a device context of its own, so a hidden window has to be
  // ruled out here.
  if (!IsWindowVisible(Handle())) return;
  ControlDc dc(Handle(), Font());
  if (!dc.Dc()) return;
  UINT state = (m_pushed ? ODS_SELECTED : 0) | (Focused() ? ODS_FOCUS : 0) | (Enabled() ? 0 : ODS_DISABLED);
  DrawItemByParent(dc.Dc(), ODT_BUTTON, 0, action, state, ClientRect(), 0);
}

void Button::DrawPush(HDC hdc, const RECT& client, HBRUSH background) {
  FillRect(hdc, &client, background);
  RECT rc = client;
  if (Type() == BS_DEFPUSHBUTTON) {
    FrameRect(hdc, &rc, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    // The default button's black frame takes one pixel on each side, and the edge, label and focus
    // rectangle are laid out within it.
    InflateRect(&rc, -1, -1);
  }
  // A push-like button is down for any nonzero check, so the indeterminate state looks pressed
  // too.
  const bool down = m_pushed || ((Style() & BS_PUSHLIKE) && m_check);
  FillRect(hdc, &rc, GetSysColorBrush(COLOR_BTNFACE));
  RECT edge = rc;
  DrawEdge(hdc, &edge, down ? EDGE_SUNKEN : EDGE_RAISED, BF_RECT | BF_ADJUST);
  // Moves only the label, since the edge is already drawn.
  if (down) OffsetRect(&edge, 1, 1);
  SetBkMode(hdc, TRANSPARENT);
  SetTextColor(hdc, GetSysColor(Enabled() ? COLOR_BTNTEXT : COLOR_GRAYTEXT));
  DrawLabel(hdc, edge, BS_CENTER);
  if (Focused()) {
    RECT focus = rc;
    // Measured from rc and not from the shifted edge, so the focus rectangle stays put while the
    // button is pressed.
    InflateRect(&focus, -3, -3);
    DrawFocusRect(hdc, &focus);
  }
}

void Button::DrawCheckOrRadio(HDC hdc, const RECT& rc) {
  HBRUSH background = CtlColor(hdc, WM_CTLCOLORSTATIC);
  FillRect(hdc, &rc, background);
  const bool leftText = (Style() & BS_LEFTTEXT) != 0;
  // Centres the box: in a client area 20 high, (20 - 13) / 2 = 3, so it runs from 3 to 16.
  const int top = (rc.top + rc.bottom - kBoxSize) / 2;
  RECT box{leftText ? rc.right - kBoxSize : rc.left, top, 0, top + kBoxSize};
  box.right = box.left + kBoxSize;
  const COLORREF mark = GetSysColor(Enabled() ? COLOR_WINDOWTEXT : COLOR_GRAYTEXT);
  HBRUSH face = GetSysColorBrush(m_pushed || !Enabled() ? COLOR_BTNFACE : COLOR_WINDOW);
  if (IsRadio()) {
    HPEN shadow = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW));
    HGDIOBJ oldPen = SelectObject(hdc, shadow);
    HGDIOBJ oldBrush = SelectObject(hdc, face);
    Ellipse(hdc, box.left, box.top, box.right - 1, box.bottom - 1);
    if (m_check) {
      HBRUSH dot = CreateSolidBrush(mark);
      HPEN dotPen = CreatePen(PS_SOLID, 1, mark);
      SelectObject(hdc, dot);
      SelectObject(hdc, dotPen);
      // With box.left at 0 the ring spans 0 to 12 and the dot 4 to 8, which leaves a margin of 4
      // on both sides.
      Ellipse(hdc, box.left + 4, box.top + 4, box.right - 5, box.bottom - 5);
      SelectObject(hdc, shadow);
      DeleteObject(dotPen);
      DeleteObject(dot);
    }
    SelectObject(hdc, oldBrush);
    SelectObject(hdc, oldPen);
    DeleteObject(shadow);
  } else {
    RECT inner = box;
    // BF_ADJUST shrinks inner to what lies within the edge; the face and the tick are placed
    // relative to that.
    DrawEdge(hdc, &inner, EDGE_SUNKEN, BF_RECT | BF_ADJUST);
    FillRect(hdc, &inner, face);
    if (m_check) {
      // A tick of three strokes; grey for the indeterminate state.
      HPEN pen = CreatePen(PS_SOLID, 1, m_check == BST_INDETERMINATE ? GetSysColor(COLOR_GRAYTEXT) : mark);
      HGDIOBJ old = SelectObject(hdc, pen);
      // Each stroke is one pixel below the last, which thickens the tick. Relative to inner, the
      // first runs (1, 3), (3, 5), (8, 0).
      for (int dy = 0; dy < 3; ++dy) {
        MoveToEx(hdc, inner.left + 1, inner.top + 3 + dy, nullptr);
        LineTo(hdc, inner.left + 3, inner.top + 5 + dy);
        LineTo(hdc, inner.left + 8, inner.top + dy);
      }
      SelectObject(hdc, old);
      DeleteObject(pen);
    }
  }
  RECT text = rc;
  if (leftText)
    text.right = box.left - kTextGap;
  else
    text.left = box.right + kTextGap;
  SetBkMode(hdc, TRANSPARENT);
  // An enabled button keeps the text colour already in the device context, which a handler of the
  // colour message can choose.
  if (!Enabled()) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT used = DrawLabel(hdc, text, BS_LEFT);
  if (Focused()) {
    InflateRect(&used, 1, 1);
    // Clipped to the client area, since the label may already touch its border.
    IntersectRect(&used, &used, &rc);
    DrawFocusRect(hdc, &used);
  }
}

void Button::DrawGroupBox(HDC hdc, const RECT& rc) {
  HBRUSH background = CtlColor(hdc, WM_CTLCOLORSTATIC);
  FillRect(hdc, &rc, background);
  TEXTMETRIC tm{};
  GetTextMetrics(hdc, &tm);
  RECT frame = rc;
  // Starts the frame at half the text height, so its top line runs through the middle of the
  // caption: a height of 16 puts it at 8.
  frame.top += tm.tmHeight / 2;
  DrawEdge(hdc, &frame, EDGE_ETCHED, BF_RECT);
  TCHAR text[256];
  int n = GetWindowText(Handle(), text, 256);
  // Without a caption the frame stays unbroken.
  if (n <= 0) return;
  RECT label{rc.left + 8, rc.top, rc.right - 8, rc.top + tm.tmHeight};
  RECT measure = label;
  DrawText(hdc, text, n, &measure, DT_SINGLELINE | DT_CALCRECT);
  // The caption's gap is cut out of the frame by a fill slightly wider than the text. With rc.left
  // at 0 and text measured from 8 to 58, the fill covers 6 to 60, and then left goes back to 8 for
  // the text itself.
  label.right = std::min(label.right, measure.right + 2);
  label.left -= 2;
  FillRect(hdc, &label, background);
  label.left += 2;
  SetBkMode(hdc, TRANSPARENT);
  if (!Enabled()) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  DrawText(hdc, text, n, &label, DT_SINGLELINE | DT_LEFT | DT_TOP);
}

RECT Button::DrawLabel(HDC hdc, const RECT& rc, UINT defaultAlign) {
  const DWORD style = Style();
  // BS_CENTER is BS_LEFT and BS_RIGHT together, so the mask yields one of the three, or zero when
  // the style names none. BS_VCENTER is built the same way from top and bottom, but there zero
  // simply means centred.
  UINT horizontal = style & BS_CENTER;
  if (!horizontal) horizontal = defaultAlign;
  UINT vertical = style & BS_VCENTER;
  // BS_BITMAP shows a bitmap, BS_ICON an icon, in place of the text.
  const bool image = m_image && (((style & BS_BITMAP) && m_imageType == IMAGE_BITMAP) ||
                                 ((style & BS_ICON) && (m_imageType == IMAGE_ICON || m_imageType == IMAGE_CURSOR)));
  if (image) {
    const SIZE size = ImageSize(m_imageType, m_image);
    // An image without a size is not drawn, and the whole rectangle counts as used.
    if (size.cx <= 0 || size.cy <= 0) return rc;
    const int x = horizontal == BS_LEFT ? rc.left : horizontal == BS_RIGHT ? rc.right - size.cx
                                                                              : (rc.left + rc.right - size.cx) / 2;
    const int y = vertical == BS_TOP ? rc.top : vertical == BS_BOTTOM ? rc.bottom - size.cy
                                                                       : (rc.top + rc.bottom - size.cy) / 2;
    DrawImage(hdc, m_imageType, m_image, x, y);
    return RECT{x, y, x + size.cx, y + size.cy};
  }
  int length = GetWindowTextLength(Handle());
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  // The length is taken again from the copy, as that is what the buffer really holds.
  length = GetWindowText(Handle(), text.data(), length + 1);
  if (length <= 0) return RECT{rc.left, rc.top, rc.left, rc.top};
  UINT format = horizontal == BS_LEFT ? DT_LEFT : horizontal == BS_RIGHT ? DT_RIGHT : DT_CENTER;
  const bool multiline = (style & BS_MULTILINE) != 0;
  format |= multiline ? DT_WORDBREAK : DT_SINGLELINE;
  // DT_CALCRECT overwrites the rectangle it is given, so the measuring is done on a copy.
  RECT measure = rc;
  DrawText(hdc, text.c_str(), length, &measure, format | DT_CALCRECT);
  const LONG width = measure.right - measure.left, height = measure.bottom - measure.top;
  RECT place = rc;
  if (vertical == BS_TOP)
    place.bottom = place.top + height;
  else if (vertical == BS_BOTTOM)
    place.top = place.bottom - height;
  else {
    // Text 16 high in a rectangle from 0 to 20 is placed from 2 to 18.
    place.top = (rc.top + rc.bottom - height) / 2;
    place.bottom = place.top + height;
  }
  DrawText(hdc, text.c_str(), length, &place, format);
  // DT_LEFT is zero and cannot be tested as a bit, so left alignment is what remains after the
  // other two.
  LONG left = format & DT_RIGHT ? rc.right - width : format & DT_CENTER ? (rc.left + rc.right - width) / 2 : rc.left;
  return RECT{std::max(left, rc.left), place.top, std::min(left + width, rc.right), place.bottom};
}

}  // namespace

const SystemClass kButtonClass(u"BUTTON", ControlProc<Button>);

}  // namespace vyn
