/*
 * Models a template window: its frame rectangle, look and placement rules, the shapes belonging to
 * it, and the property table through which these are read and changed. CTemplateBase holds the
 * data and maps points between logical coordinates and pixels; CSchablonenPrototyp adds the
 * project, the archive format and the property access. Loading keeps a fixed order of project,
 * record fields, rectangle, names, position and last the shapes, because shapes are converted with
 * the rectangle just read. A shape finds its frame through the archive's context, which the frame
 * sets around its shape list. Renaming a frame or moving one of its sides first keeps a copy of
 * the unchanged object while changes are recorded.
 */
#include "vynor/Screens/SchablonenPrototyp.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryColor.h"
#include "vynor/Prop/PropEntryMemFile.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Screens/MonitorAdmin.h"
#include "vynor/Screens/ScreensTexts.h"
#include "vynor/Screens/TemplateList.h"

// The macro lets an archive create these objects by class name, which needs their default
// constructors. The schema number stays 0; differences in format are handled by the QV_CVersion
// block each Serialize handles first.
IMPLEMENT_SERIAL(CTemplateShape, CObject, 0)
IMPLEMENT_SERIAL(CSchablonenPrototyp, CObject, 0)

namespace {

constexpr COLORREF kDefaultBackground = 0x7F7F7F;
// Sub-versions given to the version block of each Serialize. The frame's later fields hang on
// IstVersion tests against such numbers, so a new field needs a higher number and a test of its
// own.
constexpr WORD kFrameSubVersion = 8;
constexpr WORD kShapeSubVersion = 1;

// The holder's access states the setters test: changes are recorded, objects are loaded.
constexpr DWORD kModeRecording = 1;
// While an object is loaded its sides arrive one at a time, so SetFrameSide accepts a rectangle
// that is improper for the moment.
constexpr DWORD kModeLoading = 8;

// The legacy position codes: PosType, RefHorz, RefVert of codes 0 to 9.
struct LegacyPosition {
  SHORT nPosType, nRefHorz, nRefVert;
};
// The row index is the code itself, so rows must not be reordered or removed. Code 3, for example,
// is {1, 2, 0}: placed at the point, horizontal reference 2 (centre), vertical reference 0, so the
// window hangs centred below the point.
constexpr LegacyPosition kLegacyPositions[] = {{0, 0, 0}, {1, 0, 2}, {1, 1, 2}, {1, 2, 0}, {1, 2, 1},
                                               {1, 2, 2}, {1, 0, 0}, {1, 0, 1}, {1, 1, 0}, {1, 1, 1}};

// Pairs the logical range of the record with its pixel rectangle. It is built anew for each
// conversion, so a changed frame rectangle counts from the next call on.
QV_ViewWorld WorldOf(const TemplateRecord& record) {
  QV_ViewWorld world;
  world.dXFrom = record.dX0;
  world.dXTo = record.dX1;
  world.dYFrom = record.dY0;
  world.dYTo = record.dY1;
  world.rcClient = record.rcFrame;
  return world;
}

// One call serves both directions, so a single list of calls fixes the field order for writing and
// reading alike. Changing the order of such calls changes the archive format.
template <class T>
void SerializeValue(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

// Overload for signed char, which travels as a BYTE: -1 is written as 255 and comes back as -1.
// When storing, the last assignment puts the same value back.
void SerializeValue(CArchive& ar, signed char& value) {
  BYTE byValue = static_cast<BYTE>(value);
  SerializeValue(ar, byValue);
  value = static_cast<signed char>(byValue);
}

// Two LONGs, x before y. The count check in CTemplateShape::Serialize reckons with the eight bytes
// this takes.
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
  // The corners go back in their old order without being normalized, so a mapping that turned an
  // axis round would leave left greater than right.
  rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

// The frame whose coordinates a shape takes while the frame reads or writes its shapes.
const CTemplateBase* FrameOfArchive(const CArchive& ar) {
  // Gives null when the archive has no context, the context has no data object, or that object is
  // not a frame. The shape then reads or writes its coordinates unconverted.
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  return pContext ? dynamic_cast<const CTemplateBase*>(pContext->GetData()) : nullptr;
}

}  // namespace

// ---- CTemplateBase ----

CTemplateBase::CTemplateBase() = default;

CTemplateBase::CTemplateBase(const TemplateRecord& record) : m_record(record) {}

// Copies field by field, so a new member has to be added here by hand. Otherwise copies, among
// them the one kept by RecordUnchangedCopy, would miss its value.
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

// Converts pixels to the frame's logical coordinates and overwrites the caller's points. ToClient
// is the way back. Both depend on rcFrame and the dX and dY range, which must be set before shapes
// are converted.
void CTemplateBase::ToGlobal(int nCount, POINT* pPoints) const {
  const QV_ViewWorld world = WorldOf(m_record);
  c_funktionToGlobal(&world, nCount, pPoints);
}

void CTemplateBase::ToClient(int nCount, POINT* pPoints) const {
  const QV_ViewWorld world = WorldOf(m_record);
  c_funktionToClient(&world, nCount, pPoints);
}

namespace {

// One position of a frame: the side of the element, the distance from it, and the point of the
// window put there.
struct FramePosition {
  SHORT nPosHorz, nPosVert;
  // A positive distance leads away from the element on either side: Anchor subtracts it before the
  // element and adds it behind.
  LONG nPixelHorz, nPixelVert;
  SHORT nRefHorz, nRefVert;
};

// Against the element's edges (side 0 before, 1 behind it, others keep the coordinate), then
// moved back by the window's reference point (1 its far edge, 2 its centre).
void Anchor(LONGLONG& nPos, const FramePosition& pos, bool bHorz, const CRect* pElement, LONGLONG nExtent) {
  // Works on one axis at a time and in 64 bits, so adding distances and extents cannot overflow a
  // LONG on the way. A null element leaves the coordinate as the caller set it, and only the
  // reference point is applied.
  const SHORT nSide = bHorz ? pos.nPosHorz : pos.nPosVert;
  const LONGLONG nPixel = bHorz ? pos.nPixelHorz : pos.nPixelVert;
  // With an element from 100 to 180, a distance of 10 and a window 200 wide, side 0 with reference
  // 1 gives 100 - 10 - 200 = -110, so the window ends 10 pixels before the element. Side 1 with
  // reference 0 gives 180 + 10 = 190.
  if (pElement != nullptr && nSide == 0) nPos = LONGLONG{bHorz ? pElement->left : pElement->top} - nPixel;
  if (pElement != nullptr && nSide == 1) nPos = LONGLONG{bHorz ? pElement->right : pElement->bottom} + nPixel;
  const SHORT nRef = bHorz ? pos.nRefHorz : pos.nRefVert;
  if (nRef == 1) nPos -= nExtent;
  // The half is cut to a whole pixel: an extent of 201 moves the window back by 100.
  if (nRef == 2) nPos -= nExtent / 2;
}

// Brings the 64-bit result back into the range of a LONG. A position past the range stops at its
// limit instead of wrapping round to the opposite sign.
LONG ClampToLong(LONGLONG n) {
  return static_cast<LONG>(std::clamp<LONGLONG>(n, std::numeric_limits<LONG>::min(), std::numeric_limits<LONG>::max()));
}

}  // namespace

// Moves the window rectangle without changing its size. Position type 0 or a null pointer returns
// FALSE and leaves the rectangle untouched. The reference rectangle must be given for type 1 too,
// although only type 2 uses its edges; type 1 works from the point alone.
BOOL CTemplateBase::PlaceWindow(CRect& rect, const POINT* pPoint, const RECT* pReference) const {
  if (pPoint == nullptr || pReference == nullptr || m_nPosType == 0) return FALSE;
  CRect element(*pReference);
  // Anchor takes left and top as the near edges, so a rectangle given with swapped sides has to be
  // put in order first.
  element.NormalizeRect();
  const bool bElement = m_nPosType == 2;
  const LONGLONG nWidth = rect.Width(), nHeight = rect.Height();
  // The point is the starting value on both axes. For type 2 it survives only on an axis whose
  // side is neither 0 nor 1.
  LONGLONG x = pPoint->x, y = pPoint->y;
  const FramePosition primary{m_nPosHorz, m_nPosVert, m_nPixelHorz, m_nPixelVert, m_nRefHorz, m_nRefVert};
  Anchor(x, primary, true, bElement ? &element : nullptr, nWidth);
  Anchor(y, primary, false, bElement ? &element : nullptr, nHeight);
  if (bElement) {
    const LONGLONG nDisplayWidth = CProjektListe::Get().GetMainWidth();
    const LONGLONG nDisplayHeight = CProjektListe::Get().GetMainHeight();
    // The display is taken to run from 0 to the main width and height, and touching its far edge
    // still fits. On a width of 1920 a window 300 wide fits at x = 1620 but not at 1621.
    const bool bFits = x >= 0 && y >= 0 && x + nWidth <= nDisplayWidth && y + nHeight <= nDisplayHeight;
    if (!bFits) {
      // The alternative position is taken as it comes, whether it fits or not.
      const FramePosition alternative{m_nAltPosHorz,   m_nAltPosVert, m_nAltPixelHorz,
                                      m_nAltPixelVert, m_nAltRefHorz, m_nAltRefVert};
      // Both axes are placed again even if only one ran off the display, so the alternative sides
      // and distances are used as a pair.
      Anchor(x, alternative, true, &element, nWidth);
      Anchor(y, alternative, false, &element, nHeight);
    }
  }
  rect.MoveToXY(ClampToLong(x), ClampToLong(y));
  return TRUE;
}

void CTemplateBase::SetShowForeground(BOOL bOn) {
  if (bOn)
    m_record.wOptions |= TEMPLATE_OPTION_FOREGROUND;
  else
    m_record.wOptions &= static_cast<WORD>(~TEMPLATE_OPTION_FOREGROUND);
}

// The bit argument may be a mask of several bits; the other style bits stay as they are.
void CTemplateBase::SetStyleBit(DWORD dwBit, BOOL bOn) {
  if (bOn)
    m_record.dwStyle |= dwBit;
  else
    m_record.dwStyle &= ~dwBit;
}

// The border bit decides first: without it the result is 0 even if the sizing bit is set. With it,
// 1 means the sizing bit is set too and 2 that it is not.
SHORT CTemplateBase::GetBorderStyle() const {
  if (!(m_record.dwStyle & TEMPLATE_STYLE_BORDER)) return 0;
  return (m_record.dwStyle & TEMPLATE_STYLE_SIZING) ? 1 : 2;
}

// Exact counterpart of GetBorderStyle. Style 0 clears the sizing bit as well, so no stray bit is
// left behind when the border goes. Values outside 0 to 2 are ignored without notice, which is why
// SetBorderStyleProp tests them itself.
void CTemplateBase::SetBorderStyle(SHORT nStyle) {
  if (nStyle < 0 || nStyle > 2) return;
  SetStyleBit(TEMPLATE_STYLE_BORDER, nStyle != 0);
  SetStyleBit(TEMPLATE_STYLE_SIZING, nStyle == 1);
}

// Expresses the current position in the old single code. Only type 1 has codes of its own; type 2
// yields 0, so its element sides, distances and alternative position do not survive the old
// format.
SHORT CTemplateBase::GetLegacyPositionCode() const {
  if (m_nPosType != 1) return 0;
  // Starts at 1 because row 0 has the reference pair (0, 0) too and would otherwise be found
  // before code 6, the right answer for type 1.
  for (SHORT nCode = 1; nCode < static_cast<SHORT>(std::size(kLegacyPositions)); ++nCode) {
    const LegacyPosition& row = kLegacyPositions[nCode];
    if (row.nRefHorz == m_nRefHorz && row.nRefVert == m_nRefVert) return nCode;
  }
  // Reached only with a reference value outside 0 to 2, as rows 1 to 9 cover the nine pairs of 0,
  // 1 and 2.
  return 0;
}

// An unknown code changes nothing. A known one sets the type and the primary reference point only;
// the element sides, distances and alternative position keep their values.
void CTemplateBase::SetLegacyPositionCode(SHORT nCode) {
  if (nCode < 0 || nCode >= static_cast<SHORT>(std::size(kLegacyPositions))) return;
  const LegacyPosition& row = kLegacyPositions[nCode];
  m_nPosType = row.nPosType;
  m_nRefHorz = row.nRefHorz;
  m_nRefVert = row.nRefVert;
}

// ---- CTemplateShape ----

void CTemplateShape::Assign(const CTemplateShape& other) {
  // CObject cannot be copied by assignment, so the fields are taken over one by one. A new field
  // must be added here as well as in both branches of Serialize.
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

// In memory a shape holds pixels, in the archive the logical coordinates of its frame, so it can
// be read back into a frame of another size. The storing and the loading branch must handle the
// same fields in the same order.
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
    // Written as one raw block of its size in memory. Changing the array's length or element type
    // would shift the fields that follow.
    ar.Write(m_wordL, sizeof m_wordL);
    SerializeRectValues(ar, rect);
    ar << m_bIndependent;
    SerializePoint(ar, m_defaultCorner);
    // The archive order of the corners differs from that of the array: in the numbering of
    // GetCornerRadius they come as 4, 1, 3, 2. The loading loop uses the same list, and the two
    // must be changed together.
    for (int nCorner : {3, 0, 2, 1}) SerializePoint(ar, m_corners[nCorner]);
    ar << m_wWordM << m_dwWordK << static_cast<LONG>(points.size());
    for (CPoint& point : points) SerializePoint(ar, point);
    return;
  }
  // Read reports a short block through its return value rather than by throwing, so the length is
  // compared here before the fields go on.
  if (ar.Read(m_wordL, sizeof m_wordL) != sizeof m_wordL) AfxThrowArchiveException(CArchiveException::endOfFile);
  SerializeRectValues(ar, m_rect);
  ar >> m_bIndependent;
  SerializePoint(ar, m_defaultCorner);
  for (int nCorner : {3, 0, 2, 1}) SerializePoint(ar, m_corners[nCorner]);
  LONG nCount = 0;
  ar >> m_wWordM >> m_dwWordK >> nCount;
  // A count the remaining bytes cannot fill, or a negative one, is a damaged record.
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex);
  // The count is widened before it is multiplied by the eight bytes of a point, so the product
  // cannot wrap. A count of 2147483647 asks for 17179869176 bytes and is checked before any memory
  // is reserved for the points.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * 8);
  std::vector<CPoint> points(static_cast<size_t>(nCount));
  for (CPoint& point : points) SerializePoint(ar, point);
  // The points are read into a local vector first, so the old list stays in place if reading
  // breaks off. The fields above have been overwritten by then.
  m_points = std::move(points);
  // Conversion comes last, once the logical values have been read in full. It uses the pixel
  // rectangle and range the frame loaded before its shapes.
  if (pFrame != nullptr) {
    ConvertRect(*pFrame, m_rect, false);
    pFrame->ToClient(static_cast<int>(m_points.size()), m_points.data());
  }
}

