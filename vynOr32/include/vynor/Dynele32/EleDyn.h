// CEleDyn: the base of the elements that show or set process values. Beside the rectangle
// element it holds the ordered variable links (link 0 is the main variable), the element's
// colours, flags, password level and lock word, its menu, tooltip and help texts, the state of
// the lock object that may lock it, and the drawing pieces that the element kinds share: the
// status marker and the operating-lock marker. Texts pass through TranslateText, which resolves
// the main variable's placeholders ("%N", "%L" ...).
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Verrieg/VerriegClient.h"

class CBildView;
class CEleDyn;
class QV_CImage;

// The element's variable links, owned. Reading refuses an entry that is not a link.
class CDynEleVarArray : public QV_CObArray {
  DECLARE_SERIAL(CDynEleVarArray)

 public:
  CDynEleVarArray() = default;
  void Serialize(CArchive& ar) override;
};

// Element flags of the flags word.
enum EleDynFlags : WORD {
  ELEDYN_FRAME_3D = 0x0001,
  ELEDYN_NO_BACKGROUND = 0x0040,
  ELEDYN_PERCENT = 0x0080,
  ELEDYN_KEEP_VALUE = 0x0100,
  ELEDYN_STATUS_MARKER = 0x0400,
  ELEDYN_LIMITS_FROM_VARIABLE = 0x0800,
};

// States of the lock object that locks the element.
enum EleLockStates : int { ELE_LOCK_FREE = 0, ELE_LOCK_LOCKED = 1, ELE_LOCK_UNCONNECTED = 2 };

// Status bits of a value that show the red status marker, and the bit that shows the blue one.
inline constexpr ULONGLONG ELE_STATUS_MARKER_RED = 0x9140A00;
inline constexpr ULONGLONG ELE_STATUS_MARKER_BLUE = 1ull << 29;
// The class sub-version of the process-linked record.
inline constexpr WORD ELE_DYN_SUBVERSION = 14;

// A text's variable placeholder, parsed once: the letter's code (0: no placeholder), start,
// count and whether the result is translated.
struct CTextPlaceholder {
  int nCode = 0;
  int nStart = 0;
  int nCount = 0;
  BOOL bTranslate = FALSE;
};

// A client of the general interlocking that locks an element: its state (0 free, 1 locked, 2
// not evaluated, 3 invalid) becomes the element's lock state.
class CEleLockObserver : public CVerriegClient {
 public:
  explicit CEleLockObserver(CEleDyn& element) : m_element(element) {}
  CEleLockObserver(const CEleLockObserver&) = delete;
  CEleLockObserver& operator=(const CEleLockObserver&) = delete;

  // Leaves the interlocking (without a report to the element) and joins the new one; without
  // one the element is free at once.
  void AttachTo(CVerrieg* pVerrieg);
  // Leaves the interlocking without a report to the element.
  void Detach() override;
  void OnState(DWORD dwState, DWORD* pdwState) override;

 private:
  CEleDyn& m_element;
};

class CEleDyn : public CEleRect {
  DECLARE_SERIAL(CEleDyn)

 public:
  CEleDyn();
  // In the runtime every link's variable forgets the element and the marker pictures go back
  // to the graphics cache.
  ~CEleDyn() override;

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  BOOL DrawFrame(CDC* pDC, CRect rect) override;
  // The set-value limits of the main link from the set-value limit properties.
  void UpdateFromDynamics() override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  // The cursor of the element's type while an operator may set the main variable.
  HCURSOR GetCursor() override;
  BOOL IsTabStop() override { return m_bTabStop; }
  // Whether a right press runs the right-button action at once rather than as press-and-hold.
  virtual BOOL HasImmediateRightAction() { return FALSE; }
  BOOL CanOperate(int nKind) override;
  // Starts the set-value input while the point still hits the element.
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  // Without a context menu name, the screen shows the status window of the main variable
  // while the right button is held, with its status bits when the element shows the status
  // marker.
  BOOL OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnRButtonUp(UINT nFlags, CPoint point) override;
  // Acknowledges every link's variable.
  void OnRButtonDblClk(UINT nFlags, CPoint point) override;
  BOOL HasVariable(CVariableRT* pVariable) override;
  void OnBlink() override { Invalidate(TRUE); }
  void SetParentElement(CEleObj* pParent) override;
  WORD GetSymbolId() override { return m_wSymbolId; }
  BOOL HasTransparentFrame() override { return m_dwFrameMode == 2 && m_byMode2Level != 255; }
  void SetBackColor(COLORREF color) override { m_backColor = color; }
  COLORREF GetBackColor() override { return m_backColor; }
  void SetBackColor2(COLORREF color) override { m_backColor2 = color; }
  COLORREF GetBackColor2() override { return m_backColor2; }
  void SetForeColor(COLORREF color) override { m_foreColor = color; }
  COLORREF GetForeColor() override { return m_foreColor; }
  // The main variable's placeholders, then the project's translation.
  void TranslateText(CString& out, const CString& text) override;
  int GetPasswordLevel() override { return m_wPasswordLevel; }
  BOOL IsSignatureRequired() override { return m_bySignature != 0; }
  void GetSignatureText(CString& text) override { text = m_strSignature; }
  DWORD GetId() override { return m_dwControlId; }
  int GetFontNumber() override { return m_wFontNumber; }

