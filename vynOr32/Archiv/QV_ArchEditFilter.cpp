/*
 * Keeps the settings of an archive edit filter: value range, status masks, selected variable
 * names, time filter and display texts. The same settings travel three ways, through the versioned
 * archive in Serialize, by copy in Assign, and through the property table that InitPropEntries
 * builds. Lists pass through the property table as texts with ";" after each item, which the text
 * getters produce and the setters split again. The list of selected names is created on first use,
 * so it may be absent, and readers have to allow for that.
 */
#include "vynor/Archiv/QV_ArchEditFilter.h"

#include <algorithm>

#include "StatusMasks.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(QV_CArchEditFilter, CBildFilter, 1)

CPropStatic QV_CArchEditFilter::m_cStatic(u"QV_CArchEditFilter");

namespace {

// Highest sub version tested in Serialize. A further field needs a higher number and its own
// IstVersion test, so that older archives still load.
constexpr WORD kSubVersion = 4;
constexpr DWORD kEntryFlags = 6;

// The pieces between the ";" separators, and the piece after the last one when not empty.
template <class F>
void ForEachPiece(const CString& strText, F&& take) {
  // "A;B" and "A;B;" both give A and B, "A;;B" gives an empty piece in the middle, and an empty
  // text gives no piece.
  int nStart = 0;
  for (int nSeparator = strText.Find(u';'); nSeparator >= 0; nSeparator = strText.Find(u';', nStart)) {
    take(strText.Mid(nStart, nSeparator - nStart));
    nStart = nSeparator + 1;
  }
  if (nStart < strText.GetLength()) take(strText.Mid(nStart));
}

}  // namespace

// Creates the list when it is missing, so calling this turns "no list" into "empty list". Code
// that must keep that difference tests m_pSelVars itself.
CStringList& QV_CArchEditFilter::GetSelVars() {
  if (!m_pSelVars) m_pSelVars = std::make_unique<CStringList>();
  return *m_pSelVars;
}

void QV_CArchEditFilter::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    // The project comes first, because its version number goes into the version object below and
    // so into the layout tests.
    if (const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar)) SetProjekt(pContext->GetProjekt());
  }
  QV_CVersion version(kSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.SerializeDW(ar);
  // Holds the place of a field that has no member: 0 is written, and what is read is dropped.
  // Leaving it out would shift the fields that follow.
  INT nUnused = 0;
  if (ar.IsStoring()) {
    ar << m_nAllEntries << m_nValue << m_nStatus << m_nVar << nUnused << m_nOpenEnd << m_nTime << m_strTitel;
    // A missing list is passed as a null pointer, which MFC archives record as a null object, so
    // it loads as missing again.
    ar.WriteObject(m_pSelVars.get());
  } else {
    ar >> m_nAllEntries >> m_nValue >> m_nStatus >> m_nVar >> nUnused >> m_nOpenEnd >> m_nTime >> m_strTitel;
    // The old list is released before the read, so an exception while reading leaves no list
    // rather than a stale one.
    m_pSelVars.reset();
    m_pSelVars.reset(static_cast<CStringList*>(ar.ReadOwnedObject(RUNTIME_CLASS(CStringList))));
  }
  SerializeRange(ar, version.IstVersion(6200, 3));
  SerializeStates(ar);
  if (ar.IsStoring())
    ar << m_nFormat << m_strName << m_nIsFilterRT << m_nIsBackup;
  else
    ar >> m_nFormat >> m_strName >> m_nIsFilterRT >> m_nIsBackup;
  // When the layout has no mask, loading leaves m_strStrMask unchanged.
  if (version.IstVersion(6200, 4)) {
    if (ar.IsStoring())
      ar << m_strStrMask;
    else
      ar >> m_strStrMask;
  }
  m_TimeFilter.Serialize(ar);
  // The base class part stands at the end of the layout, after this class's own fields.
  if (version.IstVersion(6000, 2)) CBildFilter::Serialize(ar);
}

void QV_CArchEditFilter::SerializeRange(CArchive& ar, BOOL bDoubles) {
  if (bDoubles) {
    if (ar.IsStoring())
      ar << m_dMinValue << m_dMaxValue;
    else
      ar >> m_dMinValue >> m_dMaxValue;
    return;
  }
  // Older records hold the range as integers, cut toward zero.
  INT nMin = static_cast<INT>(m_dMinValue);
  // A range of -2.9 to 7.8 is stored as -2 to 7 in this layout, and the fractions do not come back
  // on loading.
  INT nMax = static_cast<INT>(m_dMaxValue);
  if (ar.IsStoring()) {
    ar << nMin << nMax;
    return;
  }
  ar >> nMin >> nMax;
  m_dMinValue = nMin;
  m_dMaxValue = nMax;
}

