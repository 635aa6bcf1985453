// The property description of a matrix state, each setting read and written by name, and its
// automation object "IState".
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/ReaMa/Matrix.h"
#include "vynor/vynFunctions/PropEntryFunction.h"

CPropStatic CZustand::m_cStatic(u"CZustand");

// InitPropEntries gives out the numbers 3 to 9, which this map leaves free, so the two sets do not
// overlap. Writing a property whose setter is SetNotSupported raises an automation error.
BEGIN_DISPATCH_MAP(CZustand, QV_VBABaseCmdTarget)
  DISP_PROPERTY_EX_ID(CZustand, "Parent", 1, GetParentDispatch, SetNotSupported, VT_DISPATCH)
  DISP_PROPERTY_EX_ID(CZustand, "Value", 2, GetValueAuto, SetValueAuto, VT_R8)
  DISP_PROPERTY_EX_ID(CZustand, "SubStateCount", 25, GetSubStateCountAuto, SetNotSupported, VT_I4)
  DISP_FUNCTION_ID(CZustand, "CreateSubState", 26, CreateSubState, VT_DISPATCH, VTS_NONE)
  DISP_FUNCTION_ID(CZustand, "DeleteSubState", 27, DeleteSubState, VT_EMPTY, VTS_VARIANT)
  DISP_FUNCTION_ID(CZustand, "SubStateItem", 28, SubStateItem, VT_DISPATCH, VTS_VARIANT)
  DISP_FUNCTION_ID(CZustand, "MoveSubState", 29, MoveSubState, VT_BOOL, VTS_VARIANT VTS_BOOL)
END_DISPATCH_MAP()

void CZustand::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets 0, which leaves the completion to the end of this method, after the entries
  // below are in. A caller with more entries to add passes 0 for the same reason.
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CZustand Z;
  constexpr DWORD kFlags = 0x6;
  // An entry and its property number (-1: none).
  auto add = [pInfo](CPropEntryBase* pEntry, LONG nNumber) {
    // The second key is set before the list takes the entry. Entries given -1, such as Function
    // and HelpFile, go in without one.
    if (nNumber >= 0) pEntry->SetSecondKey(nNumber);
    return pInfo->AddEntry(pEntry);
  };
  add(new CPropEntryVT_BSTR(&Z::GetFieldProp<CString, &Z::m_strText>, &Z::SetFieldProp<CString, &Z::m_strText>, u"Text",
                            23313, PROP_NO_GROUP, kFlags),
      3);
  add(new CPropEntryVT_UI4(&Z::GetFieldProp<DWORD, &Z::m_dwStatus>, &Z::SetFieldProp<DWORD, &Z::m_dwStatus>, u"Status",
                           23314, PROP_NO_GROUP, kFlags),
      4);
  // The getter is bound to its member, but the setter is not: GruppeIdx and KlasseIdx share
  // SetIndexProp.
  add(new CPropEntryVT_UI4(&Z::GetIndexProp<&Z::m_wGroup>, &Z::SetIndexProp, u"GruppeIdx", 23315, PROP_NO_GROUP, kFlags),
      5);
  add(new CPropEntryVT_UI4(&Z::GetIndexProp<&Z::m_wClass>, &Z::SetIndexProp, u"KlasseIdx", 23316, PROP_NO_GROUP, kFlags),
      6);
  add(new CPropEntryZT_FUNCTION(&Z::GetFieldProp<CProjektFunktion, &Z::m_function>,
                                &Z::SetFieldProp<CProjektFunktion, &Z::m_function>, u"Function", 23317, PROP_NO_GROUP,
                                kFlags),
      -1);
  // Function and FunctionID are two views of m_function, the first as the whole link and the
  // second as its number, so a write through one shows in the other.
  add(new CPropEntryVT_UI4(&Z::GetFunctionIdProp, &Z::SetFunctionIdProp, u"FunctionID", 25869, PROP_NO_GROUP, 0x2), 7);
  add(new CPropEntryVT_UI4(&Z::GetFieldProp<DWORD, &Z::m_dwColor>, &Z::SetFieldProp<DWORD, &Z::m_dwColor>, u"Color",
                           23318, PROP_NO_GROUP, kFlags),
      8);
  add(new CPropEntryVT_UI4(&Z::GetFieldProp<DWORD, &Z::m_dwDelay>, &Z::SetFieldProp<DWORD, &Z::m_dwDelay>, u"DelayTime",
                           23319, PROP_NO_GROUP, kFlags),
      9);
  add(new CPropEntryVT_BSTR(&Z::GetFieldProp<CString, &Z::m_strUser1>, &Z::SetFieldProp<CString, &Z::m_strUser1>,
                            u"UserProperty1", 23338, PROP_NO_GROUP, kFlags),
      -1);
  add(new CPropEntryVT_BSTR(&Z::GetFieldProp<CString, &Z::m_strUser2>, &Z::SetFieldProp<CString, &Z::m_strUser2>,
                            u"UserProperty2", 23339, PROP_NO_GROUP, kFlags),
      -1);
  add(new CPropEntryVT_BSTR(&Z::GetFieldProp<CString, &Z::m_strHelpFile>, &Z::SetFieldProp<CString, &Z::m_strHelpFile>,
                            u"HelpFile", 24537, PROP_NO_GROUP, kFlags),
      -1);
  // The topic stays a text here even when it is a number; GetHelpTopicId makes that distinction.
  add(new CPropEntryVT_BSTR(&Z::GetFieldProp<CString, &Z::m_strHelpTopic>,
                            &Z::SetFieldProp<CString, &Z::m_strHelpTopic>, u"HelpTopic", 24538, PROP_NO_GROUP, kFlags),
      -1);
  if (nFlag != 0) pInfo->CompleteEntries();
}

// The number goes into a new link bound to the property project, which then replaces the old link
// as a whole. The result is PROP_OK for every number, as no lookup of the function takes place
// here.
tagPropError CZustand::SetFunctionIdProp(const DWORD& value, int) {
  CProjektFunktion function(GetPropProject());
  function.SetFktNr(value);
  m_function = function;
  return PROP_OK;
}

// A state without an owner answers null, which a script sees as Nothing. TRUE adds a reference for
// the caller, who has to release it.
LPDISPATCH CZustand::GetParentDispatch() { return m_pOwner != nullptr ? m_pOwner->GetIDispatch(TRUE) : nullptr; }

// A state that belongs to no matrix may be changed too; the change is then reported to nobody.
void CZustand::NotifyOwner() {
  if (m_pOwner != nullptr) m_pOwner->OnStateModified();
}
