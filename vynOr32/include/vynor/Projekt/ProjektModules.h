// The registry of the project's modules: one entry per module slot of the configured and the
// running project, with the operations that the project calls on that module. A module's
// library fills its entry when it is linked (a CProjektModuleRegistrar at static
// initialisation). An empty entry is a module whose creation failed: its slot stays null, the
// steps that use it are skipped and its load counts as done. The project's fixed orders
// (creation, loading, start, stop, timer) walk tables of steps that call these entries, so
// that a module joins by filling its entry and never by changing an order.
#pragma once

#include <type_traits>

#include "platform/framework.h"

class CProjekt;
class CProjektRT;
class CSystemModelManager;
class CWnd;
struct FKT_QUEUE_ENTRY;
struct IDispatch;

// The module classes; each comes with its own subsystem.
class CVarVerw;
class CScriptList;
class CFktListe;
class CKestrinProjectList;
class CTextListe;
class CSchriften;
class CSchrift;
class CSchriftlisten;
class QV_CPalettes;
class QV_CPalette;
struct LOGFONTW;
class CUserListe;
class CTemplateList;
class CGruppenListe;
class CBereichListe;
class CSymbolLibrary;
class CZuweisListe;
class CZeitFktVerw;
class CVerriegVerw;
class CObRezepturenBase;
class CRezepturVerw;
class CSWPrgList;
class CArchivVerw;
class CFpmBaseStorage;
class CVynMenuStorage;
class CALCEngine;
class CALCSettings;
class CALCTopCheck;
class CMvbMfcProjectBase;
class CSeaModule;
class CDlgAlarm;
class CDlgCel;
class CAlarmServerPart;
class CAlarmZeileWnd;
class CDrvCmdPokeValue;
class CVerbindungsListe;
class CVariableRT;
class CExpiringObjectList;
class CFktQueue;
class COnlinePrinter;
class CSysMathGlobal;
class CReLoadSysMath;
struct CReloadedVariables;
class CReloadContext;
class CLockEngine;
class CHelpViewer;
class CRTProfileManager;
class CNetStatistics;
class QV_CToken;
class QV_CNetProjectAdviseSink;
class QV_CNetSystem;
class CNetModuleInfo;
class CDrvCmdPokeValue;
class SL;
class W;
class CZWRemaMap;
class CZwRemaData;
class CPropParam;

// What every module offers; a null operation is skipped. P is the project class the module is
// made for.
template <class T, class P = CProjekt>
struct CModuleEntry {
  T* (*pfnCreate)(P& projekt) = nullptr;
  // Deletes the module (or releases it, for modules counted by reference).
  void (*pfnDelete)(T* pModule) = nullptr;
  // The load of its compiled module file; TRUE on success.
  BOOL (*pfnLoad)(P& projekt, T& module) = nullptr;
  void (*pfnStart)(P& projekt, T& module) = nullptr;
  void (*pfnStop)(P& projekt, T& module) = nullptr;
  // The work once per blink period of the project's timer.
  void (*pfnPeriodic)(P& projekt, T& module) = nullptr;
  // The content of the module's file in a new project, after the header; the project folder
  // writer writes it, so that a written folder loads in every build.
  void (*pfnWriteNewContent)(CArchive& ar) = nullptr;

  BOOL IsPresent() const { return pfnCreate != nullptr; }
};

// A module whose record lies in "project.cmp": the loader empties it and lets it read itself;
// the project folder writer lets it write the record of a new project.
template <class T>
struct CProjectRecordEntry : CModuleEntry<T> {
  void (*pfnEmpty)(T& module) = nullptr;
  void (*pfnSerialize)(T& module, CArchive& ar) = nullptr;
  void (*pfnWriteNewRecord)(CArchive& ar) = nullptr;
};

