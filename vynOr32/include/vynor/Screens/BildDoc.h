// The screen document: the loaded content of one open screen. It holds the screen record, the
// screen's elements in drawing order (first = bottom), the functions run when the screen opens
// and closes, the screen variable, the background picture settings, the key-navigation orders,
// the update areas and changed elements that the drawing thread repaints, and the input state.
// The screen file ("<name>.ZPP" in "\vynor\system\pictures") is the document's archive stream;
// LoadBild reads it, CompileDatei writes or reads it for the compiled-file mechanism.
#pragma once

#include <atomic>
#include <initializer_list>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "platform/afx_document.h"
#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_DrawHelp.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Screens/SchablonenPrototyp.h"
#include "vynor/Variablen/UpdateRectList.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CBildView;
class CDC;
class CFktBase;
class CInfoStatusWnd;
class CVariableRT;
class QV_CThread;
class CVerbindung;
class CScreenSubstitution;
class CVerrieg;
class CVB_CDynPictureRT;
class QV_CImage;
class QV_CBildumschaltung;

// The folder of the screen files and images in the project's run-time file folder.
inline constexpr char16_t BILD_PICTURES_DIR[] = u"\\vynor\\system\\pictures";
// The class sub-version of the screen stream.
inline constexpr WORD BILD_DOC_SUBVERSION = 14;
// Option bit of the screen record set for files older than sub-version 5.
inline constexpr WORD BILD_OPTION_OLD_FILE = 0x0002;
// Symbol ids from here up are never searched.
inline constexpr WORD BILD_SYMBOL_ID_UNSEARCHED = 0xFFF0;
// The screen type of HTML screens.
inline constexpr DWORD BILD_TYPE_HTML = 14;

// The data object of a screen's serialization context.
class CSerializeBild : public CObject {
  DECLARE_DYNAMIC(CSerializeBild)

 public:
  explicit CSerializeBild(BOOL bHeaderOnly = FALSE) : m_bHeaderOnly(bHeaderOnly ? 1 : 0) {}

  BOOL IsHeaderOnly() const { return m_bHeaderOnly != 0; }

  // The stream is read or written up to the owned object list only.
  BYTE m_bHeaderOnly;
  BYTE m_bSecond = 0;
};

// A key-navigation order: element order ids, stored as an int count and the ids.
class CEleOrderArray : public CArray<LONG, LONG> {
  DECLARE_SERIAL(CEleOrderArray)

 public:
  CEleOrderArray() = default;
  // A negative count, or one the remaining bytes cannot fill, is a damaged file.
  void Serialize(CArchive& ar) override;
  // The id after (forward) or before the current one, wrapping at the ends; the first or last
  // id for current 0; 0 for an empty order or an id not in it.
  LONG NextId(LONG nCurrent, BOOL bForward) const;
};

// The element being dragged between screens, or null; one for the application.
CEleObj* GetBildDragElement();
void SetBildDragElement(CEleObj* pElement);

// One screen of the screen history: reopened by function number, or by name when the number
// is 0.
class CBildHistoryEntry {
 public:
  CBildHistoryEntry(CProjekt* pProjekt, DWORD dwFktNr, LPCWSTR pszBild, SHORT nMonitor)
      : m_pProjekt(pProjekt), m_dwFktNr(dwFktNr), m_strBild(pszBild), m_nMonitor(nMonitor) {}

  // An entry by function number runs that function at once through its project's queue, with
  // the window (lArgument) and the entry's monitor; its answer. An entry by name asks the main
  // window (WM_USER + 249) to open the screen; TRUE.
  BOOL Execute(LPARAM lArgument);

  CProjekt* m_pProjekt;
  DWORD m_dwFktNr;
  CString m_strBild;
  SHORT m_nMonitor;
};

// The application's screen history, oldest first; owns its entries.
class CBildHistoryList : public CPtrList {
 public:
  CBildHistoryList() = default;
  CBildHistoryList(const CBildHistoryList&) = delete;
  CBildHistoryList& operator=(const CBildHistoryList&) = delete;
  ~CBildHistoryList() override;

  CBildHistoryEntry* GetEntry(POSITION pos) const { return static_cast<CBildHistoryEntry*>(GetAt(pos)); }
};

// The application's history list and back-navigation flag: without a list no history is kept.
CBildHistoryList* GetBildHistoryList();
void SetBildHistoryList(CBildHistoryList* pList);
BOOL IsBildBackNavigation();
void SetBildBackNavigation(BOOL bOn);

