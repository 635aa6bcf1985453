// The channel's diagnosis texts of requests and of their answers.
#include "DrvKit32/KanalObj.h"
#include "qvtools/DSelect_1_N.h"
#include "qvtools/TA.h"

// Turns the channel's requests and answers into short diagnosis texts. A request code becomes a
// fixed word, while an answer or a command record is recognised by its run-time type. Both record
// methods empty the caller's string first, so FALSE for an object of another type comes with an
// empty text.
CString CKanalObj::RequestTypeName(DWORD dwReqCmd) {
  switch (dwReqCmd) {
    case 0: return u"NONE";
    case 1: return u"GETPVDATA";
    case 2: return u"INTERLOCK";
    case 3: return u"OBJ_SELECT_1_N";
    default: return u"UNKNOWN";
  }
}

BOOL CKanalObj::AnswerStatusText(const CObject* pAnswer, CString& strText) {
  strText.Empty();
  const auto* pStatus = dynamic_cast<const TA*>(pAnswer);
  if (pStatus == nullptr) return FALSE;
  static const LPCTSTR kStatus[] = {u"OK", u"UNSUPPORTED", u"ERROR"};
  strText.Format(u"status:%s", pStatus->GetStatus() < 3 ? kStatus[pStatus->GetStatus()] : u"UNKNOWN");
  return TRUE;
}

BOOL CKanalObj::ChannelCmdText(const CObject* pRecord, CString& strText) {
  strText.Empty();
  const auto* pSelect = dynamic_cast<const CDSelect_1_N*>(pRecord);
  if (pSelect == nullptr) return FALSE;
  static const LPCTSTR kCommands[] = {u"START", u"REFRESH", u"STOP", u"ERR", u"OK"};
  const DWORD dwCmd = pSelect->GetSelectState();
  CString name;
  // The channel number serves as variable id; an unknown one prints empty parentheses, as in
  // "channel:7()".
  if (!GetVariableName(pSelect->GetKanalNummer(), name)) name.Empty();
  strText.Format(u"channel:%u(%s) cmd:%s timeout:%u id:%u", pSelect->GetKanalNummer(), name.GetString(),
                 dwCmd < 5 ? kCommands[dwCmd] : u"Unknown", pSelect->GetTimeout(), pSelect->GetSelectNr());
  return TRUE;
}
