// Connections: a connection (CVerbindung) is a user's record of the variables it needs (a
// screen, an archive, the alarm handling, a script object...). Per driver it keeps which of
// its variables are advised, waiting to be advised and waiting to be unadvised (a
// CTrbAdviseListe), turns them into advise and unadvise commands to the drivers, enters itself
// into each variable's connection list and hears of every new value through its callback and
// its window. The project's connection list (CVerbindungsListe) makes, finds and removes the
// connections and is the one road by which value lists reach the variables: DeliverValues
// stores them and tells the screen objects and the connections of each variable, in the main
// thread; a standby keeps its drivers' values in CSBWerteListe instead.
#pragma once

#include <memory>
#include <typeinfo>
#include <vector>

#include "platform/framework.h"
#include "qvtools/DeleteWatch.h"
#include "qvtools/QV_ObList.h"
#include "vynor/Treiber/TreiberMaps.h"

class CDrvCmdUnAdviseVar;
class CProjekt;
class CProjektRT;
class CTrb;
class CTrbAdviseRequest;
class CVariableRT;
class CVerbindung;
class CVerbindungsListe;
class QV_CNetStatus;
class SL;
class W;

using CVarRTMap = CMap<DWORD, DWORD, CVariableRT*, CVariableRT*>;
// The advise lists' maps: the walk of CVarRTMap in less memory.
using CVarRTIdMap = CIdMap<CVariableRT*>;
using CVarRTArray = CArray<CVariableRT*, CVariableRT*>;
using CVarIdArray = CArray<DWORD, DWORD>;

// The kinds of connection, chosen by their creators.
enum VERBINDUNG_KINDs : BYTE {
  VERB_KIND_SYSTEM = 0,      // the variable manager's, the value history's, the alarm groups'
  VERB_KIND_SCREEN = 1,      // screen windows: never told about new values
  VERB_KIND_ARCHIVE = 2,     // archives
  VERB_KIND_GENERAL = 3,     // drivers served inside, trends, automation objects...
  VERB_KIND_SB = 4,          // the one "SB" connection of a redundant pair, outside the list
  VERB_KIND_SETVALUE = 5,    // set values and recipes: never advises at the drivers
  VERB_KIND_NET_FLAG = 6,    // variables with run-time flag 1
  VERB_KIND_AUTOMATION = 7,  // automation objects; as kind 4
};

// The message a connection's window receives for a new value: wParam 0, lParam the variable.
inline constexpr UINT WM_VERBINDUNG_NEW_VALUE = WM_USER + 225;

// The callback of a connection: its context and the variable (null at the end of a list for
// kinds 4 and above 6).
using VERBINDUNG_CALLBACK = void (*)(DWORD_PTR dwContext, CVariableRT* pVariable);

// The connection types GetType answers.
enum VERBINDUNG_TYPEs : int { VERB_TYPE_LOCAL = 1, VERB_TYPE_CLIENT = 2, VERB_TYPE_NET = 3 };

// One connection's variables of one driver. The advised map is the base; a variable id is in at
// most one of the to-advise and to-unadvise maps.
class CTrbAdviseListe : public CVarRTIdMap {
 public:
  CTrbAdviseListe(CVerbindung* pOwner, CTrb* pTrb);
  CTrbAdviseListe(const CTrbAdviseListe&) = delete;
  CTrbAdviseListe& operator=(const CTrbAdviseListe&) = delete;
  ~CTrbAdviseListe() = default;

  CTrb* GetTrb() const { return m_pTrb; }
  void SetTrb(CTrb* pTrb) { m_pTrb = pTrb; }
  CVarRTIdMap& GetToAdvise() { return m_toAdvise; }
  CVarRTIdMap& GetToUnadvise() { return m_toUnadvise; }
  BOOL IsAdvised(DWORD dwId) const;
  BOOL IsWaitingForAdvise(DWORD dwId) const;
  BOOL IsWaitingForUnadvise(DWORD dwId) const;

