// The editing of a schedule by the scheduler's screens: its lines, the look-up, coverage and
// checks of its switching times, its switching values, and the walks over its lists.
#include <memory>
#include <vector>

#include "FpmLog.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FPMFilter.h"
#include "vynor/Fahrplan/FPUhrzeitView.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/FahrplanTexts.h"
#include "vynor/Fahrplan/FpmPageTexts.h"
#include "vynor/Fahrplan/FpmPages.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/FktAuswahlDlg.h"
#include "vynor/Variablen/VarAuswahlDlg.h"
#include "vynor/Variablen/VariableBase.h"
#include "vynor/vynFunctions/FktBase.h"

namespace {

// Every type but the structures.
constexpr DWORD kSelectableTypes = 0xFFFFFFBF;
constexpr BYTE kBitDataType = 8;

// The two times of a pair refer to each other by GUID; GUID_NULL marks a time that stands alone.
bool HasPartner(const CFPUhrzeit& time) { return time.PartnerGuid != GUID_NULL; }

}  // namespace

// Lines.

BOOL CFahrplan::AddLine(CFPZeile* pLine) {
  // A line is refused when it is already listed or when another line switches the same variable or
  // function. After FALSE the list has not taken the line, so it remains the caller's to delete.
  CFpmBaseStorage* pStorage = Storage();
  if (pStorage == nullptr || pLine == nullptr) return FALSE;
  const CFPZeile* pEqual = nullptr;
  if (const auto* pVariableLine = dynamic_cast<const CFPZeileVar*>(pLine)) {
    pEqual = FindVariableLine(pVariableLine->GetLink());
  } else if (const auto* pFunctionLine = dynamic_cast<const CFPZeileFkt*>(pLine)) {
    pEqual = FindLine(CFPZeile::kFunction, pFunctionLine->GetFktNr());
  }
  if (m_pLines->Find(pLine) != nullptr || pEqual != nullptr) return FALSE;
  // The id is drawn after all checks, so a refused line uses none up.
  pLine->SetZeilenId(pStorage->NewLineId());
  m_pLines->Append(pLine);
  pLine->SetFahrplan(this);
  return TRUE;
}

// No check for an existing line is made here, unlike in AddLine. The caller must pass variables
// that have no line yet, as TakeVariableSelection does by striking out those already present. The
// new lines belong to this schedule; the added list merely points to them.
BOOL CFahrplan::AddVariableLines(const CPtrList* pVariables, CPtrList& added) {
  if (pVariables == nullptr) return FALSE;
  for (POSITION pos = pVariables->GetHeadPosition(); pos != nullptr;) {
    const auto* pVariable = static_cast<const CVariableBase*>(pVariables->GetNext(pos));
    auto* pLine = new CFPZeileVar(m_pProjekt, this, CProjektVariable(m_pProjekt, pVariable));
    m_pLines->Append(pLine);
    added.AddTail(pLine);
  }
  return TRUE;
}

BOOL CFahrplan::SelectVariables(CWnd* pWnd, CPtrList& added) {
  CPtrList selection;
  // The dialog starts from the variables that already have lines and gets the address of this same
  // list, so after OK the list is read as the complete new selection and not as additions.
  CollectVariables(selection, FALSE);
  CVarAuswahlDlg dialog(pWnd, m_pProjekt, &selection, kSelectableTypes);
  if (dialog.DoModal() != IDOK) return FALSE;
  return TakeVariableSelection(selection, pWnd, added);
}

void CFahrplan::NotifyLineChanged(CWnd* pWnd, const CProjektVariable& link) const {
  // SendMessage returns after the window has handled the message, so the address of the caller's
  // link is valid for that long. A posted message would arrive with a dangling pointer, and the
  // receiver must not keep this one.
  if (pWnd != nullptr && pWnd->GetSafeHwnd() != nullptr)
    pWnd->SendMessage(kLineChangedMessage, 0, reinterpret_cast<LPARAM>(&link));
}

BOOL CFahrplan::TakeVariableSelection(CPtrList& selection, CWnd* pWnd, CPtrList& added) {
  const bool bReplace = selection.GetCount() == m_pLines->GetCount();
  // The walk uses a copy of the line pointers because RemoveVariableLine below takes entries out
  // of the list itself.
  std::vector<CFPZeile*> lines;
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) lines.push_back(m_pLines->GetNextLine(pos));
  for (size_t nIndex = 0; nIndex < lines.size(); ++nIndex) {
    auto* pLine = dynamic_cast<CFPZeileVar*>(lines[nIndex]);
    if (pLine == nullptr) continue;
    // A variable that stays selected keeps its line and is struck from the selection. Whatever is
    // left at the end has no line yet and gets one from AddVariableLines.
    if (const POSITION pos = selection.Find(pLine->GetVariable())) {
      selection.RemoveAt(pos);
      continue;
    }
    const POSITION posAtIndex = bReplace ? selection.FindIndex(static_cast<INT_PTR>(nIndex)) : nullptr;
    if (posAtIndex != nullptr && selection.GetAt(posAtIndex) != pLine->GetVariable()) {
      if (pLine->SetVariable(static_cast<const CVariableBase*>(selection.GetAt(posAtIndex))))
        NotifyLineChanged(pWnd, pLine->GetLink());
      selection.RemoveAt(posAtIndex);
      continue;
    }
    // The link is copied because the removal deletes the line that holds it, and the window is
    // told afterwards.
    const CProjektVariable link(pLine->GetLink());
    if (RemoveVariableLine(link)) NotifyLineChanged(pWnd, link);
  }
  return AddVariableLines(&selection, added);
}

