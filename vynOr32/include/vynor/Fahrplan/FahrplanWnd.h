// The scheduler screen (screen type 16). CFahrplanView is the screen: its control elements
// 0xD100 to 0xD147 are the scheduler's buttons, which it locks and unlocks by the kind of the
// selected tree item and whose clicks it hands as popup commands to CFahrplanWnd, the frame it
// places over the placeholder element 0xD131: a splitter with the tree CDizLightTree on the left
// and the table CDizLightTable on the right. CScreenCloseGuard keeps a screen open while a
// command of its panes runs.
#pragma once

#include <vector>

#include "platform/afx_view.h"
#include "qvtools/QV_SplitterWnd.h"
#include "vynor/Screens/BildView.h"

class CDizLightTable;
class CFpmBaseStorage;
class CFPMFilter;
class CFPMTreeAuswahl;
class CFktBase;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_FAHRPLAN = 16;

class CScreenCloseGuard {
 public:
  // Holds the first screen among the window's parents open until the guard goes.
  explicit CScreenCloseGuard(CWnd* pWnd);
  virtual ~CScreenCloseGuard();
  CScreenCloseGuard(const CScreenCloseGuard&) = delete;
  CScreenCloseGuard& operator=(const CScreenCloseGuard&) = delete;

  CBildView* GetScreen() const { return m_pScreen; }

 private:
  CBildView* m_pScreen = nullptr;
};

class CFahrplanWnd : public CFrameWnd {
  DECLARE_DYNCREATE(CFahrplanWnd)

 public:
  static constexpr UINT kMsgDelegateCommand = WM_USER + 265;
  static constexpr UINT kMsgProjectLoaded = WM_USER + 235;
  // A reload report (the storage posts it after rejecting its changes); it goes to every pane.
  static constexpr UINT kMsgDataReplaced = WM_USER + 273;

  explicit CFahrplanWnd(CProjekt* pProjekt = nullptr) : m_pProjekt(pProjekt) {}
  ~CFahrplanWnd() override = default;

  CFPMTreeAuswahl* GetTreePane() const;
  CDizLightTable* GetTablePane() const;
  // Refills the tree from the storage keeping its expansions and selection; FALSE while a
  // refill of any scheduler window runs.
  virtual BOOL RefillTree(CFpmBaseStorage* pStorage);
  // The storage takes the filter and the tree fills itself by it.
  virtual BOOL ApplyFilter(CFPMFilter* pFilter);
  virtual BOOL PassToTable(DWORD dwObject, DWORD dwKind, DWORD dwMode);
  // The storage's call after its data changed.
  void RefreshFromStorage();

  CFpmBaseStorage* GetStorage() const { return m_pStorage; }
  QV_CSplitterWnd& GetSplitter() { return m_splitter; }

 protected:
  int OnCreate(LPCREATESTRUCT pCreate);
  void OnDestroy();
  void PostNcDestroy() override;
  BOOL OnCmdMsg(UINT nID, int nCode, void* pExtra, void* pHandlerInfo) override;
  LRESULT OnDelegateCommand(WPARAM wParam, LPARAM lParam);
  LRESULT OnProjectLoaded(WPARAM wParam, LPARAM lParam);
  LRESULT OnDataReplaced(WPARAM wParam, LPARAM lParam);
  LRESULT OnUserChanged(WPARAM wParam, LPARAM lParam);
  DECLARE_MESSAGE_MAP()

 private:
  CProjekt* m_pProjekt;
  QV_CSplitterWnd m_splitter;
  CFpmBaseStorage* m_pStorage = nullptr;
};

class CFahrplanView : public CBildView {
 public:
  static constexpr UINT kFirstElement = 0xD100;
  static constexpr UINT kLastElement = 0xD147;
  static constexpr UINT kPlaceholder = 0xD131;
  static constexpr UINT kMsgSelectionKind = WM_USER + 274;
  static constexpr UINT kMsgTokenChanged = WM_USER + 241;

  explicit CFahrplanView(CProjekt* pProjekt);
  ~CFahrplanView() override;

  // The screen type's create routine.
  static CBildView* Create(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
  // The popup command an element sends; 0 for none.
  static UINT CommandOfElement(UINT nId);
  // The elements a selection of the kind (1 to 8) with the fixed flag unlocks besides the
  // ones every update unlocks.
  static std::vector<UINT> ElementsUnlockedFor(WORD wKind, BOOL bFixed);
  // Locks every element, then unlocks the always-usable ones and those of the selection.
  void UpdateControlElements(WORD wKind, BOOL bFixed);
  BOOL GetBildFkt(CFktBase* pFunction) override;
  CObject* GetFilter() override;

  CFahrplanWnd* GetSchedulerWnd() const { return m_pWnd; }
  CFpmBaseStorage* GetStorage() const { return m_pStorage; }

 protected:
  // Places the scheduler window over the placeholder; TRUE also when the screen has none.
  BOOL CreateSchedulerWindow();
  // The Save command through the panes, when the operating token allows it.
  void SaveThroughPanes();
  LRESULT OnSetFilter(WPARAM wParam, LPARAM lParam);
  LRESULT OnSelectionKind(WPARAM wParam, LPARAM lParam);
  LRESULT OnTokenChanged(WPARAM wParam, LPARAM lParam);
  void OnElementCommand(UINT nId);
  void OnDestroy();
  // The standby timer applies the standby storage's queued changes while the runtime is idle.
  void OnTimer(UINT_PTR nIDEvent);
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  BOOL MaySave() const;
  void SendToWnd(UINT message, WPARAM wParam, LPARAM lParam);

  CFahrplanWnd* m_pWnd;
  CFpmBaseStorage* m_pStorage = nullptr;
  CFPMFilter* m_pFilter = nullptr;
  CString m_strProjektName;
};
