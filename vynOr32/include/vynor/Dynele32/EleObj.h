// CEleObj: the root of the screen element classes. It holds what every element has (rectangle,
// name, identifier, visibility and operability flags, zoom range, origin, frame settings, corner
// rounding, fill angle and the dynamic properties), writes the common part of every element
// record, and declares the virtual interface through which the screen document, its window,
// its drawing thread and the variables reach every element kind. The base behaviour of each
// operation is what an element without an own behaviour does.
#pragma once

#include <functional>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CBildDoc;
class CDynamic;
class CDynamicBlinking;
class CDynEleVar;
class CProjekt;
class CVariableRT;
class CVB_CDynElementRT;

// The element's dynamic properties, in file order; owned. Reading refuses an entry that is not
// a dynamic property.
class CDynamicList : public QV_CObList {
  DECLARE_SERIAL(CDynamicList)

 public:
  CDynamicList();
};

class CEleObj;
using CEleList = CList<CEleObj*, CEleObj*>;

// Lists of elements in the object-list form: the count, then each element with its class. An
// entry that is not an element, or null, is refused (bad class).
DWORD_PTR ReadElementCount(CArchive& ar);
CEleObj* ReadElement(CArchive& ar);
void SerializeElementList(CArchive& ar, CEleList& list);

// The colour argument of SetSymbolColors that keeps an override as it is.
const COLORREF* SymbolColorUnchanged();

// Symbol ids of an element that belongs to no symbol.
inline constexpr WORD ELE_NO_SYMBOL = 0xFFFE;
inline constexpr WORD ELE_NO_SYMBOL2 = 0xFFFF;
// Flags of SubstituteVariable: the input limits come from the variable; a value that cannot be
// carried over is kept and reported instead of reset.
inline constexpr DWORD ELE_SUBST_LIMITS_FROM_VARIABLE = 0x800;
inline constexpr DWORD ELE_SUBST_KEEP_VALUE = 0x100;
// The class sub-version of the common element record.
inline constexpr WORD ELE_OBJ_SUBVERSION = 7;

class CEleObj : public CObject {
  DECLARE_SERIAL(CEleObj)

 public:
  // The element's automation object comes with it.
  CEleObj();
  // The automation object forgets the element and is released (a script may hold it longer);
  // in the runtime every active dynamic property's variable forgets the element.
  ~CEleObj() override;
  CEleObj(const CEleObj&) = delete;
  CEleObj& operator=(const CEleObj&) = delete;

