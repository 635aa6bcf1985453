// The diagram entity base, the entity store and the field splitter.
#include "vynor/Graph7/DiagramEntity.h"

#include <algorithm>

#include "vynor/Graph7/DiagramEntityStep.h"

// Keeps diagram elements as rectangles in a list owned by the store, and turns each of them into
// one line of text and back. Entities call the store for lookup, reordering and duplication, while
// the store passes commands to the entities in list order until one reports it as handled. A
// child's rectangle is relative to its parent, so absolute positions come from walking up the
// parents. Reading a line only notes the parent's name; the link is made when the entity is added
// to a store that already holds that parent. Titles and names are escaped on writing so that
// separators inside them do not split the line.
IMPLEMENT_DYNAMIC(CDiagramEntity, CObject)
IMPLEMENT_DYNAMIC(CDiagramEntityFramedBox, CDiagramEntity)

namespace {

// Eight common fields from FormatFields plus the five that the framed box's WriteText appends.
constexpr INT_PTR kFramedBoxFields = 13;

// Every entity takes the next number as its name, process-wide.
LONG g_nEntityNames = 0;

// The pairs are used in both directions. No escape contains a plain separator, so one replacement
// never feeds the next when escaping, and the leading backslash keeps \colon from matching inside
// \semicolon when unescaping.
constexpr struct {
  LPCTSTR pszPlain;
  LPCTSTR pszEscaped;
} kEscapes[] = {{u":", u"\\colon"}, {u";", u"\\semicolon"}, {u",", u"\\comma"}, {u"\r\n", u"\\newline"}};

LOGFONT SystemFont() {
  LOGFONT font{};
  ::GetObject(::GetStockObject(SYSTEM_FONT), sizeof font, &font);
  return font;
}

CString FormatName(LONG n) {
  CString strName;
  strName.Format(u"%d", n);
  return strName;
}

}  // namespace

// ---- CDiagramEntity ----

CDiagramEntity::CDiagramEntity() : m_strName(FormatName(++g_nEntityNames)), m_font(SystemFont()) {
  // GetFont overwrites lfHeight with the zoomed height, so the unzoomed height is kept apart as
  // the base for scaling.
  m_nBaseFontHeight = m_font.lfHeight;
}

// Only the entity's own pointer to the store is dropped; an entity that is in a store's list stays
// there.
void CDiagramEntity::Clear() {
  SetRect(0, 0, 0, 0);
  m_markerSize = CSize(8, 8);
  SetSizeLimits(CSize(1, 1), CSize(-1, -1));
  Select(FALSE);
  m_pStore = nullptr;
}

// The caller owns the copy until it is handed to a store with Add.
CDiagramEntity* CDiagramEntity::Clone() {
  auto* pCopy = new CDiagramEntity;
  pCopy->CopyFrom(this);
  return pCopy;
}

// The size limits go in before the rectangle because SetRect clamps to the limits in force. The
// selection is assigned directly rather than through Select, so copying a grouped entity sends no
// group command. Group, parent, font and tooltip are not taken over here, and the copy bears the
// same name as its source.
void CDiagramEntity::CopyFrom(CDiagramEntity* pSource) {
  Clear();
  m_markerSize = pSource->m_markerSize;
  SetSizeLimits(pSource->m_minimumSize, pSource->m_maximumSize);
  m_bSelected = pSource->m_bSelected;
  m_pStore = pSource->m_pStore;
  m_strType = pSource->m_strType;
  m_strTitle = pSource->m_strTitle;
  m_strName = pSource->m_strName;
  const CRect* pRect = pSource->GetStoredRect();
  SetRect(pRect->left, pRect->top, pRect->right, pRect->bottom);
}

CString CDiagramEntity::ExportText(UINT) { return CString(); }

// FormatFields leaves out the closing semicolon so that derived classes can append their own
// fields before it.
CString CDiagramEntity::WriteText() { return FormatFields() + u";"; }

// Clamps the size while the top left corner stays put; a limit of -1 means no limit in that
// direction. With a minimum of 32 x 16, SetRect(10, 10, 20, 50) has width 10, so right becomes 42,
// while bottom stays 50.
void CDiagramEntity::SetRect(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom) {
  m_rect = CRect(nLeft, nTop, nRight, nBottom);
  if (m_minimumSize.cx != -1 && m_rect.Width() < m_minimumSize.cx) m_rect.right = m_rect.left + m_minimumSize.cx;
  if (m_minimumSize.cy != -1 && m_rect.Height() < m_minimumSize.cy) m_rect.bottom = m_rect.top + m_minimumSize.cy;
  if (m_maximumSize.cx != -1 && m_rect.Width() > m_maximumSize.cx) m_rect.right = m_rect.left + m_maximumSize.cx;
  if (m_maximumSize.cy != -1 && m_rect.Height() > m_maximumSize.cy) m_rect.bottom = m_rect.top + m_maximumSize.cy;
}

