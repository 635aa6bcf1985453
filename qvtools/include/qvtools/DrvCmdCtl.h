// The commands that steer a driver around its normal work: configuration (9), data types (11),
// browsing (16), reload (17), configuration properties (21-23), driver images (19, 20) and
// terminate (14).
#pragma once

#include "qvtools/DrvCmdReq.h"
#include "qvtools/QV_Variant.h"

// Runs the driver's configuration under a parent window; answered with the whole stream.
class CDrvCmdConfig : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdConfig)

 public:
  explicit CDrvCmdConfig(HWND hParent = nullptr) : CCmdDrv(CMD_CONFIG), m_hParent(hParent) {}
  CDrvCmdConfig(const CDrvCmdConfig& source) : CCmdDrv(CMD_CONFIG) { Assign(&source); }
  CDrvCmdConfig& operator=(const CDrvCmdConfig& source) {
    Assign(&source);
    return *this;
  }

  // The configuration's own result; the command's result code is CCmdDrv's.
  DWORD GetResult() const { return m_dwResult; }
  void SetResult(DWORD dwResult) { m_dwResult = dwResult; }
  HWND GetParent() const { return m_hParent; }
  void SetParent(HWND hParent) { m_hParent = hParent; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override { Serialize(ar); }

 private:
  DWORD m_dwResult = 0;
  HWND m_hParent = nullptr;
};

// Hands the driver the project's data types; answered with the result.
class CDrvCmdSetTypeInfo : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdSetTypeInfo)

 public:
  CDrvCmdSetTypeInfo() : CCmdDrv(CMD_SET_TYPE_INFO) {}
  CDrvCmdSetTypeInfo(QV_CDrvTypeInfo* pDrvTypen, bool bOwner)
      : CCmdDrv(CMD_SET_TYPE_INFO), m_pDrvTypen(pDrvTypen), m_bOwner(bOwner) {}
  CDrvCmdSetTypeInfo(const CDrvCmdSetTypeInfo& source) : CCmdDrv(CMD_SET_TYPE_INFO) { Assign(&source); }
  CDrvCmdSetTypeInfo& operator=(const CDrvCmdSetTypeInfo& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdSetTypeInfo() override { Release(); }

  QV_CDrvTypeInfo* GetDrvTypen() const { return m_pDrvTypen; }
  void SetDrvTypen(QV_CDrvTypeInfo* pDrvTypen);
  void DupDrvTypen(const QV_CDrvTypeInfo* pDrvTypen);
  QV_CDrvTypeInfo* Detach();
  // The owner flag of every type list, of the map and of the command.
  void SetOwner(bool bOwner);
  bool IsOwner() const { return m_bOwner; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;

 private:
  // Lets go of the map, deleting it when owned.
  void Release();

  QV_CDrvTypeInfo* m_pDrvTypen = nullptr;
  bool m_bOwner = true;
};

// Browses the controller through the driver; the base block comes first. Answered with the
// whole stream.
class CDrvCmdBrowse : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdBrowse)

 public:
  CDrvCmdBrowse() : CCmdDrv(CMD_BROWSE) {}
  CDrvCmdBrowse(const CDrvCmdBrowse& source) : CCmdDrv(CMD_BROWSE) { Assign(&source); }
  CDrvCmdBrowse& operator=(const CDrvCmdBrowse& source) {
    Assign(&source);
    return *this;
  }

  DWORD GetSelector() const { return m_dwSelector; }
  void SetSelector(DWORD dwSelector) { m_dwSelector = dwSelector; }
  LONG GetParam() const { return m_lParam; }
  void SetParam(LONG lParam) { m_lParam = lParam; }
  const CString& GetRequest() const { return m_strRequest; }
  void SetRequest(LPCTSTR lpszText) { m_strRequest = lpszText; }
  const CString& GetReply() const { return m_strReply; }
  void SetReply(LPCTSTR lpszText) { m_strReply = lpszText; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override { Serialize(ar); }

 private:
  DWORD m_dwSelector = 0;
  LONG m_lParam = 0;
  CString m_strRequest;
  CString m_strReply;
};

