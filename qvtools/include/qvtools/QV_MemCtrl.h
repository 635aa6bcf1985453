// The memory control: an optional registry of live allocations with the source position that
// made them, which lists the ones still open when it goes; and the allocation function that
// tells the user about a failed allocation.
//
// Mode (MODUS in section DEBUG of VYNOR6.INI, read once at construction): 0 = off (every
// method returns at once); 1 = record everything, trace only events whose status is 0;
// 2 or more = record and trace everything. Trace lines are formatted and handed to Trace,
// which discards them.
#pragma once

#include <map>
#include <memory>

#include "platform/framework.h"

extern "C" {
// c_qvtoolsMAlloc; size 0 frees the block and gives null. When the heap fails, the operator
// is told so in a message box ("Not enough memory.") before null comes back.
void* c_qvtoolsAllocPtr(void* pBlock, std::size_t nSize);
// The tracing form: the arguments after the first two are not used.
void* c_prot_qvtoolsAllocPtr(void* pBlock, std::size_t nSize, LPCWSTR pszFile, int nLine, ...);
}

class CSpeicherKontrolle : public CObject {
 public:
  CSpeicherKontrolle();
  // Reports and frees every record still registered: global blocks first, then heap blocks.
  ~CSpeicherKontrolle() override;

  // Routine numbers, the index into the routine-name table of the trace lines.
  enum { kUnknown = 0, kQvFree, kPtrFree, kGlobalFree, kAllocPtr, kGlobalAlloc, kGlobalRealloc, kAllocPtrNoMsg,
         kProtAlloc, kMAlloc, kFree, kMalloc, kRealloc, kCalloc, kRoutineCount };

  void m_fMalloc(void* pBlock, DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus);
  void m_fRealloc(void* pOld, void* pNew, DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus);
  void m_fFree(void* pBlock, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus);
  void m_fGlobalAlloc(void* pBlock, void* hMem, DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus);
  void m_fGlobalRealloc(void* pOld, void* pNew, void* hMem, DWORD dwSize, LPCWSTR pszFile, int nLine, int nRoutine,
                        int nStatus);
  void m_fGlobalFree(void* pBlock, void* hMem, LPCWSTR pszFile, int nLine, int nRoutine, int nStatus);

  // Number of blocks registered (heap, global).
  size_t GetHeapCount() const { return m_heap.size(); }
  size_t GetGlobalCount() const { return m_global.size(); }

 protected:
  // Receives every trace line; discards it.
  virtual void Trace(const CString& strLine);

  int m_nMode = 0;

 private:
  struct Record {
    void* pAddress = nullptr;
    void* hMem = nullptr;
    DWORD dwSize = 0;
    WCHAR szFile[51] = {};
    int nLine = 0;
    int nRoutine = 0;
    DWORD dwNumber = 0;
  };
  using Registry = std::map<void*, std::unique_ptr<Record>>;

  bool Traced(int nStatus) const { return m_nMode >= 2 || nStatus == 0; }
  static void Fill(Record& record, void* pAddress, void* hMem, DWORD dwSize, LPCWSTR pszFile, int nLine,
                   int nRoutine);
  Record& NewRecord(Registry& registry, void* pKey);
  void TraceEvent(LPCWSTR pszFormat, const Record& record, int nStatus, bool bGlobal, bool bSize);
  void Allocated(Registry& registry, bool bGlobal, void* pBlock, void* hMem, DWORD dwSize, LPCWSTR pszFile,
                 int nLine, int nRoutine, int nStatus);
  void Reallocated(Registry& registry, bool bGlobal, void* pOld, void* pNew, void* hMem, DWORD dwSize,
                   LPCWSTR pszFile, int nLine, int nRoutine, int nStatus);
  void Freed(Registry& registry, bool bGlobal, void* pBlock, void* hMem, LPCWSTR pszFile, int nLine, int nRoutine,
             int nStatus);
  void ReportForgotten(Registry& registry, bool bGlobal);

  Registry m_global;
  Registry m_heap;
  DWORD m_dwCounter = 0;
  WCHAR m_szPrefix[10] = {};
};
