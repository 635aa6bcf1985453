// CVB_CProject: the automation object of one running project ("IProject"). Scripts and
// automation clients reach the project's modules through it (variables, drivers, data types,
// functions, users, alarms, events, menus, time functions, allocations, standard recipes, recipe
// groups, fonts and palettes), ask for the project's name, GUID, folders and network role,
// trigger a reload and translate texts. It raises the project's events ("DProjectEvents") when
// the project starts and stops and around a reload. The project loader makes one per running
// project and lists the project once it exists; the projects collection ("IProjects") is its
// parent. At run time with a network it registers network module 12 "VBA", whose standby
// status logs "SysMod Script Start!" and starts the script tasks when this standby becomes the
// server, and logs "SysMod Script Stop!" and stops them when this server becomes a standby.
//
// Its "Tasks" are the project's script tasks (QV_CScriptManager), loaded when the project starts
// and let go when it stops; its "Scripts" the project's script list. It owns the project's
// online variable containers ("OnlineVariables"), sends values to the project's scripts on
// other computers (NetSend) and raises OnNetReceive for those that arrive. At run time it owns
// the project's screens collection ("DynPictures"). The interlockings, which have no automation
// object yet, answer none. Its events reach the user-interface thread through the application's
// thread switch.
//
// The files of the project's VBA macro project lie in the project's system folder: "Project.vba",
// its working copy (the module file "Project_m.vba", or "Project_m<n>.vba" while an older copy
// cannot be deleted) and "VBA_TMP.vba", the first target of a save. Without an engine project,
// which this runtime never attaches, a save answers FALSE and writes nothing.
#pragma once

#include "platform/framework.h"
#include "vynor/RiDira32/MvbMfcProjectBase.h"
#include "vynor/RiDira32/VbaMacroManager.h"
#include "vynor/RiDira32/VynorIids.h"

class CProjektRT;
class QV_CNetStatus;
class QV_CScriptManager;
class CVB_CDraw;
class CVB_CDynPicturesRT;
class CVB_COnlineVariables;

// The members of "IProject" by dispatch id.
enum : DISPID {
  DISPID_PROJECT_PARENT = 1,
  DISPID_PROJECT_NAME = 2,
  DISPID_PROJECT_RELOAD = 3,
  DISPID_PROJECT_MODULEPATH = 4,
  DISPID_PROJECT_DRIVERS = 5,
  DISPID_PROJECT_VARIABLES = 6,
  DISPID_PROJECT_RECIPEGROUPS = 7,
  DISPID_PROJECT_ONLINEVARIABLES = 8,
  DISPID_PROJECT_FUNCTIONS = 9,
  DISPID_PROJECT_ARCHIVES = 10,
  DISPID_PROJECT_TEMPLATES = 11,
  DISPID_PROJECT_DYNPICTURES = 12,
  DISPID_PROJECT_REMAS = 13,
  DISPID_PROJECT_PATH = 14,
  DISPID_PROJECT_PASSWORDS = 15,
  DISPID_PROJECT_STRING = 16,
  DISPID_PROJECT_CEL = 17,
  DISPID_PROJECT_ALARM = 18,
  DISPID_PROJECT_FPM = 19,
  DISPID_PROJECT_ISNET = 20,
  DISPID_PROJECT_NETTYPE = 21,
  DISPID_PROJECT_TASKS = 22,
  DISPID_PROJECT_VARTYPES = 23,
  DISPID_PROJECT_SCRIPTS = 24,
  DISPID_PROJECT_VYNMENUS = 25,
  DISPID_PROJECT_TIMEFUNCTIONS = 31,
  DISPID_PROJECT_VARASSIGNMENTS = 32,
  DISPID_PROJECT_RECIPES = 33,
  DISPID_PROJECT_RGMGROUPS = 34,
  DISPID_PROJECT_GUID = 37,
  DISPID_PROJECT_ARCHIVESED = 75,
  DISPID_PROJECT_FILEMANAGER = 77,
  DISPID_PROJECT_BUILD = 78,
  DISPID_PROJECT_ISGLOBAL = 79,
  DISPID_PROJECT_DECOMPILE = 80,
  DISPID_PROJECT_ALCENGINE = 81,
  DISPID_PROJECT_NETSEND = 82,
  DISPID_PROJECT_USERPROPERTYSTRINGS = 83,
  DISPID_PROJECT_INTERLOCKINGS = 84,
  DISPID_PROJECT_SCREENSIZEX = 85,
  DISPID_PROJECT_SCREENSIZEY = 86,
  DISPID_PROJECT_FONTLISTS = 90,
  DISPID_PROJECT_COLORPALETTES = 94,
  DISPID_PROJECT_SAPFUNCTIONS = 96,
};

// The events of "DProjectEvents" that the object raises.
enum : DISPID {
  DISPID_PROJECTEVENT_ACTIVE = 1,
  DISPID_PROJECTEVENT_INACTIVE = 2,
  DISPID_PROJECTEVENT_PRERELOAD = 5,
  DISPID_PROJECTEVENT_POSTRELOAD = 6,
  DISPID_PROJECTEVENT_NETRECEIVE = 7,
};

// The roles that "NetType" answers.
enum : LONG { PROJECT_NET_MAINSTATION = 0, PROJECT_NET_SERVER = 1, PROJECT_NET_STANDBY = 2, PROJECT_NET_CLIENT = 3 };

