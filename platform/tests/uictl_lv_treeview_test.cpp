#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "uictl_lv_util.h"

using uictl_lv::ParentWindow;

namespace {

// One tree notification as the parent saw it.
struct TreeSeen {
  UINT code;
  UINT action;
  HTREEITEM oldItem;
  HTREEITEM newItem;
  UINT newState;
  std::u16string text;
  bool hasText;
};

class UiCtlLvTree : public uictl_lv::HeadlessDisplay {
 protected:
  HWND Make(ParentWindow& parent, DWORD style) {
    parent.answer = [this](NMHDR* nm) -> LRESULT { return Record(nm); };
    HWND tree = CreateWindowEx(0, WC_TREEVIEW, u"", WS_CHILD | WS_VISIBLE | style, 10, 10, 250, 200, parent.hwnd(),
                               reinterpret_cast<HMENU>(static_cast<ULONG_PTR>(9)), nullptr, nullptr);
    EXPECT_NE(tree, nullptr);
    return tree;
  }
  LRESULT Record(NMHDR* nm) {
    TreeSeen s{nm->code, 0, nullptr, nullptr, 0, u"", false};
    if (nm->code == TVN_BEGINLABELEDITW || nm->code == TVN_ENDLABELEDITW || nm->code == TVN_GETDISPINFOW) {
      auto* info = reinterpret_cast<NMTVDISPINFOW*>(nm);
      s.newItem = info->item.hItem;
      s.hasText = info->item.pszText != nullptr;
      if (s.hasText && nm->code != TVN_GETDISPINFOW) s.text = info->item.pszText;
    } else if (nm->code <= TVN_FIRST - 50 && nm->code >= TVN_FIRST - 58) {
      auto* tv = reinterpret_cast<NMTREEVIEWW*>(nm);
      s.action = tv->action;
      s.oldItem = tv->itemOld.hItem;
      s.newItem = tv->itemNew.hItem;
      s.newState = tv->itemNew.state;
    }
    seen.push_back(s);
    return answer ? answer(nm) : 0;
  }
  std::vector<TreeSeen> Of(UINT code) const {
    std::vector<TreeSeen> out;
    for (const TreeSeen& s : seen)
      if (s.code == code) out.push_back(s);
    return out;
  }
  static HTREEITEM Add(HWND tree, HTREEITEM parent, const char16_t* text, HTREEITEM after = TVI_LAST, LPARAM p = 0) {
    TVINSERTSTRUCTW in{};
    in.hParent = parent;
    in.hInsertAfter = after;
    in.item.mask = TVIF_TEXT | TVIF_PARAM;
    in.item.pszText = const_cast<LPWSTR>(text);
    in.item.lParam = p;
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&in)));
  }
  static HTREEITEM Next(HWND tree, UINT code, HTREEITEM item) {
    return reinterpret_cast<HTREEITEM>(SendMessage(tree, TVM_GETNEXTITEM, code, reinterpret_cast<LPARAM>(item)));
  }
  static std::u16string Text(HWND tree, HTREEITEM item) {
    char16_t buffer[64] = {};
    TVITEMW tv{};
    tv.mask = TVIF_TEXT;
    tv.hItem = item;
    tv.pszText = buffer;
    tv.cchTextMax = 64;
    if (!SendMessage(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv))) return u"<none>";
    return buffer;
  }
  static std::vector<std::u16string> Children(HWND tree, HTREEITEM parent) {
    std::vector<std::u16string> out;
    for (HTREEITEM h = Next(tree, TVGN_CHILD, parent); h; h = Next(tree, TVGN_NEXT, h)) out.push_back(Text(tree, h));
    return out;
  }
  static UINT State(HWND tree, HTREEITEM item, UINT mask = 0xFFFF) {
    return static_cast<UINT>(SendMessage(tree, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), mask));
  }
  static RECT Rect(HWND tree, HTREEITEM item, BOOL labelOnly) {
    RECT r{};
    *reinterpret_cast<HTREEITEM*>(&r) = item;
    if (!SendMessage(tree, TVM_GETITEMRECT, static_cast<WPARAM>(labelOnly), reinterpret_cast<LPARAM>(&r)))
      return RECT{-1, -1, -1, -1};
    return r;
  }

  std::vector<TreeSeen> seen;
  std::function<LRESULT(NMHDR*)> answer;
};

