#include "qvtools/QV_MemCtrl.h"

#include <algorithm>

#include "qvtools/QV_Alloc.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Profile.h"
#include "qvtools/QV_ToolsStrings.h"

void* c_qvtoolsAllocPtr(void* pBlock, std::size_t nSize) {
  if (nSize == 0) {
    c_PtrFree(pBlock);
    return nullptr;
  }
  void* pResult = c_qvtoolsMAlloc(pBlock, nSize);
  if (!pResult) QV_MessageBox(nullptr, IDS_QV_NOT_ENOUGH_MEMORY, MB_ICONSTOP, 0, nullptr);
  return pResult;
}

void* c_prot_qvtoolsAllocPtr(void* pBlock, std::size_t nSize, LPCWSTR, int, ...) {
  return c_qvtoolsAllocPtr(pBlock, nSize);
}

namespace {

const char16_t* const kRoutineNames[] = {u"???",
                                         u"Qv_Free",
                                         u"c_PtrFree",
                                         u"GlobalFree",
                                         u"c_qvtoolsAllocPtr",
                                         u"GlobalAlloc",
                                         u"GlobalRealloc",
                                         u"c_qvtoolsAllocPtrNoMsg",
                                         u"c_prot_qvtoolsAlloc",
                                         u"c_qvtoolsMAlloc",
                                         u"free",
                                         u"malloc",
                                         u"realloc",
                                         u"calloc"};

// Addresses and handles are printed in full (64 bits here).
constexpr char16_t kFmtMalloc[] = u"%s  MALLOC   #%6lu Status: %i Adresse: %I64X   Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtMallocKnown[] =
    u"%s  (Schon in Liste) MALLOC   #%6lu Status: %i Adresse: %I64X   Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtRealloc[] = u"%s  REALLOC   #%6lu Status: %i Adresse: %I64X   Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtReallocUnknown[] =
    u"%s  (Alloc nicht registriert) REALLOC   #%6lu Status: %i Adresse: %I64X   Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtFree[] = u"%s  FREE    #%6lu Status: %i Adresse: %I64X  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtFreeUnknown[] =
    u"%s  (Alloc nicht registriert) FREE    #%6lu Status: %i Adresse: %I64X  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtGAlloc[] =
    u"%s  GLOBAL ALLOC   #%6lu Status: %i Adresse: %I64X Handle %I64X    Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtGAllocKnown[] =
    u"%s  (Schon in Liste) GLOBAL ALLOC   #%6lu Status: %i Adresse: %I64X Handle %I64X    Grösse : %lu  im File %s  "
    u"Zeile %i  %s\n";
constexpr char16_t kFmtGRealloc[] =
    u"%s  GLOBAL REALLOC   #%6lu Status: %i Adresse: %I64X Handle %I64X    Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtGReallocUnknown[] =
    u"%s  (Alloc nicht registriert) GLOBAL REALLOC   #%6lu Status: %i Adresse: %I64X Handle %I64X    Grösse : %lu  "
    u"im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtGFree[] =
    u"%s  GLOBAL FREE    #%6lu Status: %i Adresse: %I64X Handle %I64X  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtGFreeUnknown[] =
    u"%s  (Alloc nicht registriert) GLOBAL FREE    #%6lu Status: %i Adresse: %I64X Handle %I64X  im File %s  Zeile "
    u"%i  %s\n";
constexpr char16_t kFmtGForgotten[] =
    u"%s  GLOBAL VERGESSEN #%6lu Adresse: %I64X Handle %I64X    Grösse : %lu  im File %s  Zeile %i  %s\n";
constexpr char16_t kFmtForgotten[] = u"%s  VERGESSEN #%6lu Adresse: %I64X   Grösse : %lu  im File %s  Zeile %i  %s\n";

ULONGLONG Number(const void* p) { return reinterpret_cast<ULONGLONG>(p); }

}  // namespace

