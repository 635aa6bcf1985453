// CEle_Status: the status element, which shows the state of its variables as one of the rows of
// its state table (CStatusElemZustand): the first row whose value, status and additional-flag
// patterns and bit formula match; row 0 when none does.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "qvtools/DeleteWatch.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleSymb.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Sy_Ma32/CombiFormel.h"
#include "vynor/Variablen/VarWertArray.h"
#include "vynor/vynFunctions/ProjektFunktion.h"

class CALCEngine;
class CALCTopologyLink;

class QV_CImage;
class QV_CVersion;

// The class sub-versions of the row's and the element's records.
inline constexpr WORD STATUS_ZUSTAND_SUBVERSION = 7;
inline constexpr WORD ELE_STATUS_SUBVERSION = 14;

// Bits of a row's flags.
enum StatusZustandFlags : BYTE {
  STATUSZ_BLINKING = 0x01,
  STATUSZ_BK_TRANSPARENT = 0x02,
  STATUSZ_LAYER_TRANSPARENT = 0x04,
  STATUSZ_SYMBOL_COLOR = 0x08,
  STATUSZ_TOPOLOGY_COLOR = 0x10,
  STATUSZ_TOPOLOGY_BK_COLOR = 0x20,
};

// One state: the condition under which it applies and what the element shows then.
class CStatusElemZustand : public CObject, public CPropBase {
  DECLARE_SERIAL(CStatusElemZustand)

 public:
  CStatusElemZustand() = default;
  explicit CStatusElemZustand(CProjekt* pProjekt) : m_pProjekt(pProjekt) {}
  // Copies every field but the embedded symbol: the copy has none.
  CStatusElemZustand(const CStatusElemZustand& other);
  CStatusElemZustand& operator=(const CStatusElemZustand& other);
  ~CStatusElemZustand() override;

  void Serialize(CArchive& ar) override;
  CObject* GetThis() override { return this; }
  bool DelProperty(DWORD) override { return true; }
  CProjekt* GetPropProject() const override { return m_pProjekt; }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  // Patterns, colours, flags, texts and the formula, each under its name.
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CStatusElemZustand"); }

  // The value (as an unsigned whole number), the 64-bit status and the additional flag match
  // the row's patterns under their masks, and its formula over the snapshots answers 1.
  BOOL Matches(double dValue, ULONGLONG qwStatus, DWORD dwAdditive, CVarWertArray& snapshots);

  CEleSymbImCombi* GetSymbol() const { return m_pSymbol.get(); }
  void SetSymbol(std::unique_ptr<CEleSymbImCombi> pSymbol);

  DWORD m_dwValue = 0;
  DWORD m_dwValueMask = 0;
  ULONGLONG m_qwStatus = 0;
  ULONGLONG m_qwStatusMask = 0;
  COLORREF m_color = 0;
  COLORREF m_bkColor = 0;
  BYTE m_byFlags = 0;
  DWORD m_dwAdditive = 0;
  DWORD m_dwAdditiveMask = 0;
  CString m_strTextOrBitmap;
  CString m_strDownText;
  CString m_strSymbolName;
  CString m_strSymbolPath;
  CCombiFormel m_formula;
  CString m_strExtra1;
  CString m_strExtra2;
  DWORD m_dwExtra1 = 1;
  DWORD m_dwExtra2 = 1;
  DWORD m_dwExtra3 = 0;

 private:
  void CopyFields(const CStatusElemZustand& other);
  void SerializeSymbol(CArchive& ar, const QV_CVersion& version);

  // The property getter and setter of a field; the setter stores only a different value.
  template <class T, T CStatusElemZustand::*Field>
  void GetField(T& value, CPropParam*, int&) {
    value = this->*Field;
  }
  template <class T, T CStatusElemZustand::*Field>
  tagPropError SetField(const T& value, int) {
    if (!(this->*Field == value)) this->*Field = value;
    return PROP_OK;
  }
  // A bit of the row flags as a boolean property.
  template <BYTE Bit>
  void GetFlag(bool& value, CPropParam*, int&) {
    value = (m_byFlags & Bit) != 0;
  }
  template <BYTE Bit>
  tagPropError SetFlag(const bool& value, int) {
    m_byFlags = static_cast<BYTE>(value ? m_byFlags | Bit : m_byFlags & ~Bit);
    return PROP_OK;
  }
  // The formula as text, with the names of the project's status bits.
  void GetFormulaProp(CString& value, CPropParam*, int&);
  tagPropError SetFormulaProp(const CString& value, int);

