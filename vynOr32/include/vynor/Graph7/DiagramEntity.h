// The diagram entities' common base: geometry relative to a parent entity, size limits,
// selection markers and hit codes, grouping, commands and the one-line text form; the store that
// owns the entities of one diagram in drawing order and finds step and transition entities by
// number; and the field splitter that the text reader uses.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "platform/ui.h"

class CDiagramEditWnd;
class CDiagramEntityStep;
class CFieldSplitter;
class CDiagramEntityStore;
class CDiagramEntityTransition;

// Hit codes of HitTest and the selection markers.
enum DiagramHit : int {
  DEHT_NONE = 0,
  DEHT_BODY = 1,
  DEHT_TOPLEFT = 2,
  DEHT_TOPMIDDLE = 3,
  DEHT_TOPRIGHT = 4,
  DEHT_BOTTOMLEFT = 5,
  DEHT_BOTTOMMIDDLE = 6,
  DEHT_BOTTOMRIGHT = 7,
  DEHT_LEFTMIDDLE = 8,
  DEHT_RIGHTMIDDLE = 9,
};

// Commands the entities understand (the editor window forwards 100..200 to them).
enum DiagramCommand : UINT {
  CMD_DUPLICATE = 102,
  CMD_UP = 104,
  CMD_DOWN = 105,
  CMD_FRONT = 106,
  CMD_BOTTOM = 107,
  CMD_SELECT_GROUP = 108,
};

class CDiagramEntity : public CObject {
  DECLARE_DYNAMIC(CDiagramEntity)

 public:
  CDiagramEntity();
  ~CDiagramEntity() override = default;

  virtual void Clear();
  virtual CDiagramEntity* Clone();
  virtual void CopyFrom(CDiagramEntity* pSource);
  // Reads one line of the entity's text form; FALSE leaves the entity unchanged.
  virtual BOOL ReadFromText(const CString& strLine);
  virtual CString ExportText(UINT nFormat);
  virtual CString WriteText();

  virtual CRect* GetStoredRect() { return &m_rect; }
  // Sets the sides, then holds width and height within the size limits.
  virtual void SetRect(LONG nLeft, LONG nTop, LONG nRight, LONG nBottom);
  virtual void SetRectNormalized(CRect rect);
  virtual void MoveBy(LONG dx, LONG dy) { m_rect.OffsetRect(dx, dy); }
  // The rectangle in diagram coordinates (the stored one offset by the parents').
  virtual CRect GetRect() const;
  virtual void SetLeft(LONG n) { m_rect.left = n; }
  virtual void SetRight(LONG n) { m_rect.right = n; }
  virtual void SetTop(LONG n) { m_rect.top = n; }
  virtual void SetBottom(LONG n) { m_rect.bottom = n; }
  virtual void SetMinimumSize(CSize size) { m_minimumSize = size; }
  virtual CSize GetMinimumSize() const { return m_minimumSize; }
  virtual void SetMaximumSize(CSize size) { m_maximumSize = size; }
  virtual CSize GetMaximumSize() const { return m_maximumSize; }
  virtual void SetSizeLimits(CSize minimum, CSize maximum);
  virtual void FitToContent(BOOL /*bResize*/) {}

  // Selecting a grouped entity in a store selects its group too.
  virtual void Select(BOOL bSelected);
  virtual BOOL IsSelected() const { return m_bSelected; }
  virtual BOOL IntersectsRect(CRect rect) const;
  virtual int HitTestRect(CPoint point, const CRect& rect, BOOL bBodyOnly) const;
  virtual int HitTest(CPoint point, BOOL bBodyOnly) const { return HitTestRect(point, GetRect(), bBodyOnly); }
  virtual BOOL OnCommand(UINT nId, CDiagramEntity* pSender, CDiagramEditWnd* pWnd);

  virtual void Draw(CDC* pDC, CRect rect);
  virtual HCURSOR GetCursorFor(int nHitCode) const;
  virtual void DrawZoomed(CDC* pDC, double dZoom);

  virtual CString GetTitle() const { return m_strTitle; }
  virtual void SetTitle(const CString& strTitle) { m_strTitle = strTitle; }
  virtual CString GetName() const { return m_strName; }
  virtual void SetName(const CString& strName) { m_strName = strName; }

  virtual void OnChildDetached(CDiagramEntity* /*pChild*/) {}
  virtual void AttachChild(CDiagramEntity* /*pChild*/, BOOL /*bRelayout*/) {}
  virtual CDiagramEntity* GetChildEntity() const { return nullptr; }
  virtual CDiagramEntity* FindChildByTitle(const CString& /*strTitle*/) const { return nullptr; }
  virtual void SetZoom(double dZoom) { m_dZoom = dZoom; }
  // The tooltip when the point lies on the body.
  virtual BOOL GetTooltipAt(CPoint point, CString& strTooltip) const;