// Swaps reversed edges first. Passed straight to SetRect, a reversed rectangle would have a
// negative width and collapse to the minimum size.
void CDiagramEntity::SetRectNormalized(CRect rect) {
  rect.NormalizeRect();
  SetRect(rect.left, rect.top, rect.right, rect.bottom);
}

// Adds the parent's absolute top left corner, which the parent finds in the same way, so nesting
// of any depth resolves to diagram coordinates.
CRect CDiagramEntity::GetRect() const {
  CRect rect = m_rect;
  if (m_pParent != nullptr) rect.OffsetRect(m_pParent->GetRect().TopLeft());
  return rect;
}

// The current rectangle is not clamped again; new limits take effect with the next SetRect.
void CDiagramEntity::SetSizeLimits(CSize minimum, CSize maximum) {
  m_minimumSize = minimum;
  m_maximumSize = maximum;
}

// Selecting one member of a group selects the others through the store. Group 0 means ungrouped,
// and deselecting is not passed on.
void CDiagramEntity::Select(BOOL bSelected) {
  m_bSelected = bSelected;
  if (bSelected && m_nGroup != 0 && m_pStore != nullptr) m_pStore->SendCommand(CMD_SELECT_GROUP, FALSE, this, nullptr);
}

BOOL CDiagramEntity::IntersectsRect(CRect rect) const {
  rect.NormalizeRect();
  CRect overlap;
  return overlap.IntersectRect(&m_rect, &rect);
}

// Markers take precedence over the body because they are tested after it, and where markers
// overlap on a small rectangle the highest code wins. Since they are centred on the edges, a point
// just outside the rectangle can still hit one.
int CDiagramEntity::HitTestRect(CPoint point, const CRect& rect, BOOL bBodyOnly) const {
  int nResult = rect.PtInRect(point) ? DEHT_BODY : DEHT_NONE;
  if (bBodyOnly) return nResult;
  for (int nCode = DEHT_TOPLEFT; nCode <= DEHT_RIGHTMIDDLE; ++nCode)
    if (GetMarkerRect(nCode, rect).PtInRect(point)) nResult = nCode;
  return nResult;
}

// Returns TRUE when the command is used up, which stops the store from offering it to further
// entities.
BOOL CDiagramEntity::OnCommand(UINT nId, CDiagramEntity* pSender, CDiagramEditWnd*) {
  if (nId == CMD_SELECT_GROUP) {
    // Sets the flag directly, since Select would send the group command again from here. The FALSE
    // that follows lets the store go on to the remaining members of the group.
    if (pSender != nullptr && pSender != this && pSender->GetGroup() == m_nGroup) m_bSelected = TRUE;
    return FALSE;
  }
  if (m_pStore == nullptr || !m_bSelected) return FALSE;
  switch (nId) {
    case CMD_DUPLICATE:
      // The copy is made while this entity is still selected and so inherits the selection.
      // Deselecting afterwards leaves the copy as the selected one, ready to be moved.
      m_pStore->Duplicate(this);
      Select(FALSE);
      return TRUE;
    case CMD_UP:
      m_pStore->MoveForward(this);
      return TRUE;
    case CMD_DOWN:
      m_pStore->MoveBackward(this);
      return TRUE;
    case CMD_FRONT:
      m_pStore->BringToFront(this);
      return TRUE;
    case CMD_BOTTOM:
      m_pStore->SendToBack(this);
      return TRUE;
    default:
      return FALSE;
  }
}

void CDiagramEntity::Draw(CDC* pDC, CRect rect) {
  pDC->SelectStockObject(BLACK_PEN);
  pDC->SelectStockObject(WHITE_BRUSH);
  pDC->Rectangle(&rect);
}

