/*
 * Saves and loads archive files so that a failed write leaves the previous file in place.
 * SaveRemanentFile fills a temporary file and then moves it over the target, while loading tells
 * missing, loaded and damaged apart.
 */
#include "vynor/Sy_Ma32/RemanentFile.h"

#include <atomic>

#include "qvtools/QV_ErrorLog.h"

namespace {
constexpr UINT kArchiveBuffer = 4096;
std::atomic<RemanentStepHook> g_pfnStepHook{nullptr};
}  // namespace

void SetRemanentStepHook(RemanentStepHook pfnHook) { g_pfnStepHook = pfnHook; }

void RemanentStep(const char* pszStep) {
  // The local copy keeps the tested pointer for the call, even if another thread resets the hook
  // in between.
  if (const RemanentStepHook pfnHook = g_pfnStepHook) pfnHook(pszStep);
}

BOOL SaveRemanentFile(const CString& strPath, const std::function<void(CArchive&)>& write, LPCWSTR pszTempPath) {
  const CString strTemp = pszTempPath != nullptr ? CString(pszTempPath) : strPath + u"_tmp";
  if (!WriteRemanentTemp(strTemp, write)) return FALSE;
  if (MoveFileEx(strTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) return TRUE;
  DeleteFile(strTemp);
  return FALSE;
}

BOOL WriteRemanentTemp(const CString& strTemp, const std::function<void(CArchive&)>& write) {
  CFile file;
  if (!file.Open(strTemp, CFile::modeCreate | CFile::modeWrite)) return FALSE;
  try {
    CArchive ar(&file, CArchive::store, kArchiveBuffer);
    write(ar);
    // Closing the archive writes out its buffer, so it must come before the file is flushed and
    // closed.
    ar.Close();
    file.Flush();
    file.Close();
  } catch (CException* e) {
    qv_ReportException(e, strTemp, FALSE);
    e->Delete();
    // Abort closes the file without throwing, and it must be closed before it can be deleted.
    file.Abort();
    DeleteFile(strTemp);
    return FALSE;
  }
  return TRUE;
}

RemanentLoad LoadRemanentFile(const CString& strPath, const std::function<void(CArchive&)>& read) {
  CFile file;
  // A file that exists but cannot be opened is also reported as missing.
  if (!file.Open(strPath, CFile::modeRead)) return RemanentLoad::kMissing;
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    read(ar);
    ar.Close();
    return RemanentLoad::kLoaded;
  } catch (CException* e) {
    e->Delete();
    qv_ErrorLog(u"RemanentFile", __LINE__, CString(u"Damaged file discarded: ") + strPath);
    return RemanentLoad::kDamaged;
  }
}
