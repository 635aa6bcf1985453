/*
 * Supplies the columns of one result row, which pairs a schedule with a point. Name columns read
 * the schedule directly, while state, type, text and number columns go through Value(), the object
 * behind the point. Either pointer may be null, so the getters check before they read. The row
 * deletes its point but not its schedule, and its archive record carries RowValue and the schedule
 * but not the point.
 */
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

// The point belongs to the row and goes with it. The schedule is only borrowed, so its pointer is
// dropped without a delete.
CFpmQueryRowset::~CFpmQueryRowset() {
  m_pFahrplan = nullptr;
  delete m_pPoint;
}

// Both branches must keep the same order: version word, RowValue, schedule object. A new field
// needs its place in both, or later reads from the archive shift.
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

// A row read back from its record has no point, and one may lack its schedule: its columns
// are then empty, zero or disabled, so that the result list can still show and sort it.
CString CFpmQueryRowset::GetTechGroup() const { return m_pFahrplan != nullptr ? m_pFahrplan->GetEquipmentName() : CString(); }
CString CFpmQueryRowset::GetScheduleName() const { return m_pFahrplan != nullptr ? m_pFahrplan->GetName() : CString(); }
CString CFpmQueryRowset::GetFullName() const { return m_pFahrplan != nullptr ? m_pFahrplan->GetFullName() : CString(); }

const CLTime& CFpmQueryRowset::GetTime() const {
  static const CLTime none(0, -1);
  return m_pPoint != nullptr ? m_pPoint->GetDueTime() : none;
}

BOOL CFpmQueryRowset::IsEnabled() const {
  const CFPObjekt* pValue = Value();
  return pValue != nullptr && pValue->IsEnabled();
}

LONG CFpmQueryRowset::GetTyp() const {
  const CFPObjekt* pValue = Value();
  return pValue != nullptr ? pValue->GetTyp() : 0;
}

SHORT CFpmQueryRowset::GetOption() const {
  const CFPObjekt* pValue = Value();
  return pValue != nullptr ? static_cast<SHORT>(pValue->GetOption()) : 0;
}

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
  if (pValue == nullptr) return 0.0;
  // A variable that is not a CVariableRT, or none at all, gives null here, and the value is then
  // returned unconverted.
  const auto* pVariable = dynamic_cast<const CVariableRT*>(pValue->GetVariable());
  return pVariable != nullptr ? pVariable->ToSecondaryUnit(pValue->GetValue()) : pValue->GetValue();
}

// Without an object or variable strMask keeps what the caller put in, unlike GetZeilenText, which
// empties its text first.
void CFpmQueryRowset::GetFormatMask(CString& strMask) const {
  const CFPObjekt* pValue = Value();
  const CVariableBase* pVariable = pValue != nullptr ? pValue->GetVariable() : nullptr;
  if (pVariable == nullptr) return;
  const auto* pRunning = dynamic_cast<const CVariableRT*>(pVariable);
  const WORD wDecimals = pRunning != nullptr ? pRunning->GetDecimals() : pVariable->GetDigits();
  // Two decimals give "*0.00"; zero decimals give "*0", without the point.
  strMask = wDecimals == 0 ? CString(u"*0") : u"*0." + CString(u'0', wDecimals);
}