// A function gets one line at most by this way. InsertFunctionLine makes no such check, so the
// same function can appear again there with another selector.
BOOL CFahrplan::AddFunctionLine(CFktBase* pFunction, CPtrList& added) {
  if (pFunction == nullptr || m_pLines->FindFunctionLine(pFunction->GetFktNr()) != nullptr) return FALSE;
  auto* pLine = new CFPZeileFkt(m_pProjekt, this, pFunction->GetFktNr());
  m_pLines->Append(pLine);
  added.AddTail(pLine);
  return TRUE;
}

BOOL CFahrplan::SelectFunctions(CWnd* pWnd, CPtrList& added) {
  CPtrList chosen;
  CFktAuswahlDlg dialog(pWnd, m_pProjekt, &chosen);
  // Cancelling also returns TRUE, and functions refused by AddFunctionLine are passed over
  // silently. The caller has to look at the added list to learn whether anything changed.
  if (dialog.DoModal() != IDOK) return TRUE;
  for (POSITION pos = chosen.GetHeadPosition(); pos != nullptr;) AddFunctionLine(static_cast<CFktBase*>(chosen.GetNext(pos)), added);
  return TRUE;
}

BOOL CFahrplan::InsertFunctionLine(CFktBase* pFunction, CPtrList& added, DWORD dwSelector) {
  if (pFunction == nullptr) return FALSE;
  auto* pLine = new CFPZeileFkt(m_pProjekt, this, pFunction->GetFktNr());
  // Just the low byte is kept: 0x102 becomes 2.
  pLine->StartSelector = static_cast<BYTE>(dwSelector & 0xFF);
  m_pLines->Append(pLine);
  added.AddTail(pLine);
  return TRUE;
}

// With bDelete FALSE the line is taken out of the list but lives on, and the caller must take care
// of it.
BOOL CFahrplan::RemoveLine(CFPZeile* pLine, LONG /*lKind*/, BOOL bDelete) {
  if (pLine == nullptr) return FALSE;
  // The values go before the line is looked up, so a schedule that does not list the line still
  // loses its values for it. RemoveLineEverywhere relies on this for the sub-schedules, although
  // the call then returns FALSE there.
  m_pValues->DeleteValuesOfLine(pLine->GetZeilenId());
  const POSITION pos = m_pLines->Find(pLine);
  if (pos == nullptr) return FALSE;
  m_pLines->RemoveAt(pos);
  if (bDelete) delete pLine;
  return TRUE;
}

BOOL CFahrplan::RemoveVariableLine(const CProjektVariable& link) {
  return RemoveLine(m_pLines->FindVariableLine(link), CFPZeile::kVariable, TRUE);
}

BOOL CFahrplan::RemoveLineByKey(DWORD dwKey, LONG lKind) {
  if (lKind != CFPZeile::kFunction && lKind != kLineById) return FALSE;
  // A key without a line yields a null pointer, which RemoveLine answers with FALSE.
  return RemoveLine(FindLine(lKind, dwKey), lKind, TRUE);
}

BOOL CFahrplan::RemoveVariableLines(const CPtrList* pVariables) {
  if (pVariables == nullptr) return FALSE;
  for (POSITION pos = pVariables->GetHeadPosition(); pos != nullptr;) {
    RemoveVariableLine(CProjektVariable(m_pProjekt, static_cast<const CVariableBase*>(pVariables->GetNext(pos))));
  }
  return TRUE;
}

BOOL CFahrplan::RemoveFunctionLines(const CPtrList* pFunctions) {
  if (pFunctions == nullptr) return FALSE;
  for (POSITION pos = pFunctions->GetHeadPosition(); pos != nullptr;) {
    RemoveLineByKey(static_cast<const CFktBase*>(pFunctions->GetNext(pos))->GetFktNr(), CFPZeile::kFunction);
  }
  return TRUE;
}

BOOL CFahrplan::PurgeVariableLines() {
  std::vector<CFPZeile*> gone;
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
    CFPZeile* pLine = m_pLines->GetNextLine(pos);
    // The values are deleted during the walk itself. A variable line is marked for removal if
    // DeleteValuesOfLine reports success, and leaves the list in the second loop, so that the
    // position here stays valid.
    if (!pLine->IsFunktion() && m_pValues->DeleteValuesOfLine(pLine->GetZeilenId())) gone.push_back(pLine);
  }
  for (CFPZeile* pLine : gone) m_pLines->RemoveLine(pLine);
  return !gone.empty();
}

// The GUID decides whether a line is already present. The copy gets this schedule as its owner
// before it is listed, and if no copy can be made the list stays unchanged.
void CFahrplan::AddLineCopy(const CFPZeile& line) {
  if (FindLineByGuid(line.GetGuid()) != nullptr) return;
  if (CFPZeile* pCopy = CFPZeilenListe::NewCopy(line)) {
    pCopy->SetFahrplan(this);
    m_pLines->Append(pCopy);
  }
}

void CFahrplan::AddLineCopies(const CFPZeilenListe& lines) {
  CFpmDataLockScope treeLock;
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) AddLineCopy(*lines.GetNextLine(pos));
  // The schedules below get copies of their own from the same source list; AddRows, by contrast,
  // fills this schedule alone.
  m_pSubSchedules->ForEach([&lines](CFahrplan& child) { child.AddLineCopies(lines); });
}

void CFahrplan::AddRows(const CPtrList& rows) {
  CFpmDataLockScope treeLock;
  for (POSITION pos = rows.GetHeadPosition(); pos != nullptr;) AddLineCopy(*static_cast<const CFPZeile*>(rows.GetNext(pos)));
}