// Corners 1 to 4 use their own values, where -1 in a coordinate means that it comes from the
// default corner; any other number gives the default itself. With a size the values count as
// percentages and become pixels, without one they are returned as stored. For a size of 200 by 80
// and values (25, 50), an independent shape gets (50, 40), a dependent one (20, 20).
CPoint CTemplateShape::GetCornerRadius(int nCorner, const SIZE* pSize) const {
  CPoint radius = m_defaultCorner;
  if (nCorner >= 1 && nCorner <= 4) {
    const CPoint& own = m_corners[nCorner - 1];
    if (own.x != -1) radius.x = own.x;
    if (own.y != -1) radius.y = own.y;
  }
  if (pSize != nullptr) {
    // Rounds to the nearest pixel with halves going up: 25 percent of 50 is 12.5 and becomes 13.
    // Working in double keeps the product of extent and percentage from overflowing a LONG.
    auto percent = [](LONG extent, LONG value) {
      return static_cast<LONG>(std::floor(static_cast<double>(extent) * value / 100.0 + 0.5));
    };
    if (m_bIndependent) {
      radius.x = percent(pSize->cx, radius.x);
      radius.y = percent(pSize->cy, radius.y);
    } else {
      // Dependent radii are measured on the shorter side, which gives the same radius in both
      // directions.
      radius.x = percent(std::min(pSize->cx, pSize->cy), radius.x);
    }
  }
  // Stands outside the size test on purpose of the rule that a dependent shape has one radius: its
  // stored y is ignored whether or not a size was given.
  if (!m_bIndependent) radius.y = radius.x;
  return radius;
}

