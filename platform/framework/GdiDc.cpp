// The framework's device context.
#include <algorithm>

#include "GdiHandleMap.h"
#include "platform/afx_gdi.h"
#include "platform/afx_wnd.h"

// Wraps device contexts with the same owner and temporary maps as the drawing objects. How a
// context ends depends on its origin: CDC deletes it, while the client, window and paint classes
// return it to the window system and detach it, so the base destructor finds nothing to delete.
IMPLEMENT_DYNAMIC(CDC, CObject)

namespace {

vyn::HandleMap<CDC, HDC>& dcMap() {
  static vyn::HandleMap<CDC, HDC> map;
  return map;
}

std::unique_ptr<CDC> wrapperFor(HDC h) {
  auto w = std::make_unique<CDC>();
  w->m_hDC = w->m_hAttribDC = h;  // not registered: the wrapper does not own the context
  return w;
}

}  // namespace

CDC::~CDC() {
  if (m_hDC) DeleteDC();
}

CDC* CDC::FromHandle(HDC h) {
  return dcMap().Find(h, wrapperFor, [](HDC handle) { return ::GetObjectType(handle) != 0; });
}

BOOL CDC::Attach(HDC h) {
  if (!h || m_hDC) return FALSE;
  m_hDC = m_hAttribDC = h;
  dcMap().Add(h, this);
  return TRUE;
}

HDC CDC::Detach() {
  HDC h = m_hDC;
  if (h) dcMap().Remove(h);
  m_hDC = m_hAttribDC = nullptr;
  return h;
}

BOOL CDC::DeleteDC() {
  if (!m_hDC) return FALSE;
  return ::DeleteDC(Detach());
}

void CDC::FillSolidRect(LPCRECT r, COLORREF color) {
  // As the framework does it: an opaque ExtTextOut without text; the colour stays set as
  // the background colour.
  ::SetBkColor(m_hDC, color);
  ::ExtTextOut(m_hDC, 0, 0, ETO_OPAQUE, r, nullptr, 0, nullptr);
}

void CDC::Draw3dRect(int x, int y, int cx, int cy, COLORREF topLeft, COLORREF bottomRight) {
  // The top and left lines stop one pixel short, so the top-right and bottom-left corners take the
  // second colour: with cx 10, the top covers columns 0 to 8.
  FillSolidRect(x, y, cx - 1, 1, topLeft);
  FillSolidRect(x, y, 1, cy - 1, topLeft);
  FillSolidRect(x + cx - 1, y, 1, cy, bottomRight);
  FillSolidRect(x, y + cy - 1, cx, 1, bottomRight);
}

int CDC::GetTextFace(CString& face) const {
  TCHAR name[LF_FACESIZE * 2] = {};
  const int n = ::GetTextFace(m_hDC, LF_FACESIZE * 2, name);
  face = name;
  return n;
}

// A null window leads to GetDC(nullptr), the context of the whole screen. m_hWnd is kept because
// ReleaseDC needs the same window.
CClientDC::CClientDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetDC(m_hWnd)); }
CClientDC::~CClientDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CWindowDC::CWindowDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::GetWindowDC(m_hWnd)); }
CWindowDC::~CWindowDC() {
  if (m_hDC) ::ReleaseDC(m_hWnd, Detach());
}

CPaintDC::CPaintDC(CWnd* wnd) : m_hWnd(wnd ? wnd->m_hWnd : nullptr) { Attach(::BeginPaint(m_hWnd, &m_ps)); }
CPaintDC::~CPaintDC() {
  ::EndPaint(m_hWnd, &m_ps);
  // EndPaint has already released the context, so this only clears the map entry and members
  // before the base destructor runs.
  Detach();
}