struct CFontsEntry : CProjectRecordEntry<CSchriften> {
  // The value of the first association of the name map; null when the list is empty.
  CSchrift* (*pfnFirstFont)(CSchriften& fonts) = nullptr;
  // The name and the description of the font with that number in the list; FALSE when none.
  BOOL (*pfnFontName)(CSchriften& fonts, WORD wNumber, CString& name) = nullptr;
  BOOL (*pfnLogFont)(CSchriften& fonts, WORD wNumber, LOGFONTW& font) = nullptr;
  // The number of the first font in load order with exactly that name; FALSE when none.
  BOOL (*pfnFontNumber)(CSchriften& fonts, const CString& name, WORD& wNumber) = nullptr;
};

struct CPalettesEntry : CProjectRecordEntry<QV_CPalettes> {
  QV_CPalette* (*pfnFirstPalette)(QV_CPalettes& palettes) = nullptr;
  // The colour name at the index, empty outside the list.
  CString (*pfnColorName)(QV_CPalettes& palettes, DWORD dwIndex) = nullptr;
  // The palette's colour at the index, white beyond its last entry.
  DWORD (*pfnColor)(QV_CPalette& palette, DWORD dwIndex) = nullptr;
};

struct CUsersEntry : CProjectRecordEntry<CUserListe> {
  // The automatic logoff, given the time since the last input.
  void (*pfnCheckAutoLogoff)(CUserListe& users, DWORD dwIdleMs) = nullptr;
  // Before a reload that reads the users again: the list queues its check of the logged-in
  // user, which runs once the reload has ended.
  void (*pfnReloading)(CUserListe& users, CReloadContext& context) = nullptr;
};

struct CVariablesEntry : CModuleEntry<CVarVerw> {
  BOOL (*pfnLoadAndStartDrivers)(CProjekt& projekt, CVarVerw& variables) = nullptr;
  // Stops the drivers one after another, pausing after each that ran.
  void (*pfnStopDrivers)(CVarVerw& variables) = nullptr;
  // The value history: whether it exists, its per-tick work, its start.
  BOOL (*pfnHasValueHistory)(CVarVerw& variables) = nullptr;
  void (*pfnValueHistoryTick)(CVarVerw& variables) = nullptr;
  void (*pfnStartValueHistory)(CVarVerw& variables) = nullptr;
};

// The counter groups, owned by the variable manager.
struct CCounterGroupsEntry {
  CZWRemaMap* (*pfnCreate)(CProjekt& projekt) = nullptr;
  void (*pfnDelete)(CZWRemaMap* pGroups) = nullptr;
  BOOL (*pfnLoad)(CZWRemaMap& groups) = nullptr;
  // Starts the polling once the variables have started; ended by pfnRemoveAll.
  void (*pfnStartPolling)(CZWRemaMap& groups) = nullptr;
  void (*pfnRemoveAll)(CZWRemaMap& groups) = nullptr;
  // A variable whose counter group exists joins it; TRUE then.
  BOOL (*pfnRegisterVariable)(CZWRemaMap& groups, CVariableRT& variable) = nullptr;
  // A received value of the variable, checked before it is stored.
  void (*pfnCheckReading)(CZWRemaMap& groups, CVariableRT& variable, W& reading) = nullptr;
  // One choice per group: "[number]  name", the number.
  void (*pfnAddChoices)(CZWRemaMap& groups, CPropParam& param) = nullptr;
  // The meter definition of a variable: the configuration of its counter group; null for none.
  const CZwRemaData* (*pfnGetMeterDefinition)(CZWRemaMap& groups, DWORD dwVariableId) = nullptr;
  // Whether "zaehlvw.cmp" changed since the groups were loaded.
  BOOL (*pfnIsFileChanged)(CZWRemaMap& groups) = nullptr;
  // Whether freshly loaded groups differ from the running ones; when they do, they take the
  // running groups' schedule and have no members yet.
  BOOL (*pfnTakeOver)(CZWRemaMap& fresh, const CZWRemaMap& running) = nullptr;
};

struct CKestrinEntry : CModuleEntry<CKestrinProjectList> {
  // After a take-over or a hand-back between the servers: the project's soft-PLC machines learn
  // its network role and reload state.
  void (*pfnNetStateChanged)(CProjektRT& projekt) = nullptr;
};

