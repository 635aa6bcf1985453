// The screen functions that work without a fixed screen name: "Screen with index" (110) opens
// the screen whose second name is a variable's value, "Move focus" (109) moves the input focus,
// "Monitor assign" (98) reassigns a virtual screen to a monitor, "Show menu" (121) shows, hides
// or changes the main window's runtime menu.
#pragma once

#include "vynor/Variablen/ProjektVariable.h"
#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktRecords.h"

inline constexpr SHORT FKT_TYPE_PICTURE_INDEX = 110;
inline constexpr SHORT FKT_TYPE_SET_FOCUS = 109;
inline constexpr SHORT FKT_TYPE_MONITOR_ASSIGN = 98;
inline constexpr SHORT FKT_TYPE_SHOW_MENU = 121;

class CFktBildVar : public CFktBase {
  DECLARE_SERIAL(CFktBildVar)

 public:
  explicit CFktBildVar(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt), m_Variable(pProjekt) {}

  // The base record, a version tag (sub-version 1), the variable link's record.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Variable.SetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_PICTURE_INDEX; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 1; }
  // Asks the main window to open the screen whose second name is the variable's value as text;
  // TRUE when it opened one.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The variable's name, "???" when the link does not resolve.
  BOOL GetParamText(CString& strText) override;

  CProjektVariable& GetVariableLink() { return m_Variable; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBildVar"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetVariableProp(CString& value, CPropParam*, int&) { m_Variable.GetText(value); }
  tagPropError SetVariableProp(const CString& value, int);

 private:
  CProjektVariable m_Variable;
};

class CFktBildFocus : public CFktBase {
  DECLARE_SERIAL(CFktBildFocus)

 public:
  explicit CFktBildFocus(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the focus record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SET_FOCUS; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 1; }
  // Hands the focus record to the main window (WM_USER + 246); the main window answers 0, so
  // the function reports FALSE even when the focus moved.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The element text and the element's name in brackets, or the direction's text.
  BOOL GetParamText(CString& strText) override;

  QV_CSetFocus& GetFocus() { return m_Focus; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBildFocus"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFocusNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFocusNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  QV_CSetFocus m_Focus;
};

class CFktBildMonitorZuordnen : public CFktBase {
  DECLARE_SERIAL(CFktBildMonitorZuordnen)

 public:
  explicit CFktBildMonitorZuordnen(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), source and destination as 4 raw bytes.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_MONITOR_ASSIGN; }
  int GetPriority() const override { return 1; }
  // Command 4025 to the main window, source low and destination high; TRUE when handled.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The monitor assignment dialog with the two numbers; FALSE, and they stay, unless the
  // operator confirms.
  BOOL RuntimeInput(HWND hWnd, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "<virtual screen>,<monitor>" from the monitor configuration, "???" for what it lacks.
  BOOL GetParamText(CString& strText) override;

  SHORT GetSource() const { return m_nSource; }
  void SetSource(SHORT n) { m_nSource = n; }
  SHORT GetDestination() const { return m_nDestination; }
  void SetDestination(SHORT n) { m_nDestination = n; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBildMonitorZuordnen"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetSourceProp(SHORT& value, CPropParam*, int&) { value = m_nSource; }
  tagPropError SetSourceProp(const SHORT& value, int) {
    m_nSource = value;
    return PROP_OK;
  }
  void GetDestinationProp(SHORT& value, CPropParam*, int&) { value = m_nDestination; }
  tagPropError SetDestinationProp(const SHORT& value, int) {
    m_nDestination = value;
    return PROP_OK;
  }

 private:
  SHORT m_nSource = -1;
  SHORT m_nDestination = 0;
};

class CVynMenu;

class CFktBildMenu : public CFktBase {
  DECLARE_SERIAL(CFktBildMenu)

 public:
  enum Action : LONG { SHOW = 0, HIDE = 1, CHANGE = 2, SHOW_IF_NONE = 3 };

  explicit CFktBildMenu(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the action, the ask flag, the menu name.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SHOW_MENU; }
  // 2 when the operator picks the menu at run time, else 1.
  int GetPriority() const override;
  // Shows, hides or changes the application's runtime menu: the first main menu of the
  // project with the menu name. FALSE for an action above 3, and without such a menu unless
  // the action hides.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The menu dialog; FALSE when it is cancelled.
  BOOL RuntimeInput(HWND hWnd, LPARAM) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "<action> -> <menu>"; only "Hide menu" for action 1.
  BOOL GetParamText(CString& strText) override;

  LONG GetAction() const { return m_nAction; }
  void SetAction(LONG nAction) { m_nAction = nAction; }
  const CString& GetMenuName() const { return m_strMenuName; }
  void SetMenuName(const CString& s) { m_strMenuName = s; }
  BOOL IsFilterRT() const { return m_bFilterRT; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktBildMenu"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

  // An action outside 0 to 3 is refused and changes nothing.
  tagPropError SetActionProp(const SHORT& value, int);
  tagPropError SetFilterProp(const bool& value, int) {
    m_bFilterRT = value ? TRUE : FALSE;
    return PROP_OK;
  }
  tagPropError SetMenuNameProp(const CString& value, int);

 protected:
  void GetActionProp(SHORT& value, CPropParam*, int&) { value = static_cast<SHORT>(m_nAction); }
  void GetFilterProp(bool& value, CPropParam*, int&) { value = m_bFilterRT != 0; }
  void GetMenuNameProp(CString& value, CPropParam*, int&) { value = m_strMenuName; }

 private:
  CVynMenu* FindMainMenu() const;

  LONG m_nAction = SHOW;
  BOOL m_bFilterRT = FALSE;
  CString m_strMenuName;
};
