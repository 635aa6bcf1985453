// The project folder writer: a project directory as the runtime loads it, with project.ini,
// the folders of the run-time file folder, the module files that a project needs (each with its
// header, and the content of the modules this build holds; "templates.cmp" with the project's
// frames), "alc.cmp" when the project has a line colouring, "project.cmp" with the records of the
// modules this build holds and the project's own record, "Monitor.mon" with one profile of one
// monitor and one virtual screen, and a screen file for each screen.
#pragma once

#include <array>
#include <functional>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/afx_gdi.h"
#include "platform/framework.h"
#include "vynor/Alarme/AmlCelDatei.h"
#include "vynor/Dynele32/EleObj.h"

class CALCEngine;
class CFpmBaseStorage;
class CProjektRT;
class CArchivVerw;
class CVynMenuStorage;
class CBaseType;
class CBildDoc;
class CFktListe;
class CZeitFktVerw;
class CVerriegVerw;
class CZuweisListe;
class CZWRemaMap;
class CRezepturVerw;
class CVariableBase;
class CGruppenListe;
class CBaProjektBilder;
class CReaMap;
class CScriptList;
class CBereichListe;
struct CUserListeContent;

// A screen of the project: its picture information and its screen file "<name>.ZPP" in the
// pictures folder, a screen without elements shown in the frame of that stored name.
// Where the start screen shows its process elements, and the number of its symbol. The bar
// draws its scale and SimRamp's limit marker in its left part.
inline const CRect DEMO_BAR_RECT{560, 320, 680, 460};
inline const CRect DEMO_SYMBOL_RECT{700, 320, 780, 380};
inline const CRect DEMO_MULTI_RECT{400, 440, 560, 470};
// The password level that operating the multi-binary element needs; a click or its hot key F5
// toggles SimBit.
inline constexpr WORD DEMO_MULTI_LEVEL = 3;
inline constexpr SHORT DEMO_MULTI_HOTKEY = 0x74;  // VK_F5
inline constexpr WORD DEMO_SYMBOL_NUMBER = 50;
// The state texts of SimCounter, SimSwitch and SysProject: a binary element writes the text of
// the variable's state into the row and colours the row's lamp, a symbol, by the state.
struct CDemoStateText {
  DWORD dwVariable;
  CRect row;
  WORD wSymbol;
};
inline const CDemoStateText DEMO_STATE_TEXTS[] = {
    {2, {200, 320, 540, 344}, 51}, {7, {200, 350, 540, 374}, 52}, {5, {200, 380, 540, 404}, 53}};
// The lamp of a state-text row, at its left end.
inline CRect DemoStateLamp(const CRect& row) { return CRect(row.left, row.top, row.left + row.Height(), row.bottom); }
// A symbol of the number, and a binary element that colours it by the variable (ProjectFolderWriter.cpp).
void AddDemoSymbol(CEleList& elements, const CRect& rect, WORD wNumber);
void AddDemoBinary(CEleList& elements, DWORD dwVariable, const CRect& rect, WORD wSymbol, bool bStateText);
// The start screen's set value button, and the number of the function it runs.
inline const CRect DEMO_SETPOINT_BUTTON_RECT{200, 410, 380, 436};
inline constexpr DWORD DEMO_FKT_ASK_SETPOINT = 4;

struct CDemoScreen {
  CString name;
  CString displayName;
  CString thirdName;
  DWORD dwNumber = 0;
  CString frame = u"_Main";
  // The screen shows one of each static shape, and the process elements on the simulation's
  // variables.
  bool bStaticShapes = false;
  // The screen shows the value elements of the screen "Values" (demo/ValuesScreen.h).
  bool bValueElements = false;
  // The screen type (15: a keyboard screen, which shows the keys of a numeric entry).
  WORD wType = 0;
  // A keyboard screen shows its entry box (the window element 10001) above the keys.
  bool bEntryBox = true;
  // The number of the function that runs when the screen opens; 0 for none.
  DWORD dwOpenFunction = 0;
  // Puts further elements on the screen; none without it.
  std::function<void(CBildDoc& doc)> content = nullptr;
};

// A frame of the project: its stored name, its rectangle in stored units (1/8192 of the
// reference size), its window style and whether a click outside closes it.
struct CDemoFrame {
  CString name;
  CRect rect;
  DWORD dwStyle = 0;
  BOOL bCloseOnClickOutside = FALSE;
};

// A driver of the variable list, written as the runtime reads it (the runtime itself stores a
// shorter record).
struct CDemoDriver {
  DWORD dwId = 0;
  CString fileName;
  CString name;
  WORD wKind = 1;
  WORD wSimulPort = 0;
  WORD wSimulEvPort = 0;
  CString simulName;
  // The modification count of its settings: a reload takes settings whose count differs.
  DWORD dwModCount = 0;
  // The configuration record the plug-in receives.
  std::vector<BYTE> configuration;
  // The type information the plug-in receives: per data type name, the ids of its entries;
  // none when empty.
  std::vector<std::pair<CString, std::vector<DWORD>>> typeInfo;
};

