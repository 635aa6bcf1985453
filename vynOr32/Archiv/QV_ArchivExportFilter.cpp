/*
 * Describes an archive export and carries it out: which archive, which period, which text format
 * and which target name. BuildExportPath turns the names and the current time into a full path,
 * and ExportPeriod loads the matching archives into memory and writes them to such a path. The
 * settings are stored by Serialize, with older layouts recognised by sub version, and are offered
 * as properties through InitPropEntries.
 */
#include "vynor/Archiv/QV_ArchivExportFilter.h"

#include "../Projekt/ProjektPaths.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_Version.h"
#include "vynor/Archiv/ArchDat.h"
#include "vynor/Archiv/ArchivDaten.h"
#include "vynor/Archiv/ArchivFileHeader.h"
#include "vynor/Archiv/Filter.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryNumber.h"
#include "vynor/Prop/PropEntryString.h"

IMPLEMENT_SERIAL(QV_CArchivExportFilter, CObject, 0)

CPropStatic QV_CArchivExportFilter::m_cStatic(u"QV_CArchivExportFilter");

namespace {

constexpr WORD kSubVersion = 3;
// A fixed number is used because this filter holds no project to ask; the layout tests below look
// at the sub version alone.
constexpr WORD kVersion = 6500;
constexpr DWORD kEntryFlags = 6;
constexpr DWORD kYearSeconds = 365 * 24 * 3600;

void LogFailure(LPCWSTR pszWhat, const CString& strName) {
  qv_ErrorLog(u"ArchiveFunctions", __LINE__, CString(pszWhat) + u": " + strName);
}

}  // namespace

QV_CArchivExportFilter& QV_CArchivExportFilter::operator=(const QV_CArchivExportFilter& other) {
  if (&other == this) return *this;
  m_bIsUnicode = other.m_bIsUnicode;
  m_strName = other.m_strName;
  m_strArvName = other.m_strArvName;
  m_strFormat = other.m_strFormat;
  m_wFlagsA = other.m_wFlagsA;
  m_wFlagsB = other.m_wFlagsB;
  m_nBackup = other.m_nBackup;
  m_strDatabase = other.m_strDatabase;
  m_strDBTable = other.m_strDBTable;
  m_TimeFilter = other.m_TimeFilter;
  m_strResString = other.m_strResString;
  // The reserve words take part in copying and storing, so their contents survive both.
  for (int i = 0; i < 3; ++i) m_dwReserve[i] = other.m_dwReserve[i];
  return *this;
}

void QV_CArchivExportFilter::Serialize(CArchive& ar) {
  QV_CVersion version(kSubVersion, kVersion);
  version.SerializeDW(ar);
  const BOOL bDatabase = version.IstVersion(0, 3);
  const BOOL bUnicode = version.IstVersion(0, 2);
  if (ar.IsStoring()) {
    // Storing uses the newest layout throughout; the version tests matter on loading only.
    ar << m_strName << m_strArvName << m_strFormat << m_wFlagsA << m_wFlagsB << m_nBackup << m_strDatabase
       << m_strDBTable;
    m_TimeFilter.Serialize(ar);
    ar << m_strResString;
    for (DWORD dwReserve : m_dwReserve) ar << dwReserve;
    ar << static_cast<BYTE>(m_bIsUnicode ? 1 : 0);
    return;
  }
  ar >> m_strName >> m_strArvName >> m_strFormat >> m_wFlagsA >> m_wFlagsB >> m_nBackup;
  // Sub versions below 3 have no database names, and the members then keep their present values.
  if (bDatabase) ar >> m_strDatabase >> m_strDBTable;
  m_TimeFilter.Serialize(ar);
  ar >> m_strResString;
  for (DWORD& dwReserve : m_dwReserve) ar >> dwReserve;
  if (bUnicode) ar >> m_bIsUnicode;
}

BOOL QV_CArchivExportFilter::BuildExportPath(CProjektRT* pProjekt, DWORD dwNow, CString& strPath) const {
  // Emptied at once, so a refusal does not leave a path from an earlier call.
  strPath.Empty();
  // Both names come from the function's settings: neither may lead out of the export folder.
  if (!IsPlainNamePart(m_strName) || !IsPlainNamePart(m_strArvName)) {
    LogFailure(u"Export name with a folder part refused", m_strArvName + u" " + m_strName);
    return FALSE;
  }
  CString strName = m_strName;
  if (IsAutoName()) {
    BuildArchivFileStem(dwNow, strName);
    // The automatic name is the first two characters of the archive name, the stem made from the
    // time, and the export name. Archive "ABC" with name "X" gives "AB", stem, "X"; for dBASE the
    // "X" is left out.
    strName = m_strArvName.Left(2) + strName + (IsDBASE() ? CString() : m_strName);
  }
  // Cuts at the last dot, because the extension is added below: "day.old" becomes "day", and
  // "a.b.c" becomes "a.b".
  if (const int nDot = strName.ReverseFind(u'.'); nDot >= 0) strName = strName.Left(nDot);
  CString strFolder;
  if (pProjekt != nullptr) pProjekt->GetConfiguredPath(strFolder, u"EXPORTARV", nullptr, TRUE);
  // The folder has to exist before a file can be written to the path returned here.
  QV_FileSystem::MakePath(strFolder);
  // dBASE is asked first and wins over XML; text is the fallback.
  strPath = WithBackslash(strFolder) + strName + (IsDBASE() ? u".DBF" : IsXML() ? u".XML" : u".TXT");
  return TRUE;
}