void CFahrplan::AddLinesOf(const CFahrplan& other) { AddLineCopies(*other.m_pLines); }

BOOL CFahrplan::RemoveLineEverywhere(CFPZeile* pLine, BOOL bDelete) {
  if (pLine == nullptr) return FALSE;
  CFpmDataLockScope treeLock;
  // The sub-schedules go first because they read the line's id to delete their values, and the
  // call after them may delete the line. With bDelete the line must therefore be listed in this
  // schedule and not in one below.
  m_pSubSchedules->ForEach([pLine, bDelete](CFahrplan& child) { child.RemoveLineEverywhere(pLine, bDelete); });
  RemoveLine(pLine, 0, bDelete);
  return TRUE;
}

// With bEmptyFirst FALSE the variables are appended, and TRUE may then come from entries that were
// there before. Lines without a variable are left out. The list receives pointers to objects it
// does not own.
BOOL CFahrplan::CollectVariables(CPtrList& out, BOOL bEmptyFirst) const {
  if (bEmptyFirst) out.RemoveAll();
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
    if (CVariableBase* pVariable = m_pLines->GetNextLine(pos)->GetVariable()) out.AddTail(pVariable);
  }
  return !out.IsEmpty();
}

BOOL CFahrplan::CollectFunctions(CPtrList& out, BOOL bEmptyFirst) const {
  if (bEmptyFirst) out.RemoveAll();
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
    if (CFktBase* pFunction = m_pLines->GetNextLine(pos)->GetFunktion()) out.AddTail(pFunction);
  }
  return !out.IsEmpty();
}

CFPZeileVar* CFahrplan::FindVariableLine(const CProjektVariable& link) const { return m_pLines->FindVariableLine(link); }

CFPZeile* CFahrplan::FindLineById(DWORD dwId) const { return m_pLines->FindById(dwId); }

// The kind decides how the key is read, as a function number or as a line id. Variable lines have
// no such key and are found by their link, so their kind gives null here.
CFPZeile* CFahrplan::FindLine(LONG lKind, DWORD dwKey) const {
  if (lKind == CFPZeile::kFunction) return m_pLines->FindFunctionLine(dwKey);
  if (lKind == kLineById) return m_pLines->FindById(dwKey);
  return nullptr;
}

CFPZeile* CFahrplan::FindLineByGuid(const GUID& guid) const {
  CFpmDataLockScope treeLock;
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
    CFPZeile* pLine = m_pLines->GetNextLine(pos);
    if (pLine->GetGuid() == guid) return pLine;
  }
  return nullptr;
}

// The finder runs anew on each schedule of the subtree, since every one has its own line for the
// same object. The values are deleted while the line still exists to supply its id. The results
// are joined with |= so that a hit does not stop the walk.
template <class Find>
BOOL CFahrplan::DropLineHereAndBelow(Find find) {
  BOOL bDropped = FALSE;
  if (CFPZeile* pLine = find(*this)) {
    m_pValues->DeleteValuesOfLine(pLine->GetZeilenId());
    m_pLines->RemoveLine(pLine);
    bDropped = TRUE;
  }
  m_pSubSchedules->ForEach([&](CFahrplan& child) { bDropped |= child.DropLineHereAndBelow(find); });
  return bDropped;
}

BOOL CFahrplan::RemoveFunctionReferences(DWORD dwFktNr) {
  return DropLineHereAndBelow([dwFktNr](CFahrplan& fahrplan) { return fahrplan.m_pLines->FindFunctionLine(dwFktNr); });
}

BOOL CFahrplan::RemoveVariableReferences(const CProjektVariable& link) {
  return DropLineHereAndBelow([&link](CFahrplan& fahrplan) { return fahrplan.m_pLines->FindVariableLine(link); });
}

void CFahrplan::GetLines(CPtrList& out) const {
  out.RemoveAll();
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) out.AddTail(m_pLines->GetNextLine(pos));
}

BOOL CFahrplan::HasVariableLines() const {
  CPtrList variables;
  return CollectVariables(variables, TRUE);
}

BOOL CFahrplan::HasFunctionLines() const {
  CPtrList functions;
  return CollectFunctions(functions, TRUE);
}

// The class must be exactly one of the two base classes; a derived class matches neither test. A
// schedule is entered before those below it, and any other class leaves the list unchanged.
void CFahrplan::CollectIfSwitches(const CRuntimeClass* pClass, CPtrList& out) {
  CPtrList objects;
  if (pClass == RUNTIME_CLASS(CVariableBase) && CollectVariables(objects, TRUE)) out.AddTail(this);
  if (pClass == RUNTIME_CLASS(CFktBase) && CollectFunctions(objects, TRUE)) out.AddTail(this);
  m_pSubSchedules->ForEach([pClass, &out](CFahrplan& child) { child.CollectIfSwitches(pClass, out); });
}

BOOL CFahrplan::MatchesLinePatterns(const CString& strVariables, const CString& strFunctions) const {
  CFpmDataLockScope treeLock;
  if (strVariables == u"*" && strFunctions == u"*") return TRUE;
  bool bVariable = false;
  bool bFunction = false;
  for (POSITION pos = m_pLines->GetHeadPosition(); pos != nullptr;) {
    const CFPZeile* pLine = m_pLines->GetNextLine(pos);
    CString strText;
    pLine->GetText(strText);
    bool& bMatched = pLine->IsFunktion() ? bFunction : bVariable;
    if (MatchName(pLine->IsFunktion() ? strFunctions : strVariables, strText)) bMatched = true;
  }
  // Both kinds must be matched by at least one line. With "*" for variables and "F*" for
  // functions, a schedule that has function lines alone is rejected. Just the pair "*" and "*" is
  // let through above without looking at the lines.
  return bVariable && bFunction;
}