CSpeicherKontrolle::CSpeicherKontrolle()
    : m_nMode(QV_GetPrivateProfileInt(u"DEBUG", u"MODUS", 0, u"VYNOR6.INI")) {}

CSpeicherKontrolle::~CSpeicherKontrolle() {
  ReportForgotten(m_global, true);
  ReportForgotten(m_heap, false);
}

void CSpeicherKontrolle::Trace(const CString&) {}

void CSpeicherKontrolle::Fill(Record& record, void* pAddress, void* hMem, DWORD dwSize, LPCWSTR pszFile, int nLine,
                              int nRoutine) {
  record.pAddress = pAddress;
  record.hMem = hMem;
  record.dwSize = dwSize;
  const size_t nLength = std::min<size_t>(pszFile ? wcslen(pszFile) : 0, 50);
  std::copy_n(pszFile ? pszFile : u"", nLength, record.szFile);
  record.szFile[nLength] = 0;
  record.nLine = nLine;
  record.nRoutine = nRoutine >= 0 && nRoutine < kRoutineCount ? nRoutine : kUnknown;
}

CSpeicherKontrolle::Record& CSpeicherKontrolle::NewRecord(Registry& registry, void* pKey) {
  auto& pRecord = registry[pKey];
  pRecord = std::make_unique<Record>();
  pRecord->dwNumber = ++m_dwCounter;
  return *pRecord;
}

// Status < 0 stands for the destruction lines, which have none; bSize for the lines with a size.
void CSpeicherKontrolle::TraceEvent(LPCWSTR pszFormat, const Record& r, int nStatus, bool bGlobal, bool bSize) {
  const LPCWSTR pszRoutine = kRoutineNames[r.nRoutine];
  CString strLine;
  if (nStatus < 0) {
    if (bGlobal)
      strLine.Format(pszFormat, m_szPrefix, r.dwNumber, Number(r.pAddress), Number(r.hMem), r.dwSize, r.szFile, r.nLine,
                     pszRoutine);
    else
      strLine.Format(pszFormat, m_szPrefix, r.dwNumber, Number(r.pAddress), r.dwSize, r.szFile, r.nLine, pszRoutine);
  } else if (bSize) {
    if (bGlobal)
      strLine.Format(pszFormat, m_szPrefix, r.dwNumber, nStatus, Number(r.pAddress), Number(r.hMem), r.dwSize,
                     r.szFile, r.nLine, pszRoutine);
    else
      strLine.Format(pszFormat, m_szPrefix, r.dwNumber, nStatus, Number(r.pAddress), r.dwSize, r.szFile, r.nLine,
                     pszRoutine);
  } else if (bGlobal) {
    strLine.Format(pszFormat, m_szPrefix, r.dwNumber, nStatus, Number(r.pAddress), Number(r.hMem), r.szFile, r.nLine,
                   pszRoutine);
  } else {
    strLine.Format(pszFormat, m_szPrefix, r.dwNumber, nStatus, Number(r.pAddress), r.szFile, r.nLine, pszRoutine);
  }
  Trace(strLine);
}

void CSpeicherKontrolle::Allocated(Registry& registry, bool bGlobal, void* pBlock, void* hMem, DWORD dwSize,
                                   LPCWSTR pszFile, int nLine, int nRoutine, int nStatus) {
  if (m_nMode == 0) return;
  auto it = registry.find(pBlock);
  const bool bKnown = it != registry.end();
  Record& record = bKnown ? *it->second : NewRecord(registry, pBlock);
  Fill(record, pBlock, hMem, dwSize, pszFile, nLine, nRoutine);
  if (Traced(nStatus))
    TraceEvent(bGlobal ? (bKnown ? kFmtGAllocKnown : kFmtGAlloc) : (bKnown ? kFmtMallocKnown : kFmtMalloc), record, nStatus, bGlobal,
               true);
}

