// The framework's drawing objects: ownership, temporary wrappers for foreign handles.
#include "GdiHandleMap.h"
#include "platform/afx_gdi.h"

// Ties GDI handles to wrapper objects that delete them. Attach registers a wrapper as the owner in
// a map shared by all threads, and Detach gives the handle back without deleting it. FromHandle
// returns that owner or a temporary wrapper kept for the calling thread, which is detached before
// it is destroyed so the foreign handle survives.
IMPLEMENT_DYNAMIC(CGdiObject, CObject)
IMPLEMENT_DYNAMIC(CPen, CGdiObject)
IMPLEMENT_DYNAMIC(CBrush, CGdiObject)
IMPLEMENT_DYNAMIC(CFont, CGdiObject)
IMPLEMENT_DYNAMIC(CBitmap, CGdiObject)
IMPLEMENT_DYNAMIC(CRgn, CGdiObject)

namespace {

vyn::HandleMap<CGdiObject, HGDIOBJ>& objectMap() {
  static vyn::HandleMap<CGdiObject, HGDIOBJ> map;
  return map;
}

std::unique_ptr<CGdiObject> wrapperFor(HGDIOBJ h) {
  std::unique_ptr<CGdiObject> w;
  switch (GetObjectType(h)) {
    case OBJ_PEN: w = std::make_unique<CPen>(); break;
    case OBJ_BRUSH: w = std::make_unique<CBrush>(); break;
    case OBJ_FONT: w = std::make_unique<CFont>(); break;
    case OBJ_BITMAP: w = std::make_unique<CBitmap>(); break;
    case OBJ_REGION: w = std::make_unique<CRgn>(); break;
    // Other object types, and handles GDI does not recognise, get a plain base wrapper.
    default: w = std::make_unique<CGdiObject>(); break;
  }
  w->m_hObject = h;  // not registered: the wrapper does not own the handle
  return w;
}

}  // namespace

CGdiObject::~CGdiObject() { DeleteObject(); }

CGdiObject* CGdiObject::FromHandle(HGDIOBJ h) {
  return objectMap().Find(h, wrapperFor, [](HGDIOBJ handle) { return ::GetObjectType(handle) != 0; });
}

BOOL CGdiObject::Attach(HGDIOBJ h) {
  // A wrapper holds one handle at a time; overwriting it would leave the old one registered but
  // undeleted.
  if (!h || m_hObject) return FALSE;
  m_hObject = h;
  objectMap().Add(h, this);
  return TRUE;
}

HGDIOBJ CGdiObject::Detach() {
  HGDIOBJ h = m_hObject;
  if (h) objectMap().Remove(h);
  m_hObject = nullptr;
  return h;
}

BOOL CGdiObject::DeleteObject() {
  if (!m_hObject) return FALSE;
  // The map entry goes before the handle is freed, because GDI may reuse the value for a new
  // object.
  return ::DeleteObject(Detach());
}

CBrush::CBrush(CBitmap* bitmap) { CreatePatternBrush(bitmap); }

BOOL CBrush::CreatePatternBrush(CBitmap* bitmap) {
  return bitmap && Attach(::CreatePatternBrush(static_cast<HBITMAP>(*bitmap)));
}

BOOL CFont::CreatePointFont(int pointSize, LPCTSTR face, CDC* dc) {
  const int dpi = dc ? dc->GetDeviceCaps(LOGPIXELSY) : 96;
  LOGFONT lf{};
  // For 100 tenths at 96 dpi, (9600 + 360) / 720 gives 13, so lfHeight is -13; the negative sign
  // asks for character height rather than cell height.
  lf.lfHeight = -((pointSize * dpi + 360) / 720);  // tenths of a point to pixels, rounded
  lf.lfWeight = FW_NORMAL;
  for (int i = 0; face && face[i] && i < LF_FACESIZE - 1; ++i) lf.lfFaceName[i] = face[i];
  return CreateFontIndirect(&lf);
}

BOOL CBitmap::CreateCompatibleBitmap(CDC* dc, int width, int height) {
  return dc && Attach(::CreateCompatibleBitmap(dc->m_hDC, width, height));
}
