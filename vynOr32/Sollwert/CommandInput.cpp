// The command input of an element's variable: its command group's screen. The command screens
// are not built yet, so the input ends in the diagnosis record.
#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "vynor/Projekt/PictureInfo.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Sollwert/SetValueInput.h"
#include "vynor/Sollwert/SollwertTexts.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr BYTE kModulScreens = 27;
constexpr int kLineNoCommandGroup = 542;

}  // namespace

void OpenCommandInput(CWnd*, const SETVALUE_ELEMENT_INPUT& element, WPARAM, LPARAM) {
  CVariableRT* pVariable = element.pVariable;
  if (pVariable == nullptr) return;
  CLogRec* pRec = qv_NewLogRecord(kModulScreens, LOG_ERROR);
  if (pRec == nullptr) return;
  const CProjekt* pProjekt = pVariable->GetProjekt();
  CString text;
  text.LoadString(IDS_SOLLWERT_NO_COMMAND_GROUP);
  CString name;
  pVariable->GetDisplayName(name, -1);
  CString screenText = element.strScreenName;
  if (pProjekt != nullptr && pProjekt->GetPictureInfos() != nullptr)
    pProjekt->GetPictureInfos()->GetSecondNameOf(element.strScreenName, screenText);
  pRec->AddField(CLogField::CreateLogField(WORD{8}, pProjekt != nullptr ? CString(pProjekt->GetName()) : CString(), BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{39}, text, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{58}, name, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{36}, screenText, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{1038}, element.strScreenName, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{1035}, element.strElementName, BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{3}, "SOLLWERT", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{7}, "CE", BYTE{0}));
  pRec->AddField(CLogField::CreateLogField(WORD{4}, INT{kLineNoCommandGroup}, BYTE{CLogField::attrDecimal}));
  qv_HandLogRecord(pRec);
}