// Tests the stored values, not pixels, so a small percentage counts as round even if it comes to 0
// pixels at some size. A default radius alone is not enough: if the four corners each override it
// with 0, the result is FALSE.
BOOL CTemplateShape::HasRoundCorners() const {
  for (int nCorner = 1; nCorner <= 4; ++nCorner) {
    const CPoint radius = GetCornerRadius(nCorner);
    if (radius.x != 0 || radius.y != 0) return TRUE;
  }
  return FALSE;
}

// ---- CSchablonenPrototyp ----

CSchablonenPrototyp::CSchablonenPrototyp() {
  InitAutomationPart();
  m_record.backgroundColor = kDefaultBackground;
}

// A given record is taken over whole, with its own colour and rectangle, and the project's screen
// is then not asked. Without a record the frame covers the screen of the project, if there is one.
CSchablonenPrototyp::CSchablonenPrototyp(CProjekt* pProjekt, const TemplateRecord* pRecord) : m_projekt(pProjekt) {
  InitAutomationPart();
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

CSchablonenPrototyp::CSchablonenPrototyp(const TemplateRecord& record) : CTemplateBase(record) { InitAutomationPart(); }

// The constructors share this step, the copying one through the default constructor it delegates
// to, so that the property part is given the new object as its holder.
void CSchablonenPrototyp::InitAutomationPart() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

// Builds a complete default object before Assign runs, so Assign can work on initialized members
// here just as on an existing object.
CSchablonenPrototyp::CSchablonenPrototyp(const CSchablonenPrototyp& other) : CSchablonenPrototyp() { Assign(other); }

// The frame keeps pointing to the same project as its source. The copy held in m_pUnchangedCopy is
// not among the fields taken over here, so one snapshot does not drag an older one along.
void CSchablonenPrototyp::Assign(const CSchablonenPrototyp& other) {
  if (&other == this) return;
  AssignBase(other);
  CPropBase::Assign(&other);
  m_projekt = other.m_projekt;
  m_designRect = other.m_designRect;
  m_bUseFreeForming = other.m_bUseFreeForming;
  m_systemModelGroups.CopyFrom(other.m_systemModelGroups);
}

// Brings a name into the stored form with one leading underscore. "g_Main" loses its g and becomes
// "_Main", "Main" gains the underscore, and "_Main" stays as it is. The g must be cut first, or
// the result would be "_g_Main".
CString CSchablonenPrototyp::MakeInternalName(LPCWSTR pszName) {
  CString name = pszName != nullptr ? pszName : u"";
  if (name.Left(2) == u"g_") name = name.Mid(1);
  if (name.Left(1) != u"_") name = u"_" + name;
  return name;
}

// Takes off a single underscore, so "_Main" is shown as "Main" and "__Main" as "_Main".
CString CSchablonenPrototyp::StripNamePrefix(LPCWSTR pszName) {
  CString name = pszName != nullptr ? pszName : u"";
  return name.Left(1) == u"_" ? name.Mid(1) : name;
}

CString CSchablonenPrototyp::GetPropDisplayName() { return StripNamePrefix(GetName()); }

// Without bUnique only the text in the record changes and the project's list is left alone. With
// it, the project must have a template list in which the name is still free; otherwise FALSE is
// returned before anything has changed.
BOOL CSchablonenPrototyp::SetName(LPCWSTR pszName, BOOL bUnique) {
  if (!bUnique) {
    SetNameText(pszName);
    return TRUE;
  }
  CProjekt* pProjekt = GetProjekt();
  CTemplateList* pList = pProjekt ? pProjekt->GetTemplateList() : nullptr;
  CSchablonenPrototyp* pHolder = nullptr;
  if (pList == nullptr || pList->Lookup(pszName, pHolder)) return FALSE;
  // The copy has to be taken while the old name is still in place.
  RecordUnchangedCopy();
  // The list finds the frame by name, so it must be taken out before the text changes. GetName is
  // asked again afterwards, so the list gets the name as the record holds it.
  pList->RemoveFrame(GetName());
  SetNameText(pszName);
  pList->AddFrame(GetName(), this, TRUE);
  return TRUE;
}

void CSchablonenPrototyp::GetTypeName(CString& text, BOOL bPlural) const {
  text.LoadString(bPlural ? IDS_TEMPLATE_FRAMES : IDS_TEMPLATE_FRAME);
}

// The order of calls here is the archive format. Fields without a version test are expected in
// each archive; the tests decide about the later ones in both directions.
void CSchablonenPrototyp::Serialize(CArchive& ar) {
  QV_CVersion version(kFrameSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsLoading()) {
    QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    // The project has to be known before the rectangle is read, since SerializeRect needs it to
    // convert to device coordinates. An archive without a context leaves the frame without a
    // project.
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
  // The sub-versions tested run 5, 6, 4, 5: the sequence follows the place of the data in the
  // archive, not the age of the fields, and must not be sorted.
  if (version.IstVersion(6500, 5)) SerializeValue(ar, m_bUseFreeForming);
  if (version.IstVersion(6500, 6)) SerializeValue(ar, m_bIgnoreCloseOnClick);
  if (version.IstVersion(6500, 4)) {
    // The groups held so far are dropped first, so that only those from the archive remain.
    if (ar.IsLoading()) m_systemModelGroups.DeleteAll();
    m_systemModelGroups.Serialize(ar);
  }
  // Stands last because the shapes turn logical coordinates into pixels with the range and
  // rectangle loaded further up.
  if (version.IstVersion(6500, 5)) SerializeShapes(ar);
}

// The archive holds the rectangle independent of the device: FromDevice is applied when storing,
// ToDevice when loading. Storing works on a copy, so the frame itself does not move. Without a
// project the values pass through unconverted in both directions.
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
    // Keeps the rectangle as read. This must precede ToDevice, which changes the variable in
    // place.
    m_designRect = read;
    CMonitorAdmin::ToDevice(pProjekt, read);
  }
  SetFrameRect(read);
}