struct CScriptsEntry : CModuleEntry<CScriptList> {
  // Executes the script of that name for the project; FALSE when there is none.
  BOOL (*pfnRunScript)(CScriptList& scripts, CProjekt& projekt, LPCWSTR pszName) = nullptr;
  // Queues the script's functions for the function whose queue entry is the trigger and runs
  // the project's queue; FALSE when there is no script of that name.
  BOOL (*pfnQueueScript)(CScriptList& scripts, CProjekt& projekt, LPCWSTR pszName,
                         const FKT_QUEUE_ENTRY* pTrigger) = nullptr;
};

struct CFunctionsEntry : CModuleEntry<CFktListe> {
  // Executes the function with that number; FALSE when there is none.
  BOOL (*pfnExecute)(CFktListe& functions, DWORD dwNumber) = nullptr;
  // The parameter text and the type name of the function with that number; FALSE when there
  // is none or it gives no text.
  BOOL (*pfnParamText)(CFktListe& functions, DWORD dwNumber, CString& text) = nullptr;
  BOOL (*pfnTypeName)(CFktListe& functions, DWORD dwNumber, CString& text) = nullptr;
  // The function whose automation object this is, or null.
  CObject* (*pfnFindByDispatch)(CFktListe& functions, IDispatch* pDispatch) = nullptr;
};

struct CStringTableEntry : CModuleEntry<CTextListe> {
  // The translation of a key (without its "@"); FALSE when the key is not in the table.
  BOOL (*pfnLookup)(CTextListe& table, LPCWSTR pszKey, CString& translation) = nullptr;
};

struct CAllocationsEntry : CModuleEntry<CZuweisListe> {
  void (*pfnCompleteSetup)(CZuweisListe& allocations) = nullptr;
  // Builds the evaluation again from "zuweisung.cmp" on the variables as they are now.
  BOOL (*pfnReload)(CZuweisListe& allocations) = nullptr;
  // A standby that became server copies what it left to its server while it was standby.
  void (*pfnTakeOverAsServer)(CZuweisListe& allocations) = nullptr;
};

struct CInterlockingsEntry : CModuleEntry<CVerriegVerw> {
  // The set-up step after the drivers have started.
  void (*pfnSetup)(CVerriegVerw& interlockings) = nullptr;
  // Re-evaluates a variable's interlocking state.
  void (*pfnUpdateInterlockState)(CVariableRT& variable, int n1, int n2, int n3, int n4) = nullptr;
  // Takes over a changed "verriegel.cmp"; FALSE when it could not be read.
  BOOL (*pfnReload)(CVerriegVerw& interlockings) = nullptr;
  // TRUE while an interlock delay or monitoring runs; a reload waits for it to end.
  BOOL (*pfnIsDelayOrMonitoringActive)(CVerriegVerw& interlockings) = nullptr;
};

struct CLineColouringEntry : CModuleEntry<CALCEngine, CProjektRT> {
  CALCSettings* (*pfnCreateSettings)(CProjektRT& projekt) = nullptr;
  void (*pfnDeleteSettings)(CALCSettings* pSettings) = nullptr;
  // Reads the sources and topological interlockings from the project's settings again.
  void (*pfnReadSettings)(CALCSettings& settings) = nullptr;
  CALCEngine* (*pfnCreateEngine)(CProjektRT& projekt, CALCSettings& settings) = nullptr;
  CALCTopCheck* (*pfnCreateTopCheck)(CALCEngine& engine, CALCSettings& settings) = nullptr;
  void (*pfnDeleteTopCheck)(CALCTopCheck* pCheck) = nullptr;
  // The recolouring in every tick of the project's timer (not only once per blink period).
  void (*pfnTick)(CALCEngine& engine) = nullptr;
  // Takes over a changed "alc.cmp" or reloaded variables; FALSE when the file could not be read.
  BOOL (*pfnReload)(CALCEngine& engine) = nullptr;
  // Whether "alc.cmp" was written since the engine read it.
  BOOL (*pfnIsFileChanged)(CALCEngine& engine) = nullptr;
};

