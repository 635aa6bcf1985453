// CProjekt: the configured project, the project as its settings, folders and compiled module
// files describe it: it owns the module managers, reads its own record of "project.cmp", holds
// the display and operation settings, the user-group names, the 16-colour table and the status
// texts, translates "@" keys, and knows the project's folders and synchronisation list.
// CProjektDateiCompile is the loader of "project.cmp".
#pragma once

#include <memory>
#include <set>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "qvtools/QV_BackupFile.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Projekt/DateiCompile.h"
#include "vynor/Projekt/ProjektBase.h"
#include "vynor/Projekt/ProjektModules.h"

class CPictureInfosRT;
class CSystemModelManager;
class CProjektDateiCompile;
class CProjektOrders;

// The length of the start screen name's field, the terminating zero included.
inline constexpr int PROJEKT_START_SCREEN_SIZE = 38;
inline constexpr int PROJEKT_COLOR_COUNT = 16;
inline constexpr int PROJEKT_STATUS_TEXT_COUNT = 64;
inline constexpr int PROJEKT_USER_GROUP_COUNT = 128;

// Bits of the display flag word.
inline constexpr WORD PROJEKT_DISPLAY_CURSOR = 0x02;
inline constexpr WORD PROJEKT_DISPLAY_MOUSE_FOCUS = 0x04;
inline constexpr WORD PROJEKT_DISPLAY_TEXT_MODE = 0x08;

// The folders of a project below its run-time file folder RT\FILES.
namespace ProjektDir {
inline constexpr char16_t System[] = u"\\vynor\\system";
inline constexpr char16_t Pictures[] = u"\\vynor\\system\\pictures";
inline constexpr char16_t RgmFb[] = u"\\vynor\\system\\rgm_fb";
inline constexpr char16_t RtProfiles[] = u"\\vynor\\system\\rt_profiles";
inline constexpr char16_t General[] = u"\\vynor\\system\\general";
inline constexpr char16_t Pce[] = u"\\vynor\\system\\pce";
inline constexpr char16_t Videos[] = u"\\vynor\\system\\videos";
inline constexpr char16_t Languages[] = u"\\vynor\\custom\\languages";
inline constexpr char16_t Graphics[] = u"\\vynor\\custom\\graphics";
inline constexpr char16_t Lists[] = u"\\vynor\\custom\\lists";
inline constexpr char16_t Media[] = u"\\vynor\\custom\\media";
inline constexpr char16_t Reports[] = u"\\vynor\\custom\\reports";
inline constexpr char16_t Help[] = u"\\vynor\\custom\\help";
inline constexpr char16_t Drivers[] = u"\\vynor\\custom\\drivers";
inline constexpr char16_t Log[] = u"\\vynor\\custom\\log";
inline constexpr char16_t Additional[] = u"\\vynor\\custom\\additional";
inline constexpr char16_t Kestrin[] = u"\\kestrin";
}  // namespace ProjektDir

// One folder or file of the synchronisation list.
class CProjektSyncEntry : public QV_CBackupFile {
  DECLARE_SERIAL(CProjektSyncEntry)

 public:
  CProjektSyncEntry() = default;
  CProjektSyncEntry(LPCWSTR pszSource, LPCWSTR pszTarget, LPCWSTR pszComment, WORD wKind);
};

// A module file without a file: its load, reload and cyclic work do nothing and it never
// reports a change.
class CTopvisModule : public CDateiCompile {
 public:
  explicit CTopvisModule(CProjekt* pProjekt) : CDateiCompile(pProjekt, u"", 1, 0) {}
  BOOL Compile(BOOL) override { return TRUE; }
  BOOL IsChanged() const { return FALSE; }
  void OnTimer() {}
  CString GetText() const { return CString(); }
};

// The property holder part declares no properties of its own.
class CProjekt : public CProjektBase, public CPropBase {
  DECLARE_DYNAMIC(CProjekt)

