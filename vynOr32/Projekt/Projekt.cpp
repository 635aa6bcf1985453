/*
 * Holds a project's runtime state: its colours, status texts, translations and the parts that
 * modules supply through the function tables of GetProjektModules. A module function may be
 * absent, so the code tests both the object and the function pointer before a call.
 * CProjektDateiCompile::Compile fills the project from its runtime file by running the Load
 * methods and then Serialize on one archive, so their order is the file layout. The string table
 * is guarded by m_lock, which lets it be exchanged while other threads translate.
 */
#include "vynor/Projekt/Projekt.h"

#include <algorithm>
#include <utility>

#include "ProjektOrders.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Prop/PropServices.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektTexts.h"

IMPLEMENT_DYNAMIC(CProjekt, CProjektBase)

namespace {

// The longest status text GetStatusBitText looks at.
constexpr int kStatusTextWorkLength = 255;

// The short names of the 64 bits of a value's status.
constexpr const char16_t* kStatusShortNames[PROJEKT_STATUS_TEXT_COUNT] = {
    u"M1",      u"M2",       u"M3",       u"M4",       u"M5",      u"M6",      u"M7",       u"M8",
    u"NET_SEL", u"REVISION", u"D_DIREC",  u"TIMEOUT",  u"MAN_VAL", u"M14",     u"M15",      u"M16",
    u"GI",      u"SPONT",    u"INVALID",  u"T_CHG_A",  u"OFF",     u"T_EXTERN", u"T_INTERN", u"N_SORTAB",
    u"FM_TR",   u"RM_TR",    u"INFO",     u"ALT_VAL",  u"RES28",   u"N_UPDATE", u"T_STD",    u"RES31",
    u"COT0",    u"COT1",     u"COT2",     u"COT3",     u"COT4",    u"COT5",    u"N_CONF",   u"TEST",
    u"WR_ACK",  u"WR_SUC",   u"NORM",     u"N_NORM",   u"BL_870",  u"SB_870",  u"NT_870",   u"OV_870",
    u"SE_870",  u"T_INVAL",  u"RES50",    u"RES51",    u"RES52",   u"RES53",   u"RES54",    u"RES55",
    u"RES56",   u"RES57",    u"RES58",    u"RES59",    u"RES60",   u"RES61",   u"RES62",    u"RES63"};

// The message boxes translate their texts through the project.
void TranslateForMessageBox(CProjekt* pProjekt, LPCWSTR pszText, CString& result) {
  pProjekt->TranslateText(pszText, result);
}

// What the property entries find in a project: its equipment model, its screen infos, its font
// list and its palettes, the latter two through their modules.
class CProjektPropServices : public IPropProjectServices {
 public:
  CSystemModelManager* GetSystemModelManager(CProjekt* pProjekt) override { return pProjekt->GetSystemModelManager(); }
  CPictureInfosRT* GetPictureInfos(CProjekt* pProjekt) override { return pProjekt->GetPictureInfos(); }

  // The lookups in this class need the project's object as well as the module's function. If
  // either is missing they answer false or null, which a caller cannot tell from an entry that was
  // not found.
  bool GetFunctionParamText(CProjekt* pProjekt, DWORD dwNumber, CString& text) override {
    const CFunctionsEntry& functions = GetProjektModules().functions;
    return pProjekt->GetFktListe() && functions.pfnParamText &&
           functions.pfnParamText(*pProjekt->GetFktListe(), dwNumber, text);
  }
  bool GetFunctionTypeName(CProjekt* pProjekt, DWORD dwNumber, CString& text) override {
    const CFunctionsEntry& functions = GetProjektModules().functions;
    return pProjekt->GetFktListe() && functions.pfnTypeName &&
           functions.pfnTypeName(*pProjekt->GetFktListe(), dwNumber, text);
  }
  CObject* FindFunctionByDispatch(CProjekt* pProjekt, IDispatch* pDispatch) override {
    const CFunctionsEntry& functions = GetProjektModules().functions;
    return pProjekt->GetFktListe() && functions.pfnFindByDispatch
               ? functions.pfnFindByDispatch(*pProjekt->GetFktListe(), pDispatch)
               : nullptr;
  }