class CBildDoc : public CDocument, public CDateiCompile {
  DECLARE_SERIAL(CBildDoc)

 public:
  // No project and no file name: dynamic creation and header-only copies.
  CBildDoc();
  // The function's screen-switch parameters would name the file; no function object exists in
  // this build, so the screen window sets the name.
  CBildDoc(CProjekt* pProjekt, CBildView* pView, CFktBase* pFunction);
  ~CBildDoc() override;

  // The screen stream.
  void Serialize(CArchive& ar) override;
  // Every element is told to release, then deleted.
  virtual void DeleteContents();
  virtual void OnProjectNotify(CProjekt* pProjekt);
  // The compiled-file load (FALSE) or save (TRUE) of the screen file.
  BOOL Compile(BOOL bStore) override;
  // Reads the screen file; FALSE when it cannot be opened or read.
  BOOL LoadBild(BOOL bHeaderOnly);

  CBildView* GetView() const { return m_pView; }
  // Connects the loaded screen's elements; elements that fail are dropped. The screen's
  // picture object of the project's screens collection gets the document first, and the
  // elements' automation objects its element collection as their parent.
  void InitAfterCreate();
  // The picture object while the screen is open, or none. Detaching fires its Close event when
  // asked and hands it back its document.
  CVB_CDynPictureRT* GetAutomationObject() const { return m_pAutoScreen; }
  void DetachAutomation(BOOL bFireClose);
  // Fires the event of "DDynPictureEvents" on the picture object; an event of the drawing
  // thread reaches the sinks on the main thread.
  void FireAutomationEvent(DISPID dispId, std::initializer_list<VARIANT> args = {}) const;
  // Lets the screen-switch parameters substitute the open and close functions and the screen
  // variable, and keeps a copy for the elements' own substitutions; none given changes nothing.
  void ApplySwitchParams(const QV_CBildumschaltung* pParams);
  // The switch parameters of the function that opened the screen; none without.
  const QV_CBildumschaltung* GetSwitchParams() const { return m_pSwitchParams.get(); }
  // In a pass of the main thread or of the drawing thread.
  BOOL IsBusy() const { return m_bBusy || m_bDrawing.load(); }
  // TRUE when deleted now; FALSE when busy, then deleted when the work ends.
  BOOL DeleteOrDefer();

  CEleObj* FindElementById(DWORD dwId) const;
  CEleObj* FindElementByName(LPCWSTR pszName) const;
  CEleObj* FindElementByOrderId(LONG nOrderId, POSITION* pPos) const;
  CEleObj* FindSymbolById(WORD wId) const;

  // The screen window's child control of that id follows too: enabled or disabled, shown or
  // hidden.
  void SetElementState(DWORD dwId, UINT nMask, BOOL bValue);
  void ShowElementById(DWORD dwId, BOOL bShow);
  void SetElementText(DWORD dwId, const CString& text);

  void NotifyElements(UINT nCode, LPARAM lFirst, LPARAM lSecond);
  // Counts the update lock of every element that the rectangle meets up or down.
  void NotifyOverlapping(CEleObj* pSkipped, const CRect& rect, BOOL bUp);
  // The screen variable connection's value callback; TRUE.
  BOOL OnNewValue(CVariableRT* pVariable);
  // The screen window's answer; FALSE without window.
  BOOL IsElementLocked(CEleObj* pElement) const;
  void DeselectAll();

  // Adds an area to repaint, under the update lock.
  void AddUpdateRect(const CRect& rect);
  // Enters an element into the redraw queue, under the update lock.
  void AddChangedElement(CEleObj* pElement);
  // Appends the history entry of this screen, shown on that monitor, keeping the limit.
  void RecordHistory(SHORT nMonitor);
  // The close function, run for the screen window and its monitor.
  void RunCloseFunction();
  // The screen variable's set-value event for the value it goes to, when the interlocking check
  // (which carries out the write) allows it.
  void PostScreenVarEvent(double dValue);

  // The mapping between the screen's global coordinates and client pixels while element records
  // hold global positions; null while inactive.
  const QV_ViewWorld* GetMapping() const { return m_bMapping ? &m_mapping : nullptr; }
  // The screen window's zoom step; 0 without a window.
  SHORT GetViewZoom() const;
  // The screen window's blink phase, 0 in the off phase; never off without a window.
  WORD GetViewBlinkPhase() const;

