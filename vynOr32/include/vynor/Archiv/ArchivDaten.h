// The archive files of one archive that a consumer holds in memory, and the file periods of
// archives: when the period that holds a moment ends.
#pragma once

#include "platform/framework.h"
#include "qvtools/QV_ObList.h"

class CArchDat;
class CArchivVerw;
class CProjektRT;
class QV_CArchiv;

class CArchivDaten : public CObject {
  DECLARE_SERIAL(CArchivDaten)

 public:
  // Period options of an archive's Modus.
  static constexpr DWORD kModusMonthly = 0x800;
  static constexpr DWORD kModusYearly = 0x1000;

  CArchivDaten();
  explicit CArchivDaten(CProjektRT* pProjekt);
  CArchivDaten(const CArchivDaten&) = delete;
  CArchivDaten& operator=(const CArchivDaten&) = delete;
  ~CArchivDaten() override;

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  const CString& GetArchivName() const { return m_strArchivName; }

  // The loaded files; a file taken goes to the head. The list owns them.
  void AddFile(CArchDat* pFile);
  INT_PTR GetFileCount() const { return m_files.GetCount(); }
  CArchDat* GetFile(INT_PTR nIndex) const;
  void Reset();
  // The first file of that header name; the first whose period (start, end] holds the time.
  CArchDat* FindFileByName(const CString& strName) const;
  CArchDat* FindFileByTime(DWORD dwTime) const;

  // The end of the file period that holds t: monthly and yearly periods from the cycle
  // start's place in its month or year (local time); otherwise the raster of cycle seconds
  // laid from the cycle start, moved by an hour when the daylight-saving state of t differs
  // from the cycle start's. A time on the raster is its own end.
  static DWORD ComputeArchivFileEnd(DWORD t, DWORD dwCycle, DWORD dwCycleStart, DWORD dwModus);
  // The archive's Modus, Cycle and CycleStart; TRUE when it is configured with a cycle.
  static BOOL GetArchivCycle(CProjektRT* pProjekt, const CString& strArchiv, DWORD& dwCycle, DWORD& dwCycleStart,
                             DWORD& dwModus);
  static QV_CArchiv* FindArchiv(const CArchivVerw* pVerw, const CString& strName);

 private:
  CProjektRT* m_pProjekt = nullptr;
  CString m_strArchivName;
  QV_CObList m_files;
};