void QV_CArchEditFilter::SerializeStates(CArchive& ar) {
  if (ar.IsStoring()) {
    // The count can be set freely through the SelStatCount property, so it is limited to the array
    // size before that many masks are written.
    const WORD nCount = std::min<WORD>(m_nSelStatCount, kStatusMasks);
    ar << nCount;
    status_masks::Write(ar, nCount, m_SelStates);
    return;
  }
  WORD nCount = 0;
  ar >> nCount;
  // The count that Read returns is kept, not the one found in the archive.
  m_nSelStatCount = status_masks::Read(ar, nCount, m_SelStates);
}

void QV_CArchEditFilter::Assign(const CBildFilter* pOther) {
  // A null pointer or a filter of another class gives null here, and then nothing is copied, not
  // even the base part. The self test matters as well: without it the reset further down would
  // destroy the list about to be copied.
  const auto* pFilter = dynamic_cast<const QV_CArchEditFilter*>(pOther);
  if (pFilter == nullptr || pFilter == this) return;
  CBildFilter::Assign(pOther);
  m_nValue = pFilter->m_nValue;
  m_nStatus = pFilter->m_nStatus;
  m_nVar = pFilter->m_nVar;
  m_nAllEntries = pFilter->m_nAllEntries;
  m_nTime = pFilter->m_nTime;
  m_nOpenEnd = pFilter->m_nOpenEnd;
  m_strTitel = pFilter->m_strTitel;
  m_strName = pFilter->m_strName;
  m_dMinValue = pFilter->m_dMinValue;
  m_dMaxValue = pFilter->m_dMaxValue;
  m_dIMinValue = pFilter->m_dIMinValue;
  m_dIMaxValue = pFilter->m_dIMaxValue;
  m_nSelStatCount = pFilter->m_nSelStatCount;
  // The whole mask array is copied, not just the first m_nSelStatCount entries.
  std::copy(std::begin(pFilter->m_SelStates), std::end(pFilter->m_SelStates), std::begin(m_SelStates));
  m_nFormat = pFilter->m_nFormat;
  m_nIsFilterRT = pFilter->m_nIsFilterRT;
  m_nIsBackup = pFilter->m_nIsBackup;
  m_strStrMask = pFilter->m_strStrMask;
  m_TimeFilter.Assign(&pFilter->m_TimeFilter);
  // The names are copied into a new list, so the two filters share none. Where the source has no
  // list, this one ends without a list too.
  m_pSelVars.reset();
  if (pFilter->m_pSelVars) GetSelVars().AddTail(pFilter->m_pSelVars.get());
}

BOOL QV_CArchEditFilter::Parameter(CString& strText, CFktBild* pFkt) {
  // With title "AB" and name "Day" this appends " - AB-[Day]" to what the text already holds; the
  // base class then continues with the same text.
  strText += u" - " + m_strTitel + u"-[" + m_strName + u"]";
  return CBildFilter::Parameter(strText, pFkt);
}

CString QV_CArchEditFilter::GetSelVarsText() const {
  CString strText;
  // Each name is followed by ";", so two names give "A;B;". A missing list and an empty one both
  // give an empty text.
  if (m_pSelVars)
    for (POSITION pos = m_pSelVars->GetHeadPosition(); pos != nullptr;) strText += m_pSelVars->GetNext(pos) + u";";
  return strText;
}

void QV_CArchEditFilter::SetSelVarsText(const CString& strText) {
  // An empty text does not create a list just to leave it empty. If a list exists, it is emptied
  // but kept.
  if (!m_pSelVars && strText.IsEmpty()) return;
  CStringList& names = GetSelVars();
  names.RemoveAll();
  ForEachPiece(strText, [&](const CString& strPiece) { names.AddTail(strPiece); });
}

CString QV_CArchEditFilter::GetSelStatesText() const {
  CString strText;
  // Writes out the full array whatever m_nSelStatCount says, so the text has a fixed number of
  // entries.
  for (DWORD dwMask : m_SelStates) {
    CString strMask;
    strMask.Format(u"%u;", dwMask);
    strText += strMask;
  }
  return strText;
}

