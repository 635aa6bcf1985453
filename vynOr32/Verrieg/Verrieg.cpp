/*
 * Holds one interlocking, that is its actions with their conditions, the variables those
 * conditions use, a snapshot per variable, and the response and value connections. Serialize reads
 * and writes all of it in a fixed order, with the sub-version deciding which parts a record has.
 * At run time, loading also ties the snapshots to the running variables, and RemapVariables moves
 * links and snapshots together to a screen's replacements. The Find methods pick the action that
 * fits a variable and a request, CheckActionConflict compares actions with each other, and Dump
 * and LogCommands describe the content for the log.
 */
#include "vynor/Verrieg/Verrieg.h"

#include "diagclient/LogField.h"
#include "diagclient/LogRec.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Screens/ScreenSubstitution.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/VerriegVerw.h"

IMPLEMENT_SERIAL(CVerrieg, CObject, 0)

namespace {

// Written for projects from 6210 on. It must grow with every field added to the record, since the
// reader decides by it what follows.
constexpr WORD kSubVersion = 7;
// The sub-version word of records written before 6210; such records carry no version tag.
constexpr WORD kOldSubVersion = 4;
// Given to records without a version tag, so that the later version tests have a project version
// to compare with.
constexpr WORD kOldVersion = 6204;
// A snapshot element: its version, value mask, status mask (4 bytes in version 1), value-used.
constexpr ULONGLONG kMinSnapshotBytes = 16;

// One call serves both directions, which keeps the order of reading equal to the order of writing.
template <class T>
void Field(CArchive& ar, T& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

// The snapshots' masks as stored: the count, then per element its version (2 from 6210, else
// 1), value mask, status mask (8 bytes in version 2, the low 4 in version 1) and value-used word.
void SerializeSnapshotMasks(CArchive& ar, CVarWertArray& snapshots) {
  if (ar.IsStoring()) {
    const LONG nElementVersion = QV_CSerialize::ProjektVersion(ar) >= 6210 ? 2 : 1;
    ar.WriteCount(static_cast<DWORD_PTR>(snapshots.GetSize()));
    for (INT_PTR n = 0; n < snapshots.GetSize(); ++n) {
      const CVarWert& e = snapshots.ElementAt(n);
      ar << nElementVersion << e.m_dwValueMask;
      if (nElementVersion == 2)
        ar << e.m_qwStatusMask;
      else
        ar << static_cast<DWORD>(e.m_qwStatusMask);
      ar << e.m_dwFlags;
    }
    return;
  }
  const DWORD_PTR nCount = ar.ReadCount();
  // The count comes from the file, so the bytes for the smallest possible elements are demanded
  // before the array is sized: 1000 elements need at least 16000 bytes.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * kMinSnapshotBytes);
  snapshots.SetSize(static_cast<INT_PTR>(nCount));
  for (INT_PTR n = 0; n < snapshots.GetSize(); ++n) {
    CVarWert& e = snapshots.ElementAt(n);
    LONG nElementVersion = 0;
    ar >> nElementVersion >> e.m_dwValueMask;
    if (nElementVersion == 2) {
      ar >> e.m_qwStatusMask;
    } else if (nElementVersion == 1) {
      DWORD dwLow = 0;
      ar >> dwLow;
      // Version 1 stored only the low half, so the upper 32 status bits become 0.
      e.m_qwStatusMask = dwLow;
    } else {
      AfxThrowArchiveException(CArchiveException::badSchema, ar.m_strFileName);
    }
    ar >> e.m_dwFlags;
  }
}

// Reads a count and demands the bytes that so many records need at least, before the caller
// creates any of them.
LONG ReadCountOf(CArchive& ar, ULONGLONG nMinBytes) {
  LONG nCount = 0;
  ar >> nCount;
  // Must come before the cast below, which would turn -1 into a huge unsigned count.
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * nMinBytes);
  return nCount;
}

// Null when the link has no variable or the variable is not a running one, as in an editor.
CVariableRT* RunningVariable(const CProjektVariable& link) { return dynamic_cast<CVariableRT*>(link.GetVariable()); }

}  // namespace

BOOL IsVerriegRuntime() { return CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_RUNTIME; }

CVerrieg::CVerrieg(CProjekt* pProjekt, BOOL bGeneral)
    : m_response(pProjekt), m_valueVariable(pProjekt), m_projekt(pProjekt), m_bGeneral(bGeneral ? 1 : 0) {}