void CSpeicherKontrolle::Reallocated(Registry& registry, bool bGlobal, void* pOld, void* pNew, void* hMem,
                                     DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus) {
  if (m_nMode == 0) return;
  auto it = registry.find(pOld);
  const bool bKnown = it != registry.end();
  Record* pRecord;
  if (bKnown && pNew != pOld) {
    std::unique_ptr<Record> moved = std::move(it->second);
    registry.erase(it);
    pRecord = (registry[pNew] = std::move(moved)).get();
  } else {
    pRecord = bKnown ? it->second.get() : &NewRecord(registry, pNew);
  }
  Fill(*pRecord, pOld, hMem, dwSize, pszFile, nLine, nRoutine);
  if (!bKnown || Traced(nStatus))
    TraceEvent(bGlobal ? (bKnown ? kFmtGRealloc : kFmtGReallocUnknown) : (bKnown ? kFmtRealloc : kFmtReallocUnknown), *pRecord,
               nStatus, bGlobal, true);
}

void CSpeicherKontrolle::Freed(Registry& registry, bool bGlobal, void* pBlock, void* hMem, LPCWSTR pszFile, int nLine,
                               int nRoutine, int nStatus) {
  if (m_nMode == 0) return;
  auto it = registry.find(pBlock);
  if (it == registry.end()) {
    Record unknown;
    Fill(unknown, pBlock, hMem, 0, pszFile, nLine, nRoutine);
    TraceEvent(bGlobal ? kFmtGFreeUnknown : kFmtFreeUnknown, unknown, nStatus, bGlobal, false);
    return;
  }
  std::unique_ptr<Record> pRecord = std::move(it->second);
  registry.erase(it);
  if (!Traced(nStatus)) return;
  Record line = *pRecord;
  Fill(line, pBlock, hMem, 0, pszFile, nLine, nRoutine);
  TraceEvent(bGlobal ? kFmtGFree : kFmtFree, line, nStatus, bGlobal, false);
}

void CSpeicherKontrolle::ReportForgotten(Registry& registry, bool bGlobal) {
  while (!registry.empty()) {
    std::unique_ptr<Record> pRecord = std::move(registry.begin()->second);
    registry.erase(registry.begin());
    TraceEvent(bGlobal ? kFmtGForgotten : kFmtForgotten, *pRecord, -1, bGlobal, true);
  }
}

void CSpeicherKontrolle::m_fMalloc(void* pBlock, DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus) {
  Allocated(m_heap, false, pBlock, nullptr, dwSize, pszFile, nLine, nRoutine, nStatus);
}

void CSpeicherKontrolle::m_fRealloc(void* pOld, void* pNew, DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine,
                                    int nStatus) {
  Reallocated(m_heap, false, pOld, pNew, nullptr, dwSize, pszFile, nLine, nRoutine, nStatus);
}

void CSpeicherKontrolle::m_fFree(void* pBlock, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus) {
  Freed(m_heap, false, pBlock, nullptr, pszFile, nLine, nRoutine, nStatus);
}

void CSpeicherKontrolle::m_fGlobalAlloc(void* pBlock, void* hMem, DWORD dwSize, LPCWSTR pszFile, int nLine,
                                        int nRoutine, int nStatus) {
  Allocated(m_global, true, pBlock, hMem, dwSize, pszFile, nLine, nRoutine, nStatus);
}

void CSpeicherKontrolle::m_fGlobalRealloc(void* pOld, void* pNew, void* hMem, DWORD dwSize, LPCWSTR pszFile, int nLine,
                                          int nRoutine, int nStatus) {
  Reallocated(m_global, true, pOld, pNew, hMem, dwSize, pszFile, nLine, nRoutine, nStatus);
}

void CSpeicherKontrolle::m_fGlobalFree(void* pBlock, void* hMem, LPCWSTR pszFile, int nLine, int nRoutine,
                                       int nStatus) {
  Freed(m_global, true, pBlock, hMem, pszFile, nLine, nRoutine, nStatus);
}
