// The file dialogs: a modal dialog of the layer's dialog manager over the device's file system,
// with the folder shown, a list of its subfolders and filtered files, the name edit and the
// file types.
#include <algorithm>
#include <string>
#include <vector>

#include "CommonDialog.h"
#include "DialogBuilder.h"
#include "DialogState.h"
#include "ShellItemList.h"
#include "platform/kernel_fileapi.h"
#include "platform/text.h"
#include "platform/ui_commdlg.h"
#include "platform/ui_controls.h"
#include "platform/ui_dialog.h"
#include "platform/ui_input.h"
#include "platform/wstring.h"

namespace {

using vyn::kFileFolderId;
using vyn::kFileListId;
using vyn::kFileNameId;
using vyn::kFileTypeId;
using vyn::PathLevels;

struct FileType {
  std::u16string description;
  std::vector<std::u16string> patterns;
};

// The filter's pairs; every file when there is none.
std::vector<FileType> ParseFilter(LPCWSTR filter) {
  std::vector<FileType> types;
  while (filter != nullptr && *filter != 0) {
    FileType type;
    type.description = filter;
    filter += type.description.size() + 1;
    const std::u16string patterns = filter;
    for (std::size_t start = 0, end = 0; start < patterns.size(); start = end + 1) {
      end = std::min(patterns.find(u';', start), patterns.size());
      std::u16string pattern = patterns.substr(start, end - start);
      pattern.erase(0, pattern.find_first_not_of(u' '));
      if (!pattern.empty()) type.patterns.push_back(pattern);
    }
    if (type.patterns.empty()) type.patterns.push_back(u"*");
    types.push_back(std::move(type));
    // A description without patterns ends the filter: its terminator is the filter's.
    if (patterns.empty()) break;
    filter += patterns.size() + 1;
  }
  if (types.empty()) types.push_back({u"", {u"*"}});
  return types;
}

bool LessIgnoringCase(const std::u16string& a, const std::u16string& b) {
  const int order = _wcsicmp(a.c_str(), b.c_str());
  return order != 0 ? order < 0 : a < b;
}

std::u16string Joined(const std::u16string& folder, const std::u16string& name) {
  return folder == u"\\" ? u"\\" + name : folder + u"\\" + name;
}

// The entries of the folder that match the pattern: folders or files.
std::vector<std::u16string> Entries(const std::u16string& folder, const std::u16string& pattern, bool folders) {
  std::vector<std::u16string> names;
  WIN32_FIND_DATAW data{};
  HANDLE find = FindFirstFileW(Joined(folder, pattern).c_str(), &data);
  if (find == INVALID_HANDLE_VALUE) return names;
  do {
    const std::u16string name = data.cFileName;
    if (name == u"." || name == u"..") continue;
    if (((data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0) == folders) names.push_back(name);
  } while (FindNextFileW(find, &data));
  FindClose(find);
  return names;
}

bool IsFolder(const std::u16string& path) {
  const DWORD attributes = GetFileAttributesW(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
}

bool Exists(const std::u16string& path) { return GetFileAttributesW(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

std::u16string WindowText(HWND hwnd) {
  std::u16string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowText(hwnd, text.data(), static_cast<int>(text.size())))));
  return text;
}

std::vector<BYTE> FileDialogTemplate(const std::u16string& title) {
  constexpr short kWidth = 220, kMargin = 7, kInner = kWidth - 2 * kMargin, kLabel = 40, kButton = 50;
  vyn::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, kWidth, 0,
                               title, 8, u"Tahoma");
  short y = kMargin;
  t.Item(SS_LEFT | SS_NOPREFIX, 0, kMargin, y, kInner, 10, kFileFolderId, 0x0082, u"");
  y += 12;
  t.Item(WS_TABSTOP | WS_VSCROLL | LBS_NOTIFY, WS_EX_CLIENTEDGE, kMargin, y, kInner, 100, kFileListId, 0x0083, u"");
  y += 104;
  t.Item(SS_LEFT, 0, kMargin, y + 2, kLabel, 10, static_cast<DWORD>(-1), 0x0082, u"File &name:");
  t.Item(WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kMargin + kLabel, y, kInner - kLabel, 12, kFileNameId, 0x0081,
         u"");
  y += 16;
  t.Item(SS_LEFT, 0, kMargin, y + 2, kLabel, 10, static_cast<DWORD>(-1), 0x0082, u"&Type:");
  t.Item(WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, kMargin + kLabel, y, kInner - kLabel, 60, kFileTypeId, 0x0085,
         u"");
  y += 19;
  t.Item(WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, kWidth - kMargin - 2 * kButton - 4, y, kButton, 14, IDOK, 0x0080,
         u"OK");
  t.Item(WS_TABSTOP | BS_PUSHBUTTON, 0, kWidth - kMargin - kButton, y, kButton, 14, IDCANCEL, 0x0080, u"Cancel");
  t.SetHeight(static_cast<short>(y + 14 + kMargin));
  return t.Bytes();
}

class FileDialog {
 public:
  FileDialog(OPENFILENAMEW& ofn, bool open) : m_ofn(ofn), m_open(open), m_types(ParseFilter(ofn.lpstrFilter)) {}