struct CScriptProjectEntry : CModuleEntry<CMvbMfcProjectBase, CProjektRT> {
  // Starts the tasks and fires "Active" / fires "Inactive" and stops them: pfnStart, pfnStop.
  // The events before a reload takes over changed files and after it ended.
  void (*pfnPreReload)(CProjektRT& projekt, CMvbMfcProjectBase& project) = nullptr;
  void (*pfnPostReload)(CProjektRT& projekt, CMvbMfcProjectBase& project) = nullptr;
  // Whether the project's script tasks changed, which a reload takes over.
  BOOL (*pfnIsModified)(CMvbMfcProjectBase& project) = nullptr;
};

struct CArchivesEntry : CModuleEntry<CArchivVerw, CProjektRT> {
  BOOL (*pfnIsReady)(CArchivVerw& archives) = nullptr;  // holds archives and is ready
  // The archives start with the main window instead of right after their creation.
  BOOL (*pfnStartsWithMainWindow)(CArchivVerw& archives) = nullptr;
  // A project reload: before it takes over the changed module files (named in the list), and
  // its step for the archives (FALSE when "archiv.cmp" changed and could not be read).
  void (*pfnReloading)(CArchivVerw& archives, BOOL bCheck, const CStringList& changedFiles) = nullptr;
  BOOL (*pfnReload)(CArchivVerw& archives) = nullptr;
  // After the variable manager reloaded its variables.
  void (*pfnRefreshVariableLinks)(CArchivVerw& archives) = nullptr;
};

struct CSchedulerEntry : CModuleEntry<CFpmBaseStorage, CProjektRT> {
  // A project reload: before it takes over the changed module files, and the storage's step.
  void (*pfnReloading)(CFpmBaseStorage& storage, CReloadContext& context) = nullptr;
  BOOL (*pfnReload)(CFpmBaseStorage& storage) = nullptr;
};

struct CAlarmEntry : CModuleEntry<CDlgAlarm, CProjektRT> {
  // The alarm processing's step after the last value of a delivered value list.
  void (*pfnEndOfValueList)(CDlgAlarm& alarms) = nullptr;
  void (*pfnReset)(CDlgAlarm& alarms) = nullptr;
  void (*pfnMarkDataPathFailed)(CDlgAlarm& alarms) = nullptr;
  CAlarmZeileWnd* (*pfnCreateStatusLine)(CProjektRT& projekt, CWnd* pParent) = nullptr;
  void (*pfnSetStatusLine)(CDlgAlarm& alarms, CAlarmZeileWnd* pLine) = nullptr;
  // The status line around a reload: it lets go of the alarm it shows before, and refreshes
  // after (flag 1: completely, 0: its settings and its line).
  void (*pfnReleaseStatusLine)(CDlgAlarm& alarms) = nullptr;
  void (*pfnRefreshStatusLine)(CDlgAlarm& alarms, int nFlag) = nullptr;
};

struct CEventEntry : CModuleEntry<CDlgCel, CProjektRT> {
  // Reads a driver's event block: a 32-bit count, then that many 40-byte event records.
  void (*pfnReadDriverEvents)(CDlgCel& events, CArchive& ar) = nullptr;
  void (*pfnReset)(CDlgCel& events) = nullptr;
  void (*pfnMarkDataPathFailed)(CDlgCel& events) = nullptr;
};

// The project's connection list.
struct CConnectionEntry : CModuleEntry<CVerbindungsListe, CProjektRT> {
  void (*pfnTick)(CVerbindungsListe& connections) = nullptr;
  void (*pfnDisconnect)(CVerbindungsListe& connections, BOOL bStandby) = nullptr;
};

struct CExpiringEntry : CModuleEntry<CExpiringObjectList, CProjektRT> {
  void (*pfnExpire)(CExpiringObjectList& list, DWORD dwNow) = nullptr;
};