BOOL CFahrplan::ExchangeDialogData(CFahrplanDlgData* pData, BOOL bToSchedule) {
  if (pData == nullptr) return FALSE;
  if (bToSchedule) {
    // Name and state go through their setters only when they differ, so an unchanged dialog does
    // not set off what those calls do.
    if (pData->Name != m_strName) SetName(pData->Name, TRUE);
    if (pData->Active != Active) SetActive(pData->Active);
    // This makes the field agree with the dialog whatever SetActive did with it.
    Active = pData->Active;
    Level = pData->Level;
    Structure = pData->Structure;
    return TRUE;
  }
  pData->Name = m_strName;
  pData->Active = Active;
  pData->Level = Level;
  pData->Structure = Structure;
  pData->pFahrplan = this;
  return TRUE;
}

// Switching times.

CFPUhrzeit* CFahrplan::FindTime(DWORD dwId, BOOL bOwn) const {
  CFPUhrzeit* pTime = m_pRuntimeTimes->FindById(dwId);
  if (pTime == nullptr || !bOwn) return pTime;
  return m_pTimes->Find(pTime) != nullptr ? pTime : nullptr;
}

CFPUhrzeit* CFahrplan::FindTimeByGuid(const GUID& guid) const {
  CFpmDataLockScope treeLock;
  for (POSITION pos = m_pRuntimeTimes->GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = m_pRuntimeTimes->GetNextTime(pos);
    if (pTime->Guid == guid) return pTime;
  }
  return nullptr;
}

// An id that is not known at all also gives TRUE, as just the schedule's own times are searched.
BOOL CFahrplan::IsInheritedTime(DWORD dwId) const { return m_pTimes->FindById(dwId) == nullptr; }

// Nothing is deleted here; the time object stays with whoever owns it. The walk goes on below even
// when this schedule did not list the time.
void CFahrplan::DropRuntimeTime(CFPUhrzeit* pTime) {
  if (const POSITION pos = m_pRuntimeTimes->Find(pTime)) m_pRuntimeTimes->RemoveAt(pos);
  m_pSubSchedules->ForEach([pTime](CFahrplan& child) { child.DropRuntimeTime(pTime); });
}

// This schedule's own values are left alone, which MoveTimeToSchedule needs because it hands them
// to the other schedule.
void CFahrplan::DeleteSubScheduleValuesOfTime(DWORD dwUhrzeitId) {
  m_pSubSchedules->ForEach([dwUhrzeitId](CFahrplan& child) {
    child.m_pValues->DeleteValuesOfTime(dwUhrzeitId);
    child.DeleteSubScheduleValuesOfTime(dwUhrzeitId);
  });
}

// The time leaves this schedule's run-time times (and those below): another schedule owns it
// now and may delete it. This schedule's values go along; the sub-schedules' values of the time,
// which no longer reach it, are deleted. A refused time goes back where it was, values and all.
BOOL CFahrplan::MoveTimeToSchedule(CFPUhrzeit* pTime, CFahrplan* pOther) {
  CFpmDataLockScope treeLock;
  // The other schedule's run-time times are searched, so a move to a schedule that already
  // inherits this time is refused too.
  if (pTime == nullptr || pOther == nullptr || pOther->FindTimeByGuid(pTime->Guid) != nullptr) return FALSE;
  const POSITION posOwn = m_pTimes->Find(pTime);
  if (posOwn == nullptr) return FALSE;
  m_pTimes->RemoveAt(posOwn);
  DropRuntimeTime(pTime);
  // AddTime may give the time a new id. The old one is needed to restore a refused time and, after
  // a success, to find the sub-schedules' values, which still carry it.
  const DWORD dwOldId = pTime->Id;
  if (!pOther->AddTime(pTime)) {
    pTime->Id = dwOldId;
    m_pTimes->Append(pTime);
    CFPUhrzeitListe back(CFPUhrzeitListe::kPointers);
    back.Append(pTime);
    AddTimes(back);
    return FALSE;
  }
  CPtrList moving;
  // The values are matched by GUID, which stays the same when the id changes, and are gathered
  // first because the loop below removes them from the map being searched.
  CollectValues(moving, [pTime](DWORD, const CFPObjekt& value) { return value.m_timeGuid == pTime->Guid; });
  for (POSITION pos = moving.GetHeadPosition(); pos != nullptr;) {
    auto* pValue = static_cast<CFPObjekt*>(moving.GetNext(pos));
    // The value must leave the map before its time id changes, since it is still filed under the
    // old pair.
    m_pValues->Remove(pValue->GetIdPair());
    pValue->SetUhrzeitId(pTime->Id);
    // At this point the value is in neither map, so a refused one has to be deleted or it would
    // leak.
    if (!pOther->m_pValues->Insert(pTime->Id, pValue)) delete pValue;
  }
  DeleteSubScheduleValuesOfTime(dwOldId);
  return TRUE;
}