HCURSOR CDiagramEntity::GetCursorFor(int nHitCode) const {
  LPCTSTR pszCursor = nullptr;
  switch (nHitCode) {
    case DEHT_BODY:
      pszCursor = IDC_SIZEALL;
      break;
    case DEHT_TOPLEFT:
    case DEHT_BOTTOMRIGHT:
      pszCursor = IDC_SIZENWSE;
      break;
    case DEHT_TOPMIDDLE:
    case DEHT_BOTTOMMIDDLE:
      pszCursor = IDC_SIZENS;
      break;
    case DEHT_TOPRIGHT:
    case DEHT_BOTTOMLEFT:
      pszCursor = IDC_SIZENESW;
      break;
    case DEHT_LEFTMIDDLE:
    case DEHT_RIGHTMIDDLE:
      pszCursor = IDC_SIZEWE;
      break;
    default:
      return nullptr;
  }
  return ::LoadCursor(nullptr, pszCursor);
}

void CDiagramEntity::DrawZoomed(CDC* pDC, double dZoom) {
  // The zoom must be set before Draw, because GetFont(TRUE) scales the font with it.
  SetZoom(dZoom);
  const CRect rect(Scale(GetAbsLeft(), dZoom), Scale(GetAbsTop(), dZoom), Scale(GetAbsRight(), dZoom),
                   Scale(GetAbsBottom(), dZoom));
  Draw(pDC, rect);
  if (IsSelected()) DrawSelectionMarkers(pDC, rect);
}

BOOL CDiagramEntity::GetTooltipAt(CPoint point, CString& strTooltip) const {
  if (HitTest(point, TRUE) == DEHT_NONE) return FALSE;
  strTooltip = m_strTooltip;
  return TRUE;
}

void CDiagramEntity::DrawSelectionMarkers(CDC* pDC, CRect rect) const {
  pDC->SelectStockObject(BLACK_BRUSH);
  for (int nCode = DEHT_TOPLEFT; nCode <= DEHT_RIGHTMIDDLE; ++nCode) {
    const CRect marker = GetMarkerRect(nCode, rect);
    pDC->Rectangle(&marker);
  }
}

CRect CDiagramEntity::GetMarkerRect(int nHitCode, const CRect& rect) const {
  return PlaceMarker(nHitCode, rect, m_markerSize);
}

// Centres a marker on a corner or on the middle of an edge. For the rectangle (0, 0, 100, 50) and
// size 8 x 8, the bottom right marker is (96, 46, 104, 54). Any other code gives an empty
// rectangle, which no point can hit.
CRect CDiagramEntity::PlaceMarker(int nHitCode, const CRect& rect, CSize size) {
  const LONG hx = size.cx / 2;
  const LONG hy = size.cy / 2;
  const LONG nMiddleX = rect.left + rect.Width() / 2;
  const LONG nMiddleY = rect.top + rect.Height() / 2;
  CPoint anchor;
  switch (nHitCode) {
    case DEHT_TOPLEFT:
      anchor = CPoint(rect.left, rect.top);
      break;
    case DEHT_TOPMIDDLE:
      anchor = CPoint(nMiddleX, rect.top);
      break;
    case DEHT_TOPRIGHT:
      anchor = CPoint(rect.right, rect.top);
      break;
    case DEHT_BOTTOMLEFT:
      anchor = CPoint(rect.left, rect.bottom);
      break;
    case DEHT_BOTTOMMIDDLE:
      anchor = CPoint(nMiddleX, rect.bottom);
      break;
    case DEHT_BOTTOMRIGHT:
      anchor = CPoint(rect.right, rect.bottom);
      break;
    case DEHT_LEFTMIDDLE:
      anchor = CPoint(rect.left, nMiddleY);
      break;
    case DEHT_RIGHTMIDDLE:
      anchor = CPoint(rect.right, nMiddleY);
      break;
    default:
      return CRect(0, 0, 0, 0);
  }
  return CRect(anchor.x - hx, anchor.y - hy, anchor.x + hx, anchor.y + hy);
}

// Makes text fit for one field of a line: "A;B,C" becomes "A\semicolonB\commaC".
CString CDiagramEntity::Escape(const CString& strText) {
  CString strResult = strText;
  for (const auto& escape : kEscapes) strResult.Replace(escape.pszPlain, escape.pszEscaped);
  return strResult;
}

CString CDiagramEntity::Unescape(const CString& strText) {
  CString strResult = strText;
  for (const auto& escape : kEscapes) strResult.Replace(escape.pszEscaped, escape.pszPlain);
  return strResult;
}