TEST_F(UiCtlLvTree, ItemsAreInsertedRelatedSortedAndDeleted) {
  ParentWindow parent;
  HWND tree = Make(parent, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT);
  HTREEITEM b = Add(tree, TVI_ROOT, u"b");
  HTREEITEM a = Add(tree, TVI_ROOT, u"a", TVI_FIRST);
  HTREEITEM c = Add(tree, nullptr, u"c", b);
  ASSERT_TRUE(a && b && c);
  EXPECT_EQ(Children(tree, TVI_ROOT), (std::vector<std::u16string>{u"a", u"b", u"c"}));
  HTREEITEM b2 = Add(tree, b, u"b2", TVI_LAST, 22);
  Add(tree, b, u"b3");
  Add(tree, b, u"b1", TVI_FIRST);
  Add(tree, b, u"b25", TVI_SORT);  // sorted among the others: between b2 and b3
  EXPECT_EQ(Children(tree, b), (std::vector<std::u16string>{u"b1", u"b2", u"b25", u"b3"}));
  EXPECT_EQ(Add(tree, b, u"x", a), nullptr);  // "insert after" must be a sibling
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 7);

  struct Relation {
    UINT code;
    HTREEITEM from, to;
  } relations[] = {
      {TVGN_ROOT, nullptr, a},   {TVGN_NEXT, a, b},       {TVGN_PREVIOUS, b, a}, {TVGN_PREVIOUS, a, nullptr},
      {TVGN_PARENT, b2, b},      {TVGN_PARENT, b, nullptr}, {TVGN_NEXT, c, nullptr}, {TVGN_CHILD, a, nullptr},
      {TVGN_FIRSTVISIBLE, nullptr, a}, {TVGN_NEXTVISIBLE, b, c},  // b is collapsed
      {TVGN_LASTVISIBLE, nullptr, c},  {TVGN_CARET, nullptr, nullptr},
  };
  for (const Relation& r : relations) EXPECT_EQ(Next(tree, r.code, r.from), r.to) << r.code;

  TVITEMW item{};
  item.mask = TVIF_PARAM | TVIF_CHILDREN | TVIF_STATE;
  item.stateMask = 0xFFFF;
  item.hItem = b2;
  ASSERT_TRUE(SendMessage(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
  EXPECT_EQ(item.lParam, 22);
  EXPECT_EQ(item.cChildren, 0);
  item.hItem = b;
  SendMessage(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
  EXPECT_EQ(item.cChildren, 1);
  TVITEMW rename{};
  rename.mask = TVIF_TEXT;
  rename.hItem = b2;
  rename.pszText = const_cast<LPWSTR>(u"zz");
  ASSERT_TRUE(SendMessage(tree, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&rename)));

  ASSERT_TRUE(SendMessage(tree, TVM_SORTCHILDREN, FALSE, reinterpret_cast<LPARAM>(b)));
  EXPECT_EQ(Children(tree, b), (std::vector<std::u16string>{u"b1", u"b25", u"b3", u"zz"}));
  // Sorting with a callback, by item data, descending.
  HTREEITEM r = Add(tree, TVI_ROOT, u"r");
  for (int i = 1; i <= 3; ++i) Add(tree, r, std::u16string(1, static_cast<char16_t>(u'0' + i)).c_str(), TVI_LAST, i);
  TVSORTCB sort{r, [](LPARAM x, LPARAM y, LPARAM) -> int { return static_cast<int>(y - x); }, 0};
  ASSERT_TRUE(SendMessage(tree, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort)));
  EXPECT_EQ(Children(tree, r), (std::vector<std::u16string>{u"3", u"2", u"1"}));

  // Deleting a branch reports every item in it; its handles are refused afterwards.
  seen.clear();
  ASSERT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b)));
  EXPECT_EQ(Of(TVN_DELETEITEMW).size(), 5u);
  EXPECT_EQ(Of(TVN_DELETEITEMW).back().oldItem, b);
  EXPECT_EQ(Text(tree, b2), u"<none>");
  EXPECT_FALSE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(b)));
  EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(b)));
  EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(b2)));
  EXPECT_EQ(Add(tree, b, u"orphan"), nullptr);
  EXPECT_EQ(Next(tree, TVGN_NEXT, b2), nullptr);
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 6);
  ASSERT_TRUE(SendMessage(tree, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(TVI_ROOT)));
  EXPECT_EQ(SendMessage(tree, TVM_GETCOUNT, 0, 0), 0);
}

