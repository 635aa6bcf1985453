// Pens, brushes, the stock objects and the functions common to all drawing objects.
#include <cstring>

#include "GdiPrivate.h"
#include "platform/winerror.h"
#include "platform/wstring.h"

namespace vyn::gdi {
namespace {

template <class T>
int copyOut(const T& value, int size, void* pv) {
  if (!pv) return sizeof(T);
  if (size < static_cast<int>(sizeof(T))) return 0;
  std::memcpy(pv, &value, sizeof(T));
  return sizeof(T);
}

std::shared_ptr<Pen> newPen(const LOGPEN& log) {
  auto pen = std::make_shared<Pen>();
  pen->log = log;
  return pen;
}

std::shared_ptr<Brush> newBrush(UINT style, COLORREF color, ULONG_PTR hatch) {
  auto brush = std::make_shared<Brush>();
  brush->log = {style, color, hatch};
  return brush;
}

LOGFONTW stockFont(const char16_t* face, BYTE pitch) {
  LOGFONTW lf{};
  lf.lfHeight = -12;
  lf.lfWeight = FW_NORMAL;
  lf.lfPitchAndFamily = pitch;
  _tcsncpy(lf.lfFaceName, face, LF_FACESIZE - 1);
  return lf;
}

std::shared_ptr<GdiObject> makeStock(int index) {
  switch (index) {
    case WHITE_BRUSH: return newBrush(BS_SOLID, RGB(255, 255, 255), 0);
    case LTGRAY_BRUSH: return newBrush(BS_SOLID, RGB(192, 192, 192), 0);
    case GRAY_BRUSH: return newBrush(BS_SOLID, RGB(128, 128, 128), 0);
    case DKGRAY_BRUSH: return newBrush(BS_SOLID, RGB(64, 64, 64), 0);
    case BLACK_BRUSH: return newBrush(BS_SOLID, RGB(0, 0, 0), 0);
    case NULL_BRUSH: return newBrush(BS_NULL, 0, 0);
    case WHITE_PEN: return newPen({PS_SOLID, {1, 0}, RGB(255, 255, 255)});
    case BLACK_PEN: return newPen({PS_SOLID, {1, 0}, RGB(0, 0, 0)});
    case NULL_PEN: return newPen({PS_NULL, {1, 0}, 0});
    case OEM_FIXED_FONT:
    case ANSI_FIXED_FONT:
    case SYSTEM_FIXED_FONT: return std::make_shared<Font>(stockFont(u"Courier New", FIXED_PITCH | FF_MODERN));
    case ANSI_VAR_FONT:
    case SYSTEM_FONT:
    case DEVICE_DEFAULT_FONT:
    case DEFAULT_GUI_FONT: return std::make_shared<Font>(stockFont(u"Tahoma", VARIABLE_PITCH | FF_SWISS));
    default: return nullptr;
  }
}

}  // namespace

HGDIOBJ Register(const std::shared_ptr<GdiObject>& object) {
  HANDLE h = AllocHandle(object);
  if (!h) {
    SetLastError(ERROR_NOT_ENOUGH_MEMORY);
    return nullptr;
  }
  object->handle = h;
  return h;
}

std::shared_ptr<GdiObject> Stock(int index) {
  static std::mutex lock;
  static std::shared_ptr<GdiObject> objects[DEFAULT_GUI_FONT + 1];
  if (index < 0 || index > DEFAULT_GUI_FONT) return nullptr;
  std::lock_guard<std::mutex> guard(lock);
  if (!objects[index]) {
    std::shared_ptr<GdiObject> made = makeStock(index);
    if (!made) return nullptr;
    made->stock = true;
    if (!Register(made)) return nullptr;
    objects[index] = made;
  }
  return objects[index];
}

int Pen::Describe(int size, void* pv) const { return copyOut(log, size, pv); }
int Brush::Describe(int size, void* pv) const { return copyOut(log, size, pv); }
int Font::Describe(int size, void* pv) const { return copyOut(log, size, pv); }

}  // namespace vyn::gdi

using namespace vyn::gdi;

HPEN CreatePenIndirect(const LOGPEN* plpen) {
  if (!plpen || (plpen->lopnStyle & PS_STYLE_MASK) > PS_INSIDEFRAME) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  LOGPEN log = *plpen;
  log.lopnWidth.y = 0;
  if (log.lopnWidth.x < 0) log.lopnWidth.x = 0;
  return static_cast<HPEN>(Register(newPen(log)));
}