// Passes the project on to the two links held directly. Actions and variables that exist already
// keep the project they were created with, so a project is best set before they are added or
// loaded.
void CVerrieg::SetProjekt(CProjekt* pProjekt) {
  m_projekt.SetProjekt(pProjekt);
  m_response.SetProjekt(pProjekt);
  m_valueVariable.SetProjekt(pProjekt);
}

BOOL CVerrieg::SetName(const CString& name) {
  if (name == m_strName) return FALSE;
  m_strName = name;
  return TRUE;
}

// Makes this interlocking a deep copy: actions and variables are created anew, and the actions get
// this object as their owner. The list pointer m_pList stays as it was.
void CVerrieg::Assign(const CVerrieg& other) {
  // Copying onto itself would clear the very lists that are then read.
  if (&other == this) return;
  std::lock_guard<std::recursive_mutex> guard(m_lock);
  m_projekt = other.m_projekt;
  m_strName = other.m_strName;
  m_dwId = other.m_dwId;
  m_strResponseText = other.m_strResponseText;
  m_response = other.m_response;
  m_bDesiredDirection = other.m_bDesiredDirection;
  m_byWatchdog = other.m_byWatchdog;
  m_bGeneral = other.m_bGeneral;
  m_actions.clear();
  for (const auto& pAction : other.m_actions) m_actions.push_back(std::make_unique<CBefPara>(*pAction, this));
  m_variables.clear();
  for (const auto& pVariable : other.m_variables) m_variables.push_back(std::make_unique<CVerVar>(*pVariable));
  // The array is first brought to the other's size, so that the loop below can take the same index
  // on both sides.
  m_snapshots.SetSize(other.m_snapshots.GetSize());
  for (INT_PTR n = 0; n < m_snapshots.GetSize(); ++n) {
    CVarWert& to = m_snapshots.ElementAt(n);
    const CVarWert& from = other.m_snapshots.ElementAt(n);
    to.m_pVar = from.m_pVar;
    to.m_dwValueMask = from.m_dwValueMask;
    to.m_qwStatusMask = from.m_qwStatusMask;
    to.m_dwFlags = from.m_dwFlags;
    to.m_dValue = from.m_dValue;
    to.m_qwStatus = from.m_qwStatus;
    to.m_bChanged = from.m_bChanged;
  }
  m_bModal = other.m_bModal;
  m_bResponseTitle = other.m_bResponseTitle;
  m_strPicture = other.m_strPicture;
  m_valueVariable = other.m_valueVariable;
  m_groups.CopyFrom(other.m_groups);
}

// The interlocking keeps ownership; the returned pointer is valid until the actions are cleared or
// replaced.
CBefPara* CVerrieg::AddAction() {
  m_actions.push_back(std::make_unique<CBefPara>(GetProjekt()));
  m_actions.back()->m_pOwner = this;
  return m_actions.back().get();
}

CVerVar* CVerrieg::AddVariable() {
  m_variables.push_back(std::make_unique<CVerVar>(GetProjekt()));
  // The snapshots grow together with the variables, because variable n and snapshot n are matched
  // by index alone.
  m_snapshots.SetSize(m_snapshots.GetSize() + 1);
  return m_variables.back().get();
}

// Rebuilds the masks from the formulas of all conditions. They are cleared first, since otherwise
// bits that a changed or removed condition once needed would stay set.
void CVerrieg::PrepareSnapshots() {
  for (INT_PTR n = 0; n < m_snapshots.GetSize(); ++n) {
    CVarWert& e = m_snapshots.ElementAt(n);
    e.m_dwValueMask = 0;
    e.m_qwStatusMask = 0;
    e.m_dwFlags = 0;
  }
  for (const auto& pAction : m_actions)
    for (INT_PTR c = 0; c < pAction->GetConditionCount(); ++c)
      pAction->GetCondition(c)->GetFormula().CollectMasks(m_snapshots);
}

