// The functions that act on the application as a whole: "Switch palette" (138), "Exit program"
// (12), "Select printer" (119), "Simulate right click" (122) and "Open help" (125).
#pragma once

#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_SWITCH_PALETTE = 138;
inline constexpr SHORT FKT_TYPE_EXIT = 12;
inline constexpr SHORT FKT_TYPE_SELECT_PRINTER = 119;
inline constexpr SHORT FKT_TYPE_RIGHT_CLICK = 122;
inline constexpr SHORT FKT_TYPE_OPEN_HELP = 125;
// Sent to the main window after the active palette changed; it passes it to every screen.
inline constexpr UINT WM_PALETTE_SWITCHED = WM_USER + 283;

class CFktAppPaletteSwitch : public CFktBase {
  DECLARE_SERIAL(CFktAppPaletteSwitch)

 public:
  explicit CFktAppPaletteSwitch(CProjekt* pProjekt = nullptr, const CString& strPalette = CString())
      : CFktBase(pProjekt), m_strPaletteName(strPalette) {}

  // The base record, a version tag (sub-version 1); from (6500, 1) the palette name and the
  // dialog flag (one byte).
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SWITCH_PALETTE; }
  int GetPriority() const override { return 2; }
  // Activates the palette of that name of the project, else of the global project, and has the
  // screens redraw; TRUE also when no palette has the name.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The dialog "Switch palette"; FALSE when it is cancelled.
  BOOL RuntimeInput(HWND, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The palette name, "???" without one.
  BOOL GetParamText(CString& strText) override;
  virtual BOOL IsDialogRT() const { return m_bIsDialogRT; }

  const CString& GetPaletteName() const { return m_strPaletteName; }
  void SetPaletteName(const CString& s) { m_strPaletteName = s; }
  void SetDialogRT(BOOL b) { m_bIsDialogRT = b ? TRUE : FALSE; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAppPaletteSwitch"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetNameProp(CString& value, CPropParam*, int&) { value = m_strPaletteName; }
  tagPropError SetNameProp(const CString& value, int) {
    m_strPaletteName = value;
    return PROP_OK;
  }
  void GetDialogProp(bool& value, CPropParam*, int&) { value = m_bIsDialogRT != 0; }
  tagPropError SetDialogProp(const bool& value, int) {
    m_bIsDialogRT = value ? TRUE : FALSE;
    return PROP_OK;
  }

 private:
  CString m_strPaletteName;
  BOOL m_bIsDialogRT = FALSE;
};

// The functions without fields of their own: a version tag after the base record, no
// parameters, the low list.
class CFktAppSimple : public CFktBase {
 public:
  void Serialize(CArchive& ar) override;
  int GetPriority() const override { return 3; }
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL HasParameters() const override { return FALSE; }
  BOOL GetParamText(CString&) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

 protected:
  explicit CFktAppSimple(CProjekt* pProjekt) : CFktBase(pProjekt) {}
};

class CFktAppExit : public CFktAppSimple {
  DECLARE_SERIAL(CFktAppExit)

 public:
  explicit CFktAppExit(CProjekt* pProjekt = nullptr) : CFktAppSimple(pProjekt) {}
  DWORD GetFktType() const override { return FKT_TYPE_EXIT; }
  // Posts WM_CLOSE to the main window; FALSE without one.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
};

class CFktSelectPrinter : public CFktAppSimple {
  DECLARE_SERIAL(CFktSelectPrinter)

 public:
  explicit CFktSelectPrinter(CProjekt* pProjekt = nullptr) : CFktAppSimple(pProjekt) {}
  DWORD GetFktType() const override { return FKT_TYPE_SELECT_PRINTER; }
  BOOL Execute(HWND, FKT_QUEUE_ENTRY*) override { return TRUE; }
};

class CFktAppMBReverse : public CFktAppSimple {
  DECLARE_SERIAL(CFktAppMBReverse)

 public:
  explicit CFktAppMBReverse(CProjekt* pProjekt = nullptr) : CFktAppSimple(pProjekt) {}
  DWORD GetFktType() const override { return FKT_TYPE_RIGHT_CLICK; }
  // The application's next left click acts as a right click.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
};

class CFktAppHelpCall : public CFktBase {
  DECLARE_SERIAL(CFktAppHelpCall)

 public:
  explicit CFktAppHelpCall(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the help file and the page.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_OPEN_HELP; }
  int GetPriority() const override { return 3; }
  // Opens the topic whose number the page is when it has only digits, else the page; FALSE
  // without a page or a help viewer.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "{<file> ; <page>}".
  BOOL GetParamText(CString& strText) override;

  CString m_strCHMFile;
  CString m_strHTMFile;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAppHelpCall"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  template <CString CFktAppHelpCall::*pField>
  void GetTextProp(CString& value, CPropParam*, int&) {
    value = this->*pField;
  }
  template <CString CFktAppHelpCall::*pField>
  tagPropError SetTextProp(const CString& value, int) {
    this->*pField = value;
    return PROP_OK;
  }
};
