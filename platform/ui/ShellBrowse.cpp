// The folder browser: a modal dialog of the layer's dialog manager with a tree of the device's
// folders, filled level by level as the operator opens them.
#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "DialogBuilder.h"
#include "DialogState.h"
#include "ShellItemList.h"
#include "platform/kernel_paths.h"
#include "platform/text.h"
#include "platform/ui_controls.h"
#include "platform/ui_treeview.h"
#include "platform/wstring.h"

namespace {

using vyn::kBrowseEditId;
using vyn::kBrowseStatusId;
using vyn::kBrowseTitleId;
using vyn::kBrowseTreeId;
using vyn::PathLevels;

// Lets the operator pick a folder and hands it back as an item-id list. SHBrowseForFolderW builds
// a dialog template, runs it modally with a Browser on its stack, and collects the result after
// IDOK. Each tree item's lParam is an index into two parallel vectors in Browser, holding the
// folder's levels and its list. Expanding an item makes the tree notify the dialog, which reads
// that folder from disk and inserts its children. Selection changes and failed typed names go to
// the caller's callback, which can answer with BFFM_ messages.
struct ListFree {
  void operator()(ITEMIDLIST* list) const { ILFree(list); }
};
using OwnedList = std::unique_ptr<ITEMIDLIST, ListFree>;

// Levels are the folder names from the device root down; they become a device path first and then
// the Linux path behind it.
std::string LinuxPathOf(const PathLevels& levels) { return vyn::MapPath(vyn::DevicePathOf(levels)); }

// The error_code form makes a missing or unreachable path count as "no folder" instead of
// throwing.
bool IsFolder(const PathLevels& levels) {
  std::error_code error;
  return std::filesystem::is_directory(LinuxPathOf(levels), error);
}

// The names of a folder's subfolders, in the order the operator reads them.
std::vector<std::u16string> SubfoldersOf(const PathLevels& levels) {
  std::vector<std::u16string> names;
  std::error_code error;
  // An unreadable folder gives an empty list, and an error on the way ends the loop with the names
  // found so far.
  for (std::filesystem::directory_iterator it(LinuxPathOf(levels), error), end; !error && it != end;
       it.increment(error)) {
    // A separate error code, so that one entry whose type can't be read is skipped without ending
    // the listing.
    std::error_code kind;
    if (it->is_directory(kind)) names.push_back(vyn::Utf8ToUtf16(it->path().filename().string()));
  }
  // Case is ignored first. Linux can hold both "Docs" and "docs" in one folder, so ties fall back
  // to the exact characters to keep the order fixed.
  std::sort(names.begin(), names.end(), [](const std::u16string& a, const std::u16string& b) {
    const int order = _wcsicmp(a.c_str(), b.c_str());
    return order != 0 ? order < 0 : a < b;
  });
  return names;
}

// Stops at the first hit, since it just decides whether an item gets an expand button.
bool HasSubfolder(const PathLevels& levels) {
  std::error_code error;
  for (std::filesystem::directory_iterator it(LinuxPathOf(levels), error), end; !error && it != end;
       it.increment(error)) {
    std::error_code kind;
    if (it->is_directory(kind)) return true;
  }
  return false;
}

bool SameName(const std::u16string& a, const std::u16string& b) { return _wcsicmp(a.c_str(), b.c_str()) == 0; }

std::u16string WindowText(HWND hwnd) {
  // One extra character makes room for the terminator that GetWindowText writes; the resize then
  // cuts the string to the length really copied.
  std::u16string text(static_cast<std::size_t>(GetWindowTextLength(hwnd)) + 1, u'\0');
  text.resize(static_cast<std::size_t>(std::max(0, GetWindowText(hwnd, text.data(), static_cast<int>(text.size())))));
  return text;
}

// The template: title, status line, tree, edit box, then OK and Cancel at the bottom right.
std::vector<BYTE> BrowserTemplate(UINT flags) {
  constexpr short kWidth = 212, kMargin = 7, kInner = kWidth - 2 * kMargin, kButton = 50;
  // y runs down the dialog as controls are added, and optional ones push the rest lower. The
  // height is therefore set at the end: 163 units with neither option, 189 with both the status
  // line and the edit box.
  short y = kMargin;
  vyn::DialogTemplateBuilder t(WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_CENTER, 0, 0, 0, kWidth, 0,
                               u"Browse for Folder", 8, u"Tahoma");
  t.Item(SS_LEFT | SS_NOPREFIX, 0, kMargin, y, kInner, 16, kBrowseTitleId, 0x0082, u"");
  y += 18;
  if (flags & BIF_STATUSTEXT) {
    t.Item(SS_LEFT | SS_NOPREFIX, 0, kMargin, y, kInner, 8, kBrowseStatusId, 0x0082, u"");
    y += 10;
  }
  t.Item(WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT | TVS_SHOWSELALWAYS, WS_EX_CLIENTEDGE, kMargin, y,
         kInner, 110, kBrowseTreeId, WC_TREEVIEW, u"");
  y += 114;
  if (flags & BIF_EDITBOX) {
    t.Item(WS_TABSTOP | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE, kMargin, y, kInner, 12, kBrowseEditId, 0x0081, u"");
    y += 16;
  }
  y += 3;
  // Placed from the right edge: OK starts at 212 - 7 - 100 - 4 = 101 and Cancel at 155, which
  // leaves a gap of 4.
  t.Item(WS_TABSTOP | WS_GROUP | BS_DEFPUSHBUTTON, 0, kWidth - kMargin - 2 * kButton - 4, y, kButton, 14, IDOK, 0x0080,
         u"OK");
  t.Item(WS_TABSTOP | BS_PUSHBUTTON, 0, kWidth - kMargin - kButton, y, kButton, 14, IDCANCEL, 0x0080, u"Cancel");
  t.SetHeight(static_cast<short>(y + 14 + kMargin));
  return t.Bytes();
}

// State and behaviour of one open browser dialog. SetRoot comes before the dialog runs, Bind
// before the first Proc call, and TakeResult after the dialog has ended with IDOK.
class Browser {
 public:
  explicit Browser(BROWSEINFOW& info) : m_info(info) {}

