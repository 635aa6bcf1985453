// CPicFilterView: the common frame of the filter screens (time filter, alarm list filter, event
// list filter). The screen's elements with fixed ids get controls; the window shows its filter
// in them, takes the operator's input back, and hands the filter to its related screens (Apply,
// OK), fetches it from the first of them (Refresh) or from the screen it was opened from. The
// period editor (kind list, date and time part lists, calendars, pickers, two up-down controls)
// is part of this class.
#pragma once

#include <array>
#include <memory>

#include "platform/afx_cmnctrl.h"
#include "platform/afx_ctl.h"
#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "vynor/Screens/BildView.h"

class CBildFilter;


class CFktBild;
class CRelatedPictures;
class QV_CZeitFilter;

// The filter screens' types.
inline constexpr WORD BILD_TYPE_ZEITFILTER = 28;
inline constexpr WORD BILD_TYPE_AMLFILTER = 29;
inline constexpr WORD BILD_TYPE_CELFILTER = 30;

// Element ids of the filter screens.
enum : UINT {
  PF_ID_KIND = 10000,
  PF_ID_FROM_DAY = 10001,   // from day, month, year, hour, minute, second: 10001..10006
  PF_ID_TO_DAY = 10007,     // the same for to: 10007..10012
  PF_ID_KIND_TEXT = 10013,
  PF_ID_FROM_CALENDAR = 10014,
  PF_ID_FROM_PICKER = 10015,
  PF_ID_TO_CALENDAR = 10016,
  PF_ID_TO_PICKER = 10017,
  PF_ID_FROM_TIME_PICKER = 10018,
  PF_ID_TO_TIME_PICKER = 10019,
  PF_ID_COMPANION = 25,      // a period element's companion: its id plus 25
  PF_ID_CALENDAR_LABEL_A = 10038,
  PF_ID_CALENDAR_LABEL_B = 10039,
  PF_ID_FROM_UPDOWN = 10050,
  PF_ID_TO_UPDOWN = 10051,
  PF_ID_APPLY = 10055,
  PF_ID_CLOSE = 10056,
  PF_ID_OK = 10057,
  PF_ID_REFRESH = 10058,
};

// Carries a filter to a filter screen: lParam the filter to copy, wParam 1 to take it as it
// is, 0 to fill it from the source screen first when the related screens ask for that.
inline constexpr UINT FILTERSCREEN_SETFILTER = WM_BILD_SET_FILTER;

class CPicFilterView : public CBildView {
 public:
  explicit CPicFilterView(CProjekt* pProjekt);
  ~CPicFilterView() override;