  virtual void DrawSelectionMarkers(CDC* pDC, CRect rect) const;
  virtual CRect GetMarkerRect(int nHitCode, const CRect& rect) const;
  // A marker of the size centred on the anchor that the hit code names on the rectangle.
  static CRect PlaceMarker(int nHitCode, const CRect& rect, CSize size);
  // The common fields of the line, without the closing ";".
  virtual CString FormatFields() const;
  // The type before the line's one ":"; the line keeps what follows it.
  virtual CString SplitTypePrefix(CString& strLine) const;
  // The eight common fields; the line keeps the fields after them.
  virtual BOOL ReadFields(CString& strLine);

  const CString& GetType() const { return m_strType; }
  void SetType(const CString& strType) { m_strType = strType; }
  CSize GetMarkerSize() const { return m_markerSize; }
  void SetMarkerSize(CSize size) { m_markerSize = size; }
  double GetZoom() const { return m_dZoom; }
  LONG GetGroup() const { return m_nGroup; }
  void SetGroup(LONG nGroup) { m_nGroup = nGroup; }
  CDiagramEntityStore* GetStore() const { return m_pStore; }
  void SetStore(CDiagramEntityStore* pStore) { m_pStore = pStore; }
  const CString& GetTooltip() const { return m_strTooltip; }
  void SetTooltip(const CString& strTooltip) { m_strTooltip = strTooltip; }
  // The font with its height for the zoom (bZoomed) or at zoom 1.
  const LOGFONT& GetFont(BOOL bZoomed);
  void SetFont(const LOGFONT& font);
  CDiagramEntity* GetParentEntity() const { return m_pParent; }
  // Detaches the entity from its previous parent first.
  void SetParentEntity(CDiagramEntity* pParent);
  // Attaches the entity to the entity its line named as parent (once it is in a store).
  void ResolveParent();
  LONG GetAbsLeft() const;
  LONG GetAbsTop() const;
  LONG GetAbsRight() const;
  LONG GetAbsBottom() const;

  static CDiagramEntity* CreateFromText(const CString& strLine);
  static CString Escape(const CString& strText);
  static CString Unescape(const CString& strText);
  // up4: n raised to the next multiple of 4.
  static LONG Up4(LONG n) { return (n + 3) & ~3; }
  // A diagram coordinate in device pixels at the zoom.
  static LONG Scale(double dValue, double dZoom) { return static_cast<LONG>(dValue * dZoom + 0.5); }

 protected:
  // The extent of the text in the font, measured on a memory context of the screen.
  static CSize MeasureText(const LOGFONT& font, const CString& strText);
  // The base's reading of the line, then the whole line split at its commas (the type staying
  // in the first field): TRUE when the base took the line and there are nMinimum fields.
  BOOL ReadWithFields(const CString& strLine, INT_PTR nMinimum, CFieldSplitter& fields);

 private:
  CRect m_rect{0, 0, 0, 0};
  CSize m_markerSize{8, 8};
  CSize m_minimumSize{1, 1};
  CSize m_maximumSize{-1, -1};
  double m_dZoom = 1.0;
  BOOL m_bSelected = FALSE;
  CString m_strType = u"basic";
  CString m_strTitle;
  CString m_strName;
  CString m_strPendingParent;
  CString m_strTooltip;
  LONG m_nGroup = 0;
  LOGFONT m_font{};
  LONG m_nBaseFontHeight = 0;
  CDiagramEntityStore* m_pStore = nullptr;
  CDiagramEntity* m_pParent = nullptr;
};

// A box with an optional rounded frame, fill and line colours, sized to its one-line title; its
// text line adds the frame flag, the corner size and the two colours to the common fields.
class CDiagramEntityFramedBox : public CDiagramEntity {
  DECLARE_DYNAMIC(CDiagramEntityFramedBox)

 public:
  explicit CDiagramEntityFramedBox(CSize cornerSize) : m_cornerSize(cornerSize) {}

  BOOL ReadFromText(const CString& strLine) override;
  CString WriteText() override;
  // At least the corner size, else the title's extent raised to multiples of 4.
  void FitToContent(BOOL bResize) override;
  // Also names the entity after the title and measures it.
  void SetTitle(const CString& strTitle) override;