// Builds type:left,top,right,bottom,title,name,group,parent. The rectangle is the stored one,
// relative to the parent, and the parent is given by name, empty when there is none. ReadFields
// relies on this order.
CString CDiagramEntity::FormatFields() const {
  const CString strParent = m_pParent != nullptr ? Escape(m_pParent->GetName()) : CString();
  CString strFields;
  strFields.Format(u"%s:%f,%f,%f,%f,%s,%s,%i,%s", static_cast<LPCTSTR>(m_strType), static_cast<double>(m_rect.left),
                   static_cast<double>(m_rect.top), static_cast<double>(m_rect.right),
                   static_cast<double>(m_rect.bottom), static_cast<LPCTSTR>(Escape(GetTitle())),
                   static_cast<LPCTSTR>(Escape(GetName())), m_nGroup, static_cast<LPCTSTR>(strParent));
  return strFields;
}

// Expects exactly one colon, which holds for written lines because colons in titles and names are
// escaped. On success strLine keeps only the part after the colon; on failure it is left as it was
// and the result is empty.
CString CDiagramEntity::SplitTypePrefix(CString& strLine) const {
  const CFieldSplitter parts(strLine, u":");
  if (parts.GetCount() != 2) return CString();
  CString strType;
  parts.GetText(0, strType);
  parts.GetText(1, strLine);
  strLine.Trim();
  return strType.Trim();
}

// Reads the eight common fields from text whose type prefix has been removed, and hands back
// whatever follows them in strLine. With fewer than eight fields nothing is changed.
BOOL CDiagramEntity::ReadFields(CString& strLine) {
  CString strFields = strLine;
  if (!strFields.IsEmpty() && strFields[strFields.GetLength() - 1] == u';')
    strFields = strFields.Left(strFields.GetLength() - 1);
  const CFieldSplitter fields(strFields, u",");
  if (fields.GetCount() < 8) return FALSE;
  double sides[4] = {};
  for (int i = 0; i < 4; ++i) fields.GetReal(i, sides[i]);
  // The coordinates are written as reals, and the casts cut off any fraction. SetRect then applies
  // the size limits already set on the entity.
  SetRect(static_cast<LONG>(sides[0]), static_cast<LONG>(sides[1]), static_cast<LONG>(sides[2]),
          static_cast<LONG>(sides[3]));
  CString strText;
  fields.GetText(4, strText);
  SetTitle(Unescape(strText));
  fields.GetText(5, strText);
  // The name has to follow the title: where setting a title also sets the name, as
  // CDiagramEntityFramedBox does, the stored name must have the last word.
  SetName(Unescape(strText));
  fields.GetInt(6, m_nGroup);
  fields.GetText(7, strText);
  // The parent is kept only as a name here, because the entity has no access to its siblings until
  // ResolveParent runs in the store.
  m_strPendingParent = Unescape(strText);
  CString strRest;
  for (INT_PTR i = 8; i < fields.GetCount(); ++i) {
    fields.GetText(i, strText);
    strRest += (i > 8 ? u"," : u"") + strText;
  }
  strLine = strRest;
  return TRUE;
}

// The type must match this entity's own type, so a line meant for another kind is refused before
// any field is set.
BOOL CDiagramEntity::ReadFromText(const CString& strLine) {
  CString strRest = strLine;
  if (SplitTypePrefix(strRest) != m_strType) return FALSE;
  return ReadFields(strRest);
}

const LOGFONT& CDiagramEntity::GetFont(BOOL bZoomed) {
  m_font.lfHeight = bZoomed ? static_cast<LONG>(m_nBaseFontHeight * m_dZoom + 0.5) : m_nBaseFontHeight;
  return m_font;
}

void CDiagramEntity::SetFont(const LOGFONT& font) {
  m_font = font;
  m_nBaseFontHeight = font.lfHeight;
}

// The old parent is told first, so that it can drop its pointer to this entity. Nothing is added
// to the new parent's list here; AttachChild does that and calls this method.
void CDiagramEntity::SetParentEntity(CDiagramEntity* pParent) {
  if (m_pParent != nullptr) m_pParent->OnChildDetached(this);
  m_pParent = pParent;
}

// Needs the store to be set and the parent to be in it already. The noted name is used once and
// cleared, whether or not a parent was found.
void CDiagramEntity::ResolveParent() {
  if (m_strPendingParent.IsEmpty()) return;
  if (CDiagramEntity* pParent = m_pStore != nullptr ? m_pStore->FindByName(m_strPendingParent) : nullptr)
    pParent->AttachChild(this, TRUE);
  m_strPendingParent.Empty();
}

