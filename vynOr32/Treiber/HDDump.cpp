#include "vynor/Treiber/HDDump.h"

#include <cstring>
#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_Thread.h"
#include "qvtools/QV_TimeFunctions.h"
#include "qvtools/QV_ValueText.h"
#include "qvtools/SWert.h"
#include "qvtools/W.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableRT.h"

namespace {

constexpr WORD kFormatTxt = 2;
constexpr UINT kTextDumpSuccess = 2079;  // "Data have successfully been exported."
constexpr INT_PTR kValuesBetweenPumps = 50;
constexpr int kAddressChars = 50;
constexpr char16_t kRule[] = u"~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~~\r\n";
static_assert(sizeof(kRule) / sizeof(kRule[0]) == 62 + 3);

void LogDump(int nLine, const CString& strText) { qv_ErrorLog(u"HDDUMP", nLine, strText); }

CString ExportFolder(const CProjektRT& projekt) {
  CString strFolder;
  projekt.GetConfiguredPath(strFolder, u"EXPORTPFAD", nullptr, TRUE);
  return strFolder;
}

// The dump's variable: one that exists and does not hold text.
CVariableRT* DumpVariable(const CProjektRT& projekt, DWORD dwId) {
  const CVarVerw* pVerw = projekt.GetVarVerw();
  CVariableRT* pVariable = pVerw != nullptr && dwId != 0 ? pVerw->FindVariableRT(dwId) : nullptr;
  return pVariable != nullptr && !pVariable->IsStringValue() ? pVariable : nullptr;
}

void WriteHead(QV_CStdioFile& file) {
  file.WriteString(kRule);
  file.WriteString(kRule);
  file.WriteString(u"  Format:\r\n");
  file.WriteString(u"  [variable, comment, type, address, project]\r\n");
  file.WriteString(u"  << value1 ; date1 ; time1\r\n");
  file.WriteString(u"  << value2 ; date2 ; time2\r\n");
  file.WriteString(u"  ...\r\n");
  file.WriteString(kRule);
  file.WriteString(u"\r\n- dump begin -\r\n\r\n");
}

// "[name, identification, type, address, project]".
void WriteVariableLine(QV_CStdioFile& file, CVariableRT& variable) {
  char16_t szAddress[kAddressChars + 1] = {};
  variable.FormatAddressText(szAddress, kAddressChars + 1);
  const CBaseType* pType = variable.GetDataTyp();
  const CProjekt* pProjekt = variable.GetProjekt();
  CString strLine;
  strLine.Format(u"[%s, %s, %s, %s, %s]\r\n", variable.GetName().GetString(), variable.GetTagname().GetString(),
                 pType != nullptr ? pType->GetName().GetString() : u"", szAddress,
                 pProjekt != nullptr ? pProjekt->GetName() : u"");
  file.WriteString(strLine);
}

// "<< value ; date ; time" with the value in measuring units and four decimals.
void WriteValueLine(QV_CStdioFile& file, const CVariableRT& variable, const W& value) {
  std::vector<char16_t> szValue(QV_FlotostrChars(4), u'\0');
  FunktionFlotostr(variable.RawToValue(value.COleVariantToDouble()), szValue.data(), 4);
  char16_t szDate[32] = {};
  c_TimeDatum(szDate, value.GetTimeSek());
  char16_t szTime[32] = {};
  c_timeGetTime(static_cast<LONG>(value.GetTimeSek()), static_cast<SHORT>(value.GetTimeMilliSek()), szTime, u':');
  CString strLine;
  strLine.Format(u"<< %s ; %s ; %s\r\n", szValue.data(), szDate, szTime);
  file.WriteString(strLine);
}

// The value lines of one variable; FALSE when the application began closing meanwhile.
BOOL WriteValueLines(QV_CStdioFile& file, CProjektRT& projekt, DWORD dwId) {
  CVariableRT* pVariable = DumpVariable(projekt, dwId);
  CHistoryValues values(true);
  // From second 1: the ring's never-written slots read back as values of second 0.
  if (pVariable == nullptr || !projekt.GetVarVerw()->GetHistoryValues(pVariable, values, 1, 0xFFFFFFFF)) return TRUE;
  for (INT_PTR i = 0; i < values.GetSize(); ++i) {
    WriteValueLine(file, *pVariable, *values[i]);
    if (i % kValuesBetweenPumps == 0 && !c_qvtoolsMultitasking(0, 0)) return FALSE;
  }
  return TRUE;
}

// Writes the whole dump into the open file; FALSE when it was broken off.
BOOL WriteDump(QV_CStdioFile& file, const CHDDumpParameter& parameter, CProjektRT& projekt) {
  WriteHead(file);
  const std::vector<DWORD> ids(parameter.variableIds);
  for (DWORD dwId : ids) {
    // Looked up again for each step: pumping messages may have removed a variable.
    CVariableRT* pVariable = DumpVariable(projekt, dwId);
    if (pVariable == nullptr) continue;
    WriteVariableLine(file, *pVariable);
    if (!WriteValueLines(file, projekt, dwId)) {
      file.WriteString(u" #### INTERNAL APPLICATION ERROR ###\r\n");
      return FALSE;
    }
  }
  file.WriteString(u"\r\n- dump end -\r\n");
  return TRUE;
}

}  // namespace

