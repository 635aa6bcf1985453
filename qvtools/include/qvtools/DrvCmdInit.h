// The main traffic to a driver: initialisation (1), advising (4) and withdrawing (5) variables,
// and writing values (3). Each request is its own block followed by the base block; each
// answer is the base answer block.
#pragma once

#include "qvtools/CmdDrvBase.h"
#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/WP_WS.h"

using QV_CWPArray = QV_CArray<WP*, WP*, WP>;

// Holds the data of four driver requests. A sender fills a command through its constructor or
// setters, the inherited Write puts it into a file, and the result comes back through the
// inherited Answer, which no class here overrides. Initialisation carries plain settings and a
// configuration file, advising and poking carry lists of objects, and withdrawing carries
// identifiers. Assignment goes through the virtual Assign in each class, so a new field that
// Assign leaves out is silently lost in a copy.
class CDrvInit : public CCmdDrv {
  DECLARE_SERIAL(CDrvInit)

 public:
  // Only the default is named, but the fixed DWORD type lets the enum hold any other 32-bit number
  // too.
  enum DRV_NET_TOPOLOGY : DWORD { NET_TOPOLOGY_DEFAULT = 1 };

  CDrvInit() : CCmdDrv(CMD_INIT) {}
  // Four text pointers in a row and two adjacent ports mean that swapped arguments still compile.
  // The order also differs from that of the members: the help path comes early here.
  CDrvInit(WORD wPrjVersion, const CString& strHelpPath, const CString& strRTDataPath, LPCTSTR lpszPrjName,
           LPCTSTR lpszPrjPath, LPCTSTR lpszTopic, LPCTSTR lpszDataPath, const QV_CMemFile& drvCfg, LONG lRT,
           RUN_STATEs mode, LPCTSTR lpszSimulProject, WORD wSimulPort, WORD wSimulEvPort, DWORD dwDrvID,
           DRV_NET_TOPOLOGY netTopology, DWORD dwTOImageAlign);
  // The base part starts with the command code, then Assign copies the rest. Inside a constructor
  // the virtual call runs this class's Assign, even when a derived object is being built.
  CDrvInit(const CDrvInit& source) : CCmdDrv(CMD_INIT) { Assign(&source); }
  CDrvInit& operator=(const CDrvInit& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvInit() override = default;

  WORD GetPrjVersion() const { return m_wPrjVersion; }
  void SetPrjVersion(WORD wVersion) { m_wPrjVersion = wVersion; }
  const CString& GetPrjName() const { return m_strPrjName; }
  const CString& GetPrjPath() const { return m_strPrjPath; }
  const CString& GetTopic() const { return m_strTopic; }
  const CString& GetDataPath() const { return m_strDataPath; }
  void SetDataPath(LPCTSTR lpszPath) { m_strDataPath = lpszPath; }
  const CString& GetRTDataPath() const { return m_strRTDataPath; }
  void SetRTDataPath(LPCTSTR lpszPath) { m_strRTDataPath = lpszPath; }
  const CString& GetHelpPath() const { return m_strHelpPath; }
  void SetHelpPath(LPCTSTR lpszPath) { m_strHelpPath = lpszPath; }
  // CDrvCfg::Load reads from the file's current position on, so that position matters before
  // loading from here.
  QV_CMemFile& GetDrvCfg() { return m_DrvCfg; }
  const QV_CMemFile& GetDrvCfg() const { return m_DrvCfg; }
  LONG GetRT() const { return m_lRT; }
  void SetRT(LONG lRT) { m_lRT = lRT; }
  RUN_STATEs GetMode() const { return m_Mode; }
  void SetMode(RUN_STATEs mode) { m_Mode = mode; }
  const CString& GetSimulProject() const { return m_strSimulProject; }
  WORD GetSimulPort() const { return m_wSimulPort; }
  WORD GetSimulEvPort() const { return m_wSimulEvPort; }
  DWORD GetDrvID() const { return m_dwDrvID; }
  DRV_NET_TOPOLOGY GetNetTopology() const { return m_NetTopology; }
  DWORD GetTOImageAlign() const { return m_dwTOImageAlign; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;

 private:
  WORD m_wPrjVersion = 0;
  CString m_strPrjName;
  CString m_strPrjPath;
  CString m_strTopic;
  CString m_strDataPath;
  CString m_strRTDataPath;
  CString m_strHelpPath;
  QV_CMemFile m_DrvCfg{1024};
  LONG m_lRT = 0;
  // 1 is none of the states the drivers act on (8, 16, 17, 18), so a default-built command asks
  // for none of them until a mode is set.
  RUN_STATEs m_Mode = RUN_STATE_DEFAULT;
  CString m_strSimulProject;
  WORD m_wSimulPort = 0;
  WORD m_wSimulEvPort = 0;
  DWORD m_dwDrvID = 0;
  DRV_NET_TOPOLOGY m_NetTopology = NET_TOPOLOGY_DEFAULT;
  DWORD m_dwTOImageAlign = 0;
};

class CDrvCmdAdviseVar : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdAdviseVar)