TEST_F(UiCtlLvTree, ExpandingAndSelectingNotifyTheParent) {
  ParentWindow parent;
  HWND tree = Make(parent, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_SHOWSELALWAYS);
  HTREEITEM top = Add(tree, TVI_ROOT, u"Plant");
  HTREEITEM child = Add(tree, top, u"Line 1");
  HTREEITEM leaf = Add(tree, child, u"Motor");
  Add(tree, TVI_ROOT, u"Other");

  ASSERT_TRUE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top)));
  ASSERT_EQ(Of(TVN_ITEMEXPANDINGW).size(), 1u);
  EXPECT_EQ(Of(TVN_ITEMEXPANDINGW)[0].action, static_cast<UINT>(TVE_EXPAND));
  EXPECT_EQ(Of(TVN_ITEMEXPANDINGW)[0].newItem, top);
  ASSERT_EQ(Of(TVN_ITEMEXPANDEDW).size(), 1u);
  EXPECT_TRUE(Of(TVN_ITEMEXPANDEDW)[0].newState & TVIS_EXPANDED);
  EXPECT_EQ(State(tree, top, TVIS_EXPANDED | TVIS_EXPANDEDONCE), static_cast<UINT>(TVIS_EXPANDED | TVIS_EXPANDEDONCE));
  EXPECT_EQ(Next(tree, TVGN_NEXTVISIBLE, top), child);
  // Once expanded, the messages change it quietly.
  seen.clear();
  SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(top));
  SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(top));
  EXPECT_TRUE(Of(TVN_ITEMEXPANDINGW).empty());
  EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(leaf)));  // no children

  // A refused first expansion leaves the item collapsed.
  answer = [](NMHDR* nm) -> LRESULT { return nm->code == TVN_ITEMEXPANDINGW; };
  EXPECT_FALSE(SendMessage(tree, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(child)));
  EXPECT_EQ(State(tree, child, TVIS_EXPANDED), 0u);
  answer = nullptr;

  // Selecting a hidden item expands its parents; the notifications carry old and new.
  seen.clear();
  ASSERT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(leaf)));
  EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), leaf);
  EXPECT_TRUE(State(tree, child, TVIS_EXPANDED));
  EXPECT_TRUE(State(tree, leaf, TVIS_SELECTED));
  auto changed = Of(TVN_SELCHANGEDW);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].newItem, leaf);
  EXPECT_EQ(changed[0].oldItem, nullptr);
  EXPECT_EQ(changed[0].action, static_cast<UINT>(TVC_UNKNOWN));
  answer = [](NMHDR* nm) -> LRESULT { return nm->code == TVN_SELCHANGINGW; };
  EXPECT_FALSE(SendMessage(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(top)));
  EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), leaf);
  answer = nullptr;
  // Collapsing hides the selection: it moves to the collapsed item.
  SendMessage(tree, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(top));
  EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), top);
  EXPECT_EQ(State(tree, leaf, TVIS_SELECTED), 0u);
  ASSERT_TRUE(SendMessage(tree, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(top)));
  EXPECT_EQ(Next(tree, TVGN_DROPHILITE, nullptr), top);
  EXPECT_TRUE(State(tree, top, TVIS_DROPHILITED));
  // Rectangles exist for visible items only.
  EXPECT_EQ(Rect(tree, leaf, TRUE).left, -1);
  const RECT line = Rect(tree, top, FALSE);
  const RECT label = Rect(tree, top, TRUE);
  EXPECT_EQ(line.left, 0);
  EXPECT_GT(label.left, 0);
  EXPECT_EQ(label.top, line.top);
}