// Five strings in a fixed sequence, with the background picture between the second and the third
// name.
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
  // The second name is read only to keep the archive in step; the text that was read is not passed
  // on to the record.
  SetRecordText(r.szSecondName, u"");
  m_strBackgroundPicture = picture;
  // The picture name in the record is not archived by itself. It is filled again from the picture
  // string, limited to the length the record allows, while the member keeps the string in full.
  SetRecordText(r.szPictureName, picture, TEMPLATE_PICTURE_MAX);
  SetRecordText(r.szThirdName, third, TEMPLATE_THIRD_NAME_MAX);
  SetRecordText(r.szFourthName, fourth, TEMPLATE_FOURTH_NAME_MAX);
}

// Knows three states of the format. If the first test fails, nothing is read or written and the
// members keep their values; if only the second fails, a single SHORT holds the old position code;
// otherwise the fields follow one by one.
void CSchablonenPrototyp::SerializePosition(CArchive& ar, const QV_CVersion& version) {
  if (!version.IstVersion(6220, 2)) return;
  if (!version.IstVersion(6221, 3)) {
    // Computed for loading as well, where the value read replaces it. Storing in this form reduces
    // a type 2 position to code 0.
    SHORT nCode = GetLegacyPositionCode();
    SerializeValue(ar, nCode);
    if (ar.IsLoading()) SetLegacyPositionCode(nCode);
    return;
  }
  // From here on the vertical value comes before the horizontal one in each pair, and the primary
  // position before the alternative.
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

// Makes this frame the context's data object while the list is handled, which is how
// FrameOfArchive gives each shape its frame. Without a context the shapes keep their coordinates
// unconverted.
void CSchablonenPrototyp::SerializeShapes(CArchive& ar) {
  QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
  CObject* pPrevious = pContext ? pContext->GetData() : nullptr;
  if (pContext != nullptr) pContext->SetDataObject(this);
  // A damaged shape throws out of the list. The former data object must be put back on this path
  // too, or the context would go on pointing to this frame after the failure.
  try {
    if (ar.IsLoading()) m_storedShapes.RemoveAll();
    m_storedShapes.Serialize(ar);
  } catch (...) {
    if (pContext != nullptr) pContext->SetDataObject(pPrevious);
    throw;
  }
  if (pContext != nullptr) pContext->SetDataObject(pPrevious);
}

// ---- Properties ----

CPropStatic CSchablonenPrototyp::m_cStatic(u"CSchablonenPrototyp");

namespace {

// A 0 leaves the entry's own setting untouched. Returning the entry allows the call to be nested
// inside AddEntry.
CPropEntryBase* Sized(CPropEntryBase* pEntry, LONG nMaxLength, LONG nWidth) {
  if (nMaxLength != 0) pEntry->SetMaxLength(nMaxLength);
  if (nWidth != 0) pEntry->SetDisplayWidth(nWidth);
  return pEntry;
}

// A getter may be called for the value alone, with no parameter object; there is then nothing to
// report.
void ReportEnabled(CPropParam* pParam, bool bEnabled) {
  if (pParam != nullptr) pParam->SetEnabled(bEnabled);
}

// Enabled only when the condition holds, with the choices (text id, value) when enabled.
void ReportChoices(CPropParam* pParam, bool bEnabled, std::initializer_list<std::pair<UINT, DWORD>> choices) {
  if (pParam == nullptr) return;
  pParam->SetEnabled(bEnabled);
  if (!bEnabled) return;
  for (const auto& [nTextId, dwValue] : choices) pParam->AddChoiceById(nTextId, dwValue);
}

// The values match what Anchor understands. A side of the element is only 0 or 1, while a
// reference point of the window may also be 2, the centre.
constexpr std::initializer_list<std::pair<UINT, DWORD>> kVertChoices = {{4115, 0}, {4116, 1}};
constexpr std::initializer_list<std::pair<UINT, DWORD>> kHorzChoices = {{2347, 0}, {2348, 1}};
constexpr std::initializer_list<std::pair<UINT, DWORD>> kRefVertChoices = {{4115, 0}, {4116, 1}, {4114, 2}};
constexpr std::initializer_list<std::pair<UINT, DWORD>> kRefHorzChoices = {{2347, 0}, {2348, 1}, {2346, 2}};

}  // namespace

// Ties each property to its getter and setter and to a group. The group nodes are entered first,
// each parent before its children, such as the position group before its three reference groups.
void CSchablonenPrototyp::InitPropEntries(CPropStatic* pInfo, int) {
  using C = CSchablonenPrototyp;
  const DWORD none = PROP_NO_GROUP;
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_General", TEMPLATE_GRP_GENERAL, none, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_BackgroundPicture", TEMPLATE_GRP_PICTURE, TEMPLATE_GRP_GENERAL, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_Position", TEMPLATE_GRP_POSITION, none, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_TemplateReference", TEMPLATE_GRP_REFERENCE, TEMPLATE_GRP_POSITION, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_PrimaryReference", TEMPLATE_GRP_PRIMARY, TEMPLATE_GRP_POSITION, 1));
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(u"GRP_AlternativeReference", TEMPLATE_GRP_ALTERNATIVE, TEMPLATE_GRP_POSITION, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_FreeTemplateShape", TEMPLATE_GRP_FREE_SHAPE, none, 1));
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(u"GRP_Frame", TEMPLATE_GRP_FRAME, none, 1));

  pInfo->AddEntry(new CPropEntryVT_UI4(&C::GetStyleProp, &C::SetStyleProp, u"Style", 22857, none, 0x0E));
  pInfo->AddEntry(
      new CPropEntryVT_UI4(&C::GetModifiedCntProp, &C::SetModifiedCntProp, u"ModifiedCnt", 22034, none, 0x08));
  // AddEntry hands back the entry, so the template name can be made the current one in the same
  // step.
  pInfo->SetCurrentEntry(pInfo->AddEntry(Sized(new CPropEntryVT_BSTR(&C::GetTemplateNameProp, &C::SetTemplateNameProp,
                                                                     u"TemplateName", 22852, TEMPLATE_GRP_GENERAL, 0x11F),
                                               TEMPLATE_NAME_PROP_MAX, 128)));
  const DWORD general = TEMPLATE_GRP_GENERAL;
  pInfo->AddEntry(new CPropEntryZT_COLOR(&C::GetBackgroundColorProp, &C::SetBackgroundColorProp, u"BackgroundColor",
                                         22858, general, 0x11F));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetShowForegroundProp, &C::SetShowForegroundProp, u"ShowForeground", 22861,
                                        general, 0x1F));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetCloseOnClickOutsideProp, &C::SetCloseOnClickOutsideProp,
                                        u"CloseOnClickOutside", 22893, general, 0x1F));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetIgnoreCloseOnClickProp, &C::SetIgnoreCloseOnClickProp,
                                        u"IgnoreCloseOnClick", 22896, general, 0x1F));
  pInfo->AddEntry(Sized(new CPropEntryZT_AKZ(&C::GetSystemModelGroupProp, &C::SetSystemModelGroupProp,
                                             u"SystemModelGroup", PROPID_SYSTEMMODELGROUP, general, 0x1F),
                        0, 250));

  const DWORD shape = TEMPLATE_GRP_FREE_SHAPE;
  pInfo->AddEntry(Sized(new CPropEntryVT_BOOL(&C::GetUseFreeFormingProp, &C::SetUseFreeFormingProp, u"UseFreeForming",
                                              22894, shape, 0x11F),
                        0, 120));
  pInfo->AddEntry(new CPropEntryZT_MEMFILE(&C::GetDefineFreeFormProp, &C::SetDefineFreeFormProp, u"DefineFreeForm",
                                           22895, shape, 0x1F));

  const DWORD position = TEMPLATE_GRP_POSITION;
  pInfo->AddEntry(new CPropEntryVT_I4(&C::GetPosLeftProp, &C::SetPosLeftProp, u"PosLeft", 22854, position, 0x11F));
  pInfo->AddEntry(new CPropEntryVT_I4(&C::GetPosTopProp, &C::SetPosTopProp, u"PosTop", 22853, position, 0x11F));
  pInfo->AddEntry(new CPropEntryVT_I4(&C::GetPosRightProp, &C::SetPosRightProp, u"PosRight", 22855, position, 0x11F));
  pInfo->AddEntry(
      new CPropEntryVT_I4(&C::GetPosBottomProp, &C::SetPosBottomProp, u"PosBottom", 22856, position, 0x11F));
  // Offers the old position code beside the separate fields. It works on the same members as
  // PosType, RefVert and RefHorz, so writing one of them can change what the others report.
  pInfo->AddEntry(
      new CPropEntryVT_I2(&C::GetPosRelativeProp, &C::SetPosRelativeProp, u"PosRelative", 22870, position, 0));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetPosTypeProp, &C::SetPosTypeProp, u"PosType", 22872, position, 0x1F));

  const DWORD reference = TEMPLATE_GRP_REFERENCE;
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetRefVertProp, &C::SetRefVertProp, u"RefVert", 22873, reference, 0x1F));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetRefHorzProp, &C::SetRefHorzProp, u"RefHorz", 22874, reference, 0x1F));
  pInfo->AddEntry(
      new CPropEntryVT_I2(&C::GetAltRefVertProp, &C::SetAltRefVertProp, u"AltRefVert", 22879, reference, 0x1F));
  pInfo->AddEntry(
      new CPropEntryVT_I2(&C::GetAltRefHorzProp, &C::SetAltRefHorzProp, u"AltRefHorz", 22880, reference, 0x1F));

  const DWORD primary = TEMPLATE_GRP_PRIMARY;
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetPosVertProp, &C::SetPosVertProp, u"PosVert", 22875, primary, 0x1F));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetPosHorzProp, &C::SetPosHorzProp, u"PosHorz", 22876, primary, 0x1F));
  pInfo->AddEntry(new CPropEntryVT_I4(&C::GetPixelVertProp, &C::SetPixelVertProp, u"PixelVert", 22877, primary, 0x1F));
  pInfo->AddEntry(new CPropEntryVT_I4(&C::GetPixelHorzProp, &C::SetPixelHorzProp, u"PixelHorz", 22878, primary, 0x1F));

  const DWORD alternative = TEMPLATE_GRP_ALTERNATIVE;
  pInfo->AddEntry(
      new CPropEntryVT_I2(&C::GetAltPosVertProp, &C::SetAltPosVertProp, u"AltPosVert", 22881, alternative, 0x1F));
  pInfo->AddEntry(
      new CPropEntryVT_I2(&C::GetAltPosHorzProp, &C::SetAltPosHorzProp, u"AltPosHorz", 22890, alternative, 0x1F));
  pInfo->AddEntry(
      new CPropEntryVT_I4(&C::GetAltPixelVertProp, &C::SetAltPixelVertProp, u"AltPixelVert", 22891, alternative, 0x1F));
  pInfo->AddEntry(
      new CPropEntryVT_I4(&C::GetAltPixelHorzProp, &C::SetAltPixelHorzProp, u"AltPixelHorz", 22892, alternative, 0x1F));

  const DWORD picture = TEMPLATE_GRP_PICTURE;
  pInfo->AddEntry(Sized(new CPropEntryZT_FILE(&C::GetBackgroundPictureProp, &C::SetBackgroundPictureProp,
                                              u"BackgroundPicture", 22859, picture, 0x1F),
                        260, 0));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetBackgroundPictureStyleProp, &C::SetBackgroundPictureStyleProp,
                                      u"BackgroundPictureStyle", 22860, picture, 0x1F));

  const DWORD frame = TEMPLATE_GRP_FRAME;
  pInfo->AddEntry(
      new CPropEntryVT_I2(&C::GetBorderStyleProp, &C::SetBorderStyleProp, u"BorderStyle", 22865, frame, 0x17));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetShowTitleProp, &C::SetShowTitleProp, u"ShowTitle", 22862, frame, 0x17));
  pInfo->AddEntry(
      new CPropEntryVT_BOOL(&C::GetShowSysMenuProp, &C::SetShowSysMenuProp, u"ShowSysMenu", 22863, frame, 0x17));
  pInfo->AddEntry(
      new CPropEntryVT_BOOL(&C::GetShowMinimizeProp, &C::SetShowMinimizeProp, u"ShowMinimize", 22864, frame, 0x17));
  // Called after the last AddEntry; new entries belong above this line.
  pInfo->CompleteEntries();
}

