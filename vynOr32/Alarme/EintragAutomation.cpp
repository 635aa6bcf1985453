// The entries as automation objects: an alarm is an AlarmItem, an event a CelItem. Both show
// their entry's content read-only; an AlarmItem also acknowledges and deletes its alarm.
#include <algorithm>

#include "platform/com_olevariant.h"
#include "qvtools/QV_TimeFunctions.h"
#include "vynor/Alarme/AlarmAutomation.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"

BEGIN_DISPATCH_MAP_IID(CAlarm, QV_VBABaseCmdTarget, IID_IAlarmItem)
  DISP_PROPERTY_EX_ID(CAlarm, "Parent", 1, DispGetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CAlarm, "Name", 2, DispGetName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CAlarm, "Tagname", 3, DispGetTagname, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CAlarm, "Projectname", 4, DispGetProjectname, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CAlarm, "Text", 5, DispGetText, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CAlarm, "Status", 6, DispGetStatus, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CAlarm, "Value", 7, DispGetValue, SetNotSupported, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CAlarm, "Timecomes", 8, DispGetTime, SetNotSupported, VT_DATE)
  DISP_PROPERTY_EX_ID(CAlarm, "Timegoes", 9, DispGetTimegoes, SetNotSupported, VT_DATE)
  DISP_PROPERTY_EX_ID(CAlarm, "Timequitted", 10, DispGetTimequitted, SetNotSupported, VT_DATE)
  DISP_PROPERTY_EX_ID(CAlarm, "Timereactivated", 11, DispGetTimereactivated, SetNotSupported, VT_DATE)
  DISP_PROPERTY_EX_ID(CAlarm, "Statusreactivated", 12, DispGetStatusreactivated, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CAlarm, "Countreactivated", 13, DispGetCountreactivated, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CAlarm, "User", 14, DispGetUser, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CAlarm, "Computer", 15, DispGetComputer, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CAlarm, "Usertext", 16, DispGetUsertext, SetNotSupported, VT_BSTR)
  DISP_FUNCTION_ID(CAlarm, "Variable", 17, DispVariable, VT_DISPATCH, VTS_NONE)
  DISP_PROPERTY_EX_ID(CAlarm, "AlarmGroup", 18, DispGetAlarmGroup, SetNotSupported, VT_I2)
  DISP_PROPERTY_EX_ID(CAlarm, "AlarmClass", 19, DispGetAlarmClass, SetNotSupported, VT_I2)
  DISP_FUNCTION_ID(CAlarm, "Quit", 20, Quit, VT_BOOL, VTS_NONE)
  DISP_FUNCTION_ID(CAlarm, "Delete", 21, Delete, VT_BOOL, VTS_NONE)
  DISP_PROPERTY_EX_ID(CAlarm, "TimeAcknowledged", 22, DispGetTimequitted, SetNotSupported, VT_DATE)
  DISP_FUNCTION_ID(CAlarm, "Acknowledged", 23, Quit, VT_BOOL, VTS_NONE)
END_DISPATCH_MAP_IID()

BEGIN_DISPATCH_MAP_IID(CCel, QV_VBABaseCmdTarget, IID_ICelItem)
  DISP_PROPERTY_EX_ID(CCel, "Parent", 1, DispGetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CCel, "VariableName", 2, DispGetName, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CCel, "Tagname", 3, DispGetTagname, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CCel, "Text", 4, DispGetText, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CCel, "Status", 5, DispGetStatus, SetNotSupported, VT_I4)
  DISP_PROPERTY_EX_ID(CCel, "Value", 6, DispGetValue, SetNotSupported, VT_VARIANT)
  DISP_PROPERTY_EX_ID(CCel, "Time", 7, DispGetTime, SetNotSupported, VT_DATE)
  DISP_PROPERTY_EX_ID(CCel, "User", 8, DispGetUser, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CCel, "Computer", 9, DispGetComputer, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CCel, "Comment", 10, DispGetUsertext, SetNotSupported, VT_BSTR)
  DISP_PROPERTY_EX_ID(CCel, "AlarmClass", 11, DispGetAlarmClass, SetNotSupported, VT_I2)
  DISP_PROPERTY_EX_ID(CCel, "AlarmGroup", 12, DispGetAlarmGroup, SetNotSupported, VT_I2)
