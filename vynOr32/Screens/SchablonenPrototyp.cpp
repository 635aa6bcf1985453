#include "vynor/Screens/SchablonenPrototyp.h"

#include <algorithm>
#include <cmath>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/Screens/TemplateList.h"

IMPLEMENT_SERIAL(CTemplateShape, CObject, 0)
IMPLEMENT_SERIAL(CSchablonenPrototyp, CObject, 0)

namespace {

constexpr COLORREF kDefaultBackground = 0x7F7F7F;
constexpr WORD kFrameSubVersion = 8;
constexpr WORD kShapeSubVersion = 1;

// The legacy position codes: PosType, RefHorz, RefVert of codes 0 to 9.
struct LegacyPosition {
  SHORT nPosType, nRefHorz, nRefVert;
};
constexpr LegacyPosition kLegacyPositions[] = {{0, 0, 0}, {1, 0, 2}, {1, 1, 2}, {1, 2, 0}, {1, 2, 1},
                                               {1, 2, 2}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};

QV_ViewWorld WorldOf(const TemplateRecord& record) {
  QV_ViewWorld world;
  world.dXFrom = record.dX0;
  world.dXTo = record.dX1;
  world.dYFrom = record.dY0;
  world.dYTo = record.dY1;
  world.rcClient = record.rcFrame;
  return world;
}

template <class T>
void SerializeValue(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

void SerializeValue(CArchive& ar, signed char& value) {
  BYTE byValue = static_cast<BYTE>(value);
  SerializeValue(ar, byValue);
  value = static_cast<signed char>(byValue);
}

void SerializePoint(CArchive& ar, POINT& point) {
  SerializeValue(ar, point.x);
  SerializeValue(ar, point.y);
}

void SerializeRectValues(CArchive& ar, RECT& rect) {
  SerializeValue(ar, rect.left);
  SerializeValue(ar, rect.top);
  SerializeValue(ar, rect.right);
  SerializeValue(ar, rect.bottom);
}

// A rectangle converted as its two corners.
void ConvertRect(const CTemplateBase& frame, RECT& rect, bool bToGlobal) {
  POINT corners[2] = {{rect.left, rect.top}, {rect.right, rect.bottom}};
  if (bToGlobal)
    frame.ToGlobal(2, corners);
  else
    frame.ToClient(2, corners);
  rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The frame whose coordinates a shape takes while the frame reads or writes its shapes.
const CTemplateBase* FrameOfArchive(const CArchive& ar) {
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext ? dynamic_cast<const CTemplateBase*>(pContext->GetData()) : nullptr;
}

}  // namespace

// ---- CTemplateBase ----

CTemplateBase::CTemplateBase() = default;

CTemplateBase::CTemplateBase(const TemplateRecord& record) : m_record(record) {}

void CTemplateBase::AssignBase(const CTemplateBase& other) {
  if (&other == this) return;
  m_strNote = other.m_strNote;
  m_record = other.m_record;
  m_nPosType = other.m_nPosType;
  m_strBackgroundPicture = other.m_strBackgroundPicture;
  m_bCloseOnClickOutside = other.m_bCloseOnClickOutside;
  m_bIgnoreCloseOnClick = other.m_bIgnoreCloseOnClick;
  m_nRefVert = other.m_nRefVert;
  m_nRefHorz = other.m_nRefHorz;
  m_nPosVert = other.m_nPosVert;
  m_nPosHorz = other.m_nPosHorz;
  m_nPixelVert = other.m_nPixelVert;
  m_nPixelHorz = other.m_nPixelHorz;
  m_nAltRefVert = other.m_nAltRefVert;
  m_nAltRefHorz = other.m_nAltRefHorz;
  m_nAltPosVert = other.m_nAltPosVert;
  m_nAltPosHorz = other.m_nAltPosHorz;
  m_nAltPixelVert = other.m_nAltPixelVert;
  m_nAltPixelHorz = other.m_nAltPixelHorz;
}

void CTemplateBase::ToGlobal(int nCount, POINT* pPoints) const {
  const QV_ViewWorld world = WorldOf(m_record);
  c_funktionToGlobal(&world, nCount, pPoints);
}

void CTemplateBase::ToClient(int nCount, POINT* pPoints) const {
  const QV_ViewWorld world = WorldOf(m_record);
  c_funktionToClient(&world, nCount, pPoints);
}

void CTemplateBase::SetShowForeground(BOOL bOn) {
  if (bOn)
    m_record.wOptions |= TEMPLATE_OPTION_FOREGROUND;
  else
    m_record.wOptions &= static_cast<WORD>(~TEMPLATE_OPTION_FOREGROUND);
}

void CTemplateBase::SetStyleBit(DWORD dwBit, BOOL bOn) {
  if (bOn)
    m_record.dwStyle |= dwBit;
  else
    m_record.dwStyle &= ~dwBit;
}

SHORT CTemplateBase::GetBorderStyle() const {
  if (!(m_record.dwStyle & TEMPLATE_STYLE_BORDER)) return 0;
  return (m_record.dwStyle & TEMPLATE_STYLE_SIZING) ? 1 : 2;
}

void CTemplateBase::SetBorderStyle(SHORT nStyle) {
  if (nStyle < 0 || nStyle > 2) return;
  SetStyleBit(TEMPLATE_STYLE_BORDER, nStyle != 0);
  SetStyleBit(TEMPLATE_STYLE_SIZING, nStyle == 1);
}

SHORT CTemplateBase::GetLegacyPositionCode() const {
  if (m_nPosType != 1) return 0;
  for (SHORT nCode = 1; nCode < static_cast<SHORT>(std::size(kLegacyPositions)); ++nCode) {
    const LegacyPosition& row = kLegacyPositions[nCode];
    if (row.nRefHorz == m_nRefHorz && row.nRefVert == m_nRefVert) return nCode;
  }
  return 0;
}

void CTemplateBase::SetLegacyPositionCode(SHORT nCode) {
  if (nCode < 0 || nCode >= static_cast<SHORT>(std::size(kLegacyPositions))) return;
  const LegacyPosition& row = kLegacyPositions[nCode];
  m_nPosType = row.nPosType;
  m_nRefHorz = row.nRefHorz;
  m_nRefVert = row.nRefVert;
}

// ---- CTemplateShape ----

void CTemplateShape::Assign(const CTemplateShape& other) {
  if (&other == this) return;
  m_rect = other.m_rect;
  m_bIndependent = other.m_bIndependent;
  m_defaultCorner = other.m_defaultCorner;
  std::copy(std::begin(other.m_corners), std::end(other.m_corners), std::begin(m_corners));
  m_dwWordK = other.m_dwWordK;
  std::copy(std::begin(other.m_wordL), std::end(other.m_wordL), std::begin(m_wordL));
  m_wWordM = other.m_wWordM;
  m_points = other.m_points;
}

void CTemplateShape::Serialize(CArchive& ar) {
  QV_CVersion version(kShapeSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  const CTemplateBase* pFrame = FrameOfArchive(ar);
  if (ar.IsStoring()) {
    // The frame's logical coordinates are written; the shape keeps its pixels.
    CRect rect = m_rect;
    std::vector<CPoint> points = m_points;
    if (pFrame != nullptr) {
      ConvertRect(*pFrame, rect, true);
      pFrame->ToGlobal(static_cast<int>(points.size()), points.data());
    }
    ar.Write(m_wordL, sizeof m_wordL);
    SerializeRectValues(ar, rect);
    ar << m_bIndependent;
    SerializePoint(ar, m_defaultCorner);
    for (int nCorner : {3, 0, 2, 1}) SerializePoint(ar, m_corners[nCorner]);
    ar << m_wWordM << m_dwWordK << static_cast<LONG>(points.size());
    for (CPoint& point : points) SerializePoint(ar, point);
    return;
  }
  if (ar.Read(m_wordL, sizeof m_wordL) != sizeof m_wordL) AfxThrowArchiveException(CArchiveException::endOfFile);
  SerializeRectValues(ar, m_rect);
  ar >> m_bIndependent;
  SerializePoint(ar, m_defaultCorner);
  for (int nCorner : {3, 0, 2, 1}) SerializePoint(ar, m_corners[nCorner]);
  LONG nCount = 0;
  ar >> m_wWordM >> m_dwWordK >> nCount;
  // A count the remaining bytes cannot fill, or a negative one, is a damaged record.
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 8);
  std::vector<CPoint> points(static_cast<size_t>(nCount));
  for (CPoint& point : points) SerializePoint(ar, point);
  m_points = std::move(points);
  if (pFrame != nullptr) {
    ConvertRect(*pFrame, m_rect, false);
    pFrame->ToClient(static_cast<int>(m_points.size()), m_points.data());
  }
}

CPoint CTemplateShape::GetCornerRadius(int nCorner, const SIZE* pSize) const {
  CPoint radius = m_defaultCorner;
  if (nCorner >= 1 && nCorner <= 4) {
    const CPoint& own = m_corners[nCorner - 1];
    if (own.x != -1) radius.x = own.x;
    if (own.y != -1) radius.y = own.y;
  }
  if (pSize != nullptr) {
    auto percent = [](LONG extent, LONG value) {
      return static_cast<LONG>(std::floor(static_cast<double>(extent) * value / 100.0 + 0.5));
    };
    if (m_bIndependent) {
      radius.x = percent(pSize->cx, radius.x);
      radius.y = percent(pSize->cy, radius.y);
    } else {
      radius.x = percent(std::min(pSize->cx, pSize->cy), radius.x);
    }
  }
  if (!m_bIndependent) radius.y = radius.x;
  return radius;
}

BOOL CTemplateShape::HasRoundCorners() const {
  for (int nCorner = 1; nCorner <= 4; ++nCorner) {
    const CPoint radius = GetCornerRadius(nCorner);
    if (radius.x != 0 || radius.y != 0) return TRUE;
  }
  return FALSE;
}

// ---- CSchablonenPrototyp ----

CSchablonenPrototyp::CSchablonenPrototyp() { m_record.backgroundColor = kDefaultBackground; }

CSchablonenPrototyp::CSchablonenPrototyp(CProjekt* pProjekt, const TemplateRecord* pRecord) : m_projekt(pProjekt) {
  if (pRecord != nullptr) {
    m_record = *pRecord;
    return;
  }
  if (pProjekt != nullptr) {
    CRect screen;
    pProjekt->GetScreenRect(screen);
    m_record.rcFrame = screen;
  }
  m_record.backgroundColor = kDefaultBackground;
}

CSchablonenPrototyp::CSchablonenPrototyp(const TemplateRecord& record) : CTemplateBase(record) {}

CSchablonenPrototyp::CSchablonenPrototyp(const CSchablonenPrototyp& other) : CSchablonenPrototyp() { Assign(other); }

void CSchablonenPrototyp::Assign(const CSchablonenPrototyp& other) {
  if (&other == this) return;
  AssignBase(other);
  CPropBase::Assign(&other);
  m_projekt = other.m_projekt;
  m_designRect = other.m_designRect;
  m_bUseFreeForming = other.m_bUseFreeForming;
  m_systemModelGroups.CopyFrom(other.m_systemModelGroups);
}

CString CSchablonenPrototyp::MakeInternalName(LPCWSTR pszName) {
  CString name = pszName != nullptr ? pszName : u"";
  if (name.Left(2) == u"g_") name = name.Mid(1);
  if (name.Left(1) != u"_") name = u"_" + name;
  return name;
}

CString CSchablonenPrototyp::StripNamePrefix(LPCWSTR pszName) {
  CString name = pszName != nullptr ? pszName : u"";
  return name.Left(1) == u"_" ? name.Mid(1) : name;
}

CString CSchablonenPrototyp::GetPropDisplayName() { return StripNamePrefix(GetName()); }

BOOL CSchablonenPrototyp::SetName(LPCWSTR pszName, BOOL bUnique) {
  if (!bUnique) {
    SetNameText(pszName);
    return TRUE;
  }
  CProjekt* pProjekt = GetProjekt();
  CTemplateList* pList = pProjekt ? pProjekt->GetTemplateList() : nullptr;
  CSchablonenPrototyp* pHolder = nullptr;
  if (pList == nullptr || pList->Lookup(pszName, pHolder)) return FALSE;
  pList->RemoveFrame(GetName());
  SetNameText(pszName);
  pList->AddFrame(GetName(), this, TRUE);
  return TRUE;
}

void CSchablonenPrototyp::GetTypeName(CString& text, BOOL bPlural) const {
  text.LoadString(bPlural ? IDS_TEMPLATE_FRAMES : IDS_TEMPLATE_FRAME);
}

void CSchablonenPrototyp::Serialize(CArchive& ar) {
  QV_CVersion version(kFrameSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsLoading()) {
    QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    SetProjekt(pContext ? pContext->GetProjekt() : nullptr);
  }
  TemplateRecord& r = m_record;
  SerializeValue(ar, r.wWordA);
  SerializeValue(ar, r.wWordB);
  SerializeValue(ar, r.wWordC);
  SerializeValue(ar, r.wWordD);
  SerializeValue(ar, r.wOptions);
  SerializeValue(ar, r.dX0);
  SerializeValue(ar, r.dX1);
  SerializeValue(ar, r.dY0);
  SerializeValue(ar, r.dY1);
  SerializeValue(ar, r.dwStyle);
  SerializeValue(ar, r.dwWordE);
  SerializeValue(ar, r.wWordF);
  SerializeValue(ar, r.backgroundColor);
  SerializeValue(ar, r.cBackgroundPictureStyle);
  SerializeValue(ar, r.byByteG);
  SerializeValue(ar, r.dwWordH);
  SerializeRect(ar);
  SerializeNames(ar);
  SerializePosition(ar, version);
  if (version.IstVersion(6500, 5)) SerializeValue(ar, m_bUseFreeForming);
  if (version.IstVersion(6500, 6)) SerializeValue(ar, m_bIgnoreCloseOnClick);
  if (version.IstVersion(6500, 4)) {
    if (ar.IsLoading()) m_systemModelGroups.DeleteAll();
    m_systemModelGroups.Serialize(ar);
  }
  if (version.IstVersion(6500, 5)) SerializeShapes(ar);
}

void CSchablonenPrototyp::SerializeRect(CArchive& ar) {
  CProjekt* pProjekt = GetProjekt();
  if (ar.IsStoring()) {
    CRect stored = GetFrameRect();
    if (pProjekt != nullptr) CMonitorAdmin::FromDevice(pProjekt, stored);
    SerializeRectValues(ar, stored);
    return;
  }
  CRect read;
  SerializeRectValues(ar, read);
  if (pProjekt != nullptr) {
    m_designRect = read;
    CMonitorAdmin::ToDevice(pProjekt, read);
  }
  SetFrameRect(read);
}

void CSchablonenPrototyp::SerializeNames(CArchive& ar) {
  TemplateRecord& r = m_record;
  if (ar.IsStoring()) {
    ar << RecordText(r.szName) << RecordText(r.szSecondName) << m_strBackgroundPicture << RecordText(r.szThirdName)
       << RecordText(r.szFourthName);
    return;
  }
  CString name, second, picture, third, fourth;
  ar >> name >> second >> picture >> third >> fourth;
  SetNameText(name);
  SetRecordText(r.szSecondName, u"");
  m_strBackgroundPicture = picture;
  SetRecordText(r.szPictureName, picture, TEMPLATE_PICTURE_MAX);
  SetRecordText(r.szThirdName, third, TEMPLATE_THIRD_NAME_MAX);
  SetRecordText(r.szFourthName, fourth, TEMPLATE_FOURTH_NAME_MAX);
}

void CSchablonenPrototyp::SerializePosition(CArchive& ar, const QV_CVersion& version) {
  if (!version.IstVersion(6220, 2)) return;
  if (!version.IstVersion(6221, 3)) {
    SHORT nCode = GetLegacyPositionCode();
    SerializeValue(ar, nCode);
    if (ar.IsLoading()) SetLegacyPositionCode(nCode);
    return;
  }
  SerializeValue(ar, m_nPosType);
  SerializeValue(ar, m_bCloseOnClickOutside);
  SerializeValue(ar, m_nRefVert);
  SerializeValue(ar, m_nRefHorz);
  SerializeValue(ar, m_nPosVert);
  SerializeValue(ar, m_nPosHorz);
  SerializeValue(ar, m_nPixelVert);
  SerializeValue(ar, m_nPixelHorz);
  SerializeValue(ar, m_nAltRefVert);
  SerializeValue(ar, m_nAltRefHorz);
  SerializeValue(ar, m_nAltPosVert);
  SerializeValue(ar, m_nAltPosHorz);
  SerializeValue(ar, m_nAltPixelVert);
  SerializeValue(ar, m_nAltPixelHorz);
}

void CSchablonenPrototyp::SerializeShapes(CArchive& ar) {
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CObject* pPrevious = pContext ? pContext->GetData() : nullptr;
  if (pContext != nullptr) pContext->SetDataObject(this);
  try {
    if (ar.IsLoading()) m_storedShapes.RemoveAll();
    m_storedShapes.Serialize(ar);
  } catch (...) {
    if (pContext != nullptr) pContext->SetDataObject(pPrevious);
    throw;
  }
  if (pContext != nullptr) pContext->SetDataObject(pPrevious);
}