// Must be called before the change it is meant to precede. Each call while recording replaces the
// copy taken earlier; in other states nothing is copied.
void CSchablonenPrototyp::RecordUnchangedCopy() {
  if (GetPropState() == kModeRecording) m_pUnchangedCopy = std::make_unique<CSchablonenPrototyp>(*this);
}

void CSchablonenPrototyp::GetTemplateNameProp(CString& name, CPropParam*, int&) { name = StripNamePrefix(GetName()); }

// Takes the name as shown and restores the stored form, so "Main" is entered in the list as
// "_Main". Names beginning with "@" are refused only while changes are recorded; in other states,
// loading among them, they pass. A name already taken, or a frame without a template list, ends in
// PROP_OUTOFLIMITS.
tagPropError CSchablonenPrototyp::SetTemplateNameProp(const CString& name, int) {
  if (GetPropState() == kModeRecording && name.Left(1) == u"@") return PROP_OUTOFLIMITS;
  return SetName(MakeInternalName(name), TRUE) ? PROP_OK : PROP_OUTOFLIMITS;
}

tagPropError CSchablonenPrototyp::SetStyleProp(const DWORD& dwStyle, int) {
  SetStyle(dwStyle);
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetBackgroundColorProp(const DWORD& color, int) {
  SetBackgroundColor(color);
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetBackgroundPictureProp(const CString& picture, int) {
  SetBackgroundPicture(picture);
  return PROP_OK;
}

// Without a picture the style is reported as -1, disabled and without choices. The record keeps
// its stored style, which shows again once a picture is set.
void CSchablonenPrototyp::GetBackgroundPictureStyleProp(SHORT& nStyle, CPropParam* pParam, int&) {
  const bool bHasPicture = !m_strBackgroundPicture.IsEmpty();
  nStyle = bHasPicture ? m_record.cBackgroundPictureStyle : -1;
  ReportChoices(pParam, bHasPicture, {{3536, 0}, {3537, 1}, {3538, 2}, {3539, 3}});
}

tagPropError CSchablonenPrototyp::SetBackgroundPictureStyleProp(const SHORT& nStyle, int) {
  m_record.cBackgroundPictureStyle = static_cast<signed char>(nStyle);
  return PROP_OK;
}

// The member pointer lets the four sides share one check. Only the axis of the changed side is
// tested, and equal sides count as improper: with left 0 and right 100, a left of 100 is refused
// and the frame stays as it was.
tagPropError CSchablonenPrototyp::SetFrameSide(LONG RECT::*side, LONG nValue) {
  // Taken before the check, so a refused value also leaves a fresh copy behind while recording.
  RecordUnchangedCopy();
  RECT rect = m_record.rcFrame;
  rect.*side = nValue;
  const bool bHorizontal = side == &RECT::left || side == &RECT::right;
  const bool bProper = bHorizontal ? rect.left < rect.right : rect.top < rect.bottom;
  // When loading, a frame from 0 to 100 may become one from 300 to 500. After the first side it
  // reads 300 to 100, which has to pass for the second to follow.
  if (GetPropState() != kModeLoading && !bProper) return PROP_OUTOFLIMITS;
  m_record.rcFrame = rect;
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetPosLeftProp(const LONG& n, int) { return SetFrameSide(&RECT::left, n); }
tagPropError CSchablonenPrototyp::SetPosTopProp(const LONG& n, int) { return SetFrameSide(&RECT::top, n); }
tagPropError CSchablonenPrototyp::SetPosRightProp(const LONG& n, int) { return SetFrameSide(&RECT::right, n); }
tagPropError CSchablonenPrototyp::SetPosBottomProp(const LONG& n, int) { return SetFrameSide(&RECT::bottom, n); }

tagPropError CSchablonenPrototyp::SetShowForegroundProp(const bool& b, int) {
  SetShowForeground(b);
  return PROP_OK;
}

// The four frame properties build on each other: a title needs a border, the system menu a title,
// the minimize button the system menu. The getters still report the stored bit when disabled.
void CSchablonenPrototyp::GetShowTitleProp(bool& b, CPropParam* pParam, int&) {
  b = GetShowTitle() != 0;
  ReportEnabled(pParam, (GetStyle() & TEMPLATE_STYLE_BORDER) != 0);
}

tagPropError CSchablonenPrototyp::SetShowTitleProp(const bool& b, int) {
  SetShowTitle(b);
  return PROP_OK;
}

void CSchablonenPrototyp::GetShowSysMenuProp(bool& b, CPropParam* pParam, int&) {
  b = GetShowSysMenu() != 0;
  const DWORD dwNeeded = TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE;
  // Compared with the whole mask, because a plain test for non-zero would be satisfied by the
  // border alone.
  ReportEnabled(pParam, (GetStyle() & dwNeeded) == dwNeeded);
}

tagPropError CSchablonenPrototyp::SetShowSysMenuProp(const bool& b, int) {
  SetShowSysMenu(b);
  return PROP_OK;
}

void CSchablonenPrototyp::GetShowMinimizeProp(bool& b, CPropParam* pParam, int&) {
  b = GetShowMinimize() != 0;
  const DWORD dwNeeded = TEMPLATE_STYLE_BORDER | TEMPLATE_STYLE_TITLE | TEMPLATE_STYLE_SYSMENU;
  ReportEnabled(pParam, (GetStyle() & dwNeeded) == dwNeeded);
}

tagPropError CSchablonenPrototyp::SetShowMinimizeProp(const bool& b, int) {
  SetShowMinimize(b);
  return PROP_OK;
}

void CSchablonenPrototyp::GetBorderStyleProp(SHORT& nStyle, CPropParam* pParam, int&) {
  nStyle = GetBorderStyle();
  ReportChoices(pParam, true, {{22868, 0}, {22866, 1}, {22867, 2}});
}

// A value outside the choices is refused rather than reported as written.
tagPropError CSchablonenPrototyp::SetBorderStyleProp(const SHORT& nStyle, int) {
  if (nStyle < 0 || nStyle > 2) return PROP_OUTOFLIMITS;
  SetBorderStyle(nStyle);
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetPosRelativeProp(const SHORT& nCode, int) {
  // The limits are those of kLegacyPositions and must move with its size. The test is made here
  // because SetLegacyPositionCode ignores a wrong code without reporting it.
  if (nCode < 0 || nCode > 9) return PROP_OUTOFLIMITS;
  SetLegacyPositionCode(nCode);
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetCloseOnClickOutsideProp(const bool& b, int) {
  m_bCloseOnClickOutside = b ? TRUE : FALSE;
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetIgnoreCloseOnClickProp(const bool& b, int) {
  m_bIgnoreCloseOnClick = b ? TRUE : FALSE;
  return PROP_OK;
}

tagPropError CSchablonenPrototyp::SetUseFreeFormingProp(const bool& b, int) {
  SetUseFreeForming(b);
  return PROP_OK;
}

// Works on m_editedShapes, a separate list from the m_storedShapes that Serialize handles. The
// block is written even when the property is reported as disabled.
void CSchablonenPrototyp::GetDefineFreeFormProp(QV_CMemFile& file, CPropParam* pParam, int&) {
  ReportEnabled(pParam, GetUseFreeForming() != 0);
  WriteLinkBlock(file, &m_editedShapes, GetProjekt());
}

// The old shapes go before the block is read. If reading fails, whatever had arrived is removed
// too, so the list is left empty and not half filled or with its former content.
tagPropError CSchablonenPrototyp::SetDefineFreeFormProp(QV_CMemFile& file, int) {
  m_editedShapes.RemoveAll();
  if (ReadLinkBlock(file, &m_editedShapes, GetProjekt())) return PROP_OK;
  m_editedShapes.RemoveAll();
  return PROP_OUTOFLIMITS;
}

// Can be edited only while there is a global project; the groups are written to the block in
// either case.
void CSchablonenPrototyp::GetSystemModelGroupProp(QV_CMemFile& file, CPropParam* pParam, int&) {
  ReportEnabled(pParam, CProjektListe::Get().GetGlobalProjekt() != nullptr);
  WriteLinkBlock(file, &m_systemModelGroups, GetProjekt());
}

// Follows the same rule as SetDefineFreeFormProp: after a failure the groups are empty, and the
// former ones are not brought back.
tagPropError CSchablonenPrototyp::SetSystemModelGroupProp(QV_CMemFile& file, int) {
  m_systemModelGroups.DeleteAll();
  if (ReadLinkBlock(file, &m_systemModelGroups, GetProjekt())) return PROP_OK;
  m_systemModelGroups.DeleteAll();
  return PROP_OUTOFLIMITS;
}

// The value steers PlaceWindow: 0 leaves the window where it is, 1 places it at the point, 2 at
// the element. The getters below enable themselves by the same distinction.
void CSchablonenPrototyp::GetPosTypeProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nPosType;
  ReportChoices(pParam, true, {{7473, 0}, {7474, 1}, {7475, 2}});
}

tagPropError CSchablonenPrototyp::SetPosTypeProp(const SHORT& n, int) { return StoreProp(m_nPosType, n); }

// Enabled for types 1 and 2, since PlaceWindow applies the window's reference point in both.
void CSchablonenPrototyp::GetRefVertProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nRefVert;
  ReportChoices(pParam, m_nPosType != 0, kRefVertChoices);
}

void CSchablonenPrototyp::GetRefHorzProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nRefHorz;
  ReportChoices(pParam, m_nPosType != 0, kRefHorzChoices);
}

// The alternative reference matters only for type 2, the one case in which PlaceWindow tests
// whether the window fits the display.
void CSchablonenPrototyp::GetAltRefVertProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nAltRefVert;
  ReportChoices(pParam, m_nPosType == 2, kRefVertChoices);
}

void CSchablonenPrototyp::GetAltRefHorzProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nAltRefHorz;
  ReportChoices(pParam, m_nPosType == 2, kRefHorzChoices);
}

// Sides refer to the element's edges, so they can be chosen only for type 2. The stored value is
// returned in any case.
void CSchablonenPrototyp::GetPosVertProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nPosVert;
  ReportChoices(pParam, m_nPosType == 2, kVertChoices);
}