LONG CDiagramEntity::GetAbsLeft() const { return m_rect.left + (m_pParent != nullptr ? m_pParent->GetAbsLeft() : 0); }
LONG CDiagramEntity::GetAbsTop() const { return m_rect.top + (m_pParent != nullptr ? m_pParent->GetAbsTop() : 0); }
// The right edge is also measured from the parent's left edge, because both stored edges are
// offsets from the parent's origin. The bottom edge likewise uses the parent's top.
LONG CDiagramEntity::GetAbsRight() const { return m_rect.right + (m_pParent != nullptr ? m_pParent->GetAbsLeft() : 0); }
LONG CDiagramEntity::GetAbsBottom() const { return m_rect.bottom + (m_pParent != nullptr ? m_pParent->GetAbsTop() : 0); }

// Measures in a memory device context compatible with the screen, so no window is needed.
CSize CDiagramEntity::MeasureText(const LOGFONT& font, const CString& strText) {
  CDC dc;
  dc.CreateCompatibleDC(nullptr);
  CFont gdiFont;
  gdiFont.CreateFontIndirect(&font);
  CFont* pOld = dc.SelectObject(&gdiFont);
  const CSize extent = dc.GetTextExtent(strText);
  // The font must be out of the device context before gdiFont is destroyed, which happens ahead of
  // dc.
  dc.SelectObject(pOld);
  return extent;
}

// Shared start of the derived readers. It fills the common fields, then splits the whole line
// again, so a derived class finds its own fields from index 8 on. A line that is too short returns
// FALSE after the common fields have already been set.
BOOL CDiagramEntity::ReadWithFields(const CString& strLine, INT_PTR nMinimum, CFieldSplitter& fields) {
  // The qualified call is needed: a virtual call would land in the derived ReadFromText, which
  // calls this method, and never end.
  if (!CDiagramEntity::ReadFromText(strLine)) return FALSE;
  fields.Split(strLine, u",");
  return fields.GetCount() >= nMinimum;
}

// The caller owns the result; a line that cannot be read frees the new entity and gives nullptr.
CDiagramEntity* CDiagramEntity::CreateFromText(const CString& strLine) {
  auto pEntity = std::make_unique<CDiagramEntity>();
  return pEntity->ReadFromText(strLine) ? pEntity.release() : nullptr;
}

// ---- CDiagramEntityFramedBox ----

void CDiagramEntityFramedBox::SetTitle(const CString& strTitle) {
  CDiagramEntity::SetTitle(strTitle);
  SetName(strTitle);
  // Measured with the unzoomed font, since the stored rectangle is unzoomed too. The blanks leave
  // a margin on both sides.
  m_textSize = MeasureText(GetFont(FALSE), u" " + strTitle + u" ");
}

// The box is never made smaller than its corner size in either direction, and its top left corner
// stays in place.
void CDiagramEntityFramedBox::FitToContent(BOOL) {
  const CRect* pRect = GetStoredRect();
  const LONG nWidth = std::max(m_cornerSize.cx, Up4(m_textSize.cx));
  const LONG nHeight = std::max(m_cornerSize.cy, Up4(m_textSize.cy));
  SetRect(pRect->left, pRect->top, pRect->left + nWidth, pRect->top + nHeight);
}

void CDiagramEntityFramedBox::DrawFrame(CDC* pDC, const CRect& rect) const {
  if (m_byFrame == 0) return;
  CPen pen(PS_SOLID, 1, m_lineColor);
  CBrush brush(m_fillColor);
  CPen* pOldPen = pDC->SelectObject(&pen);
  CBrush* pOldBrush = pDC->SelectObject(&brush);
  pDC->RoundRect(&rect, CPoint(m_cornerSize.cx, m_cornerSize.cy));
  // Both old objects go back before the local pen and brush are destroyed, as GDI objects must not
  // be deleted while selected.
  pDC->SelectObject(pOldBrush);
  pDC->SelectObject(pOldPen);
}

// Appends fields 8 to 12: frame, corner width, corner height, fill colour and line colour.
// ReadFromText must use the same indices.
CString CDiagramEntityFramedBox::WriteText() {
  CString strLine;
  strLine.Format(u"%s,%d,%d,%d,%d,%d;", static_cast<LPCTSTR>(FormatFields()), m_byFrame, m_cornerSize.cx,
                 m_cornerSize.cy, m_fillColor, m_lineColor);
  return strLine;
}

BOOL CDiagramEntityFramedBox::ReadFromText(const CString& strLine) {
  CFieldSplitter fields;
  if (!ReadWithFields(strLine, kFramedBoxFields, fields)) return FALSE;
  LONG nFrame = 0;
  fields.GetInt(8, nFrame);
  m_byFrame = static_cast<BYTE>(nFrame);
  fields.GetInt(9, m_cornerSize.cx);
  fields.GetInt(10, m_cornerSize.cy);
  fields.GetInt(11, m_fillColor);
  fields.GetInt(12, m_lineColor);
  return TRUE;
}

