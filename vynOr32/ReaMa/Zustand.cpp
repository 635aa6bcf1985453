/*
 * Holds one state of a matrix and moves it between objects and archives. Serialize writes the
 * record layout that fits the project version and reads older ones, choosing the form of each
 * field from the object schema and the sub-version word. Clone builds on Assign and MergeFrom on
 * both, so a member left out of Assign is lost in clones and merges alike.
 */
#include <cstring>
#include <memory>

#include "platform/framework.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_String.h"
#include "qvtools/QV_Version.h"
#include "vynor/ReaMa/Matrix.h"

IMPLEMENT_SERIAL(CZustand, QV_VBABaseCmdTarget, VERSIONABLE_SCHEMA | 7)

namespace {

constexpr WORD kNoSubState = 0xFFFF;
constexpr WORD kZustandSubVersion = 6;
// The layout of the records that carry help texts.
constexpr WORD kHelpVersion = 6500;
constexpr WORD kHelpSubVersion = 6;
// The tag that records without their own tag are read as.
constexpr WORD kUntaggedVersion = 6221;
// Record schemas below this hold an 80-byte 8-bit text and no sub-version word; schema 8
// records carry their tag without the word.
constexpr UINT kFirstWideSchema = 4;
constexpr UINT kTaggedSchema = 8;
constexpr UINT kOldTextBytes = 80;

// The 8-bit text of an old record: a fixed field, terminated within it.
CString ReadOldText(CArchive& ar) {
  // All 80 bytes are consumed even for a short text, so the next field is read from its own
  // position. The unsigned cast below turns byte 0xE4 into U+00E4; a signed char would give
  // U+FFE4.
  char text[kOldTextBytes + 1] = {};
  if (ar.Read(text, kOldTextBytes) != kOldTextBytes) AfxThrowArchiveException(CArchiveException::endOfFile, ar.m_strFileName);
  CString result;
  for (std::size_t i = 0; i < kOldTextBytes && text[i] != '\0'; ++i)
    result += static_cast<char16_t>(static_cast<unsigned char>(text[i]));
  return result;
}

}  // namespace

CZustand::CZustand() {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

CZustand::CZustand(CProjekt* pProjekt, BOOL bFallback)
    : m_dwStatus(bFallback ? DWORD{ZUSTAND_FALLBACK} : DWORD{0}), m_function(pProjekt), m_variableLink(pProjekt) {
  InitAutomation(0, nullptr);
  SetPropHolder(this);
}

// The runtime class gives a derived state a clone of its own class, which must therefore be
// dynamically creatable. The caller owns the clone.
CZustand* CZustand::Clone() const {
  auto* pClone = static_cast<CZustand*>(GetRuntimeClass()->CreateObject());
  pClone->Assign(*this);
  return pClone;
}

CZustand* CZustand::GetSubState(WORD wSubState) { return wSubState == 0 ? this : &CMatrix::GetEmptyState(); }

BOOL CZustand::NextSubState(WORD& wSubState) const {
  wSubState = kNoSubState;
  return FALSE;
}

void CZustand::Assign(const CZustand& other) {
  if (&other == this) return;
  m_dwSchema = other.m_dwSchema;
  m_dwStatus = other.m_dwStatus;
  m_wGroup = other.m_wGroup;
  m_wClass = other.m_wClass;
  m_function = other.m_function;
  m_dwColor = other.m_dwColor;
  m_variableLink = other.m_variableLink;
  m_strText = other.m_strText;
  m_dwDelay = other.m_dwDelay;
  // The copy points to the same owner, so its NotifyOwner reports there as well.
  m_pOwner = other.m_pOwner;
  m_strUser1 = other.m_strUser1;
  m_strUser2 = other.m_strUser2;
  m_strHelpFile = other.m_strHelpFile;
  m_strHelpTopic = other.m_strHelpTopic;
}

// Only a text that survives the round trip through a number counts as an id: "42" gives 42, while
// "042", "42a" and an empty text give -1.
LONG CZustand::GetHelpTopicId() const {
  const LONG nId = static_cast<LONG>(_wtoi(m_strHelpTopic.GetString()));
  CString text;
  text.Format(u"%d", static_cast<int>(nId));
  return text == m_strHelpTopic ? nId : -1;
}

void CZustand::Serialize(CArchive& ar) {
  const WORD wProjektVersion = QV_CSerialize::ProjektVersion(ar);
  QV_CVersion version(kZustandSubVersion, wProjektVersion);
  // A project below the help layout gets the word 5, with no tag and no help texts. On loading, 5
  // is below 6, so the record is taken as untagged.
  WORD wSub = version.IstVersion(kHelpVersion, kHelpSubVersion) ? kHelpSubVersion : kHelpSubVersion - 1;
  if (ar.IsStoring()) {
    ar << wSub;
    if (version.IstVersion(kHelpVersion, kHelpSubVersion)) version.Serialize(ar);
    ar << m_dwStatus << m_dwColor << m_wGroup << m_wClass << m_strText;
    m_function.Serialize(ar);
    ar << m_dwDelay << m_strUser1 << m_strUser2;
    if (version.IstVersion(kHelpVersion, kHelpSubVersion)) ar << m_strHelpFile << m_strHelpTopic;
    return;
  }
  if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar); pContext != nullptr) {
    m_function.SetProjekt(pContext->GetProjekt());
    m_variableLink.SetProjekt(pContext->GetProjekt());
  }
  const UINT nSchema = ar.GetObjectSchema();
  m_dwSchema = nSchema;
  // Without a word in the record, wSub keeps the 5 or 6 set above, which selects the function
  // link, the wide delay and the user texts. The tag is read to move past it, then replaced so
  // that the help texts follow.
  if (nSchema == kTaggedSchema) {
    version.Serialize(ar);
    version.SetVersion(kHelpVersion, kHelpSubVersion);
  } else {
    wSub = 1;
    if (nSchema >= kFirstWideSchema) ar >> wSub;
    if (wSub < kHelpSubVersion)
      version.SetVersion(kUntaggedVersion, wSub);
    else
      version.Serialize(ar);
  }
  ar >> m_dwStatus >> m_dwColor >> m_wGroup >> m_wClass;
  if (nSchema < kFirstWideSchema)
    m_strText = ReadOldText(ar);
  else
    ar >> m_strText;
  c_ReinUmlaut(m_strText.GetBuffer(m_strText.GetLength()));
  m_strText.ReleaseBuffer();
  if (wSub < 4) {
    DWORD dwNumber = 0;
    ar >> dwNumber;
    m_function.SetFktNr(dwNumber);
  } else {
    m_function.Serialize(ar);
  }
  if (wSub < 2) {
    BYTE byDelay = 0;
    ar >> byDelay;
    m_dwDelay = byDelay;
  } else {
    ar >> m_dwDelay;
  }
  m_strUser1.Empty();
  m_strUser2.Empty();
  if (wSub > 4) ar >> m_strUser1 >> m_strUser2;
  m_strHelpFile.Empty();
  m_strHelpTopic.Empty();
  if (version.IstVersion(kHelpVersion, kHelpSubVersion)) ar >> m_strHelpFile >> m_strHelpTopic;
}

// TRUE means that this state kept its settings and the other one received its runtime part. FALSE
// means that it took over the other's settings; the clone, made before Assign, then gives it back
// its own runtime part.
BOOL CZustand::MergeFrom(CZustand& other) {
  if (!IsCompatible(other)) {
    other.AssignRuntime(*this);
    return TRUE;
  }
  ModuleObjectPtr<CZustand> pCopy(Clone());
  Assign(other);
  AssignRuntime(*pCopy);
  return FALSE;
}
