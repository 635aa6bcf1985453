// CFktSetpointSetting, "Setpoint input for keyboard screen" (137): placed on a button of an
// on-screen keyboard screen, it puts a prepared value text into the keyboard's entry and can
// accept it at once.
#pragma once

#include "vynor/vynFunctions/FktBase.h"

inline constexpr SHORT FKT_TYPE_SETPOINT_SETTING = 137;

// What happens after the value was put into the keyboard.
enum : DWORD {
  SETPOINT_SUGGEST = 0,
  SETPOINT_ACCEPT = 1,
  SETPOINT_ACCEPT_SEND = 2,
  SETPOINT_ACCEPT_SAVE = 3,
  SETPOINT_ACCEPT_SEND_SAVE = 4,
};

class CFktSetpointSetting : public CFktBase {
  DECLARE_SERIAL(CFktSetpointSetting)

 public:
  explicit CFktSetpointSetting(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}
  CFktSetpointSetting(const CFktSetpointSetting& other) : CFktBase(nullptr) { Assign(&other); }

  // The base record, a version tag (sub-version 0), the value text and the action as 32 bits.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_SETPOINT_SETTING; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 1; }
  // The entry's text names the screen it was triggered from; its first open window on the
  // entry's monitor must be a keyboard screen, which takes the text and, by the action, accepts
  // it. FALSE when any of them is missing or the keyboard refuses.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL CheckExecToken(LPARAM) override { return TRUE; }
  // The value text in double quotes, with " -> " and the action's text when it accepts.
  BOOL GetParamText(CString& strText) override;

  const CString& GetSetpointSetting() const { return m_strSetpointSetting; }
  void SetSetpointSetting(const CString& s) { m_strSetpointSetting = s; }
  DWORD GetSubmitAndCloseWnd() const { return m_dwSubmitAndCloseWnd; }
  void SetSubmitAndCloseWnd(DWORD dw) { m_dwSubmitAndCloseWnd = dw; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktSetpointSetting"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetSettingProp(CString& value, CPropParam*, int&) { value = m_strSetpointSetting; }
  tagPropError SetSettingProp(const CString& value, int) {
    m_strSetpointSetting = value;
    return PROP_OK;
  }
  void GetSubmitProp(WORD& value, CPropParam*, int&) { value = static_cast<WORD>(m_dwSubmitAndCloseWnd); }
  tagPropError SetSubmitProp(const WORD& value, int) {
    m_dwSubmitAndCloseWnd = value;
    return PROP_OK;
  }

 private:
  CString m_strSetpointSetting;
  DWORD m_dwSubmitAndCloseWnd = SETPOINT_SUGGEST;
};
