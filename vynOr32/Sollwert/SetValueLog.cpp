// The event list's entries of set values: a change of a variable's value or text, and the
// result of a waited write.
#include <algorithm>
#include <vector>

#include "qvtools/QV_ValueText.h"
#include "vynor/Alarme/CelSystem.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sollwert/SetValueWrite.h"
#include "vynor/Sollwert/SollwertTexts.h"
#include "vynor/Users/TempLogin.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr BYTE kLoggingOnlyFromElement = 1;
constexpr BYTE kLoggingNothing = 2;
// The longest entry line, and what a shortened text keeps at least.
constexpr int kZeileMax = 79;
constexpr int kAltMindestens = 20;

BOOL SollProtokollieren(const CVariableRT& variable, BOOL bNotFromElement, BOOL bAlways) {
  if (bAlways) return TRUE;
  const BYTE byLogging = variable.GetSetValueProtocol();
  return byLogging != kLoggingNothing && !(byLogging == kLoggingOnlyFromElement && bNotFromElement);
}

CString Text(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

// The value in the variable's secondary unit with its decimals, and its unit text.
CString WertText(const CVariableRT& variable, double dValue) {
  const WORD wDecimals = variable.GetDecimals();
  std::vector<TCHAR> buffer(QV_FlotostrChars(wDecimals));
  FunktionFlotostr(variable.ToSecondaryUnit(dValue), buffer.data(), wDecimals);
  CString text(buffer.data());
  if (!variable.GetUnitText().IsEmpty()) text += u" " + variable.GetUnitText();
  return text;
}

// The entry text: the mode's action with the new text, or with the old and the new text.
CString EintragText(const CVariableRT& variable, WORD wMode, const CString& strOld, const CString& strNew) {
  const CString action = Text(IDS_SOLLWERT_MODE_BASE + wMode);
  CString text;
  if (variable.GetSV_Act())
    text.Format(Text(IDS_SOLLWERT_LOG_OLD_NEW), action.GetString(), strOld.GetString(), strNew.GetString());
  else
    text.Format(Text(IDS_SOLLWERT_LOG_NEW), action.GetString(), strNew.GetString());
  return text;
}

// The event names the user of the execution's temporary login, else the active user.
void Post(CVariableRT& variable, const CString& text, const double* pdValue, const CTempLogin* pLogin) {
  const CString user = pLogin != nullptr ? pLogin->GetUser().GetIdentification() : CString();
  CCelSystem event(dynamic_cast<CProjektRT*>(variable.GetProjekt()), text, &variable,
                   pLogin != nullptr ? user.GetString() : nullptr);
  if (pdValue != nullptr) event.m_dWert = *pdValue;
  event.Post(FALSE, FALSE);
}

CString Gekuerzt(const CString& text, int nBehalten) {
  return text.Left(std::max(nBehalten, 0)) + u"...";
}

}  // namespace

void LogSetValueChange(CVariableRT* pVariable, double dOld, double dNew, BOOL bNotFromElement, CTempLogin* pLogin,
                       WORD wMode, BOOL bAlways) {
  if (pVariable == nullptr || !SollProtokollieren(*pVariable, bNotFromElement, bAlways)) return;
  const CString strOld = pVariable->GetSV_Act() ? WertText(*pVariable, dOld) : CString();
  Post(*pVariable, EintragText(*pVariable, wMode, strOld, WertText(*pVariable, dNew)), &dNew, pLogin);
}

void LogSetValueTextChange(CVariableRT* pVariable, const CString& strOldText, const CString& strNewText,
                           BOOL bNotFromElement, CTempLogin* pLogin, WORD wMode, BOOL bAlways) {
  if (pVariable == nullptr || !SollProtokollieren(*pVariable, bNotFromElement, bAlways)) return;
  CString strOld = strOldText;
  CString strNew = strNewText;
  if (!pVariable->GetUnitText().IsEmpty()) {
    strOld += u" " + pVariable->GetUnitText();
    strNew += u" " + pVariable->GetUnitText();
  }
  const int nFormat = Text(pVariable->GetSV_Act() ? IDS_SOLLWERT_LOG_OLD_NEW : IDS_SOLLWERT_LOG_NEW).GetLength() - 4;
  if (strNew.GetLength() + strOld.GetLength() + nFormat > kZeileMax) {
    const int nAlt = std::max(kZeileMax - 3 - strNew.GetLength() - nFormat, kAltMindestens);
    if (strOld.GetLength() > nAlt) strOld = Gekuerzt(strOld, nAlt);
    const int nNeu = kZeileMax - strOld.GetLength() - nFormat;
    if (strNew.GetLength() > nNeu) strNew = Gekuerzt(strNew, nNeu - 3);
  }
  Post(*pVariable, EintragText(*pVariable, wMode, strOld, strNew), nullptr, pLogin);
}

void LogSetValueWriteResult(CVariableRT* pVariable, int nStatus, CTempLogin* pLogin) {
  if (pVariable == nullptr) return;
  CString text;
  text.Format(Text(nStatus == SETVALUE_ACK_POSITIVE ? IDS_SOLLWERT_WRITE_OK : IDS_SOLLWERT_WRITE_FAILED),
              pVariable->GetName().GetString());
  Post(*pVariable, text, nullptr, pLogin);
}

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.setValues.pfnLogSetValueEvent = [](CVariableRT& variable, const CString& strOld, const CString& strNew,
                                             int nNotFromElement, int, int nMode, int nAlways) {
    LogSetValueTextChange(&variable, strOld, strNew, nNotFromElement, nullptr, static_cast<WORD>(nMode), nAlways);
  };
});

}  // namespace
