// CTextListe: the project string table, the translations of the "@" keys of one language. It
// is read from a text file of "key|translation" lines (by default "VYNORSTR.TXT" in the
// project's languages folder); each running project owns one, and the text-list switch
// replaces it by the table of another file.
#pragma once

#include "platform/afx_map.h"
#include "platform/framework.h"

class CHelpViewer;
class CProjekt;
class CReloadContext;

class CTextListe : public CMapStringToString {
 public:
  // An empty name stands for "VYNORSTR.TXT"; the file is loaded at once.
  CTextListe(CProjekt* pProjekt, LPCTSTR pszFileName);

  CProjekt* GetProjekt() const { return m_pProjekt; }
  const CString& GetFileName() const { return m_strFileName; }
  // A name with a backslash as the project completes it, a bare name in the project's
  // languages folder.
  CString GetPath() const;

  // Adds every "key|translation" line of the file; a file that cannot be opened changes nothing.
  void Load();
  // TRUE when the file is missing or its modification time is no longer the one loaded.
  BOOL IsChanged() const;
  // Empties the table and loads the file again.
  void Reload();
  // Queues into the reload a language change to this table's file with the project's folders
  // of texts, media and graphics and, with a help viewer, its help folder, so that the
  // reloaded project keeps the selected language.
  void QueueReapply(CReloadContext& context, const CHelpViewer* pHelpViewer) const;

  using CMapStringToString::Lookup;

 private:
  CProjekt* m_pProjekt;
  CString m_strFileName;
  LONGLONG m_llFileTime = 0;
};
