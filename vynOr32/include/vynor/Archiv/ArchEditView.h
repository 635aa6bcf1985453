// The archive revision screen (screen type 3, "ArchEdit"): it loads the values of one archive
// for a period into its value list, narrows the list through its working filter, lets the
// operator select and delete values, writes the revised archive back through the archive core
// and prints the listed values. The screen document provides the command elements and the
// text windows by their fixed ids; the screen makes the value list and its title bar itself.
#pragma once

#include <memory>

#include "platform/framework.h"
#include "vynor/Archiv/ArchEditList.h"
#include "vynor/Bilder/UsageCounter.h"
#include "vynor/Screens/BildView.h"

class CArchEditColumnDlg;
class CArchivDaten;
class CFilter;
class CProjektRT;
class QV_CArchEditFilter;
struct TemplateRecord;

inline constexpr WORD BILD_TYPE_ARCHEDIT = 3;

// Element ids of the revision screen.
enum : UINT {
  AE_ID_SELECT_VALUES = 10001,
  AE_ID_LIST = 10002,
  AE_ID_DESCRIPTION = 10003,
  AE_ID_SELECT_ARCHIVE = 10005,
  AE_ID_CLOSE_ARCHIVE = 10006,
  AE_ID_SAVE_MARK = 10007,
  AE_ID_TITLE = 10008,
  AE_ID_COLUMNS = 10009,
  AE_ID_BIT18_COUNT = 10010,
  AE_ID_ROW_COUNT = 10011,
  AE_ID_SELECTED_CMD = 10012,
  AE_ID_SINGLE_CMD = 10013,
  AE_ID_DELETE = 10014,
  AE_ID_ACTIVE = 10015,
  AE_ID_PRINT = 10016,
  AE_ID_FREE_1 = 10201,
  AE_ID_FREE_2 = 10202,
  AE_ID_FREE_3 = 10203,
};

// Sent to every screen before the archive-file limit removes a file; lParam its name.
inline constexpr UINT WM_BILD_ARCHIVE_FILE_DELETED = WM_USER + 117;
inline constexpr UINT WM_BILD_TOKEN_CHANGED = WM_USER + 241;

class CArchEditView : public CBildView {
  DECLARE_DYNAMIC(CArchEditView)

 public:
  // The user list's action of archive revisions.
  static constexpr int kRevisionAction = 5;
  static constexpr ULONGLONG kBit18 = 1ULL << 18;

  explicit CArchEditView(CProjekt* pProjekt);
  ~CArchEditView() override;

  // The screen as every screen window is made, its title bar above the value list.
  BOOL CreateArchEdit(CWnd* pFrame, const TemplateRecord& header, CFktBase* pFunction);
  // The part of the creation after the screen's document and elements exist (tests make those
  // by hand).
  void SetUpList();

  CWnd* CreateElementWnd(DWORD dwSetting, CEleObj* pElement, const CRect& rect) override;
  BOOL GetBildFkt(CFktBase* pFunction) override;
  CObject* GetFilter() override;
  LPCWSTR GetFilterKey() override { return u"ArchEdit"; }
  BOOL SetFilter(CObject* pFilter) override;
  BOOL GetFilterInto(CObject* pFilter) override;

  // Loads the archive that the working filter names and fills the list; FALSE when it cannot.
  BOOL LoadArchive();
  BOOL CopyScreenFilter();
  void UpdateCommands();
  void DisableCommands();
  void FreeArchiveData();
  // Writes the revised archive back; TRUE when saved or nothing was revised.
  BOOL SaveArchive();

  // The commands.
  void OnSelectArchive();
  void OnSelectValues();
  void OnDeleteValues();
  void OnCloseArchive();
  void OnPrint();
  void OnColumns();

