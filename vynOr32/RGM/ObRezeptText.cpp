// The recipe-group text export: one recipe as a text file, "VER:3;", its header fields and one
// line "variable;action;value;" per value. The reader also takes version 2 and files without a
// version line.
#include <vector>

#include "qvtools/QV_ErrorLog.h"
#include "qvtools/QV_FileSystem.h"
#include "qvtools/QV_StdioFile.h"
#include "qvtools/QV_ValueText.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/RGM/ObRezept.h"
#include "vynor/RGM/ObRezepturen.h"
#include "vynor/RGM/ObWert.h"
#include "vynor/Sy_Ma32/RemanentFile.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/VariableBase.h"
// The wide-text functions after the standard library headers that the others bring.
#include "platform/wstring.h"

namespace {

constexpr char16_t kSource[] = u"XtWinLib\\rezeptur";
constexpr char16_t kNotOpened[] = u"Datei läßt sich nicht öffnen";
constexpr UINT kLineChars = 1024;

// Which header field each line holds, per layout.
enum Field { kName, kNumber, kSync, kTimeout, kLevel, kComment1, kComment2, kUserChange, kTimeChange, kUserSent,
             kTimeSent };
// The position in a layout is the number of the line after the version line. WriteTextExport
// writes this order, so both have to change together.
const std::vector<Field> kVersion3 = {kName,     kNumber,     kSync,       kTimeout,  kLevel,   kComment1,
                                      kComment2, kUserChange, kTimeChange, kUserSent, kTimeSent};
// Version 2 has no level line. The level of the recipe then stays as it was before the read.
const std::vector<Field> kVersion2 = {kName,     kNumber,     kSync,       kTimeout,  kComment1,
                                      kComment2, kUserChange, kTimeChange, kUserSent, kTimeSent};
// Files without a version line also lack the sync flag and the timeout.
const std::vector<Field> kVersion1 = {kName,       kNumber,     kComment1, kComment2,
                                      kUserChange, kTimeChange, kUserSent, kTimeSent};

CString DateText(const COleDateTime& date) { return date.GetStatus() == COleDateTime::null ? CString() : date.Format(); }

// A text that does not parse gives a date marked invalid, so the import goes on with the next
// line.
COleDateTime DateFrom(const CString& text) {
  COleDateTime date;
  if (!date.ParseDateTime(text)) date.SetStatus(COleDateTime::invalid);
  return date;
}

// Removes n characters from the end, and gives an empty text when the line is not longer than n.
CString Cut(const CString& line, int n) { return line.Left(line.GetLength() > n ? line.GetLength() - n : 0); }


// The format number is the index here. Export and import accept all three as a number but carry
// out only 0, the text format.
constexpr const char16_t* kExtensions[] = {u"txt", u"xrs", u"xml"};

// For these actions the third field holds the value itself: text for a string variable, otherwise
// a number.
bool CarriesNumber(LONG nType) { return nType == 2 || nType == 3 || nType == 5 || nType == 6; }

}  // namespace

// ---- CObWert ----

BOOL CObWert::GetTextFields(CString& variable, CString& action, CString& value) const {
  // A value whose variable cannot be found gives no fields, and WriteValueLine then leaves its
  // line out of the file.
  const CVariableBase* pVariable = GetVariable();
  if (pVariable == nullptr || !GetVariableText(variable)) return FALSE;
  action.Format(u"%d", static_cast<int>(m_nType));
  value.Empty();
  if (CarriesNumber(m_nType)) {
    if (pVariable->IsStringValue()) {
      value = m_strValue;
    } else {
      // The buffer size is worked out from the digits, so the conversion below has to use the same
      // digit count.
      std::vector<TCHAR> number(QV_FlotostrChars(pVariable->GetDigits()));
      FunktionFlotostr(GetMeasuredValue(), number.data(), pVariable->GetDigits());
      value = number.data();
    }
  } else if (m_nType == kLinkToVariable) {
    // Inside a CObWert method the class's own kSource index is found before the path constant of
    // that name above. The path is what the CObRezept methods hand to the error log.
    rgm::VariableText(GetProjekt(), GetSourceVariable(), m_nOffset[kSource], value);
  } else if (m_nType == kUserStatus) {
    value = m_strValue;
  }
  return TRUE;
}

BOOL CObWert::SetFromText(const CString& action, const CString& value) {
  const CVariableBase* pVariable = GetVariable();
  // The digit test is needed because _wtoi turns a text such as "abc" into 0, which would pass as
  // an action. It also turns away "-1".
  if (pVariable == nullptr || action.IsEmpty() || action[0] < u'0' || action[0] > u'9') return FALSE;
  const LONG nType = static_cast<LONG>(_wtoi(action));
  if (nType < 0 || nType >= kActionCount) return FALSE;
  // The type is set before the value, so it stays changed even if a linked variable is not found
  // below.
  SetType(nType, TRUE);
  if (CarriesNumber(nType)) {
    if (pVariable->IsStringValue())
      SetStringValue(value, TRUE);
    else
      SetMeasuredValue(_wtof(value));
  } else if (nType == kLinkToVariable) {
    CString name;
    const LONG nElement = rgm::SplitElement(value, name);
    const CProjektVariable link(GetProjekt(), name);
    // An unknown source name leaves the previous link and offset in place, and the method still
    // returns TRUE.
    if (link.GetVariable() != nullptr) {
      m_links[kSource] = link;
      m_nOffset[kSource] = nElement;
    }
  } else if (nType == kUserStatus) {
    SetStringValue(value, TRUE);
  }
  return TRUE;
}

