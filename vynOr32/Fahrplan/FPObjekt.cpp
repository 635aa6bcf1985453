#include "vynor/Fahrplan/FPObjekt.h"

#include <memory>

#include "FpmLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Uuid.h"
#include "qvtools/SL.h"
#include "qvtools/WP_WS.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FPZeile.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/vynFunctions/FktBase.h"

IMPLEMENT_SERIAL(CFPObjekt, QV_VBABaseCmdTarget, 0)
IMPLEMENT_SERIAL(CFPObjektVar, CFPObjekt, 0)
IMPLEMENT_SERIAL(CFPObjektFkt, CFPObjekt, 0)

namespace {
constexpr WORD kVarRecordVersion = 2;
constexpr WORD kFktRecordVersion = 1;

void ReadGuid(CArchive& ar, GUID& guid) {
  if (ar.Read(&guid, sizeof guid) != sizeof guid) AfxThrowArchiveException(CArchiveException::endOfFile);
}
}  // namespace

CFPObjekt::CFPObjekt() : m_value(0.0) {}

// This program is the run-time side: a new value starts disabled.
CFPObjekt::CFPObjekt(CProjekt* pProjekt)
    : m_pProjekt(pProjekt), m_bEnabled(FALSE), m_dwUhrzeitId(0), m_dwIdPair(0), m_value(0.0), m_lType(0) {
  UuidCreate(&m_guid);
}

void CFPObjekt::SerializeCommon(CArchive& ar, WORD wVersion, WORD& wRead) {
  if (ar.IsStoring()) {
    ar << wVersion << m_bEnabled << m_dwUhrzeitId << m_dwZeilenId << m_value << m_lType << m_dwIdPair << m_lOption;
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) m_pProjekt = pContext->GetProjekt();
  ar >> wRead >> m_bEnabled >> m_dwUhrzeitId >> m_dwZeilenId >> m_value >> m_lType;
  if (wRead >= 1) ar >> m_dwIdPair >> m_lOption;
}

void CFPObjekt::SerializeGuids(CArchive& ar, WORD wRead) {
  if (ar.IsStoring()) {
    ar.Write(&m_timeGuid, sizeof m_timeGuid);
    ar.Write(&m_lineGuid, sizeof m_lineGuid);
    ar.Write(&m_guid, sizeof m_guid);
    return;
  }
  if (wRead < 3) {
    UuidCreate(&m_guid);
    return;
  }
  ReadGuid(ar, m_timeGuid);
  ReadGuid(ar, m_lineGuid);
  ReadGuid(ar, m_guid);
}

void CFPObjekt::Serialize(CArchive& ar) {
  m_wRecordVersion = kRecordVersion;
  WORD wRead = kRecordVersion;
  SerializeCommon(ar, kRecordVersion, wRead);
  SerializeGuids(ar, wRead);
  if (!ar.IsStoring()) {
    m_macros.Freigeben();
    m_wRecordVersion = wRead;
  }
  m_macros.Serialize(ar);
}

void CFPObjektVar::Serialize(CArchive& ar) {
  WORD wRead = kVarRecordVersion;
  SerializeCommon(ar, kVarRecordVersion, wRead);
  if (!ar.IsStoring()) m_macros.Freigeben();
  m_macros.Serialize(ar);
}

void CFPObjektFkt::Serialize(CArchive& ar) {
  WORD wRead = kFktRecordVersion;
  SerializeCommon(ar, kFktRecordVersion, wRead);
  if (!ar.IsStoring()) m_macros.Freigeben();
  m_macros.Serialize(ar);
}

// The macro list holds objects of the automation layer's dynamic properties only, a class
// this runtime does not have: nothing of it is copied.
void CFPObjekt::Assign(const CFPObjekt& other) {
  if (&other == this) return;
  m_pProjekt = other.m_pProjekt;
  m_bEnabled = other.m_bEnabled;
  m_dwUhrzeitId = other.m_dwUhrzeitId;
  m_dwZeilenId = other.m_dwZeilenId;
  m_dwIdPair = other.m_dwIdPair;
  m_value = other.m_value;
  m_lType = other.m_lType;
  m_lOption = other.m_lOption;
  m_pFahrplan = other.m_pFahrplan;
  m_guid = other.m_guid;
  m_timeGuid = other.m_timeGuid;
  m_lineGuid = other.m_lineGuid;
}

void CFPObjekt::SetUhrzeitId(DWORD dwId) {
  m_dwUhrzeitId = dwId;
  m_dwIdPair = (m_dwIdPair & 0xFFFF0000u) | (dwId & 0xFFFFu);
}

BOOL CFPObjekt::SetEnabled(BOOL bEnabled) {
  const BOOL bChanged = bEnabled != m_bEnabled;
  m_bEnabled = bEnabled;
  return bChanged;
}