  // No root list means empty levels, the device root. A malformed list fails, and the dialog is
  // then not opened.
  bool SetRoot(LPCITEMIDLIST root) { return !root || vyn::ListLevels(root, &m_root); }
  // Ownership of the list passes to the caller; a second call would return null.
  LPITEMIDLIST TakeResult() { return m_result.release(); }
  const std::u16string& ResultName() const { return m_resultName; }

  INT_PTR Proc(UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
      case WM_INITDIALOG:
        Init();
        // FALSE tells the dialog manager to keep the focus that Init gave to the tree.
        return FALSE;
      case WM_NOTIFY:
        return OnNotify(*reinterpret_cast<NMHDR*>(lParam));
      case WM_COMMAND:
        if (LOWORD(wParam) == IDOK) OnOk();
        if (LOWORD(wParam) == IDCANCEL) EndDialog(m_dlg, IDCANCEL);
        return TRUE;
      case BFFM_SETSELECTIONW:
        // A dialog procedure's return value just says whether the message was handled; the answer
        // for the sender goes through DWLP_MSGRESULT.
        SetWindowLongPtr(m_dlg, DWLP_MSGRESULT, SetSelection(wParam != 0, lParam));
        return TRUE;
      case BFFM_SETSTATUSTEXTW:
        SetDlgItemText(m_dlg, kBrowseStatusId, lParam ? reinterpret_cast<LPCWSTR>(lParam) : u"");
        return TRUE;
      case BFFM_ENABLEOK:
        EnableWindow(GetDlgItem(m_dlg, IDOK), lParam != 0);
        return TRUE;
      default:
        return FALSE;
    }
  }

  void Bind(HWND dlg) { m_dlg = dlg; }

 private:
  // Without a callback the answer is 0, which OnOk takes as "close the dialog" after a failed
  // validation.
  int Callback(UINT msg, LPARAM lParam) {
    return m_info.lpfn ? m_info.lpfn(m_dlg, msg, lParam, m_info.lParam) : 0;
  }

  HTREEITEM Insert(HTREEITEM parent, PathLevels levels) {
    OwnedList list(vyn::ListOfLevels(levels));
    if (!list) return nullptr;
    const std::u16string name = vyn::DisplayNameOf(levels);
    TVINSERTSTRUCTW in{};
    in.hParent = parent;
    in.hInsertAfter = TVI_LAST;
    in.item.mask = TVIF_TEXT | TVIF_PARAM | TVIF_CHILDREN;
    in.item.pszText = const_cast<LPWSTR>(name.c_str());
    in.item.cChildren = HasSubfolder(levels) ? 1 : 0;
    // The index is taken before the two push_backs, and both happen before the insert message, so
    // a notification sent during the insert already finds its entries. Neither vector is shortened
    // while the dialog lives, so indexes stay valid.
    in.item.lParam = static_cast<LPARAM>(m_items.size());
    m_items.push_back(std::move(levels));
    m_lists.push_back(std::move(list));
    return reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  }