struct CSysMathEntry : CModuleEntry<CSysMathGlobal, CProjektRT> {
  void (*pfnInitialisieren)(CSysMathGlobal& sysMath) = nullptr;
  void (*pfnStopAll)(CSysMathGlobal& sysMath) = nullptr;
  void (*pfnLiefereWerte)(CSysMathGlobal& sysMath) = nullptr;
  BOOL (*pfnSystemWertSetzen)(CSysMathGlobal& sysMath, WORD wNumber, DWORD dwValue, BOOL bForward) = nullptr;
  // A system variable of any value (a text, a byte...).
  BOOL (*pfnSystemWertSetzenVariant)(CSysMathGlobal& sysMath, WORD wNumber, const VARIANT& value) = nullptr;
  // A connection advises (bOn) or unadvises a variable of the system, the internal or the
  // math driver; these drivers are served inside the runtime and deliver their values to the
  // project's connection list.
  void (*pfnSystemAdvise)(CSysMathGlobal& sysMath, CVariableRT& variable, BOOL bOn) = nullptr;
  void (*pfnInternAdvise)(CSysMathGlobal& sysMath, CVariableRT& variable, BOOL bOn) = nullptr;
  void (*pfnMathAdvise)(CSysMathGlobal& sysMath, CVariableRT& variable, BOOL bOn) = nullptr;
  // A poke command for the math, the system or the internal driver; the math and the internal
  // drivers answer whether they took it, the system driver whether it wrote it.
  BOOL (*pfnIsPokeForMa)(CSysMathGlobal& sysMath, CDrvCmdPokeValue& cmd) = nullptr;
  BOOL (*pfnPokeForSy)(CSysMathGlobal& sysMath, CDrvCmdPokeValue& cmd) = nullptr;
  BOOL (*pfnIsPokeForIn)(CSysMathGlobal& sysMath, CDrvCmdPokeValue& cmd) = nullptr;
  // A synchronous read of a system variable's value; FALSE without object.
  BOOL (*pfnLeseWert)(CSysMathGlobal& sysMath, DWORD dwVarId, W& value) = nullptr;
  // A variable reload: the old global stops and hands its states to a new reload record; the
  // new global takes them back with what the reload did per driver, then goes.
  CReLoadSysMath* (*pfnBeforeReload)(CSysMathGlobal& sysMath) = nullptr;
  void (*pfnAfterReload)(CSysMathGlobal& sysMath, CReLoadSysMath& reload, const CReloadedVariables& variables) =
      nullptr;
  void (*pfnDeleteReloadRecord)(CReLoadSysMath* pReload) = nullptr;
  void (*pfnGo)(CSysMathGlobal& sysMath) = nullptr;
  // A system variable of any value, forwarded by a client to its server.
  BOOL (*pfnSystemWertSetzenVariantNetz)(CSysMathGlobal& sysMath, WORD wNumber, const VARIANT& value) = nullptr;
};

struct CLockEngineEntry : CModuleEntry<CLockEngine, CProjektRT> {
  void (*pfnTakeServerPart)(CLockEngine& engine) = nullptr;
  // Sets and releases a lock on a variable for a project; TRUE on success.
  BOOL (*pfnLockVariable)(CLockEngine& engine, CProjektRT* pProjekt, CVariableRT& variable, const CString& text1,
                          const CString& text2, const CString& text3) = nullptr;
  BOOL (*pfnUnlockVariable)(CLockEngine& engine, CProjektRT* pProjekt, CVariableRT& variable, const CString& text1,
                            const CString& text2) = nullptr;
  // Whether the user of the identification holds a lock.
  BOOL (*pfnHasLocksOfUser)(CLockEngine& engine, const CString& identification) = nullptr;
  // Whether the variable holds a lock.
  BOOL (*pfnIsLocked)(CLockEngine& engine, const CVariableRT& variable) = nullptr;
  // The refresh after a project reload.
  BOOL (*pfnReload)(CLockEngine& engine) = nullptr;
  // Writes the locks' remanent file; TRUE on success.
  BOOL (*pfnSaveMap)(CLockEngine& engine) = nullptr;
};

