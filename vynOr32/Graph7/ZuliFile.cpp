// The symbol allocation list.
#include "vynor/Graph7/ZuliFile.h"

#include <memory>

#include "Graph7Reading.h"

namespace {

// Keeps a symbol list read from a tab-separated text file and answers lookups by address or by
// symbol. Load fills m_entries, which owns the entries, and two maps that only point at them. The
// lookups go through EnsureLoaded, so the file is read on the first request. Pointers returned by
// the Find methods hold until the next Clear or Load.
constexpr UINT kTextNoStatusText = 8220;

}  // namespace

CZuliFile::~CZuliFile() { Clear(); }

void CZuliFile::Clear() {
  // The maps hold plain pointers to the entries deleted below, so they must be emptied along with
  // the list.
  m_byAddress.RemoveAll();
  m_bySymbol.RemoveAll();
  for (INT_PTR i = 0; i < m_entries.GetSize(); ++i) delete m_entries[i];
  m_entries.RemoveAll();
}

BOOL CZuliFile::Load() {
  Clear();
  return graph7::ReadTextFile(*this, m_strPath, FALSE, [this] {
    CString strLine;
    while (ReadString(strLine)) {
      auto pEntry = std::make_unique<CZuliEntry>();
      ParseLine(strLine, pEntry.get());
      AddEntry(pEntry.release());
    }
    return TRUE;
  });
}

BOOL CZuliFile::ParseLine(const CString& strLine, CZuliEntry* pEntry) {
  // The line must start with a tab and have two more; "\tI 0.0\tStart\tMotor on" gives "I0.0",
  // "Start" and "Motor on". Further tabs stay in the comment.
  if (strLine.IsEmpty() || strLine[0] != u'\t') return FALSE;
  const int nSecond = strLine.Find(u'\t', 1);
  if (nSecond < 0 || nSecond == 1) return FALSE;
  const int nThird = strLine.Find(u'\t', nSecond + 1);
  if (nThird < 0) return FALSE;
  CString strAddress = strLine.Mid(1, nSecond - 1);
  strAddress.Remove(u' ');
  pEntry->strAddress = strAddress.Trim();
  pEntry->strSymbol = strLine.Mid(nSecond + 1, nThird - nSecond - 1).Trim();
  pEntry->strComment = strLine.Mid(nThird + 1).Trim();
  return TRUE;
}

BOOL CZuliFile::AddEntry(CZuliEntry* pEntry) {
  if (pEntry == nullptr) return FALSE;
  m_entries.Add(pEntry);
  // For a repeated address or symbol the last line wins the lookup; the earlier entry stays in
  // m_entries until Clear.
  m_byAddress.SetAt(pEntry->strAddress, pEntry);
  m_bySymbol.SetAt(pEntry->strSymbol, pEntry);
  return TRUE;
}

// A list without entries counts as not loaded, so each lookup reads the file again.
BOOL CZuliFile::EnsureLoaded() { return !m_entries.IsEmpty() || Load(); }

const CZuliEntry* CZuliFile::Find(const CMapStringToPtr& map, const CString& strKey) {
  void* pEntry = nullptr;
  return map.Lookup(strKey, pEntry) ? static_cast<const CZuliEntry*>(pEntry) : nullptr;
}

const CZuliEntry* CZuliFile::FindByAddress(const CString& strAddress) {
  return EnsureLoaded() ? Find(m_byAddress, strAddress) : nullptr;
}

const CZuliEntry* CZuliFile::FindBySymbol(const CString& strSymbol) {
  return EnsureLoaded() ? Find(m_bySymbol, strSymbol) : nullptr;
}

template <class GET>
CString CZuliFile::TextFor(const CString& strAddress, GET fGet) {
  if (!EnsureLoaded()) return CString();
  const CZuliEntry* pEntry = Find(m_byAddress, strAddress);
  // An unknown address gives the resource text, while a list that cannot be loaded gives an empty
  // string.
  if (pEntry == nullptr) {
    CString strText;
    strText.LoadString(kTextNoStatusText);
    return strText;
  }
  return fGet(*pEntry);
}

CString CZuliFile::GetSymbol(const CString& strAddress) {
  return TextFor(strAddress, [](const CZuliEntry& entry) { return entry.strSymbol; });
}

CString CZuliFile::GetComment(const CString& strAddress) {
  return TextFor(strAddress, [](const CZuliEntry& entry) { return entry.strComment; });
}

CString CZuliFile::GetSymbolAndComment(const CString& strAddress) {
  return TextFor(strAddress, [](const CZuliEntry& entry) {
    CString strText;
    strText.Format(u"%s - %s", static_cast<LPCTSTR>(entry.strSymbol), static_cast<LPCTSTR>(entry.strComment));
    return strText;
  });
}