  CArchEditList* GetList() const { return m_pList.get(); }
  CArchEditHeader* GetHeader() const { return m_pHeader.get(); }
  CFilter& GetWorkingFilter() const { return *m_pWorkFilter; }
  QV_CArchEditFilter* GetScreenFilter() const { return m_pScreenFilter.get(); }
  CArchivDaten* GetArchivDaten() const { return m_pArchivDaten.get(); }
  const ArchEditWidths& GetWidths() const { return m_widths; }
  void SetWidths(const ArchEditWidths& widths) { m_widths = widths; }
  WORD GetFontNumber() const { return m_wFont; }
  const LOGFONT& GetListFont() const { return m_listFont; }
  void SetListFont(const LOGFONT& font) { m_listFont = font; }
  BOOL IsModified() const { return m_bModified; }
  BOOL HasRevisionRight() const { return m_bRevisionRight; }
  BOOL IsEditingAllowed() const;
  BOOL IsBackup() const;
  int GetRowCount() const { return m_nRowCount; }
  int GetBit18Count() const { return m_nBit18Count; }
  const CString& GetTitle() const { return m_strTitle; }

 protected:
  LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;

  // The operator's answers; tests replace the dialogs.
  virtual int Ask(const CString& strText, UINT nType);
  virtual BOOL RunArchiveSelection();
  // The filter page for the screen filter; TRUE on OK, with the page's two switches that
  // clear the selection.
  virtual BOOL RunValueFilter(BOOL& bClearSelection);
  // The column dialog with its widths and font number set; TRUE on OK.
  virtual BOOL RunColumnDialog(CArchEditColumnDlg& dialog);

 private:
  LRESULT OnApplyFilter(WPARAM wParam, LPARAM lParam);
  void OnArchiveFileDeleted(LPCWSTR pszName);
  BOOL FillRows();
  // Whether the record passes the working filter's criteria (period given).
  BOOL Passes(const CKnlDat& channel, const CWertDat& record, DWORD dwBegin, DWORD dwEnd, BOOL bWithVar) const;
  void ShowFilterText();
  CString TimeLine() const;
  void ComputePeriod(DWORD& dwBegin, DWORD& dwEnd);
  // One pass of the message pump; FALSE when the window is to go (its destruction waits for
  // the caller's busy hold) or the program ends.
  BOOL Pump();
  void ReportNotExecuted(const CString& strFile);
  // The save question for the name; Yes, No or Cancel.
  int AskSave(const CString& strName, UINT nButtons);
  // Cancel (FALSE), or the revision saved or dropped and the archive data freed.
  BOOL SettleRevision(const CString& strName);
  void SetCount(UINT nId, int nValue);
  void SetText(UINT nId, const CString& strText);
  void SetState(UINT nId, BOOL bOn);
  HWND DescriptionBox() const;
  void ClearDescription();
  void AddDescriptionLine(const CString& strLine, BOOL bFirst = FALSE);
  CString Translated(UINT nId) const;
  CProjektRT* FilterProjekt() const;
  void InvalidateHeader();

  int m_nBit18Count = 0;
  int m_nRowCount = 0;
  int m_nBatch = 10;
  CString m_strTitle;
  LOGFONT m_listFont{};
  BOOL m_bForceSave = FALSE;
  CUsageCounter m_busy;
  std::unique_ptr<CArchEditList> m_pList;
  std::unique_ptr<CArchEditHeader> m_pHeader;
  std::unique_ptr<CFilter> m_pWorkFilter;
  std::unique_ptr<QV_CArchEditFilter> m_pScreenFilter;
  std::unique_ptr<CArchivDaten> m_pArchivDaten;
  BOOL m_bModified = FALSE;
  WORD m_wFont = 0;
  ArchEditWidths m_widths = {18, 10, 10, 10, 10, 15, 0};
  BOOL m_bRevisionRight = FALSE;
};

// The creation routine of screen type 3.
CBildView* CreateArchEditView(CWnd* pFrame, const TemplateRecord& header, CProjekt* pProjekt, CFktBase* pFunction);
