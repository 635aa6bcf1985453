/*
 * Keeps the capability flags of a driver with its DLL name and file list, and beside it a small
 * type that holds an id. Serialize puts a sub-version byte first, and on loading that byte decides
 * which fields follow. SerializeStruct moves nine of the flags through a fixed-size block instead.
 * LeadingFlags supplies the flag order that copying and both formats share.
 */
#include "qvtools/TrbInfo.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

IMPLEMENT_SERIAL(CTrbInfo, CObject, 0)
IMPLEMENT_SERIAL(CDrvType, CObject, 0)

namespace {

constexpr WORD kTrbInfoSubVersion = 8;

void SerializeBool(CArchive& ar, bool& value) {
  if (ar.IsStoring())
    ar << value;
  else
    ar >> value;
}

}  // namespace

CTrbInfo::CTrbInfo(bool bStatusverarbeitung, bool bUserCommand, bool bInternSimul, bool bSofwareStartStop,
                   bool bIsStart, bool bIsStop, bool bIsModeSimul, bool bIsModeHw, bool bProzAb, bool bStructInfo,
                   bool bNeedTypeInfo, bool bNeedVarByStart, bool bTagNrAsName, bool bBrowse, bool bDeferredStart,
                   LPCTSTR lpszQoxExpDll)
    : m_Statusverarbeitung(bStatusverarbeitung),
      m_UserCommand(bUserCommand),
      m_InternSimul(bInternSimul),
      m_SofwareStartStop(bSofwareStartStop),
      m_IsStart(bIsStart),
      m_IsStop(bIsStop),
      m_IsMode_Simul(bIsModeSimul),
      m_IsMode_Hw(bIsModeHw),
      m_ProzAb(bProzAb),
      m_StructInfo(bStructInfo),
      m_NeedTypeInfo(bNeedTypeInfo),
      m_QoxExpDll(lpszQoxExpDll),
      m_NeedVarByStart(bNeedVarByStart),
      m_TagNrAsName(bTagNrAsName),
      m_Browse(bBrowse),
      m_DeferredStart(bDeferredStart) {}

CTrbInfo::CTrbInfo(const CTrbInfo& source) : CObject() { Assign(source); }

CTrbInfo& CTrbInfo::operator=(const CTrbInfo& source) {
  Assign(source);
  return *this;
}

// Returns a pointer to the flag, or null past the last of the eleven, which ends the loops in
// Assign and Serialize. The order is the stored order: moving an entry would mix up the flags of
// existing archives, and the first nine also fix the slots of SerializeStruct.
bool* CTrbInfo::LeadingFlags(std::size_t index) {
  bool* flags[] = {&m_Statusverarbeitung, &m_UserCommand, &m_InternSimul, &m_SofwareStartStop,
                   &m_IsStart,            &m_IsStop,      &m_IsMode_Simul, &m_IsMode_Hw,
                   &m_ProzAb,             &m_StructInfo,  &m_NeedTypeInfo};
  return index < std::size(flags) ? flags[index] : nullptr;
}

void CTrbInfo::Assign(const CTrbInfo& source) {
  if (this == &source) return;
  // LeadingFlags is not const; the source is only read through it.
  auto& src = const_cast<CTrbInfo&>(source);
  for (std::size_t i = 0; bool* flag = LeadingFlags(i); ++i) *flag = *src.LeadingFlags(i);
  m_QoxExpDll = source.m_QoxExpDll;
  m_NeedVarByStart = source.m_NeedVarByStart;
  m_TagNrAsName = source.m_TagNrAsName;
  m_ArrDrvFiles.RemoveAll();
  for (INT_PTR i = 0; i < source.m_ArrDrvFiles.GetSize(); ++i) m_ArrDrvFiles.Add(source.m_ArrDrvFiles[i]);
  m_Browse = source.m_Browse;
  m_DeferredStart = source.m_DeferredStart;
}

void CTrbInfo::AddDBFile(LPCTSTR lpszName) {
  const CString name(lpszName);
  if (!name.IsEmpty()) m_ArrDrvFiles.Add(name);
}

bool CTrbInfo::ValidCompile(CStringList&) { return true; }

void CTrbInfo::Info(CString&) const {}

void CTrbInfo::Serialize(CArchive& ar) {
  QV_CVersion tag(kTrbInfoSubVersion, QV_CSerialize::ProjektVersion(ar));
  // An older project gets sub-version 6, the layout without the full tag and the deferred start.
  if (tag.GetVersion() < QV_VERSION_CURRENT) tag.SetVersion(tag.GetVersion(), 6);
  BYTE sub = 0;
  if (ar.IsStoring()) {
    sub = static_cast<BYTE>(tag.GetSubVersion());
    ar << sub;
    if (tag.IstVersion(QV_VERSION_CURRENT, 8)) tag.Serialize(ar);
  } else {
    ar >> sub;
    // From 8 on, a full tag follows the byte. Below that the tag is rebuilt from the byte alone: 7
    // belongs to the current version, anything less to the one before.
    if (sub >= 8)
      tag.Serialize(ar);
    else if (sub == 7)
      tag.SetVersion(QV_VERSION_CURRENT, 7);
    else
      tag.SetVersion(QV_VERSION_CURRENT - 1, sub);
  }
  for (std::size_t i = 0; bool* flag = LeadingFlags(i); ++i) SerializeBool(ar, *flag);
  if (ar.IsStoring()) {
    ar << m_QoxExpDll;
    ar << m_NeedVarByStart << m_TagNrAsName;
    m_ArrDrvFiles.Serialize(ar);
    ar << m_Browse;
    if (tag.IstVersion(QV_VERSION_CURRENT, 8)) ar << m_DeferredStart;
    return;
  }
  ar >> m_QoxExpDll >> m_NeedVarByStart;
  if (sub >= 5) ar >> m_TagNrAsName;
  // Sub-versions below 6 hold one more bool here, read only to reach the next field. Sub-version
  // 4, for example, brings this bool, the files and the browse flag, while m_TagNrAsName keeps the
  // value it had.
  if (sub < 6) {
    bool dropped = false;
    ar >> dropped;
  }
  if (sub >= 3) m_ArrDrvFiles.Serialize(ar);
  if (sub >= 4) ar >> m_Browse;
  if (tag.IstVersion(QV_VERSION_CURRENT, 7)) ar >> m_DeferredStart;
}

void CTrbInfo::SerializeStruct(CArchive& ar) {
  constexpr std::size_t kFlagOffset = 6;
  constexpr std::size_t kFlags = 9;
  BYTE block[kStructSize] = {};
  if (ar.IsStoring()) {
    block[0] = 0x99;
    block[1] = 0x99;
    block[4] = 128;
    // Each flag has a two-byte slot: flag 0 at byte 6, flag 8 at byte 22. Storing sets the first
    // byte; loading takes either byte being nonzero as true.
    for (std::size_t i = 0; i < kFlags; ++i) block[kFlagOffset + 2 * i] = *LeadingFlags(i) ? 1 : 0;
    ar.Write(block, kStructSize);
    return;
  }
  if (ar.Read(block, kStructSize) != kStructSize) AfxThrowArchiveException(CArchiveException::endOfFile);
  for (std::size_t i = 0; i < kFlags; ++i)
    *LeadingFlags(i) = (block[kFlagOffset + 2 * i] | block[kFlagOffset + 2 * i + 1]) != 0;
}

void CDrvType::Serialize(CArchive& ar) {
  if (ar.IsStoring()) {
    ar << BYTE{1} << m_PvID;
  } else {
    BYTE schema = 0;
    ar >> schema >> m_PvID;
  }
}