namespace {

// The time of day that the run-time time covers up to; below its own when it covers nothing.
LONGLONG CoveredUntil(const CFahrplan& fahrplan, const CFPUhrzeit& time, const GUID* pExcept) {
  const LONGLONG own = time.Time.GetDayTime();
  // A single time and the end of a pair cover their own moment and no more. The start of a pair
  // covers everything up to its partner, both ends included: 08:00 with a partner at 10:00 covers
  // 09:00 and 10:00.
  if (time.PairEnd != 0 || !HasPartner(time)) return own;
  const CFPUhrzeit* pPartner = fahrplan.FindTimeByGuid(time.PartnerGuid);
  if (pPartner == nullptr) return own;
  // With the partner excepted the range is empty, as -1 lies below any time of day. The start does
  // not even cover its own moment then.
  if (pExcept != nullptr && pPartner->Guid == *pExcept) return -1;
  return pPartner->Time.GetDayTime();
}

bool Covers(const CFahrplan& fahrplan, const CFPUhrzeit& time, LONGLONG dayTime, const GUID* pExcept) {
  return time.Time.GetDayTime() <= dayTime && dayTime <= CoveredUntil(fahrplan, time, pExcept);
}

}  // namespace

BOOL CFahrplan::IsTimeCovered(const CLTime& time, const GUID& exceptGuid) const {
  // FindTimeByGuid takes this lock again further down, so the lock must allow the same thread to
  // enter it repeatedly.
  CFpmDataLockScope treeLock;
  const LONGLONG dayTime = time.GetDayTime();
  for (POSITION pos = m_pRuntimeTimes->GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pTime = m_pRuntimeTimes->GetNextTime(pos);
    // The end of a pair can be passed over because its start already covers the stretch up to it.
    // The excepted time is left out here and, as a partner, in CoveredUntil, so an end being moved
    // is not blocked by its own start.
    if (pTime->Guid == exceptGuid || pTime->PairEnd != 0) continue;
    if (Covers(*this, *pTime, dayTime, &exceptGuid)) return TRUE;
  }
  return FALSE;
}

BOOL CFahrplan::IsSwitchingTimeCovered(const CFPUhrzeit* pTime) const {
  if (pTime == nullptr) return FALSE;
  CFpmDataLockScope treeLock;
  const LONGLONG dayTime = pTime->Time.GetDayTime();
  for (POSITION pos = m_pRuntimeTimes->GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pOther = m_pRuntimeTimes->GetNextTime(pos);
    // No exception is passed and pair ends take part, unlike in IsTimeCovered. The end of a pair
    // therefore counts as covered by its own start.
    if (pOther->Guid != pTime->Guid && Covers(*this, *pOther, dayTime, nullptr)) return TRUE;
  }
  return FALSE;
}

BOOL CFahrplan::IsSwitchingTimeCoveredByGuid(const GUID& guid) const {
  CFpmDataLockScope treeLock;
  // An unknown GUID gives a null time, for which the answer is FALSE.
  return IsSwitchingTimeCovered(FindTimeByGuid(guid));
}

BOOL CFahrplan::CheckRelativeTime(const CFPUhrzeit* pTime, CString& strMessage) const {
  CFpmDataLockScope treeLock;
  strMessage.Empty();
  if (pTime == nullptr) return TRUE;
  if (pTime->EventId == 0) {
    strMessage = fpm_log::Text(IDS_FPM_SELECT_EVENT);
    return FALSE;
  }
  for (POSITION pos = m_pRuntimeTimes->GetHeadPosition(); pos != nullptr;) {
    const CFPUhrzeit* pOther = m_pRuntimeTimes->GetNextTime(pos);
    // The time itself is recognised by its address. A copy of a listed time would meet its
    // original and be reported as a duplicate.
    if (pOther == pTime || pOther->Type != CFPUhrzeit::kRelative) continue;
    // User events all share one EventId, so two of them are told apart by UserEventId. If at most
    // one is a user event, comparing EventId is enough. Two times are duplicates when the offset
    // agrees as well, for example both 600 seconds from the same event.
    const bool bBothUser = pTime->EventId == CFPUhrzeit::kUserEvent && pOther->EventId == CFPUhrzeit::kUserEvent;
    const bool bSameEvent = bBothUser ? pOther->UserEventId == pTime->UserEventId : pOther->EventId == pTime->EventId;
    if (bSameEvent && pOther->Offset.GetTotalSeconds() == pTime->Offset.GetTotalSeconds()) {
      strMessage = fpm_log::Text(IDS_FPM_TIME_TWICE);
      return FALSE;
    }
  }
  return TRUE;
}

BOOL CFahrplan::EditTimeDialog(DWORD dwId, CWnd* pWnd, CString& strText) {
  // Inherited times are not found here, so they can be edited only in the schedule that owns them.
  CFPUhrzeit* pTime = FindTime(dwId, TRUE);
  if (pTime == nullptr) return FALSE;
  CvynOrSheet sheet(m_pProjekt, IDS_FPM_TIME_PROPERTIES, pWnd);
  CFpmTimePage page(m_pProjekt, TRUE);
  // The picker shows the time of day on today's date.
  CLTime shown = CLTime::GetCurrentTime();
  shown.SetDayTime(pTime->Time.GetDayTime(), -1);
  page.Time = shown.GetCTime();
  page.Level = static_cast<SHORT>(pTime->Level);
  sheet.AddPage(&page);
  if (sheet.DoModal() != IDOK) return FALSE;
  const CLTime chosen(page.Time);
  // Just the time of day is taken back; today's date served the picker and is dropped. Nothing was
  // written to the time before OK, so cancelling leaves it untouched.
  pTime->Time.SetDayTime(chosen.GetDayTime(), -1);
  pTime->Level = static_cast<WORD>(page.Level);
  strText.Format(u"%02u:%02u:%02u", static_cast<UINT>(chosen.GetHour()), static_cast<UINT>(chosen.GetMinute()),
                 static_cast<UINT>(chosen.GetSecond()));
  return TRUE;
}