  void Bind(HWND dlg) { m_dlg = dlg; }

  INT_PTR Proc(UINT msg, WPARAM wParam, LPARAM) {
    if (msg == WM_INITDIALOG) {
      Init();
      const UINT_PTR focus = Hook(WM_INITDIALOG, 0, reinterpret_cast<LPARAM>(&m_ofn));
      Notify(CDN_INITDONE);
      return focus != 0 ? TRUE : FALSE;
    }
    if (msg != WM_COMMAND) return FALSE;
    const int id = LOWORD(wParam);
    const int code = HIWORD(wParam);
    if (id == IDOK) OnOk();
    if (id == IDCANCEL) EndDialog(m_dlg, IDCANCEL);
    if (id == kFileTypeId && code == CBN_SELCHANGE) {
      m_pattern.clear();
      Fill();
    }
    if (id == kFileListId && code == LBN_SELCHANGE) OnSelectionChanged();
    if (id == kFileListId && code == LBN_DBLCLK) OnOk();
    return TRUE;
  }

  const std::u16string& Result() const { return m_result; }
  DWORD TypeIndex() const { return static_cast<DWORD>(m_type) + 1; }

 private:
  UINT_PTR Hook(UINT msg, WPARAM wParam, LPARAM lParam) {
    if (!(m_ofn.Flags & OFN_ENABLEHOOK) || m_ofn.lpfnHook == nullptr) return 0;
    return m_ofn.lpfnHook(m_dlg, msg, wParam, lParam);
  }
  // A notification to the hook; its answer, or the DWLP_MSGRESULT it set.
  bool Notify(UINT code, LPWSTR file = nullptr) {
    OFNOTIFYW nm{};
    nm.hdr.hwndFrom = m_dlg;
    nm.hdr.code = code;
    nm.lpOFN = &m_ofn;
    nm.pszFile = file;
    SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, 0);
    const UINT_PTR answer = Hook(WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&nm));
    return answer != 0 || (IsWindow(m_dlg) && GetWindowLongPtr(m_dlg, DWLP_MSGRESULT) != 0);
  }

  void Init() {
    HWND types = GetDlgItem(m_dlg, kFileTypeId);
    for (const FileType& type : m_types)
      SendMessage(types, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(type.description.c_str()));
    m_type = m_ofn.nFilterIndex >= 1 && m_ofn.nFilterIndex <= m_types.size() ? m_ofn.nFilterIndex - 1 : 0;
    SendMessage(types, CB_SETCURSEL, m_type, 0);

    std::u16string initial = m_ofn.lpstrFile != nullptr && m_ofn.nMaxFile > 0 ? m_ofn.lpstrFile : u"";
    std::replace(initial.begin(), initial.end(), u'/', u'\\');
    const std::size_t slash = initial.rfind(u'\\');
    std::u16string fileFolder;
    if (slash != std::u16string::npos) {
      fileFolder = slash == 0 ? u"\\" : initial.substr(0, slash);
      initial.erase(0, slash + 1);
    }
    if (!(m_ofn.lpstrInitialDir && EnterFolder(m_ofn.lpstrInitialDir)) &&
        !(!fileFolder.empty() && EnterFolder(fileFolder)))
      EnterFolder(u"\\");
    SetDlgItemText(m_dlg, kFileNameId, initial.c_str());
    SetFocus(GetDlgItem(m_dlg, kFileNameId));
  }

  // Shows the folder (a device path); false when it is none under the device root.
  bool EnterFolder(std::u16string path) {
    std::replace(path.begin(), path.end(), u'/', u'\\');
    if (path.empty() || path[0] != u'\\') path = Joined(m_folder.empty() ? u"\\" : m_folder, path);
    PathLevels levels;
    if (!vyn::LevelsOfPath(path, &levels) || !IsFolder(vyn::DevicePathOf(levels))) return false;
    const bool changed = !m_folder.empty();
    m_folder = vyn::DevicePathOf(levels);
    m_atRoot = levels.empty();
    Fill();
    if (changed) Notify(CDN_FOLDERCHANGE);
    return true;
  }

  std::vector<std::u16string> Patterns() {
    if (!m_pattern.empty()) return {m_pattern};
    m_type = static_cast<std::size_t>(std::max<LRESULT>(0, SendDlgItemMessage(m_dlg, kFileTypeId, CB_GETCURSEL, 0, 0)));
    return m_types[std::min(m_type, m_types.size() - 1)].patterns;
  }

  void Fill() {
    SetDlgItemText(m_dlg, kFileFolderId, m_folder.c_str());
    HWND list = GetDlgItem(m_dlg, kFileListId);
    SendMessage(list, LB_RESETCONTENT, 0, 0);
    m_entries.clear();
    std::vector<std::u16string> folders = Entries(m_folder, u"*", true);
    std::sort(folders.begin(), folders.end(), LessIgnoringCase);
    if (!m_atRoot) folders.insert(folders.begin(), u"..");
    std::vector<std::u16string> files;
    for (const std::u16string& pattern : Patterns())
      for (std::u16string& name : Entries(m_folder, pattern, false)) files.push_back(std::move(name));
    std::sort(files.begin(), files.end(), LessIgnoringCase);
    files.erase(std::unique(files.begin(), files.end()), files.end());
    for (const std::u16string& name : folders) Add(list, u"[" + name + u"]", name, true);
    for (const std::u16string& name : files) Add(list, name, name, false);
  }

  void Add(HWND list, const std::u16string& shown, const std::u16string& name, bool folder) {
    SendMessage(list, LB_ADDSTRING, 0, reinterpret_cast<LPARAM>(shown.c_str()));
    m_entries.push_back({name, folder});
  }

  struct Entry {
    std::u16string name;
    bool folder;
  };
  const Entry* Selected() const {
    const LRESULT index = SendDlgItemMessage(m_dlg, kFileListId, LB_GETCURSEL, 0, 0);
    return index >= 0 && static_cast<std::size_t>(index) < m_entries.size() ? &m_entries[index] : nullptr;
  }

  void OnSelectionChanged() {
    const Entry* entry = Selected();
    if (entry == nullptr || entry->folder) return;
    SetDlgItemText(m_dlg, kFileNameId, entry->name.c_str());
    Notify(CDN_SELCHANGE);
  }

  void OnOk() {
    const Entry* entry = Selected();
    if (GetFocus() == GetDlgItem(m_dlg, kFileListId) && entry != nullptr && entry->folder) {
      EnterFolder(entry->name);
      return;
    }
    std::u16string text = WindowText(GetDlgItem(m_dlg, kFileNameId));
    std::replace(text.begin(), text.end(), u'/', u'\\');
    if (text.empty()) {
      if (entry != nullptr && entry->folder) EnterFolder(entry->name);
      return;
    }
    if (text.find_first_of(u"*?") != std::u16string::npos) {
      const std::size_t slash = text.rfind(u'\\');
      if (slash != std::u16string::npos && !EnterFolder(slash == 0 ? u"\\" : text.substr(0, slash))) {
        MessageBeep(MB_ICONHAND);
        return;
      }
      m_pattern = slash == std::u16string::npos ? text : text.substr(slash + 1);
      Fill();
      return;
    }
    if (EnterFolder(text)) {
      SetDlgItemText(m_dlg, kFileNameId, u"");
      return;
    }
    Choose(text);
  }

  // The typed file: its folder must exist, an open dialog may demand the file, a save dialog
  // asks before an existing file is replaced.
  void Choose(const std::u16string& text) {
    const std::u16string full = text[0] == u'\\' ? text : Joined(m_folder, text);
    const std::size_t slash = full.rfind(u'\\');
    std::u16string name = full.substr(slash + 1);
    PathLevels folder;
    if (name.empty() || name == u"." || name == u".." ||
        !vyn::LevelsOfPath(slash == 0 ? u"\\" : full.substr(0, slash), &folder)) {
      MessageBeep(MB_ICONHAND);
      return;
    }
    if (name.find(u'.') == std::u16string::npos && m_ofn.lpstrDefExt != nullptr && *m_ofn.lpstrDefExt != 0)
      name += u"." + std::u16string(m_ofn.lpstrDefExt);
    std::u16string path = Joined(vyn::DevicePathOf(folder), name);
    const bool exists = Exists(path);
    if (m_open && (m_ofn.Flags & OFN_FILEMUSTEXIST) && !exists) {
      MessageBeep(MB_ICONHAND);
      return;
    }
    if (!m_open && (m_ofn.Flags & OFN_OVERWRITEPROMPT) && exists) {
      const std::u16string question = name + u" already exists.\nDo you want to replace it?";
      if (MessageBox(m_dlg, question.c_str(), WindowText(m_dlg).c_str(), MB_YESNO | MB_ICONWARNING) != IDYES) return;
    }
    if (Notify(CDN_FILEOK, path.data())) return;
    m_result = std::move(path);
    EndDialog(m_dlg, IDOK);
  }

  OPENFILENAMEW& m_ofn;
  bool m_open;
  std::vector<FileType> m_types;
  std::size_t m_type = 0;
  std::u16string m_pattern;  // typed by the operator, in place of the type's patterns
  std::u16string m_folder;
  bool m_atRoot = true;
  std::vector<Entry> m_entries;
  HWND m_dlg = nullptr;
  std::u16string m_result;
};

