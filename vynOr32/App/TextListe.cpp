/*
 * Holds a project's translation table, read from a text file with one "key|translation" entry per
 * line. The constructor loads it; IsChanged compares the file's time with the one noted at
 * loading, and Reload empties the table and reads it again. A static registrar gives the project
 * modules the functions to create, delete and search a table. QueueReapply prepares a call that
 * sets the list and its folders again later.
 */
#include "vynor/App/TextListe.h"

#include <memory>
#include <utility>
#include <vector>

#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_StdioFile.h"
#include "vynor/App/HelpViewer.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektReload.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/TreiberMaps.h"
#include "vynor/vynFunctions/FktVerwaltung.h"

namespace {

constexpr char16_t kDefaultFileName[] = u"VYNORSTR.TXT";

// The entry of one line: the key before the first "|", the translation after it, without line
// end characters; FALSE for a line without "|".
BOOL ParseEntry(CString line, CString& key, CString& translation) {
  // "a|b|c" gives the key "a" and the translation "b|c", as only the first bar separates. Line
  // ends go first so that they do not become part of the translation.
  line.Remove(u'\r');
  line.Remove(u'\n');
  const int nBar = line.Find(u'|');
  if (nBar < 0) return FALSE;
  key = line.Left(nBar);
  translation = line.Mid(nBar + 1);
  return TRUE;
}

// The constructor of this static object enters the hooks during start-up, before any project can
// ask for them. The lambdas capture nothing, so they convert to plain function pointers.
const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  CStringTableEntry& table = modules.stringTable;
  table.pfnCreate = [](CProjekt& projekt) { return new CTextListe(&projekt, u""); };
  table.pfnDelete = [](CTextListe* pTable) { delete pTable; };
  table.pfnLookup = [](CTextListe& list, LPCWSTR pszKey, CString& translation) -> BOOL {
    return list.Lookup(pszKey, translation);
  };
});

}  // namespace

CTextListe::CTextListe(CProjekt* pProjekt, LPCTSTR pszFileName)
    : m_pProjekt(pProjekt), m_strFileName(pszFileName != nullptr && *pszFileName != 0 ? pszFileName : kDefaultFileName) {
  Load();
}

// A name that contains a backslash is resolved without a folder; a bare name is looked up in the
// languages folder. Without a project the name is used as it stands.
CString CTextListe::GetPath() const {
  CString path;
  if (m_pProjekt == nullptr) return m_strFileName;
  if (m_strFileName.Find(u'\\') >= 0)
    m_pProjekt->MakeFilePath(path, nullptr, m_strFileName);
  else
    m_pProjekt->MakeFilePath(path, ProjektDir::Languages, m_strFileName);
  return path;
}

// Adds the file's entries to those already present. A file that cannot be opened leaves both the
// table and the stored time untouched.
void CTextListe::Load() {
  const CString path = GetPath();
  QV_CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::shareDenyNone, QV_CStdioFile::translateUnicode, nullptr)) return;
  // The time is taken before the lines are read, so a write during the reading still shows up in
  // IsChanged.
  QV_FileSystem::GetFileModifyTime(path, m_llFileTime);
  file.SeekToBegin();
  // The lines first, so that the table is sized once for all of them.
  std::vector<std::pair<CString, CString>> entries;
  try {
    for (CString line, key, translation; file.ReadString(line);)
      if (ParseEntry(line, key, translation)) entries.emplace_back(key, translation);
  } catch (CException* e) {
    // A read error ends the loop, and the entries gathered up to then are still used.
    e->Delete();
  }
  // Sizing has to precede the first SetAt. If a key occurs twice, the later line replaces the
  // earlier one.
  SizeHashTable(*this, static_cast<INT_PTR>(entries.size()) + GetCount());
  for (const auto& [key, translation] : entries) SetAt(key, translation);
}

// A file whose time cannot be read counts as changed.
BOOL CTextListe::IsChanged() const {
  LONGLONG llTime = 0;
  if (!QV_FileSystem::GetFileModifyTime(GetPath(), llTime)) return TRUE;
  return !QV_FileSystem::CompareFileTime(llTime, m_llFileTime);
}

void CTextListe::Reload() {
  RemoveAll();
  // With the time at 0, a failed load does not leave the old time behind as if the file had been
  // read.
  m_llFileTime = 0;
  Load();
}

// The settings are copied into the function object now, while this list still exists; the call
// runs when the context gets to it. Without a project nothing is queued.
void CTextListe::QueueReapply(CReloadContext& context, const CHelpViewer* pHelpViewer) const {
  CProjektRT* pProjekt = context.GetProjekt();
  if (pProjekt == nullptr) return;
  auto pSwitch = std::make_unique<CFktAppTextListe>(pProjekt);
  pSwitch->Set(CFktAppTextListe::FILE_NAME, m_strFileName);
  pSwitch->Set(CFktAppTextListe::FILE_DIRECTORY, pProjekt->GetListsFolder());
  pSwitch->Set(CFktAppTextListe::MEDIA_DIRECTORY, pProjekt->GetMediaFolder());
  pSwitch->Set(CFktAppTextListe::GRAPHICS_DIRECTORY, pProjekt->GetGraphicsFolder());
  if (pHelpViewer != nullptr) pSwitch->Set(CFktAppTextListe::HELP_DIRECTORY, pHelpViewer->GetSubFolder());
  // The function object moves into the lambda, which owns it from here on and frees it together
  // with the queued call.
  context.AddCall([pSwitch = std::move(pSwitch)] { return pSwitch->Execute(nullptr, nullptr); });
}