BOOL CFPObjekt::SetOption(LONG lOption) {
  const BOOL bChanged = lOption != m_lOption;
  m_lOption = lOption;
  return bChanged;
}

BOOL CFPObjekt::SetTyp(LONG lType) {
  m_lType = lType;
  return TRUE;
}

double CFPObjekt::GetValue() const {
  QV_CVariant number;
  if (FAILED(VariantChangeType(&number, &m_value, 0, VT_R8))) return 0.0;
  return number.dblVal;
}

CFPZeile* CFPObjekt::GetZeile() const {
  if (m_pFahrplan == nullptr || m_pFahrplan->GetLines() == nullptr) return nullptr;
  return m_pFahrplan->GetLines()->FindById(m_dwZeilenId);
}

void CFPObjekt::GetZeilenText(CString& strText) const {
  strText.Empty();
  if (const CFPZeile* pLine = GetZeile()) pLine->GetText(strText);
}

CVariableBase* CFPObjekt::GetVariable() const {
  const CFPZeile* pLine = GetZeile();
  return pLine != nullptr ? pLine->GetVariable() : nullptr;
}

CFktBase* CFPObjekt::GetFunktion() const {
  const CFPZeile* pLine = GetZeile();
  return pLine != nullptr ? pLine->GetFunktion() : nullptr;
}

BOOL CFPObjekt::Execute(SL* pValues) {
  switch (m_lType) {
    case kVariable:
      return WriteVariable(pValues);
    case kFunction:
      return ExecuteFunction();
    default:
      return FALSE;
  }
}

BOOL CFPObjekt::WriteVariable(SL* pValues) {
  auto* pVariable = dynamic_cast<CVariableRT*>(GetVariable());
  if (pVariable == nullptr || pVariable->GetArraySizeOld() > 1) return FALSE;
  if (pValues == nullptr || !m_bEnabled) return FALSE;
  const double dValue = GetValue();
  auto pWrite = std::make_unique<WP>();
  PrepareWriteValue(*pWrite, *pVariable);
  pWrite->SetStatusMaske(0);
  pWrite->GetSetCommand() = 1;
  pWrite->SetWert(pVariable->ValueToRaw(dValue));
  pWrite->SetArrSize(1);
  pValues->AddTail(pWrite.release());
  CString strValue;
  pVariable->FormatValue(strValue, dValue);
  CCelSystem event(dynamic_cast<CProjektRT*>(m_pProjekt), pVariable->GetName() + u": " + strValue, pVariable, nullptr);
  event.Post(FALSE, FALSE);
  return TRUE;
}

// Functions are always queued, never run here: a function that fires its own schedule's
// user event would otherwise run again inside the same step.
BOOL CFPObjekt::ExecuteFunction() {
  CFktBase* pFunction = GetFunktion();
  if (pFunction == nullptr || !IsFunktion() || !m_bEnabled) return FALSE;
  const BOOL bNet = m_pProjekt != nullptr && m_pProjekt->HasNetwork();
  const BYTE byFlags = pFunction->GetExecFlags();
  BOOL bDone = FALSE;
  if (!bNet || (byFlags & 0x03) != 0 || (byFlags & 0x0F) == 0) bDone = pFunction->Queue(0, nullptr, nullptr, 0, nullptr, 0, 0);
  if (bNet && (byFlags & 0x0C) != 0) bDone = pFunction->SendToNet(0);
  CString strText;
  pFunction->GetDisplayText(strText);
  CCelSystem(dynamic_cast<CProjektRT*>(m_pProjekt), strText, nullptr, nullptr).Post(FALSE, FALSE);
  return bDone;
}

void CFPObjekt::GetInfoText(CString& strText) const {
  CString strPart;
  strPart.Format(fpm_log::Text(IDS_FPM_OBJECT_INFO), static_cast<WORD>(m_dwIdPair & 0xFFFF),
                 static_cast<WORD>(m_dwIdPair >> 16), m_bEnabled, m_dwZeilenId);
  strText += strPart;
  if (IsFunktion()) {
    if (CFktBase* pFunction = GetFunktion()) {
      CString strFunction;
      pFunction->GetDisplayText(strFunction);
      strPart.Format(fpm_log::Text(IDS_FPM_OBJECT_FUNCTION), static_cast<LPCWSTR>(strFunction));
      strText += u" " + strPart;
    }
    return;
  }
  CString strName;
  CString strValue;
  if (const CVariableBase* pVariable = GetVariable()) {
    strName = pVariable->GetName();
    pVariable->FormatValue(strValue, GetValue());
  }
  strPart.Format(fpm_log::Text(IDS_FPM_OBJECT_VARIABLE), static_cast<LPCWSTR>(strName), static_cast<LPCWSTR>(strValue));
  strText += u" " + strPart;
}