  // Drawing, on the screen's drawing thread; both paths stop early when the thread's run flag
  // clears. The full path paints the clip area (the given rectangle, else the context's clip
  // box): background, picture, every shown element. The changed path draws the changed
  // elements alone, then the update areas inside the frame's visible part off-screen, copied
  // per area.
  void DrawAll(QV_CThread* pThread, CDC* pDC, const CRect* pRect);
  void DrawChanged(QV_CThread* pThread, CDC* pDC);
  // The background picture into the window's client area: stretched, tiled, or in its own
  // size (centred when asked), cut to the client area.
  void DrawBackgroundPicture(CDC* pDC);
  // Fetches the background picture again from the graphics cache.
  void ReloadBackgroundPicture();
  // Every shown element redraws its blink state.
  void OnBlinkPhase(QV_CThread* pThread);
  // Every dynamic element gets its cyclic tick.
  void OnCycle();
  // Held by the drawing thread for each pass and its element ticks, and by the main thread
  // while a value or a state reaches the elements.
  CCriticalSection& GetDrawLock() { return m_csDraw; }

  // Input, in the screen window's unzoomed client coordinates.
  // The topmost dynamic element that the point hits for the input kind, or null.
  CEleObj* HitTest(CPoint point, int nKind) const;
  void OnMouseMove(UINT nFlags, CPoint point);
  void OnLButtonDown(UINT nFlags, CPoint point);
  void OnLButtonUp(UINT nFlags, CPoint point);
  void OnLButtonDblClk(UINT nFlags, CPoint point);
  void OnRButtonDown(UINT nFlags, CPoint point);
  void OnRButtonUp(UINT nFlags, CPoint point);
  void OnRButtonDblClk(UINT nFlags, CPoint point);
  // The status popups, at most one at a time: a variable's (with its status bits when
  // bShowStatus) or a function's over an element rectangle in the screen window's client
  // coordinates; FALSE while one is open or when it cannot be made.
  BOOL ShowVariableStatus(const RECT& rect, CVariableRT* pVariable, BOOL bShowStatus);
  BOOL ShowFunctionStatus(const RECT& rect, CFktBase* pFunction);
  void CloseStatusWindow();
  CInfoStatusWnd* GetStatusWnd() const { return m_pStatusWnd.get(); }

 private:
  // The screen's own popup at a point of empty ground: its second name, else its name.
  void OpenScreenStatus(CPoint point);
  BOOL OpenStatus(std::unique_ptr<CInfoStatusWnd> pWnd);

 public:
  // The focus mark: operate the focused element; move it (-1 hide, 0 forward, 1 backward, 4
  // show again); walk a navigation order (0/1 left-right forward/backward, 2/3 up-down
  // backward/forward) or go to the element of that name.
  BOOL ActivateFocus();
  BOOL MoveFocus(int nDirection);
  void NavigateFocus(int nDirection, BOOL bByName, LPCWSTR pszName);
  void SetFocusElement(CEleObj* pElement);
  void OnBlinkAcknowledge();
  // The colours of a child control that an element owns (palette values); FALSE for none.
  BOOL OnCtlColor(HWND hControl, COLORREF& text, COLORREF& back);
  // The substitution rules of the screen switch that opens the screen, while the elements
  // connect; not owned; null for a screen opened without substitution rules.
  CScreenSubstitution* GetSubstitution() const { return m_pSubstitution; }
  void SetSubstitution(CScreenSubstitution* pSubstitution) { m_pSubstitution = pSubstitution; }
  // The general interlocking of the project's id as this screen's elements see it: on a screen
  // with substitution rules a copy of the project's one that takes the rules' variables, made
  // once and kept with the screen, or the project's own when the rules change none of them.
  // Null when the project has no such interlocking.
  CVerrieg* FindLockObject(CProjekt* pProjekt, DWORD dwId);

  // The screen's name from its record.
  CString GetBildName() const { return RecordText(m_ScreenRecord.szName); }