HPEN CreatePen(int iStyle, int cWidth, COLORREF color) {
  const LOGPEN log{static_cast<UINT>(iStyle), {cWidth, 0}, color};
  return CreatePenIndirect(&log);
}

HBRUSH CreateSolidBrush(COLORREF color) { return static_cast<HBRUSH>(Register(newBrush(BS_SOLID, color, 0))); }

HBRUSH CreateHatchBrush(int iHatch, COLORREF color) {
  if (iHatch < HS_HORIZONTAL || iHatch > HS_DIAGCROSS) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HBRUSH>(Register(newBrush(BS_HATCHED, color, static_cast<ULONG_PTR>(iHatch))));
}

HBRUSH CreatePatternBrush(HBITMAP hbm) {
  auto bitmap = Lookup<Bitmap>(hbm);
  if (!bitmap) {
    SetLastError(ERROR_INVALID_HANDLE);
    return nullptr;
  }
  auto brush = newBrush(BS_PATTERN, 0, reinterpret_cast<ULONG_PTR>(hbm));
  std::lock_guard<std::recursive_mutex> guard(bitmap->lock);
  const PixelView view = bitmap->View();
  brush->patternWidth = view.width;
  brush->patternHeight = view.height;
  brush->patternMono = view.mono;
  for (int y = 0; y < view.height; ++y) brush->pattern.insert(brush->pattern.end(), view.Row(y), view.Row(y) + view.width);
  return static_cast<HBRUSH>(Register(brush));
}

HBRUSH CreateBrushIndirect(const LOGBRUSH* plbrush) {
  if (!plbrush) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  switch (plbrush->lbStyle) {
    case BS_SOLID: return CreateSolidBrush(plbrush->lbColor);
    case BS_NULL: return static_cast<HBRUSH>(Register(newBrush(BS_NULL, 0, 0)));
    case BS_HATCHED: return CreateHatchBrush(static_cast<int>(plbrush->lbHatch), plbrush->lbColor);
    case BS_PATTERN: return CreatePatternBrush(reinterpret_cast<HBITMAP>(plbrush->lbHatch));
    default: SetLastError(ERROR_INVALID_PARAMETER); return nullptr;
  }
}

HFONT CreateFontIndirectW(const LOGFONTW* lplf) {
  if (!lplf) {
    SetLastError(ERROR_INVALID_PARAMETER);
    return nullptr;
  }
  return static_cast<HFONT>(Register(std::make_shared<Font>(*lplf)));
}

HFONT CreateFontW(int cHeight, int cWidth, int cEscapement, int cOrientation, int cWeight, DWORD bItalic,
                  DWORD bUnderline, DWORD bStrikeOut, DWORD iCharSet, DWORD iOutPrecision, DWORD iClipPrecision,
                  DWORD iQuality, DWORD iPitchAndFamily, LPCWSTR pszFaceName) {
  LOGFONTW lf{cHeight,
              cWidth,
              cEscapement,
              cOrientation,
              cWeight,
              static_cast<BYTE>(bItalic),
              static_cast<BYTE>(bUnderline),
              static_cast<BYTE>(bStrikeOut),
              static_cast<BYTE>(iCharSet),
              static_cast<BYTE>(iOutPrecision),
              static_cast<BYTE>(iClipPrecision),
              static_cast<BYTE>(iQuality),
              static_cast<BYTE>(iPitchAndFamily),
              {}};
  if (pszFaceName) _tcsncpy(lf.lfFaceName, pszFaceName, LF_FACESIZE - 1);
  return CreateFontIndirectW(&lf);
}

HGDIOBJ GetStockObject(int i) {
  std::shared_ptr<GdiObject> object = Stock(i);
  return object ? object->handle : nullptr;
}

BOOL DeleteObject(HGDIOBJ ho) {
  auto object = Lookup<GdiObject>(ho);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return FALSE;
  }
  // A context that still holds the object keeps it alive; the handle goes now.
  return object->stock ? TRUE : static_cast<BOOL>(vyn::FreeHandle(ho));
}

int GetObjectW(HGDIOBJ h, int c, LPVOID pv) {
  auto object = Lookup<GdiObject>(h);
  if (!object) {
    SetLastError(ERROR_INVALID_HANDLE);
    return 0;
  }
  return object->Describe(c, pv);
}

DWORD GetObjectType(HGDIOBJ h) {
  if (auto object = Lookup<GdiObject>(h)) return object->Type();
  if (auto dc = LookupDc(static_cast<HDC>(h))) return dc->IsMemory() ? OBJ_MEMDC : OBJ_DC;
  SetLastError(ERROR_INVALID_HANDLE);
  return 0;
}