 public:
  // A project of type 2 has no allocations, time functions or interlockings.
  CProjekt(LPCWSTR pszName, LPCWSTR pszPath, BOOL bTyp2);
  ~CProjekt() override;
  CProjekt(const CProjekt&) = delete;
  CProjekt& operator=(const CProjekt&) = delete;

  // The project's record at the end of "project.cmp": loading reads it, storing writes only
  // the version tag.
  void Serialize(CArchive& ar) override;
  CObject* GetThis() override { return this; }
  CProjekt* GetPropProject() const override { return const_cast<CProjekt*>(this); }

  // Only the running project has custom folders to search.
  virtual BOOL FindCustomFile(LPCWSTR, LPCWSTR, CString* pResult) {
    if (pResult) pResult->Empty();
    return FALSE;
  }
  virtual CZeitFktVerw* GetTimeFunctionModule() { return m_pZeitFkt; }
  virtual CZuweisListe* GetAllocationModule() { return m_pZuweisung; }
  virtual CVerriegVerw* GetInterlockingModule() { return m_pVerriegelung; }
  virtual CSeaModule* GetSeaModule() { return m_pSeaModule; }
  // Creates the module managers that every project has; the arguments are not used.
  virtual BOOL CreateModules(LPVOID pUnused1 = nullptr, LPVOID pUnused2 = nullptr);
  // Deletes the module managers; may run any number of times.
  virtual void Unload();
  virtual void StopNotice() {}
  // TRUE reads the settings; FALSE writes the cursor flag and the screen rectangle back.
  virtual void ReadSettings(BOOL bRead);
  virtual BOOL HasNetwork();
  virtual BOOL IsServerOrAlone() { return TRUE; }
  virtual BOOL IsServer() { return FALSE; }
  virtual BOOL LoadsFromServer() { return FALSE; }
  virtual BOOL IsRoutedClient() { return FALSE; }
  virtual BOOL IsStandbyServer() { return FALSE; }
  virtual BOOL QueryTrue() { return TRUE; }
  virtual void EmptyNotice(LPVOID) {}
  virtual void GetPictureSecondName(CString& result, LPCWSTR pszName);
  virtual void GetPictureFirstName(CString& result, LPCWSTR pszName);
  // Replaces each "@key@" (or a trailing "@key") by its translation; "@@" gives "@". The
  // text may be the result itself.
  virtual void TranslateText(LPCWSTR pszText, CString& result);
  CString Translate(LPCWSTR pszText) {
    CString result;
    TranslateText(pszText, result);
    return result;
  }
  void Translate(LPCWSTR pszText, CString& result) { TranslateText(pszText, result); }
  // The translation of one key with its leading "@": this project's table, else the global
  // project's translation, else the key without its "@" (with it when the keep-marker flag is
  // set).
  virtual CString TranslateKey(LPCWSTR pszKey);
  virtual LPVOID QueryNull(LPVOID) { return nullptr; }

  BOOL IsProjectType2() const { return m_bTyp2 != 0; }
  // Made for this project on the first call; null only when that failed.
  CObRezepturenBase* GetObRezepturenBase();
  CSystemModelManager* GetSystemModelManager() const { return m_pSystemModel; }
  // The index of the first colour-table entry equal to the colour; -1 when none is.
  int GetColorIndex(COLORREF color) const;
  // The standard colour of that number (modulo the 16 standard colours).
  COLORREF GetStandardColor(DWORD dwNumber) const { return m_colors[dwNumber % PROJEKT_COLOR_COUNT]; }
  // Group numbers outside 0 to 127 raise the framework's invalid-argument exception.
  void GetUserGroupName(CString& result, int nGroup) const;
  void SetUserGroupName(int nGroup, LPCWSTR pszName);
  // TRUE when the run-time file exists and is not empty.
  BOOL HasProjectFile(LPCWSTR pszFile, LPCWSTR pszSubDir) const;
  // The 64 status texts "short name;text" from [STATUS] or the language texts.
  BOOL ReadStatusTexts();
  // The text of status bit n; null outside 0 to 63 or before ReadStatusTexts.
  LPCWSTR GetStatusText(int nBit) const;
  // The short text of status bit n (the part before ";"), or with bLong its long text, into
  // the buffer (at most nSize - 1 characters, terminated): its length; 0 and an empty text
  // for bits 26, 28, 31 and those outside 0 to 63; -1 before ReadStatusTexts.
  int GetStatusBitText(LPWSTR pszBuffer, int nSize, int nBit, BOOL bLong) const;