// Switching values.

CFPObjekt* CFahrplan::CreateValue(const CFPUhrzeit* pTime) {
  if (pTime == nullptr) return nullptr;
  CFpmDataLockScope treeLock;
  // The value is held here until the map has accepted it. If Insert refuses, it is destroyed on
  // return; otherwise release passes it to the map, and the caller gets a pointer it must not
  // delete.
  auto pValue = std::make_unique<CFPObjekt>(m_pProjekt);
  pValue->SetUhrzeitId(pTime->Id);
  pValue->m_timeGuid = pTime->Guid;
  if (!m_pValues->Insert(pTime->Id, pValue.get())) return nullptr;
  return pValue.release();
}

BOOL CFahrplan::CreateValuesForTime(const CFPUhrzeit* pTime, const CPtrList& lines, CPtrList& added, BOOL bSelect) {
  added.RemoveAll();
  if (pTime == nullptr) return FALSE;
  CFpmDataLockScope treeLock;
  for (POSITION pos = lines.GetHeadPosition(); pos != nullptr;) {
    const auto* pLine = static_cast<const CFPZeile*>(lines.GetNext(pos));
    // A pair of time and line has one value at most, so calling this again adds values just for
    // the lines that lack one.
    if (ValueExists(pTime->Id, pLine->GetZeilenId())) continue;
    // With bSelect a function line with a selector gets a value at times whose PairEnd is 0, and
    // one without a selector at the ends. For a pair from 08:00 to 10:00 the first kind is
    // switched at 08:00 and the second at 10:00.
    if (bSelect && pLine->IsFunktion() && (pLine->StartSelector != 0) == (pTime->PairEnd != 0)) continue;
    CFPObjekt* pValue = CreateValue(*pTime, *pLine);
    if (pValue == nullptr) continue;
    const CVariableBase* pVariable = pLine->GetVariable();
    const bool bBit = pVariable != nullptr && pVariable->GetDataTyp() != nullptr &&
                      pVariable->GetDataTyp()->GetDataType() == kBitDataType;
    // In a pair the start switches the bit on with 1 and the end switches it off with 0. For a
    // time without a partner the value stays as it was created.
    if (bBit && HasPartner(*pTime)) pValue->SetRawValue(QV_CVariant(pTime->PairEnd == 0 ? 1.0 : 0.0));
    added.AddTail(pValue);
  }
  return !added.IsEmpty();
}

// The value is taken out of the map but not deleted, so the caller must already hold its pointer.
// DeleteValue is the call that also frees it.
BOOL CFahrplan::RemoveValue(DWORD dwKey) {
  CFpmDataLockScope treeLock;
  return m_pValues->Remove(dwKey) != nullptr;
}

BOOL CFahrplan::DeleteValue(DWORD dwKey) {
  CFpmDataLockScope treeLock;
  return m_pValues->Delete(dwKey);
}

CFPObjekt* CFahrplan::FindValueByGuid(const GUID& guid) {
  CFpmDataLockScope treeLock;
  return FindValueIf([&guid](DWORD, const CFPObjekt& value) { return value.GetGuid() == guid; });
}

BOOL CFahrplan::AddValue(CFPObjekt* pValue) {
  if (pValue == nullptr) return FALSE;
  CFpmDataLockScope treeLock;
  // A value for the same pair of ids is not replaced. After FALSE the caller still owns what it
  // passed in.
  if (m_pValues->Lookup(pValue->GetIdPair()) != nullptr) return FALSE;
  return m_pValues->Insert(pValue->GetUhrzeitId(), pValue);
}

// The test sees the values in the map's order, which is not sorted, and the first hit ends the
// search. The test must not add or remove values, as the position would no longer be valid.
template <class Test>
CFPObjekt* CFahrplan::FindValueIf(Test test) const {
  for (POSITION pos = m_pValues->GetStartPosition(); pos != nullptr;) {
    DWORD dwKey = 0;
    CFPObjekt* pValue = nullptr;
    m_pValues->GetNext(pos, dwKey, pValue);
    if (pValue != nullptr && test(dwKey, *pValue)) return pValue;
  }
  return nullptr;
}

// The inner test returns false for each value so that the search runs through the whole map. Hits
// are appended, so callers that need a fresh list empty it beforehand.
template <class Test>
BOOL CFahrplan::CollectValues(CPtrList& out, Test test) const {
  FindValueIf([&out, &test](DWORD dwKey, CFPObjekt& value) {
    if (test(dwKey, value)) out.AddTail(&value);
    return false;
  });
  return !out.IsEmpty();
}

BOOL CFahrplan::ValueExists(DWORD dwUhrzeitId, DWORD dwZeilenId) const {
  // A value whose time no longer reaches this schedule does not count as existing.
  if (m_pRuntimeTimes->FindById(dwUhrzeitId) == nullptr) return FALSE;
  return FindValueIf([=](DWORD, const CFPObjekt& value) {
    return value.GetUhrzeitId() == dwUhrzeitId && value.GetZeilenId() == dwZeilenId;
  }) != nullptr;
}

BOOL CFahrplan::GetValuesOfTime(const GUID& timeGuid, CPtrList& out) const {
  CFpmDataLockScope treeLock;
  out.RemoveAll();
  // FALSE stands both for an unknown time and for a time without values; the list is empty in
  // either case.
  if (FindTimeByGuid(timeGuid) == nullptr) return FALSE;
  return CollectValues(out, [&timeGuid](DWORD, const CFPObjekt& value) { return value.m_timeGuid == timeGuid; });
}