// The order of the fields is the file format, so a new field goes to the end behind its own
// version test. For a project of version 6210 the record starts with sub-version 7 and a version
// tag; for 6209 it starts with sub-version 4, has no tag and counts as 6204.
void CVerrieg::Serialize(CArchive& ar) {
  const WORD wProjektVersion = QV_CSerialize::ProjektVersion(ar);
  QV_CVersion version(kSubVersion, wProjektVersion);
  WORD wSub = 0;
  if (ar.IsStoring()) {
    wSub = wProjektVersion >= 6210 ? kSubVersion : kOldSubVersion;
    ar << wSub;
    if (wSub == kSubVersion)
      version.Serialize(ar);
    else
      version.SetVersion(kOldVersion, kOldSubVersion);
  } else {
    // A read interlocking belongs to the project whose file it comes from: its actions and
    // variables, its list and its value connection are that project's.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext != nullptr && GetProjekt() == nullptr)
      SetProjekt(pContext->GetProjekt());
    ar >> wSub;
    // Sub-versions up to 4 have no tag to read; reading one would shift every field that follows.
    if (wSub <= kOldSubVersion)
      version.SetVersion(kOldVersion, wSub);
    else
      version.Serialize(ar);
  }
  Field(ar, m_strName);
  Field(ar, m_dwId);
  if (ar.IsStoring()) {
    ar << m_strResponseText;
    m_response.Serialize(ar);
  } else {
    ar >> m_strResponseText;
    // Records below sub-version 4 hold an unused number where later ones hold the response link,
    // so the link is built from the response text instead.
    if (wSub < 4) {
      DWORD dwUnused = 0;
      ar >> dwUnused;
      m_response = CProjektVariable(GetProjekt(), m_strResponseText.GetString());
    } else {
      m_response.Serialize(ar);
      CString display;
      // The text follows the link when the link can name itself; otherwise the stored text stays.
      if (!m_response.IsEmpty() && m_response.GetDisplayText(display)) m_strResponseText = display;
    }
  }
  Field(ar, m_bDesiredDirection);
  Field(ar, m_byWatchdog);
  if (ar.IsStoring()) {
    // The masks are derived from the formulas, so they are brought up to date just before they are
    // written.
    PrepareSnapshots();
    SerializeSnapshotMasks(ar, m_snapshots);
    ar << static_cast<LONG>(m_actions.size());
    for (const auto& pAction : m_actions) pAction->Serialize(ar);
    ar << static_cast<LONG>(m_variables.size());
    for (const auto& pVariable : m_variables) pVariable->Serialize(ar);
    ar << m_bGeneral;
  } else {
    const BOOL bRuntime = IsVerriegRuntime();
    // Older records have no snapshot masks at this place. The array is emptied, so that no
    // snapshots of an earlier content remain.
    if (wSub >= 3)
      SerializeSnapshotMasks(ar, m_snapshots);
    else
      m_snapshots.SetSize(0);
    LoadActions(ar);
    LoadVariables(ar, bRuntime);
    if (GetProjekt() != nullptr) m_pList = GetProjekt()->GetInterlockingModule();
    if (wSub >= 2) ar >> m_bGeneral;
    // A general interlocking is given an action of its own, so that its conditions have one to
    // belong to.
    if (m_bGeneral && m_actions.empty()) AddAction();
    if (!m_bGeneral && bRuntime) {
      // The response variable takes the snapshot behind those of the variables: with 3 variables
      // the array has 4 elements and index 3 is the response. The size also drops surplus elements
      // that the record may hold.
      m_snapshots.SetSize(GetVariableCount() + 1);
      CVarWert& response = m_snapshots.ElementAt(GetVariableCount());
      response.m_pVar = RunningVariable(m_response);
      response.m_dwValueMask = 1;
    }
  }
  // From here on, each part that the record lacks is reset when loading, so that an object read a
  // second time keeps nothing of its former content.
  if (version.IstVersion(6210, 5)) {
    Field(ar, m_bModal);
    Field(ar, m_bResponseTitle);
    Field(ar, m_strPicture);
  } else if (ar.IsLoading()) {
    m_bModal = m_bResponseTitle = 0;
    m_strPicture.Empty();
  }
  if (version.IstVersion(6500, 6))
    m_valueVariable.Serialize(ar);
  else if (ar.IsLoading())
    m_valueVariable = CProjektVariable(GetProjekt());
  if (version.IstVersion(6500, 7))
    m_groups.Serialize(ar);
  else if (ar.IsLoading())
    m_groups.DeleteAll();
}

void CVerrieg::LoadActions(CArchive& ar) {
  const LONG nCount = ReadCountOf(ar, BEFPARA_MIN_RECORD);
  m_actions.clear();
  for (LONG n = 0; n < nCount; ++n) {
    auto pAction = std::make_unique<CBefPara>(GetProjekt());
    // The owner is set before the action is read, so that it is known while the action's own parts
    // load.
    pAction->m_pOwner = this;
    pAction->Serialize(ar);
    // Added only after it was read completely; if reading throws, the half-read action is freed
    // and does not enter the list.
    m_actions.push_back(std::move(pAction));
  }
}