INT_PTR FileDialogProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* dialog = vyn::DialogStateOf<FileDialog>(dlg, msg, lParam);
  if (dialog && msg == WM_INITDIALOG) dialog->Bind(dlg);
  return dialog ? dialog->Proc(msg, wParam, lParam) : FALSE;
}

// Copies the text with its terminator; false when it does not fit.
bool CopyOut(const std::u16string& text, LPWSTR out, DWORD size) {
  if (out == nullptr || text.size() + 1 > size) return false;
  std::copy(text.begin(), text.end(), out);
  out[text.size()] = 0;
  return true;
}

BOOL RunFileDialog(LPOPENFILENAMEW ofn, bool open) {
  if (ofn == nullptr || ofn->lStructSize < sizeof(OPENFILENAMEW)) {
    vyn::SetCommonDialogError(CDERR_STRUCTSIZE);
    return FALSE;
  }
  vyn::SetCommonDialogError(0);
  FileDialog dialog(*ofn, open);
  const std::vector<BYTE> tpl = FileDialogTemplate(ofn->lpstrTitle ? ofn->lpstrTitle : open ? u"Open" : u"Save As");
  const INT_PTR answer = vyn::RunModalDialog(nullptr, tpl.data(), tpl.size(), ofn->hwndOwner, FileDialogProc,
                                             reinterpret_cast<LPARAM>(&dialog));
  if (answer != IDOK) return FALSE;
  const std::u16string& path = dialog.Result();
  if (!CopyOut(path, ofn->lpstrFile, ofn->nMaxFile)) {
    if (ofn->lpstrFile != nullptr && ofn->nMaxFile > 0) ofn->lpstrFile[0] = static_cast<WCHAR>(path.size() + 1);
    vyn::SetCommonDialogError(FNERR_BUFFERTOOSMALL);
    return FALSE;
  }
  const std::size_t nameAt = path.rfind(u'\\') + 1;
  const std::size_t dot = path.rfind(u'.');
  ofn->nFileOffset = static_cast<WORD>(nameAt);
  ofn->nFileExtension = static_cast<WORD>(dot != std::u16string::npos && dot >= nameAt ? dot + 1 : path.size());
  ofn->nFilterIndex = dialog.TypeIndex();
  CopyOut(path.substr(nameAt), ofn->lpstrFileTitle, ofn->nMaxFileTitle);
  return TRUE;
}

}  // namespace

BOOL GetOpenFileNameW(LPOPENFILENAMEW lpofn) { return RunFileDialog(lpofn, true); }

BOOL GetSaveFileNameW(LPOPENFILENAMEW lpofn) { return RunFileDialog(lpofn, false); }