struct CDemoProject {
  CString name = u"DEMO";
  // The project directory on the device, ending with "\".
  CString directory = u"\\DEMO\\";
  // [VERSION] VERSION1, VERSION2, SP; the project version is their major * 1000 + minor * 10 + sp.
  int nMajor = 6;
  int nMinor = 50;
  int nServicePack = 0;
  // [VERSION] GUID; none when empty.
  CString guid;
  // Further entries of project.ini: section, key, value.
  std::vector<std::tuple<CString, CString, CString>> settings;
  // The header stamp word of "project.cmp".
  DWORD dwStampWord = 0;
  // A project of type 2 has no time functions.
  bool bTyp2 = false;
  // The project record.
  WORD wRecordSubVersion = 4;
  CString startScreen;
  std::array<COLORREF, 16> colors{};
  std::array<CString, 3> texts;
  std::vector<WORD> numbers;
  // The start screen "Start" full-screen in "_Main" and "Info" in "_Popup".
  std::vector<CDemoScreen> screens = {{u"Start", u"Start", u"", 1, u"_Main", true},
                                      {u"Info", u"@Information", u"", 2, u"_Popup"}};
  // "templates.cmp": the full-screen "_Main" with border and title, and "_Popup" in the middle
  // that a click outside closes.
  std::vector<CDemoFrame> frames = {{u"_Main", CRect(0, 0, 8192, 8192), 0x00C00000, FALSE},
                                    {u"_Popup", CRect(2048, 2048, 6144, 6144), 0x00800000, TRUE}};
  // The variable list "variables.cmp": drivers, data types and variables in file order; with
  // none of them the list of a new project.
  std::vector<CDemoDriver> drivers;
  std::vector<std::shared_ptr<CBaseType>> types;
  std::vector<std::shared_ptr<CVariableBase>> variables;
  // "functions.cmp": puts the project's functions into the list, which belongs to a project of
  // the folder's name, directory and version; without it the list of a new project.
  std::function<void(CFktListe& list)> functions;
  // "scripts.cmp": puts the project's scripts into the list (a project made as for the
  // functions); without it the list of a new project.
  std::function<void(CScriptList& list)> scripts;
  // "remas.cmp": puts the project's shared reaction matrices into the manager, which belongs to
  // no project; without it the empty manager of a new project.
  std::function<void(CReaMap& map)> matrices;
  // "zuweisung.cmp": puts the project's allocations into the list (a project made as for the
  // functions); without it the file of a new project.
  std::function<void(CZuweisListe& list)> allocations;
  // "rezepturen.cmp": puts the project's standard recipes into the manager.
  std::function<void(CRezepturVerw& verw)> recipes;
  // "zaehlvw.cmp": puts the project's counter groups into the container (a project made as for
  // the functions); without it no such file.
  std::function<void(CZWRemaMap& groups)> counterGroups;
  // The time functions of "project.cmp", put into the manager likewise; without it none.
  std::function<void(CZeitFktVerw& verw)> timeFunctions;
  // "amlcel.cmp": the alarm classes, groups and areas and the modules' parts; without any of
  // the containers the record of a new project.
  std::shared_ptr<CGruppenListe> alarmClasses;
  std::shared_ptr<CGruppenListe> alarmGroups;
  std::shared_ptr<CBereichListe> alarmAreas;
  CAlarmModulTeil alarmPart;
  CCelModulTeil eventPart;
  // "password.cmp": fills the users, groups and action levels; without it the file of a new
  // project.
  std::function<void(CUserListeContent& content)> users;
  // "archiv.cmp": puts the project's archives into the manager (for a project made as for the
  // functions); without it the project has no "archiv.cmp" and no archives.
  std::function<void(CArchivVerw& verw, CProjekt& projekt)> archives;
  // "menus.cmp": fills the project's menu storage; without it the file holds no menus.
  std::function<void(CVynMenuStorage& storage, CProjekt& projekt)> menus;
  // The string table "VYNORSTR.TXT" of the languages folder: key and translation; no file
  // without entries.
  std::vector<std::pair<CString, CString>> strings = {{u"Information", u"Plant information"}};
  // The message elements' list files of "\vynor\custom\lists": file name and 8-bit text.
  std::vector<std::pair<CString, CStringA>> listFiles;
  // "BAlarm.bin" of the system folder: fills the screen alarm cache (a project made as for the
  // functions); without it no such file.
  std::function<void(CBaProjektBilder& cache, CProjekt& projekt)> screenAlarms;
  // The recipe groups below the RGM folder, written through the runtime's file stores (a project
  // made as for the functions); without it none.
  std::function<void(CProjekt& projekt)> recipeGroups;
  // The tables of "\vynor\custom\reports", written into that folder (a device path); without it
  // none.
  std::function<BOOL(const CString& folder)> reportTables;
  // "verriegel.cmp": puts the project's general interlockings and command groups into the list
  // (a project made as for the functions); without it the file of a new project.
  std::function<void(CVerriegVerw& list)> interlockings;
  // "fpm.cmp": fills the scheduler storage (an in-memory one of a running project made as for
  // the functions); without it no such file, and the project starts with an empty scheduler.
  std::function<void(CFpmBaseStorage& storage, CProjektRT& projekt)> scheduler;
  // "alc.cmp": puts the line colouring's nodes and edges into the engine (a project made as for
  // the functions); without it no such file, and the project runs with an empty topology.
  std::function<void(CALCEngine& engine)> lineColouring;
  // Further files of the project folder, written after the list files; none without it.
  std::function<BOOL(const CDemoProject& project)> extraFiles;

  WORD GetVersion() const { return static_cast<WORD>(nMajor * 1000 + nMinor * 10 + nServicePack); }
};

// The module files a project needs besides "project.cmp".
extern const char16_t* const kDemoModuleFiles[11];

// One driver record in the runtime's reading form, with its class record; the archive counts
// the record as an object under the token (alive until the archive closes), as its reader does.
void WriteDemoDriver(CArchive& ar, const CDemoDriver& driver, const CObject& token);

// Writes the project folder; FALSE when a folder or file cannot be written.
BOOL WriteProjectFolder(const CDemoProject& project);
// The device path of a file in the project's "\vynor\system".
CString DemoSystemFile(const CDemoProject& project, LPCWSTR pszFile);
