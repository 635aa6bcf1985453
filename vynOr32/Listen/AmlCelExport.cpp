#include "vynor/Listen/AmlCelExport.h"

#include "../Projekt/ProjektPaths.h"

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_Thread.h"
#include "vynor/Alarme/DlgAllg.h"
#include "vynor/Alarme/Eintrag.h"
#include "vynor/Listen/FilterPageTexts.h"
#include "vynor/Listen/QV_AmlCelFilter.h"
#include "vynor/Projekt/ProjektTexts.h"
#include "vynor/Listen/Zeile.h"
#include "vynor/Projekt/ProjektRT.h"

namespace {

// The writers let the main thread's other work run after every fifty entries.
constexpr int kEntriesBetweenPumps = 50;
// A comment starting with this low byte holds a value snapshot, not an operator's text.
constexpr TCHAR kSnapshotMark = 1;

CString ExportFolder(CProjekt* pProjekt) {
  CString strFolder;
  if (pProjekt != nullptr) pProjekt->GetConfiguredPath(strFolder, u"EXPORTPFAD", nullptr, TRUE);
  return strFolder;
}

// CR and LF inside a text would break the entry over two lines: they become blanks.
void OneLine(CString& text) {
  text.Replace(u'\r', u' ');
  text.Replace(u'\n', u' ');
}

CString EntryLine(CZeile& zeile, CEintrag& entry) {
  CString line;
  zeile.GetRowText(line, entry, u';', FALSE);
  const CString strComment(entry.m_szText);
  if (!strComment.IsEmpty() && (strComment[0] & 0xFF) != kSnapshotMark) line += strComment + u";";
  OneLine(line);
  return line + u"\r\n";
}

void LogFailure(LPCWSTR pszWhat, const CString& strPath) {
  qv_ErrorLog(u"listexport", __LINE__, CString(pszWhat) + u": " + strPath);
}

// Writes the entries' lines; bPumpFirst: the pump runs before the entry's line is written.
bool WriteLines(CZeile& zeile, QV_CEintraege& entries, const CString& strPath, bool bUnicode, bool bPumpFirst) {
  QV_CStdioFile file;
  const UINT nFlags = CFile::modeCreate | CFile::modeNoTruncate | CFile::modeWrite;
  if (!file.Open(strPath, nFlags, bUnicode ? QV_CStdioFile::translateUnicode : QV_CStdioFile::translateAnsi,
                 nullptr)) {
    LogFailure(u"the export file cannot be opened", strPath);
    return false;
  }
  bool bDone = true;
  try {
    file.SeekToEnd();
    int nCounter = 0;
    auto pump = [&] {
      if (nCounter < kEntriesBetweenPumps) {
        ++nCounter;
        return true;
      }
      nCounter = 0;
      return c_qvtoolsMultitasking(0, 0) != 0;
    };
    for (POSITION pos = entries.GetHeadPosition(); pos != nullptr && bDone;) {
      auto* pEntry = dynamic_cast<CEintrag*>(entries.GetNext(pos));
      if (pEntry == nullptr) continue;
      if (bPumpFirst && !(bDone = pump())) break;
      file.WriteString(EntryLine(zeile, *pEntry));
      if (!bPumpFirst) bDone = pump();
    }
    if (!bDone) LogFailure(u"the export stopped before its end", strPath);
  } catch (CFileException* pError) {
    pError->Delete();
    LogFailure(u"the export file cannot be written", strPath);
    bDone = false;
  }
  file.Close();
  return bDone;
}

}  // namespace

CString GeneratedExportName(bool bAlarm, const CTime& day, const CString& strPostfix) {
  const int nYear = day.GetYear();
  CString strName;
  strName.Format(u"%c%02u%02u%02u%s", bAlarm ? u'A' : u'C', static_cast<UINT>(nYear < 2000 ? nYear - 1900 : nYear - 2000),
                 static_cast<UINT>(day.GetMonth()), static_cast<UINT>(day.GetDay()), strPostfix.GetString());
  return strName;
}

