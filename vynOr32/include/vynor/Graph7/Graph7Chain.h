// CGraph7Chain: the document behind a step-chain viewer window. It reads the filter's step file
// once, keeps one display object per step of the controller's chain, rebuilds them when the set
// of steps in the instance data changes, builds the overview and detail diagrams into the
// viewer's diagram windows and answers the viewer's questions about steps.
#pragma once

#include <memory>
#include <unordered_map>
#include <vector>

#include "platform/framework.h"
#include "vynor/Graph7/Graph7Display.h"
#include "vynor/Graph7/Graph7File.h"

class CDiagramEditWnd;
class CGraph7Filter;
class CProjekt;

class CGraph7Chain : public CObject {
 public:
  CGraph7Chain(CProjekt* pProjekt, CGraph7Filter* pFilter) : m_pProjekt(pProjekt), m_pFilter(pFilter) {}
  ~CGraph7Chain() override;
  CGraph7Chain(const CGraph7Chain&) = delete;
  CGraph7Chain& operator=(const CGraph7Chain&) = delete;

  // After the instance data image took a new value: reads the step file the first time, checks
  // the header and rebuilds the step objects when the set of steps changed. FALSE with a
  // status text on failure, and at once while another update runs.
  BOOL Update();
  // Builds the detail (the steps shown: nStep, or the active ones for -1) or the overview
  // diagram into a new store for the window.
  BOOL Display(CDiagramEditWnd* pWnd, BOOL bDetail, LONG nStep);
  // The number of the first active step, -1 for none.
  LONG FindActiveStep() const;
  // The next (previous) step of the step file after nStep; from -1 after (before) the first
  // active step, or from the start (end) when none is active. -1 when there is none.
  LONG NextStep(LONG nStep, BOOL bForward) const;
  // Leaves strName as it was for a number without step.
  void GetStepName(LONG nStep, CString& strName) const;
  // address → symbol of the conditions of the step shown (nStep, or the active ones for -1).
  void FillSymbolMap(CMapStringToString& symbols, LONG nStep) const;
  const CString& GetName() const { return m_strBlockName; }
  const CString& GetStatusText() const { return m_strStatus; }
  const std::vector<std::unique_ptr<CGraph7ChainStep>>& GetStepObjects() const { return m_steps; }

 private:
  void LoadChain();
  BOOL Prepare(CString& strError);
  // Flags indexed by step number: the steps of the instance data block when the block has the
  // step parameters, else those of the step file. Their count.
  LONG GetSteps(std::vector<BYTE>& steps);
  BOOL Rebuild();
  void CreateStep(LONG nNumber);
  void LinkTransitions();
  bool IsShown(const CGraph7ChainStep& step, LONG nStep) const;
  LONG SearchFrom(INT_PTR nIndex, BOOL bForward) const;
  void DeleteParsedSteps();
  void DeleteParameters();

  CProjekt* m_pProjekt;
  BOOL m_bReload = TRUE;
  CString m_strStatus;
  CGraph7Filter* m_pFilter;
  std::vector<std::unique_ptr<CGraph7ChainStep>> m_steps;
  std::unordered_map<LONG, CGraph7ChainStep*> m_stepMap;
  CMapStringToPtr m_parameters;
  CGraph7StepArray m_parsedSteps;
  CString m_strBlockName;
  // The step set that the step objects were last built for.
  std::vector<BYTE> m_lastSteps;
};