  // Settings.
  void ReadScreenRect();
  static void ParseScreenRect(LPCWSTR pszText, CRect& rect);
  void GetScreenRect(CRect& rect) const { rect = m_screenRect; }
  void SetScreenRect(const CRect& rect) { m_screenRect = rect; }
  LPCWSTR GetStartScreen() const { return m_szStartScreen; }
  WORD GetDisplayFlags() const { return m_wDisplayFlags; }
  DWORD GetStartFunctionsFlag() const { return m_dwStartFunctions; }
  DWORD GetUnicodeExportFlag() const { return m_dwExpTxtUnicode; }
  DWORD GetShowNotTranslated() const { return m_dwShowNotTranslated; }
  BOOL IsArchiveWriteFlag() const { return m_bArchivWrite; }
  BOOL IsActiveDirectoryFlag() const { return m_bActiveDirectory; }
  BOOL IsGdiPlusFlag() const { return m_bGdiPlus; }
  BOOL IsAntialiasingFlag() const { return m_bAntialiasing; }
  BOOL IsLassoFlag() const { return m_bLasso; }
  BOOL IsClearTypeFlag() const { return m_bClearType; }
  WORD GetFocusLineWidth() const { return m_wFocusLineWidth; }
  COLORREF GetFocusLineColor() const { return m_focusLineColor; }
  BOOL IsMenuFlag() const { return m_bMenu; }
  DWORD GetCEFlag() const { return m_dwWinCE; }
  DWORD GetLockDisplayState() const { return m_dwLockDisplayState; }
  COLORREF GetLockLineColor() const { return m_lockLineColor; }
  COLORREF GetLockFillColor() const { return m_lockFillColor; }
  const CString& GetLockBitmapLocking() const { return m_strLockBitmapLocking; }
  const CString& GetLockBitmapUser() const { return m_strLockBitmapUser; }
  DWORD GetTouchScreen() const { return m_dwTouchScreen; }
  DWORD GetKeyboardPercent() const { return m_dwKeyboardPercent; }
  WORD GetDialogFontSize() const { return m_wDlgFontSize; }
  BOOL IsDialogFontEnabled() const { return m_bDlgFontEnabled; }
  const CWordArray& GetNumberList() const { return m_numbers; }

  // Folders: a directory configured in [PATH] (ending with "\", without a drive), a file in it,
  // writing one, and the module paths by number (empty for an unknown number).
  void GetConfiguredPath(CString& result, LPCWSTR pszKey, LPCWSTR pszDefaultPath, BOOL bProjectDir) const;
  void GetConfiguredFilePath(CString& result, LPCWSTR pszKey, LPCWSTR pszDefaultFilePath) const;
  BOOL SetConfiguredPath(LPCWSTR pszKey, LPCWSTR pszPath);
  BOOL GetModulePath(int nNumber, CString& result) const;
  BOOL SetModulePath(int nNumber, LPCWSTR pszPath);
  // The path below RT\FILES of a base directory: base, RT\FILES, sub folder, file name.
  static void MakeRTFilePath(CString& result, LPCWSTR pszBase, LPCWSTR pszSubDir, LPCWSTR pszFile = nullptr);
  // Appends the folders and files a client takes over from this project and its linked ones.
  BOOL BuildSyncList(CObList& list, BOOL bWithoutProfiles, BOOL bCETarget, LPCWSTR pszTargetBase,
                     BOOL bMustExist) const;

