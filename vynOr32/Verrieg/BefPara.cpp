/*
 * Copies, stores and describes command parameters together with their conditions and variable
 * links. Each Serialize handles a version record first and then the fields in a fixed order; the
 * same version tests gate later additions when writing and when reading. A command handles its
 * variable link before its conditions, because conditions are built with the project which that
 * link yields. The command owns its conditions and passes its owner pointer on to each one it
 * copies, adds or reads. The remaining methods turn type and direction into texts, numeric kinds
 * and predefined names, and a name back into its pair.
 */
#include "vynor/Verrieg/BefPara.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Variablen/VariableRT.h"
#include "vynor/Verrieg/CommandServices.h"
#include "vynor/Verrieg/VerriegTexts.h"

// The schema number stays 0 for these classes; layout changes are tracked by the QV_CVersion
// record that each Serialize handles first.
IMPLEMENT_SERIAL(CVerBed, CObject, 0)
IMPLEMENT_SERIAL(CVerVar, CObject, 0)
IMPLEMENT_SERIAL(CBefPara, CObject, 0)

namespace {

// Each of these three values equals the highest sub-version tested in the matching Serialize, so a
// newly gated field needs the constant raised as well.
constexpr WORD kVerBedSubVersion = 2;
constexpr WORD kVerVarSubVersion = 2;
constexpr WORD kBefParaSubVersion = 12;
// Records below this sub-version carry one more byte after the two-hand flag.
constexpr WORD kBefParaWithoutSpareByte = 8;

// (type, direction) of the command names, in the order of the predefined names.
constexpr BYTE kCommandNames[PREDEFINED_COMMAND_COUNT][2] = {
    {0, 1}, {0, 0}, {0, 4}, {1, 1}, {1, 0}, {1, 4}, {2, 4}, {2, 5}, {3, 4}, {3, 1}, {3, 0}, {4, 4}, {4, 1}, {4, 0},
    {4, 3}, {4, 2}, {5, 4}, {5, 1}, {5, 0}, {5, 2}, {5, 3}, {5, 5}, {6, 4}, {7, 4}, {8, 4}, {9, 0}, {9, 1}};

CString ResolvedName(const CProjektVariable& link) {
  const CVariableBase* pVariable = link.GetVariable();
  return pVariable != nullptr ? pVariable->GetName() : CString();
}

CString LoadText(UINT nId) {
  CString text;
  text.LoadString(nId);
  return text;
}

}  // namespace

// Text and link share one record in two layouts. With bLinkRecord the link writes itself; without
// it only its id follows the text. Reader and writer must pass the same bLinkRecord, or everything
// after this record is read from the wrong position.
void SerializeVariableLink(CArchive& ar, BOOL bLinkRecord, CProjekt* pProjekt, CString& text, CProjektVariable& link) {
  if (ar.IsStoring()) {
    ar << text;
    if (bLinkRecord)
      link.Serialize(ar);
    else
      ar << link.GetId();
    return;
  }
  ar >> text;
  if (!bLinkRecord) {
    // The stored id is read only to move the archive past it; the link is rebuilt from the project
    // and the text.
    DWORD dwUnused = 0;
    ar >> dwUnused;
    link = CProjektVariable(pProjekt, text.GetString());
    return;
  }
  // After loading, the link's display text replaces the stored one, so the text follows what the
  // link shows now.
  link.Serialize(ar);
  CString display;
  // A link that does not resolve keeps the stored text.
  if (!link.IsEmpty() && link.GetDisplayText(display)) text = display;
}

// ---- CVerBed ----

CVerBed::CVerBed(const CVerBed& other)
    : CObject(),
      m_strName(other.m_strName),
      m_strText(other.m_strText),
      m_bUnlock(other.m_bUnlock),
      m_nNumber(other.m_nNumber),
      m_projekt(other.m_projekt) {
  // The owner pointer is not copied here; whoever takes the copy has to set it, as the CBefPara
  // copy constructor does.
  m_formula.CopyElements(other.m_formula);
  m_formula.SetInputCheck(TRUE);
}

void CVerBed::Serialize(CArchive& ar) {
  QV_CVersion version(kVerBedSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  m_formula.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_bUnlock << m_strText;
    if (version.IstVersion(6500, 2)) ar << m_strName;
    return;
  }
  ar >> m_bUnlock >> m_strText;
  if (version.IstVersion(6500, 2))
    ar >> m_strName;
  else
    m_strName.Empty();
}

