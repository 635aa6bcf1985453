// CEleMult: the multi-binary element. Its variable links are its states (CDynEleVarMulti), each
// with its own variable and the value that selects it; the first state whose variable shows its
// value in the low 16 bits is shown. The element colours a symbol, draws a state text on a
// coloured background or draws a picture, blinks when the variables ask for it and can be
// operated as a toggle or as a momentary write while pressed.
#pragma once

#include "qvtools/DeleteWatch.h"
#include "vynor/Dynele32/DynEleVar.h"
#include "vynor/Dynele32/EleDyn.h"

// The class sub-versions of the element's and the state's records.
inline constexpr WORD ELE_MULT_SUBVERSION = 6;
inline constexpr WORD DYNELEVAR_MULTI_SUBVERSION = 1;
inline constexpr char16_t ELEMULT_SOURCE[] = u"..\\vynOr32\\Dynele32\\ELEMULT";
inline constexpr char16_t ELEMULT_NO_BITMAP_TEXT[] = u"Bitmap-Datei konnte nicht geladen werden";

enum EleMultFlags : WORD {
  ELEMULT_TEXT_MODE = 0x0002,
  ELEMULT_FIXED_SIZE = 0x0008,
  ELEMULT_PICTURE_MODE = 0x0010,
  ELEMULT_FILL_ONLY = 0x0080,
  ELEMULT_STATE_BACKGROUND = 0x4000,
};

// One state of a multi-binary element; the first state also holds the element's look while no
// state matches.
class CDynEleVarMulti : public CDynEleVar {
  DECLARE_SERIAL(CDynEleVarMulti)

 public:
  CDynEleVarMulti() = default;
  // The link's assignment, the reset values, then from another state all its fields.
  void CopyFrom(const CProjektVariable& other) override;
  // The link's record, a version tag and the fourteen fields.
  void Serialize(CArchive& ar) override;
  // The values after a reset to defaults.
  void ResetDefaults();

  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  void InitPropEntries(CPropStatic* pInfo, int) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CDynEleVarMulti"); }
  static CPropBase* CreatePropBase() { return new CDynEleVarMulti; }

  WORD m_wSymbol = ELE_NO_SYMBOL;
  COLORREF m_colorLow = 0;
  COLORREF m_colorHigh = 0;
  COLORREF m_bkColorLow = 0;
  COLORREF m_bkColorHigh = 0;
  CString m_strBitmapLow;
  CString m_strBitmapHigh;
  CString m_strStateTextLow;
  CString m_strStateTextHigh;
  DWORD m_dwKeyFlags1 = 0;
  DWORD m_dwKeyFlags2 = 0;
  SHORT m_nKeyFlags3 = 0;
  DWORD m_dwValue = 0;
  CString m_strBits;

 private:
  // The property getter and setter of a field: the field unchanged.
  template <class T, T CDynEleVarMulti::*Field>
  void GetField(T& value, CPropParam*, int&) {
    value = this->*Field;
  }
  template <class T, T CDynEleVarMulti::*Field>
  tagPropError SetField(const T& value, int) {
    this->*Field = value;
    return PROP_OK;
  }
  template <class Entry, class T, T CDynEleVarMulti::*Field>
  static CPropEntryBase* FieldEntry(CPropStatic* pInfo, const char16_t* pszName, DWORD dwTextId);

  static CPropStatic m_cStatic;
};

class CEleMult : public CEleDyn {
  DECLARE_SERIAL(CEleMult)

 public:
  CEleMult() = default;
  // In the runtime a held momentary element writes its release value.
  ~CEleMult() override;

  void Serialize(CArchive& ar) override;
  BOOL ConnectVariables() override;
  // Binds the element to the last state's key when its variable is operable and it is operated.
  void RegisterHotkey();
  void Draw(CDC* pDC, BOOL bAlone) override;
  void OnNewValue(CVariableRT* pVariable) override;
  void OnBlinkPhase() override;
  HCURSOR GetCursor() override;
  BOOL OnLButtonDown(UINT nFlags, CPoint point) override;
  BOOL OnLButtonUp(UINT nFlags, CPoint point) override;
  BOOL OnRButtonDown(UINT nFlags, CPoint point) override;
  void OnLButtonDblClk(UINT nFlags, CPoint point) override { OnLButtonDown(nFlags, point); }
  void OnBlink() override;
  void OnNotify(UINT nCode, LPARAM lArgument, LPARAM) override;
  BOOL HandlesOwnRedraw() override;
  int GetElementType() override { return 12; }

  CDynEleVarMulti* GetState(int nIndex) const { return dynamic_cast<CDynEleVarMulti*>(GetDynEleVar(nIndex)); }
  int GetStateIndex() const { return m_nStateIndex; }
  BOOL AreValuesReady() const { return m_bValuesReady; }
  BOOL IsBlinkActive() const { return m_bBlinkActive; }
  CEleObj* GetSymbolElement() const { return m_pSymbolElement; }
  QV_CImage* GetPicture(int nIndex) const { return m_pPictures[nIndex != 0 ? 1 : 0]; }
  BOOL IsPictureMode() const { return (m_wFlags & ELEMULT_PICTURE_MODE) != 0; }
  BOOL IsTextMode() const { return !IsPictureMode() && (m_wFlags & ELEMULT_TEXT_MODE) != 0; }
  // Whether the variables make the element blink now.
  BOOL BlinksNow();

  WORD m_wBlinkMode = 0;
  WORD m_wOperationMode = 0;

 private:
  // Whether the shown state or its status changed.
  BOOL Evaluate();
  BOOL LoadStatePicture(int nState);
  void FitToPicture(int nPicture);
  void Refresh();
  void AddArea(const CRect& rect, int nMargin);
  void DrawStateText(CDC* pDC, const CRect& rect, BOOL bDark);
  void ReleaseWrite();
  // The state shown (the first state while none matches).
  CDynEleVarMulti* GetShownState() const;
  BOOL IsDarkPhase() const;

  CEleObj* m_pSymbolElement = nullptr;
  BOOL m_bButtonDown = FALSE;
  BOOL m_bReleasing = FALSE;
  BOOL m_bBlinkActive = FALSE;
  BOOL m_bValuesReady = FALSE;
  BOOL m_bSizeUnchanged = TRUE;
  int m_nStateIndex = -1;
  DWORD m_dwLastStatus = 0;
  DWORD m_dwReleaseDeadline = 0;
  QV_CImage* m_pPictures[2] = {nullptr, nullptr};
  int m_nMaxWidth = 0;
  int m_nMaxHeight = 0;
  CCriticalSection m_pictureLock;
  CDeleteWatch m_deleteWatch;
};
