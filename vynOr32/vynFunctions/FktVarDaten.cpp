/*
 * Implements two functions around data files: one lets the user choose a DBase file and remembers
 * its name, the other writes the histories of selected variables to a file. The chosen name is
 * stored without its folder when it lies in the configured export folder, so the choice and the
 * preset of the dialog are counterparts that must agree on this form. The export first brings the
 * recorded history up to date, then copies its settings into a parameter block and hands that to
 * the dump. Both show their file name as the parameter text, cached in the base class.
 */
#include "vynor/vynFunctions/FktVarDaten.h"

#include "qvtools/QV_MessageBox.h"
#include "qvtools/QV_Version.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Prop/PropEntryNode.h"
#include "vynor/Prop/PropEntryString.h"
#include "vynor/Treiber/HDDump.h"
#include "vynor/Treiber/HDWerte.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/vynFunctions/FunktionTexts.h"

IMPLEMENT_SERIAL(CFktVarDBaseLesen, CFktBase, 0)
IMPLEMENT_SERIAL(CFktVarDatenExport, CFktBase, 0)

CPropStatic CFktVarDBaseLesen::m_cStatic(u"CFktVarDBaseLesen");
CPropStatic CFktVarDatenExport::m_cStatic(u"CFktVarDatenExport");

namespace {

// Goes into the archive in front of the members of both classes; raise it when their stored layout
// changes.
constexpr WORD kSubVersion = 1;
// File must exist, no read-only box, the current folder kept, overwrite prompt.
constexpr DWORD kDialogFlags = 0x100E;

const CFktFactoryRows kExportRows({FKT_TYPE_EXPORT_DATA},
                                  [](CProjekt* pProjekt, SHORT) -> CFktBase* { return new CFktVarDatenExport(pProjekt); });

// Works for storing and loading alike, and a function without a project uses version 0.
void SerializeTag(CArchive& ar, const CFktBase& function) {
  QV_CVersion version(kSubVersion, function.GetProjekt() != nullptr ? function.GetProjekt()->GetVersion() : 0);
  version.Serialize(ar);
}

}  // namespace

// ---- CFktVarDBaseLesen ----

void CFktVarDBaseLesen::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  if (ar.IsStoring())
    ar << m_strFileName;
  else
    ar >> m_strFileName;
}

// The file name is taken over only from a source of this class; another source passes on just its
// base data.
void CFktVarDBaseLesen::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarDBaseLesen*>(pSource)) m_strFileName = pOther->m_strFileName;
}

// Stays empty without a project, and then no chosen folder can match it in TakeChoice.
CString CFktVarDBaseLesen::ExportFolder() const {
  CString strFolder;
  if (GetProjekt() != nullptr) GetProjekt()->GetConfiguredPath(strFolder, u"EXPORTPFAD", nullptr, TRUE);
  return strFolder;
}

// Splits the stored name into the presets of the dialog. "C:\D\A.DBF" has its last backslash at 4
// and gives "A.DBF" and "C:\D\". A name without a backslash belongs to the export folder, the form
// TakeChoice stores. A path that ends in a backslash gives an empty name and also keeps the export
// folder.
void CFktVarDBaseLesen::GetInitialChoice(CString& strName, CString& strFolder) const {
  const int nSlash = m_strFileName.ReverseFind(u'\\');
  strName = m_strFileName;
  strFolder = ExportFolder();
  if (nSlash < 0) return;
  strName = m_strFileName.Mid(nSlash + 1);
  if (nSlash + 1 < m_strFileName.GetLength()) strFolder = m_strFileName.Left(nSlash + 1);
}

BOOL CFktVarDBaseLesen::TakeChoice(const CString& strPath) {
  m_strFileName = strPath;
  CString strUpper = strPath;
  strUpper.MakeUpper();
  // The search runs on the upper-case copy, so .dbf is accepted as well as .DBF.
  if (strUpper.Find(u".DBF") < 0) return FALSE;
  const int nSlash = strUpper.ReverseFind(u'\\');
  // The left part includes its backslash, so the export folder matches only if it ends in one too.
  // With "C:\EXP\" as the export folder, "c:\exp\a.dbf" is stored as "A.DBF"; a file elsewhere
  // keeps its full path and its case.
  if (nSlash >= 0 && strUpper.Left(nSlash + 1).CompareNoCase(ExportFolder()) == 0)
    m_strFileName = strUpper.Mid(nSlash + 1);
  InvalidateParamText();
  return TRUE;
}

// TRUE means a DBase file was chosen. Cancelling returns FALSE silently, a file of another kind
// after a message.
BOOL CFktVarDBaseLesen::RuntimeInput(HWND hParent, LPARAM) {
  CString strName, strFolder;
  GetInitialChoice(strName, strFolder);
  CvynOrFileDialog dialog(GetProjekt(), TRUE, u"TXT", strName.IsEmpty() ? nullptr : strName.GetString(), kDialogFlags,
                          u"DBase Files (*.DBF)|*.DBF||", CWnd::FromHandle(hParent));
  // The dialog structure keeps only this pointer, so strFolder must stay alive and unchanged until
  // DoModal has returned.
  dialog.m_ofn.lpstrInitialDir = strFolder.GetString();
  if (dialog.DoModal() != IDOK) return FALSE;
  if (TakeChoice(dialog.GetPathName())) return TRUE;
  CString strText;
  strText.LoadString(IDS_FKT_DBASE_FILE_NEEDED);
  QV_MessageBox(GetProjekt(), strText, MB_ICONINFORMATION);
  return FALSE;
}