// ---- CDiagramEntityStore ----

CDiagramEntityStore::~CDiagramEntityStore() { Clear(); }

CString CDiagramEntityStore::GetPaperText() const {
  CString strText;
  strText.Format(u"paper:%i,%i;", m_paperSize.cx, m_paperSize.cy);
  return strText;
}

// Counterpart of GetPaperText. It returns FALSE without touching the paper size unless the key is
// "paper" and two numbers follow.
BOOL CDiagramEntityStore::ReadPaperText(const CString& strLine) {
  const CFieldSplitter parts(strLine, u":");
  if (parts.GetCount() != 2) return FALSE;
  CString strKey;
  CString strValue;
  parts.GetText(0, strKey);
  parts.GetText(1, strValue);
  if (strKey.Trim() != u"paper") return FALSE;
  strValue.Trim();
  // Drops the last character, which has to be the closing semicolon: "800,600;" is split as
  // "800,600".
  const CFieldSplitter size(strValue.Left(strValue.GetLength() - 1), u",");
  if (size.GetCount() != 2) return FALSE;
  size.GetInt(0, m_paperSize.cx);
  size.GetInt(1, m_paperSize.cy);
  return TRUE;
}

// Adds one line per entity in list order, an empty one where the entity keeps the base ExportText.
void CDiagramEntityStore::ExportAll(CStringArray& lines, UINT nFormat) const {
  for (CDiagramEntity* pEntity : m_entities) lines.Add(pEntity->ExportText(nFormat));
}

// An index out of range gives nullptr, which RemoveAt, Swap and SendCommand use as their bounds
// check.
CDiagramEntity* CDiagramEntityStore::GetAt(INT_PTR nIndex) const {
  return nIndex >= 0 && nIndex < GetSize() ? m_entities[static_cast<std::size_t>(nIndex)] : nullptr;
}

// Takes ownership of the entity, which must not be null or already in the list, or it would be
// deleted twice. The store pointer is set first because ResolveParent looks the parent up through
// it.
void CDiagramEntityStore::Add(CDiagramEntity* pEntity) {
  pEntity->SetStore(this);
  m_entities.push_back(pEntity);
  pEntity->ResolveParent();
  m_bModified = TRUE;
}

// The order matters: the number maps and the parent are updated while the entity still exists,
// since both need to ask it or compare with it. Only then is it deleted and its slot removed.
void CDiagramEntityStore::RemoveAt(INT_PTR nIndex) {
  CDiagramEntity* pEntity = GetAt(nIndex);
  if (pEntity == nullptr) return;
  if (auto* pTransition = dynamic_cast<CDiagramEntityTransition*>(pEntity))
    m_transitions.erase(pTransition->GetTransitionNumber());
  else if (auto* pStep = dynamic_cast<CDiagramEntityStep*>(pEntity))
    m_steps.erase(static_cast<LONG>(pStep->GetStepNumber()));
  pEntity->SetParentEntity(nullptr);
  delete pEntity;
  m_entities.erase(m_entities.begin() + nIndex);
  m_bModified = TRUE;
}

void CDiagramEntityStore::RemoveAll() {
  m_steps.clear();
  m_transitions.clear();
  // An already empty store is not marked as modified.
  if (m_entities.empty()) return;
  // Children first leave their parents, so that no container looks at a child deleted before it.
  for (CDiagramEntity* pEntity : m_entities)
    if (pEntity->GetParentEntity() != nullptr) pEntity->SetParentEntity(nullptr);
  for (CDiagramEntity* pEntity : m_entities) delete pEntity;
  m_entities.clear();
  m_bModified = TRUE;
}

// Runs backwards because each removal moves the later entities down by one, and a forward loop
// would skip the next one.
void CDiagramEntityStore::RemoveSelected() {
  for (INT_PTR i = GetSize() - 1; i >= 0; --i)
    if (GetAt(i)->IsSelected()) RemoveAt(i);
}

void CDiagramEntityStore::Remove(CDiagramEntity* pEntity) {
  const INT_PTR nIndex = Find(pEntity);
  if (nIndex >= 0) RemoveAt(nIndex);
}

void CDiagramEntityStore::SelectAll() {
  for (INT_PTR i = 0; i < GetSize(); ++i) GetAt(i)->Select(TRUE);
}

