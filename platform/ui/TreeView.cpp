// The tree-view control: its messages and items.
#include <algorithm>
#include <atomic>

#include "TreeViewPrivate.h"
#include "platform/ui_display.h"
#include "platform/wstring.h"

namespace vyn {

namespace {

const SystemClass kTreeViewClass(WC_TREEVIEW, ControlProc<TreeView>);

constexpr int kCallbackTextSize = 260;

// Item handles are never reused within the process, so an old handle names no new item.
HTREEITEM newHandle() {
  static std::atomic<ULONG_PTR> next{0x00200000};
  return reinterpret_cast<HTREEITEM>(next.fetch_add(1));
}

bool isSpecial(HTREEITEM h) { return h == TVI_ROOT || h == TVI_FIRST || h == TVI_LAST || h == TVI_SORT; }

}  // namespace

TreeView::~TreeView() {
  if (m_checkImages) ImageList_Destroy(m_checkImages);
}

TreeView::Node* TreeView::Find(HTREEITEM handle) const {
  if (!handle || isSpecial(handle)) return nullptr;
  auto it = m_nodes.find(handle);
  return it == m_nodes.end() ? nullptr : it->second.get();
}

std::vector<HTREEITEM>& TreeView::ChildrenOf(HTREEITEM parent) {
  Node* node = Find(parent);
  return node ? node->children : m_roots;
}

TVITEMW TreeView::Describe(HTREEITEM handle) const {
  TVITEMW item{};
  if (const Node* node = Find(handle)) {
    item.mask = TVIF_HANDLE | TVIF_STATE | TVIF_PARAM;
    item.hItem = handle;
    item.state = node->state;
    item.stateMask = 0xFFFF;
    item.lParam = node->lParam;
  }
  return item;
}

LRESULT TreeView::NotifyTree(UINT code, UINT action, HTREEITEM oldItem, HTREEITEM newItem, POINT pt) {
  NMTREEVIEWW nm{};
  nm.action = action;
  nm.itemOld = Describe(oldItem);
  nm.itemNew = Describe(newItem);
  nm.ptDrag = pt;
  return Notify(nm.hdr, code);
}

std::u16string TreeView::Text(HTREEITEM handle) {
  Node* node = Find(handle);
  if (!node) return {};
  if (!node->textCallback) return node->text;
  char16_t buffer[kCallbackTextSize] = {};
  NMTVDISPINFOW info{};
  info.item.mask = TVIF_TEXT;
  info.item.hItem = handle;
  info.item.pszText = buffer;
  info.item.cchTextMax = kCallbackTextSize;
  info.item.lParam = node->lParam;
  info.item.state = node->state;
  Notify(info.hdr, TVN_GETDISPINFOW);
  node = Find(handle);
  if (!node) return {};
  std::u16string text = info.item.pszText && info.item.pszText != LPSTR_TEXTCALLBACKW
                            ? std::u16string(info.item.pszText, wcsnlen(info.item.pszText, kCallbackTextSize))
                            : std::u16string();
  if (info.item.mask & TVIF_DI_SETITEM) node->text = text, node->textCallback = false;
  return text;
}

int TreeView::Image(HTREEITEM handle, bool selected) {
  Node* node = Find(handle);
  if (!node) return -1;
  if (!(selected ? node->selectedImageCallback : node->imageCallback)) return selected ? node->selectedImage : node->image;
  NMTVDISPINFOW info{};
  info.item.mask = selected ? TVIF_SELECTEDIMAGE : TVIF_IMAGE;
  info.item.hItem = handle;
  info.item.lParam = node->lParam;
  info.item.state = node->state;
  Notify(info.hdr, TVN_GETDISPINFOW);
  return selected ? info.item.iSelectedImage : info.item.iImage;
}

HTREEITEM TreeView::Insert(const TVINSERTSTRUCTW& in) {
  HTREEITEM parent = (in.hParent == nullptr || in.hParent == TVI_ROOT) ? nullptr : in.hParent;
  if (parent && !Find(parent)) return nullptr;
  auto node = std::make_unique<Node>();
  node->handle = newHandle();
  node->parent = parent;
  const TVITEMW& item = in.item;
  if (item.mask & TVIF_TEXT) {
    node->textCallback = item.pszText == LPSTR_TEXTCALLBACKW;
    if (!node->textCallback) node->text = itemview::TextOf(item.pszText);
  }
  if (item.mask & TVIF_IMAGE) node->image = item.iImage, node->imageCallback = item.iImage == I_IMAGECALLBACK;
  if (item.mask & TVIF_SELECTEDIMAGE)
    node->selectedImage = item.iSelectedImage, node->selectedImageCallback = item.iSelectedImage == I_IMAGECALLBACK;
  if (item.mask & TVIF_PARAM) node->lParam = item.lParam;
  if (item.mask & TVIF_STATE) node->state = item.state & item.stateMask & ~static_cast<UINT>(TVIS_SELECTED);
  if (item.mask & TVIF_CHILDREN) node->childrenFlag = item.cChildren, node->childrenGiven = true;
  if ((Style() & TVS_CHECKBOXES) && !(node->state & TVIS_STATEIMAGEMASK)) node->state |= INDEXTOSTATEIMAGEMASK(1);

  std::vector<HTREEITEM>& siblings = ChildrenOf(parent);
  size_t position = siblings.size();
  if (in.hInsertAfter == TVI_FIRST) {
    position = 0;
  } else if (in.hInsertAfter == TVI_SORT && !node->textCallback) {
    position = 0;
    while (position < siblings.size() && _wcsicmp(Text(siblings[position]).c_str(), node->text.c_str()) <= 0)
      ++position;
  } else if (in.hInsertAfter && !isSpecial(in.hInsertAfter)) {
    auto it = std::find(siblings.begin(), siblings.end(), in.hInsertAfter);
    if (it == siblings.end()) return nullptr;  // not a sibling of the new item
    position = static_cast<size_t>(it - siblings.begin()) + 1;
  }
  const HTREEITEM handle = node->handle;
  siblings.insert(siblings.begin() + static_cast<ptrdiff_t>(position), handle);
  m_nodes.emplace(handle, std::move(node));
  Invalidate();
  return handle;
}

void TreeView::DeleteTree(HTREEITEM handle) {
  Node* node = Find(handle);
  if (!node) return;
  const std::vector<HTREEITEM> children = node->children;
  for (HTREEITEM child : children) DeleteTree(child);
  if (!Find(handle)) return;
  NotifyTree(TVN_DELETEITEMW, 0, handle, nullptr);
  node = Find(handle);
  if (!node) return;
  std::vector<HTREEITEM>& siblings = ChildrenOf(node->parent);
  siblings.erase(std::remove(siblings.begin(), siblings.end(), handle), siblings.end());
  if (m_dropHilite == handle) m_dropHilite = nullptr;
  if (m_editItem == handle) m_editor.End(false);
  if (m_caret == handle) m_caret = nullptr;
  m_nodes.erase(handle);
}

bool TreeView::Delete(HTREEITEM handle) {
  if (handle == nullptr || handle == TVI_ROOT) {
    m_editor.End(false);
    const std::vector<HTREEITEM> roots = m_roots;
    for (HTREEITEM root : roots) DeleteTree(root);
    m_top = 0;
    Invalidate();
    return true;
  }
  Node* node = Find(handle);
  if (!node) return false;
  // A selection inside the deleted branch moves to the next sibling, the previous one, or the
  // parent.
  bool selectionGone = false;
  for (HTREEITEM h = m_caret; h; h = Find(h) ? Find(h)->parent : nullptr)
    if (h == handle) selectionGone = true;
  HTREEITEM successor = nullptr;
  if (selectionGone) {
    const std::vector<HTREEITEM>& siblings = ChildrenOf(node->parent);
    auto it = std::find(siblings.begin(), siblings.end(), handle);
    if (it + 1 != siblings.end()) successor = *(it + 1);
    else if (it != siblings.begin()) successor = *(it - 1);
    else successor = node->parent;
  }
  DeleteTree(handle);
  if (selectionGone && Find(successor)) Select(successor, TVC_UNKNOWN);
  const int rows = static_cast<int>(VisibleItems().size());
  m_top = std::clamp(m_top, 0, std::max(0, rows - 1));
  Invalidate();
  return true;
}

bool TreeView::HasChildren(HTREEITEM handle) {
  Node* node = Find(handle);
  if (!node) return false;
  if (!node->children.empty()) return true;
  if (!node->childrenGiven) return false;
  if (node->childrenFlag != I_CHILDRENCALLBACK) return node->childrenFlag > 0;
  NMTVDISPINFOW info{};
  info.item.mask = TVIF_CHILDREN;
  info.item.hItem = handle;
  info.item.lParam = node->lParam;
  Notify(info.hdr, TVN_GETDISPINFOW);
  return info.item.cChildren > 0;
}

bool TreeView::GetItem(TVITEMW* out) {
  if (!out || !Find(out->hItem)) return false;
  const HTREEITEM handle = out->hItem;
  if (out->mask & TVIF_TEXT) itemview::CopyText(Text(handle), out->pszText, out->cchTextMax);
  if (out->mask & TVIF_IMAGE) out->iImage = Image(handle, false);
  if (out->mask & TVIF_SELECTEDIMAGE) out->iSelectedImage = Image(handle, true);
  if (out->mask & TVIF_CHILDREN) out->cChildren = HasChildren(handle) ? 1 : 0;
  Node* node = Find(handle);
  if (!node) return false;
  if (out->mask & TVIF_PARAM) out->lParam = node->lParam;
  if (out->mask & TVIF_STATE) out->state = node->state & out->stateMask;
  return true;
}

bool TreeView::SetItem(const TVITEMW& in) {
  Node* node = Find(in.hItem);
  if (!node) return false;
  if (in.mask & TVIF_TEXT) {
    node->textCallback = in.pszText == LPSTR_TEXTCALLBACKW;
    node->text = node->textCallback ? std::u16string() : itemview::TextOf(in.pszText);
  }
  if (in.mask & TVIF_IMAGE) node->image = in.iImage, node->imageCallback = in.iImage == I_IMAGECALLBACK;
  if (in.mask & TVIF_SELECTEDIMAGE)
    node->selectedImage = in.iSelectedImage, node->selectedImageCallback = in.iSelectedImage == I_IMAGECALLBACK;
  if (in.mask & TVIF_PARAM) node->lParam = in.lParam;
  if (in.mask & TVIF_CHILDREN) node->childrenFlag = in.cChildren, node->childrenGiven = true;
  if (in.mask & TVIF_STATE) node->state = (node->state & ~in.stateMask) | (in.state & in.stateMask);
  Invalidate();
  return true;
}

HTREEITEM TreeView::Next(UINT code, HTREEITEM handle) {
  auto sibling = [&](int step) -> HTREEITEM {
    Node* node = Find(handle);
    if (!node) return nullptr;
    const std::vector<HTREEITEM>& siblings = ChildrenOf(node->parent);
    auto it = std::find(siblings.begin(), siblings.end(), handle);
    const ptrdiff_t at = (it - siblings.begin()) + step;
    return at >= 0 && at < static_cast<ptrdiff_t>(siblings.size()) ? siblings[static_cast<size_t>(at)] : nullptr;
  };
  auto visible = [&](int step) -> HTREEITEM {
    const std::vector<HTREEITEM> rows = VisibleItems();
    auto it = std::find(rows.begin(), rows.end(), handle);
    if (it == rows.end()) return nullptr;
    const ptrdiff_t at = (it - rows.begin()) + step;
    return at >= 0 && at < static_cast<ptrdiff_t>(rows.size()) ? rows[static_cast<size_t>(at)] : nullptr;
  };
  switch (code) {
    case TVGN_ROOT: return m_roots.empty() ? nullptr : m_roots.front();
    case TVGN_NEXT: return sibling(1);
    case TVGN_PREVIOUS: return sibling(-1);
    case TVGN_PARENT: return Find(handle) ? Find(handle)->parent : nullptr;
    case TVGN_CHILD: {
      if (handle == nullptr || handle == TVI_ROOT) return m_roots.empty() ? nullptr : m_roots.front();
      Node* node = Find(handle);
      return node && !node->children.empty() ? node->children.front() : nullptr;
    }
    case TVGN_FIRSTVISIBLE: {
      const std::vector<HTREEITEM> rows = VisibleItems();
      return m_top < static_cast<int>(rows.size()) ? rows[static_cast<size_t>(m_top)] : nullptr;
    }
    case TVGN_NEXTVISIBLE: return visible(1);
    case TVGN_PREVIOUSVISIBLE: return visible(-1);
    case TVGN_LASTVISIBLE: {
      const std::vector<HTREEITEM> rows = VisibleItems();
      return rows.empty() ? nullptr : rows.back();
    }
    case TVGN_DROPHILITE: return m_dropHilite;
    case TVGN_CARET: return m_caret;
    default: return nullptr;
  }
}

bool TreeView::Expand(HTREEITEM handle, UINT code, bool byUser) {
  Node* node = Find(handle);
  if (!node) return false;
  const UINT action = code & TVE_TOGGLE;
  const bool expanded = (node->state & TVIS_EXPANDED) != 0;
  const bool expand = action == TVE_EXPAND || (action == TVE_TOGGLE && !expanded);
  if (action == 0) return false;
  if (expand == expanded && !(code & TVE_COLLAPSERESET)) return true;
  if (expand && !HasChildren(handle)) return false;
  node = Find(handle);
  if (!node) return false;
  // Once an item has been expanded, messages expand and collapse it without notifications.
  const bool notify = byUser || !(node->state & TVIS_EXPANDEDONCE);
  const UINT notifiedAction = expand ? TVE_EXPAND : TVE_COLLAPSE;
  if (notify && NotifyTree(TVN_ITEMEXPANDINGW, notifiedAction, nullptr, handle)) return false;
  node = Find(handle);
  if (!node) return false;
  if (expand) {
    node->state |= TVIS_EXPANDED | TVIS_EXPANDEDONCE;
  } else {
    node->state &= ~static_cast<UINT>(TVIS_EXPANDED);
    // A selection hidden by the collapse moves to the collapsed item.
    for (HTREEITEM h = m_caret ? Find(m_caret)->parent : nullptr; h; h = Find(h)->parent)
      if (h == handle) {
        Select(handle, TVC_UNKNOWN);
        break;
      }
    node = Find(handle);
    if (!node) return false;
    if (code & TVE_COLLAPSERESET) {
      const std::vector<HTREEITEM> children = node->children;
      for (HTREEITEM child : children) DeleteTree(child);
      if ((node = Find(handle))) node->state &= ~static_cast<UINT>(TVIS_EXPANDEDONCE);
    }
  }
  if (notify && Find(handle)) NotifyTree(TVN_ITEMEXPANDEDW, notifiedAction, nullptr, handle);
  const int rows = static_cast<int>(VisibleItems().size());
  m_top = std::clamp(m_top, 0, std::max(0, rows - 1));
  Invalidate();
  return true;
}

bool TreeView::Select(HTREEITEM handle, UINT action) {
  if (handle && !Find(handle)) return false;
  if (handle == m_caret) {
    if (handle) EnsureVisible(handle);
    return true;
  }
  const HTREEITEM old = Find(m_caret) ? m_caret : nullptr;
  if (NotifyTree(TVN_SELCHANGINGW, action, old, handle)) return false;
  if (handle && !Find(handle)) return false;
  if (Node* previous = Find(old)) previous->state &= ~static_cast<UINT>(TVIS_SELECTED);
  m_caret = handle;
  if (Node* now = Find(handle)) now->state |= TVIS_SELECTED;
  NotifyTree(TVN_SELCHANGEDW, action, Find(old) ? old : nullptr, Find(handle) ? handle : nullptr);
  if (Find(handle)) EnsureVisible(handle);
  Invalidate();
  return true;
}

bool TreeView::SetDropHilite(HTREEITEM handle) {
  if (handle && !Find(handle)) return false;
  if (Node* old = Find(m_dropHilite)) old->state &= ~static_cast<UINT>(TVIS_DROPHILITED);
  m_dropHilite = handle;
  if (Node* now = Find(handle)) now->state |= TVIS_DROPHILITED;
  Invalidate();
  return true;
}

bool TreeView::EnsureVisible(HTREEITEM handle) {
  Node* node = Find(handle);
  if (!node) return false;
  std::vector<HTREEITEM> ancestors;
  for (HTREEITEM h = node->parent; h; h = Find(h) ? Find(h)->parent : nullptr) ancestors.push_back(h);
  for (auto it = ancestors.rbegin(); it != ancestors.rend(); ++it) Expand(*it, TVE_EXPAND, false);
  const int row = RowOf(handle);
  if (row < 0) return false;
  const int per = std::max(1, VisibleCount());
  if (row < m_top) ScrollTo(row);
  else if (row >= m_top + per) ScrollTo(row - per + 1);
  return true;
}

void TreeView::SortChildren(HTREEITEM parent, bool recurse, PFNTVCOMPARE compare, LPARAM data) {
  if (parent && !Find(parent)) return;
  std::vector<HTREEITEM> children = ChildrenOf(parent);
  if (compare) {
    std::stable_sort(children.begin(), children.end(), [&](HTREEITEM a, HTREEITEM b) {
      return compare(Find(a)->lParam, Find(b)->lParam, data) < 0;
    });
  } else {
    std::vector<std::pair<std::u16string, HTREEITEM>> keyed;
    for (HTREEITEM child : children) keyed.emplace_back(Text(child), child);
    std::stable_sort(keyed.begin(), keyed.end(),
                     [](const auto& a, const auto& b) { return _wcsicmp(a.first.c_str(), b.first.c_str()) < 0; });
    for (size_t i = 0; i < keyed.size(); ++i) children[i] = keyed[i].second;
  }
  // Items deleted by a callback meanwhile are left out.
  children.erase(std::remove_if(children.begin(), children.end(), [&](HTREEITEM h) { return !Find(h); }),
                 children.end());
  if (parent && !Find(parent)) return;
  ChildrenOf(parent) = children;
  if (recurse)
    for (HTREEITEM child : children) SortChildren(child, true, compare, data);
  Invalidate();
}

HWND TreeView::EditLabel(HTREEITEM handle) {
  m_editor.End(true);
  if (!Find(handle)) return nullptr;
  if (GetFocus() != Handle()) SetFocus(Handle());
  EnsureVisible(handle);
  std::u16string text = Text(handle);
  NMTVDISPINFOW info{};
  info.item = Describe(handle);
  info.item.mask |= TVIF_TEXT;
  info.item.pszText = text.data();
  info.item.cchTextMax = static_cast<int>(text.size()) + 1;
  if (Notify(info.hdr, TVN_BEGINLABELEDITW) || !Find(handle)) return nullptr;
  const int row = RowOf(handle);
  if (row < 0) return nullptr;
  RECT client;
  GetClientRect(Handle(), &client);
  RECT r = Parts(handle, row).label;
  r.right = std::min<LONG>(std::max<LONG>(r.right + 16, r.left + 60), client.right);
  m_editItem = handle;
  return m_editor.Begin(Handle(), r, Text(handle), m_font, [this](const std::u16string* edited) {
    const HTREEITEM item = m_editItem;
    m_editItem = nullptr;
    if (!Find(item)) return;
    std::u16string value = edited ? *edited : std::u16string();
    NMTVDISPINFOW done{};
    done.item = Describe(item);
    done.item.mask |= TVIF_TEXT;
    done.item.pszText = edited ? value.data() : nullptr;
    done.item.cchTextMax = static_cast<int>(value.size()) + 1;
    // The parent accepts the new label by answering TRUE.
    if (Notify(done.hdr, TVN_ENDLABELEDITW) && edited && Find(item)) {
      Find(item)->text = value;
      Find(item)->textCallback = false;
      Invalidate();
    }
  });
}

LRESULT TreeView::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
  const POINT pt{static_cast<SHORT>(LOWORD(lParam)), static_cast<SHORT>(HIWORD(lParam))};
  const auto item = reinterpret_cast<HTREEITEM>(lParam);
  switch (message) {
    case TVM_INSERTITEMW:
      return reinterpret_cast<LRESULT>(lParam ? Insert(*reinterpret_cast<const TVINSERTSTRUCTW*>(lParam)) : nullptr);
    case TVM_DELETEITEM:
      return Delete(item);
    case TVM_GETITEMW:
      return GetItem(reinterpret_cast<TVITEMW*>(lParam));
    case TVM_SETITEMW:
      return lParam && SetItem(*reinterpret_cast<const TVITEMW*>(lParam));
    case TVM_GETNEXTITEM:
      return reinterpret_cast<LRESULT>(Next(static_cast<UINT>(wParam), item));
    case TVM_EXPAND:
      return Expand(item, static_cast<UINT>(wParam), false);
    case TVM_SELECTITEM:
      switch (wParam) {
        case TVGN_CARET: return Select(item, TVC_UNKNOWN);
        case TVGN_DROPHILITE: return SetDropHilite(item);
        case TVGN_FIRSTVISIBLE: {
          if (!EnsureVisible(item)) return FALSE;
          ScrollTo(RowOf(item));
          return TRUE;
        }
        default: return FALSE;
      }
    case TVM_ENSUREVISIBLE:
      return EnsureVisible(item);
    case TVM_GETCOUNT:
      return static_cast<LRESULT>(m_nodes.size());
    case TVM_GETVISIBLECOUNT:
      return VisibleCount();
    case TVM_GETINDENT:
      return m_indent;
    case TVM_SETINDENT:
      m_indent = std::max(static_cast<int>(wParam), 4);
      Invalidate();
      return 0;
    case TVM_GETITEMHEIGHT:
      return RowHeight();
    case TVM_SETITEMHEIGHT: {
      const int old = RowHeight();
      m_itemHeight = static_cast<int>(static_cast<SHORT>(LOWORD(wParam)));
      if (m_itemHeight < 1) m_itemHeight = -1;
      Invalidate();
      return old;
    }
    case TVM_SETIMAGELIST: {
      if (wParam != TVSIL_NORMAL && wParam != TVSIL_STATE) return 0;
      HIMAGELIST old = m_images[wParam];
      m_images[wParam] = reinterpret_cast<HIMAGELIST>(lParam);
      Invalidate();
      return reinterpret_cast<LRESULT>(old);
    }
    case TVM_GETIMAGELIST:
      return wParam == TVSIL_NORMAL || wParam == TVSIL_STATE ? reinterpret_cast<LRESULT>(m_images[wParam]) : 0;
    case TVM_GETITEMRECT: {
      auto* r = reinterpret_cast<RECT*>(lParam);
      if (!r) return FALSE;
      const HTREEITEM handle = *reinterpret_cast<HTREEITEM*>(lParam);
      const int row = RowOf(handle);
      if (row < 0) return FALSE;
      const RowParts parts = Parts(handle, row);
      *r = wParam ? parts.label : parts.line;
      return TRUE;
    }
    case TVM_HITTEST:
      return reinterpret_cast<LRESULT>(lParam ? HitTest(reinterpret_cast<TVHITTESTINFO*>(lParam)) : nullptr);
    case TVM_SORTCHILDREN:
      if (item && item != TVI_ROOT && !Find(item)) return FALSE;
      SortChildren(item == TVI_ROOT ? nullptr : item, wParam != 0, nullptr, 0);
      return TRUE;
    case TVM_SORTCHILDRENCB: {
      auto* sort = reinterpret_cast<const TVSORTCB*>(lParam);
      if (!sort || !sort->lpfnCompare || (sort->hParent && sort->hParent != TVI_ROOT && !Find(sort->hParent)))
        return FALSE;
      SortChildren(sort->hParent == TVI_ROOT ? nullptr : sort->hParent, wParam != 0, sort->lpfnCompare, sort->lParam);
      return TRUE;
    }
    case TVM_EDITLABELW:
      return reinterpret_cast<LRESULT>(EditLabel(item));
    case TVM_GETEDITCONTROL:
      return reinterpret_cast<LRESULT>(m_editor.Window());
    case TVM_ENDEDITLABELNOW: {
      const bool running = m_editor.Window() != nullptr;
      m_editor.End(wParam == 0);
      return running;
    }
    case TVM_CREATEDRAGIMAGE: {
      const int row = RowOf(item);
      if (row < 0) return 0;
      return reinterpret_cast<LRESULT>(itemview::MakeDragImage(m_images[TVSIL_NORMAL], Image(item, false), Text(item),
                                                               m_font, GetSysColor(COLOR_WINDOWTEXT), RowHeight()));
    }
    case TVM_SETBKCOLOR: {
      const COLORREF old = m_bkColor;
      m_bkColor = static_cast<COLORREF>(lParam);
      Invalidate();
      return static_cast<LRESULT>(old);
    }
    case TVM_GETBKCOLOR:
      return static_cast<LRESULT>(m_bkColor);
    case TVM_SETTEXTCOLOR: {
      const COLORREF old = m_textColor;
      m_textColor = static_cast<COLORREF>(lParam);
      Invalidate();
      return static_cast<LRESULT>(old);
    }
    case TVM_GETTEXTCOLOR:
      return static_cast<LRESULT>(m_textColor);
    case TVM_GETITEMSTATE: {
      Node* node = Find(reinterpret_cast<HTREEITEM>(wParam));
      return node ? static_cast<LRESULT>(node->state & static_cast<UINT>(lParam)) : 0;
    }
    case WM_CREATE:
      if (Style() & TVS_CHECKBOXES) MakeCheckBoxImages();
      return 0;
    case WM_SETFONT:
      m_font = reinterpret_cast<HFONT>(wParam);
      if (lParam) Invalidate();
      return 0;
    case WM_GETFONT:
      return reinterpret_cast<LRESULT>(m_font);
    case WM_SETREDRAW:
      m_redraw = wParam != 0;
      if (m_redraw) Invalidate();
      return 0;
    case WM_ERASEBKGND:
      return 1;
    case WM_PAINT:
      Paint();
      return 0;
    case WM_GETDLGCODE:
      return DLGC_WANTARROWS | DLGC_WANTCHARS;
    case WM_SETFOCUS:
    case WM_KILLFOCUS: {
      NMHDR nm{};
      Notify(nm, message == WM_SETFOCUS ? NM_SETFOCUS : NM_KILLFOCUS);
      Invalidate();
      return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
      OnButtonDown(pt, message == WM_RBUTTONDOWN);
      return 0;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
      OnButtonUp(pt, message == WM_RBUTTONUP);
      return 0;
    case WM_LBUTTONDBLCLK:
      OnDoubleClick(pt);
      return 0;
    case WM_RBUTTONDBLCLK: {
      NMHDR nm{};
      Notify(nm, NM_RDBLCLK);
      return 0;
    }
    case WM_MOUSEMOVE:
      OnMouseMove(pt, static_cast<UINT>(wParam));
      return 0;
    case WM_CAPTURECHANGED:
      if (reinterpret_cast<HWND>(lParam) != Handle()) m_pressed = false;
      return 0;
    case WM_MOUSEWHEEL:
      ScrollTo(m_top - static_cast<SHORT>(HIWORD(wParam)) / 120 * 3);
      return 0;
    case WM_KEYDOWN:
      OnKeyDown(static_cast<UINT>(wParam));
      return 0;
    case WM_CHAR:
      // '+' and '-' from the main keyboard expand and collapse as the keypad keys do.
      if ((wParam == u'+' || wParam == u'-') && Find(m_caret)) Expand(m_caret, wParam == u'+' ? TVE_EXPAND : TVE_COLLAPSE, true);
      return 0;
    case WM_DESTROY:
      m_editor.End(false);
      Delete(TVI_ROOT);
      return Default(message, wParam, lParam);
    default:
      return Default(message, wParam, lParam);
  }
}

}  // namespace vyn