  bool FindFontName(CProjekt* pProjekt, WORD wNumber, CString& name) override {
    const CFontsEntry& fonts = GetProjektModules().fonts;
    return pProjekt->GetSchriften() && fonts.pfnFontName && fonts.pfnFontName(*pProjekt->GetSchriften(), wNumber, name);
  }
  bool FindFontNumber(CProjekt* pProjekt, const CString& name, WORD& wNumber) override {
    const CFontsEntry& fonts = GetProjektModules().fonts;
    return pProjekt->GetSchriften() && fonts.pfnFontNumber &&
           fonts.pfnFontNumber(*pProjekt->GetSchriften(), name, wNumber);
  }
  bool FindLogFont(CProjekt* pProjekt, WORD wNumber, LOGFONT& font) override {
    const CFontsEntry& fonts = GetProjektModules().fonts;
    return pProjekt->GetSchriften() && fonts.pfnLogFont && fonts.pfnLogFont(*pProjekt->GetSchriften(), wNumber, font);
  }

  bool HasPalettes(CProjekt* pProjekt) override { return pProjekt->GetPalettes() != nullptr; }
  bool GetPaletteColorName(CProjekt* pProjekt, DWORD dwIndex, CString& name) override {
    const CPalettesEntry& palettes = GetProjektModules().palettes;
    if (!pProjekt->GetPalettes() || !palettes.pfnColorName) return false;
    name = palettes.pfnColorName(*pProjekt->GetPalettes(), dwIndex);
    return true;
  }
  // The active palette's colour; false without an active palette.
  bool GetPaletteColor(CProjekt* pProjekt, DWORD dwIndex, COLORREF& color) override {
    const CPalettesEntry& palettes = GetProjektModules().palettes;
    if (!pProjekt->GetCurrentPalette() || !palettes.pfnColor) return false;
    color = palettes.pfnColor(*pProjekt->GetCurrentPalette(), dwIndex);
    return true;
  }
};

IPropProjectServices* ResolvePropServices(CProjekt* pProjekt) {
  // The object has no state of its own and gets the project with each call, so a single static one
  // serves all projects.
  static CProjektPropServices services;
  return pProjekt ? &services : nullptr;
}

// Installed once, when the library loads, so that whoever sets other ones later keeps them.
struct CProjektHooks {
  CProjektHooks() {
    qv_SetProjektTranslator(&TranslateForMessageBox);
    SetPropServicesResolver(&ResolvePropServices);
  }
} g_projektHooks;

}  // namespace

CProjekt::CProjekt(LPCWSTR pszName, LPCWSTR pszPath, BOOL bTyp2)
    : CProjektBase(pszName, pszPath), m_bTyp2(bTyp2 ? 1 : 0) {}

CProjekt::~CProjekt() {
  UnloadModules();
  m_pProjektDatei.reset();
  // Owned by the running project, which has deleted them unless it never ran.
  delete m_pTopvis;
  DeleteModule(GetProjektModules().standardRecipes, m_pRezepturVerw);
}

void CProjekt::SetStartScreen(const CString& name) {
  // The field keeps the first 37 characters and its terminator.
  const int nLength = std::min(name.GetLength(), PROJEKT_START_SCREEN_SIZE - 1);
  for (int i = 0; i < nLength; ++i) m_szStartScreen[i] = name[i];
  m_szStartScreen[nLength] = 0;
}

// Storing writes just the version block; the fields after it are only read here, in the order in
// which the file holds them.
void CProjekt::Serialize(CArchive& ar) {
  QV_CVersion version(4, GetVersion());
  version.Serialize(ar);
  if (ar.IsStoring()) return;
  CString text;
  ar >> text;
  SetStartScreen(text);
  for (COLORREF& color : m_colors) ar >> color;
  // Three stored strings are read into the same variable and dropped, to bring the archive to the
  // data behind them.
  for (int i = 0; i < 3; ++i) ar >> text;
  m_numbers.RemoveAll();
  if (version.IstVersion(0, 2)) m_numbers.Serialize(ar);
  // Whether the list was stored empty or skipped because of the version, it ends up with the
  // single entry 100, so it is not empty after loading.
  if (m_numbers.IsEmpty()) m_numbers.Add(100);
  // The picture infos are the last part of this block, so leaving them out does not shift another
  // read in this method.
  if (version.IstVersion(6000, 3) && m_pPictureInfos) m_pPictureInfos->Serialize(ar);
}

BOOL CProjekt::CreateModules(LPVOID, LPVOID) { return CProjektOrders::CreateModules(*this); }

void CProjekt::Unload() { UnloadModules(); }

void CProjekt::UnloadModules() { CProjektOrders::Unload(*this); }

// The default -1 stands for a missing key, so a stored 0 still counts as a network. The lookup
// falls back to the global settings file, where an entry is enough as well.
BOOL CProjekt::HasNetwork() { return GetProfileInt(u"NETZ", u"SERVER", -1, FALSE) != -1; }

