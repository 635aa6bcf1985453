#include "vynor/Energy/FktQOXBefAktivierung.h"

#include "platform/afx_wnd.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNumber.h"

IMPLEMENT_SERIAL(CFktQOXBefAktivierung, CFktBase, 0)

CPropStatic CFktQOXBefAktivierung::m_cStatic(u"CFktQOXBefAktivierung");

namespace {

constexpr WORD kSubVersion = 1;

const CFktFactoryRows kRows({FKT_TYPE_BEF_AKTIVIERUNG}, [](CProjekt* pProjekt, SHORT) -> CFktBase* {
  return new CFktQOXBefAktivierung(pProjekt);
});

BOOL IsValidMode(SHORT nMode) { return nMode >= BEF_MODE_MIN && nMode <= BEF_MODE_MAX; }

}  // namespace

void CFktQOXBefAktivierung::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  vyn::SerializeValue(ar, m_nMode);
}

void CFktQOXBefAktivierung::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktQOXBefAktivierung*>(pSource)) m_nMode = pOther->m_nMode;
}

BOOL CFktQOXBefAktivierung::Execute(HWND, FKT_QUEUE_ENTRY*) {
  if (!IsValidMode(m_nMode)) return FALSE;
  if (CWnd* pMain = AfxGetMainWnd())
    pMain->SendMessage(WM_BEF_AKTIVIERUNG, static_cast<WPARAM>(static_cast<INT_PTR>(m_nMode)), 0);
  return TRUE;
}

tagPropError CFktQOXBefAktivierung::SetModeProp(const SHORT& nMode, int) {
  if (!IsValidMode(nMode)) return PROP_OUTOFLIMITS;
  m_nMode = nMode;
  return PROP_OK;
}

void CFktQOXBefAktivierung::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryVT_I2(&CFktQOXBefAktivierung::GetModeProp, &CFktQOXBefAktivierung::SetModeProp, u"Mode", 24838, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
