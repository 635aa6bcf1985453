// CBefQuelmView: the scripted command-input screen (type 20). Its buttons (10050-10059) and texts
// (10120-10129, 10010 and 10019) are designed in the project; the command type of its parameter
// set drives them through the step interpreter, for which the view is the host: elements,
// variables, interlocking checks, selections and functions of the screen.
#pragma once

#include <array>
#include <memory>

#include "qvtools/DeleteWatch.h"
#include "vynor/Energy/BefSkriptLauf.h"
#include "vynor/Energy/DQuelmParameter.h"
#include "vynor/Screens/BildView.h"

class CVarSelection;
class CVerbindung;
class CVerriegCheck;

class CBefQuelmView : public CBildView, public IBefSkriptHost {
 public:
  explicit CBefQuelmView(CProjekt* pProjekt);
  ~CBefQuelmView() override;

  // Message 1142: a fresh parameter set, assigned from the one given while the interlocking
  // switch is on; a valid command type connects the variables and enters state 0.
  LRESULT ApplyFilter(CObject* pFilter);
  BOOL GetBildFkt(CFktBase* pFunction) override;
  CObject* GetFilter() override { return m_pParameters.get(); }

  CDQuelmParameter* GetParameters() const { return m_pParameters.get(); }
  CBefSkriptLauf& GetRun() { return m_run; }
  CVerriegCheck* GetCheck() const { return m_pCheck; }

  // ---- IBefSkriptHost ----
  CVariableRT* GetVariable(int nIndex) override;
  DWORD GetParameter(int nIndex) override;
  DWORD GetVariableMask() override { return m_pParameters->m_dwVariableMask; }
  DWORD GetTickCount() override;
  void Beep() override;
  CString Translate(const CString& strText) override;
  void ShowElement(int nId, bool bShow) override;
  void SetElementText(int nId, const CString& strText) override;
  void SetElementState(int nId, bool bSet) override;
  void SetElementColour(int nId, LONG colour) override;
  void SetButtonLatched(int nButton, bool bLatched) override;
  void HoldOperator(bool bHold) override { SetFrameModal(bHold); }
  void CloseScreen() override;
  void ExecuteFunction(int nIndex) override;
  void WriteValue(CVariableRT& variable, DWORD dwValue) override;
  void WriteStatus(CVariableRT& variable, DWORD dwStatus, DWORD dwMask) override;
  void ExecuteCommand(CVariableRT& variable, double dTarget, BYTE byCommand, DWORD dwOptions) override;
  BOOL SelectVariable(int nIndex, CVariableRT& variable) override;
  void NewCheck(CVariableRT& variable, DWORD dwAction, DWORD dwTarget) override;
  BOOL HasCheck() override { return m_pCheck != nullptr; }
  void UnlockCheck() override;
  BOOL ExecuteCheck() override;
  BOOL TestCheck() override;
  DWORD GetCheckResponseStatus() override;
  DWORD GetCheckResult() override;
  CString GetCheckStateText() override;
  void SetCheckQualifier(BYTE byQualifier) override;
  void AddCheckText(const CString& strText) override;

  CDeleteWatch m_deleteWatch;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

 private:
  void Connect(const CBefSkriptTyp& type);
  void ReleaseSelections();

  std::unique_ptr<CDQuelmParameter> m_pParameters;
  CBefSkriptLauf m_run{*this};
  std::array<CVarSelection*, CBefSkriptTyp::kVariables> m_selections{};
  std::unique_ptr<CVerbindung> m_pConnection;
  CVerriegCheck* m_pCheck = nullptr;
};

// The creation function of screen type 20.
CBildView* CreateBefQuelmView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
