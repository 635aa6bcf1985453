/*
 * Copies and stores the driver's settings on top of the framework's record. Assign is the one
 * place that copies fields, used by the copy constructor and the assignment operator alike;
 * Serialize writes the driver's fields ahead of the framework's.
 */
#include "BeckhoffBcDrvCfg.h"

IMPLEMENT_SERIAL(CBeckhoffBcDrvCfg, CDrvCfg, 0)

namespace {

constexpr WORD kVersion = 2;

}  // namespace

CBeckhoffBcDrvCfg::CBeckhoffBcDrvCfg(const CBeckhoffBcDrvCfg& source) : CDrvCfg(source) { Assign(source); }

CBeckhoffBcDrvCfg& CBeckhoffBcDrvCfg::operator=(const CBeckhoffBcDrvCfg& source) {
  if (this != &source) Assign(source);
  return *this;
}

void CBeckhoffBcDrvCfg::Assign(const CDrvCfg& source) {
  CDrvCfg::Assign(source);
  const auto* pSource = dynamic_cast<const CBeckhoffBcDrvCfg*>(&source);
  // From a record of another class only the framework's part is taken.
  if (pSource == nullptr || pSource == this) return;
  m_lSettingsMark = pSource->m_lSettingsMark;
  m_dwTimeout = pSource->m_dwTimeout;
}

void CBeckhoffBcDrvCfg::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kVersion << m_lSettingsMark << m_dwTimeout;
  } else {
    WORD wVersion = 0;
    // Must read in the order written above.
    ar >> wVersion >> m_lSettingsMark >> m_dwTimeout;
  }
  CDrvCfg::Serialize(ar);
}