END_DISPATCH_MAP_IID()

namespace {

// A time stamp as an automation date in local time, the milliseconds as a fraction of a day.
DATE AlsDatum(DWORD dwSek, WORD wMs) {
  SYSTEMTIME st{};
  dos_ZeitLocalTime(dwSek, &st);
  return COleDateTime(st).m_dt + wMs / 86400000.0;
}

// Hands the alarm, as a list of its own, to the project's alarm module to act on, on the main
// thread, where the module's list is kept (a script may call from a thread of its own); FALSE
// without alarm module or when the main thread did not take the call.
template <class Handlung>
BOOL MitAlarmModul(CAlarm& alarm, Handlung&& handlung) {
  return CVynor::RunOnMainThread([&]() -> BOOL {
    auto* pModul = static_cast<CDlgAlarm*>(CDlgAllg::ModulFuer(alarm.GetProjekt(), TRUE));
    if (pModul == nullptr) return FALSE;
    CEintragVerweise eintraege;
    eintraege.AddTail(&alarm);
    handlung(*pModul, eintraege);
    return TRUE;
  });
}

}  // namespace

// ---- CEintrag ----

LPDISPATCH CEintrag::DispGetParent() { return nullptr; }

CString CEintrag::DispGetName() { return m_pVariable != nullptr ? m_pVariable->GetName() : CString(); }

CString CEintrag::DispGetTagname() {
  if (m_pVariable == nullptr) return CString();
  return m_pProjekt != nullptr ? m_pProjekt->Translate(m_pVariable->GetTagname()) : m_pVariable->GetTagname();
}

CString CEintrag::DispGetProjectname() { return CString(m_pProjekt != nullptr ? m_pProjekt->GetName() : u""); }

CString CEintrag::DispGetText() {
  CString strText;
  GetText(strText, nullptr, TRUE, TRUE);
  return strText;
}

LONG CEintrag::DispGetStatus() { return static_cast<LONG>(m_Wert.GetStatus() & 0xFFFFFFFFu); }

VARIANT CEintrag::DispGetValue() {
  VARIANT value;
  VariantInit(&value);
  value.vt = VT_R8;
  value.dblVal = m_dWert;
  return value;
}

DATE CEintrag::DispGetTime() { return AlsDatum(GetZeitSek(), GetZeitMs()); }

CString CEintrag::DispGetUser() { return CString(m_szUser); }

CString CEintrag::DispGetComputer() { return CString(m_szComputer); }

// A value snapshot may fill the field without a terminator: the text ends with the field.
CString CEintrag::DispGetUsertext() {
  const auto* pEnde = std::find(std::begin(m_szText), std::end(m_szText), u'\0');
  return CString(m_szText, static_cast<int>(pEnde - std::begin(m_szText)));
}

SHORT CEintrag::DispGetAlarmGroup() { return static_cast<SHORT>(m_wGruppe); }

SHORT CEintrag::DispGetAlarmClass() { return static_cast<SHORT>(m_wKlasse); }

LPDISPATCH CEintrag::DispVariable() { return m_pVariable != nullptr ? m_pVariable->GetIDispatch(TRUE) : nullptr; }

// ---- CAlarm ----

DATE CAlarm::DispGetTimegoes() { return AlsDatum(m_tGeht, m_wMsGeht); }

DATE CAlarm::DispGetTimequitted() { return AlsDatum(m_tQuit, 0); }

DATE CAlarm::DispGetTimereactivated() { return AlsDatum(m_tReaktiviert, m_wMsReaktiviert); }

LONG CAlarm::DispGetStatusreactivated() { return static_cast<LONG>(m_qwStatusReaktiviert & 0xFFFFFFFFu); }

LONG CAlarm::DispGetCountreactivated() { return m_wAnzReaktiviert; }

BOOL CAlarm::Quit() {
  return MitAlarmModul(*this, [](CDlgAlarm& modul, const CEintragVerweise& eintraege) {
    modul.QuittiereListe(eintraege, ALARM_AKTION_AUTOMATION);
  });
}

BOOL CAlarm::Delete() {
  return MitAlarmModul(*this, [](CDlgAlarm& modul, const CEintragVerweise& eintraege) { modul.LoescheListe(eintraege); });
}
