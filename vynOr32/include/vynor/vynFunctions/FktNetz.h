// The network functions of a project: CFktNetzRecht, "Authorization in network" (105), takes the
// operating token for this computer or gives it back; CFktNetzRudundanzUmschaltung,
// "Redundancy switch" (33), asks the standby server to take over the server role. The
// factory makes no redundancy switch: it comes only from a loaded project.
#pragma once

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktRecords.h"

inline constexpr SHORT FKT_TYPE_NET_AUTH = 105;
inline constexpr SHORT FKT_TYPE_REDUNDANCY_SWITCH = 33;

class CFktNetzRecht : public CFktBase {
  DECLARE_SERIAL(CFktNetzRecht)

 public:
  explicit CFktNetzRecht(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the token record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_NET_AUTH; }
  int GetPriority() const override { return 1; }
  // Mode 0 takes the token for this computer (TRUE at once when it holds it already), any other
  // mode gives it back (a beep and FALSE when this computer does not hold it). The server
  // sets the holder itself, anyone else asks the server. TRUE without network; a beep and TRUE
  // when the project has no token.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // "|<-" for taking, "|->" for giving back.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  QV_CFktToken& GetTokenRecord() { return m_Token; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktNetzRecht"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetTokenNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetTokenNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  QV_CFktToken m_Token;
};

class CFktNetzRudundanzUmschaltung : public CFktBase {
  DECLARE_SERIAL(CFktNetzRudundanzUmschaltung)

 public:
  explicit CFktNetzRudundanzUmschaltung(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record and a version tag (sub-version 1).
  void Serialize(CArchive& ar) override;
  DWORD GetFktType() const override { return FKT_TYPE_REDUNDANCY_SWITCH; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_STANDBY; }
  int GetPriority() const override { return 1; }
  // Starts the standby's switch to the server role; a beep and FALSE without network or where
  // the network does not allow it now.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL HasParameters() const override { return FALSE; }
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktNetzRudundanzUmschaltung"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;
};