class CVB_CProject : public CMvbMfcProjectBase {
 public:
  // pParent: the projects collection (none: "Parent" answers none), which the object keeps a
  // reference of. The project's variable manager is told this object as its parent.
  CVB_CProject(CCmdTarget* pParent, CProjektRT* pProjekt);
  ~CVB_CProject() override;
  CVB_CProject(const CVB_CProject&) = delete;
  CVB_CProject& operator=(const CVB_CProject&) = delete;

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  // The project goes: the object answers as one without project from now on, for the scripts
  // that still hold it.
  void DetachProjekt();

  // The project's drawing object, which the screen and element objects hand out.
  CVB_CDraw* GetDraw() const { return m_pDraw; }
  // The project's screens collection; none on the configuration side.
  CVB_CDynPicturesRT* GetDynPicturesObject() const { return m_pDynPictures; }
  // The project's macro assignment table.
  CVB_CDVbaMacroManager& GetMacroManager() { return m_macroManager; }
  // The project's script tasks.
  QV_CScriptManager& GetTasks() const { return *m_pTasks; }
  // A version (2), from version 2 on the macro manager's table, then the base's record.
  void Serialize(CArchive& ar) override;

  // Saves the engine project to "VBA_TMP.vba" and the module file, then copies the module file
  // to "Project.vba": FALSE at the first step that fails (macros off, no engine project).
  BOOL SaveProject(LPCTSTR pszPath, DWORD dwFlags) override;
  // The base's answer, after renaming the engine project's modules "ModulElement" and
  // "Scheduler" to "ModuleElement" and "ModuleScheduler".
  BOOL Reserved33() override;
  virtual DWORD Reserved37() { return 0; }
  // Stops the script tasks and gives up the caller's reference.
  virtual void Close();
  // TRUE without engine project; otherwise the save to the project file.
  virtual BOOL SaveIfModified();
  // Copies "Project.vba" to the module file, first moving to "Project_m<n>.vba" (n = 1, 2, …)
  // while the module file exists and cannot be deleted. FALSE without "Project.vba".
  BOOL PrepareModuleFile();
  // Copies the module file over "Project.vba"; FALSE without module file.
  BOOL RestoreProjectFile();
  // TRUE when the macro files differ (macros on, "Project.vba" there and the module file missing
  // or of another modification time) or the script tasks changed ("Project.pce" or a task's
  // script rewritten).
  BOOL IsModified() const;
  const CString& GetModuleFileName() const { return m_strModuleFile; }

  // The project loader's and the reload's events, raised through the event connection point.
  void StartProject() const;
  void StopProject() const;
  // Module 12's standby status: the tasks start when this standby has become the server and
  // stop when this server becomes a standby; always 1.
  int OnNetStatus(const QV_CNetStatus& status) const;
  void FirePreReload() const;
  void FirePostReload() const;
  // A value sent with NetSend arrived: OnNetReceive (sender computer, id, value).
  void FireNetReceive(const CString& sender, LONG nId, const VARIANT& value) const;

 protected:
  DECLARE_INTERFACE_MAP()
  DECLARE_DISPATCH_MAP()

  LPDISPATCH GetParent();
  CString GetName();
  CString GetGuid();
  LONG GetScreenSizeX();
  LONG GetScreenSizeY();
  void SetScreenSize(LONG) {}
  CString GetModulePath(LONG nIndex);
  void SetModulePath(LONG nIndex, LPCTSTR pszPath);
  CString GetPath();
  BOOL GetIsNet();
  BOOL GetIsGlobal();
  LONG GetNetType();

  LPDISPATCH GetDrivers();
  LPDISPATCH GetVariables();
  LPDISPATCH GetVarTypes();
  LPDISPATCH GetRemas();
  LPDISPATCH GetFunctions();
  LPDISPATCH GetTemplates();
  LPDISPATCH GetPasswords();
  LPDISPATCH GetAlarm();
  LPDISPATCH GetCel();
  LPDISPATCH GetVynMenus();
  LPDISPATCH GetTimeFunctions();
  LPDISPATCH GetVarAssignments();
  LPDISPATCH GetRecipes();
  LPDISPATCH GetRGMGroups();
  LPDISPATCH GetFontLists();
  LPDISPATCH GetTasksProp();
  LPDISPATCH GetScripts();
  LPDISPATCH GetColorPalettes();
  LPDISPATCH GetOnlineVariables();
  // Recipegroups, Archives, ArchivesED, FileManager, Fpm, SapFunctions and Interlockings: none.
  LPDISPATCH GetNone() { return nullptr; }
  // The screens collection; none on the configuration side.
  LPDISPATCH GetDynPictures();
  LPDISPATCH GetALCEngine();

  CString String(LPCTSTR pszText);
  void Reload(BOOL bAll);
  BOOL Build(LONG) { return FALSE; }
  void Decompile(BOOL) {}
  BOOL NetSend(LONG nKind, LPCTSTR pszComputer, LONG nId, const VARIANT& value);
  BOOL UserPropertyStrings(LPCTSTR, const VARIANT&) { return FALSE; }

 private:
  // The full path of a macro file in the project's system folder.
  CString MacroFilePath(LPCWSTR pszFile) const;
  static BOOL AreMacrosEnabled();

  CCmdTarget* m_pParent;
  CProjektRT* m_pProjekt;
  CVB_CDVbaMacroManager m_macroManager;
  // One reference: scripts may hold the collection longer than the project object lives.
  QV_CScriptManager* m_pTasks;
  CVB_COnlineVariables* m_pOnlineVariables;
  CVB_CDraw* m_pDraw;
  CVB_CDynPicturesRT* m_pDynPictures = nullptr;
  BOOL m_bNetModule = FALSE;
  CString m_strModuleFile = u"Project_m.vba";
  QV_VBAConnectionPoints m_xEreignisse{this, DIID_DProjectEvents};
};