void CSchablonenPrototyp::GetPosHorzProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nPosHorz;
  ReportChoices(pParam, m_nPosType == 2, kHorzChoices);
}

void CSchablonenPrototyp::GetAltPosVertProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nAltPosVert;
  ReportChoices(pParam, m_nPosType == 2, kVertChoices);
}

void CSchablonenPrototyp::GetAltPosHorzProp(SHORT& n, CPropParam* pParam, int&) {
  n = m_nAltPosHorz;
  ReportChoices(pParam, m_nPosType == 2, kHorzChoices);
}

// The distance is measured from an edge of the element and has no effect for type 1, hence the
// same condition as for the sides.
void CSchablonenPrototyp::GetPixelVertProp(LONG& n, CPropParam* pParam, int&) {
  n = m_nPixelVert;
  ReportEnabled(pParam, m_nPosType == 2);
}

void CSchablonenPrototyp::GetPixelHorzProp(LONG& n, CPropParam* pParam, int&) {
  n = m_nPixelHorz;
  ReportEnabled(pParam, m_nPosType == 2);
}

// Used only when the primary position does not fit, yet enabled for type 2 as a whole, because the
// fit is known only when a window is placed.
void CSchablonenPrototyp::GetAltPixelVertProp(LONG& n, CPropParam* pParam, int&) {
  n = m_nAltPixelVert;
  ReportEnabled(pParam, m_nPosType == 2);
}

void CSchablonenPrototyp::GetAltPixelHorzProp(LONG& n, CPropParam* pParam, int&) {
  n = m_nAltPixelHorz;
  ReportEnabled(pParam, m_nPosType == 2);
}

tagPropError CSchablonenPrototyp::SetModifiedCntProp(const DWORD& dwCount, int) {
  SetModCount(dwCount);
  return PROP_OK;
}