  // A variable not yet advised waits for its advise; TRUE when it was put in.
  BOOL MarkAdvise(CVariableRT* pVariable);
  // An advised variable waits for its unadvise; TRUE when it was advised.
  BOOL MarkUnadvise(CVariableRT* pVariable);
  // Advises the given variables of this driver and every waiting one: attaches the connection
  // to them and, with toDriver, sends the driver one advise command.
  BOOL Advise(BOOL bToDriver, const CVarRTArray* pVariables);
  // Unadvises the given variables of this driver, or every advised one; without final they
  // wait to be advised again.
  BOOL UnAdvise(BOOL bFinal, BOOL bToDriver, const CVarRTArray* pVariables);
  // The new object behind the old one's id, in all three maps.
  void ReplaceObject(CVariableRT* pOld, CVariableRT* pNew);

 private:
  BOOL AttachConnection();
  BOOL CommitAdvise(BOOL bToDriver, CTrbAdviseRequest& cmd);
  // Every advised variable, for a list whose to-unadvise map is empty and whose driver is served
  // outside: the passes walk them in the order that map would take, without making it.
  void UnadviseEvery(BOOL bFinal, BOOL bToDriver, CDrvCmdUnAdviseVar& cmd);
  // walk(fn) calls fn(id, variable) for each of the nVariables to unadvise, in the to-unadvise
  // order.
  template <class WALK>
  void DetachConnection(const WALK& walk);
  template <class WALK>
  void CommitUnadvise(const WALK& walk, INT_PTR nVariables, BOOL bFinal, BOOL bToDriver, CDrvCmdUnAdviseVar& cmd);
  // A variable leaves this connection; the last connection of a variable not advised for good
  // invalidates its value.
  void DetachFrom(CVariableRT& variable);
  CProjektRT* GetProjekt() const;

  CDeleteWatch m_deleteWatch;
  CVerbindung* m_pOwner;
  CVarRTIdMap m_toAdvise;
  CVarRTIdMap m_toUnadvise;
  CTrb* m_pTrb;
};

class CVerbindung : public CMap<DWORD, DWORD, CTrbAdviseListe*, CTrbAdviseListe*> {
  DECLARE_DYNAMIC(CVerbindung)

 public:
  // Appends itself to the project's connection list unless it is of kind 4; a kind-3
  // connection without a name is named "VALLG%p" after its own address.
  CVerbindung(CProjektRT* pProjekt, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext,
              VERBINDUNG_CALLBACK pfnCallback, HWND hWnd);
  // Kind 3, named after its address.
  CVerbindung(CProjektRT* pProjekt, DWORD_PTR dwContext, VERBINDUNG_CALLBACK pfnCallback, HWND hWnd);
  // Empty, in no list.
  CVerbindung();
  // Copies nothing of the source.
  CVerbindung(const CVerbindung&);
  CVerbindung& operator=(const CVerbindung&) = delete;
  // Unadvises every variable, deletes the advise lists, leaves the list (kinds 3 and 5) and
  // tells the other projects it served that it is gone.
  ~CVerbindung() override;

