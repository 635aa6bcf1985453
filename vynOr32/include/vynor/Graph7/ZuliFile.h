// The symbol allocation list: a tab-separated text giving per operand its absolute address, its
// symbol and a comment, read on the first lookup and kept. Lookups by address and by symbol;
// the later of two lines with the same key wins.
#pragma once

#include "platform/framework.h"

struct CZuliEntry {
  CString strAddress;
  CString strSymbol;
  CString strComment;
};

class CZuliFile : public CStdioFile {
 public:
  explicit CZuliFile(const CString& strPath) : m_strPath(strPath) {}
  ~CZuliFile() override;
  CZuliFile(const CZuliFile&) = delete;
  CZuliFile& operator=(const CZuliFile&) = delete;

  // Reads every line into an entry (a line not in the list's form gives an empty one). FALSE
  // when the file cannot be read.
  BOOL Load();
  // Both load the list first while it has no entries; null when it lacks the key.
  const CZuliEntry* FindByAddress(const CString& strAddress);
  const CZuliEntry* FindBySymbol(const CString& strSymbol);
  // Text 8220 for an address the list lacks; empty when the list cannot be read.
  CString GetSymbol(const CString& strAddress);
  CString GetComment(const CString& strAddress);
  // "symbol - comment".
  CString GetSymbolAndComment(const CString& strAddress);

  // A line: tab, address, tab, symbol, tab, comment (the rest of the line). The address loses
  // its blanks; each field is trimmed. pEntry is changed only for a line of that form.
  static BOOL ParseLine(const CString& strLine, CZuliEntry* pEntry);

 private:
  BOOL EnsureLoaded();
  static const CZuliEntry* Find(const CMapStringToPtr& map, const CString& strKey);
  // The text that fGet takes from the address's entry.
  template <class GET>
  CString TextFor(const CString& strAddress, GET fGet);
  BOOL AddEntry(CZuliEntry* pEntry);
  void Clear();

  CString m_strPath;
  CArray<CZuliEntry*, CZuliEntry*> m_entries;
  CMapStringToPtr m_byAddress;
  CMapStringToPtr m_bySymbol;
};
