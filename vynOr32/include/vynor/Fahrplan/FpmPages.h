// The scheduler's property pages: a schedule's, a time model group's, a switching time's, a
// break's, the screen filter's, the pick of a user event for the function that raises it, and
// the table colours of the scheduler's settings. Each edits its own fields; the object it
// belongs to fills them before the sheet is shown and takes them back after OK.
#pragma once

#include <array>
#include <memory>

#include "platform/afx_cmnctrl.h"
#include "platform/afx_ctl.h"
#include "platform/afx_listctrl.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FPScheduleTree.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/ModUhrzeit.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/MainFrame/EditKbd.h"
#include "vynor/MainFrame/vynOrSheet.h"

class CFpmBaseStorage;
class CFpmCalOptions;

// The refusal of a scheduler object's name: 4667 for an empty one, 6331 for one with "@"
// (unless allowed), 4702 for one with "."; 0 for a good name.
UINT CheckFpmObjectName(const CString& strName, BOOL bAtAllowed);
// Shows the refusal as the scheduler's trees do ("@" with the exclamation icon).
void ShowFpmRefusal(CProjekt* pProjekt, UINT nText);

// A schedule's name, its active and structure flags and the objects it switches.
class CFpmSchedulePage : public CvynOrPage {
 public:
  CFpmSchedulePage(CProjekt* pProjekt, const CString& strParentPath);

  // The schedule's exchange: towards the page, then back after OK.
  void SetData(const CFahrplanDlgData& data);
  CFahrplanDlgData GetData() const;

  BOOL OnInitDialog() override;
  // Refuses a bad name and, for a changed or the default name, one the storage holds.
  BOOL OnKillActive() override;

  CFPScheduleTree& GetTree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnNameChanged();
  void OnActiveClicked();
  void OnStructureClicked();
  DECLARE_MESSAGE_MAP()

 private:
  // The schedule's path as the storage finds it.
  CString ObjectPath() const;

  CProjekt* m_pProjekt;
  CString m_strParentPath;
  CString m_strInitialName;
  CFahrplan* m_pFahrplan = nullptr;
  BOOL m_bActive = TRUE;
  BOOL m_bStructure = FALSE;
  CString m_strName;
  CString m_strDefaultName;
  SHORT m_nLevel = 0;
  CEditKbd m_edit;
  CFPScheduleTree m_tree;
};

// A time model group's name and the start and end of its scheduler day.
class CFpmTechGroupPage : public CvynOrPage {
 public:
  explicit CFpmTechGroupPage(CProjekt* pProjekt);

  void SetData(const CTechGroupDlgData& data);
  CTechGroupDlgData GetData() const;

  BOOL OnInitDialog() override;
  // Refuses a bad name, a name another group (not deleted) has, and a day whose end is its
  // start.
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjekt* m_pProjekt;
  CString m_strInitialName;
  CString m_strDefaultName;
  CString m_strName;
  SHORT m_nGroupValue = 0;
  CTime m_start;
  CTime m_end;
  CEditKbd m_edit;
};

// One switching time, or a cycle with its window, and its authorization level.
class CFpmTimePage : public CvynOrPage {
 public:
  // With bFixedOnly the cyclic part is hidden.
  CFpmTimePage(CProjekt* pProjekt, BOOL bFixedOnly);

  // The current local time rounded up to the quarter hour: minutes 15, 30 and 45 stay, others
  // go to the next of them or to the next full hour; no seconds.
  static CTime RoundedCurrentTime();

  BOOL OnInitDialog() override;
  // A cycle of 00:00:00 is refused with 4674, a window whose start is not before its end
  // without a message.
  BOOL OnKillActive() override;

  CTime Time;
  CTime StartTime;
  CTime EndTime;
  BOOL Cyclic = FALSE;
  SHORT Level = 0;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCyclicClicked();
  // The operator's change of the time: it is the fixed time from now on.
  void OnTimeChanged(NMHDR* pNotify, LRESULT* pResult);
  DECLARE_MESSAGE_MAP()

 private:
  void UpdateMode();

  CProjekt* m_pProjekt;
  BOOL m_bFixedOnly;
  BOOL m_bTimeEdited = FALSE;
  CTime m_fixedTime;
};

// A shift's or break's name, switching times and notes, checked against the other spans of
// its list.
class CFpmBreakPage : public CvynOrPage {
 public:
  // The spans of the list other than the edited one are checked; the list is not owned.
  CFpmBreakPage(CProjekt* pProjekt, const QV_VbaObList* pSpans, const CMODUhrzeit* pEdited);

  // The span's times as the span keeps them, on its reference days.
  void SetData(const CMODUhrzeitDlgData& data);
  CMODUhrzeitDlgData GetData() const;