  // The factory: an existing connection of that kind and name (a kind-3 one without name is
  // always new), the list's kind-4 connection, or a new one.
  static CVerbindung* CreateVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext,
                                       VERBINDUNG_CALLBACK pfnCallback, HWND hWnd);
  // A new kind-3 connection of the caller's own, for its reads: by the project's network role
  // as the factory makes it (a client reads at its server, the active data server also at its
  // partner), a plain one when the project has no connection list.
  static std::unique_ptr<CVerbindung> CreateReadVerbindung(CProjektRT* pProjekt, DWORD_PTR dwContext,
                                                           VERBINDUNG_CALLBACK pfnCallback);
  // Removes the first connection of that kind and name from the list and deletes it (TRUE);
  // without one, kind 4 deletes the list's kind-4 connection (FALSE).
  static BOOL RemoveVerbindung(CVerbindungsListe* pListe, BYTE byKind, LPCWSTR pszName);

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  BYTE GetKind() const { return m_byKind; }
  const CString& GetName() const { return m_strName; }
  const CString& GetSecondName() const { return m_strSecondName; }
  void SetSecondName(const CString& strName) { m_strSecondName = strName; }
  DWORD_PTR GetContext() const { return m_dwContext; }
  VERBINDUNG_CALLBACK GetCallback() const { return m_pfnCallback; }
  // The project whose connection this one serves (cross-project connections).
  CProjektRT* GetSourceProjekt() const { return m_pSourceProjekt; }
  void SetSourceProjekt(CProjektRT* pProjekt) { m_pSourceProjekt = pProjekt; }
  CDeleteWatch& GetDeleteWatch() { return m_deleteWatch; }
  BOOL IsKind(BYTE byKind, LPCWSTR pszName) const;
  // The advise list of that driver, or null.
  CTrbAdviseListe* GetAdviseListe(DWORD dwTrbId) const;

  virtual BOOL RemoveVariable(CVariableRT* pVariable);
  virtual BOOL AddVariable(CVariableRT* pVariable);
  virtual int GetType() const { return VERB_TYPE_LOCAL; }
  // Tells the callback and the window about a new value as the kind asks; always TRUE.
  virtual BOOL OnNewValue(CVariableRT* pVariable);
  virtual BOOL Advise(const CVarRTArray* pVariables, BOOL bFlag);
  virtual BOOL UnAdvise(const CVarRTArray* pVariables, BOOL bFlag);
  virtual BOOL IsForClient(LPCWSTR) const { return FALSE; }
  virtual void DeleteAdviseLists();
  // A null driver drops the driver's advise list; another becomes the list's driver.
  virtual void SetDriver(DWORD dwTrbId, CTrb* pTrb);
  virtual void CollectAdvisedMap(CVarRTMap& advised) const;
  virtual void CollectAdvisedArrays(CVarRTArray& advised, CVarRTArray* pWaiting) const;
  virtual void CollectAdvised(CVarRTArray& advised, CMap<CProjekt*, CProjekt*, CVarIdArray*, CVarIdArray*>* pOthers) const;
  virtual BOOL AdviseByIds(const CVarIdArray& ids, const CMap<CProjekt*, CProjekt*, CVarIdArray*, CVarIdArray*>* pOthers,
                           BOOL bFlag);

  // TRUE when a driver's variable, or a variable served for it by another project, is advised.
  BOOL HasAdvised() const;
  // Whether OnNewValue can tell anybody of a variable's new value. A screen window's connection
  // of this class itself is never told (its OnNewValue does nothing), so the delivery of a value
  // asks it neither HasAdvised nor OnNewValue; a derived class decides in its own OnNewValue.
  bool IsToldOfValues() const { return m_byKind != VERB_KIND_SCREEN || &typeid(*this) != &typeid(CVerbindung); }
  // Empties every advise list's to-advise map.
  void ClearPendingAdvise();
  // A reload replaced the old variable object (by the new one, or by none when it went).
  void ReplaceVariable(CVariableRT* pOld, CVariableRT* pNew, BOOL bFlag);
  // Unadvises cross-project variables at their own projects; for good forgets them.
  void UnadviseOtherProjects(const CVarRTArray* pVariables, BOOL bForGood);
  // The other project is going: its variables are forgotten without a call to it.
  void ForgetOtherProjekt(CProjekt* pOther);
  // The set-value level of the project's external drivers (not simulation drivers).
  static BOOL SetSollwertebene(CProjektRT* pProjekt, BOOL bOn);

 protected:
  using COthersMap = CMap<CProjekt*, CProjekt*, CVarIdArray*, CVarIdArray*>;

  CTrbAdviseListe* GetOrCreateAdviseListe(DWORD dwTrbId);
  BOOL AdviseOtherProjects();
  void ForgetOtherProjects();
  void ForgetIds(CProjekt* pOther, const CVarIdArray& ids);
  // The advise lists, copied, so that a pass survives lists dropped meanwhile.
  std::vector<CTrbAdviseListe*> AdviseLists() const;
  const COthersMap* GetOtherProjects() const { return m_pOthers.get(); }

 private:
  void Init(CProjektRT* pProjekt, BYTE byKind, LPCWSTR pszName, DWORD_PTR dwContext, VERBINDUNG_CALLBACK pfnCallback,
            HWND hWnd);
  void Notify(CVariableRT* pVariable);
  // HasAdvised's part for the projects served, apart so that the test of the own lists, made
  // for every new value, stays short.
  BOOL HasAdvisedForOthers() const;
  // fn(advise list) for every driver's list; fn(project, ids) for every project served.
  template <class FN>
  void ForEachListe(FN fn) const {
    ForEachAssoc(*this, [&](DWORD, CTrbAdviseListe* pListe) { fn(*pListe); });
  }
  template <class FN>
  static void ForEachOther(const COthersMap& others, FN fn) {
    ForEachAssoc(others, [&](CProjekt* pOther, CVarIdArray* pIds) { fn(pOther, *pIds); });
  }
  void ReplaceAdvisedVariable(CTrbAdviseListe& liste, CVariableRT* pOld, CVariableRT* pNew, BOOL bFlag);
  CVerbindungsListe* GetListe() const;

  CDeleteWatch m_deleteWatch;
  CProjektRT* m_pProjekt = nullptr;
  BYTE m_byKind = VERB_KIND_GENERAL;
  CString m_strName;
  CString m_strSecondName;
  DWORD_PTR m_dwContext = 0;
  VERBINDUNG_CALLBACK m_pfnCallback = nullptr;
  HWND m_hWnd = nullptr;
  std::unique_ptr<COthersMap> m_pOthers;
  CProjektRT* m_pSourceProjekt = nullptr;
};