  BOOL HasFrame() const { return m_byFrame != 0; }
  void SetFrame(BOOL bFrame) { m_byFrame = bFrame ? 1 : 0; }
  CSize GetCornerSize() const { return m_cornerSize; }
  void SetCornerSize(CSize size) { m_cornerSize = size; }
  COLORREF GetFillColor() const { return m_fillColor; }
  void SetFillColor(COLORREF color) { m_fillColor = color; }
  COLORREF GetLineColor() const { return m_lineColor; }
  void SetLineColor(COLORREF color) { m_lineColor = color; }

 protected:
  // The rounded frame in the line colour, filled with the fill colour (nothing without frame).
  void DrawFrame(CDC* pDC, const CRect& rect) const;

 private:
  BYTE m_byFrame = 1;
  CSize m_cornerSize;
  COLORREF m_fillColor = RGB(255, 255, 255);
  COLORREF m_lineColor = 0;
  CSize m_textSize{0, 0};
};

class CDiagramEntityStore {
 public:
  CDiagramEntityStore() = default;
  virtual ~CDiagramEntityStore();
  CDiagramEntityStore(const CDiagramEntityStore&) = delete;
  CDiagramEntityStore& operator=(const CDiagramEntityStore&) = delete;

  virtual CString GetPaperText() const;
  virtual BOOL ReadPaperText(const CString& strLine);
  virtual void ExportAll(CStringArray& lines, UINT nFormat) const;
  virtual CDiagramEntity* GetAt(INT_PTR nIndex) const;
  // The store takes the entity over.
  virtual void Add(CDiagramEntity* pEntity);
  virtual void RemoveAt(INT_PTR nIndex);
  virtual void RemoveAll();
  virtual void RemoveSelected();
  virtual void Remove(CDiagramEntity* pEntity);
  virtual void SelectAll();
  virtual void UnselectAll();
  virtual void Duplicate(CDiagramEntity* pEntity);
  virtual void MoveForward(CDiagramEntity* pEntity);
  virtual void MoveBackward(CDiagramEntity* pEntity);
  virtual void BringToFront(CDiagramEntity* pEntity);
  virtual void SendToBack(CDiagramEntity* pEntity);
  // Gives the command to the entities (the selected ones only, with bSelectedOnly) in order
  // until one handles it.
  virtual void SendCommand(UINT nId, BOOL bSelectedOnly, CDiagramEntity* pSender, CDiagramEditWnd* pWnd);

  void Clear();
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_entities.size()); }
  CSize GetPaperSize() const { return m_paperSize; }
  void SetPaperSize(CSize size) { m_paperSize = size; }
  BOOL IsModified() const { return m_bModified; }
  void SetModified(BOOL bModified) { m_bModified = bModified; }
  INT_PTR Find(const CDiagramEntity* pEntity) const;
  void Swap(INT_PTR nFirst, INT_PTR nSecond);
  INT_PTR GetSelectCount() const;
  CDiagramEntity* FindByName(const CString& strName) const;
  void AddStepEntity(CDiagramEntityStep* pStep);
  void AddTransitionEntity(CDiagramEntityTransition* pTransition);
  CDiagramEntityStep* LookupStepEntity(LONG nNumber) const;
  CDiagramEntityTransition* LookupTransitionEntity(LONG nNumber) const;
  // The largest stored right and bottom sides.
  CSize GetExtent() const;
  CPoint GetStartPoint() const;
  CSize GetTotalSize() const;
  // The first entity whose rectangle holds the point (right and bottom sides outside).
  CDiagramEntity* ObjectAt(CPoint point) const;
  CDiagramEntity* ObjectAt(LONG x, LONG y) const { return ObjectAt(CPoint(x, y)); }

 private:
  std::vector<CDiagramEntity*> m_entities;
  CSize m_paperSize{0, 0};
  std::unordered_map<LONG, CDiagramEntityStep*> m_steps;
  std::unordered_map<LONG, CDiagramEntityTransition*> m_transitions;
  BOOL m_bModified = FALSE;
};

class CFieldSplitter {
 public:
  CFieldSplitter() = default;
  CFieldSplitter(const CString& strText, LPCTSTR pszSeparator) { Split(strText, pszSeparator); }

  // Empty fields stay; fields are not trimmed; a text without separator is one field.
  void Split(const CString& strText, LPCTSTR pszSeparator);
  INT_PTR GetCount() const { return m_fields.GetSize(); }
  void GetText(INT_PTR nIndex, CString& strText) const;
  void GetInt(INT_PTR nIndex, LONG& nValue) const;
  void GetInt(INT_PTR nIndex, WORD& wValue) const;
  void GetInt(INT_PTR nIndex, DWORD& dwValue) const;
  void GetReal(INT_PTR nIndex, double& dValue) const;

 private:
  CString Field(INT_PTR nIndex) const { return nIndex < m_fields.GetSize() ? m_fields[nIndex] : CString(); }

  CStringArray m_fields;
};
