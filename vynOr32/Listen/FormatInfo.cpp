/*
 * Holds the settings of a print format, namely form file, font and cancel flag, and makes them
 * storable, copyable and reachable as properties. Serialize moves them to and from an archive
 * behind a version record, Assign copies them between objects, and InitPropEntries registers an
 * accessor pair for each field.
 */
#include "vynor/Listen/FormatInfo.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(CFormatInfo, CObject, 0)

CPropStatic CFormatInfo::m_cStatic(u"CFormatInfo");

namespace {

constexpr WORD kSubVersion = 1;
// The entries belong to no group.
constexpr DWORD kNoGroup = static_cast<DWORD>(-1);
constexpr DWORD kEntryFlags = 6;

}  // namespace

// Fields are read in exactly the order they are written, with the version first; changing one side
// alone would make stored data unreadable. The flag travels as one byte, and any value but 0 loads
// as true.
void CFormatInfo::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, QV_CSerialize::ProjektVersion(ar));
  version.Serialize(ar);
  if (ar.IsStoring()) {
    ar << m_strFormatFile << m_dwFont << static_cast<BYTE>(m_bIsCancel ? 1 : 0);
    return;
  }
  BYTE byCancel = 0;
  ar >> m_strFormatFile >> m_dwFont >> byCancel;
  m_bIsCancel = byCancel != 0;
}

void CFormatInfo::Assign(const CFormatInfo* pOther) {
  if (pOther == nullptr || pOther == this) return;
  m_strFormatFile = pOther->m_strFormatFile;
  m_dwFont = pOther->m_dwFont;
  m_bIsCancel = pOther->m_bIsCancel;
}

bool CFormatInfo::DelProperty(DWORD dwId) {
  CPropBase::DelProperty(dwId);
  return true;
}

// The base is called with 0 so that the list is not completed before this class has added its
// entries; completion follows at the end if the caller asked for it.
void CFormatInfo::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CPropBase::InitPropEntries(pInfo, 0);
  typedef CFormatInfo C;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetFieldProp<CString, &C::m_strFormatFile>,
                                        &C::SetFieldProp<CString, &C::m_strFormatFile>, u"FormatFile", 23569, kNoGroup,
                                        kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_UI4(&C::GetFieldProp<DWORD, &C::m_dwFont>, &C::SetFieldProp<DWORD, &C::m_dwFont>,
                                       u"Font", 23570, kNoGroup, kEntryFlags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetFieldProp<bool, &C::m_bIsCancel>,
                                        &C::SetFieldProp<bool, &C::m_bIsCancel>, u"IsCancel", 23571, kNoGroup,
                                        kEntryFlags));
  if (nFlag != 0) pInfo->CompleteEntries();
}