// The standby's buffer of its drivers' values: kept for the watchdog time-out plus a third,
// replayed when the standby takes over.
class CSBWerteListe {
 public:
  explicit CSBWerteListe(CProjektRT* pProjekt);
  CSBWerteListe(const CSBWerteListe&) = delete;
  CSBWerteListe& operator=(const CSBWerteListe&) = delete;
  ~CSBWerteListe();

  // Takes every value out of the list: values of Standby variables go to the server at once,
  // the others are kept; at most every 10 s the old ones are dropped.
  BOOL AddValues(SL* pValues);
  // Drops every value older than the keep period.
  void PurgeOld();
  // Copies of a reload's written-back values join the buffer without a fresher value of their
  // channel being replayed before them: each goes in front of the first buffered value of its
  // channel with a later time stamp, else to the end. A value whose channel holds one of the
  // same time stamp stays out, and so does one of an unknown or a Standby variable (those went
  // to the server when they came).
  void MergeValues(const SL& values);
  // The buffer itself, oldest first.
  SL& GetValues() { return *m_pValues; }
  DWORD GetKeepSeconds() const { return m_dwKeepSeconds; }
  BOOL IsReplaying() const { return m_bReplaying; }
  void SetReplaying(BOOL b) { m_bReplaying = b; }
  // The standby takes over: the buffered values of the keep period go to the variables, the
  // value history and the alarms, at most five passes while new values keep arriving.
  void Replay(CVerbindungsListe& liste);

 private:
  // The buffer's positions of each channel's values, oldest first.
  using ChannelPositions = std::vector<POSITION>;
  void MergeValue(const class WS& value, ChannelPositions& channel);

  CProjektRT* m_pProjekt;
  std::unique_ptr<SL> m_pValues;
  DWORD m_dwKeepSeconds;
  DWORD m_dwNextPurge;
  BOOL m_bReplaying = FALSE;
  CCriticalSection m_lock;
};

