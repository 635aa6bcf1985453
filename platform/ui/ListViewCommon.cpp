// What the item views share: font, text, check boxes, expand buttons and label editing.
#include "ListViewCommon.h"

#include <algorithm>

#include "platform/ui_controls.h"
#include "platform/ui_display.h"
#include "platform/ui_imagelist.h"
#include "platform/ui_input.h"

namespace vyn::itemview {

namespace {

// Measures text, draws item decorations and runs label editing for the item views. Pictures bound
// for an image list are drawn on a KeyedCanvas, whose background colour is then masked out as the
// picture is added. A LabelEditor handles one edit at a time: Begin ends the previous one, ties
// the editor to the new window through a property and installs Proc, which finds the editor again
// through that property. Finishing an edit clears m_edit, and Proc compares that handle with its
// own window so that one edit is not ended twice.
const char16_t kEditorProp[] = u"VynLabelEditor";
constexpr int kCheckBoxSize = 16;
// Pixels of exactly this colour drop out of the finished image, so nothing meant to be visible may
// be drawn in it.
constexpr COLORREF kTransparentKey = RGB(255, 0, 255);

// A memory context on a new colour bitmap filled with the transparent key colour.
struct KeyedCanvas {
  KeyedCanvas(int w, int h) {
    HDC screen = GetDC(nullptr);
    dc = CreateCompatibleDC(screen);
    bitmap = CreateCompatibleBitmap(screen, w, h);
    ReleaseDC(nullptr, screen);
    old = SelectObject(dc, bitmap);
    RECT r{0, 0, w, h};
    HBRUSH key = CreateSolidBrush(kTransparentKey);
    FillRect(dc, &r, key);
    DeleteObject(key);
  }
  // Adds the picture to the list with the key colour transparent.
  void AddTo(HIMAGELIST list) {
    // A bitmap still selected into a context cannot be handed to the image list, so it is taken
    // out for the call and put back for the destructor to release.
    SelectObject(dc, old);
    ImageList_AddMasked(list, bitmap, kTransparentKey);
    old = SelectObject(dc, bitmap);
  }
  ~KeyedCanvas() {
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
  }
  HDC dc;
  HBITMAP bitmap;
  HGDIOBJ old;
};

}  // namespace

HFONT FontOr(HFONT font) { return font ? font : static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)); }

int LineHeight(HFONT font) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  TEXTMETRIC tm{};
  GetTextMetrics(dc, &tm);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  // The metrics start zeroed, so a failed query falls back to 13 and callers still get a positive
  // height.
  return tm.tmHeight > 0 ? tm.tmHeight : 13;
}

int TextWidth(HFONT font, const std::u16string& text) {
  HDC dc = GetDC(nullptr);
  HGDIOBJ old = SelectObject(dc, FontOr(font));
  SIZE size{0, 0};
  GetTextExtentPoint32(dc, text.c_str(), static_cast<int>(text.size()), &size);
  SelectObject(dc, old);
  ReleaseDC(nullptr, dc);
  return size.cx;
}

SIZE ImageSize(HIMAGELIST list) {
  int cx = 0, cy = 0;
  // A missing list or a failed query counts as zero, which lets layout code add image widths
  // without testing for a list.
  return list && ImageList_GetIconSize(list, &cx, &cy) ? SIZE{cx, cy} : SIZE{0, 0};
}

int CopyText(const std::u16string& text, LPWSTR buffer, int capacity) {
  if (!buffer || capacity <= 0) return 0;
  // The capacity includes the terminator: six units into a buffer of 4 give n = min(6, 3) = 3, so
  // three units and a zero are written and 3 is returned.
  const int n = std::min(static_cast<int>(text.size()), capacity - 1);
  std::copy_n(text.data(), n, buffer);
  buffer[n] = 0;
  return n;
}

std::u16string TextOf(LPCWSTR text) { return text ? std::u16string(text) : std::u16string(); }