  // Modules.
  CVarVerw* GetVarVerw() const { return m_pVarVerw; }
  // Installs a variable manager that the caller keeps owning (tests, until the variables
  // module creates its own).
  void SetVarVerw(CVarVerw* pVarVerw) { m_pVarVerw = pVarVerw; }
  CScriptList* GetScriptList() const { return m_pScripts; }
  CFktListe* GetFktListe() const { return m_pFunktionen; }
  // Installs a function list that the caller keeps owning (tests, until the functions module
  // creates its own).
  void SetFktListe(CFktListe* pFunktionen) { m_pFunktionen = pFunktionen; }
  // Installs a time-function manager that the caller keeps owning (tests).
  void SetTimeFunctionModule(CZeitFktVerw* pZeitFkt) { m_pZeitFkt = pZeitFkt; }
  CKestrinProjectList* GetKestrinProjectList() const { return m_pKestrin; }
  // Installs a soft-PLC project list that the caller keeps owning (tests).
  void SetKestrinProjectList(CKestrinProjectList* pList) { m_pKestrin = pList; }
  CTextListe* GetStringTable() const { return m_pStringTable; }
  // Replaces the string table (the project takes the new one and deletes the old one) under
  // the project's lock, so that a translation sees either table whole.
  void SetStringTable(CTextListe* pTable);
  CSchrift* GetDefaultFont() const { return m_pDefaultFont; }
  CSchriften* GetSchriften() const { return m_pSchriften; }
  CSchriftlisten* GetSchriftlisten() const { return m_pSchriftlisten; }
  QV_CPalette* GetCurrentPalette() const { return m_pCurrentPalette; }
  // The active palette, one of the project's collection (not owned).
  void SetCurrentPalette(QV_CPalette* pPalette) { m_pCurrentPalette = pPalette; }
  QV_CPalettes* GetPalettes() const { return m_pPalettes; }
  // A collection made outside the module registry, which unloading deletes when the palettes'
  // module is there.
  void SetPalettes(QV_CPalettes* pPalettes) { m_pPalettes = pPalettes; }
  CUserListe* GetUserListe() const { return m_pUsers; }
  void SetUserListe(CUserListe* pUsers) { m_pUsers = pUsers; }
  CRezepturVerw* GetRezepturVerw() const { return m_pRezepturVerw; }
  // Installs a manager that the caller keeps owning (tests, without the project's modules).
  void SetRezepturVerw(CRezepturVerw* pVerw) { m_pRezepturVerw = pVerw; }
  CSWPrgList* GetSetValues() const { return m_pSetValues; }
  void SetSetValues(CSWPrgList* pSetValues) { m_pSetValues = pSetValues; }
  CArchivVerw* GetArchivVerw() const { return m_pArchivVerw; }
  // An archive manager made outside the module registry, which the caller takes back.
  void SetArchivVerw(CArchivVerw* pVerw) { m_pArchivVerw = pVerw; }
  CFpmBaseStorage* GetScheduler() const { return m_pScheduler; }
  // Installs a scheduler storage that the caller keeps owning (tests, until the scheduler
  // module creates its own).
  void SetScheduler(CFpmBaseStorage* pScheduler) { m_pScheduler = pScheduler; }
  CVynMenuStorage* GetMenus() const { return m_pMenus; }
  // A storage made outside the module registry, which the caller takes back.
  void SetMenus(CVynMenuStorage* pMenus) { m_pMenus = pMenus; }
  CALCEngine* GetALCEngine() const { return m_pALCEngine; }
  CALCSettings* GetALCSettings() const { return m_pALCSettings; }
  CALCTopCheck* GetALCTopCheck() const { return m_pALCTopCheck; }
  CProjektDateiCompile* GetProjektDatei() const { return m_pProjektDatei.get(); }
  CSymbolLibrary* GetSymbolLibrary() const { return m_pSymbols; }
  void SetSymbolLibrary(CSymbolLibrary* pSymbols) { m_pSymbols = pSymbols; }
  CTemplateList* GetTemplateList() const { return m_pTemplates; }
  void SetTemplateList(CTemplateList* pTemplates) { m_pTemplates = pTemplates; }
  CGruppenListe* GetAlarmGroups() const { return m_pAlarmGroups; }
  CGruppenListe* GetAlarmClasses() const { return m_pAlarmClasses; }
  CBereichListe* GetAlarmAreas() const { return m_pAlarmAreas; }
  // Containers made outside the module registry, which the caller takes back before the
  // project unloads.
  void SetAlarmContainers(CGruppenListe* pGroups, CGruppenListe* pClasses, CBereichListe* pAreas) {
    m_pAlarmGroups = pGroups;
    m_pAlarmClasses = pClasses;
    m_pAlarmAreas = pAreas;
  }
  CPictureInfosRT* GetPictureInfos() const { return m_pPictureInfos; }
  CTopvisModule* GetTopvisModule() const { return m_pTopvis; }
  // The project's automation object.
  CMvbMfcProjectBase* GetScriptProject() const { return m_pScriptProject; }
  // Set by the loader once the modules and the automation object exist: the projects
  // collection lists the project from then on; cleared when the automation object goes.
  BOOL IsListed() const { return m_bListed; }
  // Installs an automation object that the caller keeps owning and takes back before the
  // project unloads, listed or not (tests, without the project's modules).
  void SetScriptProject(CMvbMfcProjectBase* pProject, BOOL bListed) {
    m_pScriptProject = pProject;
    m_bListed = bListed ? TRUE : FALSE;
  }
  CCriticalSection& GetLock() { return m_lock; }