// At run time each variable's snapshot takes the variable its link resolves to; a record that
// has variables but no snapshot for each is damaged.
void CVerrieg::LoadVariables(CArchive& ar, BOOL bRuntime) {
  const LONG nCount = ReadCountOf(ar, VERVAR_MIN_RECORD);
  m_variables.clear();
  for (LONG n = 0; n < nCount; ++n) {
    auto pVariable = std::make_unique<CVerVar>(GetProjekt());
    pVariable->Serialize(ar);
    if (bRuntime) {
      if (n >= m_snapshots.GetSize()) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
      m_snapshots.ElementAt(n).m_pVar = RunningVariable(pVariable->m_link);
    }
    m_variables.push_back(std::move(pVariable));
  }
}

CVariableRT* CVerrieg::GetResponseVariable() const { return RunningVariable(m_response); }

namespace {

// The variable that a screen's rules put in place of the link's; null when the link does not
// resolve or the rules keep it or name a variable that does not exist.
CVariableRT* Replacement(CScreenSubstitution& rules, const CProjektVariable& link) {
  CVariableRT* pVariable = RunningVariable(link);
  CVariableRT* pReplacement = pVariable != nullptr ? rules.SubstituteVariable(pVariable) : nullptr;
  // A rule that yields the same variable counts as no replacement, so RemapVariables reports a
  // change only for a real one.
  return pReplacement != pVariable ? pReplacement : nullptr;
}

}  // namespace

// Returns TRUE when at least one link has changed. At run time the snapshot must move with its
// link, or the conditions would go on using the old variable.
BOOL CVerrieg::RemapVariables(CScreenSubstitution& rules) {
  const BOOL bRuntime = IsVerriegRuntime();
  BOOL bChanged = FALSE;
  for (size_t n = 0; n < m_variables.size(); ++n) {
    CVariableRT* pReplacement = Replacement(rules, m_variables[n]->m_link);
    if (pReplacement == nullptr) continue;
    m_variables[n]->m_link.SetVariable(pReplacement);
    if (bRuntime && static_cast<INT_PTR>(n) < m_snapshots.GetSize()) m_snapshots.ElementAt(n).m_pVar = pReplacement;
    bChanged = TRUE;
  }
  if (CVariableRT* pReplacement = Replacement(rules, m_valueVariable)) {
    m_valueVariable.SetVariable(pReplacement);
    // The new target may need a value writer that the former variable did not.
    if (bRuntime && IsValueWriterTarget(*pReplacement)) AddValueWriter();
    bChanged = TRUE;
  }
  return bChanged;
}

// Returns the first action on the variable that fits the request, or null. What ullValue means
// depends on nKind: for most kinds it is the wanted direction, for kind 8 a mask of status bits,
// and some kinds ignore it. Because the first fit wins, the order of the actions matters.
CBefPara* CVerrieg::FindAction(CVariableRT* pVariable, int nKind, ULONGLONG ullValue) const {
  for (const auto& pAction : m_actions) {
    if (pAction->GetCommandVariable() != pVariable) continue;
    const BYTE t = pAction->m_byType;
    const bool bDirection = pAction->m_byDirection == ullValue;
    bool bFits = false;
    switch (nKind) {
      // A single command fits whatever direction is asked for, while a double command must have
      // that direction.
      case 1: bFits = t == BEF_SINGLE || (t == BEF_DOUBLE && bDirection); break;
      case 2: bFits = bDirection; break;
      case 3: bFits = t == BEF_MANUAL && bDirection; break;
      case 4: bFits = t == BEF_REPLACE && bDirection; break;
      case 5: bFits = t == BEF_RELEASE; break;
      case 6:
      case 7: bFits = t == BEF_BLOCK; break;
      // All requested bits must be allowed: with state mask 0x7 the request 0x5 fits, but 0x9 does
      // not, as bit 3 is missing.
      case 8: bFits = t == BEF_STATUS && (pAction->m_ullStateMask & ullValue) == ullValue; break;
      case 9:
      case 10:
      case 11: bFits = t == BEF_REPLACE; break;
      case 14: bFits = t == BEF_REVISION && bDirection; break;
      default: break;
    }
    if (bFits) return pAction.get();
  }
  return nullptr;
}

CBefPara* CVerrieg::FindActionFor(CVariableRT* pVariable, BYTE byType, ULONGLONG ullValue, BOOL bFlag) const {
  for (const auto& pAction : m_actions)
    if (pAction->Matches(pVariable, byType, ullValue, bFlag)) return pAction.get();
  return nullptr;
}

