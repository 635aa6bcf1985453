// The texts of the interlocking check's actions and states, and the entries that an executed or
// unlocked action leaves in the chronological event list.
#include <vector>

#include "qvtools/W.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/ReaMa/VarMatrixState.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/BefPara.h"
#include "vynor/Verrieg/Verrieg.h"
#include "vynor/Verrieg/VerriegCheck.h"
#include "vynor/Verrieg/VerriegTexts.h"

namespace {

// How an action shows its value.
enum ValueKind { kNumber = 0, kPosition = 1, kOnOff = 2, kNoValue = 3 };

constexpr int kStatusBitTextChars = 99;
constexpr int kLimitTextChars = 255;

ValueKind KindOf(DWORD dwAction, double dValue, DWORD dwPosition) {
  switch (dwAction) {
    case VCHECK_COMMAND:
    case VCHECK_REPLACE:
    case VCHECK_REVISION:
      return kPosition;
    case VCHECK_SETVALUE:
    case VCHECK_MANUAL:
    case VCHECK_AV_MODIFY:
      return dwPosition != 0 ? kPosition : kNumber;
    case VCHECK_STATUS:
      return dValue == 4.0 ? kNoValue : kOnOff;
    case VCHECK_AV_OFF:
      return kNumber;
    default:
      return kNoValue;
  }
}

CString Translated(CProjekt* pProjekt, const CString& text) {
  return pProjekt != nullptr && !text.IsEmpty() ? pProjekt->Translate(text) : text;
}

CString Loaded(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// The text of the variable's limit that the value meets, else the position's own name.
CString PositionText(CVariableRT* pVariable, double dValue) {
  CString text;
  if (pVariable != nullptr && pVariable->GetMatrixState() != nullptr)
    text = pVariable->GetMatrixState()->QueryStateText(W(pVariable->GetDataType(), dValue), kLimitTextChars);
  if (text.IsEmpty() && dValue >= 0.0 && dValue <= IDS_VCHECK_POSITION_DIR - IDS_VCHECK_POSITION_OFF)
    text = Loaded(IDS_VCHECK_POSITION_OFF + static_cast<UINT>(dValue));
  return text;
}

CString ValueText(ValueKind kind, CVariableRT* pVariable, double dValue) {
  CString text;
  switch (kind) {
    case kNumber:
      if (pVariable != nullptr) pVariable->FormatValue(text, pVariable->RawToValue(dValue));
      break;
    case kPosition:
      text = PositionText(pVariable, dValue);
      break;
    case kOnOff:
      text = Loaded(dValue == 0.0 ? IDS_VCHECK_BIT_OFF : IDS_VCHECK_BIT_ON);
      break;
    case kNoValue:
      break;
  }
  return text;
}

// The first of the status bits 0-15 in the mask, or -1.
int FirstStatusBit(ULONGLONG ullMask) {
  for (int nBit = 0; nBit < 16; ++nBit)
    if ((ullMask >> nBit) & 1) return nBit;
  return -1;
}

BOOL IsScaledAction(DWORD dwAction) {
  return dwAction == VCHECK_SETVALUE || dwAction == VCHECK_MANUAL || dwAction == VCHECK_REPLACE ||
         dwAction == VCHECK_AV_MODIFY || dwAction == VCHECK_AV_OFF;
}

void PostSystemEvent(CVariableRT* pVariable, const CString& text, double dValue, DWORD dwSeconds, WORD wMilliseconds) {
  auto* pProjekt = pVariable != nullptr ? dynamic_cast<CProjektRT*>(pVariable->GetProjekt()) : nullptr;
  CCelSystem event(pProjekt, text, pVariable, nullptr);
  event.m_dWert = dValue;
  event.m_dwZeit = dwSeconds;
  event.m_wMs = wMilliseconds;
  event.Post(FALSE, FALSE);
}

}  // namespace

CString& CVerriegCheck::FormatActionText(CString& text, DWORD dwAction, CVariableRT* pVariable, double dValue,
                                         DWORD dwPosition, DWORD dwMode) {
  CProjekt* pProjekt = pVariable != nullptr ? pVariable->GetProjekt() : nullptr;
  const CString name = Translated(pProjekt, GetActionName(dwAction));
  text.Empty();
  if (name.IsEmpty() || dwMode == 0) {
    text = name;
    return text;
  }
  ValueKind kind = KindOf(dwAction, dValue, dwPosition);
  if (kind == kNumber && (dwMode == 3 || dwMode == 4)) kind = kNoValue;
  const CString value = Translated(pProjekt, ValueText(kind, pVariable, dValue));
  if (dwMode == 1 || dwMode == 4)
    text = value;
  else
    text = value.IsEmpty() ? name : name + u": " + value;
  return text;
}

CString& CVerriegCheck::FormatParaText(CString& text, DWORD dwAction, const CBefPara* pPara, double dValue,
                                       DWORD dwMode, CVariableRT* pVariable) {
  if (pVariable == nullptr && pPara != nullptr) pVariable = pPara->GetCommandVariable();
  DWORD dwPosition = 0;
  if (pPara != nullptr &&
      (((dwAction == VCHECK_MANUAL || dwAction == VCHECK_REPLACE) && pPara->m_byDirection != BEF_DIR_NONE) ||
       (pPara->IsSetpointInput() && pPara->m_byDirection == BEF_DIR_DIR))) {
    dValue = pPara->m_byDirection;
    dwPosition = 1;
  }
  return FormatActionText(text, dwAction, pVariable, dValue, dwPosition, dwMode);
}

BOOL CVerriegCheck::GetParaText(CString& text, const CBefPara* pPara, DWORD dwAction, CVariableRT* pVariable) {
  text.Empty();
  if (pPara == nullptr) return FALSE;
  if (pPara->m_byType != BEF_DOUBLE) {
    FormatParaText(text, dwAction, pPara, pPara->m_byDirection, 3, pVariable);
  } else {
    if (pVariable == nullptr) pVariable = pPara->GetCommandVariable();
    FormatActionText(text, dwAction, pVariable, pPara->m_byDirection, 0, 3);
  }
  return !text.IsEmpty();
}

CString& CVerriegCheck::GetActionText(CString& text, DWORD dwMode) const {
  double dValue = m_dTopRichtung;
  DWORD dwPosition = m_pCheckTop != nullptr ? 1 : 0;
  if (m_dwAction == VCHECK_STATUS) {
    const int nBit = FirstStatusBit(m_ulStatusMaske);
    if (nBit < 0) {
      text.Empty();
      return text;
    }
    dValue = static_cast<double>((m_ulStatusWert >> nBit) & 1);
    dwPosition = static_cast<DWORD>(nBit);
  } else if (m_dwAction == VCHECK_COMMAND) {
    dValue = m_ucBefgabe;
    dwPosition = 0;
  }
  return FormatActionText(text, m_dwAction, m_pVariable, dValue, dwPosition, dwMode);
}

CString& CVerriegCheck::MarkTranslatable(CString& text, LPCWSTR pszText) {
  text = pszText != nullptr ? pszText : u"";
  if (text.Find(u'@') < 0) text = u"@" + text;
  return text;
}

void CVerriegCheck::PostEvent(DWORD dwSeconds, WORD wMilliseconds, BYTE bUnlocked) {
  if (!bUnlocked)
    for (const CString& extra : m_arTexts) PostSystemEvent(m_pVariable, extra, 0.0, dwSeconds, wMilliseconds);
  if ((m_dwFlags & VCHECK_NO_EVENTS) != 0 || (m_pcVerrieg != nullptr && m_pcBefPara != nullptr && m_pcBefPara->m_bCelBlock))
    return;
  if (m_dwAction == VCHECK_STATUS && !bUnlocked) {
    PostStatusBitEvent(dwSeconds, wMilliseconds);
    return;
  }
  double dValue = m_dTopRichtung;
  if (m_dwAction == VCHECK_COMMAND) {
    dValue = m_ucBefgabe;
  } else if (m_dwAction == VCHECK_STATUS) {
    const int nBit = FirstStatusBit(m_ulStatusMaske);
    dValue = nBit < 0 ? 0.0 : static_cast<double>((m_ulStatusWert >> nBit) & 1);
  }
  CProjekt* pProjekt = m_pVariable != nullptr ? m_pVariable->GetProjekt() : nullptr;
  CString text;
  if (bUnlocked) text = Translated(pProjekt, Loaded(IDS_VCHECK_NO_INTERLOCKING_EVENT)) + u": ";
  CString action;
  text += FormatActionText(action, m_dwAction, m_pVariable, dValue, m_pCheckTop != nullptr ? 1 : 0, bUnlocked ? 3 : 2);
  if (bUnlocked) {
    CString state;
    text += u" : " + GetStateText(state, pProjekt, TRUE);
  }
  if (IsScaledAction(m_dwAction) && m_pVariable != nullptr) dValue = m_pVariable->RawToValue(dValue);
  PostSystemEvent(m_pVariable, text, dValue, dwSeconds, wMilliseconds);
}

void CVerriegCheck::PostStatusBitEvent(DWORD dwSeconds, WORD wMilliseconds) {
  CProjekt* pProjekt = m_pVariable != nullptr ? m_pVariable->GetProjekt() : nullptr;
  CString list;
  for (int nBit = 0; nBit < 64; ++nBit) {
    if (((m_ulStatusMaske >> nBit) & 1) == 0) continue;
    if (!list.IsEmpty()) list += u",";
    std::vector<char16_t> buffer(kStatusBitTextChars + 1, u'\0');
    if (pProjekt != nullptr) pProjekt->GetStatusBitText(buffer.data(), kStatusBitTextChars + 1, nBit, TRUE);
    CString value;
    FormatActionText(value, m_dwAction, m_pVariable, static_cast<double>((m_ulStatusWert >> nBit) & 1),
                     static_cast<DWORD>(nBit), 1);
    list += Translated(pProjekt, u"@" + CString(buffer.data())) + u"=" + value;
  }
  CString name;
  FormatActionText(name, m_dwAction, m_pVariable, 0.0, 0, 0);
  PostSystemEvent(m_pVariable, name + u": " + list, 0.0, dwSeconds, wMilliseconds);
}