struct CTokenEntry : CModuleEntry<QV_CToken, CProjektRT> {
  void (*pfnRelease)(QV_CToken& token) = nullptr;
  BOOL (*pfnCheck)(QV_CToken& token, DWORD dwAction) = nullptr;
};

struct CHelpViewerEntry : CModuleEntry<CHelpViewer, CProjektRT> {
  CString (*pfnFolder)(CHelpViewer& viewer) = nullptr;
};

struct CProfilesEntry : CModuleEntry<CRTProfileManager, CProjektRT> {
  void (*pfnSwitchToUser)(CRTProfileManager& profiles, LPCWSTR pszUser) = nullptr;
  // Refills an open profile dialog (the project's network module calls it on connection events).
  void (*pfnRefreshDialog)(CRTProfileManager& profiles) = nullptr;
};

struct COnlinePrinterEntry : CModuleEntry<COnlinePrinter, CProjektRT> {
  // Finishes the page and deletes the printer: pfnDelete.
  // The status word that a print run hands to the online printer.
  void (*pfnSetStatus)(COnlinePrinter& printer, DWORD dwStatus) = nullptr;
};

struct CSetValuesEntry {
  // Loads the set-value programs file and returns the set-value object for the project.
  CSWPrgList* (*pfnLoadSetValuePrograms)(CProjekt& projekt) = nullptr;
  void (*pfnDelete)(CSWPrgList* pSetValues) = nullptr;
  // Enters a set-value event (the old and the new value text, the variable's unit) into the
  // chronological event list.
  void (*pfnLogSetValueEvent)(CVariableRT& variable, const CString& oldText, const CString& newText, int n1, int n2,
                              int n3, int n4) = nullptr;
};

// The application's own operations that the running project calls.
struct CApplicationEntry {
  // The monitor administration loads the start project's monitor layout.
  void (*pfnLoadMonitorLayout)(CProjektRT& projekt) = nullptr;
  void (*pfnPrepareScriptHost)(CProjektRT& projekt) = nullptr;
  void (*pfnUpdateListActionRights)(CProjektRT& projekt) = nullptr;
  // The key settings of the start project, the first-key setting, the keyboard handler.
  void (*pfnTakeKeySettings)(CProjektRT& projekt) = nullptr;
  void (*pfnSetFirstKey)(INT nFirstKey) = nullptr;
  void (*pfnRefreshKeyboard)() = nullptr;
};

// The network of a running project: its connection (role, flags, sends) and its state machine.
// With no entry a project configured for the network runs alone.
struct CNetworkEntry {
  QV_CNetProjectAdviseSink* (*pfnCreateConnection)(CProjektRT& projekt, LPCWSTR pszServer1, LPCWSTR pszServer2,
                                                   BOOL bDataServer) = nullptr;
  void (*pfnDeleteConnection)(QV_CNetProjectAdviseSink* pConnection) = nullptr;
  QV_CNetSystem* (*pfnCreateNetSystem)(CProjektRT& projekt) = nullptr;
  void (*pfnDeleteNetSystem)(QV_CNetSystem* pNetSystem) = nullptr;

  WORD (*pfnRole)(QV_CNetProjectAdviseSink& connection) = nullptr;
  BOOL (*pfnIsRoutedClient)(QV_CNetProjectAdviseSink& connection) = nullptr;
  BOOL (*pfnIsDataServerStandby)(QV_CNetProjectAdviseSink& connection) = nullptr;
  // Both SERVER1 and SERVER2 are set; [NETZ] DATENSERVER is set.
  BOOL (*pfnIsRedundant)(QV_CNetProjectAdviseSink& connection) = nullptr;
  BOOL (*pfnIsDataServer)(QV_CNetProjectAdviseSink& connection) = nullptr;
  CString (*pfnDataServerName)(QV_CNetProjectAdviseSink& connection) = nullptr;
  // Queues a send to "S", "C" or a computer name.
  BOOL (*pfnSend)(QV_CNetProjectAdviseSink& connection, LPCWSTR pszTarget, WORD wModule, CObject* pMessage,
                  int nPriority, DWORD dwFlags) = nullptr;
  void (*pfnSetShutdown)(QV_CNetProjectAdviseSink& connection) = nullptr;