// Compiles the text in a temporary parser and copies only the resulting elements into m_formula.
// The parser is given the project's status bit names; without a project the zero-filled table
// leaves every name empty.
int CVerBed::SetFormula(const CString& text) {
  TCHAR names[CCombiFormelParser::NAME_COUNT][CCombiFormelParser::NAME_LEN] = {};
  if (CProjekt* pProjekt = GetProjekt())
    for (int n = 0; n < CCombiFormelParser::NAME_COUNT; ++n)
      pProjekt->GetStatusBitText(names[n], CCombiFormelParser::NAME_LEN, n, FALSE);
  CCombiFormelParser parser(static_cast<DWORD>(-1), names);
  parser.SetText(text);
  parser.Compile();
  m_formula.CopyElements(parser);
  return 0;
}

// ---- CVerVar ----

CVerVar::CVerVar(const CVerVar& other)
    : CObject(), m_strText(other.m_strText), m_link(other.m_link), m_projekt(other.m_projekt) {}

void CVerVar::Serialize(CArchive& ar) {
  QV_CVersion version(kVerVarSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  SerializeVariableLink(ar, version.IstVersion(6200, 2), GetProjekt(), m_strText, m_link);
}

void CVerVar::Dump(CString& text) const {
  text.AppendFormat(u"tta:%s pv:%s", m_strText.GetString(), ResolvedName(m_link).GetString());
}

// ---- CBefPara ----

CBefPara::CBefPara(const CBefPara& other, CVerrieg* pOwner)
    : CObject(),
      m_strVariable(other.m_strVariable),
      m_variable(other.m_variable),
      m_byType(other.m_byType),
      m_byDirection(other.m_byDirection),
      m_byCommandState(other.m_byCommandState),
      m_bCelBlock(other.m_bCelBlock),
      m_dwTimeout(other.m_dwTimeout),
      m_ullStateMask(other.m_ullStateMask),
      m_bActual(other.m_bActual),
      m_bUseQoc(other.m_bUseQoc),
      m_byQoc(other.m_byQoc),
      m_dValue(other.m_dValue),
      m_pOwner(pOwner),
      m_wExecuteLevel(other.m_wExecuteLevel),
      m_wUnlockLevel(other.m_wUnlockLevel),
      m_strPicture(other.m_strPicture),
      m_wButtonId(other.m_wButtonId),
      m_bCloseWindow(other.m_bCloseWindow),
      m_bTwoHand(other.m_bTwoHand),
      m_bTwoLevel(other.m_bTwoLevel),
      m_dwEdgeDelay(other.m_dwEdgeDelay) {
  // Conditions are cloned, so both commands can change or drop theirs independently. The clones
  // get the new pOwner, not the owner of the source command.
  for (const auto& pCondition : other.m_conditions) {
    m_conditions.push_back(std::make_unique<CVerBed>(*pCondition));
    m_conditions.back()->m_pOwner = pOwner;
  }
}

// The list keeps ownership of the returned condition, so callers must not delete it. Link
// m_variable beforehand, since the condition receives its project at construction.
CVerBed* CBefPara::AddCondition() {
  m_conditions.push_back(std::make_unique<CVerBed>(m_variable.GetLinkedProjekt()));
  m_conditions.back()->m_pOwner = m_pOwner;
  return m_conditions.back().get();
}

void CBefPara::Serialize(CArchive& ar) {
  QV_CVersion version(kBefParaSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  SerializeVariableLink(ar, version.IstVersion(6200, 2), GetProjekt(), m_strVariable, m_variable);
  if (ar.IsStoring()) {
    // The constant 0 holds the place of a byte that loading reads and drops; removing it would
    // shift the fields behind it.
    ar << m_byType << m_byDirection << static_cast<BYTE>(0) << m_bCelBlock << m_dwTimeout;
  } else {
    BYTE byIgnored = 0;
    ar >> m_byType >> m_byDirection >> byIgnored >> m_bCelBlock >> m_dwTimeout;
  }
  // Has to come after the variable link, because read conditions take their project from
  // m_variable.
  SerializeConditions(ar);
  auto field = [&](auto& value) {
    if (ar.IsStoring())
      ar << value;
    else
      ar >> value;
  };
  // From here on a field whose test fails is absent from the record, and on loading the member
  // keeps the value it had before. New fields belong at the end, behind a test of their own.
  if (version.IstVersion(6200, 3)) field(m_byCommandState);
  if (version.IstVersion(6200, 4)) field(m_ullStateMask);
  if (version.IstVersion(6200, 5)) field(m_bActual);
  if (version.IstVersion(6210, 6)) {
    field(m_strPicture);
    field(m_wButtonId);
    field(m_bCloseWindow);
    field(m_bTwoHand);
    // Example: a record of sub-version 7 has the extra byte and it is skipped here; one of
    // sub-version 8 goes straight on to m_bTwoLevel.
    if (ar.IsLoading() && version.GetSubVersion() < kBefParaWithoutSpareByte) {
      BYTE bySpare = 0;
      ar >> bySpare;
    }
  }
  if (version.IstVersion(6210, 7)) field(m_bTwoLevel);
  if (version.IstVersion(6210, 9)) field(m_dwEdgeDelay);
  if (version.IstVersion(6221, 10)) {
    field(m_bUseQoc);
    field(m_byQoc);
  }
  if (version.IstVersion(6500, 11)) field(m_dValue);
  if (version.IstVersion(6500, 12)) {
    field(m_wExecuteLevel);
    field(m_wUnlockLevel);
  }
}

// The count, then the conditions; read ones are numbered from the count - 1 down to 0.
void CBefPara::SerializeConditions(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << static_cast<LONG>(m_conditions.size());
    for (const auto& pCondition : m_conditions) pCondition->Serialize(ar);
    return;
  }
  LONG nCount = 0;
  ar >> nCount;
  // A negative count is rejected before the present list is cleared, so the old conditions survive
  // this exception.
  if (nCount < 0) AfxThrowArchiveException(CArchiveException::badIndex, ar.m_strFileName);
  // The count is widened to 64 bits before multiplying, so a large value cannot wrap around to a
  // small byte requirement.
  ar.RequireBytes(static_cast<ULONGLONG>(nCount) * VERBED_MIN_RECORD);
  m_conditions.clear();
  for (LONG n = 0; n < nCount; ++n) {
    auto pCondition = std::make_unique<CVerBed>(m_variable.GetLinkedProjekt());
    pCondition->m_pOwner = m_pOwner;
    pCondition->Serialize(ar);
    // With three conditions the numbers become 2, 1 and 0 in reading order. The number is not part
    // of the condition's record, so it is derived from the position.
    pCondition->m_nNumber = nCount - 1 - n;
    m_conditions.push_back(std::move(pCondition));
  }
}

CString CBefPara::GetTypeText(BYTE byType) {
  // The type value is the index, so the order of the ids must follow the type values. Ten entries
  // cover 0 to 9; type 10 gives an empty text.
  static constexpr UINT kIds[] = {IDS_BEF_TYPE_SINGLE,  IDS_BEF_TYPE_DOUBLE, IDS_BEF_TYPE_SETPOINT, IDS_BEF_TYPE_STATUS,
                                  IDS_BEF_TYPE_REPLACE, IDS_BEF_TYPE_MANUAL, IDS_BEF_TYPE_BLOCK,    IDS_BEF_TYPE_RELEASE,
                                  IDS_BEF_TYPE_LOCK,    IDS_BEF_TYPE_REVISION};
  return byType < std::size(kIds) ? LoadText(kIds[byType]) : CString();
}

CString CBefPara::GetDirectionText(BYTE byDirection, BYTE byType) {
  switch (byDirection) {
    case BEF_DIR_OFF: return LoadText(IDS_BEF_DIR_OFF);
    case BEF_DIR_ON: return LoadText(IDS_BEF_DIR_ON);
    case BEF_DIR_DIFF: return LoadText(IDS_BEF_DIR_DIFF);
    case BEF_DIR_DIST: return LoadText(IDS_BEF_DIR_DIST);
    case BEF_DIR_NONE:
      return LoadText(byType == BEF_SETPOINT || byType == BEF_MANUAL ? IDS_BEF_DIR_SETVALUE : IDS_BEF_DIR_NONE);
    case BEF_DIR_DIR: return LoadText(IDS_BEF_DIR_DIR);
    default: return CString();
  }
}

// Mode 0 gives type, variable and bracket, mode 1 type and bracket, any other mode the type alone.
// A double command with its state set ends in the direction followed by ",1"; block, release and
// lock get no bracket.
CString CBefPara::GetText(int nMode) const {
  const CString type = GetTypeText(m_byType);
  if (nMode != 0 && nMode != 1) return type;
  CString bracket;
  const CString direction = GetDirectionText(m_byDirection, m_byType);
  switch (m_byType) {
    case BEF_SINGLE:
    case BEF_STATUS:
    case BEF_REPLACE:
    case BEF_MANUAL:
    case BEF_REVISION: bracket = u" [" + direction + u"]"; break;
    case BEF_SETPOINT:
      if (m_byDirection == BEF_DIR_DIR) bracket = u" [" + direction + u"]";
      break;
    case BEF_DOUBLE: bracket = u" [" + direction + (m_byCommandState ? u",1]" : u",0]"); break;
    default: break;
  }
  if (nMode == 1) return type + bracket;
  CString text = type + u": " + m_strVariable + bracket;
  // The %f format prints six decimals, so a value of 12.5 is appended as ",12.500000".
  if ((m_byType == BEF_SETPOINT || m_byType == BEF_MANUAL) && m_byDirection == BEF_DIR_DIR)
    text.AppendFormat(u",%f", m_dValue);
  return text;
}

void CBefPara::Dump(CString& text) const {
  CProjekt* pProjekt = m_variable.GetLinkedProjekt();
  const CString project = pProjekt != nullptr && pProjekt->GetName() != nullptr ? pProjekt->GetName() : u"";
  text.AppendFormat(u"prj:%s bef:%s tta:%s pv:%s typ:%u dir:%u ", project.GetString(), GetText(0).GetString(),
                    m_strVariable.GetString(), ResolvedName(m_variable).GetString(), static_cast<UINT>(m_byType),
                    static_cast<UINT>(m_byDirection));
}

// Yields null when the link has no variable and also when the variable is not a CVariableRT.
CVariableRT* CBefPara::GetCommandVariable() const { return dynamic_cast<CVariableRT*>(m_variable.GetVariable()); }

int CBefPara::GetCommandKind(CVariableRT* pVariable) const {
  switch (m_byType) {
    case BEF_SINGLE:
    case BEF_DOUBLE: return 1;
    case BEF_SETPOINT: return 2;
    case BEF_STATUS: return 8;
    case BEF_REPLACE: return 4;
    case BEF_MANUAL: return 3;
    case BEF_BLOCK: {
      // The passed variable takes precedence over the linked one. Status bit 20 set gives 7; a
      // clear bit or no variable at all gives 6.
      CVariableRT* pOf = pVariable != nullptr ? pVariable : GetCommandVariable();
      return pOf != nullptr && (pOf->GetWert()->GetStatus() & (1ULL << 20)) ? 7 : 6;
    }
    case BEF_RELEASE: return 5;
    case BEF_LOCK: return 13;
    case BEF_REVISION: return 14;
    default: return 0;
  }
}

// A null pVariable matches whatever variable the command has. Block, release and lock ignore
// ullValue and bFlag; the other types need an equal direction and a bFlag of FALSE. The comparison
// uses the full 64 bits, so the value 256 does not match direction 0.
BOOL CBefPara::Matches(CVariableRT* pVariable, BYTE byType, ULONGLONG ullValue, BOOL bFlag) const {
  if (pVariable != nullptr && GetCommandVariable() != pVariable) return FALSE;
  if (m_byType != byType || byType > BEF_REVISION) return FALSE;
  if (byType == BEF_BLOCK || byType == BEF_RELEASE || byType == BEF_LOCK) return TRUE;
  return m_byDirection == ullValue && !bFlag;
}

BOOL CBefPara::GetCommandName(CString& name) const {
  // Types 6, 7 and 8 have a single row each in the table, so the stored direction of a block,
  // release or lock must not take part in the search.
  const BYTE byDirection = m_byType == BEF_BLOCK || m_byType == BEF_RELEASE || m_byType == BEF_LOCK
                               ? static_cast<BYTE>(BEF_DIR_NONE)
                               : m_byDirection;
  for (int n = 0; n < PREDEFINED_COMMAND_COUNT; ++n) {
    if (kCommandNames[n][0] == m_byType && kCommandNames[n][1] == byDirection) {
      name = kPredefinedCommands[n];
      return TRUE;
    }
  }
  // Not every pair has a name: type 2 is listed only with directions 4 and 5. The caller's string
  // is left unchanged then.
  return FALSE;
}

// Reverse of GetCommandName over the same row order. The comparison is case-sensitive, and both
// outputs stay untouched if no name matches.
BOOL CBefPara::FindCommandName(const CString& name, BYTE& byType, BYTE& byDirection) {
  for (int n = 0; n < PREDEFINED_COMMAND_COUNT; ++n) {
    if (name == kPredefinedCommands[n]) {
      byType = kCommandNames[n][0];
      byDirection = kCommandNames[n][1];
      return TRUE;
    }
  }
  return FALSE;
}
