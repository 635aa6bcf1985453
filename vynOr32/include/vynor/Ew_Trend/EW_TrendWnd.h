// The screen window of the extended trend (screen type 5, "ew_trend"): it keeps its own copy
// of the screen's diagram, paints it through its drawing window in place of element 10012,
// loads the curves' values for the time range of the time axis, refreshes them every 100 ms
// through a posted message, and exports what the diagram shows into "export.txt".
#pragma once

#include <memory>

#include "vynor/Ew_Trend/Diagram.h"
#include "vynor/Ew_Trend/EW_DiagramWnd.h"
#include "vynor/Ew_Trend/KurvenListCtrl.h"
#include "vynor/Screens/BildView.h"

struct TemplateRecord;
class CFktBase;
class CVerbindung;

class CEW_TrendWnd : public CBildView {
  DECLARE_DYNAMIC(CEW_TrendWnd)

 public:
  static constexpr WORD kScreenType = 5;
  static constexpr UINT_PTR kRefreshTimer = 11;
  static constexpr UINT kRefreshMs = 100;
  static constexpr UINT kDiagramElement = 10012;
  static constexpr UINT kLegendElement = 10018;
  // The project notification loads the diagram again here (instead of reaching the elements).
  static constexpr UINT kReloadMessage = WM_BILD_PROJECT_NOTIFY;
  // wParam of the trend message (WM_USER + 118): lock the controls, load, refresh tick.
  static constexpr WPARAM kLock = 0;
  static constexpr WPARAM kLoad = 1;
  static constexpr WPARAM kTick = 2;
  // BoxType of a batch window.
  static constexpr WORD kBatchBox = 11;

  explicit CEW_TrendWnd(CProjekt* pProjekt);
  ~CEW_TrendWnd() override;

  // Held by every command and loading step: while one is held, the window shows the wait cursor.
  class CBusyMark {
   public:
    explicit CBusyMark(CEW_TrendWnd* pWnd)
        : m_pWnd(pWnd), m_deleted(pWnd != nullptr ? &pWnd->m_deleteWatch : nullptr, pWnd) {
      if (m_pWnd != nullptr) ++m_pWnd->m_nBusyCount;
    }
    CBusyMark(const CBusyMark&) = delete;
    CBusyMark& operator=(const CBusyMark&) = delete;
    // A window destroyed meanwhile is not touched.
    ~CBusyMark() {
      if (m_pWnd != nullptr && !m_deleted && m_pWnd->m_nBusyCount > 0) --m_pWnd->m_nBusyCount;
    }

   private:
    CEW_TrendWnd* m_pWnd;
    CDeleteBool m_deleted;
  };
  int GetBusyCount() const { return m_nBusyCount; }
  // The cursor the window shows again once it is no longer busy.
  HCURSOR GetKeptCursor() const { return m_hCursor; }