BOOL CFktVarDBaseLesen::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  // The question marks stand for a name not chosen yet. An empty cache means the text must be
  // built, which is why TakeChoice invalidates it.
  if (cache.IsEmpty()) cache = m_strFileName.IsEmpty() ? CString(u"???") : m_strFileName;
  strText = cache;
  return TRUE;
}

void CFktVarDBaseLesen::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktVarDBaseLesen F;
  pInfo->AddEntry(
      new CPropEntryVT_BSTR(&F::GetFileNameProp, &F::SetFileNameProp, u"FileName", 23562, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}

// ---- CFktVarDatenExport ----

void CFktVarDatenExport::Serialize(CArchive& ar) {
  CFktBase::Serialize(ar);
  SerializeTag(ar, *this);
  m_Export.Serialize(ar);
}

void CFktVarDatenExport::Assign(const CFktBase* pSource) {
  if (pSource == this) return;
  CFktBase::Assign(pSource);
  if (const auto* pOther = dynamic_cast<const CFktVarDatenExport*>(pSource)) m_Export.Assign(&pOther->m_Export);
}

// Needs no window and no queue entry. Outside a runtime project there is nothing to export, and
// the function counts as done.
BOOL CFktVarDatenExport::Execute(HWND, FKT_QUEUE_ENTRY*) {
  auto* pProjekt = dynamic_cast<CProjektRT*>(GetProjekt());
  if (pProjekt == nullptr) return TRUE;
  // The dump reads the blocks: the entries due up to now are recorded into them first.
  if (CVarVerw* pVerw = pProjekt->GetVarVerw(); pVerw != nullptr && pVerw->GetHistory() != nullptr) {
    pVerw->GetHistory()->Record();
    // Saving has to follow the recording, or the entries just recorded would not be part of what
    // is saved.
    pVerw->GetHistory()->SaveAll();
  }
  CHDDumpParameter parameter;
  parameter.strFileName = m_Export.GetFileName();
  parameter.wFormat = static_cast<WORD>(m_Export.GetFormat());
  parameter.byUnicode = m_Export.IsUniText() ? 1 : 0;
  // The initial-value switch clears the exported histories.
  parameter.wClear = static_cast<WORD>(m_Export.GetInitVal());
  CExportVarArray& vars = m_Export.GetVars();
  // An empty slot is passed on as id 0 instead of being skipped, so the ids stay in step with the
  // positions in the variable array.
  for (INT_PTR i = 0; i < vars.GetSize(); ++i)
    parameter.variableIds.push_back(vars[i] != nullptr ? vars[i]->GetId() : 0);
  ExportHDDump(parameter, *pProjekt);
  return TRUE;
}

BOOL CFktVarDatenExport::GetParamText(CString& strText) {
  CString& cache = ParamTextCache();
  if (cache.IsEmpty()) {
    cache = m_Export.GetFileName();
    // Only the last extension is replaced: "Data.Old.txt" in format 0 shows as "Data.Old.DBF". A
    // format other than 0 to 2 shows no extension. This concerns the display alone, the dump
    // receives the name as configured.
    if (const int nDot = cache.ReverseFind(u'.'); nDot >= 0) cache = cache.Left(nDot);
    switch (m_Export.GetFormat()) {
      case 0: cache += u".DBF"; break;
      case 1: cache += u".XML"; break;
      case 2: cache += u".TXT"; break;
      default: break;
    }
  }
  strText = cache;
  return TRUE;
}

// A negative index asks for the count and gets no node, any other gets the member itself. Both
// outputs are written in either case, so the caller never sees old values.
void CFktVarDatenExport::GetExportNode(LONG nIndex, DWORD& dwCount, CPropBase*& pSub, CPropParam*) {
  dwCount = nIndex < 0 ? 1 : 0;
  pSub = nIndex < 0 ? nullptr : &m_Export;
}

tagPropError CFktVarDatenExport::SetExportNode(LONG, DWORD& dwCount, CPropBase*& pSub) {
  dwCount = 0;
  pSub = &m_Export;
  return PROP_OK;
}

// The list is completed only after the own entry and only when nFlag is set, which leaves a
// derived class room to add entries first.
void CFktVarDatenExport::InitPropEntries(CPropStatic* pInfo, int nFlag) {
  CFktBase::InitPropEntries(pInfo, 0);
  typedef CFktVarDatenExport F;
  pInfo->AddEntry(
      new CPropEntryZT_KNOTEN(&F::GetExportNode, &F::SetExportNode, u"ExportStruct", 23857, PROP_NO_GROUP, 6));
  if (nFlag != 0) pInfo->CompleteEntries();
}