  HTREEITEM Child(HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_CHILD, reinterpret_cast<LPARAM>(item)));
  }
  HTREEITEM Sibling(HTREEITEM item) const {
    return reinterpret_cast<HTREEITEM>(SendMessage(m_tree, TVM_GETNEXTITEM, TVGN_NEXT, reinterpret_cast<LPARAM>(item)));
  }
  std::size_t IndexOf(HTREEITEM item) const {
    TVITEMW tv{};
    tv.mask = TVIF_PARAM;
    tv.hItem = item;
    SendMessage(m_tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return static_cast<std::size_t>(tv.lParam);
  }

  // The item's subfolders, the first time it opens.
  void Fill(HTREEITEM item, std::size_t index) {
    // Existing children mean the item was filled before; without this test reopening it would
    // insert them twice.
    if (Child(item)) return;
    // A copy, not a reference: Insert appends to m_items, which may move its elements.
    const PathLevels levels = m_items[index];
    const std::vector<std::u16string> names = SubfoldersOf(levels);
    for (const std::u16string& name : names) {
      PathLevels child = levels;
      child.push_back(name);
      Insert(item, std::move(child));
    }
    // The subfolders may have gone since HasSubfolder looked. A child count of 0 removes the
    // expand button.
    if (names.empty()) {
      TVITEMW tv{};
      tv.mask = TVIF_CHILDREN;
      tv.hItem = item;
      SendMessage(m_tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    }
  }

  void Init() {
    m_tree = GetDlgItem(m_dlg, kBrowseTreeId);
    SetDlgItemText(m_dlg, kBrowseTitleId, m_info.lpszTitle ? m_info.lpszTitle : u"");
    m_rootItem = Insert(TVI_ROOT, m_root);
    SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_rootItem));
    // This selection sets m_current, but m_ready is still false, so the callback hears nothing
    // before BFFM_INITIALIZED.
    SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(m_rootItem));
    SetFocus(m_tree);
    m_ready = true;
    const int before = m_selChanges;
    Callback(BFFM_INITIALIZED, 0);
    // The callback may have chosen a folder or closed the dialog during BFFM_INITIALIZED. If it
    // did neither, it gets the first BFFM_SELCHANGED here, for the root.
    if (IsWindow(m_dlg) && m_selChanges == before) SelectionChanged();
  }

  INT_PTR OnNotify(const NMHDR& nm) {
    if (nm.hwndFrom != m_tree) return FALSE;
    const auto& tv = reinterpret_cast<const NMTREEVIEWW&>(nm);
    // The item is filled before it opens, and the FALSE returned below lets the expansion go on.
    if (nm.code == TVN_ITEMEXPANDINGW && (tv.action & TVE_EXPAND))
      Fill(tv.itemNew.hItem, static_cast<std::size_t>(tv.itemNew.lParam));
    if (nm.code == TVN_SELCHANGEDW && tv.itemNew.hItem) {
      m_current = static_cast<std::size_t>(tv.itemNew.lParam);
      // The edit box exists just with BIF_EDITBOX; otherwise GetDlgItem gives null.
      if (HWND edit = GetDlgItem(m_dlg, kBrowseEditId)) SetWindowText(edit, vyn::DisplayNameOf(m_items[m_current]).c_str());
      if (m_info.ulFlags & BIF_RETURNONLYFSDIRS) EnableWindow(GetDlgItem(m_dlg, IDOK), IsFolder(m_items[m_current]));
      if (m_ready) SelectionChanged();
    }
    return FALSE;
  }

  void SelectionChanged() {
    ++m_selChanges;
    // The callback borrows the list; m_lists keeps owning it.
    Callback(BFFM_SELCHANGED, reinterpret_cast<LPARAM>(m_lists[m_current].get()));
  }

  bool UnderRoot(const PathLevels& levels) const {
    // The size test comes first because std::equal reads as many levels from the second range as
    // the root has.
    return levels.size() >= m_root.size() && std::equal(m_root.begin(), m_root.end(), levels.begin(), SameName);
  }

  // Opens the tree down to the folder and selects it.
  bool SelectLevels(const PathLevels& levels) {
    if (!UnderRoot(levels)) return false;
    HTREEITEM item = m_rootItem;
    // Expanding an item triggers Fill, so its children exist when they are searched. For root {}
    // and levels {Windows, Fonts} this opens the root, finds Windows, opens it and finds Fonts. A
    // missing level returns false and leaves the selection as it was.
    for (std::size_t depth = m_root.size(); depth < levels.size(); ++depth) {
      SendMessage(m_tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
      HTREEITEM child = Child(item);
      while (child && !SameName(m_items[IndexOf(child)].back(), levels[depth])) child = Sibling(child);
      if (!child) return false;
      item = child;
    }
    SendMessage(m_tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessage(m_tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    return true;
  }

  // The sender's wParam tells a path string from an item-id list. A null of either kind fails.
  BOOL SetSelection(bool isPath, LPARAM lParam) {
    PathLevels levels;
    const bool known = isPath ? lParam && vyn::LevelsOfPath(reinterpret_cast<LPCWSTR>(lParam), &levels)
                              : vyn::ListLevels(reinterpret_cast<LPCITEMIDLIST>(lParam), &levels);
    return known && SelectLevels(levels);
  }

  // The folder that the edit box's text names: a device path, or a name or relative path under
  // the selected folder; false when it names no folder under the root. "/" separates levels as
  // "\" does.
  bool Typed(std::u16string text, PathLevels* out) const {
    std::replace(text.begin(), text.end(), u'/', u'\\');
    const PathLevels& selected = m_items[m_current];
    // With \Windows selected, "Fonts" becomes \Windows\Fonts. At the device root DevicePathOf
    // already ends in a backslash, so none is added.
    const std::u16string path =
        text[0] == u'\\' ? text : vyn::DevicePathOf(selected) + (selected.empty() ? u"" : u"\\") + text;
    // out may already be overwritten when a later test fails, so the caller must not use it after
    // false.
    return vyn::LevelsOfPath(path, out) && UnderRoot(*out) && IsFolder(*out);
  }

  void OnOk() {
    if (!IsWindowEnabled(GetDlgItem(m_dlg, IDOK))) return;
    PathLevels chosen = m_items[m_current];
    if (HWND edit = GetDlgItem(m_dlg, kBrowseEditId)) {
      const std::u16string text = WindowText(edit);
      // Text equal to the selected folder's name counts as unedited. Looking it up as a relative
      // path would search for \Windows\Windows when \Windows is selected.
      if (!text.empty() && text != vyn::DisplayNameOf(chosen) && !Typed(text, &chosen)) {
        if (!(m_info.ulFlags & BIF_VALIDATE)) {
          // A bad name keeps the dialog open with a beep. With BIF_VALIDATE the callback decides:
          // nonzero keeps it open, 0 closes it as cancelled.
          MessageBeep(MB_ICONHAND);
        } else if (Callback(BFFM_VALIDATEFAILEDW, reinterpret_cast<LPARAM>(text.c_str())) == 0 && IsWindow(m_dlg)) {
          EndDialog(m_dlg, IDCANCEL);
        }
        return;
      }
    }
    // Checked again because the folder may have vanished since it was selected.
    if ((m_info.ulFlags & BIF_RETURNONLYFSDIRS) && !IsFolder(chosen)) {
      MessageBeep(MB_ICONHAND);
      return;
    }
    m_result.reset(vyn::ListOfLevels(chosen));
    if (!m_result) return;
    m_resultName = vyn::DisplayNameOf(chosen);
    EndDialog(m_dlg, IDOK);
  }

  BROWSEINFOW& m_info;
  PathLevels m_root;
  HWND m_dlg = nullptr;
  HWND m_tree = nullptr;
  HTREEITEM m_rootItem = nullptr;
  // Per tree item (its lParam is the index): the folder's levels and its list.
  std::vector<PathLevels> m_items;
  std::vector<OwnedList> m_lists;
  std::size_t m_current = 0;
  bool m_ready = false;  // BFFM_INITIALIZED has gone to the callback
  int m_selChanges = 0;
  OwnedList m_result;
  std::u16string m_resultName;
};

// Messages that arrive before the state is known get FALSE, the default handling.
INT_PTR BrowserProc(HWND dlg, UINT msg, WPARAM wParam, LPARAM lParam) {
  auto* browser = vyn::DialogStateOf<Browser>(dlg, msg, lParam);
  if (browser && msg == WM_INITDIALOG) browser->Bind(dlg);
  return browser ? browser->Proc(msg, wParam, lParam) : FALSE;
}

}  // namespace

LPITEMIDLIST SHBrowseForFolderW(LPBROWSEINFOW lpbi) {
  if (!lpbi) return nullptr;
  Browser browser(*lpbi);
  if (!browser.SetRoot(lpbi->pidlRoot)) return nullptr;
  const std::vector<BYTE> tpl = BrowserTemplate(lpbi->ulFlags);
  const INT_PTR result = vyn::RunModalDialog(nullptr, tpl.data(), tpl.size(), lpbi->hwndOwner, BrowserProc,
                                             reinterpret_cast<LPARAM>(&browser));
  if (result != IDOK) return nullptr;
  if (lpbi->pszDisplayName) {
    const std::u16string& name = browser.ResultName();
    // pszDisplayName must have room for MAX_PATH characters; longer names are cut to leave space
    // for the terminator.
    const std::size_t n = std::min<std::size_t>(name.size(), MAX_PATH - 1);
    std::copy(name.begin(), name.begin() + static_cast<std::ptrdiff_t>(n), lpbi->pszDisplayName);
    lpbi->pszDisplayName[n] = 0;
  }
  lpbi->iImage = 0;
  return browser.TakeResult();
}
