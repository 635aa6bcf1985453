#include "vynor/Sollwert/SWPrg.h"

#include <memory>
#include <vector>

#include "qvtools/QV_DirManager.h"
#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektModules.h"
#include "vynor/Variablen/VariableRT.h"

IMPLEMENT_SERIAL(CSWPrg, CObject, 0)
IMPLEMENT_SERIAL(CSWPrgList, CObject, 0)

namespace {

constexpr int kArchiveBuffer = 4096;
constexpr char16_t kSeparator = u';';
constexpr int kNameMode = 0;

// The value text: a Boolean's current value (relative), its inverse (proposal 3) or the
// proposal; a text's current or proposed text; a number's current or proposed value in the
// measuring range, with the variable's decimals.
CString ValueText(const SWPRG_INPUT& input) {
  const CVariableRT& variable = *input.pVariable;
  const W& current = variable.GetStoredValue();
  CString text;
  if (variable.IsBit()) {
    const auto nProposal = static_cast<unsigned>(input.dValue < 0.0 ? 0.0 : input.dValue);
    const double dCurrent = current.COleVariantToDouble();
    int nValue = static_cast<int>(nProposal);
    if (input.bRelative)
      nValue = static_cast<int>(dCurrent);
    else if (nProposal == 3)
      nValue = dCurrent == 0.0 ? 1 : 0;
    text.Format(u"%d", nValue);
  } else if (variable.IsStringValue()) {
    if (input.bRelative)
      current.GetValue(text);
    else
      text = input.strText;
  } else {
    double dValue = variable.RawToValue(input.dValue);
    if (input.bRelative) {
      dValue = current.COleVariantToDouble();
      if (input.bCurrentInMeasuringRange) dValue = variable.RawToValue(dValue);
    }
    text = FormatDecimals(variable, dValue);
  }
  return text;
}

// The program's name when that file can be read, else its file name in the program folder.
CString ProgramPath(const CString& strName) {
  CFile file;
  if (file.Open(strName, CFile::modeRead | CFile::typeBinary)) return strName;
  return QV_DirManager::GetManager()->GetExePath() + strName.Mid(strName.ReverseFind(u'\\') + 1);
}

}  // namespace

CString FormatDecimals(const CVariableRT& variable, double dValue) {
  const WORD wDecimals = variable.GetDecimals();
  std::vector<TCHAR> buffer(QV_FlotostrChars(wDecimals));
  FunktionFlotostr(dValue, buffer.data(), wDecimals);
  return CString(buffer.data());
}

void CSWPrg::Serialize(CArchive& ar) {
  if (ar.IsStoring())
    ar << m_dwId << m_strName << m_dwReserved;
  else
    ar >> m_dwId >> m_strName >> m_dwReserved;
}

CSWPrgList::CSWPrgList() { m_programs.SetElementClass(RUNTIME_CLASS(CSWPrg)); }

void CSWPrgList::Serialize(CArchive& ar) {
  if (ar.IsLoading()) m_programs.Freigeben();
  m_programs.Serialize(ar);
  m_bModified = FALSE;
}

DWORD CSWPrgList::GetNextSWPrgId() const {
  DWORD dwHighest = 0;
  for (POSITION pos = m_programs.GetHeadPosition(); pos != nullptr;) {
    const auto* pProgram = static_cast<const CSWPrg*>(m_programs.GetNext(pos));
    if (pProgram->GetId() > dwHighest) dwHighest = pProgram->GetId();
  }
  return dwHighest + 1;
}

CSWPrg* CSWPrgList::FindSWPrg(DWORD dwId) const {
  for (POSITION pos = m_programs.GetHeadPosition(); pos != nullptr;) {
    auto* pProgram = static_cast<CSWPrg*>(m_programs.GetNext(pos));
    if (pProgram->GetId() == dwId) return pProgram;
  }
  return nullptr;
}

CSWPrg* CSWPrgList::SetSWPrg(DWORD dwId, LPCWSTR pszName) {
  m_bModified = TRUE;
  CSWPrg* pProgram = dwId != 0 ? FindSWPrg(dwId) : nullptr;
  if (pProgram != nullptr) {
    pProgram->SetName(pszName);
    return pProgram;
  }
  pProgram = new CSWPrg(dwId != 0 ? dwId : GetNextSWPrgId(), pszName);
  m_programs.AddTail(pProgram);
  return pProgram;
}

