// The alarm functions: CFktAlarm switches alarm processing (34, 35, 38), acknowledges (84) or
// deletes (114) alarms and saves the ring buffers (108); CFktAlarmBlinkQuitieren acknowledges the
// blinking of an open screen (10); CFktAlarmGruppenKlassen switches alarm processing, a group or
// a class (99); CFktAlarmGruppenVerbindung logs an alarm group's variables on or off (111).
#pragma once

#include <memory>

#include "vynor/vynFunctions/FktBase.h"
#include "vynor/vynFunctions/FktRecords.h"
#include "vynor/vynFunctions/QV_Bildumschaltung.h"

inline constexpr SHORT FKT_TYPE_ALARM_ON = 34;
inline constexpr SHORT FKT_TYPE_ALARM_OFF = 35;
inline constexpr SHORT FKT_TYPE_ALARM_ON_OFF = 38;
inline constexpr SHORT FKT_TYPE_ALARM_ACK = 84;
inline constexpr SHORT FKT_TYPE_SAVE_ALARMS = 108;
inline constexpr SHORT FKT_TYPE_DELETE_ALARM = 114;
inline constexpr SHORT FKT_TYPE_ALARM_ACK_BLINK = 10;
inline constexpr SHORT FKT_TYPE_ALARM_GROUPS_CLASSES = 99;
inline constexpr SHORT FKT_TYPE_ALARM_GROUP_ON_OFF = 111;

class QV_CAmlCelFilter;

class CFktAlarm : public CFktBase {
  DECLARE_SERIAL(CFktAlarm)

 public:
  explicit CFktAlarm(CProjekt* pProjekt = nullptr, BYTE byType = FKT_TYPE_ALARM_ON);
  ~CFktAlarm() override;

  // The base record, a version tag (sub-version 2), the type byte; from (6010, 2) whether a list
  // filter follows (32 bits) and the filter's record.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override;
  // The type only: the filter stays as it is.
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return m_byType; }
  BYTE GetExecFlagsDefault() const override;
  // 2 for 84 and 114 whose filter is entered at run time, else 1.
  int GetPriority() const override;
  // 84 and 114 with a filter act on the alarms the alarm module of each project the filter
  // names (or the own) hands over as passing it.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // TRUE for the types without a filter; 84 and 114 make their filter when missing and show the
  // sheet "Filter" only when it is entered at run time (else FALSE).
  BOOL RuntimeInput(HWND, LPARAM) override;
  BOOL HasParameters() const override { return IsListAction(); }
  // The filter's text; without a filter the text stays empty.
  BOOL GetParamText(CString& strText) override;
  // 84 asks the project's operating token.
  BOOL CheckExecToken(LPARAM lParam) override;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAlarm"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetFilterNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 public:
  // Null until a record, the property or the dialog needs it.
  QV_CAmlCelFilter* GetFilter() const { return m_pFilter.get(); }
  QV_CAmlCelFilter& ProvideFilter();

 private:
  bool IsListAction() const { return m_byType == FKT_TYPE_ALARM_ACK || m_byType == FKT_TYPE_DELETE_ALARM; }
  BOOL SwitchAlarms();
  BOOL AcknowledgeOrDelete();
  BOOL SaveBuffers();

  BYTE m_byType;
  std::unique_ptr<QV_CAmlCelFilter> m_pFilter;
};

class CFktAlarmBlinkQuitieren : public CFktBase {
  DECLARE_SERIAL(CFktAlarmBlinkQuitieren)

 public:
  explicit CFktAlarmBlinkQuitieren(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt), m_Bildumschaltung(pProjekt, this) {}

  // The base record, a version tag (sub-version 2); from (6203, 2) the screen-switch record,
  // before it one string, the target screen.
  void Serialize(CArchive& ar) override;
  void OnSetProjekt(CProjekt* pProjekt) override { m_Bildumschaltung.SetProjekt(pProjekt); }
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_ALARM_ACK_BLINK; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 1; }
  // Finds the open window of the target screen through the main window and has it acknowledge
  // its blinking; FALSE when the screen is not open.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  // The operator chooses the screen in the frame choice of the screen selection dialog; FALSE
  // when cancelled.
  BOOL RuntimeInput(HWND hWnd, LPARAM) override;
  // The target screen, "???" without one.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  QV_CBildumschaltung& GetBildumschaltung() { return m_Bildumschaltung; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAlarmBlinkQuitieren"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetPictSwitchNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*);
  tagPropError SetPictSwitchNode(LONG, DWORD& dwCount, CPropBase*& pSub);

 private:
  QV_CBildumschaltung m_Bildumschaltung;
};

