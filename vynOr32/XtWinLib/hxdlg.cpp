#include "vynor/XtWinLib/hxdlg.h"

#include <iterator>

#include "platform/wstring.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/MainFrame/FileDlg.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/XtWinLib/XtWinLibTexts.h"
#include "vynor/XtWinLib/hxcmd.h"
#include "vynor/XtWinLib/hxctlmgr.h"
#include "vynor/XtWinLib/hxview.h"

namespace {

constexpr int kPathSize = 256;
constexpr DWORD kOpenFlags = OFN_FILEMUSTEXIST | OFN_PATHMUSTEXIST | OFN_NOCHANGEDIR;
constexpr DWORD kSaveFlags = OFN_OVERWRITEPROMPT | OFN_NOCHANGEDIR;

struct PropPage {
  int group;
  int page;
};

// The property page of the dialog codes 2 to 20.
constexpr PropPage kPropPages[] = {
    {kHXPropGroupTable, 0}, {kHXPropGroupTable, 1}, {kHXPropGroupTable, 2}, {kHXPropGroupCells, 0},
    {kHXPropGroupCells, 1}, {kHXPropGroupCells, 4}, {kHXPropGroupCells, 2}, {kHXPropGroupCells, 3},
    {kHXPropGroupCols, 0},  {kHXPropGroupCols, 1},  {kHXPropGroupCols, 2},  {kHXPropGroupCols, 3},
    {kHXPropGroupRows, 0},  {kHXPropGroupRows, 1},  {kHXPropGroupRows, 2},  {kHXPropGroupRows, 3},
    {kHXPropGroupCells, 5}, {kHXPropGroupCols, 4},  {kHXPropGroupRows, 5},
};
constexpr int kFirstPropCode = 2;
constexpr int kLastPropCode = kFirstPropCode + static_cast<int>(std::size(kPropPages)) - 1;

CProjekt* ProjectOf(const HXTblInfo* lpI) { return static_cast<CProjekt*>(lpI->lpUserData); }

int ChooseTableFile(HXTblInfo* lpI, WCHAR (&path)[kPathSize], int save) {
  return XTFileDialog(lpI->head.window, ProjectOf(lpI), u"xrs", path, kPathSize, save, IDS_XT_REPORT_FILTER);
}

// The project's reports folder, made when it is missing; empty without a project.
CString ReportsFolder(const CProjekt* project) {
  CString folder;
  if (!project) return folder;
  project->MakeFilePath(folder, u"\\vynor\\custom\\reports", nullptr);
  if (!folder.IsEmpty() && !QV_FileSystem::DirectoryExists(folder)) QV_FileSystem::MakePath(folder);
  return folder;
}

}  // namespace

int HXTblDialog(HXTblInfo* lpI, int code) {
  if (!lpI) return -1;
  WCHAR path[kPathSize] = {};
  switch (code) {
    case 0: return ChooseTableFile(lpI, path, 0) ? XTOpen(lpI->head.window, path, 0) : 1;
    case 1: return ChooseTableFile(lpI, path, 1) ? HXTblSaveFile(lpI, path) : -1;
    default: break;
  }
  if (code < kFirstPropCode || code > kLastPropCode) return -1;
  const PropPage& page = kPropPages[code - kFirstPropCode];
  return HXTblPropDialog(lpI, page.group, page.page);
}

int XTDialog(HWND hwnd, int code) { return HXTblDialog(HXTGetInfo(hwnd), code); }

int XTFileDialog(HWND parent, CProjekt* project, LPCWSTR defaultExtension, LPWSTR buffer, int length, int save,
                 UINT filterId) {
  CString filter;
  filter.LoadString(filterId);
  CvynOrFileDialog dialog(project, save == 0, defaultExtension, nullptr, save == 0 ? kOpenFlags : kSaveFlags,
                          filter.GetString(), CWnd::FromHandle(parent));
  const CString folder = ReportsFolder(project);
  if (!folder.IsEmpty()) dialog.m_ofn.lpstrInitialDir = folder.GetString();
  if (dialog.DoModal() != IDOK) return 0;
  if (!buffer || length <= 0) return 1;
  const CString path = dialog.GetPathName();
  // A path the buffer cannot hold whole is refused: cut, it would name another file.
  if (path.GetLength() >= length) return 0;
  lstrcpynW(buffer, path.GetString(), length);
  return 1;
}

int HXTblPropDialog(HXTblInfo* lpI, int group, int) {
  HXShowSelection(lpI);
  HXCtlRefresh(lpI);
  if (group == kHXPropGroupTable) HXTblRefresh(lpI, TRUE);
  return 0;
}