  static CPropStatic m_cStatic;

  CProjekt* m_pProjekt = nullptr;
  std::unique_ptr<CEleSymbImCombi> m_pSymbol;
};

// The state table: row 0 is the default state.
class CStatusZustandArray {
 public:
  INT_PTR GetSize() const { return static_cast<INT_PTR>(m_rows.size()); }
  // An index outside 0 .. size - 1 raises the invalid-argument exception.
  CStatusElemZustand& ElementAt(INT_PTR nIndex);
  INT_PTR Add(const CStatusElemZustand& row);
  void SetSize(INT_PTR nSize);
  // The count (16-bit, 0xFFFF and 32 bits beyond) and each row's record.
  void Serialize(CArchive& ar);

 private:
  std::vector<std::unique_ptr<CStatusElemZustand>> m_rows;
};

// Bits of the status options.
enum EleStatusOptions : WORD {
  ELESTATUS_APPEND_TEXTS = 0x0001,
  ELESTATUS_SEVERAL_ENTRIES = 0x0002,
  ELESTATUS_OWN_ENTRY_COLORS = 0x0004,
  ELESTATUS_ALWAYS_COLOR_SYMBOL = 0x0008,
  ELESTATUS_OWN_BACKGROUND = 0x0010,
  ELESTATUS_ERASE_AND_MARK = 0x0020,
  ELESTATUS_ROW_BLINKING = 0x0040,
  ELESTATUS_HIDDEN_NO_BACK = 0x0080,
  ELESTATUS_ENTRY_BLINKING = 0x0100,
  ELESTATUS_ALL_VARIABLES = 0x0200,
};

// Bits of the process-linked flags word that the status element reads.
enum EleStatusFlags : WORD {
  ELESTATUS_BUTTON_LOOK = 0x0001,
  ELESTATUS_PUSH_BUTTON = 0x0002,
  ELESTATUS_FIXED_SIZE = 0x0008,
  ELESTATUS_PRESS_WRITES_ONE = 0x0020,
  ELESTATUS_FILL_ONLY = 0x0080,
};

// Display modes.
enum EleStatusModes : WORD {
  ELESTATUS_MODE_SYMBOL = 0,
  ELESTATUS_MODE_PICTURE = 1,
  ELESTATUS_MODE_TEXT = 2,
  ELESTATUS_MODE_CHARACTERS = 3,
  ELESTATUS_MODE_SYMBOLS = 4,
};

// One state shown at once in the character and symbol modes.
struct CStatusEntry {
  CEleSymbImCombi* pSymbol = nullptr;
  WCHAR ch = 0;
  COLORREF color = 0;
  BYTE byBlink = 0;
  BYTE byTopology = 0;
};

class CEle_Status : public CEleDyn {
  DECLARE_SERIAL(CEle_Status)

 public:
  CEle_Status() = default;
  // Gives the picture back to the graphics cache and leaves the line colouring.
  ~CEle_Status() override;