void CDiagramEntityStore::UnselectAll() {
  for (INT_PTR i = 0; i < GetSize(); ++i) GetAt(i)->Select(FALSE);
}

// Places a copy 10 units right of and below the original and adds it at the end of the list. An
// entity that is not in this store is ignored.
void CDiagramEntityStore::Duplicate(CDiagramEntity* pEntity) {
  if (Find(pEntity) < 0) return;
  CDiagramEntity* pCopy = pEntity->Clone();
  const CRect rect = *pCopy->GetStoredRect();
  pCopy->SetRect(rect.left + 10, rect.top + 10, rect.right + 10, rect.bottom + 10);
  Add(pCopy);
}

// Front is the end of the list, so moving forward swaps with the next index. At the last position
// Swap finds no partner and does nothing.
void CDiagramEntityStore::MoveForward(CDiagramEntity* pEntity) {
  const INT_PTR nIndex = Find(pEntity);
  if (nIndex >= 0) Swap(nIndex, nIndex + 1);
}

void CDiagramEntityStore::MoveBackward(CDiagramEntity* pEntity) {
  const INT_PTR nIndex = Find(pEntity);
  if (nIndex >= 0) Swap(nIndex, nIndex - 1);
}

void CDiagramEntityStore::BringToFront(CDiagramEntity* pEntity) {
  const INT_PTR nIndex = Find(pEntity);
  if (nIndex < 0) return;
  m_entities.erase(m_entities.begin() + nIndex);
  m_entities.push_back(pEntity);
  m_bModified = TRUE;
}

void CDiagramEntityStore::SendToBack(CDiagramEntity* pEntity) {
  const INT_PTR nIndex = Find(pEntity);
  if (nIndex < 0) return;
  m_entities.erase(m_entities.begin() + nIndex);
  m_entities.insert(m_entities.begin(), pEntity);
  m_bModified = TRUE;
}

void CDiagramEntityStore::SendCommand(UINT nId, BOOL bSelectedOnly, CDiagramEntity* pSender, CDiagramEditWnd* pWnd) {
  // Entities appended meanwhile (duplicates) are not visited.
  const INT_PTR nCount = GetSize();
  for (INT_PTR i = 0; i < nCount; ++i) {
    // Entities are fetched by index rather than by iterator, because a handler may add to the list
    // and so move its storage. If handlers shorten the list, the null check ends the loop.
    CDiagramEntity* pEntity = GetAt(i);
    if (pEntity == nullptr) break;
    if (bSelectedOnly && !pEntity->IsSelected()) continue;
    const BOOL bHandled = pEntity->OnCommand(nId, pSender, pWnd);
    // Each entity the command reaches marks the store as modified, even when it does not handle
    // it.
    m_bModified = TRUE;
    if (bHandled) return;
  }
}

void CDiagramEntityStore::Clear() {
  RemoveAll();
  // RemoveAll may have set the flag, so it is reset afterwards: a cleared store counts as
  // unmodified.
  m_bModified = FALSE;
}

INT_PTR CDiagramEntityStore::Find(const CDiagramEntity* pEntity) const {
  const auto it = std::find(m_entities.begin(), m_entities.end(), pEntity);
  return it != m_entities.end() ? it - m_entities.begin() : -1;
}

void CDiagramEntityStore::Swap(INT_PTR nFirst, INT_PTR nSecond) {
  if (GetAt(nFirst) == nullptr || GetAt(nSecond) == nullptr) return;
  std::swap(m_entities[static_cast<std::size_t>(nFirst)], m_entities[static_cast<std::size_t>(nSecond)]);
  m_bModified = TRUE;
}

INT_PTR CDiagramEntityStore::GetSelectCount() const {
  return std::count_if(m_entities.begin(), m_entities.end(), [](const CDiagramEntity* p) { return p->IsSelected(); });
}

// Names need not be unique; the first match in list order is returned.
CDiagramEntity* CDiagramEntityStore::FindByName(const CString& strName) const {
  for (CDiagramEntity* pEntity : m_entities)
    if (pEntity->GetName() == strName) return pEntity;
  return nullptr;
}

// The list owns the step, and the map only serves lookup by number. A second step with the same
// number takes over the map entry while the first stays in the list.
void CDiagramEntityStore::AddStepEntity(CDiagramEntityStep* pStep) {
  if (pStep == nullptr) return;
  Add(pStep);
  m_steps[static_cast<LONG>(pStep->GetStepNumber())] = pStep;
}

void CDiagramEntityStore::AddTransitionEntity(CDiagramEntityTransition* pTransition) {
  if (pTransition == nullptr) return;
  Add(pTransition);
  m_transitions[pTransition->GetTransitionNumber()] = pTransition;
}