BOOL BuildExportPath(CProjekt* pProjekt, const QV_CAmlCelFilter& filter, const CTime& day, CString& strPath) {
  strPath.Empty();
  if (filter.IsSQL() && !filter.IsDBASE() && !filter.IsXML()) {
    strPath = filter.GetSQLBase() + u";" + filter.GetSQLTable();
    return TRUE;
  }
  const CString strFolder = ExportFolder(pProjekt);
  CString strName;
  if (!filter.IsAutoName() && !filter.GetFileName().IsEmpty()) {
    strName = QV_FileSystem::GetBaseFileName(filter.GetFileName());
  } else {
    if (!IsPlainNamePart(filter.GetFileName())) {
      LogFailure(u"the export postfix names another folder", filter.GetFileName());
      return FALSE;
    }
    strName = GeneratedExportName(filter.IsAML(), day, filter.GetFileName());
  }
  if (!IsPlainNamePart(strName)) {
    LogFailure(u"the export file name names another folder", strName);
    return FALSE;
  }
  QV_FileSystem::MakePath(strFolder);
  strPath = strFolder + strName + (filter.IsDBASE() ? u".DBF" : filter.IsXML() ? u".XML" : u".TXT");
  return TRUE;
}

bool CheckExportFile(CProjekt* pProjekt, const CString& strPath) {
  if (GetFileAttributes(strPath) == INVALID_FILE_ATTRIBUTES) return true;
  int nAnswer = IDYES;
  if (pProjekt != nullptr && pProjekt->GetProfileInt(u"EXPORT", u"FILEEXIST_MESSAGEBOX", 0, FALSE) != 0) {
    CString strFormat, strText;
    strFormat.LoadString(IDS_EXPORT_FILE_EXISTS);
    strText.Format(strFormat, (u" " + strPath).GetString());
    nAnswer = QV_MessageBox(pProjekt, strText, MB_YESNOCANCEL | MB_ICONQUESTION);
    if (nAnswer == IDCANCEL) return false;
  }
  CFile test;
  if (!test.Open(strPath, CFile::modeWrite | CFile::modeNoTruncate | CFile::modeCreate)) {
    CString strFormat, strText;
    strFormat.LoadString(IDS_FILE_WRITE_ERROR);
    strText.Format(strFormat, (u" " + strPath).GetString());
    QV_MessageBox(pProjekt, strText, MB_OK | MB_ICONINFORMATION);
    return false;
  }
  test.Close();
  if (nAnswer == IDYES) QV_FileSystem::DeleteFileW(strPath);
  return true;
}

bool ExportAmlText(CProjekt* pProjekt, QV_CEintraege& entries, const CString& strPath, bool bUnicode) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  CDlgAlarm* pAlarm = pProjektRT != nullptr ? pProjektRT->GetAlarm() : nullptr;
  if (pAlarm == nullptr) return false;
  return WriteLines(pAlarm->GetZeile(), entries, strPath, bUnicode, true);
}

bool ExportCelText(CProjekt* pProjekt, QV_CEintraege& entries, const CString& strPath, bool bUnicode) {
  auto* pProjektRT = dynamic_cast<CProjektRT*>(pProjekt);
  if (pProjektRT == nullptr || pProjektRT->GetEvents() == nullptr) return false;
  CCelZeile zeile(pProjekt, nullptr);
  return WriteLines(zeile, entries, strPath, bUnicode, false);
}

CAmlCelExportAuftrag::CAmlCelExportAuftrag(CProjekt* pProjekt, const CString& strPath, bool bAlarm, DWORD dwKind,
                                           bool bUnicode)
    : m_projekt(pProjekt),
      m_byAlarm(bAlarm ? 1 : 0),
      m_dwKind(dwKind),
      m_byUnicode(bUnicode ? 1 : 0),
      m_strPath(strPath),
      m_pEntries(std::make_unique<QV_CEintraege>(pProjekt)) {}

BOOL CAmlCelExportAuftrag::OnListe(QV_CEintraege* pListe) {
  if (pListe != nullptr)
    while (!pListe->IsEmpty()) m_pEntries->AddTail(pListe->RemoveHead());
  if (--m_nPending > 0) return TRUE;
  Export();
  return TRUE;
}

bool CAmlCelExportAuftrag::Export() {
  if (m_dwKind != kText) return false;
  CProjekt* pProjekt = m_projekt.GetProjekt();
  if (!CheckExportFile(pProjekt, m_strPath)) return false;
  return m_byAlarm != 0 ? ExportAmlText(pProjekt, *m_pEntries, m_strPath, m_byUnicode != 0)
                        : ExportCelText(pProjekt, *m_pEntries, m_strPath, m_byUnicode != 0);
}