TEST_F(UiCtlLvTree, ClicksAndKeysExpandSelectAndCheck) {
  ParentWindow parent;
  HWND tree = Make(parent, TVS_HASLINES | TVS_HASBUTTONS | TVS_LINESATROOT | TVS_CHECKBOXES);
  HTREEITEM top = Add(tree, TVI_ROOT, u"Plant");
  HTREEITEM first = Add(tree, top, u"Line 1");
  HTREEITEM second = Add(tree, top, u"Line 2");
  Add(tree, first, u"Motor");
  uiwin_test::Drain();
  EXPECT_EQ(State(tree, top, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

  // The button left of the item expands it.
  TVHITTESTINFO hit{};
  const RECT line = Rect(tree, top, FALSE);
  for (hit.pt = {1, (line.top + line.bottom) / 2}; hit.pt.x < 40; ++hit.pt.x) {
    SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
    if (hit.flags & TVHT_ONITEMBUTTON) break;
  }
  ASSERT_TRUE(hit.flags & TVHT_ONITEMBUTTON);
  EXPECT_EQ(hit.hItem, top);
  uictl_lv::Click(tree, hit.pt.x, hit.pt.y);
  ASSERT_EQ(Of(TVN_ITEMEXPANDINGW).size(), 1u);
  EXPECT_EQ(Of(TVN_ITEMEXPANDEDW).size(), 1u);
  EXPECT_TRUE(State(tree, top, TVIS_EXPANDED));
  EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), nullptr);  // the button does not select

  // A click on a label selects by mouse.
  seen.clear();
  const RECT label = Rect(tree, second, TRUE);
  uictl_lv::Click(tree, label.left + 3, label.top + 3);
  auto changed = Of(TVN_SELCHANGEDW);
  ASSERT_EQ(changed.size(), 1u);
  EXPECT_EQ(changed[0].newItem, second);
  EXPECT_EQ(changed[0].action, static_cast<UINT>(TVC_BYMOUSE));
  EXPECT_EQ(Of(static_cast<UINT>(NM_CLICK)).size(), 1u);
  EXPECT_EQ(GetFocus(), tree);

  // The check box toggles with a click and with the space bar.
  hit.pt = {Rect(tree, second, TRUE).left - 8, label.top + 3};
  SendMessage(tree, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
  ASSERT_TRUE(hit.flags & TVHT_ONITEMSTATEICON);
  uictl_lv::Click(tree, hit.pt.x, hit.pt.y);
  EXPECT_EQ(State(tree, second, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(2));
  uictl_lv::Key(VK_SPACE);
  EXPECT_EQ(State(tree, second, TVIS_STATEIMAGEMASK), INDEXTOSTATEIMAGEMASK(1));

  struct Step {
    BYTE key;
    HTREEITEM caret;
    bool firstExpanded;
  } steps[] = {
      {VK_UP, first, false},     {VK_RIGHT, first, true},  {VK_DOWN, nullptr, true},  // the motor
      {VK_LEFT, first, true},    {VK_SUBTRACT, first, false}, {VK_ADD, first, true},
      {VK_HOME, top, true},      {VK_END, second, true},
  };
  HTREEITEM motor = Next(tree, TVGN_CHILD, first);
  for (const Step& s : steps) {
    uictl_lv::Key(s.key);
    EXPECT_EQ(Next(tree, TVGN_CARET, nullptr), s.caret ? s.caret : motor) << int(s.key);
    EXPECT_EQ(State(tree, first, TVIS_EXPANDED) != 0, s.firstExpanded) << int(s.key);
  }
  EXPECT_EQ(Of(TVN_KEYDOWN).size(), std::size(steps) + 1);
}

TEST_F(UiCtlLvTree, LabelsAreEditedAndAcceptedByTheParent) {
  ParentWindow parent;
  HWND tree = Make(parent, TVS_HASLINES | TVS_EDITLABELS);
  HTREEITEM item = Add(tree, TVI_ROOT, u"Recipe");
  answer = [](NMHDR* nm) -> LRESULT { return nm->code == TVN_ENDLABELEDITW; };
  HWND edit = reinterpret_cast<HWND>(SendMessage(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item)));
  ASSERT_NE(edit, nullptr);
  EXPECT_EQ(reinterpret_cast<HWND>(SendMessage(tree, TVM_GETEDITCONTROL, 0, 0)), edit);
  ASSERT_EQ(Of(TVN_BEGINLABELEDITW).size(), 1u);
  EXPECT_EQ(Of(TVN_BEGINLABELEDITW)[0].text, u"Recipe");
  uictl_lv::Key('A');
  uictl_lv::Key(VK_RETURN);
  auto ended = Of(TVN_ENDLABELEDITW);
  ASSERT_EQ(ended.size(), 1u);
  EXPECT_EQ(ended[0].newItem, item);
  EXPECT_EQ(ended[0].text, u"a");
  EXPECT_EQ(Text(tree, item), u"a");
  EXPECT_FALSE(IsWindow(edit));
  // Cancelled through TVM_ENDEDITLABELNOW: no text.
  SendMessage(tree, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
  EXPECT_TRUE(SendMessage(tree, TVM_ENDEDITLABELNOW, TRUE, 0));
  ASSERT_EQ(Of(TVN_ENDLABELEDITW).size(), 2u);
  EXPECT_FALSE(Of(TVN_ENDLABELEDITW)[1].hasText);
  EXPECT_EQ(Text(tree, item), u"a");
}

}  // namespace