void CProjekt::GetPictureSecondName(CString& result, LPCWSTR) { result.Empty(); }

void CProjekt::GetPictureFirstName(CString& result, LPCWSTR) { result.Empty(); }

// Replaces the keys between two @ signs. "Valve @V1@ open" is taken apart into "Valve ", the key
// "@V1" and " open", and the key is replaced by its translation. A doubled "@@" yields one plain
// @, and a key without a closing @ reaches to the end of the text. A null text gives an empty
// result.
void CProjekt::TranslateText(LPCWSTR pszText, CString& result) {
  CString rest(pszText ? pszText : u"");
  result.Empty();
  for (;;) {
    const int nFirst = rest.Find(u'@');
    if (nFirst < 0) {
      result += rest;
      return;
    }
    result += rest.Left(nFirst);
    const int nSecond = rest.Find(u'@', nFirst + 1);
    if (nSecond < 0) {
      result += TranslateKey(rest.Mid(nFirst));
      return;
    }
    if (nSecond == nFirst + 1)
      result += u"@";
    else
      result += TranslateKey(rest.Mid(nFirst, nSecond - nFirst));
    // The search goes on behind the closing @, and translated text is not searched again, so a
    // translation that contains @ cannot cause a loop.
    rest = rest.Mid(nSecond + 1);
  }
}

// Expects the key with its leading @; other text comes back unchanged. The project's own table is
// asked first, then the global project.
CString CProjekt::TranslateKey(LPCWSTR pszKey) {
  const CString key(pszKey ? pszKey : u"");
  if (key.IsEmpty() || key[0] != u'@') return key;
  CString translation;
  if (LookupKey(key.Mid(1), translation)) return translation;
  CProjekt* pGlobal = CProjektListe::Get().GetGlobalProjekt();
  // The test against this ends the recursion: the global project does not pass the key on to
  // itself.
  if (pGlobal && pGlobal != this) return pGlobal->TranslateKey(key);
  // An unknown "@V1" appears as "@V1" if m_dwShowNotTranslated is set and as "V1" otherwise. Once
  // the key was passed on, the setting of the global project decides, not that of the project
  // first asked.
  return m_dwShowNotTranslated ? key : key.Mid(1);
}

BOOL CProjekt::LookupKey(const CString& key, CString& translation) {
  const CStringTableEntry& table = GetProjektModules().stringTable;
  if (!table.pfnLookup) return FALSE;
  // The lock is held for the whole lookup and not just while the pointer is read, so
  // SetStringTable cannot exchange and delete the table while it is being searched.
  CSingleLock lock(&m_lock, TRUE);
  return m_pStringTable && table.pfnLookup(*m_pStringTable, key, translation);
}

// The project takes over the table passed in and gives up the one it replaces; nullptr leaves it
// without a table.
void CProjekt::SetStringTable(CTextListe* pTable) {
  CTextListe* pOld = nullptr;
  {
    CSingleLock lock(&m_lock, TRUE);
    pOld = std::exchange(m_pStringTable, pTable);
  }
  // After the exchange no new lookup can reach the old table, and one that was running had to
  // finish before the lock was granted. The deletion can therefore happen outside the lock without
  // holding up translations.
  DeleteModule(GetProjektModules().stringTable, pOld);
}

CObRezepturenBase* CProjekt::GetObRezepturenBase() {
  // Created on first use. As long as the pointer stays null, each call tries again.
  if (!m_pObRezepturen) CreateModule(GetProjektModules().recipeGroups, *this, m_pObRezepturen);
  return m_pObRezepturen;
}

// If several entries hold the same colour, the lowest index is returned; -1 means the colour is
// not in the table.
int CProjekt::GetColorIndex(COLORREF color) const {
  for (int i = 0; i < PROJEKT_COLOR_COUNT; ++i)
    if (m_colors[i] == color) return i;
  return -1;
}

void CProjekt::GetUserGroupName(CString& result, int nGroup) const { result = m_userGroupNames.GetAt(nGroup); }

void CProjekt::SetUserGroupName(int nGroup, LPCWSTR pszName) {
  m_userGroupNames.SetAt(nGroup, pszName);
  CString key;
  key.Format(u"NAME%d", nGroup);
  // The name is also written to the project's own settings file, group 3 for example under the key
  // NAME3.
  WriteProfileString(u"USERGRPNAMES", key, pszName, FALSE);
}

