// CGraph7View: the step-chain screen (type 31): the on-line diagnosis of an S7-GRAPH sequence.
// It shows the chain as an overview diagram (element 10002), the selected or active step with
// its conditions as a detail diagram (10001), the operands of those conditions with their
// symbols (10004) and the block name, step name and number (10005-10007). It reads the instance
// data block through the filter's variable and redraws on every change; 10010 and 10011 step
// through the chain and 10003 switches the detail between ladder and function blocks.
#pragma once

#include <memory>

#include "platform/afx_listctrl.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Screens/BildView.h"

class CDiagramEditWnd;
class CEleObj;
class CFktBase;
class CGraph7Chain;
class CGraph7Filter;
class CVerbindung;
struct TemplateRecord;

// The elements of a step-chain screen.
enum Graph7Element : UINT {
  G7_ID_DETAIL = 10001,
  G7_ID_OVERVIEW = 10002,
  G7_ID_TOGGLE = 10003,
  G7_ID_SYMBOLS = 10004,
  G7_ID_BLOCK_NAME = 10005,
  G7_ID_STEP_NAME = 10006,
  G7_ID_STEP_NUMBER = 10007,
  G7_ID_NEXT = 10010,
  G7_ID_PREVIOUS = 10011,
};

class CGraph7View : public CBildView {
 public:
  explicit CGraph7View(CProjekt* pProjekt);
  ~CGraph7View() override;

  // The screen type's create routine.
  static CBildView* Create(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  CObject* GetFilter() override;
  LPCWSTR GetFilterKey() override { return u"PLCDiag"; }

  CGraph7Chain* GetChain() const { return m_pChain.get(); }
  LONG GetSelectedStep() const { return m_nSelectedStep; }
  CDiagramEditWnd* GetDetailWnd() const { return m_pDetail.get(); }
  CDiagramEditWnd* GetOverviewWnd() const { return m_pOverview.get(); }
  CListCtrl* GetSymbolList() const { return m_pList.get(); }
  BOOL HasConnection() const { return m_pConnection != nullptr; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  LRESULT OnFilterMessage(WPARAM wParam, LPARAM lParam);
  LRESULT OnValueNotify(WPARAM wParam, LPARAM lParam);
  void OnNextStep() { StepTo(TRUE); }
  void OnPrevStep() { StepTo(FALSE); }
  void OnToggleDisplay();
  void OnDestroy();
  DECLARE_MESSAGE_MAP()

 private:
  BOOL Connect();
  // Hands the variable's value to the image and, when it took it, updates and redraws.
  void TakeNewValue();
  void TakeFilter(CObject* pObject);
  void RefreshAll();
  void ShowOverview();
  void ShowDetail();
  void UpdateTexts();
  void UpdateButtons();
  // Fills the list for the selected step; without bForce only when another step was listed.
  void UpdateSymbolList(BOOL bForce);
  void InitListColumns();
  void SizeListColumns();
  void StepTo(BOOL bForward);
  std::unique_ptr<CDiagramEditWnd> CreateDiagram(CEleObj* pElement, const CRect& rect);

  CDeleteWatch m_deleteWatch;
  std::unique_ptr<CGraph7Filter> m_pFilter;
  std::unique_ptr<CDiagramEditWnd> m_pDetail;
  std::unique_ptr<CDiagramEditWnd> m_pOverview;
  std::unique_ptr<CGraph7Chain> m_pChain;
  std::unique_ptr<CListCtrl> m_pList;
  std::unique_ptr<CVerbindung> m_pConnection;
  BOOL m_bConnecting = FALSE;
  LONG m_nSelectedStep = -1;
};