  int (*pfnState)(QV_CNetSystem& netSystem) = nullptr;
  int (*pfnComputerCount)(QV_CNetSystem& netSystem) = nullptr;
  BOOL (*pfnIsComputerKnown)(QV_CNetSystem& netSystem, LPCWSTR pszComputer) = nullptr;
  CString (*pfnPartnerName)(QV_CNetSystem& netSystem) = nullptr;
  void (*pfnArmServerTimeout)(QV_CNetSystem& netSystem) = nullptr;
  void (*pfnStop)(QV_CNetSystem& netSystem) = nullptr;
  // Queues files for loading and fetches them, waiting in a nested message loop.
  void (*pfnAddLoadFile)(QV_CNetSystem& netSystem, LPCWSTR pszPattern, LPCWSTR pszFolder) = nullptr;
  BOOL (*pfnLoadFilesFromServer)(QV_CNetSystem& netSystem, WORD wModule, BOOL bFlag1, BOOL bFlag2) = nullptr;
  // Tests and clears the mark of a suppressed reload.
  BOOL (*pfnTakeSuppressedReload)(QV_CNetSystem& netSystem) = nullptr;
  // The connection's module registry; it takes a registered descriptor over.
  BOOL (*pfnRegisterModule)(QV_CNetProjectAdviseSink& connection, CNetModuleInfo* pInfo) = nullptr;
  BOOL (*pfnUnregisterModule)(QV_CNetProjectAdviseSink& connection, DWORD dwModule) = nullptr;
  // Takes a module out and waits, answering messages sent to the calling thread, until no
  // dispatch uses it any more; false when it was not registered or the wait timed out.
  BOOL (*pfnUnregisterModuleAndWait)(QV_CNetProjectAdviseSink& connection, DWORD dwModule, DWORD dwTimeout) = nullptr;
  BOOL (*pfnModuleCompareDone)(QV_CNetProjectAdviseSink& connection, DWORD dwModule) = nullptr;
  // The connection's local flag.
  BOOL (*pfnIsLocal)(QV_CNetProjectAdviseSink& connection) = nullptr;
  // Tells the clients that this server closes, waiting for them as the settings ask.
  void (*pfnServerClosing)(QV_CNetSystem& netSystem) = nullptr;
  // A server tells its clients that it is about to reload its project.
  void (*pfnSendProjectUpdate)(QV_CNetSystem& netSystem) = nullptr;
  // A reload has ended: a server tells its clients to reload theirs, a second data server tells
  // its server.
  void (*pfnSendReload)(QV_CNetSystem& netSystem) = nullptr;
  // A reload of the project has finished: the state machine tells its modules and a standby
  // compares its online data.
  void (*pfnServerModulesOnline)(QV_CNetSystem& netSystem) = nullptr;
  void (*pfnSetStandbyHost)(QV_CNetSystem& netSystem, LPCWSTR pszName) = nullptr;

  BOOL IsPresent() const { return pfnCreateConnection != nullptr; }
};