  virtual WORD GetNumericWord() { return 0; }
  virtual BOOL IsPercentDisplay() { return (m_wFlags & ELEDYN_PERCENT) != 0; }
  virtual int GetElementType() { return 0; }
  virtual BOOL HasMenuName() { return !m_strMenuName.IsEmpty(); }
  virtual BOOL HasToolTip() { return !m_strToolTip.IsEmpty(); }
  // Translated through the project; every backslash-n becomes a line break.
  virtual void GetToolTip(CString& text);
  virtual void GetHelpFile(CString& text) { text = m_strHelpFile; }
  // The help file up to the first "#".
  virtual void GetHelpFileBase(CString& text);
  virtual void GetMenuName(CString& text) { text = m_strMenuName; }
  virtual void GetHelpCapture(CString& text) { text = m_strHelpTopic; }
  // The help topic when it is a plain decimal number, else -1.
  virtual int GetHelpContextId();
  virtual BOOL GetInputMin(double& value);
  virtual BOOL GetInputMax(double& value);
  virtual BOOL GetLinkValue(double& value);
  virtual BOOL GetText(CString& text) {
    text.Empty();
    return FALSE;
  }
  virtual void OnLockStateChanged(int) { Invalidate(FALSE); }
  virtual CVariableRT* GetVariable(int nIndex);
  // The project menu of the element's menu name at the point (screen window coordinates),
  // with the element as the menu's action object; its command returns to the screen window.
  void OpenContextMenu(CPoint point);
  // The screen's status window of the variable over the element; none without variable.
  void ShowVariableStatus(CVariableRT* pVariable);
  virtual void OnStatusHook(int, int, int) {}

  // Link nIndex, or null.
  CDynEleVar* GetDynEleVar(int nIndex) const;
  // Repaints both rectangles of the element in the screen window at once, without erasing.
  void InvalidateInView();
  // Resets the variable's blinking; the alarm processing that would acknowledge its alarms
  // is not part of this build.
  void AcknowledgeVariable(CVariableRT* pVariable);
  // The screen window of the element's screen, or null.
  CBildView* GetView() const;
  // The press point and the element's rectangle as the set-value input takes them: zoomed by
  // the screen window and in screen coordinates (unchanged without a window).
  void ToScreenPosition(CPoint& point, CRect& rect);
  CDynEleVarArray& GetLinks() { return m_links; }
  // The lock object reports its state; the element repaints.
  void ReportLockState(int nState);
  int GetLockState() const { return m_nLockState; }
  // The back colour (or the dynamic fill colour); with the 3-D flag a light grey rectangle with
  // the 3-D frame around the colour; without background only while blinking by colour.
  void DrawBackground(CDC* pDC, CRect rect);
  // The rectangle, widened to cover its right and bottom edges, in the current pen, while the
  // application asks for element outlines and the element has a background.
  void DrawElementOutline(CDC* pDC);
  // The marker square at the top right corner, blue, red or in the colour by the main
  // variable's status; nothing without a status flag or with a colour above 0xFFFFFF.
  void DrawStatusMarker(CDC* pDC, const CRect* pRect, COLORREF color);
  // The marker picture or the padlock at the top left corner while the element is locked or
  // the active user may not operate it.
  void DrawLockMarker(CDC* pDC, const CRect* pRect);

  // The element's entry in the application's hot-key registry, released when it goes.
  POSITION m_posHotKey = nullptr;
  BOOL m_bTabStop = TRUE;
  DWORD m_dwMode13A = 0;
  DWORD m_dwMode13B = 0;
  BOOL m_bInitialShown = TRUE;
  CString m_strMenuName;
  CString m_strToolTip;
  CString m_strHelpFile;
  CString m_strHelpTopic;
  BYTE m_bySignature = 0;
  CString m_strSignature;
  BYTE m_byExtraB = 1;
  CString m_strExtraB;
  DWORD m_dwLockObjectId = 0;
  double m_dRawMin = 0.0;
  double m_dRawMax = 0.0;
  DWORD m_dwWordC = 0;
  COLORREF m_foreColor = 0;
  COLORREF m_backColor = 0;
  COLORREF m_backColor2 = 0xC0C0C0;
  BYTE m_byStored[3] = {0xFF, 0xFF, 0xFF};
  DWORD m_dwControlId = 0;
  DWORD m_dwWordD = 0;
  WORD m_wSymbolId = ELE_NO_SYMBOL;
  SHORT m_nShortE = 0;
  WORD m_wFontNumber = 0;
  WORD m_wPasswordLevel = 0;
  SHORT m_nShortF = 0;
  WORD m_wFrameStyle = 0;
  WORD m_wFlags = 0;
  WORD m_wFlags2 = 0;
  SHORT m_nLockWord = 0;
  BYTE m_byCommandMode = 0;
  CRect m_rectA{0, 0, 0, 0};
  CRect m_rectB{0, 0, 0, 0};
  CString m_strExtraC;
  // The binary block: its first 32-bit word is its length.
  CByteArray m_block;

 private:
  void SerializeLinkFields(CArchive& ar, const class QV_CVersion& version);
  void SerializeTexts(CArchive& ar, const QV_CVersion& version);
  // The lock object that the lock object id names, or null.
  CVerrieg* FindLockObject() const;
  void FetchLockPictures();
  void ReleaseLockPictures();
  void DrawPadlock(CDC* pDC, CPoint corner);
  // The placeholder of the text, parsed on first use and kept beside the text.
  const CTextPlaceholder& PlaceholderOf(const CString& text);
  CString ResolvePlaceholder(const CTextPlaceholder& placeholder);

  CDynEleVarArray m_links;
  int m_nLockState = ELE_LOCK_UNCONNECTED;
  CEleLockObserver m_lockObserver{*this};
  CCriticalSection m_lock;
  QV_CImage* m_pLockedImage = nullptr;
  QV_CImage* m_pRefusedImage = nullptr;
  CString m_strParsedText;
  CTextPlaceholder m_placeholder;
};