  // Refuses an empty name and one with "."; then, span by span, the name of another and a
  // period that overlaps another.
  BOOL OnKillActive() override;

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjekt* m_pProjekt;
  const QV_VbaObList* m_pSpans;
  const CMODUhrzeit* m_pEdited;
  CString m_strName;
  // Shown as times of day of today; the reference days they lie on.
  CTime m_on;
  CTime m_off;
  LONGLONG m_onDay = 0;
  LONGLONG m_offDay = 0;
  CString m_strNotes;
  CEditKbd m_nameEdit;
  CEditKbd m_notesEdit;
};

// The scheduler screen's filter and the object it shows. While the page is open the storage's
// screen parameters are the page's filter; leaving it with OK or Cancel restores them.
class CFpmFilterPage : public CvynOrPage {
 public:
  CFpmFilterPage(CProjekt* pProjekt, CFPMFilter* pFilter, BOOL bHideRuntimeOption);
  ~CFpmFilterPage() override;

  BOOL OnInitDialog() override;
  // Without a selected tree item refuses with 4689; else the filter takes the fields and the
  // item.
  BOOL OnKillActive() override;
  void OnCancel() override;

  CFpmTreeSelection& GetTree() { return m_tree; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnShowFilteredClicked() { ApplyShowFilteredRule(); }
  void OnFilterPointsClicked() { ApplyFilterPointsRule(); }
  void OnRefresh();
  DECLARE_MESSAGE_MAP()

 private:
  void ApplyShowFilteredRule();
  void ApplyFilterPointsRule();
  // Selects the node of the filter's object: the root, or below it, expanding only the nodes on
  // the object's path, the node of its kind whose name (a fixed folder's label) is the filter's.
  void SelectFilteredObject();
  HTREEITEM FindObjectBelow(HTREEITEM hParent);
  void RestoreScreenParameters();

  CProjekt* m_pProjekt;
  CFPMFilter* m_pFilter;
  CFpmBaseStorage* m_pStorage;
  std::unique_ptr<CFPMFilter> m_pSavedParameters;
  BOOL m_bHideRuntimeOption;
  std::array<std::unique_ptr<CEditKbd>, 7> m_edits;
  CFPMFilterDlgData m_fields;
  CFpmTreeSelection m_tree;
};

// The user event that the function raising a scheduler event raises.
class CFpmUserEventPage : public CvynOrPage {
 public:
  CFpmUserEventPage(CProjekt* pProjekt, const GUID& eventId);

  BOOL OnInitDialog() override;
  // The selected row's event, when the storage still has it, becomes the page's.
  BOOL OnKillActive() override;

  const GUID& GetEventId() const { return m_eventId; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;

 private:
  CProjekt* m_pProjekt;
  GUID m_eventId{};
  CFpmBaseStorage* m_pStorage;
  CListCtrl m_list;
};

// A combo box whose items are the 16 colours (item data the index), 20 pixels high each.
class CFpmColourCombo : public CComboBox {
 public:
  void MeasureItem(LPMEASUREITEMSTRUCT pMeasure) override;
  void DrawItem(LPDRAWITEMSTRUCT pDraw) override;
};

// The 16 colours with which the scheduler's tables and calendars mark days, time models and
// schedules, each kept as its index.
class CFpmTableColorPage : public CvynOrPage {
 public:
  static constexpr int kColourCount = 24;

  explicit CFpmTableColorPage(CProjekt* pProjekt);
  ~CFpmTableColorPage() override;

  // The colour of an index; black outside 0..15.
  static COLORREF ColourOf(int nIndex);
  // With bToPage the options' colour indexes into the page, else back; TRUE.
  BOOL ExchangeOptions(CFpmCalOptions& options, BOOL bToPage);

  BOOL OnInitDialog() override;

  SHORT GetColour(int nCategory, int nEntry, BOOL bBackground) const;
  BOOL IsChanged() const { return m_bChanged; }

 protected:
  void DoDataExchange(CDataExchange* pDX) override;
  void OnCategoryChanged();
  void OnEntryChanged();
  void OnForegroundChanged() { OnColourChanged(FALSE); }
  void OnBackgroundChanged() { OnColourChanged(TRUE); }
  void OnStandard();
  // The preview: the example text in the current colours.
  void OnPaint();
  DECLARE_MESSAGE_MAP()

 private:
  // The position of (category, entry) in the colour table.
  static int TableIndex(int nCategory, int nEntry, BOOL bBackground);
  // The item data of the list's selected line; 0 without one.
  static int SelectedData(const CListBox& list);
  int SelectedCategory() const { return SelectedData(m_categories); }
  int SelectedEntry() const { return SelectedData(m_entries); }
  static void FillColourCombo(CComboBox& combo);
  void OnColourChanged(BOOL bBackground);
  void RepaintPreview();

  CProjekt* m_pProjekt;
  int m_nForeground = 0;
  int m_nBackground = 0;
  SHORT m_nCurrentForeground = 0;
  SHORT m_nCurrentBackground = 0;
  CFont m_previewFont;
  CListBox m_categories;
  CListBox m_entries;
  CFpmColourCombo m_foreground;
  CFpmColourCombo m_background;
  BOOL m_bChanged = FALSE;
  std::array<SHORT, kColourCount> m_colours{};
};
