#include "vynor/Screens/SymbolLibrary.h"

#include <memory>

#include "ModuleFile.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"

namespace {

constexpr UINT kHashSize = 17;
constexpr INT_PTR kBlockSize = 10;
// The least bytes of an entry: the key's length byte and the object's tag.
constexpr ULONGLONG kMinEntrySize = 3;

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CModuleEntry<CSymbolLibrary>& entry = modules.symbols;
  entry.pfnCreate = [](CProjekt& projekt) { return new CSymbolLibrary(&projekt); };
  entry.pfnDelete = [](CSymbolLibrary* pLibrary) { delete pLibrary; };
  // A project without the file runs with an empty library.
  entry.pfnLoad = [](CProjekt&, CSymbolLibrary& library) -> BOOL {
    CFileStatus status;
    return library.Compile(FALSE) || !CFile::GetStatus(library.GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE), status);
  };
  // A new project's library is empty: the count 0.
  entry.pfnWriteNewContent = [](CArchive& ar) { ar.WriteCount(0); };
});

}  // namespace

CSymbolLibrary::CSymbolLibrary(CProjekt* pProjekt)
    : CMapStringToOb(kBlockSize), CDateiCompile(pProjekt, u"symbols.cmp", 0, 1) {
  InitHashTable(kHashSize);
}

BOOL CSymbolLibrary::Compile(BOOL bStore) {
  return SerializeModuleFile(*this, bStore, bStore ? u"Symbols save" : u"Symbols load", [this] { DeleteAll(); },
                             [this](CArchive& ar) { Serialize(ar); });
}

void CSymbolLibrary::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    CMapStringToOb::Serialize(ar);
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinEntrySize);
  for (DWORD_PTR i = 0; i < nCount; ++i) {
    CString key;
    ar >> key;
    std::unique_ptr<CObject> pSymbol(ar.ReadOwnedObject(nullptr));
    key.MakeUpper();
    CObject* pEarlier = nullptr;
    if (CMapStringToOb::Lookup(key, pEarlier)) delete pEarlier;
    SetAt(key, pSymbol.release());
  }
}

CObject* CSymbolLibrary::Lookup(LPCWSTR pszName, LPCWSTR pszExtension) const {
  CString key = CString(pszName) + u"." + CString(pszExtension);
  key.MakeUpper();
  CObject* pSymbol = nullptr;
  return CMapStringToOb::Lookup(key, pSymbol) ? pSymbol : nullptr;
}

BOOL CSymbolLibrary::Reload(CProjekt& projekt) {
  auto pNew = std::make_unique<CSymbolLibrary>(&projekt);
  const BOOL bLoaded = pNew->Compile(FALSE);
  if (bLoaded) {
    std::unique_ptr<CSymbolLibrary> pOld(projekt.GetSymbolLibrary());
    projekt.SetSymbolLibrary(pNew.release());
  }
  // Gives the other threads a moment before the next module is looked at.
  Sleep(10);
  return bLoaded;
}

void CSymbolLibrary::DeleteAll() {
  for (POSITION pos = GetStartPosition(); pos != nullptr;) {
    CString key;
    CObject* pSymbol = nullptr;
    GetNextAssoc(pos, key, pSymbol);
    delete pSymbol;
  }
  RemoveAll();
}
