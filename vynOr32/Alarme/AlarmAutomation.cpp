// The modules as automation objects: the alarm module is Alarm, the event module Cel. Each
// hands out collections of copies of its entries and fires its events into the sinks advised
// on its connection point.
#include "vynor/Alarme/AlarmAutomation.h"

#include "qvtools/QV_Variant.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Dienste.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Alarme/EintragItems.h"
#include "vynor/Alarme/EintragListe.h"
#include "vynor/App/Vynor.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

BEGIN_INTERFACE_MAP(CDlgAllg, QV_VBABaseCmdTarget)
  INTERFACE_PART(CDlgAllg, IID_IConnectionPointContainer, Ereignisse)
END_INTERFACE_MAP()

BEGIN_DISPATCH_MAP_IID(CDlgAlarm, QV_VBABaseCmdTarget, IID_IAlarm)
  DISP_PROPERTY_EX_ID(CDlgAlarm, "Parent", 1, DispGetParent, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CDlgAlarm, "Aktiv", 2, DispGetAktiv, SetNotSupported, VT_BOOL)
  DISP_FUNCTION_ID(CDlgAlarm, "AlarmItems", 3, AlarmItems, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP_IID()

BEGIN_DISPATCH_MAP_IID(CDlgCel, QV_VBABaseCmdTarget, IID_ICel)
  DISP_PROPERTY_EX_ID(CDlgCel, "Parent", 1, DispGetParent, SetNotSupported, VT_DISPATCH)
  DISP_FUNCTION_ID(CDlgCel, "WriteCelString", 3, WriteCelString, VT_EMPTY, VTS_BSTR)
  DISP_FUNCTION_ID(CDlgCel, "WriteCelStringEx", 4, WriteCelStringEx, VT_BOOL,
                   VTS_BSTR VTS_BSTR VTS_I4 VTS_I4 VTS_VARIANT VTS_I4)
  DISP_FUNCTION_ID(CDlgCel, "CelItems", 5, CelItems, VT_DISPATCH, VTS_BSTR)
END_DISPATCH_MAP_IID()

namespace {

// Fires the event with the entry's dispatch interface, held for the call, while the
// application counts as busy.
void FeuereMitEintrag(const QV_VBABaseCmdTarget& quelle, DISPID dispId, CEintrag& eintrag) {
  CLockGuard guard(&GetApplicationUsageCounter());
  VARIANT arg;
  VariantInit(&arg);
  arg.vt = VT_DISPATCH;
  arg.pdispVal = eintrag.GetIDispatch(TRUE);
  quelle.FireEvent(dispId, {arg});
  arg.pdispVal->Release();
}

}  // namespace

// ---- CDlgAllg ----

const IID& CDlgAllg::EreignisIid(BOOL bAlarm) { return bAlarm ? DIID_DAlarmEvents : DIID_DCelEvents; }

LPDISPATCH CDlgAllg::DispGetParent() { return nullptr; }

void CDlgAllg::FeuereAuswahl(CEintrag& eintrag) {
  FeuereMitEintrag(*this, m_bAlarm ? DISPID_ALARM_LIST_SELECTION_CHANGED : DISPID_CEL_LIST_SELECTION_CHANGED, eintrag);
}

// The list is copied on the main thread, where it is kept (a script may call from a thread of
// its own).
LPDISPATCH CDlgAllg::NeueSammlung(LPCTSTR /*pszFilter*/) {
  LPDISPATCH pDispatch = nullptr;
  CVynor::RunOnMainThread([&]() -> BOOL {
    CVB_CEintragItems* pSammlung = m_bAlarm ? static_cast<CVB_CEintragItems*>(new CVB_CAlarmItems(m_pProjekt))
                                            : new CVB_CCelItems(m_pProjekt);
    if (!ListeAnfordern(pSammlung, nullptr)) {
      pSammlung->ExternalRelease();
      return FALSE;
    }
    pDispatch = pSammlung->GetIDispatch(FALSE);
    return TRUE;
  });
  return pDispatch;
}

// ---- CDlgAlarm ----

void CDlgAlarm::FeuereEreignis(CAlarm& alarm) {
  switch (alarm.GetZustand()) {
    case ZUSTAND_KOMMT: FeuereMitEintrag(*this, DISPID_ALARM_COMES, alarm); break;
    case ZUSTAND_GEHT: FeuereMitEintrag(*this, DISPID_ALARM_GOES, alarm); break;
    case ZUSTAND_QUITTIERT: FeuereMitEintrag(*this, DISPID_ALARM_QUITTED, alarm); break;
    default: break;
  }
}

// ---- CDlgCel ----

void CDlgCel::WriteCelString(LPCTSTR pszText) { CCelSystem(m_pProjekt, pszText, nullptr, nullptr).Post(FALSE, FALSE); }

BOOL CDlgCel::WriteCelStringEx(LPCTSTR pszText, LPCTSTR pszVariable, LONG nGruppe, LONG nKlasse, const VARIANT& wert,
                               LONG nStatus) {
  CVarVerw* pVerw = m_pProjekt != nullptr ? m_pProjekt->GetVarVerw() : nullptr;
  CVariableRT* pVariable =
      pVerw != nullptr ? dynamic_cast<CVariableRT*>(pVerw->FindVariable(pszVariable, nullptr, FALSE)) : nullptr;
  CCelSystem ereignis(m_pProjekt, pszText, pVariable, nullptr);
  ereignis.m_wGruppe = static_cast<WORD>(nGruppe);
  ereignis.m_wKlasse = static_cast<WORD>(nKlasse);
  ereignis.m_dWert = c_funktionVariantToDouble(&wert);
  ereignis.m_qwStatus = static_cast<DWORD>(nStatus);
  return ereignis.Post(FALSE, FALSE);
}

void CDlgCel::FeuereEreignis(CCel& cel) {
  if (cel.GetZustand() != ZUSTAND_VERDRAENGT) FeuereMitEintrag(*this, DISPID_CEL_ITEM_COMES, cel);
}