  // The screen as every screen window makes it; the source screen from the switch; the period
  // lists bound.
  virtual BOOL Create(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // Attaches the period lists and fills them.
  virtual void BindElements();
  virtual BOOL IsInputValid() { return CheckPeriod(nullptr, nullptr); }
  virtual QV_CZeitFilter* GetZeitFilter() = 0;
  virtual CRelatedPictures* GetRelatedPictures() = 0;
  virtual CBildFilter* GetFilterObject() = 0;
  // The operator's input into the owned filter; FALSE when an input is invalid.
  virtual BOOL TakeOver() = 0;
  // The switch's filter: a copy of the owned filter after TakeOver.
  virtual BOOL FillFktFilter(CFktBild* pFunction);

  // Calendars, pickers and up-down controls for their elements.
  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  // The screen's parameters, its source screen and its current filter.
  BOOL GetBildFkt(CFktBase* pFunction) override;

  // The buttons.
  void OnApply();
  void OnOK();
  void OnClose();
  void OnRefresh();
  // The owned filter to every open window of the related screens but this one.
  void ApplyToRelatedScreens();
  // Fills the owned filter from the source screen when the related screens are caller
  // defined; TRUE when the filter may be shown.
  BOOL FillFromSource();
  void UpdateButtons();

  // The period editor.
  void ShowPeriod();
  BOOL TakeOverPeriod();
  // The period of the fields for the current kind, optionally as two times.
  BOOL CheckPeriod(LONGLONG* pFrom, LONGLONG* pTo);
  void FillFromZeitFilter();
  void RefreshPeriod();
  void RefreshDayLists();
  void RefreshAll();
  void UpdatePeriodElements();

  const SYSTEMTIME& GetFrom() const { return m_stFrom; }
  const SYSTEMTIME& GetTo() const { return m_stTo; }
  const CString& GetSourceScreen() const { return m_strSource; }
  SHORT GetSourceMonitor() const { return m_nSourceMonitor; }
  BOOL HasSourceFillFailed() const { return m_bSourceFillFailed; }
  // The year lists run from 1990 to ten years after the current one.
  static int LastYear();

  // Every handler takes a CDeleteBool on it.
  CDeleteWatch m_deleteWatch;

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
  // A filter given as wParam and lParam of FILTERSCREEN_SETFILTER; the concrete screens.
  virtual LRESULT SetFilterObject(CBildFilter* pFilter, BOOL bDirect) = 0;
  // Writes a diagnosis record with the text, whose %s are filled in order, and the line.
  void LogFilterProblem(int nLine, UINT nTextId, std::initializer_list<CString> args) const;
  // The screen's name and caption, for the diagnosis texts.
  CString ScreenName() const;
  CString ScreenCaption() const;
  static CString ScreenName(CBildView* pView);
  static CString ScreenCaption(CBildView* pView);
  // The element's operable state and its control's enabled state.
  void EnableElement(UINT nId, BOOL bEnable);
  // The first open window of the screen on the monitor that is not this one; null when none.
  CBildView* FindOpenScreen(const CString& strName, SHORT nMonitor);

  SYSTEMTIME m_stFrom{};
  SYSTEMTIME m_stTo{};
  CString m_strSource;
  SHORT m_nSourceMonitor = 0;
  BOOL m_bSourceFillFailed = FALSE;

 private:
  // The period lists by id (10000..10012); null when absent.
  CComboBox* List(UINT nId) const;
  WORD Kind();
  // The field a from or to list edits, and the base its index counts from.
  WORD* FieldOf(UINT nId);
  int BaseOf(UINT nId);
  // Reads the selected index of the list into its field; FALSE when it has no selection.
  BOOL ReadList(UINT nId);
  void SelectIndex(UINT nId, int nIndex);
  static void FillNumberList(CComboBox* pList, int nMin, int nMax);
  void FillDayList(UINT nId, WORD wKind, int nYear, int nMonth);
  void FillMonthLists();
  void FillKindList();
  CString Translated(UINT nId) const;
  CString KindName(WORD wKind) const;
  void SyncElementVisibility();
  void SetDefaultBuddy(UINT nUpDown, UINT nFirst);
  void OnListSelChange(UINT nId);
  void OnListSetFocus(UINT nId);
  void OnDeltaPos(UINT nUpDown, const NMUPDOWN& change);
  void OnPeriodControlChanged(UINT nId, NMHDR* pHeader);
  void OnLanguageSwitch();

  // Lists 10000..10012, calendars/pickers 10014..10019, up-down controls 10050/10051.
  std::array<std::unique_ptr<CComboBox>, 13> m_lists;
  std::array<std::unique_ptr<CWnd>, 6> m_dateControls;
  std::array<std::unique_ptr<CSpinButtonCtrl>, 2> m_upDowns;
};

// Creates, creates in the frame, shows and returns a filter screen of the class; null when
// the window went during its creation.
template <class View>
CBildView* CreateFilterScreen(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction) {
  auto* pView = new View(pProjekt);
  CDeleteBool deleted(&pView->m_deleteWatch, pView);
  const BOOL bCreated = pView->Create(pFrame, header, pFunction);
  if (deleted) return nullptr;
  if (!bCreated) {
    if (pView->GetSafeHwnd() != nullptr)
      pView->DestroyWindow();
    else
      delete pView;
    return nullptr;
  }
  pView->ShowWindow(SW_SHOW);
  pView->UpdateWindow();
  return pView;
}