BOOL CSWPrgList::DeleteSWPrg(DWORD dwId) {
  for (POSITION pos = m_programs.GetHeadPosition(); pos != nullptr;) {
    const POSITION current = pos;
    auto* pProgram = static_cast<CSWPrg*>(m_programs.GetNext(pos));
    if (pProgram->GetId() != dwId) continue;
    m_programs.RemoveAt(current);
    delete pProgram;
    m_bModified = TRUE;
    return TRUE;
  }
  return FALSE;
}

CString GetSWPrgFilePath(const CProjekt& projekt) {
  CString path;
  projekt.MakeFilePathNoRT(path, u"\\vynor\\system", u"SWDATEI.BIN");
  return path;
}

CSWPrgList* ReadSWPrgFile(CProjekt& projekt, const CString& strPath) {
  CFile file;
  if (!file.Open(strPath, CFile::modeRead | CFile::typeBinary | CFile::shareDenyWrite)) return nullptr;
  std::unique_ptr<CObject> pObject;
  try {
    CArchive ar(&file, CArchive::load, kArchiveBuffer);
    QV_CSerialize context(&ar, &projekt, projekt.GetGuid(), projekt.GetVersion());
    pObject.reset(ar.ReadOwnedObject(RUNTIME_CLASS(CSWPrgList)));
    ar.Close();
  } catch (CException* e) {
    char16_t message[256] = {};
    e->GetErrorMessage(message, 256);
    e->Delete();
    CString line;
    line.Format(u"Set value programs discarded: %s is damaged (%s)", strPath.GetString(), message);
    qv_ErrorLog(u"SOLLWERT", __LINE__, line.GetString());
    return nullptr;
  }
  return static_cast<CSWPrgList*>(pObject.release());
}

CSWPrgList* LoadSWPrgList(CProjekt& projekt) {
  CSWPrgList* pList = ReadSWPrgFile(projekt, GetSWPrgFilePath(projekt));
  return pList != nullptr ? pList : new CSWPrgList;
}

BOOL GetSWPrgName(CProjekt& projekt, DWORD dwId, CString& strName) {
  strName.Empty();
  if (dwId == 0) return FALSE;
  std::unique_ptr<CSWPrgList> pList(ReadSWPrgFile(projekt, GetSWPrgFilePath(projekt)));
  const CSWPrg* pProgram = pList ? pList->FindSWPrg(dwId) : nullptr;
  if (pProgram == nullptr) return FALSE;
  strName = pProgram->GetName();
  return TRUE;
}

CString BuildSWPrgCommandLine(const SWPRG_INPUT& input) {
  CString line = ProgramPath(input.strProgram);
  if (input.pVariable == nullptr) return line;
  const CVariableRT& variable = *input.pVariable;
  CString name;
  line += u" " + variable.GetDisplayName(name, kNameMode);
  line += CString(kSeparator) + ValueText(input);
  CString rect;
  rect.Format(u"%c%d%c%d%c%d%c%d", kSeparator, input.rect.left, kSeparator, input.rect.top, kSeparator,
              input.rect.right, kSeparator, input.rect.bottom);
  line += rect;
  if (variable.IsBit()) {
    CString limits;
    limits.Format(u"%c0%c1", kSeparator, kSeparator);
    line += limits;
  } else if (!variable.IsStringValue()) {
    line += CString(kSeparator) + FormatDecimals(variable, variable.RawToValue(input.dMin));
    line += CString(kSeparator) + FormatDecimals(variable, variable.RawToValue(input.dMax));
  }
  return line;
}

BOOL StartSWPrg(const SWPRG_INPUT& input) {
  CString line = BuildSWPrgCommandLine(input);
  STARTUPINFO startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcess(nullptr, line.GetBuffer(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process)) {
    line.ReleaseBuffer();
    CString text;
    text.Format(u"Set value program not started: %s", line.GetString());
    qv_ErrorLog(u"SOLLWERT", __LINE__, text.GetString());
    return FALSE;
  }
  line.ReleaseBuffer();
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return TRUE;
}

namespace {

const CProjektModuleRegistrar kRegistrar([](CProjektModules& modules) {
  modules.setValues.pfnLoadSetValuePrograms = [](CProjekt& projekt) { return LoadSWPrgList(projekt); };
  modules.setValues.pfnDelete = [](CSWPrgList* pList) { delete pList; };
});

}  // namespace