CBefPara* CVerrieg::FindActionById(WORD wButtonId) const {
  for (const auto& pAction : m_actions)
    if (pAction->GetButtonId() == wButtonId) return pAction.get();
  return nullptr;
}

// Compares action n with the actions before it only, so of two conflicting actions the later one
// is reported. The result is the number of the conflict, or 0 for none and for an index out of
// range.
UINT CVerrieg::CheckActionConflict(INT_PTR n) const {
  if (n < 0 || n >= GetActionCount()) return 0;
  const CBefPara& a = *m_actions[static_cast<size_t>(n)];
  for (INT_PTR i = 0; i < n; ++i) {
    const CBefPara& b = *m_actions[static_cast<size_t>(i)];
    if (b.m_variable.GetId() != a.m_variable.GetId()) continue;
    const BYTE t = a.m_byType;
    if (t == b.m_byType) {
      if (t == BEF_SINGLE) return 8081;
      // Two double commands may share a variable as long as their command states differ.
      if (t == BEF_DOUBLE && a.m_byCommandState == b.m_byCommandState) return 7975;
      // Two actions of this kind exclude each other unless one of them is a setpoint input with
      // direction BEF_DIR_DIR.
      if ((t == BEF_SETPOINT || t == BEF_LOCK) && !(a.IsSetpointInput() && a.m_byDirection == BEF_DIR_DIR) &&
          !(b.IsSetpointInput() && b.m_byDirection == BEF_DIR_DIR))
        return 6013;
      if ((t == BEF_REPLACE || t == BEF_REVISION) && a.m_byDirection == b.m_byDirection) return 8080;
      if (t == BEF_MANUAL && a.m_byDirection == b.m_byDirection && !a.IsManualCorrectionDir() &&
          !b.IsManualCorrectionDir())
        return 8080;
      if (t == BEF_BLOCK || t == BEF_RELEASE) return 6013;
    } else if ((t == BEF_SINGLE && b.m_byType == BEF_DOUBLE) || (t == BEF_DOUBLE && b.m_byType == BEF_SINGLE)) {
      // A variable is commanded either by a single command or by double commands, not by both.
      return 6931;
    }
  }
  return 0;
}

// Appends to the text and keeps what it holds, so callers can put a heading or an index in front.
// Missing names are replaced by empty strings, because the format needs a valid pointer.
void CVerrieg::Dump(CString& text) const {
  CProjekt* pProjekt = GetProjekt();
  const CVariableBase* pResponse = m_response.GetVariable();
  text.AppendFormat(u"prj:%s name:%s id:%u allg:%s rm:%s pv:%s pic:%s act:%u var:%u frm:%u",
                    pProjekt != nullptr && pProjekt->GetName() != nullptr ? pProjekt->GetName() : u"",
                    m_strName.GetString(), m_dwId, m_bGeneral ? u"true" : u"false", m_strResponseText.GetString(),
                    pResponse != nullptr ? pResponse->GetName().GetString() : u"", m_strPicture.GetString(),
                    static_cast<UINT>(m_actions.size()), static_cast<UINT>(m_variables.size()),
                    static_cast<UINT>(m_snapshots.GetSize()));
}

void CVerrieg::LogCommands(const CString& heading) const {
  // Builds one record from pairs of field number and text and hands it on; when no record is
  // supplied, the entry is skipped.
  auto record = [](std::initializer_list<std::pair<WORD, CString>> fields) {
    CLogRec* pRec = qv_NewLogRecord(VERRIEG_LOG_MODULE, VERRIEG_LOG_ALL);
    if (pRec == nullptr) return;
    for (const auto& [wId, text] : fields) pRec->AddField(CLogField::CreateLogField(wId, text, BYTE{0}));
    qv_HandLogRecord(pRec);
  };
  CProjekt* pProjekt = GetProjekt();
  CString text = heading + u" ";
  Dump(text);
  record({{8, CString(pProjekt != nullptr && pProjekt->GetName() != nullptr ? pProjekt->GetName() : u"")},
          {49, text},
          {1037, m_strName}});
  record({{49, u"commands"}});
  for (size_t n = 0; n < m_actions.size(); ++n) {
    CString line;
    line.Format(u"  idx:%u ", static_cast<UINT>(n));
    m_actions[n]->Dump(line);
    record({{1036, m_actions[n]->GetText(0)}, {49, line}});
  }
  record({{49, u"ilocks variables"}});
  for (size_t n = 0; n < m_variables.size(); ++n) {
    CString line;
    line.Format(u"  idx:%u ", static_cast<UINT>(n));
    m_variables[n]->Dump(line);
    record({{49, line}});
  }
}