class CVerbindungsListe : public QV_CObListSync {
 public:
  // A standby that is not a redundant data-server project keeps a standby value buffer.
  explicit CVerbindungsListe(CProjektRT* pProjekt);
  CVerbindungsListe(const CVerbindungsListe&) = delete;
  CVerbindungsListe& operator=(const CVerbindungsListe&) = delete;
  // Deletes the entries, the kind-4 connection, the buffers.
  ~CVerbindungsListe() override;

  CProjektRT* GetProjekt() const { return m_pProjekt; }
  CVerbindung* GetSBVerbindung() const { return m_pSBVerbindung; }
  void SetSBVerbindung(CVerbindung* pVerbindung) { m_pSBVerbindung = pVerbindung; }
  CSBWerteListe* GetSBWerteListe() const { return m_pSBWerte.get(); }
  void CreateSBWerteListe();

  // The first entry of that kind (and name, when given); none and kind 4: the kind-4 one.
  CVerbindung* FindVerbindung(BYTE byKind, LPCWSTR pszName);
  // Takes a kind-3 or kind-5 connection out of the list.
  BOOL Detach(CVerbindung* pVerbindung);
  void ForAllSetDriver(DWORD dwTrbId, CTrb* pTrb);
  void RemoveNetConnections(LPCWSTR pszComputer);
  void AdviseAll(BOOL bFlag, BOOL bWithSB, BOOL bAllKinds);
  void UnadviseAll(const CVarRTArray* pVariables, BOOL bFlag, BOOL bWithSB);
  void UnadviseVariables(const CVarRTMap& variables, BOOL bFlag, BOOL bWithSB);
  // A variable's connections at the project start: the alarm-group connections for variables
  // advised for good, the kind-6 one for variables with run-time flag 1. pSystem is the
  // project's own connection (system kind, no name), which takes a variable advised for good
  // that no alarm group takes.
  void ConnectVariable(CVariableRT* pVariable, CVerbindung* pSystem);
  void DeleteAll();
  // The network and the reload (without network only the local cases are reached).
  void AdvisePending(BOOL bFlag, BOOL bWithSB);
  void ReplaceVariableAll(CVariableRT* pOld, CVariableRT* pNew, BOOL bFlag);
  void RebuildSBVerbindung();
  BOOL MarkAllVariablesNoServer();

  // The network: the server's connection for a client's connection (kind and key), made when
  // there is none; the status callbacks of network module 1 per role; the module-1 handlers;
  // the steps of the standby's take-over and return.
  CVerbindung* GetNetVerbindung(BYTE byKind, LPCWSTR pszKey, LPCWSTR pszComputer);
  BOOL OnNetStatusSrv(const QV_CNetStatus& status);
  BOOL OnNetStatusCli(const QV_CNetStatus& status);
  BOOL OnNetStatusSB(const QV_CNetStatus& status);
  BOOL OnNetMessageSrv(CObject* pMessage);
  BOOL OnNetMessageCli(CObject* pMessage);
  BOOL OnSbToServerBegin();
  BOOL OnSbToServerEnd();
  BOOL OnServerToSbBegin();
  BOOL OnSbValid();

  // The drivers whose start a standby awaits before it tells the network that its variable
  // connections are ready: entered when a driver starts, taken out when the start is complete
  // or, for a deferred start, when its plug-in announces it. Elsewhere the set stays empty.
  // A driver of a standby starts: noted with the value 0 (one entry per driver).
  void AddStandbyDriver(DWORD dwTrbId);
  void WaitForDriver(DWORD dwTrbId) { AddStandbyDriver(dwTrbId); }
  void AwaitDriverStart(DWORD dwTrbId) { m_awaitedDrivers.SetAt(dwTrbId, 0); }
  // The value noted for the driver; FALSE when none is.
  BOOL LookupStandbyDriver(DWORD dwTrbId, DWORD& dwValue) const { return m_awaitedDrivers.Lookup(dwTrbId, dwValue); }
  // Out of the set without telling the network.
  void ForgetDriverStart(DWORD dwTrbId) { m_awaitedDrivers.RemoveKey(dwTrbId); }
  void DriverStarted(DWORD dwTrbId);
  BOOL IsDriverStartAwaited(DWORD dwTrbId) const;
  BOOL IsWaitingForDrivers() const { return !m_awaitedDrivers.IsEmpty(); }
  // Set when the server's driver images arrived; the standby clears it when it asks. The main
  // window's wait for the images ends when it is set.
  BOOL IsImagesReceived() const { return m_dwImagesReceived != 0; }
  void SetImagesReceived(BOOL bReceived) { m_dwImagesReceived = bReceived ? 1 : 0; }

