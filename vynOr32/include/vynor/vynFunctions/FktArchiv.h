// The archive functions: "Archive: Start" (46) and "Archive: Stop" (47) start and stop an
// archive by its short name, "List active archives" (48) shows the list of running archives;
// "Export archive" (95) writes the records of an archive's files of a period into a text file
// of the project's export folder.
#pragma once

#include "vynor/Archiv/QV_ArchivExportFilter.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_START_ARCHIVE = 46;
inline constexpr SHORT FKT_TYPE_STOP_ARCHIVE = 47;
inline constexpr SHORT FKT_TYPE_LIST_ARCHIVES = 48;
inline constexpr SHORT FKT_TYPE_EXPORT_ARCHIVE = 95;

// No factory row: these come from the loaded function list, or from the archive core.
class CFktArchive : public CFktBase {
  DECLARE_SERIAL(CFktArchive)

 public:
  explicit CFktArchive(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_START_ARCHIVE,
                       const CString& strArchiv = CString())
      : CFktBase(pProjekt), m_byType(byType), m_strArvName(strArchiv) {}

  // The base record, a version tag (sub-version 1), the type byte and the archive name.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_byType; }
  // Run on the server and on the standby.
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_SERVER | FKT_EXEC_STANDBY; }
  int GetPriority() const override { return m_byType == FKT_TYPE_LIST_ARCHIVES ? 2 : 1; }
  BOOL HasParameters() const override { return m_byType != FKT_TYPE_LIST_ARCHIVES; }
  // 46 starts the archive (FALSE, logged, when it is not configured); 47 stops a running one at
  // the trigger time, deferred by one cycle for a cyclic archive while the application runs
  // (at once when the time is its last cycle's); 48 shows the active archives. On a client
  // 46 and 47 do nothing and answer TRUE.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The archive name, "???" without one; 48 gives no text.
  BOOL GetParamText(CString& strText) override;

  const CString& GetArvName() const { return m_strArvName; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktArchive"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetArvNameProp(CString& value, CPropParam*, int&) { value = m_strArvName; }
  tagPropError SetArvNameProp(const CString& value, int) {
    m_strArvName = value;
    return PROP_OK;
  }

 private:
  BOOL Start();
  BOOL Stop();

  BYTE m_byType;
  CString m_strArvName;
};

class CFktArchivExport : public CFktBase {
  DECLARE_SERIAL(CFktArchivExport)

 public:
  explicit CFktArchivExport(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the export filter's record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_EXPORT_ARCHIVE; }
  int GetPriority() const override { return m_filter.IsFilterRT() ? 2 : 1; }
  // Exports the filter's period (none: 2000-01-01 to a year from now) of its archive into
  // one file; FALSE when no file lies in the period, the name is refused or a write fails.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The export has no dialog of its own.
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // "[auto]" or the name, the quoted archive, "[T]" when the time filter gives a period,
  // "-BOX-" when asked at run time, then " dBase", " XML", " SQL" or " CSV".
  BOOL GetParamText(CString& strText) override;

  QV_CArchivExportFilter& GetFilter() { return m_filter; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktArchivExport"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);

 private:
  QV_CArchivExportFilter m_filter;
};
