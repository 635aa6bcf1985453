#include "vynor/Fahrplan/FpmQueryRowset.h"

#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/FPSwUhrzeit.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CFpmQueryRowset, CObject, VERSIONABLE_SCHEMA | 0)

namespace {
constexpr WORD kRowVersion = 0;
}  // namespace

CFpmQueryRowset::CFpmQueryRowset(CProjekt* pProjekt, CFahrplan* pFahrplan, CFPSwUhrzeit* pPoint)
    : m_pProjekt(pProjekt), m_pPoint(pPoint), m_pFahrplan(pFahrplan) {}

CFpmQueryRowset::~CFpmQueryRowset() {
  m_pFahrplan = nullptr;
  delete m_pPoint;
}

void CFpmQueryRowset::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << kRowVersion << RowValue;
    ar.WriteObject(m_pFahrplan);
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  WORD wVersion = 0;
  ar >> wVersion >> RowValue;
  m_pFahrplan = static_cast<CFahrplan*>(ar.ReadObject(RUNTIME_CLASS(CFahrplan)));
}

CFPObjekt* CFpmQueryRowset::Value() const { return m_pPoint != nullptr ? m_pPoint->GetValue() : nullptr; }

CString CFpmQueryRowset::GetTechGroup() const { return m_pFahrplan->GetEquipmentName(); }
CString CFpmQueryRowset::GetScheduleName() const { return m_pFahrplan->GetName(); }
CString CFpmQueryRowset::GetFullName() const { return m_pFahrplan->GetFullName(); }
const CLTime& CFpmQueryRowset::GetTime() const { return m_pPoint->GetDueTime(); }
BOOL CFpmQueryRowset::IsEnabled() const { return Value()->IsEnabled(); }
LONG CFpmQueryRowset::GetTyp() const { return Value()->GetTyp(); }
SHORT CFpmQueryRowset::GetOption() const { return static_cast<SHORT>(Value()->GetOption()); }

CString CFpmQueryRowset::GetEnabledText() const {
  CString strText;
  strText.LoadString(IsEnabled() ? IDS_FPM_ENABLED : IDS_FPM_DISABLED);
  return strText;
}

void CFpmQueryRowset::GetZeilenText(CString& strText) const {
  strText.Empty();
  if (const CFPObjekt* pValue = Value()) pValue->GetZeilenText(strText);
}

double CFpmQueryRowset::GetNumericValue() const {
  const CFPObjekt* pValue = Value();
  const auto* pVariable = dynamic_cast<const CVariableRT*>(pValue->GetVariable());
  return pVariable != nullptr ? pVariable->ToSecondaryUnit(pValue->GetValue()) : pValue->GetValue();
}

void CFpmQueryRowset::GetFormatMask(CString& strMask) const {
  const CVariableBase* pVariable = Value()->GetVariable();
  if (pVariable == nullptr) return;
  const auto* pRunning = dynamic_cast<const CVariableRT*>(pVariable);
  const WORD wDecimals = pRunning != nullptr ? pRunning->GetDecimals() : pVariable->GetDigits();
  strMask = wDecimals == 0 ? CString(u"*0") : u"*0." + CString(u'0', wDecimals);
}
