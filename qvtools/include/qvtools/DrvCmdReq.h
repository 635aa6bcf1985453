// The request commands: a request with a data block (8), the primary objects (10), the driver
// information (7), the driver's variables (15) and the driver's configuration (6).
#pragma once

#include "qvtools/CmdDrvBase.h"
#include "qvtools/DrvPrimObj.h"
#include "qvtools/DrvVariable.h"
#include "qvtools/QV_Array.h"
#include "qvtools/QV_MemFile.h"
#include "qvtools/TrbInfo.h"

// A request kind and a data block, in both directions; the answer is the whole stream again.
class CDrvCmdReq : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdReq)

 public:
  enum REQUESTs : DWORD { REQ_NONE = 0, REQ_1 = 1, REQ_2 = 2, REQ_3 = 3 };

  CDrvCmdReq() : CCmdDrv(CMD_REQ) {}
  CDrvCmdReq(REQUESTs reqCmd, const QV_CMemFile* pData);
  CDrvCmdReq(const CDrvCmdReq& source) : CCmdDrv(CMD_REQ) { Assign(&source); }
  CDrvCmdReq& operator=(const CDrvCmdReq& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdReq() override = default;

  QV_CMemFile& GetData() { return m_Data; }
  const QV_CMemFile& GetData() const { return m_Data; }
  void SetData(const QV_CMemFile& data) { m_Data.Assign(&data); }
  REQUESTs GetReqCmd() const { return m_ReqCmd; }
  void SetReqCmd(REQUESTs reqCmd) { m_ReqCmd = reqCmd; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override { Serialize(ar); }

 private:
  QV_CMemFile m_Data{1024};
  REQUESTs m_ReqCmd = REQ_NONE;
};

// The driver's primary objects; answered with the objects and the answer block.
class CDrvCmdReqPrimObj : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdReqPrimObj)

 public:
  CDrvCmdReqPrimObj() : CCmdDrv(CMD_REQ_PRIM_OBJ) {}
  CDrvCmdReqPrimObj(const CDrvCmdReqPrimObj& source) : CCmdDrv(CMD_REQ_PRIM_OBJ) { Assign(&source); }
  CDrvCmdReqPrimObj& operator=(const CDrvCmdReqPrimObj& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdReqPrimObj() override = default;

  CMapDrvPrimObj& GetData() { return m_Data; }
  const CMapDrvPrimObj& GetData() const { return m_Data; }
  // Stores the object under its key and owns it; an object it replaces is deleted.
  void Add(CDrvPrimObj* pObj);

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override;

 private:
  void SerializeOwn(CArchive& ar);

  CMapDrvPrimObj m_Data;
};

// The driver information; the answer is the whole stream again.
class CDrvCmdTrbInfo : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdTrbInfo)

 public:
  // Takes the object over; creates one when none is given.
  explicit CDrvCmdTrbInfo(CTrbInfo* pTrbInfo = nullptr);
  CDrvCmdTrbInfo(const CDrvCmdTrbInfo& source);
  CDrvCmdTrbInfo& operator=(const CDrvCmdTrbInfo& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdTrbInfo() override;

  CTrbInfo* GetTrbInfo() const { return m_pTrbInfo; }
  void SetTrbInfo(CTrbInfo* pTrbInfo);
  CTrbInfo* DetachTrbInfo();

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override { Serialize(ar); }

 private:
  CTrbInfo* m_pTrbInfo;
};

using QV_CDrvVariableArray = QV_CArray<CDrvVariable*, CDrvVariable*, CDrvVariable>;

// All the driver's variables; the base block stands before them. Answered with the result.
class CDrvCmdTrbVariablen : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdTrbVariablen)

 public:
  CDrvCmdTrbVariablen();
  // A new owning list holding copies of the given variables.
  explicit CDrvCmdTrbVariablen(const QV_CDrvVariableArray& variables);
  CDrvCmdTrbVariablen(const CDrvCmdTrbVariablen& source);
  CDrvCmdTrbVariablen& operator=(const CDrvCmdTrbVariablen& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdTrbVariablen() override;

  QV_CDrvVariableArray* GetArrDefVar() { return m_pArrDefVar; }
  const QV_CDrvVariableArray* GetArrDefVar() const { return m_pArrDefVar; }
  void SetArrDefVar(QV_CDrvVariableArray* pList);
  QV_CDrvVariableArray* Detach();

  void Serialize(CArchive& ar) override;
  // A source that holds no list empties the target's list.
  void Assign(const CCmdDrv* pSource) override;

 private:
  QV_CDrvVariableArray& EnsureList();

  QV_CDrvVariableArray* m_pArrDefVar = nullptr;
};

// The driver's configuration in a given format date; the answer is the whole stream again.
class CDrvCmdDrvGetCfg : public CCmdDrv {
  DECLARE_SERIAL(CDrvCmdDrvGetCfg)

 public:
  explicit CDrvCmdDrvGetCfg(DWORD dwTimeVer = 0) : CCmdDrv(CMD_GET_CFG), m_dwTimeVer(dwTimeVer) {}
  CDrvCmdDrvGetCfg(const CDrvCmdDrvGetCfg& source) : CCmdDrv(CMD_GET_CFG) { Assign(&source); }
  CDrvCmdDrvGetCfg& operator=(const CDrvCmdDrvGetCfg& source) {
    Assign(&source);
    return *this;
  }
  ~CDrvCmdDrvGetCfg() override = default;

  QV_CMemFile& GetDrvCfg() { return m_DrvCfg; }
  const QV_CMemFile& GetDrvCfg() const { return m_DrvCfg; }
  void SetDrvCfg(const QV_CMemFile& cfg) { m_DrvCfg.Assign(&cfg); }
  DWORD GetTimeVer() const { return m_dwTimeVer; }
  void SetTimeVer(DWORD dwTimeVer) { m_dwTimeVer = dwTimeVer; }

  void Serialize(CArchive& ar) override;
  void Assign(const CCmdDrv* pSource) override;
  void Answer(CArchive& ar) override { Serialize(ar); }

 private:
  QV_CMemFile m_DrvCfg{1024};
  DWORD m_dwTimeVer = 0;
};