BOOL QV_CArchivExportFilter::ExportPeriod(CProjektRT* pProjekt, const CString& strPath, DWORD dwFrom,
                                          DWORD dwTo) const {
  CFilter filter;
  filter.m_strTitel = m_strArvName;
  filter.m_nIsBackup = m_nBackup;
  // The time filter is copied, so setting up this search leaves the stored settings unchanged.
  filter.m_TimeFilter = m_TimeFilter;
  filter.m_nAllEntries = 1;
  // An end of 0 means an open period. The upper limit is then the present time plus 365 days,
  // 31,536,000 seconds, so entries up to now fall inside it.
  filter.m_nOpenEnd = dwTo == 0 ? 1 : 0;
  filter.m_FromTime = CTime(static_cast<LONGLONG>(dwFrom));
  const DWORD dwEnd = dwTo != 0 ? dwTo : static_cast<DWORD>(CTime::GetCurrentTime().GetTime()) + kYearSeconds;
  filter.m_ToTime = CTime(static_cast<LONGLONG>(dwEnd));
  CArchivDaten data(pProjekt);
  // Returns FALSE without a log entry when loading fails or no archive matches; failed exports
  // below are logged by name.
  if (!data.LoadAndFilter(filter) || data.GetFileCount() == 0) return FALSE;
  for (INT_PTR i = 0; i < data.GetFileCount(); ++i) {
    CArchDat* pFile = data.GetFile(i);
    // The first failure ends the loop, and what earlier archives have already written stays in
    // place.
    if (!pFile->ExportText(strPath, m_strFormat, IsUnicode())) {
      CString strText;
      strText.Format(u"Cannot export Archive %s into TXT-file", pFile->GetName().GetString());
      qv_ErrorLog(u"ArchiveFunctions", __LINE__, strText);
      return FALSE;
    }
  }
  return TRUE;
}

void QV_CArchivExportFilter::GetTimeFilterNode(LONG nIndex, DWORD& dwCount, CPropBase*& pHolder, CPropParam*) {
  // A negative index asks for the number of nodes; otherwise the caller gets a pointer to the
  // member, which this filter continues to own.
  if (nIndex < 0)
    dwCount = 1;
  else
    pHolder = &m_TimeFilter;
}

void QV_CArchivExportFilter::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  typedef QV_CArchivExportFilter F;
  const DWORD g = PROP_NO_GROUP, f = kEntryFlags;
  auto add = [&](CPropEntryBase* pEntry) { pInfo->AddEntry(pEntry); };
  add(new CPropEntryVT_BOOL(&F::GetUnicodeProp, &F::SetUnicodeProp, u"IsUnicode", 23482, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strName>, &F::SetMemberProp<CString, &F::m_strName>,
                            u"Name", 23483, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strArvName>,
                            &F::SetMemberProp<CString, &F::m_strArvName>, u"ArvName", 23484, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strFormat>, &F::SetMemberProp<CString, &F::m_strFormat>,
                            u"Format", 23485, g, f));
  // IsFilterRT and IsMatchCase have no members of their own: each is a bit in a flag word, the
  // first in m_wFlagsA and the second in m_wFlagsB.
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsA, kFilterRT>, &F::SetFlagProp<&F::m_wFlagsA, kFilterRT>,
                            u"IsFilterRT", 23486, g, f));
  add(new CPropEntryVT_BOOL(&F::GetFlagProp<&F::m_wFlagsB, kMatchCase>, &F::SetFlagProp<&F::m_wFlagsB, kMatchCase>,
                            u"IsMatchCase", 23981, g, f));
  add(new CPropEntryVT_UI1(&F::GetMemberProp<BYTE, &F::m_nBackup>, &F::SetMemberProp<BYTE, &F::m_nBackup>, u"Backup",
                           23487, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strResString>,
                            &F::SetMemberProp<CString, &F::m_strResString>, u"ResString", 23488, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strDatabase>,
                            &F::SetMemberProp<CString, &F::m_strDatabase>, u"Database", 23970, g, f));
  add(new CPropEntryVT_BSTR(&F::GetMemberProp<CString, &F::m_strDBTable>,
                            &F::SetMemberProp<CString, &F::m_strDBTable>, u"DBTable", 23971, g, f));
  // No setter is given, as the node is changed through its own properties.
  add(new CPropEntryZT_KNOTEN(&F::GetTimeFilterNode, nullptr, u"TimeFilter", 23865, g, f));
  // Must come after the last entry; passing 0 leaves the table open for further ones.
  if (nFlag != 0) pInfo->CompleteEntries();
}