// ---- CObRezept ----

BOOL CObRezept::WriteValueLine(const CObWert& value, CString& line) const {
  line.Empty();
  CString variable, action, text;
  if (!value.GetTextFields(variable, action, text)) return FALSE;
  // For variable "Temp", action "2" and text "12.5" the line is "Temp;2;12.5;" with a line end.
  line = variable + u";" + action + u";" + text + u";\r\n";
  return TRUE;
}

BOOL CObRezept::ReadValueLine(const CString& line) {
  // Only the first two semicolons separate fields, so the value may contain more. "A;2;x;y;" gives
  // variable "A", action "2" and, after the last character is cut, the value "x;y".
  const int nFirst = line.Find(u';');
  const int nSecond = nFirst >= 0 ? line.Find(u';', nFirst + 1) : -1;
  if (nSecond < 0) return FALSE;
  const CString variable = line.Left(nFirst);
  const CString action = line.Mid(nFirst + 1, nSecond - nFirst - 1);
  const CString value = Cut(line.Mid(nSecond + 1), 1);
  CObWert* pValue = FindOrCreateValue(variable);
  return pValue != nullptr && pValue->SetFromText(action, value);
}

BOOL CObRezept::WriteTextExport(CObRezepturen& group, const CString& path) {
  // The target folder is prepared first, since the file is only created at the end of the export.
  QV_FileSystem::MakePath(QV_FileSystem::GetPath(path, TRUE));
  const CProjekt* pProjekt = GetProjekt();
  // Unicode is the default, both for a missing entry and for a recipe without a project.
  const BOOL bUnicode = pProjekt == nullptr || pProjekt->GetProfileInt(u"DEFAULT", u"ExpTxtUnicode", 1, FALSE) != 0;
  CString text, number;
  text = u"VER:3;\r\n" + m_strName + u";\r\n";
  // These four lines are number, sync flag, timeout and level, in the order of kVersion3.
  number.Format(u"%d;\r\n%s;\r\n%u;\r\n%u;\r\n", static_cast<int>(m_nNumber), m_bWriteSync ? u"TRUE" : u"FALSE",
                m_dwWriteTimeout, static_cast<UINT>(m_wPWLevel));
  text += number;
  text += m_strComment1 + u";\r\n" + m_strComment2 + u";\r\n" + m_strUserChange + u";\r\n" + DateText(m_timeChange) +
          u";\r\n" + m_strUserSent + u";\r\n" + DateText(m_timeSent) + u";\r\n";
  CStringList names;
  // The group's variable list decides which values are written and in what order, not the recipe's
  // own value list.
  group.GetVariableNames(names, FALSE);
  for (POSITION pos = names.GetHeadPosition(); pos != nullptr;) {
    CString line;
    if (const CObWert* pValue = FindOrCreateValue(names.GetNext(pos)); pValue != nullptr && WriteValueLine(*pValue, line))
      text += line;
  }
  const std::vector<BYTE> bytes = QV_EncodeTextFile(text, bUnicode);
  // An empty byte vector may have a null data pointer, so nothing is written for it.
  if (SaveRemanentFile(path, [&bytes](CArchive& ar) {
        if (!bytes.empty()) ar.Write(bytes.data(), static_cast<UINT>(bytes.size()));
      }))
    return TRUE;
  qv_ErrorLog(kSource, __LINE__, kNotOpened);
  return FALSE;
}