BOOL CProjekt::HasProjectFile(LPCWSTR pszFile, LPCWSTR pszSubDir) const {
  CString path;
  MakeFilePathNoRT(path, pszSubDir, pszFile);
  ULONGLONG size = 0;
  // A file of zero length counts as missing.
  return QV_FileSystem::GetFileSize(path, size) && size > 0;
}

void CProjekt::FreeStatusTexts() { m_pStatusTexts.reset(); }

// Fills the texts for bits 0 to 63 from the keys STATUS0 to STATUS63, looking in the project
// settings and then in the global ones. Until this has run, GetStatusText returns null and
// GetStatusBitText returns -1.
BOOL CProjekt::ReadStatusTexts() {
  FreeStatusTexts();
  m_pStatusTexts = std::make_unique<CString[]>(PROJEKT_STATUS_TEXT_COUNT);
  for (int n = 0; n < PROJEKT_STATUS_TEXT_COUNT; ++n) {
    CString key;
    key.Format(u"STATUS%d", n);
    CString text;
    GetProfileString(text, u"STATUS", key, u"", FALSE);
    if (text.IsEmpty()) {
      CString language;
      // The string resources must be numbered without gaps in bit order, because the bit is added
      // to the first id. With no setting, bit 20 gets "OFF;" followed by resource
      // IDS_PROJEKT_STATUS_FIRST + 20.
      language.LoadString(IDS_PROJEKT_STATUS_FIRST + n);
      text = CString(kStatusShortNames[n]) + u";" + language;
    }
    m_pStatusTexts[n] = text;
  }
  return TRUE;
}

// The pointer leads into the stored string, so it is valid only until the texts are freed or read
// again.
LPCWSTR CProjekt::GetStatusText(int nBit) const {
  if (!m_pStatusTexts || nBit < 0 || nBit >= PROJEKT_STATUS_TEXT_COUNT) return nullptr;
  return m_pStatusTexts[nBit];
}

// Copies the short or the long part of a status text. The result is the number of characters
// copied without the terminator, 0 if there is nothing to copy, and -1 if the texts are not
// loaded; in that last case the buffer is left untouched.
int CProjekt::GetStatusBitText(LPWSTR pszBuffer, int nSize, int nBit, BOOL bLong) const {
  if (!m_pStatusTexts) return -1;
  if (pszBuffer == nullptr || nSize <= 0) return 0;
  pszBuffer[0] = u'\0';
  // Bits 26, 28 and 31 yield no text here although the table has names for them; GetStatusText
  // does return their entries.
  if (nBit == 26 || nBit == 28 || nBit == 31 || nBit < 0 || nBit >= PROJEKT_STATUS_TEXT_COUNT) return 0;
  // The stored text "short;long" in a working buffer of 255 characters; empty parts between
  // separators do not count.
  const CString entry = m_pStatusTexts[nBit].Left(kStatusTextWorkLength);
  int nPart = bLong ? 1 : 0;
  int nStart = 0;
  while (nStart < entry.GetLength()) {
    while (nStart < entry.GetLength() && entry[nStart] == u';') ++nStart;
    int nEnd = entry.Find(u';', nStart);
    if (nEnd < 0) nEnd = entry.GetLength();
    // The part counter goes down only for a part that is not empty, because the length test comes
    // first. For "OFF;Off line" with bLong it starts at 1, drops to 0 at "OFF" and matches at "Off
    // line". For "OFF;" the loop reaches the end and the result is 0 with an empty buffer.
    if (nEnd > nStart && nPart-- == 0) {
      // nSize includes the terminator: a buffer of 4 takes at most 3 characters, and longer parts
      // are cut.
      const int nLength = std::min(nEnd - nStart, nSize - 1);
      for (int i = 0; i < nLength; ++i) pszBuffer[i] = entry[nStart + i];
      pszBuffer[nLength] = u'\0';
      return nLength;
    }
    nStart = nEnd;
  }
  return 0;
}

// CProjektDateiCompile

CProjektDateiCompile::CProjektDateiCompile(CProjekt* pProjekt, LPCWSTR pszFile)
    : CDateiCompile(pProjekt, pszFile, 1, 1) {}

void CProjektDateiCompile::Assign(const CDateiCompileBasis& other) {
  CDateiCompile::Assign(other);
  // Another kind of file object has no such time, so then just the base part is copied and
  // m_iniTime stays as it was.
  if (const auto* pOther = dynamic_cast<const CProjektDateiCompile*>(&other)) m_iniTime = pOther->m_iniTime;
}