  // Value delivery, main thread only. DeliverValues stores every value of the list in its
  // variable and tells the variable's screen objects and connections; the caller keeps and
  // deletes the list (left empty when the values were taken over). fromDriver: the values
  // come from a driver of this computer. Always TRUE.
  BOOL DeliverValues(SL* pValues, BOOL bFromDriver);
  // Hands out a list's values one at a time, each valid until the next; null for a value it
  // cannot read, and then for the rest of the list.
  class CRecordReader {
   public:
    virtual const class WS* Next() = 0;

   protected:
    ~CRecordReader() = default;
  };
  // The same delivery for a list read while it is delivered: the channels of its values known
  // before, each value read from the reader just before it is stored. FALSE, nothing read, while
  // a delivery runs (the caller then reads the list whole and delivers it).
  BOOL DeliverRecords(const std::vector<DWORD>& channels, CRecordReader& reader, BOOL bFromDriver);
  // After a reload: the values its snapshot wrote back, already stored in their variables,
  // reach the variables' screen objects and connections.
  void ReAdviseValues(const SL& values);
  // After a reload on a standby: the same values join the standby buffer (MergeValues).
  void ReAdviseStandby(const SL& values);
  // The standby's road: the values move into the standby buffer. Always TRUE.
  BOOL BufferValuesSB(SL* pValues);
  BOOL IsReplayingSB() const { return m_pSBWerte && m_pSBWerte->IsReplaying(); }
  // Delivers the values that arrived while a delivery was running; the project's cyclic step
  // calls it too.
  void DeliverDeferred();
  // After a value was stored in the variable: counters, reaction matrix, screen objects and
  // connections, dependent variables. The OR of the reaction-matrix results.
  int AfterValueStored(const W* pValue, CVariableRT* pVariable);
  void DistributeValue(CVariableRT* pVariable);
  // Every connection with advised variables hears of the end of a list.
  void NotifyAdvisedConnections();

 private:
  void DeliverValue(const class WS& value, BOOL bFromDriver);
  // The delivery of nValues values: channelAt(n, dwKanal) gives the channel of value n ahead of
  // time (false for an entry that is no value), valueAt(n) the value itself (or null).
  template <class ChannelAt, class ValueAt>
  void DeliverEach(std::size_t nValues, ChannelAt channelAt, ValueAt valueAt, BOOL bFromDriver);
  // Modules 1, 6 and 7 while the project has a network connection.
  void RegisterNetModules();
  void UnregisterNetModules();
  // The standby's file comparison: the server's driver images, and the main window waits for
  // them once the request went out.
  void RequestDriverImages();
  void ShowImageWait();
  // fn(client connection) for every connection that advises through the server.
  template <class FN>
  void ForEachClientConnection(FN fn);

  CProjektRT* m_pProjekt;
  CMap<DWORD, DWORD, DWORD, DWORD> m_awaitedDrivers{10};
  std::unique_ptr<CSBWerteListe> m_pSBWerte;
  std::unique_ptr<SL> m_pDeferred;
  CVerbindung* m_pSBVerbindung = nullptr;
  BOOL m_bNetRegistered = FALSE;
  DWORD m_dwImagesReceived = 0;
};