BOOL CObRezept::ReadTextExport(const CString& path, CString& name) {
  // The mark is set before the file is opened, so it stays even when the read fails. The import
  // deletes its new recipe in that case.
  m_bModified = TRUE;
  QV_CStdioFile file;
  if (!file.Open(path, CFile::modeRead | CFile::typeText, nullptr)) {
    qv_ErrorLog(kSource, __LINE__, kNotOpened);
    return FALSE;
  }
  std::vector<TCHAR> buffer(kLineChars);
  // The oldest layout applies unless the first line names a version.
  const std::vector<Field>* pLayout = &kVersion1;
  std::size_t nLine = 0;
  bool bFirst = true;
  while (file.ReadString(buffer.data(), kLineChars) != nullptr) {
    const CString line = buffer.data();
    if (bFirst) {
      bFirst = false;
      if (line.Left(4) == u"VER:") {
        // The low four bits of a digit are its value: '3' is 0x33 and gives 3. Whatever is not 2
        // is read with the version 3 layout.
        const int nVersion = line.GetLength() > 4 ? line[4] & 0x0F : 0;
        pLayout = nVersion == 2 ? &kVersion2 : &kVersion3;
        continue;
      }
      // Without a version line the first line is already the name. The file is rewound so that the
      // next pass reads it as such, and bFirst is false by then.
      file.SeekToBegin();
      continue;
    }
    if (nLine >= pLayout->size()) {
      // Only the line end is cut here, as ReadValueLine removes the closing semicolon itself. Its
      // result is not used, so a line it cannot take is skipped.
      ReadValueLine(Cut(line, 1));
      ++nLine;
      continue;
    }
    // Two characters go: the semicolon and the line end that ReadString leaves in the buffer, so
    // "Mix;" with its line end becomes "Mix".
    const CString item = Cut(line, 2);
    switch ((*pLayout)[nLine++]) {
      // The name is only handed back. The recipe keeps its automatic name until ImportRecipe has
      // settled the target and renames it.
      case kName: name = item; break;
      case kNumber: SetRecipeNumber(static_cast<LONG>(_wtoi(item)), TRUE); break;
      case kSync: m_bWriteSync = item == u"TRUE"; break;
      // The timeout is written unsigned and can reach 4294967295, which _wtoi could not hold.
      case kTimeout: m_dwWriteTimeout = static_cast<DWORD>(_wtoi64(item)); break;
      case kLevel: m_wPWLevel = static_cast<WORD>(_wtoi(item)); break;
      case kComment1: m_strComment1 = item; break;
      case kComment2: m_strComment2 = item; break;
      case kUserChange: m_strUserChange = item; break;
      case kTimeChange: m_timeChange = DateFrom(item); break;
      case kUserSent: m_strUserSent = item; break;
      case kTimeSent: m_timeSent = DateFrom(item); break;
    }
  }
  file.Close();
  // Success means that the header is complete: 11 lines for version 3, 10 for version 2 and 8
  // without a version line. Value lines do not count.
  return nLine >= pLayout->size();
}

// ---- CObRezepturen ----

CString CObRezepturen::TextFilePath(const CString& fileName, DWORD dwFormat) const {
  CString path = fileName;
  // A path without a file system part keeps only its file name and goes to the configured export
  // folder.
  if (QV_FileSystem::GetFileSystem(path).IsEmpty()) {
    CString folder;
    if (GetProjekt() != nullptr) GetProjekt()->GetConfiguredPath(folder, u"EXPORTPFAD", nullptr, TRUE);
    path = QV_FileSystem::AppendWildcard(folder, QV_FileSystem::GetFileName(path));
  }
  // The index is not checked here, so callers have to test dwFormat first, as both of them do.
  return path + u"." + kExtensions[dwFormat];
}

BOOL CObRezepturen::ExportRecipe(const CString& name, DWORD dwFormat, const CString& fileName, BOOL bAppendName) {
  if (dwFormat >= std::size(kExtensions)) return FALSE;
  // The recipe name is joined without a separator: "exp_" and "Mix" give "exp_Mix.txt".
  const CString path = TextFilePath(bAppendName ? fileName + name : fileName, dwFormat);
  CObRezept* pRezept = FindRecipe(name, TRUE, FALSE);
  if (pRezept == nullptr || dwFormat != 0) return FALSE;
  return pRezept->WriteTextExport(*this, path);
}

BOOL CObRezepturen::ImportRecipe(const CString& fileName, DWORD dwFormat, CString& name, const CTempLogin* pUser,
                                 BOOL bAskLogin) {
  if (dwFormat >= std::size(kExtensions)) return FALSE;
  const CString path = TextFilePath(fileName, dwFormat);
  // The file is read into a new recipe with an automatic name, so an unreadable file leaves the
  // existing recipes as they are.
  CObRezept* pNew = CreateRecipe(CString(), -1, TRUE, FALSE, pUser);
  if (pNew == nullptr) return FALSE;
  const CString automaticName = pNew->GetName();
  CString nameInFile;
  if (dwFormat != 0 || !pNew->ReadTextExport(path, nameInFile)) {
    DeleteRecipe(automaticName, FALSE, pUser);
    return FALSE;
  }
  // A name passed in wins over the one in the file. The parameter later returns the name that was
  // used.
  const CString target = name.IsEmpty() ? nameInFile : name;
  // If the target is the automatic name, a search would find the new recipe itself and delete it
  // below.
  if (CObRezept* pExisting = target != automaticName ? FindRecipeByName(target) : nullptr) {
    if (!pExisting->MayChange(bAskLogin)) {
      DeleteRecipe(automaticName, FALSE, pUser);
      return FALSE;
    }
    // The old recipe has to go before the rename, because both would otherwise carry the target
    // name.
    DeleteRecipe(target, FALSE, pUser);
  }
  name = target;
  if (automaticName != target && !RenameRecipe(automaticName, target, FALSE, pUser)) {
    name.Empty();
    return FALSE;
  }
  return TRUE;
}
