// The property descriptions of the shared matrices' states: the conditions of a state, the
// node of its sub-states, and the automation members about sub-states.
#include <new>

#include "qvtools/QV_Variant.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/ReaMa/ReaMaTexts.h"
#include "vynor/ReaMa/ReaZustand.h"
#include "vynor/Sy_Ma32/DblHelp.h"

CPropStatic CReaZustand::m_cStatic(u"CReaZustand");
CPropStatic CReaUnterZustand::m_cStatic(u"CReaUnterZustand");

namespace {

constexpr DWORD kFlags = 0x6;

// The low 16 bits of an automation number (negative and NaN: 0, saturated above).
WORD SubIndexOf(const VARIANT& index) {
  // The mask cuts off higher bits, so 65537 (0x10001) becomes 1.
  return static_cast<WORD>(DoubleToDword(c_funktionVariantToDouble(&index)) & 0xFFFF);
}

}  // namespace

// Turns a failed allocation into a dispatch exception, the form in which an automation caller can
// receive it. SetSubStateNode does not use this, because it reports the same failure as a return
// code.
CReaZustand* NewAutomationState(CProjekt* pProjekt) {
  try {
    return new CReaZustand(pProjekt);
  } catch (const std::bad_alloc&) {
    AfxThrowOleDispatchException(REA_ERR_CREATE_OBJECT, u"Fatal failure: Error by creating object...");
  }
}

void CReaZustand::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // The base gets flag 0 so that it does not complete the table early. Completion belongs to the
  // outermost call, after the entries of all levels have been added.
  CZustand::InitPropEntries(pInfo, 0);
  typedef CReaZustand Z;
  // Adds an entry and gives it its second key in one step. The keys used below are 10 to 24 and 30
  // to 32, and a new entry needs one that is still free.
  auto add = [pInfo](CPropEntryBase* pEntry, LONG nNumber) { pInfo->AddEntry(pEntry)->SetSecondKey(nNumber); };
  // The member is a template argument of the accessors, so no getter or setter has to be written
  // per condition. The value type named there has to fit both the member and the VT type of the
  // entry.
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwCheckArt>, &Z::SetConditionProp<DWORD, &Z::m_dwCheckArt>,
                           u"CheckArt", 23320, PROP_NO_GROUP, kFlags),
      10);
  add(new CPropEntryVT_R8(&Z::GetConditionProp<double, &Z::m_dReaAlarm>, &Z::SetConditionProp<double, &Z::m_dReaAlarm>,
                          u"ReaAlarm", 23321, PROP_NO_GROUP, kFlags),
      11);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaWert>, &Z::SetConditionProp<DWORD, &Z::m_dwReaWert>,
                           u"ReaWert", 23322, PROP_NO_GROUP, kFlags),
      12);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaWertMaske>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaWertMaske>, u"ReaWertMaske", 23323, PROP_NO_GROUP,
                           kFlags),
      13);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaWertFlanke>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaWertFlanke>, u"ReaWertFlanke", 23324, PROP_NO_GROUP,
                           kFlags),
      14);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaStatusStd>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaStatusStd>, u"ReaStatusStd", 23325, PROP_NO_GROUP,
                           kFlags),
      15);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaStatusExt>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaStatusExt>, u"ReaStatusExt", 23326, PROP_NO_GROUP,
                           kFlags),
      16);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaStatusMaskeStd>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaStatusMaskeStd>, u"ReaStatusMaskeStd", 23327,
                           PROP_NO_GROUP, kFlags),
      17);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaStatusMaskeExt>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaStatusMaskeExt>, u"ReaStatusMaskeExt", 23328,
                           PROP_NO_GROUP, kFlags),
      18);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaStatusFlankeStd>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaStatusFlankeStd>, u"ReaStatusFlankeStd", 23329,
                           PROP_NO_GROUP, kFlags),
      19);
  add(new CPropEntryVT_UI4(&Z::GetConditionProp<DWORD, &Z::m_dwReaStatusFlankeExt>,
                           &Z::SetConditionProp<DWORD, &Z::m_dwReaStatusFlankeExt>, u"ReaStatusFlankeExt", 23330,
                           PROP_NO_GROUP, kFlags),
      20);
  add(new CPropEntryVT_R8(&Z::GetConditionProp<double, &Z::m_dReaAlarmBis>,
                          &Z::SetConditionProp<double, &Z::m_dReaAlarmBis>, u"ReaAlarmBis", 23331, PROP_NO_GROUP, kFlags),
      21);
  add(new CPropEntryVT_UI2(&Z::GetConditionProp<WORD, &Z::m_wAllValues>, &Z::SetConditionProp<WORD, &Z::m_wAllValues>,
                           u"AllValues", 23332, PROP_NO_GROUP, kFlags),
      22);
  add(new CPropEntryVT_UI1(&Z::GetConditionProp<BYTE, &Z::m_byCounter>, &Z::SetConditionProp<BYTE, &Z::m_byCounter>,
                           u"Counter", 23333, PROP_NO_GROUP, kFlags),
      23);
  add(new CPropEntryVT_R8(&Z::GetConditionProp<double, &Z::m_dHysterese>,
                          &Z::SetConditionProp<double, &Z::m_dHysterese>, u"Hysterese", 23334, PROP_NO_GROUP, kFlags),
      24);
  // The two flags use accessors of their own, GetFlagProp and SetFlagProp, which take just the
  // member and no value type.
  add(new CPropEntryVT_BOOL(&Z::GetFlagProp<&Z::m_bWildcards>, &Z::SetFlagProp<&Z::m_bWildcards>, u"Wildcards", 23335,
                            PROP_NO_GROUP, kFlags),
      30);
  add(new CPropEntryVT_BOOL(&Z::GetFlagProp<&Z::m_bCaseSensitive>, &Z::SetFlagProp<&Z::m_bCaseSensitive>,
                            u"CaseSensitive", 23336, PROP_NO_GROUP, kFlags),
      31);
  add(new CPropEntryVT_BSTR(&Z::GetConditionProp<CString, &Z::m_strReaStringValue>,
                            &Z::SetConditionProp<CString, &Z::m_strReaStringValue>, u"ReaStringValue", 23337,
                            PROP_NO_GROUP, kFlags),
      32);
  if (nFlag != 0) pInfo->CompleteEntries();
}