  // The process-linked record first (for projects below 6220 with its input bits as those
  // projects read them), then the version tag and the gated fields.
  void Serialize(CArchive& ar) override;
  void Zoom(int nOffsetX, int nOffsetY, double dFactorX, double dFactorY) override;
  // The base connects the links; each snapshot takes its link's variable; the hot key, the row
  // symbols (symbol mode) or the linked symbol are set up.
  BOOL ConnectVariables() override;
  void Draw(CDC* pDC, BOOL bAlone) override;
  // When the variable's snapshot changed, the states are evaluated and the element repaints.
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  HCURSOR GetCursor() override;
  BOOL CanOperate(int nKind) override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  // A push button's release waits for the pulse time, serving messages meanwhile.
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  // Acknowledges the further snapshots' variables (option 0x0200), then every link's.
  void OnRButtonDblClk(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
  void OnMouseMove(UINT nFlags, CPoint point) override;
  BOOL HasVariable(CVariableRT* pVariable) override;
  void OnBlink() override;
  int TransformRect(CRect& rect) override { return m_pParent != nullptr ? m_pParent->TransformRect(rect) : 0; }
  int TransformPoints(POINT* pPoints, int nCount) override {
    return m_pParent != nullptr ? m_pParent->TransformPoints(pPoints, nCount) : 0;
  }
  void OnNotify(UINT nCode, LPARAM lFirst, LPARAM lSecond) override;
  BOOL HandlesOwnRedraw() override { return Prepare() && m_bNeedsAreaRepaint; }
  BOOL IsPercentDisplay() override { return FALSE; }
  int GetElementType() override { return 16; }

  // Whether the blink phase of the screen window is on.
  virtual BOOL IsBlinkOn();
  // Repaints the element's area grown to the right and downwards by the rectangle's size.
  virtual void InvalidateEnlarged(const CRect& rect);

  // Done once, repeated until it succeeds: the derived flags and the entry list; FALSE
  // without rows.
  BOOL Prepare();
  // The winning row for the first snapshot: the first of rows 1 to n - 1 that matches, else
  // row 0; -1 without rows.
  int FindRow();
  // Evaluates the states under the element's lock; picture mode fills the update rectangle.
  BOOL EvaluateStates(CRect& update);
  // Whether blinking applies: the rows' flags (0x0040), any snapshot's variable (0x0200) or
  // the first.
  BOOL BlinkingApplies();
  // Whether the variable's snapshot changed under its masks, and it takes the variable's value,
  // status and additional flag (without variable: whether an additional flag changed).
  BOOL CheckChange(CVariableRT* pVariable);
  // The snapshot's last additional flag and whether it has a value.
  void SetSnapshotState(INT_PTR nIndex, BYTE byFlag, bool bValid);
  // The line colouring recoloured: the element evaluates its states with the edge's new colours
  // and, when they changed, recolours its linked symbol (symbol mode) and repaints. TRUE.
  BOOL RefreshALCState();
  // The line colouring's topology changed: the same without the repaint. TRUE.
  BOOL OnTopologyChanged();

  // The edge of the line colouring the element shows (null when it takes no part), and the
  // colours of the edge at the last evaluation (valid when the line colouring gave both).
  CALCTopologyLink* GetTopologyRecord() const { return m_pTopologyRecord; }
  BOOL IsTopologyValid() const { return m_bTopologyValid; }
  COLORREF GetTopologyLineColor() const { return m_topologyLine; }
  COLORREF GetTopologyFillColor() const { return m_topologyFill; }

  const CString& GetCurrentText() const { return m_strText; }
  const CString& GetDownText() const { return m_strDownText; }
  COLORREF GetCurrentColor() const { return m_currentColor; }
  COLORREF GetCurrentBackColor() const { return m_currentBackColor; }
  const std::vector<CStatusEntry>& GetEntries() const { return m_entries; }
  BOOL IsHidden() const { return m_bHidden; }
  BOOL IsHeld() const { return m_bHeld; }
  BOOL IsPressedLook() const { return m_bPressedLook; }
  CEleObj* GetLinkedSymbol() const { return m_pLinkedSymbol; }

  CStatusZustandArray& GetRows() { return m_rows; }
  CVarWertArray& GetSnapshots() { return m_snapshots; }
  CDynEleVar& GetFurtherLink(int nIndex) { return m_furtherLinks[nIndex]; }

  WORD m_wDisplayMode = 0;
  WORD m_wOptions = 0;
  DWORD m_dwWriteMode = 0;
  BOOL m_bImmediateLook = FALSE;
  BOOL m_bFunctionOnPress = FALSE;
  BOOL m_bHeldLook = FALSE;
  BOOL m_bMatrixColor = FALSE;
  WORD m_wHotkeyCode = 0;
  DWORD m_dwReserved = 0;
  DWORD m_dwHotkeyModifiers = 0;
  COLORREF m_ownBackColor = 0;
  WORD m_wTopologyLink = 0;
  WORD m_wTopologyWord2 = 0;
  BOOL m_bSubstituteTopologyName = FALSE;
  CString m_strTopologyName;
  WORD m_wFurther[3] = {0, 0, 0};
  BOOL m_bFurther = FALSE;
  BOOL m_bReleaseOnLeave = FALSE;
  CProjektFunktion m_function;

 private:
  // What each snapshot last saw beside value and status.
  struct SnapshotState {
    BYTE byAdditive = 0;
    bool bValid = false;
  };

  void SerializeBase(CArchive& ar, WORD wVersion);
  void SerializeSnapshots(CArchive& ar);
  void SerializeOperation(CArchive& ar, const QV_CVersion& version);
  void SerializeLinks(CArchive& ar, std::initializer_list<int> indexes);

  SnapshotState& StateOf(INT_PTR nIndex);
  BOOL RowMatches(int nRow);
  // The current colour of the row: the reaction-matrix colour of the first variable's state
  // (matrix colour), else the row's; TRUE for the matrix colour or a row found by the search.
  BOOL ApplyColorRule(int nRow, BOOL bFound);
  void EvaluateTexts(int nWinner, BOOL bFound);
  void EvaluateCharacters(int nWinner, BOOL bFound);
  void EvaluateSymbols(int nWinner, BOOL bFound, BOOL bColorRule);
  BYTE EntryBlink(const CStatusElemZustand& row);
  void LoadPicture(CRect& update);
  void RecolorLinkedSymbol();
  // The repaint after a new state: by display mode.
  void RequestRepaint(const CRect& update);
  void ComputePressedLook();
  // The state-colour service, or the line-colouring engine with its colours, gives colours.
  BOOL TopologySourceActive() const { return m_bStateService || (m_bTopologyEngine && m_bTopologyValid); }
  CALCEngine* GetLineColouring() const;
  // With a row in topology colours: registers as an edge element under the (substituted)
  // topology name, or without a name under the screen and element id.
  void RegisterTopology();
  // Evaluates the states again; TRUE when the topology colours became valid or invalid or,
  // while valid, changed (the linked symbol of symbol mode is then recoloured).
  BOOL ReevaluateTopology();
  void ConnectOperation();

  void DrawStateBackground(CDC* pDC, const CRect& rect, BOOL bAlone);
  void DrawPicture(CDC* pDC, CRect rect);
  void DrawText(CDC* pDC, const CRect& rect);
  void DrawCharacters(CDC* pDC, const CRect& rect);
  void DrawSymbols(CDC* pDC, BOOL bAlone);
  COLORREF TextColor() const;

  // The operator may write the first variable.
  BOOL MayWrite(CVariableRT* pVariable);
  // Runs the function when the point hits the element and there is something to run.
  void ExecuteFunction(CPoint point);
  // Releases the element: not held, evaluated with the element rectangle, repainted.
  void Release();
  BOOL ReleaseWrite(CVariableRT* pVariable, CPoint point);
  void ForEachRowSymbol(const std::function<void(CEleSymbImCombi&)>& visit);

  CStatusZustandArray m_rows;
  CVarWertArray m_snapshots;
  std::vector<SnapshotState> m_snapshotState;
  CString m_strText;
  CString m_strDownText;
  COLORREF m_currentColor = 0;
  COLORREF m_currentBackColor = 0;
  BOOL m_bRowBackTransparent = FALSE;
  BYTE m_byRowTopology = 0;
  std::vector<CStatusEntry> m_entries;
  QV_CImage* m_pPicture = nullptr;
  DWORD m_dwReleaseTime = 0;
  BOOL m_bJustWritten = FALSE;
  BOOL m_bWrittenOn = FALSE;
  CCriticalSection m_lock;
  COLORREF m_topologyLine = 0;
  COLORREF m_topologyFill = 0;
  BOOL m_bAllValid = FALSE;
  BOOL m_bHidden = FALSE;
  BOOL m_bCurrentBlinking = FALSE;
  BOOL m_bNeedsAreaRepaint = FALSE;
  BOOL m_bSymbolOwnColor = FALSE;
  BOOL m_bLayerTransparent = FALSE;
  BOOL m_bOwnSymbolColorsAllowed = FALSE;
  // No state-colour service exists in this build: it stays off.
  BOOL m_bStateService = FALSE;
  BOOL m_bTopologyEngine = FALSE;
  BOOL m_bTopologyValid = FALSE;
  CALCTopologyLink* m_pTopologyRecord = nullptr;
  BOOL m_bUsesTopology = FALSE;
  BOOL m_bPrepared = FALSE;
  BOOL m_bConfigurationSide = FALSE;
  CEleObj* m_pLinkedSymbol = nullptr;
  COLORREF m_screenBackColor = 0;
  BOOL m_bHeld = FALSE;
  BOOL m_bPressedLook = FALSE;
  CDeleteWatch m_deleteWatch;
  CDynEleVar m_furtherLinks[8];
};