BOOL CFahrplan::GetValuesOfLine(const GUID& lineGuid, CPtrList& out) const {
  CFpmDataLockScope treeLock;
  out.RemoveAll();
  if (FindLineByGuid(lineGuid) == nullptr) return FALSE;
  return CollectValues(out, [&lineGuid](DWORD, const CFPObjekt& value) { return value.m_lineGuid == lineGuid; });
}

BOOL CFahrplan::ValuesUseFunction(const CFktBase* pFunction) const {
  if (pFunction == nullptr) return FALSE;
  return FindValueIf([pFunction](DWORD, const CFPObjekt& value) {
    const CFktBase* pOwn = value.IsFunktion() ? value.GetFunktion() : nullptr;
    // Functions are compared by number, so another object for the same function also matches.
    // ValuesUseVariable compares the address and needs the very same variable object.
    return pOwn != nullptr && pOwn->GetFktNr() == pFunction->GetFktNr();
  }) != nullptr;
}

BOOL CFahrplan::ValuesUseVariable(const CVariableBase* pVariable) const {
  if (pVariable == nullptr) return FALSE;
  return FindValueIf([pVariable](DWORD, const CFPObjekt& value) {
    return value.IsVariable() && value.GetVariable() == pVariable;
  }) != nullptr;
}

BOOL CFahrplan::HasValuesInSubtree(const CFPUhrzeit* pTime) const {
  CFpmDataLockScope treeLock;
  if (pTime == nullptr) return FALSE;
  CPtrList values;
  if (!GetValuesOfTime(pTime->Guid, values)) return FALSE;
  for (POSITION pos = m_pSubSchedules->GetHeadPosition(); pos != nullptr;) {
    // The first sub-schedule without a value for the time makes the whole answer FALSE. TRUE means
    // that this schedule and all below it have at least one.
    if (!m_pSubSchedules->GetNextFahrplan(pos)->HasValuesInSubtree(pTime)) return FALSE;
  }
  return TRUE;
}

// Walking.

namespace {
BOOL NextDay(CSyncMapDWORD2CLTime& days, POSITION& pos, DWORD& dwKey, CLTime& date) {
  CFpmDataLockScope treeLock;
  // GetNextAssoc must not be called with a null position. It moves the position on and leaves null
  // after the last entry, so that entry is still returned with TRUE and the following call gives
  // FALSE.
  if (pos == nullptr) return FALSE;
  CLTime* pDate = nullptr;
  days.GetNextAssoc(pos, dwKey, pDate);
  if (pDate == nullptr) return FALSE;
  // The date is copied under the lock, so the caller may use it after the map has changed. The
  // position itself is not protected between calls, and the map must keep its entries while a walk
  // is under way.
  date = *pDate;
  return TRUE;
}

BOOL NextTime(const CFPUhrzeitListe& times, POSITION& pos, DWORD& dwId, CFPUhrzeit*& pTime) {
  CFpmDataLockScope treeLock;
  // At the end the pointer is set to null, while the id keeps its last value. The loop should be
  // steered by the result and not by the id.
  pTime = pos != nullptr ? times.GetNextTime(pos) : nullptr;
  if (pTime == nullptr) return FALSE;
  dwId = pTime->Id;
  return TRUE;
}

BOOL NextLine(const CFPZeilenListe& lines, POSITION& pos, DWORD& dwId, CFPZeile*& pLine) {
  CFpmDataLockScope treeLock;
  pLine = pos != nullptr ? lines.GetNextLine(pos) : nullptr;
  if (pLine == nullptr) return FALSE;
  dwId = pLine->GetZeilenId();
  return TRUE;
}
}  // namespace

BOOL CFahrplan::GetNextExecutionDay(POSITION& pos, DWORD& dwKey, CLTime& date) const {
  return NextDay(*m_pExecutionDays, pos, dwKey, date);
}

BOOL CFahrplan::GetNextSkippedDay(POSITION& pos, DWORD& dwKey, CLTime& date) const {
  return NextDay(*m_pSkippedDays, pos, dwKey, date);
}

POSITION CFahrplan::GetFirstRuntimeTimePosition() const {
  CFpmDataLockScope treeLock;
  return m_pRuntimeTimes->GetHeadPosition();
}

// The position comes back already pointing behind the first time, ready for GetNextRuntimeTime.
// Calling this again starts the walk anew.
BOOL CFahrplan::GetFirstRuntimeTime(POSITION& pos, DWORD& dwId, CFPUhrzeit*& pTime) const {
  pos = GetFirstRuntimeTimePosition();
  return NextTime(*m_pRuntimeTimes, pos, dwId, pTime);
}

BOOL CFahrplan::GetNextRuntimeTime(POSITION& pos, DWORD& dwId, CFPUhrzeit*& pTime) const {
  return NextTime(*m_pRuntimeTimes, pos, dwId, pTime);
}

POSITION CFahrplan::GetFirstTimePosition() const {
  CFpmDataLockScope treeLock;
  return m_pTimes->GetHeadPosition();
}

// This walk covers the schedule's own times and signals its end with null; the run-time walk above
// also meets inherited ones.
CFPUhrzeit* CFahrplan::GetNextTime(POSITION& pos) const {
  CFpmDataLockScope treeLock;
  return pos != nullptr ? m_pTimes->GetNextTime(pos) : nullptr;
}

POSITION CFahrplan::GetFirstLinePosition() const {
  CFpmDataLockScope treeLock;
  return m_pLines->GetHeadPosition();
}