void CProjekt::LoadFonts(CArchive& ar) {
  const CFontsEntry& fonts = GetProjektModules().fonts;
  if (!m_pSchriften || !fonts.pfnSerialize) return;
  // The list is emptied before reading, so that loading again replaces the fonts instead of adding
  // to them.
  if (fonts.pfnEmpty) fonts.pfnEmpty(*m_pSchriften);
  fonts.pfnSerialize(*m_pSchriften, ar);
  // The first font of the newly read list becomes the default font.
  if (fonts.pfnFirstFont)
    if (CSchrift* pFirst = fonts.pfnFirstFont(*m_pSchriften)) m_pDefaultFont = pFirst;
}

void CProjekt::LoadPalettes(CArchive& ar) {
  const CPalettesEntry& palettes = GetProjektModules().palettes;
  // Below version 6500 no palette block is read. CheckVersion forms that number as major * 1000 +
  // minor * 10 + service pack, so 6.50 without a service pack gives 6500.
  if (GetVersion() < 6500 || !m_pPalettes || !palettes.pfnSerialize) return;
  if (palettes.pfnEmpty) palettes.pfnEmpty(*m_pPalettes);
  palettes.pfnSerialize(*m_pPalettes, ar);
  if (palettes.pfnFirstPalette)
    if (QV_CPalette* pFirst = palettes.pfnFirstPalette(*m_pPalettes)) m_pCurrentPalette = pFirst;
}

void CProjekt::LoadTimeFunctions(CArchive& ar) {
  const CProjectRecordEntry<CZeitFktVerw>& timeFunctions = GetProjektModules().timeFunctions;
  CZeitFktVerw* pTimeFunctions = GetTimeFunctionModule();
  if (!pTimeFunctions || !timeFunctions.pfnSerialize) return;
  if (timeFunctions.pfnEmpty) timeFunctions.pfnEmpty(*pTimeFunctions);
  timeFunctions.pfnSerialize(*pTimeFunctions, ar);
}

void CProjekt::LoadUsers(CArchive& ar) {
  const CUsersEntry& users = GetProjektModules().users;
  if (!m_pUsers || !users.pfnSerialize) return;
  if (users.pfnEmpty) users.pfnEmpty(*m_pUsers);
  users.pfnSerialize(*m_pUsers, ar);
}

BOOL CProjektDateiCompile::Compile(BOOL) {
  CProjekt& projekt = Projekt();
  // The context travels with the archive and hands project, GUID and version to the objects being
  // read; CPictureInfosRT, for instance, takes its project from it.
  QV_CSerialize context(&projekt, projekt.GetGuid(), projekt.GetVersion());
  CFile file;
  try {
    CFileAutoPtr archive(OpenArchive(&file, &context, FALSE, DATEI_COMPILE_SYSTEM_DIR, TRUE));
    if (!archive.Get()) return FALSE;
    CArchive& ar = *archive.Get();
    // The blocks have no search mechanism here and follow one another in the archive, so this
    // order must match the one in which the file was written.
    projekt.LoadFonts(ar);
    projekt.LoadPalettes(ar);
    projekt.LoadTimeFunctions(ar);
    // The user block is read only when the stamp word is 0; otherwise the project keeps the users
    // it already has.
    if (GetStampWord() == 0) projekt.LoadUsers(ar);
    projekt.Serialize(ar);
    // Finish stands inside the try block, so an MFC exception from it also turns the result into
    // FALSE.
    archive.Finish();
    return TRUE;
  } catch (CException* e) {
    qv_ReportException(e, u"Fehler beim Lesen der Runtime-Datei", FALSE);
    // MFC throws its exceptions as pointers, so the handler has to free the object, and only after
    // the report has used it. Parts read before the error remain in the project.
    e->Delete();
    return FALSE;
  }
}

// Remembers the time of the settings file, against which IsChanged compares later. On failure the
// former time is kept.
BOOL CProjektDateiCompile::TakeIniTime() {
  CFileStatus status;
  if (!CFile::GetStatus(Projekt().GetIniFile(FALSE), status)) return FALSE;
  m_iniTime = status.m_mtime;
  return TRUE;
}

BOOL CProjektDateiCompile::IsChanged(LPCWSTR pszSubDir) {
  if (IsFileChanged(pszSubDir)) return TRUE;
  CFileStatus status;
  // A settings file whose status cannot be read counts as changed. The comparison below is for
  // inequality, so an older file copied back is noticed too.
  if (!CFile::GetStatus(Projekt().GetIniFile(FALSE), status)) return TRUE;
  return status.m_mtime != m_iniTime;
}