 protected:
  friend class CProjektDateiCompile;
  friend class CProjektOrders;

  // Records of "project.cmp" in their order; each answers whether it read its record.
  void LoadFonts(CArchive& ar);
  void LoadPalettes(CArchive& ar);
  void LoadTimeFunctions(CArchive& ar);
  void LoadUsers(CArchive& ar);
  void SetStartScreen(const CString& name);
  // The key (without "@") in this project's own table, under the project's lock.
  BOOL LookupKey(const CString& key, CString& translation);
  void FreeStatusTexts();

  // Steps of BuildSyncList.
  void AddSystemFolders(LPCWSTR pszSourceBase, LPCWSTR pszTargetBase, CObList& list, BOOL bCETarget,
                        BOOL bMustExist, BOOL bWithoutProfiles) const;
  void AddFolderTree(LPCWSTR pszSourceBase, LPCWSTR pszTargetBase, LPCWSTR pszSubDir, CObList& list,
                     BOOL bCETarget, BOOL bMustExist) const;
  static BOOL AddSyncEntry(LPCWSTR pszSource, LPCWSTR pszTarget, LPCWSTR pszComment, WORD wKind,
                           LPCWSTR pszSourceBase, LPCWSTR pszTargetBase, CObList& list, BOOL bCETarget,
                           BOOL bMustExist);
  // The links of [PROJEKTLINKS] up to the first gap.
  struct CProjektLink {
    CString name;
    CString path;       // as configured: absolute, or relative to the linking project
    CString directory;  // the linked project's directory
    CString iniFile;    // its settings file
  };
  static std::vector<CProjektLink> ReadProjectLinks(const CProjektBase& settings);
  // Whether the settings file is not yet among those followed; enters it.
  static bool FirstVisit(std::set<CString>& followed, CString iniFile);
  // Follows each linked project once per list; followed holds the settings files seen.
  static void AddLinkedProjects(const CProjektBase& settings, LPCWSTR pszTargetBase, CObList& list,
                                BOOL bCETarget, std::set<CString>& followed);