CDiagramEntityStep* CDiagramEntityStore::LookupStepEntity(LONG nNumber) const {
  const auto it = m_steps.find(nNumber);
  return it != m_steps.end() ? it->second : nullptr;
}

CDiagramEntityTransition* CDiagramEntityStore::LookupTransitionEntity(LONG nNumber) const {
  const auto it = m_transitions.find(nNumber);
  return it != m_transitions.end() ? it->second : nullptr;
}

// Measured from the origin to the farthest right and bottom edges, unlike GetTotalSize, which
// starts at the top left entity.
CSize CDiagramEntityStore::GetExtent() const {
  CSize extent(0, 0);
  for (CDiagramEntity* pEntity : m_entities) {
    extent.cx = std::max(extent.cx, pEntity->GetStoredRect()->right);
    extent.cy = std::max(extent.cy, pEntity->GetStoredRect()->bottom);
  }
  return extent;
}

// Looks at both edges of each side, so reversed rectangles count correctly. The search starts at
// 2000, which is therefore the largest result and the one for an empty store.
CPoint CDiagramEntityStore::GetStartPoint() const {
  double x = 2000.0;
  double y = 2000.0;
  for (CDiagramEntity* pEntity : m_entities) {
    const CRect* p = pEntity->GetStoredRect();
    x = std::min({x, static_cast<double>(p->left), static_cast<double>(p->right)});
    y = std::min({y, static_cast<double>(p->top), static_cast<double>(p->bottom)});
  }
  return CPoint(static_cast<LONG>(x + 0.5), static_cast<LONG>(y + 0.5));
}

// For rectangles (10, 10, 50, 30) and (100, 40, 160, 80) the start point is (10, 10) and the size
// 150 x 70.
CSize CDiagramEntityStore::GetTotalSize() const {
  const CPoint start = GetStartPoint();
  double x = 0.0;
  double y = 0.0;
  for (CDiagramEntity* pEntity : m_entities) {
    const CRect* p = pEntity->GetStoredRect();
    x = std::max({x, static_cast<double>(p->left), static_cast<double>(p->right)});
    y = std::max({y, static_cast<double>(p->top), static_cast<double>(p->bottom)});
  }
  return CSize(static_cast<LONG>(x - start.x + 0.5), static_cast<LONG>(y - start.y + 0.5));
}

CDiagramEntity* CDiagramEntityStore::ObjectAt(CPoint point) const {
  // Tests absolute rectangles, so children are found where they lie in the diagram.
  for (CDiagramEntity* pEntity : m_entities)
    if (pEntity->GetRect().PtInRect(point)) return pEntity;
  return nullptr;
}

// ---- CFieldSplitter ----

void CFieldSplitter::Split(const CString& strText, LPCTSTR pszSeparator) {
  m_fields.RemoveAll();
  // The separator must not be empty, or the search would never advance.
  const int nSeparator = CString(pszSeparator).GetLength();
  int nStart = 0;
  for (int nFound = strText.Find(pszSeparator); nFound >= 0; nFound = strText.Find(pszSeparator, nStart)) {
    m_fields.Add(strText.Mid(nStart, nFound - nStart));
    nStart = nFound + nSeparator;
  }
  // The rest after the last separator is always added, so n separators give n + 1 fields: "a,,b"
  // gives three, the middle one empty, and an empty text gives one empty field.
  m_fields.Add(strText.Mid(nStart));
}

void CFieldSplitter::GetText(INT_PTR nIndex, CString& strText) const { strText = Field(nIndex); }

// _wtol stops at the first character that is not part of a number, so a last field such as "5;"
// reads as 5, and text without digits reads as 0.
void CFieldSplitter::GetInt(INT_PTR nIndex, LONG& nValue) const { nValue = _wtol(Field(nIndex)); }

void CFieldSplitter::GetInt(INT_PTR nIndex, WORD& wValue) const { wValue = static_cast<WORD>(_wtol(Field(nIndex))); }

void CFieldSplitter::GetInt(INT_PTR nIndex, DWORD& dwValue) const {
  // Values written with %d come back bit for bit: 0xFFFFFFFF is written as -1, and the cast turns
  // -1 into 0xFFFFFFFF again.
  dwValue = static_cast<DWORD>(_wtol(Field(nIndex)));
}

void CFieldSplitter::GetReal(INT_PTR nIndex, double& dValue) const { dValue = wcstod(Field(nIndex), nullptr); }
