// The project's symbol library: ready-made objects of the configuration, stored in
// "symbols.cmp" under a two-part name ("name.extension") and found case-insensitively. The
// library owns its symbols; their classes come from whoever wrote the file.
#pragma once

#include "platform/framework.h"
#include "vynor/Projekt/DateiCompile.h"

class CSymbolLibrary : public CMapStringToOb, public CDateiCompile {
 public:
  explicit CSymbolLibrary(CProjekt* pProjekt);
  CSymbolLibrary(const CSymbolLibrary&) = delete;
  CSymbolLibrary& operator=(const CSymbolLibrary&) = delete;
  ~CSymbolLibrary() override { DeleteAll(); }

  // Loads "symbols.cmp" (FALSE); a file that cannot be opened leaves the library as it was, a
  // damaged one leaves it empty. Saving (TRUE) writes the library back.
  BOOL Compile(BOOL bStore) override;

  // The count, then per symbol its key and the object with its class. Read keys are turned to
  // upper case; of two keys that then collide the later object stays, the earlier is deleted.
  void Serialize(CArchive& ar) override;

  // The symbol "name.extension" in any case; null when the library lacks it.
  CObject* Lookup(LPCWSTR pszName, LPCWSTR pszExtension) const;
  using CMapStringToOb::Lookup;

  void DeleteAll();

  // After "symbols.cmp" changed while the project runs: a new library read from it takes the
  // place of the project's, which is deleted; when the file cannot be read the project keeps its
  // library. TRUE when the library was replaced.
  static BOOL Reload(CProjekt& projekt);
};