// Brings a running driver up to date after a reload of the project; answered with the result.
class CDrvCmdReLoad : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdReLoad)

 public:
  CDrvCmdReLoad() : CCmdDrv(CMD_RELOAD) {}
  CDrvCmdReLoad(const CDrvCmdReLoad& source) : CCmdDrv(CMD_RELOAD) { Assign(&source); }
  CDrvCmdReLoad& operator=(const CDrvCmdReLoad& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdReLoad() override { ReleaseTypes(); }

  QV_CDrvTypeInfo* GetDrvTypen() const { return m_pDrvTypen; }
  // Holds the map; bOwner: the command deletes it.
  void SetDrvTypen(QV_CDrvTypeInfo* pDrvTypen, bool bOwner);
  QV_CDrvVariableArray& GetList(int nIndex) { return m_Lists[nIndex]; }
  const QV_CDrvVariableArray& GetList(int nIndex) const { return m_Lists[nIndex]; }
  bool GetNewSettings() const { return m_bNewSettings; }
  void SetNewSettings(bool bNew) { m_bNewSettings = bNew; }
  CString& Text1() { return m_strText1; }
  CString& Text2() { return m_strText2; }
  QV_CMemFile& GetDrvCfg() { return m_DrvCfg; }
  CArray<CString, const CString&>& GetTexts() { return m_Texts; }
  WORD GetPort1() const { return m_wPort1; }
  void SetPort1(WORD wPort) { m_wPort1 = wPort; }
  WORD GetPort2() const { return m_wPort2; }
  void SetPort2(WORD wPort) { m_wPort2 = wPort; }
  DWORD GetTimeout() const { return m_dwTimeout; }
  void SetTimeout(DWORD dwTimeout) { m_dwTimeout = dwTimeout; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;

 private:
  void ReleaseTypes();

  QV_CDrvTypeInfo* m_pDrvTypen = nullptr;
  bool m_bOwnTypes = false;
  QV_CDrvVariableArray m_Lists[3] = {{true, RUNTIME_CLASS(CDrvVariable)},
                                     {true, RUNTIME_CLASS(CDrvVariable)},
                                     {true, RUNTIME_CLASS(CDrvVariable)}};
  bool m_bNewSettings = false;
  CString m_strText1;
  QV_CMemFile m_DrvCfg{1024};
  CArray<CString, const CString&> m_Texts;
  CString m_strText2;
  WORD m_wPort1 = 0;
  WORD m_wPort2 = 0;
  DWORD m_dwTimeout = 0;
};

// Configuration properties: the list (21), one value read (22) or written (23). Answered with
// the whole stream.
class CDrvCmdCfgProp : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdCfgProp)

 public:
  explicit CDrvCmdCfgProp(CMDs cmd = CMD_CFG_PROP_LIST) : CCmdDrv(cmd) {}
  CDrvCmdCfgProp(const CDrvCmdCfgProp& source) : CCmdDrv(CMD_CFG_PROP_LIST) { Assign(&source); }
  CDrvCmdCfgProp& operator=(const CDrvCmdCfgProp& source) {
    Assign(&source);
    return *this;
  }

  const CString& GetName() const { return m_strName; }
  void SetName(LPCTSTR lpszName) { m_strName = lpszName; }
  QV_CVariant& GetValue() { return m_Value; }
  const QV_CVariant& GetValue() const { return m_Value; }
  CStringList& GetNames() { return m_Names; }
  CList<WORD, WORD>& GetTypes() { return m_Types; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override { Serialize(ar); }

 private:
  CString m_strName;
  QV_CVariant m_Value;
  CStringList m_Names{10};
  CList<WORD, WORD> m_Types{10};
};

// Driver images: fetched for a list of channels (19) or handed to the driver (20).
class CDrvCmdRemImg : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdRemImg)

 public:
  enum CAUSEs : DWORD { CAUSE_NONE = 0, CAUSE_START = 1, CAUSE_STOP = 2, CAUSE_ALIGN = 3 };

  explicit CDrvCmdRemImg(CMDs cmd = CMD_REM_IMG_GET, CAUSEs cause = CAUSE_NONE) : CCmdDrv(cmd), m_Cause(cause) {}
  CDrvCmdRemImg(const CArray<DWORD, DWORD>& ids, CAUSEs cause);
  CDrvCmdRemImg(const QV_CMemFile& images, CAUSEs cause);
  CDrvCmdRemImg(const CDrvCmdRemImg& source) : CCmdDrv(CMD_REM_IMG_GET) { Assign(&source); }
  CDrvCmdRemImg& operator=(const CDrvCmdRemImg& source) {
    Assign(&source);
    return *this;
  }

  CArray<DWORD, DWORD>& GetIds() { return m_Ids; }
  QV_CMemFile& GetImages() { return m_Images; }
  CAUSEs GetCause() const { return m_Cause; }
  void SetCause(CAUSEs cause) { m_Cause = cause; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  // 19: the stream without the identifiers. 20: the base answer block, so that the driver's
  // result reaches the sender.
  void Answer(CArchive& ar) override;

 private:
  CArray<DWORD, DWORD> m_Ids;
  QV_CMemFile m_Images{1024};
  CAUSEs m_Cause = CAUSE_NONE;
};

// Ends the driver; answered with the result.
class CDrvCmdTerminate : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdTerminate)

 public:
  CDrvCmdTerminate() : CCmdDrv(CMD_TERMINATE) {}
  CDrvCmdTerminate(const CDrvCmdTerminate& source) : CCmdDrv(CMD_TERMINATE) { Assign(&source); }
  CDrvCmdTerminate& operator=(const CDrvCmdTerminate& source) {
    Assign(&source);
    return *this;
  }

  void Serialize(CArchive& ar) override;
};