 public:
  CDrvCmdAdviseVar() : CCmdDrv(CMD_ADVISE_VAR) {}
  // Takes owner flag and item class of the list; an owning list's variables are copied.
  explicit CDrvCmdAdviseVar(const QV_CDrvVariableArray& variables);
  CDrvCmdAdviseVar(const CDrvCmdAdviseVar& source);
  CDrvCmdAdviseVar& operator=(const CDrvCmdAdviseVar& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdAdviseVar() override = default;

  // This is the command's own list, which ReleaseRequest empties; read what is needed from it
  // before then.
  QV_CDrvVariableArray& GetArrDefVar() { return m_ArrDefVar; }
  const QV_CDrvVariableArray& GetArrDefVar() const { return m_ArrDefVar; }
  // The list owns the variable from then on.
  void Add(CDrvVariable* pVariable) { m_ArrDefVar.Add(pVariable); }
  const CString& GetVerbName() const { return m_strVerbName; }
  void SetVerbName(LPCTSTR lpszName) { m_strVerbName = lpszName; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  // The answer carries the result alone: the variables go once they are written.
  void ReleaseRequest() override { m_ArrDefVar.RemoveAll(); }

 protected:
  // One owning entry of the list as read (the list owns the result).
  virtual CDrvVariable* LoadVariable(CArchive& ar, const CRuntimeClass* pClass) {
    // An owning list deletes what is returned here, so an override must return a separate heap
    // object for each entry.
    return vyn::LoadItem<CDrvVariable>(ar, pClass);
  }

 private:
  QV_CDrvVariableArray m_ArrDefVar{true, RUNTIME_CLASS(CDrvVariable)};
  CString m_strVerbName;
};

class CDrvCmdUnAdviseVar : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdUnAdviseVar)

 public:
  CDrvCmdUnAdviseVar() : CCmdDrv(CMD_UNADVISE_VAR) {}
  explicit CDrvCmdUnAdviseVar(const CArray<DWORD, DWORD>& ids) : CCmdDrv(CMD_UNADVISE_VAR) { SetArrVar(ids); }
  CDrvCmdUnAdviseVar(const CDrvCmdUnAdviseVar& source) : CCmdDrv(CMD_UNADVISE_VAR) { Assign(&source); }
  CDrvCmdUnAdviseVar& operator=(const CDrvCmdUnAdviseVar& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdUnAdviseVar() override = default;

  CArray<DWORD, DWORD>& GetArrVar() { return m_ArrVar; }
  const CArray<DWORD, DWORD>& GetArrVar() const { return m_ArrVar; }
  // Replaces the whole list: {5, 6} over {1, 2, 3} leaves {5, 6}.
  void SetArrVar(const CArray<DWORD, DWORD>& ids) { m_ArrVar.Copy(ids); }
  const CString& GetVerbName() const { return m_strVerbName; }
  void SetVerbName(LPCTSTR lpszName) { m_strVerbName = lpszName; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;

 private:
  CArray<DWORD, DWORD> m_ArrVar;
  CString m_strVerbName;
};

class CDrvCmdPokeValue : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdPokeValue)

 public:
  CDrvCmdPokeValue() : CCmdDrv(CMD_POKE_VALUE) {}
  CDrvCmdPokeValue(const CDrvCmdPokeValue& source);
  CDrvCmdPokeValue& operator=(const CDrvCmdPokeValue& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdPokeValue() override = default;

  // A value added through this reference belongs to the owning list as well, so it must be on the
  // heap and have no second owner.
  QV_CWPArray& GetData() { return m_Data; }
  const QV_CWPArray& GetData() const { return m_Data; }
  // The command owns the value from then on.
  void Add(WP* pValue) { m_Data.Add(pValue); }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;

 private:
  // The entries are pointers, so a CDSelect_1_N, which derives from WP, can stand in the same
  // list. ReleaseRequest is not overridden here, so the values stay held after writing.
  QV_CWPArray m_Data{true, RUNTIME_CLASS(WP)};
};