  // The screen type's create function: null when the screen cannot be made.
  static CBildView* Create(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
  BOOL CreateTrend(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  CObject* GetFilter() override { return m_pDiagram.get(); }
  LPCWSTR GetFilterKey() override { return u"ew_trend"; }
  // A screen time filter or a list filter from another screen: its period becomes time filter
  // 0 of a copy of the diagram, which the window then loads. FALSE for other filters.
  BOOL SetFilter(CObject* pFilter) override;
  // The period of time filter 0 into such a filter.
  BOOL GetFilterInto(CObject* pFilter) override;

  // Takes a copy of a diagram (an empty one for another filter) and loads it.
  void TakeDiagram(const CObject* pFilter);
  CDiagram* GetDiagram() const { return m_pDiagram.get(); }
  CEW_DiagramWnd* GetDrawingWnd() const { return m_pDrawing.get(); }
  // A drawing object made by the caller, for a window without a screen.
  void SetDrawingWnd(std::unique_ptr<CEW_DiagramWnd> pDrawing);

  // A value-history or array diagram advises the variables of its curves through a connection
  // of its own ("ETM_" and the window's address): 1, or -1 when the window went while the
  // advising dispatched messages. Disconnecting deletes the connection.
  int ConnectVariables();
  void DisconnectVariables();
  CVerbindung* GetVerbindung() const { return m_pVerbindung; }

  // Loading: 1 loaded, 0 nothing to load (no name), -1 failure.
  int LoadTrend();
  // The range of time filter 0 for now (bReset: the axis's windows computed afresh from its
  // filters), then the curves' data; the result of LoadCurveData.
  int SetTimeRange(BOOL bReset);
  // 0 values found (or a load already runs), -3 no shown curve found values, -1 failure.
  int LoadCurveData();
  // An XY diagram has no data loader in this runtime: always -1, so an XY diagram shows no
  // loaded values and stays locked after its load.
  static int LoadXData() { return -1; }
  // One 100 ms tick; now is the current time in seconds.
  int OnRefreshTick(DWORD now);
  int RefreshCurves(DWORD now, UINT nMilliseconds);
  int AppendOnlineValues(DWORD now, UINT nMilliseconds);
  double GetDueTime() const;
  // The diagram's name, translated and expanded, as the title (element 10011); 1, or -1 when
  // the drawing object cannot take the diagram.
  int UpdateTitle();
  // "%C%" (in any case) stands for the names of the archive files loaded for the shown curves,
  // each once, joined by "; ".
  CString ExpandTitle(const CString& strText) const;
  // The first multiple of the refresh period after now; now for periods below one second.
  static DWORD NextRefreshTime(DWORD now, float fRefreshRate);
  BOOL IsStopped() const { return m_bStopped; }
  // The drawing object's rubber band: the refresh pauses while it is drawn, goes on when the
  // band zooms nothing and stays paused on a zoomed range, which the zoom back command undoes.
  void PauseRefresh() { m_bStopped = TRUE; }
  void ResumeRefresh() { m_bStopped = FALSE; }
  // Around the curves' preparation for a zoomed band: busy with the controls locked and the
  // zoomed flag set; then no longer busy, stopped and the controls operable again.
  void BeginBandZoom();
  void EndBandZoom();
  void OnZoomMode();
  BOOL IsBusy() const { return m_bBusy; }
  // Saved zoom ranges remain (the zoom back control is operable).
  BOOL IsZoomed() const { return m_bZoomed; }

  // One line of the export, as "%s\t%s\t%08.8f\t%s\t%08x%08x\t%u\t%u\n" forms it.
  static CString FormatExportLine(const CString& strVariable, const CString& strIdent, double dValue,
                                  const CString& strUnit, ULONGLONG nStatus, DWORD dwSeconds, UINT nMilliseconds);
  // The export file: a plain name within the export folder; a name with a folder part of its
  // own, or leaving the folder, is refused.
  static BOOL IsExportName(const CString& strFolder, const CString& strPath);
  // The shown records into the file, one line each; FALSE when the file cannot be written.
  BOOL WriteExport(const CString& strPath);
  // The export command: the file dialog, then WriteExport.
  void OnExport();
  // The trend commands of the screen's control elements.
  void OnZoomBack();
  void OnPageBack();
  void OnPageForward();
  void OnQuarterPageBack();
  void OnQuarterPageForward();
  void OnZoomIn();
  void OnZoomOut();
  void OnStop();
  void OnResume();
  void OnResetRange();
  // The curve of the selected legend row shown or hidden, its value axis shown or hidden.
  void OnToggleCurve();
  void OnToggleAxis();
  CKurvenListCtrl* GetLegend() const { return m_pLegend.get(); }
  // A legend made by the caller, for a window without a screen.
  void SetLegend(std::unique_ptr<CKurvenListCtrl> pLegend) { m_pLegend = std::move(pLegend); }

 protected:
  LRESULT OnTrendMessage(WPARAM wParam, LPARAM lParam);
  void OnTimer(UINT_PTR nIDEvent);
  void OnDestroy();
  // A restored or maximised window fills its parent from the top left corner.
  void OnSize(UINT nType, int cx, int cy);
  // Busy: the wait cursor, handled. Otherwise the kept cursor is shown again and the message
  // is left to the window under the mouse.
  BOOL OnSetCursor(CWnd* pWnd, UINT nHitTest, UINT message);
  LRESULT OnReload(WPARAM wParam, LPARAM lParam);
  // A change of user or rights takes the authorisation again before the screen sees it, a
  // change of language or units repaints the diagram (and the title); the reload message is
  // the window's own.
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  DECLARE_MESSAGE_MAP()

 private:
  // The control elements' operability; then the arrow shows and the cursor it replaced is kept
  // (never the wait cursor, which would stay for good).
  void EnableControls(BOOL bEnable);
  // The operability of the trend control elements by their rules (none without bEnable).
  void SetControlStates(CBildDoc& doc, BOOL bEnable);
  // Runs a step of the drawing object with the window locked; on failure the window stays
  // locked unless bUnlockOnFailure. -3 (the present reached) counts as success.
  void Locked(int (CEW_DiagramWnd::*pStep)(), BOOL bUnlockOnFailure);
  CString ExportFolder() const;
  void TakeAuthorisation();
  int ResetTimeRange(double now);
  // The loader of the diagram's kind: LoadXData for an XY diagram, else LoadCurveData.
  int LoadData();
  // The diagram's name in the project's language.
  CString TranslatedName() const;
  // A batch window (kind 11 with an active batch filter) spans the loaded records of scale 0.
  void FitToLoadedBatch();
  BOOL LegendHasRows() const { return m_pLegend && m_pLegend->GetSafeHwnd() != nullptr && m_pLegend->GetItemCount() > 0; }
  void InvalidateViews();

  // Shows the cursor and keeps the one it replaces, unless that is the wait cursor.
  void ShowKeeping(HCURSOR hCursor);

  CDeleteWatch m_deleteWatch;
  int m_nBusyCount = 0;
  HCURSOR m_hCursor = ::LoadCursor(nullptr, IDC_ARROW);
  DWORD m_dwNow = 0;
  DWORD m_dwNextRefresh = 0;
  BOOL m_bTick = FALSE;
  BOOL m_bLoading = FALSE;
  DWORD m_dwTicks = 0;
  BOOL m_bStopped = FALSE;
  BOOL m_bBusy = FALSE;
  BOOL m_bZoomed = FALSE;
  BOOL m_bAuthorised = FALSE;
  BOOL m_bConnecting = FALSE;
  CVerbindung* m_pVerbindung = nullptr;
  CString m_strVerbindung;
  std::unique_ptr<CDiagram> m_pDiagram;
  std::unique_ptr<CEW_DiagramWnd> m_pDrawing;
  std::unique_ptr<CKurvenListCtrl> m_pLegend;
};
