// The "STATIC" class: text, rectangles and frames, bitmaps and icons.
#include <string>

#include "StdControl.h"

namespace vyn {
namespace {

// The type bits of the style choose what is painted; the remaining style bits adjust it. Image and
// text changes end in Redraw, and the actual drawing happens in WM_PAINT.
class Static : public StdControl {
 public:
  using StdControl::StdControl;
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

 private:
  UINT Type() const { return Style() & SS_TYPEMASK; }
  HANDLE SetImage(UINT type, HANDLE image);
  // An icon or bitmap static made with a resource name (or 0xFFFF and an ordinal, as a dialog
  // template gives it) for its text loads that resource of its module.
  void LoadNamedImage(const CREATESTRUCT& cs);
  void Paint();
  void PaintText(HDC hdc, const RECT& rc);
  void PaintBitmap(HDC hdc, const RECT& rc);
  void FitToBitmap();

  // Not owned: handles set by message stay the sender's to free, and only m_loadedBitmap is
  // deleted here.
  HANDLE m_image = nullptr;
  UINT m_imageType = IMAGE_BITMAP;
  HBITMAP m_loadedBitmap = nullptr;  // the bitmap it loaded itself, freed with it
};

// Hands the previous image back without deleting it, as the reply to STM_SETIMAGE and STM_SETICON.
// The handle and its type are stored first because FitToBitmap reads both.
HANDLE Static::SetImage(UINT type, HANDLE image) {
  HANDLE old = m_image;
  m_image = image;
  m_imageType = type;
  FitToBitmap();
  Redraw();
  return old;
}

void Static::LoadNamedImage(const CREATESTRUCT& cs) {
  const LPCWSTR text = cs.lpszName;
  if ((Type() != SS_ICON && Type() != SS_BITMAP) || !text || !text[0]) return;
  const bool ordinal = text[0] == u'\xFFFF';
  // The text 0xFFFF, 42 names resource 42; any other text is itself the resource name.
  const LPCWSTR name = ordinal ? MAKEINTRESOURCE(text[1]) : text;
  if (Type() == SS_ICON) {
    if (HICON icon = LoadIcon(cs.hInstance, name)) SetImage(IMAGE_ICON, icon);
  } else if ((m_loadedBitmap = LoadBitmap(cs.hInstance, name))) {
    SetImage(IMAGE_BITMAP, m_loadedBitmap);
  }
  // The ordinal marker is not readable text, so the window text is emptied. Going straight to
  // Default avoids another redraw.
  if (ordinal) Default(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(u""));
}

// A bitmap or icon static takes the image's size, unless it centres the image in its own
// rectangle.
void Static::FitToBitmap() {
  if ((Type() != SS_BITMAP && Type() != SS_ICON) || (Style() & SS_CENTERIMAGE) || !m_image) return;
  // An image of the wrong kind is not painted, so it must not resize the control either.
  if ((Type() == SS_BITMAP) != (m_imageType == IMAGE_BITMAP)) return;
  const SIZE size = ImageSize(m_imageType, m_image);
  // A zero size means the image could not be measured; the control then keeps its size.
  if (size.cx > 0 && size.cy > 0)
    SetWindowPos(Handle(), nullptr, 0, 0, size.cx, size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

LRESULT Static::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  switch (message) {
    case WM_CREATE:
      if (lParam) LoadNamedImage(*reinterpret_cast<const CREATESTRUCT*>(lParam));
      return 0;
    case WM_NCDESTROY:
      if (m_loadedBitmap) DeleteObject(m_loadedBitmap);
      m_loadedBitmap = nullptr;
      return StdControl::WindowProc(message, wParam, lParam);
    case WM_GETDLGCODE:
      return DLGC_STATIC;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_SETTEXT: {
      // Default stores the text before the redraw, since painting reads it back with
      // GetWindowText.
      LRESULT r = Default(message, wParam, lParam);
      Redraw();
      return r;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
      if (Style() & SS_NOTIFY) NotifyCommand(message == WM_LBUTTONDOWN ? STN_CLICKED : STN_DBLCLK);
      return 0;
    case WM_ENABLE:
      // The parent is notified here, then the base class does the redraw.
      if (Style() & SS_NOTIFY) NotifyCommand(wParam ? STN_ENABLE : STN_DISABLE);
      return StdControl::WindowProc(message, wParam, lParam);
    case STM_SETIMAGE:
      return reinterpret_cast<LRESULT>(SetImage(static_cast<UINT>(wParam), reinterpret_cast<HANDLE>(lParam)));
    case STM_GETIMAGE:
      // The handle is returned only when the kind asked for matches: with an icon set, asking for
      // IMAGE_BITMAP gives 0.
      return static_cast<UINT>(wParam) == m_imageType ? reinterpret_cast<LRESULT>(m_image) : 0;
    case STM_SETICON:
      // The icon comes in wParam here, whereas STM_SETIMAGE carries its handle in lParam.
      return reinterpret_cast<LRESULT>(SetImage(IMAGE_ICON, reinterpret_cast<HANDLE>(wParam)));
    case STM_GETICON:
      return m_imageType == IMAGE_ICON ? reinterpret_cast<LRESULT>(m_image) : 0;
    default:
      return StdControl::WindowProc(message, wParam, lParam);
  }
}

// Each type covers its own background, because WM_ERASEBKGND erases nothing. Owner-drawn statics
// leave that to the parent.
void Static::Paint() {
  ControlPaint paint(Handle(), Font());
  HDC hdc = paint.Dc();
  if (!hdc) return;
  RECT rc = ClientRect();
  switch (Type()) {
    case SS_BLACKRECT:
    case SS_GRAYRECT:
    case SS_WHITERECT: {
      const int color = Type() == SS_BLACKRECT ? COLOR_WINDOWFRAME : Type() == SS_GRAYRECT ? COLOR_BTNSHADOW
                                                                                          : COLOR_WINDOW;
      FillRect(hdc, &rc, GetSysColorBrush(color));
      break;
    }
    case SS_BLACKFRAME:
    case SS_GRAYFRAME:
    case SS_WHITEFRAME: {
      // The parent's brush fills the inside first; the frame then goes over its border.
      FillRect(hdc, &rc, CtlColor(hdc, WM_CTLCOLORSTATIC));
      const int color = Type() == SS_BLACKFRAME ? COLOR_WINDOWFRAME : Type() == SS_GRAYFRAME ? COLOR_BTNSHADOW
                                                                                            : COLOR_WINDOW;
      FrameRect(hdc, &rc, GetSysColorBrush(color));
      break;
    }
    case SS_ETCHEDFRAME:
    case SS_ETCHEDHORZ:
    case SS_ETCHEDVERT: {
      FillRect(hdc, &rc, CtlColor(hdc, WM_CTLCOLORSTATIC));
      RECT edge = rc;
      // The horizontal and vertical types are lines, not boxes: the edge shrinks to a strip 2
      // units thick along the top or left, and only that side is drawn.
      if (Type() == SS_ETCHEDHORZ) edge.bottom = edge.top + 2;
      if (Type() == SS_ETCHEDVERT) edge.right = edge.left + 2;
      DrawEdge(hdc, &edge, EDGE_ETCHED, Type() == SS_ETCHEDFRAME ? BF_RECT : Type() == SS_ETCHEDHORZ ? BF_TOP : BF_LEFT);
      break;
    }
    case SS_OWNERDRAW:
      DrawItemByParent(hdc, ODT_STATIC, 0, ODA_DRAWENTIRE, Enabled() ? 0 : ODS_DISABLED, rc, 0);
      break;
    case SS_BITMAP:
    case SS_ICON:
      PaintBitmap(hdc, rc);
      break;
    default:
      PaintText(hdc, rc);
      break;
  }
  // Comes after the switch so that the sunken border lies over the content of whichever type was
  // painted.
  if (Style() & SS_SUNKEN) DrawEdge(hdc, &rc, BDR_SUNKENOUTER, BF_RECT);
}

void Static::PaintText(HDC hdc, const RECT& rc) {
  FillRect(hdc, &rc, CtlColor(hdc, WM_CTLCOLORSTATIC));
  int length = GetWindowTextLength(Handle());
  if (length <= 0) return;
  // One extra character leaves room for the terminator; the count GetWindowText returns is what
  // gets drawn.
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  length = GetWindowText(Handle(), text.data(), length + 1);
  const DWORD style = Style();
  UINT format = DT_EXPANDTABS;
  switch (Type()) {
    case SS_CENTER:
      format |= DT_CENTER | DT_WORDBREAK;
      break;
    case SS_RIGHT:
      format |= DT_RIGHT | DT_WORDBREAK;
      break;
    case SS_SIMPLE:
      format |= DT_SINGLELINE;
      break;
    // Lines break only where the text itself has line breaks.
    case SS_LEFTNOWORDWRAP:
      break;
    default:
      format |= DT_WORDBREAK;
      break;
  }
  if (style & SS_NOPREFIX) format |= DT_NOPREFIX;
  // DT_VCENTER works only together with DT_SINGLELINE, so centring gives up the word wrapping
  // chosen above.
  if (style & SS_CENTERIMAGE) format = (format & ~static_cast<UINT>(DT_WORDBREAK)) | DT_SINGLELINE | DT_VCENTER;
  switch (style & SS_ELLIPSISMASK) {
    case SS_ENDELLIPSIS:
      format |= DT_END_ELLIPSIS;
      break;
    case SS_PATHELLIPSIS:
      format |= DT_PATH_ELLIPSIS;
      break;
    case SS_WORDELLIPSIS:
      format |= DT_WORD_ELLIPSIS;
      break;
    default:
      break;
  }
  SetBkMode(hdc, TRANSPARENT);
  // Must follow CtlColor, which lets the parent set a text colour: the grey of a disabled control
  // has to win.
  if (!Enabled()) SetTextColor(hdc, GetSysColor(COLOR_GRAYTEXT));
  RECT area = rc;
  DrawText(hdc, text.c_str(), length, &area, format);
}

void Static::PaintBitmap(HDC hdc, const RECT& rc) {
  FillRect(hdc, &rc, CtlColor(hdc, WM_CTLCOLORSTATIC));
  // SS_BITMAP shows bitmaps, SS_ICON icons and cursors.
  if (!m_image || (Type() == SS_BITMAP) != (m_imageType == IMAGE_BITMAP)) return;
  const SIZE size = ImageSize(m_imageType, m_image);
  int x = 0, y = 0;
  if (Style() & SS_CENTERIMAGE) {
    // In a client area 100 wide, an image 32 wide starts at 34. One 140 wide starts at -20, so
    // both sides are cropped equally.
    x = (rc.right - size.cx) / 2;
    y = (rc.bottom - size.cy) / 2;
  }
  DrawImage(hdc, m_imageType, m_image, x, y);
}

}  // namespace

const SystemClass kStaticClass(u"STATIC", ControlProc<Static>);

}  // namespace vyn