  // Screen-start data.
  char16_t m_szStartScreen[PROJEKT_START_SCREEN_SIZE] = {};
  WORD m_wDisplayFlags = 0;
  DWORD m_dwStartFunctions = 1;
  BYTE m_bTyp2;
  CRect m_screenRect;
  CSystemModelManager* m_pSystemModel = nullptr;
  DWORD m_dwExpTxtUnicode = 1;
  DWORD m_dwShowNotTranslated = 0;
  BYTE m_bArchivWrite = 0;
  BYTE m_bActiveDirectory = 0;
  BYTE m_bGdiPlus = 0;
  BYTE m_bAntialiasing = 0;
  BYTE m_bLasso = 0;
  BYTE m_bClearType = 0;
  WORD m_wFocusLineWidth = 3;
  COLORREF m_focusLineColor = 12614523;
  CZeitFktVerw* m_pZeitFkt = nullptr;
  CZuweisListe* m_pZuweisung = nullptr;
  CPictureInfosRT* m_pPictureInfos = nullptr;
  BYTE m_bMenu = 0;
  CObRezepturenBase* m_pObRezepturen = nullptr;
  CStringArray m_userGroupNames;
  CScriptList* m_pScripts = nullptr;
  CFktListe* m_pFunktionen = nullptr;
  CTextListe* m_pStringTable = nullptr;
  CSchrift* m_pDefaultFont = nullptr;
  CSchriften* m_pSchriften = nullptr;
  CSchriftlisten* m_pSchriftlisten = nullptr;
  QV_CPalette* m_pCurrentPalette = nullptr;
  QV_CPalettes* m_pPalettes = nullptr;
  CKestrinProjectList* m_pKestrin = nullptr;
  CUserListe* m_pUsers = nullptr;
  std::unique_ptr<CString[]> m_pStatusTexts;
  CRezepturVerw* m_pRezepturVerw = nullptr;
  CSWPrgList* m_pSetValues = nullptr;
  CArchivVerw* m_pArchivVerw = nullptr;
  CFpmBaseStorage* m_pScheduler = nullptr;
  CVynMenuStorage* m_pMenus = nullptr;
  CALCEngine* m_pALCEngine = nullptr;
  CALCSettings* m_pALCSettings = nullptr;
  CALCTopCheck* m_pALCTopCheck = nullptr;
  std::unique_ptr<CProjektDateiCompile> m_pProjektDatei;
  CSymbolLibrary* m_pSymbols = nullptr;
  CTemplateList* m_pTemplates = nullptr;
  CGruppenListe* m_pAlarmGroups = nullptr;
  CGruppenListe* m_pAlarmClasses = nullptr;
  CBereichListe* m_pAlarmAreas = nullptr;
  COLORREF m_colors[PROJEKT_COLOR_COUNT] = {};
  DWORD m_dwWinCE = 0;
  DWORD m_dwLockDisplayState = 0;
  COLORREF m_lockLineColor = 0;
  COLORREF m_lockFillColor = 0;
  CString m_strLockBitmapLocking;
  CString m_strLockBitmapUser;
  DWORD m_dwTouchScreen = 0;
  DWORD m_dwKeyboardPercent = 100;
  CCriticalSection m_lock;
  CWordArray m_numbers;
  CVarVerw* m_pVarVerw = nullptr;
  CVerriegVerw* m_pVerriegelung = nullptr;
  CSeaModule* m_pSeaModule = nullptr;
  CTopvisModule* m_pTopvis = nullptr;
  CMvbMfcProjectBase* m_pScriptProject = nullptr;
  BYTE m_bListed = FALSE;
  WORD m_wDlgFontSize = 2;
  BYTE m_bDlgFontEnabled = 0;

 private:
  void UnloadModules();
  void ReadDisplaySettings();
  void ReadUserGroupNames();
  void WriteBackSettings();
};

// The loader of "project.cmp": fonts, palettes, time functions, users and the project's own
// record. It remembers the time of project.ini so that a reload sees changed settings.
class CProjektDateiCompile : public CDateiCompile {
 public:
  CProjektDateiCompile(CProjekt* pProjekt, LPCWSTR pszFile);

  void Assign(const CDateiCompileBasis& other) override;
  // Loads; the store flag is not looked at.
  BOOL Compile(BOOL bStore) override;
  // Remembers the modification time of project.ini; FALSE (time unchanged) when unreadable.
  BOOL TakeIniTime();
  // TRUE when "project.cmp" was rewritten or project.ini changed or cannot be read.
  BOOL IsChanged(LPCWSTR pszSubDir);

  const CTime& GetIniTime() const { return m_iniTime; }

 private:
  CProjekt& Projekt() const { return *GetProjekt(); }

  CTime m_iniTime;
};
