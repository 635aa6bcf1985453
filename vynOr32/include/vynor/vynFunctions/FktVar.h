// The functions that act on the process through the drivers: CFktVarSollwert (type 13) writes
// a configured set value to a variable; CFktVarTreiberCommand (type 83) sends one of ten
// commands to a driver of the project.
#pragma once

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktParameter.h"

inline constexpr DWORD FKT_TYPE_SOLLWERT = 13;
inline constexpr DWORD FKT_TYPE_TREIBER_COMMAND = 83;

class CFktVarSollwert : public CFktBase {
  DECLARE_SERIAL(CFktVarSollwert)

 public:
  explicit CFktVarSollwert(CProjekt* pProjekt = nullptr);

  // The base record, a version tag (sub-version 1), the set value parameters.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_SetValue.OnSetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SOLLWERT; }
  BYTE GetExecFlagsDefault() const override { return 1; }
  int GetPriority() const override { return 1; }
  // Writes the set value through the set value input; FALSE without a variable.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // "variable.....value", "->" when direct.
  BOOL GetParamText(CString& strText) override;
  // TRUE without asking for a variable whose run flag 7 is set; else the operating token.
  BOOL CheckExecToken(LPARAM lArg) override;

  CFktSwNeu& GetSetValue() { return m_SetValue; }
  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarSollwert"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetSetValueNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetSetValueNode(LONG, DWORD&, CPropBase*& pHolder);

 private:
  CFktSwNeu m_SetValue;
};

class CFktVarTreiberCommand : public CFktBase {
  DECLARE_SERIAL(CFktVarTreiberCommand)

 public:
  explicit CFktVarTreiberCommand(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_TREIBER_COMMAND; }
  BYTE GetExecFlagsDefault() const override { return 1; }
  int GetPriority() const override { return 2; }
  // Sends the command to the driver "DrvIndex"; TRUE when the driver reports success.
  BOOL Execute(HWND hParent, FKT_QUEUE_ENTRY* pEntry) override;
  // The driver command page on the command; TRUE when the operator confirmed it.
  BOOL RuntimeInput(HWND hParent, LPARAM) override;
  // "driver(command,text)", "->" unless asked for at run time.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM lArg) override;

  CTreiberCommand& GetCommand() { return m_Command; }
  // The generic driver command code of a command index (0 to 9); 0 outside.
  static DWORD DriverCommandCode(WORD wIndex);

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktVarTreiberCommand"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetCommandNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*);
  tagPropError SetCommandNode(LONG, DWORD&, CPropBase*& pHolder);

 private:
  CTreiberCommand m_Command;
};