class CFktAlarmGruppenKlassen : public CFktBase {
  DECLARE_SERIAL(CFktAlarmGruppenKlassen)

 public:
  enum ActionType : SHORT { ALARM_LIST = 0, GROUP = 1, CLASS = 2 };
  enum Action : SHORT { ON = 0, OFF = 1, TOGGLE = 2 };

  explicit CFktAlarmGruppenKlassen(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), ActionType, Action and Index as 6 raw bytes.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_ALARM_GROUPS_CLASSES; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_SERVER | FKT_EXEC_STANDBY; }
  int GetPriority() const override { return 1; }
  // FALSE on a client, without the alarm module, or for an unknown number or action.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  SHORT m_nActionType = ALARM_LIST;
  SHORT m_nAction = ON;
  SHORT m_nIndex = 0;

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAlarmGruppenKlassen"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  template <SHORT CFktAlarmGruppenKlassen::*pField>
  void GetFieldProp(SHORT& value, CPropParam*, int&) {
    value = this->*pField;
  }
  template <SHORT CFktAlarmGruppenKlassen::*pField>
  tagPropError SetFieldProp(const SHORT& value, int) {
    this->*pField = value;
    return PROP_OK;
  }

 private:
  BOOL SwitchGroupOrClass(class CProjektRT& projekt);
};

class CFktAlarmGruppenVerbindung : public CFktBase {
  DECLARE_SERIAL(CFktAlarmGruppenVerbindung)

 public:
  explicit CFktAlarmGruppenVerbindung(CProjekt* pProjekt = nullptr) : CFktBase(pProjekt) {}

  // The base record, a version tag (sub-version 1), the alarm-group record.
  void Serialize(CArchive& ar) override;
  void Assign(const CFktBase* pSource) override;
  using CFktBase::Assign;
  DWORD GetFktType() const override { return FKT_TYPE_ALARM_GROUP_ON_OFF; }
  BYTE GetExecFlagsDefault() const override { return FKT_EXEC_ACTUAL; }
  int GetPriority() const override { return 1; }
  // Advises or unadvises the variables of the connection "#$@_<group>"; FALSE without it.
  BOOL Execute(HWND hWnd, FKT_QUEUE_ENTRY* pEntry) override;
  BOOL RuntimeInput(HWND, LPARAM) override { return TRUE; }
  // Text 3527 or 3528 with the group's name.
  BOOL GetParamText(CString& strText) override;
  BOOL CheckExecToken(LPARAM) override { return TRUE; }

  QV_CAlarmgruppe& GetAlarmgruppe() { return m_Gruppe; }

  void InitPropEntries(CPropStatic* pInfo, int nFlag) override;
  void InitFastAccess(CPropStatic* pInfo) override { pInfo->SetClassName(u"CFktAlarmGruppenVerbindung"); }
  CPropStatic* GetPropStatic() override { return &m_cStatic; }
  static CPropStatic m_cStatic;

 protected:
  void GetAdviseProp(bool& value, CPropParam*, int&) { value = m_Gruppe.IsAdvise() != 0; }
  tagPropError SetAdviseProp(const bool& value, int) {
    m_Gruppe.SetAdvise(value);
    return PROP_OK;
  }
  void GetGroupNrProp(SHORT& value, CPropParam*, int&) { value = static_cast<SHORT>(m_Gruppe.GetGroupNr()); }
  tagPropError SetGroupNrProp(const SHORT& value, int) {
    m_Gruppe.SetGroupNr(static_cast<WORD>(value));
    return PROP_OK;
  }
  void GetGroupNameProp(CString& value, CPropParam*, int&) { value = m_Gruppe.GetGroupName(); }
  tagPropError SetGroupNameProp(const CString& value, int) {
    m_Gruppe.SetGroupName(value);
    return PROP_OK;
  }

 private:
  QV_CAlarmgruppe m_Gruppe;
};
