// The archive functions: "Export archive" (95) writes the records of an archive's files of a
// period into a text file of the project's export folder.
#pragma once

#include "vynor/Archiv/QV_ArchivExportFilter.h"
#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_EXPORT_ARCHIVE = 95;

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