BOOL CFahrplan::GetFirstLine(POSITION& pos, DWORD& dwId, CFPZeile*& pLine) const {
  pos = GetFirstLinePosition();
  return NextLine(*m_pLines, pos, dwId, pLine);
}

BOOL CFahrplan::GetNextLine(POSITION& pos, DWORD& dwId, CFPZeile*& pLine) const {
  return NextLine(*m_pLines, pos, dwId, pLine);
}

POSITION CFahrplan::GetFirstSubSchedulePosition() const {
  CFpmDataLockScope treeLock;
  return m_pSubSchedules != nullptr ? m_pSubSchedules->GetHeadPosition() : nullptr;
}

CFahrplan* CFahrplan::GetNextSubSchedule(POSITION& pos) const {
  CFpmDataLockScope treeLock;
  // Entries that are not schedules are passed over, so a walk may yield fewer than
  // GetSubScheduleCount reports. A missing list is harmless here because its first position is
  // null.
  while (pos != nullptr) {
    if (auto* pChild = dynamic_cast<CFahrplan*>(m_pSubSchedules->GetNext(pos))) return pChild;
  }
  return nullptr;
}

int CFahrplan::GetSubScheduleCount() const {
  return m_pSubSchedules != nullptr ? static_cast<int>(m_pSubSchedules->GetCount()) : 0;
}

CString CFahrplan::GetEventText(const CFPUhrzeit& time) const {
  const WORD wEvent = time.GetEventId();
  if (time.GetType() != CFPUhrzeit::kRelative || wEvent == 0 || wEvent == CFPUhrzeit::kNoEvent) return CString();
  // The texts must be numbered in the order of the events: event 3 takes the text at the base plus
  // 3. User events have no fixed text and are looked up by id, giving an empty string when the
  // event cannot be found.
  if (wEvent != CFPUhrzeit::kUserEvent) return fpm_log::Text(IDS_FPM_EVENT_TEXT_BASE + wEvent);
  CFpmBaseStorage* pStorage = Storage();
  const CFPUserEvent* pEvent = pStorage != nullptr ? pStorage->GetUserEventById(time.GetUserEventId()) : nullptr;
  return pEvent != nullptr ? pEvent->GetName() : CString();
}

BOOL CFahrplan::SortRuntimeTimes(int nKind, BOOL bDescending) {
  CFpmDataLockScope treeLock;
  // The list itself is reordered, so later walks and the rows of BuildTimeValueList follow this
  // order. The event texts are supplied from here because finding a user event's name needs the
  // storage.
  m_pRuntimeTimes->Sort(nKind, bDescending, [this](const CFPUhrzeit& time) { return GetEventText(time); });
  return TRUE;
}

namespace {

// A function value by its function's display text, a variable value by its variable's name;
// other values pass.
bool PassesFilter(const CFPObjekt& value, const CFPMFilter& filter) {
  if (value.IsFunktion()) {
    CString strText;
    // A function value whose function cannot be found is matched with an empty text, whereas a
    // variable value without its variable passes unchecked.
    if (CFktBase* pFkt = value.GetFunktion()) pFkt->GetDisplayText(strText);
    return filter.MatchFunction(strText) != FALSE;
  }
  const CVariableBase* pVariable = value.IsVariable() ? value.GetVariable() : nullptr;
  return pVariable == nullptr || filter.MatchVariable(pVariable->GetName()) != FALSE;
}

}  // namespace

BOOL CFahrplan::BuildTimeValueList(CFPUhrzeitViewList& rows, const CFPMFilter* pFilter) {
  CFpmDataLockScope treeLock;
  CFpmBaseStorage* pStorage = Storage();
  // The fallback is a local object because the reference below may be bound to it until the end of
  // the method. It serves when neither a filter is passed nor a storage exists.
  const CFPMFilter fallback(m_pProjekt);
  const CFPMFilter& filter = pFilter != nullptr ? *pFilter : pStorage != nullptr ? pStorage->GetDefaultFilter() : fallback;
  rows.DeleteAll();
  for (POSITION pos = m_pRuntimeTimes->GetHeadPosition(); pos != nullptr;) {
    CFPUhrzeit* pTime = dynamic_cast<CFPUhrzeit*>(m_pRuntimeTimes->GetNext(pos));
    if (pTime == nullptr) continue;
    if (filter.IsTimed) {
      const bool bRelative = pTime->GetType() == CFPUhrzeit::kRelative;
      // Relative times have no clock time to compare and are filtered by the text of their event.
      if (bRelative ? !filter.MatchRelative(GetEventText(*pTime)) : !filter.MatchTime(pTime->Time)) continue;
    }
    // The row is added before the values are looked at, so a time whose values are all filtered
    // out still appears, with an empty row.
    auto* pRow = new CFPUhrzeitView(this, pTime);
    rows.AddTail(pRow);
    for (POSITION valuePos = m_pValues->GetStartPosition(); valuePos != nullptr;) {
      DWORD dwKey = 0;
      CFPObjekt* pValue = nullptr;
      m_pValues->GetNext(valuePos, dwKey, pValue);
      // The low 16 bits of a value's key hold its time's id: key 0x00030012 belongs to the time
      // with id 0x12. Times of one schedule must therefore differ in those bits, or they would
      // show each other's values.
      if ((dwKey & 0xFFFF) == (pTime->Id & 0xFFFF) && PassesFilter(*pValue, filter)) pRow->AddValue(pValue);
    }
  }
  return !rows.IsEmpty();
}