struct CProjektModules {
  // Slots of the configured project.
  CVariablesEntry variables;
  CCounterGroupsEntry counterGroups;
  CScriptsEntry scripts;
  CFunctionsEntry functions;
  CKestrinEntry kestrin;
  CStringTableEntry stringTable;
  // The collection of named font lists, made before the active list, which takes a new name of it.
  CModuleEntry<CSchriftlisten> fontLists;
  CFontsEntry fonts;
  CPalettesEntry palettes;
  CUsersEntry users;
  CModuleEntry<CTemplateList> templates;
  CModuleEntry<CGruppenListe> alarmGroups;   // "groups.bin", kind 1
  CModuleEntry<CGruppenListe> alarmClasses;  // "classes.bin", kind 2
  CModuleEntry<CBereichListe> alarmAreas;
  CModuleEntry<CSymbolLibrary> symbols;
  CAllocationsEntry allocations;
  CProjectRecordEntry<CZeitFktVerw> timeFunctions;
  CInterlockingsEntry interlockings;
  CModuleEntry<CObRezepturenBase> recipeGroups;
  CModuleEntry<CRezepturVerw, CProjektRT> standardRecipes;
  CSetValuesEntry setValues;
  CArchivesEntry archives;
  CSchedulerEntry scheduler;
  CModuleEntry<CVynMenuStorage, CProjektRT> menus;
  CLineColouringEntry lineColouring;
  CScriptProjectEntry scriptProject;
  // The equipment model: created and loaded by the running project, deleted with its models.
  CModuleEntry<CSystemModelManager, CProjektRT> systemModel;

  // Slots of the running project.
  CAlarmEntry alarm;
  CEventEntry events;
  CModuleEntry<CAlarmServerPart, CProjektRT> alarmServer;
  CConnectionEntry connection;
  CExpiringEntry expiring;
  CModuleEntry<CFktQueue, CProjektRT> functionQueue;
  COnlinePrinterEntry onlinePrinter;
  CSysMathEntry sysMath;
  CLockEngineEntry lockEngine;
  CHelpViewerEntry helpViewer;
  CProfilesEntry profiles;
  CModuleEntry<CNetStatistics, CProjektRT> netStatistics;
  CTokenEntry token;
  CNetworkEntry network;

  CApplicationEntry application;
};

// The process's registry.
CProjektModules& GetProjektModules();

// Starts the project's archives when it may: it has archives ready and archives or is a standby.
void StartArchivesWhenReady(CProjektRT& projekt);

// Fills an entry at static initialisation: a module's library defines one with a function that
// sets its operations.
class CProjektModuleRegistrar {
 public:
  explicit CProjektModuleRegistrar(void (*pfnFill)(CProjektModules& modules)) { pfnFill(GetProjektModules()); }
};

// Creates the module into its slot (null when the module is absent or its creation failed).
template <class T, class P>
void CreateModule(const CModuleEntry<T, P>& entry, std::type_identity_t<P>& projekt, T*& pSlot) {
  pSlot = entry.pfnCreate ? entry.pfnCreate(projekt) : nullptr;
}

// Deletes the module of the slot, when there is one, and clears the slot.
template <class T, class P>
void DeleteModule(const CModuleEntry<T, P>& entry, T*& pSlot) {
  T* pModule = pSlot;
  pSlot = nullptr;
  if (pModule && entry.pfnDelete) entry.pfnDelete(pModule);
}

// The load of the slot's module; an absent module counts as loaded.
template <class T, class P>
BOOL LoadModule(const CModuleEntry<T, P>& entry, std::type_identity_t<P>& projekt, T* pModule) {
  return pModule && entry.pfnLoad ? entry.pfnLoad(projekt, *pModule) : TRUE;
}

// A fresh module loaded from its file takes the slot's place; when its load fails, the slot
// keeps its module. TRUE when the fresh one loaded.
template <class T, class P>
BOOL ReplaceByFreshModule(const CModuleEntry<T, P>& entry, std::type_identity_t<P>& projekt, T*& pSlot) {
  T* pFresh = nullptr;
  CreateModule(entry, projekt, pFresh);
  const BOOL bLoaded = pFresh != nullptr && LoadModule(entry, projekt, pFresh);
  if (bLoaded) std::swap(pSlot, pFresh);
  DeleteModule(entry, pFresh);
  return bLoaded;
}

// Calls one operation of the entry on the slot's module when both exist.
template <class T, class P, class... A>
void CallModule(void (*pfn)(P&, T&, A...), std::type_identity_t<P>& projekt, T* pModule,
                std::type_identity_t<A>... args) {
  if (pfn && pModule) pfn(projekt, *pModule, args...);
}