CString HDDumpPath(const CString& strExportFolder, const CString& strFileName) {
  CString strName = QV_FileSystem::GetFileName(strFileName);
  // The layer also takes "/" as a separator: such a name would leave the export folder.
  if (strName.Find(u'/') >= 0) return CString();
  // Only the name's own extension goes, so that a dot in a folder name never moves the file.
  const int nDot = strName.ReverseFind(u'.');
  if (nDot >= 0) strName = strName.Left(nDot);
  CString strPath = strExportFolder;
  if (!strPath.IsEmpty() && strPath.Right(1) != u"\\") strPath += u'\\';
  return strPath + strName + u".TXT";
}

BOOL WriteHDDump(const CHDDumpParameter& parameter, CProjektRT& projekt) {
  const CString strPath = HDDumpPath(ExportFolder(projekt), parameter.strFileName);
  if (strPath.IsEmpty()) {
    LogDump(__LINE__, u"The dump file name holds a folder: " + parameter.strFileName);
    return FALSE;
  }
  // Written beside its target and renamed over it, so that a failed dump leaves the old one.
  const CString strTemp = strPath + u".tmp";
  const UINT nTranslate = parameter.byUnicode != 0 ? QV_CStdioFile::translateUnicode : QV_CStdioFile::translateAnsi;
  BOOL bComplete = FALSE;
  try {
    QV_CStdioFile file(strTemp, CFile::modeCreate | CFile::modeWrite | CFile::typeBinary, nTranslate);
    bComplete = WriteDump(file, parameter, projekt);
    file.Close();
  } catch (CFileException* pError) {
    pError->Delete();
    LogDump(__LINE__, u"The dump file could not be written: " + strPath);
    DeleteFile(strTemp);
    return FALSE;
  }
  if (!MoveFileEx(strTemp, strPath, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
    LogDump(__LINE__, u"The dump file could not be replaced: " + strPath);
    DeleteFile(strTemp);
    return FALSE;
  }
  return bComplete;
}

int ExportHDDump(const CHDDumpParameter& parameter, CProjektRT& projekt) {
  if (parameter.wFormat != kFormatTxt) return 0;
  const CString strFolder = ExportFolder(projekt);
  if (!QV_FileSystem::FileExists(strFolder)) QV_FileSystem::MakePath(strFolder);
  std::vector<DWORD> ids;
  for (DWORD dwId : parameter.variableIds) {
    if (DumpVariable(projekt, dwId) != nullptr) ids.push_back(dwId);
  }
  if (ids.empty()) return 0;
  if (WriteHDDump(parameter, projekt)) {
    if (projekt.GetProfileInt(u"EXPORT", u"OK_MESSAGEBOX", 0, FALSE) != 0) {
      QV_MessageBox(&projekt, kTextDumpSuccess, MB_OK | MB_ICONINFORMATION);
    }
    if (parameter.wClear != 0) ClearHDData(ids.data(), static_cast<INT_PTR>(ids.size()), projekt);
  }
  return static_cast<int>(ids.size());
}

BOOL ClearHDData(const DWORD* pIds, INT_PTR nCount, CProjektRT& projekt) {
  const CVarVerw* pVerw = projekt.GetVarVerw();
  for (INT_PTR i = 0; i < nCount && pVerw != nullptr; ++i) {
    CVariableRT* pVariable = pVerw->FindVariableRT(pIds[i]);
    if (pVariable == nullptr) continue;
    if (_SWERT* pBlock = pVariable->GetHistoryValues()) {
      std::memset(static_cast<void*>(pBlock), 0, sizeof(_SWERT) * pVariable->GetHistoryBlockSize());
      pVariable->SetHistoryPosition(0);
    }
    CString strFile;
    GetHDFileName(pVariable, strFile);
    CFile file;
    if (file.Open(strFile, CFile::modeRead)) {
      file.Close();
      DeleteFile(strFile);  // a file that cannot go stays; its ring starts again at 0
    }
  }
  return TRUE;
}