  CEleList m_EleList{10};
  CEleList m_DynEleList{10};
  // Set for a pass of the main thread (its owner) that may end the screen's window, which then
  // leaves the document to go when the pass ends.
  BOOL m_bBusy = FALSE;
  // Set by the drawing thread (its owner) for each drawing pass; the main thread reads it.
  std::atomic<bool> m_bDrawing{false};
  BOOL m_bDeletePending = FALSE;
  CString m_strTitle;
  CBildView* m_pView = nullptr;
  CEleObj* m_pCapture = nullptr;
  CEleObj* m_pRightCapture = nullptr;
  std::unique_ptr<CInfoStatusWnd> m_pStatusWnd;
  POSITION m_posFocus = nullptr;
  CUpdateRectList m_UpdateRects;
  DWORD m_nSwitchFktNr = 0;
  CProjekt* m_pSwitchProjekt = nullptr;
  std::unique_ptr<QV_CBildumschaltung> m_pSwitchParams;
  QV_CObList m_ExtraObjects{10};
  CEleOrderArray m_OrderH;
  CEleOrderArray m_OrderV;
  QV_CImage* m_pBackImage = nullptr;
  BOOL m_bPictureStretch = TRUE;
  BOOL m_bPictureTile = FALSE;
  BOOL m_bPictureCenter = FALSE;
  CString m_strPicture;
  BOOL m_bKeepPosition = FALSE;
  CRect m_rcDesign{0, 0, 0, 0};
  CProjektFunktion m_FktOpen;
  CProjektFunktion m_FktClose;
  CDynEleVar m_ScreenVar;
  CEleList m_Selection{10};
  CPoint m_ptRubberStart{0, 0};
  CPoint m_ptRubberEnd{0, 0};
  BOOL m_bRubber = FALSE;
  LONG m_nOptionWord = 1;
  QV_CObList m_TempObjects{10};
  BYTE m_bHasOverlapEle = FALSE;
  QV_CObList m_OwnedObjects{10};
  TemplateRecord m_ScreenRecord{};
  CVerbindung* m_pConnection = nullptr;
  CScreenSubstitution* m_pSubstitution = nullptr;
  // One reference while attached.
  CVB_CDynPictureRT* m_pAutoScreen = nullptr;
  // The screen's copies of interlockings by project and id; null: the project's own serves.
  std::map<std::pair<CProjekt*, DWORD>, std::unique_ptr<CVerrieg>> m_lockCopies;
  CMapPtrToPtr m_ChangedEle{10};
  CCriticalSection m_csUpdate;
  CCriticalSection m_csDraw;
  BYTE m_bMapping = FALSE;
  QV_ViewWorld m_mapping;
  // Members of rotated symbols repaint the square around the symbol's origin.
  BYTE m_bMemberRotation = FALSE;

 private:
  void AttachAutomation();
  // The screen window's child control of that id, or null.
  CWnd* ChildControl(DWORD dwId) const;
  // The changed path's steps: the changed elements alone (FALSE when the thread stops), then
  // the update areas.
  BOOL DrawChangedElements(QV_CThread* pThread, CDC* pDC);
  void DrawUpdateAreas(QV_CThread* pThread, CDC* pDC);
  // The frame's client area in the window's unzoomed coordinates.
  CRect VisibleArea() const;
  // Drains the update areas, clipped to the visible area; their union in total.
  std::vector<CRect> TakeUpdateAreas(const CRect& visible, CRect& total);
  // Every element that meets the area draws at its first local area; false when the thread stops.
  bool DrawElementsInto(QV_CThread* pThread, CDC& memory, const CRect& area, const std::vector<CRect>& areas);
  // The element hit for a drop at the point (client coordinates of this screen window), in this
  // screen or in the screen window under the point.
  CEleObj* DropTarget(CPoint point) const;
  void TrackRubber(CPoint point);
  void DrawRubber() const;
  // The first element from the position on (forward or backward) that can take the focus;
  // with wrapping the walk goes round once and ends at the start position.
  POSITION FindFocusable(POSITION start, BOOL bForward, BOOL bWrap) const;
  BOOL MarkFocus(POSITION pos);
  void UnmarkFocus();
  BOOL NavigateOrder(const CEleOrderArray& order, BOOL bForward);

  void SerializeHeader(CArchive& ar, const class QV_CVersion& version);
  void StoreRecord(CArchive& ar);
  void LoadRecord(CArchive& ar, const QV_CVersion& version);
  void SerializeLinks(CArchive& ar, const QV_CVersion& version);
  void SerializeElements(CArchive& ar);
  // The run-time adaptation: rectangle, style and range from the frame; whether to scale.
  bool AdaptToFrame(CArchive& ar, double& dScaleX, double& dScaleY);
  void PostProcessElements(bool bScale, double dScaleX, double dScaleY);
  // The frame that the record's fourth name names; archive cause bad index when none.
  CSchablonenPrototyp* FrameOfRecord(CArchive& ar) const;
  // Opens the screen file and serializes it; the report text on failure.
  BOOL SerializeFile(BOOL bStore, BOOL bHeaderOnly, LPCWSTR pszReport);
};
