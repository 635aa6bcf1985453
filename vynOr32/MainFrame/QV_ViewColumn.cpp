/*
 * Holds the settings of one table column, copies them, reads and writes them through an MFC
 * archive and offers them as editable properties. Both classes stream their fields through
 * SerializeFields, but each puts its own version mark in front, and that mark decides what loading
 * expects. The derived class also keeps a project, which supplies the version number and
 * translates the column name. While loading, it takes that project from the archive's context
 * before anything else is read.
 */
#include "vynor/MainFrame/QV_ViewColumn.h"

#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(QV_CBaseColumn, CObject, 0)
IMPLEMENT_SERIAL(QV_CViewColumn, QV_CBaseColumn, 0)

namespace {

constexpr WORD kBaseColumnVersion = 1;
constexpr WORD kViewColumnSubVersion = 3;
// Every column property is shown at the top level, editable and stored.
constexpr DWORD kColumnPropFlags = 6;

}  // namespace

CPropStatic QV_CBaseColumn::m_cStatic(u"QV_CViewColumn");

void QV_CBaseColumn::Assign(const QV_CBaseColumn& source) {
  if (&source == this) return;
  m_nId = source.m_nId;
  m_strName = source.m_strName;
  m_strDropList = source.m_strDropList;
  m_bOptimalWidth = source.m_bOptimalWidth;
  m_bVisible = source.m_bVisible;
  m_bReadOnly = source.m_bReadOnly;
  m_nColumnWidth = source.m_nColumnWidth;
  m_nAlignment = source.m_nAlignment;
  m_nCellFormat = source.m_nCellFormat;
  m_nCellType = source.m_nCellType;
}

// The order of the fields is the stored format, so both branches have to change together. bWithId
// and bDropped steer loading only; storing has one fixed layout that includes the ID.
// m_strDropList and m_bOptimalWidth are not part of the stream and keep their values on loading.
void QV_CBaseColumn::SerializeFields(CArchive& ar, BOOL bWithId, BOOL bDropped) {
  if (ar.IsStoring()) {
    ar << m_strName << m_bReadOnly << m_bVisible;
    ar << m_nColumnWidth << m_nAlignment << m_nCellFormat << m_nCellType;
    ar << m_bVisible << m_bReadOnly << m_nId;
    return;
  }
  ar >> m_strName >> m_bReadOnly >> m_bVisible;
  ar >> m_nColumnWidth >> m_nAlignment >> m_nCellFormat >> m_nCellType;
  // The second pair is the one that counts.
  ar >> m_bVisible >> m_bReadOnly;
  // Without an ID in the stream, m_nId keeps the value it had before.
  if (bWithId) ar >> m_nId;
  if (bDropped) {
    // The value is read and thrown away just to move the archive on; otherwise whatever follows
    // would be read four bytes too early.
    DWORD dwDropped = 0;
    ar >> dwDropped;
  }
}

void QV_CBaseColumn::Serialize(CArchive& ar) {
  WORD wVersion = kBaseColumnVersion;
  if (ar.IsStoring())
    ar << wVersion;
  else
    ar >> wVersion;
  // Version 0 streams end with one more DWORD, version 1 streams do not. The ID is expected in
  // both.
  SerializeFields(ar, TRUE, ar.IsLoading() && wVersion == 0);
}

// Each entry ties a name and a number to a getter and setter generated for one member pointer, so
// a new property needs no accessor functions of its own. With nFlag 0 the list is left without the
// closing CompleteEntries call.
void QV_CBaseColumn::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CBaseColumn C;
  constexpr DWORD top = PROP_NO_GROUP, flags = kColumnPropFlags;
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetMemberProp<CString, &C::m_strName>,
                                        &C::SetMemberProp<CString, &C::m_strName>, u"Name", 23914, top, flags));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetMemberProp<SHORT, &C::m_nId>, &C::SetMemberProp<SHORT, &C::m_nId>,
                                      u"ID", 23915, top, flags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetFlagProp<&C::m_bVisible>, &C::SetFlagProp<&C::m_bVisible>,
                                        u"IsVisible", 23916, top, flags));
  pInfo->AddEntry(new CPropEntryVT_BSTR(&C::GetMemberProp<CString, &C::m_strDropList>,
                                        &C::SetMemberProp<CString, &C::m_strDropList>, u"DropList", 23917, top,
                                        flags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetFlagProp<&C::m_bOptimalWidth>, &C::SetFlagProp<&C::m_bOptimalWidth>,
                                        u"IsOptimalWidth", 23918, top, flags));
  pInfo->AddEntry(new CPropEntryVT_BOOL(&C::GetFlagProp<&C::m_bReadOnly>, &C::SetFlagProp<&C::m_bReadOnly>,
                                        u"IsReadOnly", 23919, top, flags));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetMemberProp<SHORT, &C::m_nColumnWidth>,
                                      &C::SetMemberProp<SHORT, &C::m_nColumnWidth>, u"ColumnWidth", 23920, top,
                                      flags));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetMemberProp<SHORT, &C::m_nAlignment>,
                                      &C::SetMemberProp<SHORT, &C::m_nAlignment>, u"Alignment", 23921, top, flags));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetMemberProp<SHORT, &C::m_nCellFormat>,
                                      &C::SetMemberProp<SHORT, &C::m_nCellFormat>, u"CellFormat", 23922, top, flags));
  pInfo->AddEntry(new CPropEntryVT_I2(&C::GetMemberProp<SHORT, &C::m_nCellType>,
                                      &C::SetMemberProp<SHORT, &C::m_nCellType>, u"CellType", 23923, top, flags));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- QV_CViewColumn ----

void QV_CViewColumn::Assign(const QV_CViewColumn& source) {
  m_projekt = source.m_projekt;
  QV_CBaseColumn::Assign(source);
}

void QV_CViewColumn::Serialize(CArchive& ar) {
  if (ar.IsLoading()) {
    const QV_CSerialize* pContext = QV_CSerialize::FromArchive(ar);
    // This has to come before the version object is built, which takes its number from the
    // project. Without a context the project is null and 0 is used instead.
    SetProjekt(pContext != nullptr ? pContext->GetProjekt() : nullptr);
  }
  QV_CVersion version(kViewColumnSubVersion, GetProjekt() != nullptr ? GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
  // True for a version that passes the 0.2 test but not the 0.3 test; its stream carries the extra
  // DWORD that SerializeFields skips.
  const BOOL bDropped = version.IstVersion(0, 2) && !version.IstVersion(0, 3);
  SerializeFields(ar, version.IstVersion(0, 1), ar.IsLoading() && bDropped);
}

const CString& QV_CViewColumn::GetColumnText(CString& text) const {
  const CString& name = GetName();
  CProjekt* pProjekt = GetProjekt();
  if (CProjektListe::Get().GetApplicationKind() == APPLICATION_KIND_CONFIGURATION || pProjekt == nullptr) {
    text = name;
    return text;
  }
  // Translation keys start with "@": a column named "Level" is looked up as "@Level", while
  // "@Level" is passed on as it is.
  text = pProjekt->Translate(name.Left(1) == u"@" ? name : CString(u"@") + name);
  // An empty translation falls back to the name as stored, including its "@" if it has one.
  if (text.IsEmpty()) text = name;
  return text;
}