void QV_CArchEditFilter::SetSelStatesText(const CString& strText) {
  int nIndex = 0;
  ForEachPiece(strText, [&](const CString& strPiece) {
    // Pieces beyond the array are ignored, and masks without a piece keep their value. A piece
    // that is no number counts as 0: "3;x" sets the first mask to 3 and the second to 0.
    // m_nSelStatCount is not adjusted.
    if (nIndex < kStatusMasks) m_SelStates[nIndex++] = static_cast<DWORD>(wcstoul(strPiece.GetString(), nullptr, 10));
  });
}

// Serves two requests: a negative index asks for the number of nodes, another index for the node
// itself. The pointer handed out refers to a member and lives no longer than this filter.
void QV_CArchEditFilter::GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_TimeFilter;
}

void QV_CArchEditFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CArchEditFilter F;
  // The base entries go in first, and the 0 tells that call not to complete the table, since more
  // entries follow.
  CBildFilter::InitPropEntries(pInfo, 0);
  const DWORD g = PROP_NO_GROUP;
  const DWORD f = kEntryFlags;
  const auto add = [pInfo](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  // No text of the language library names these properties: their ids are their places in
  // the table, from 1.
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_nValue>, &F::SetMemberProp<WORD, &F::m_nValue>, u"Value", 1, g,
                          f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_nStatus>, &F::SetMemberProp<WORD, &F::m_nStatus>, u"Status", 2,
                          g, f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_nVar>, &F::SetMemberProp<WORD, &F::m_nVar>, u"Var", 3, g, f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_nTime>, &F::SetMemberProp<WORD, &F::m_nTime>, u"Time", 4, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strTitel>, &F::SetMemberProp<CString, &F::m_strTitel>,
                            u"Titel", 5, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strName>, &F::SetMemberProp<CString, &F::m_strName>,
                            u"Name", 6, g, f));
  // SelVars and SelStates use their own accessors, because a list and an array have to pass as one
  // text.
  add(new CPropEntryVT_BSTR(&F::GetSelVarsProp, &F::SetSelVarsProp, u"SelVars", 7, g, f));
  add(new CPropEntryVT_R8(&F::GetMemberProp<double, &F::m_dMinValue>, &F::SetMemberProp<double, &F::m_dMinValue>,
                          u"MinValue", 8, g, f));
  add(new CPropEntryVT_R8(&F::GetMemberProp<double, &F::m_dMaxValue>, &F::SetMemberProp<double, &F::m_dMaxValue>,
                          u"MaxValue", 9, g, f));
  add(new CPropEntryVT_R8(&F::GetMemberProp<double, &F::m_dIMinValue>, &F::SetMemberProp<double, &F::m_dIMinValue>,
                          u"IMinValue", 10, g, f));
  add(new CPropEntryVT_R8(&F::GetMemberProp<double, &F::m_dIMaxValue>, &F::SetMemberProp<double, &F::m_dIMaxValue>,
                          u"IMaxValue", 11, g, f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_nSelStatCount>, &F::SetMemberProp<WORD, &F::m_nSelStatCount>,
                          u"SelStatCount", 12, g, f));
  add(new CPropEntryVT_BSTR(&F::GetSelStatesProp, &F::SetSelStatesProp, u"SelStates", 13, g, f));
  add(new CPropEntryVT_UI2(&F::GetMemberProp<WORD, &F::m_nFormat>, &F::SetMemberProp<WORD, &F::m_nFormat>, u"Format", 14,
                          g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_nIsFilterRT>, &F::SetFlagProp<&F::m_nIsFilterRT>, u"IsFilterRT", 15,
                            g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_nIsBackup>, &F::SetFlagProp<&F::m_nIsBackup>, u"IsBackup", 16, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strStrMask>, &F::SetMemberProp<CString, &F::m_strStrMask>,
                            u"StrMask", 17, g, f));
  // The node has no setter: callers reach the time filter through the getter and change its own
  // properties.
  add(new CPropEntryZT_KNOTEN(&F::GetTimeFilterNode, nullptr, u"TimeFilter", 18, g, f));
  // Completion runs once, after the last entry. A derived class can pass 0, add its entries and
  // complete the table itself.
  if (nFlag != 0) pInfo->CompleteEntries();
}