void CReaZustand::GetDisplayName(CString& text, BOOL bPlural) const {
  text.LoadString(bPlural ? IDS_REAMA_STATES : IDS_REAMA_STATE);
}

// CReaUnterZustand

void CReaUnterZustand::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  // Puts the conditions of the plain state into this table first, again with flag 0, since the
  // sub-state node is still to come.
  CReaZustand::InitPropEntries(pInfo, 0);
  pInfo->AddEntry(new CPropEntryZT_KNOTEN(&CReaUnterZustand::GetSubStateNode, &CReaUnterZustand::SetSubStateNode,
                                          u"SubState", 23342, PROP_NO_GROUP, kFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// Answers two questions: a negative index asks for the number of sub-states, any other for the
// child at that place. The index counts from 0 here, while GetSubState counts from 1, so index 0
// is the child that GetSubState calls 1.
void CReaUnterZustand::GetSubStateNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild, CPropParam*) {
  // Both results are set first, so they have defined values even when the index is refused with an
  // exception.
  dwCount = 0;
  pChild = nullptr;
  if (nIndex < 0) {
    dwCount = static_cast<DWORD>(m_subStates.size());
    return;
  }
  if (static_cast<std::size_t>(nIndex) >= m_subStates.size()) AfxThrowInvalidArgException();
  // The child stays the property of the list; the caller merely borrows the pointer.
  pChild = m_subStates[static_cast<std::size_t>(nIndex)].get();
}

// Rebuilds the list while properties are being written. Index 0 empties it and any other index
// just appends, so the calls have to come in order from 0: writing 0, 1, 2 leaves exactly three
// sub-states, whatever was there before.
tagPropError CReaUnterZustand::SetSubStateNode(LONG nIndex, DWORD& dwCount, CPropBase*& pChild) {
  if (nIndex == 0) DeleteSubStates();
  CReaZustand* pSubState = nullptr;
  try {
    // The old list is already gone when this fails at index 0, so the holder is then left without
    // sub-states.
    pSubState = new CReaZustand(GetPropProject());
  } catch (const std::bad_alloc&) {
    return PROP_OUTOFLIMITS;
  }
  // The list owns the new state from here on; pChild lets the caller fill in its properties.
  AddSubState(pSubState);
  dwCount = 0;
  pChild = pSubState;
  return PROP_OK;
}

LPDISPATCH CReaUnterZustand::CreateSubState() {
  // Created before the list is touched, so a failure throws and leaves the sub-states as they
  // were.
  CReaZustand* pSubState = NewAutomationState(GetPropProject());
  AddSubState(pSubState);
  // The owner is told after the new sub-state has joined the list, so it finds the complete list
  // when it looks.
  NotifyOwner();
  return pSubState->GetIDispatch(TRUE);
}

// Numbers count from 1. Number 0, and with it a negative number or NaN, gives the holder itself,
// and one past the end the empty state, so there is an object to ask for its interface in either
// case.
LPDISPATCH CReaUnterZustand::SubStateItem(const VARIANT& index) { return GetSubState(SubIndexOf(index))->GetIDispatch(TRUE); }

BOOL CReaUnterZustand::MoveSubState(const VARIANT& index, BOOL bUp) {
  const WORD wSub = SubIndexOf(index);
  // A number that SubIndexOf turned into 0 ends in FALSE, as does one past the end or a move
  // beyond either edge.
  return wSub != 0 && MoveSubStateAt(wSub, bUp);
}