  // The common element record.
  void Serialize(CArchive& ar) override;
  // Rebinds a variable link through the screen's variable substitution, carrying its value and
  // input limits over to the new variable's conversion; TRUE when rebound. pbChanged becomes 1
  // when a kept value does not fit the new variable.
  virtual BOOL SubstituteVariable(CDynEleVar* pLink, DWORD dwFlags, BYTE* pbChanged);
  virtual LPUNKNOWN GetControlUnknown() { return nullptr; }
  // The point of the rectangle named by the two origins.
  virtual void GetOriginPoint(CPoint& point);
  // 1 sets the focus mark, 0 toggles it, any other value clears it; the previous mark.
  virtual BOOL SetElementFocus(int nMode);
  // Scales the rectangle: coordinate × factor + offset, truncated.
  virtual void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY);
  virtual void DrawFocusFrame(CDC* pDC);
  // Connects the variables of the dynamic properties; FALSE makes the screen drop the element.
  virtual BOOL ConnectVariables();
  virtual BOOL PrepareClose() { return TRUE; }
  // bAlone: the element is repainted by itself from the redraw queue.
  virtual void Draw(CDC*, BOOL /*bAlone*/) {}
  virtual void DrawDirect(CDC* pDC, BOOL bAlone) { Draw(pDC, bAlone); }
  // Requests a repaint: the element alone (redraw queue) when bDeferred allows it, else its area.
  virtual void Invalidate(BOOL bDeferred);
  // How far drawing reaches beyond the rectangle on every side.
  virtual int GetFrameExtent();
  virtual BOOL QueryAlwaysFalse() { return FALSE; }
  // Draws the frame line in frame mode 1; whether the mode is 1.
  virtual BOOL DrawFrame(CDC* pDC, CRect rect);
  virtual void UpdateFromDynamics() {}
  virtual void SetRect(const CRect& rect);
  // A variable has a new value: every dynamic property evaluates it.
  virtual void OnNewValue(CVariableRT* pVariable);
  virtual void OnBlinkPhase();
  virtual void OnTimer() {}
  virtual void SetUserWord(DWORD dwValue) { m_dwUserWord = dwValue; }
  virtual HCURSOR GetCursor() { return nullptr; }
  virtual BOOL IsTabStop() { return FALSE; }
  // The element itself when the point hits it for the input kind, else null.
  virtual CEleObj* HitTest(CPoint point, int nKind);
  virtual BOOL CanOperate(int /*nKind*/) { return FALSE; }
  virtual BOOL OnLButtonDown(UINT, CPoint) { return TRUE; }
  virtual BOOL OnLButtonUp(UINT, CPoint) { return TRUE; }
  virtual BOOL OnRButtonDown(UINT, CPoint) { return TRUE; }
  virtual void OnRButtonUp(UINT, CPoint) {}
  virtual void OnRButtonDblClk(UINT, CPoint) {}
  virtual void OnLButtonDblClk(UINT, CPoint) {}
  virtual void OnMouseMove(UINT, CPoint) {}
  virtual BOOL HasVariable(CVariableRT*) { return FALSE; }
  // A variable's blink state changed.
  virtual void OnBlink();
  virtual BOOL IsSymbolId(WORD) { return FALSE; }
  virtual void MarkSymbolDirty() {}
  // The override colours of a symbol and its nested symbols: null switches an override off,
  // SymbolColorUnchanged() keeps it, any other colour becomes it; bShow: the driver shows it.
  virtual void SetSymbolColors(const COLORREF* /*pFill*/, const COLORREF* /*pLine*/, BOOL /*bShow*/) {}
  virtual BOOL GetDynLineColor(COLORREF& color);
  virtual BOOL GetDynFillColor(COLORREF& color);
  virtual BOOL GetDynFillColor2(COLORREF& color);
  virtual void SymbolMoveX(double, int) {}
  virtual void SymbolMoveY(double, int) {}
  virtual void SymbolZoomX(double, int) {}
  virtual void SymbolZoomY(double, int) {}
  virtual void SymbolRotate(double, int) {}
  virtual void RefreshSymbol() {}
  virtual int TransformRect(CRect&) { return 0; }
  virtual int TransformPoints(POINT*, int) { return 0; }
  // The rectangle, through the parent symbol's transformation; the flags are a symbol's.
  virtual BOOL GetRect(CRect& rect, BOOL bA, BOOL bB, BOOL bC);
  virtual void SetVisible(BOOL bVisible);
  virtual void OnVisibleChanged() {}
  virtual void HideWindow() {}
  // A screen notification: 0x473 user or rights, 0x4EE language, 0x516 units, 0x51B repaint.
  virtual void OnNotify(UINT, LPARAM, LPARAM) {}
  virtual BOOL OwnsWindow(HWND) { return FALSE; }
  virtual BOOL IsWindowElement() { return FALSE; }
  virtual void GetWindowColors(COLORREF&, COLORREF&) {}
  virtual BOOL ActivateByKey();
  virtual BOOL WantsKeyboard() { return FALSE; }
  virtual BOOL ReleaseByKey();
  virtual void SetParentElement(CEleObj* pParent) { m_pParent = pParent; }
  virtual WORD GetSymbolId() { return ELE_NO_SYMBOL; }
  virtual CEleObj* FindBySymbolId(WORD) { return nullptr; }
  virtual void FixEmptyRect() {}
  // Counts the lock against repainting alone up or down.
  virtual void ChangeUpdateLock(BOOL bUp);
  virtual BOOL HasTransparentFrame() { return FALSE; }
  virtual BOOL IsTrendLike() { return FALSE; }
  virtual BOOL HandlesOwnRedraw() { return FALSE; }
  virtual int GetDrawMargin() { return 1; }
  virtual void SetBackColor(COLORREF) {}
  virtual COLORREF GetBackColor() { return 0; }
  virtual void SetBackColor2(COLORREF) {}
  virtual COLORREF GetBackColor2() { return 0; }
  virtual void SetForeColor(COLORREF) {}
  virtual COLORREF GetForeColor() { return 0; }
  // Texts that begin with "@" through the project's text translation.
  virtual void TranslateText(CString& out, const CString& text);
  virtual void GetWindowText(CString& text) { text.Empty(); }
  virtual BOOL IsInputRT() { return FALSE; }
  // The entry through which the screen paints the element.
  virtual void DoDraw(CDC* pDC, BOOL bAlone, int /*nReserved*/) { Draw(pDC, bAlone); }
  virtual BOOL DoLButtonDown(UINT nFlags, CPoint point, int);
  virtual BOOL DoLButtonUp(UINT nFlags, CPoint point, int) { return OnLButtonUp(nFlags, point); }
  virtual BOOL DoRButtonDown(UINT nFlags, CPoint point, int);
  virtual BOOL DoRButtonUp(UINT nFlags, CPoint point, int);
  virtual BOOL DoRButtonDblClk(UINT nFlags, CPoint point, int);
  virtual void DoMouseMove(UINT, CPoint, int) {}
  virtual BOOL DoLButtonDblClk(UINT nFlags, CPoint point, int);
  // An element dragged from a screen is dropped here: whether it may be, and the drop (points
  // in desktop coordinates).
  virtual BOOL CanDrop(UINT, CPoint) { return FALSE; }
  virtual void OnDrop(UINT, CPoint) {}
  // A screen command to the element with a point; code 2 acknowledges blinking.
  virtual void OnCommand(int /*nCode*/, CPoint) {}
  virtual void DoMButtonDown(UINT, CPoint, int) {}
  virtual void DoMButtonUp(UINT, CPoint, int) {}
  virtual int DoKeyInput(UINT, UINT, UINT) { return 0; }
  virtual int GetPasswordLevel() { return 0; }
  virtual BOOL IsSignatureRequired() { return FALSE; }
  virtual void GetSignatureText(CString& text) { text.Empty(); }
  virtual HWND GetWindowHandle() { return nullptr; }
  virtual int GetFontNumber() { return 0; }
  virtual void SetShown(BOOL bShown);
  virtual void SetStates(BOOL bEnabled, BOOL bSecond);
  virtual void SetText(const CString&) {}
  virtual DWORD GetId() { return 0; }
  virtual BOOL IsVisible();
  virtual void OnScreenDeactivate() {}
  virtual void ResetState() {}
  virtual DWORD GetPendingFunction() { return 0; }
  virtual void SetPendingFunction(DWORD) {}

  // The first dynamic property of the class (or derived from it), or null.
  CObject* FindDynamic(const CRuntimeClass* pClass) const;
  BOOL IsOperable() const { return m_bEnabled && m_bSecondEnabled; }
  CProjekt* GetProjekt() const;
  // The radius pair of corner 1 to 4 (any other index: the default pair), in pixels of the
  // rectangle when one is given.
  CPoint GetCornerRadius(int nIndex, const CRect* pRect) const;
  BOOL HasRoundedCorners() const;
  BOOL AreCornerRadiiRelative() const { return static_cast<BYTE>(m_bRadiiRelative) != 0; }
  BOOL IsBlinkHidden();
  // How far Invalidate grows the rectangle: the draw margin and the frame or focus frame.
  int GetInvalidateMargin();
  BOOL IsShownAtZoom() const;
  void GetStationNameText(CString& text);
  // 0 to 360; FALSE and nothing changed outside.
  BOOL SetFillAngleDegrees(SHORT nDegrees);
  SHORT GetFillAngleDegrees() const;
  BOOL GetProjectEffectsFlag() const;
  BOOL GetProjectEffectsFlags() const;

  CBildDoc* GetDocument() const { return m_pDoc; }
  // The object through which scripts reach the element ("IElement"); the element holds one
  // reference.
  CVB_CDynElementRT* GetAutomationObject() const { return m_pAutomation; }
  void SetDocument(CBildDoc* pDoc) { m_pDoc = pDoc; }
  CEleObj* GetParentElement() const { return m_pParent; }
  const CRect& GetRectField() const { return m_rect; }
  CDynamicList& GetDynamics() { return m_dynamics; }
  QV_CObList& GetExtraObjects() { return m_extraObjects; }
  BOOL HasFocusMark() const { return m_bFocus != 0; }
  signed char GetUpdateLock() const { return m_cOverlap; }
  DWORD GetUserWord() const { return m_dwUserWord; }

  DWORD m_dwId = 0;
  BOOL m_bRadiiRelative = FALSE;
  CPoint m_defaultRadius{0, 0};
  CPoint m_radii[4] = {{-1, -1}, {-1, -1}, {-1, -1}, {-1, -1}};
  BYTE m_byOriginH = 1;
  BYTE m_byOriginV = 1;
  CString m_strName;
  BOOL m_bShown = TRUE;
  BOOL m_bEnabled = TRUE;
  BOOL m_bSecondEnabled = TRUE;
  CString m_strStation;
  SHORT m_nZoomMin = -1;
  SHORT m_nZoomMax = -1;
  BOOL m_bVisible = TRUE;
  DWORD m_dwFrameMode = 0;
  COLORREF m_frameColor = 0;
  WORD m_wFrameDistance = 30;
  WORD m_wFrameWidth = 1;
  float m_fFillAngle = 0.0f;
  SHORT m_nFillPercent = 0;
  float m_fMode2Angle = 5.497787f;
  BYTE m_byMode2Level = 102;
  BYTE m_byMode2Byte = 0;
  DWORD m_dwMode2Word = 0;
  CRect m_rect{0, 0, 0, 0};

 protected:
  // The screen's connection advises the variable, when the screen has one, and the variable
  // records the element among those that show it.
  void ConnectVariable(CVariableRT* pVariable);
  void ForEachDynamic(const std::function<void(CDynamic&)>& visit) const;
  CDynamicBlinking* GetBlinking() const;
  // Whether both variables convert raw values alike.
  static BOOL HasSameConversion(const CVariableRT& a, const CVariableRT& b);
  // The link's value through the old variable's conversion and the new one's; a value that
  // does not come back alike is reset to the new variable's default, or kept and reported.
  static void CarryValueOver(CDynEleVar& link, const CVariableRT& from, const CVariableRT& to, bool bKeep,
                             BYTE* pbChanged);
  // Writes or reads the record's fields after the version tag.
  void SerializeFields(CArchive& ar, const class QV_CVersion& version);
  // The focus frame width and colour of the project (3 and 0 without one).
  int GetFocusFrameWidth() const;
  COLORREF GetFocusFrameColor() const;
  // The point of the rectangle that the two origins name; other origins leave a coordinate.
  void OriginPointOf(const CRect& rect, CPoint& point) const;
  // The centre of GetRect(rect, 0, 1, 1).
  CPoint GetKeyPoint();

  QV_CObList m_extraObjects{10};
  signed char m_cOverlap = 0;
  DWORD m_dwUserWord = 0;
  BOOL m_bFocus = FALSE;
  CDynamicList m_dynamics;
  CEleObj* m_pParent = nullptr;
  CBildDoc* m_pDoc = nullptr;
  CVB_CDynElementRT* m_pAutomation;
};

// The rectangle-based element; its record is the common record.
class CEleRect : public CEleObj {
  DECLARE_SERIAL(CEleRect)

 public:
  CEleRect() = default;
  virtual int GetSymbolNumber() { return 0; }
};