void DrawCheckBox(HDC dc, const RECT& r, bool checked) {
  // The box is at most 13 pixels and shrinks with the rectangle. In a 16 by 16 image it is 13 wide
  // and starts at (16 - 13) / 2 = 1.
  const int size = std::min({13, static_cast<int>(r.right - r.left), static_cast<int>(r.bottom - r.top)});
  const int left = r.left + (r.right - r.left - size) / 2;
  const int top = r.top + (r.bottom - r.top - size) / 2;
  RECT box{left, top, left + size, top + size};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_WINDOWTEXT));
  if (!checked) return;
  // A tick of two strokes, three pixels thick.
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  for (int d = 0; d < 3; ++d) {
    MoveToEx(dc, left + 3, top + 5 + d, nullptr);
    LineTo(dc, left + 5, top + 7 + d);
    LineTo(dc, left + 10, top + 2 + d);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

HIMAGELIST CreateCheckBoxImages() {
  HIMAGELIST list = ImageList_Create(kCheckBoxSize, kCheckBoxSize, ILC_COLOR32 | ILC_MASK, 2, 0);
  // Unchecked is drawn first, which fixes the image order. If the list could not be created the
  // loop does not run and null is returned.
  for (int checked = 0; checked < 2 && list; ++checked) {
    KeyedCanvas canvas(kCheckBoxSize, kCheckBoxSize);
    DrawCheckBox(canvas.dc, RECT{0, 0, kCheckBoxSize, kCheckBoxSize}, checked != 0);
    canvas.AddTo(list);
  }
  return list;
}

HIMAGELIST MakeDragImage(HIMAGELIST images, int image, const std::u16string& text, HFONT font, COLORREF textColor,
                         int height) {
  int iconWidth = 0, iconHeight = 0;
  // With no image the icon width stays 0, which both moves the text to the left edge and skips the
  // icon drawing below.
  if (images && image >= 0) ImageList_GetIconSize(images, &iconWidth, &iconHeight);
  const int textLeft = iconWidth + 2;
  // A 16-pixel icon and 50 pixels of text give 18 + 50 + 4 = 72. The floors of 1 here and on the
  // height keep the list's dimensions positive.
  const int width = std::max(1, textLeft + TextWidth(font, text) + 4);
  height = std::max(1, height);
  HIMAGELIST list = ImageList_Create(width, height, ILC_COLOR32 | ILC_MASK, 1, 0);
  if (!list) return nullptr;
  KeyedCanvas canvas(width, height);
  if (iconWidth) ImageList_Draw(images, image, canvas.dc, 0, (height - iconHeight) / 2, ILD_TRANSPARENT);
  HGDIOBJ oldFont = SelectObject(canvas.dc, FontOr(font));
  SetBkMode(canvas.dc, TRANSPARENT);
  SetTextColor(canvas.dc, textColor);
  RECT r{textLeft, 0, width, height};
  DrawText(canvas.dc, text.c_str(), static_cast<int>(text.size()), &r, DT_LEFT | DT_SINGLELINE | DT_VCENTER | DT_NOPREFIX);
  // The caller's font must leave the context before the canvas is destroyed, since the caller
  // still owns it.
  SelectObject(canvas.dc, oldFont);
  canvas.AddTo(list);
  return list;
}

void DrawExpandButton(HDC dc, POINT c, bool expanded) {
  // The right and bottom edges of a RECT are exclusive, so -4 to +5 spans nine pixels with c in
  // the middle. LineTo also leaves out its end point, which makes each stroke below five pixels
  // long.
  RECT box{c.x - 4, c.y - 4, c.x + 5, c.y + 5};
  FillRect(dc, &box, GetSysColorBrush(COLOR_WINDOW));
  FrameRect(dc, &box, GetSysColorBrush(COLOR_GRAYTEXT));
  HPEN pen = CreatePen(PS_SOLID, 1, GetSysColor(COLOR_WINDOWTEXT));
  HGDIOBJ old = SelectObject(dc, pen);
  MoveToEx(dc, c.x - 2, c.y, nullptr);
  LineTo(dc, c.x + 3, c.y);
  if (!expanded) {
    MoveToEx(dc, c.x, c.y - 2, nullptr);
    LineTo(dc, c.x, c.y + 3);
  }
  SelectObject(dc, old);
  DeleteObject(pen);
}

// Destroying the editor drops a running edit without calling its callback. Both members are
// cleared before DestroyWindow because that call sends messages to Proc, which would otherwise
// call End.
LabelEditor::~LabelEditor() {
  if (!m_edit) return;
  HWND edit = m_edit;
  m_edit = nullptr;
  m_done = nullptr;
  DestroyWindow(edit);
}

HWND LabelEditor::Begin(HWND view, const RECT& r, const std::u16string& text, HFONT font, Done done) {
  // An edit still running is cancelled, so its callback gets null before the new window exists.
  End(false);
  HWND edit = CreateWindowEx(0, u"EDIT", text.c_str(), WS_CHILD | WS_VISIBLE | WS_BORDER | ES_AUTOHSCROLL, r.left,
                             r.top, r.right - r.left, r.bottom - r.top, view, nullptr, nullptr, nullptr);
  if (!edit) return nullptr;
  SendMessage(edit, WM_SETFONT, reinterpret_cast<WPARAM>(FontOr(font)), FALSE);
  // Proc looks the editor up through this property, so it has to be set before Proc is installed.
  SetProp(edit, kEditorProp, reinterpret_cast<HANDLE>(this));
  m_editProc = reinterpret_cast<WNDPROC>(SetWindowLongPtr(edit, GWL_WNDPROC, reinterpret_cast<LONG_PTR>(&Proc)));
  m_edit = edit;
  m_done = std::move(done);
  SendMessage(edit, EM_SETSEL, 0, -1);
  SetFocus(edit);
  return edit;
}

void LabelEditor::End(bool accept) {
  if (!m_edit) return;
  HWND edit = m_edit;
  m_edit = nullptr;  // the focus change and the destruction below come back here harmlessly
  // The extra unit is room for the terminator: "abc" needs a buffer of 4, and the resize then cuts
  // it to the 3 units returned.
  std::u16string text(static_cast<size_t>(GetWindowTextLength(edit)) + 1, u'\0');
  text.resize(static_cast<size_t>(std::max(0, GetWindowText(edit, text.data(), static_cast<int>(text.size())))));
  // The callback is moved out before it runs, so it may call Begin and store a new one. Proc will
  // then see that m_edit differs from the old window and leave the new edit alone.
  Done done = std::move(m_done);
  m_done = nullptr;
  HWND view = GetParent(edit);
  // Focus returns to the view only if the edit still has it; when focus has already moved
  // elsewhere it is not pulled back.
  if (GetFocus() == edit) SetFocus(view);
  if (done) done(accept ? &text : nullptr);
  DestroyWindow(edit);
}

LRESULT CALLBACK LabelEditor::Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  auto* editor = reinterpret_cast<LabelEditor*>(GetProp(hwnd, kEditorProp));
  if (!editor) return DefWindowProc(hwnd, message, wParam, lParam);
  const WNDPROC base = editor->m_editProc;
  switch (message) {
    case WM_GETDLGCODE:
      // Without this a dialog would take Enter and Escape for its own buttons before the edit saw
      // them.
      return CallWindowProc(base, hwnd, message, wParam, lParam) | DLGC_WANTALLKEYS;
    case WM_KEYDOWN:
      if (wParam == VK_RETURN || wParam == VK_ESCAPE) {
        if (editor->m_edit == hwnd) editor->End(wParam == VK_RETURN);
        return 0;
      }
      break;
    case WM_CHAR:
      // The characters that follow the two keys are swallowed as well, so the edit control does
      // not react to them.
      if (wParam == u'\r' || wParam == 0x1B) return 0;
      break;
    case WM_KILLFOCUS: {
      // The control handles the loss of focus first, because End destroys its window.
      const LRESULT result = CallWindowProc(base, hwnd, message, wParam, lParam);
      if (editor->m_edit == hwnd) editor->End(true);
      return result;
    }
    case WM_NCDESTROY:
      // From here on Proc no longer finds the editor, and later messages for this window go to
      // DefWindowProc.
      RemoveProp(hwnd, kEditorProp);
      if (editor->m_edit == hwnd) editor->m_edit = nullptr;  // destroyed from outside: no result
      return CallWindowProc(base, hwnd, message, wParam, lParam);
    default:
      break;
  }
  return CallWindowProc(base, hwnd, message, wParam, lParam);
}

}  // namespace vyn::itemview
