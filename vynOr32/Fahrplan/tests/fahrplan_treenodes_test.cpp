// The scheduler tree's items in a tree control: lazy expansion, captions, pictures, deleting.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ProjektTesting.h"
#include "platform/ui.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FahrplanAuswahl.h"
#include "vynor/Fahrplan/FPScheduleTree.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Fahrplan/FpmTreeItems.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Fahrplan/TimeModel.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Users/UserListe.h"

namespace {

// Labels and captions are compared as std::string, which gtest prints as readable text when an
// expectation fails.
std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

// Group "G" with the schedule "S" (sub-schedules "B" and "A") and the time model "M", in a tree.
class TreeNodes : public testing::Test {
 protected:
  // The objects come first, then the windows: the frame must exist before the tree can be created
  // as its child, and the tree before it can be filled. The fill builds no group nodes yet; these
  // appear as the nodes above them are opened.
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    m_projekt.SetUserListe(&m_users);
    m_storage.GetSettings(FALSE)->InitRootRights();  // as a loaded storage holds them
    m_pGroup = new CTechGroup(&m_projekt);
    m_pGroup->SetName(u"G");
    ASSERT_TRUE(m_storage.AddTechGroup(m_pGroup));
    m_pS = Schedule(u"S", CString());
    Schedule(u"B", u"S");
    Schedule(u"A", u"S");
    auto* pModel = new CTimeModel(&m_projekt, u"G");
    pModel->SetName(u"M");
    ASSERT_TRUE(m_pGroup->AddTimeModel(pModel));
    ASSERT_TRUE(m_frame.CreateEx(0, nullptr, u"frame", WS_POPUP | WS_VISIBLE, 0, 0, 400, 400, nullptr, nullptr));
    ASSERT_TRUE(m_tree.Create(WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 380), &m_frame, 100));
    ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
  }
  // The child window goes before its parent, since destroying the frame would take the tree's
  // window with it. The project's pointers are cleared while the user list and the storage still
  // live, as both members are destroyed before the project.
  void TearDown() override {
    m_tree.DestroyWindow();
    m_frame.DestroyWindow();
    m_projekt.SetUserListe(nullptr);
    m_projekt.SetScheduler(nullptr);
  }

  CFahrplan* Schedule(const char16_t* pszName, const CString& strParentPath) {
    auto* pFahrplan = new CFahrplan(&m_projekt, strParentPath.IsEmpty() ? CString(u"G") : u"G." + strParentPath);
    pFahrplan->SetName(pszName, FALSE);
    EXPECT_TRUE(m_pGroup->AddFahrplan(pFahrplan, strParentPath));
    return pFahrplan;
  }

  // The labels of the node's children, each with its picture and, for an item, its caption.
  std::vector<std::string> Children(HTREEITEM hParent) const {
    std::vector<std::string> out;
    for (HTREEITEM h = m_tree.GetChildItem(hParent); h != nullptr; h = m_tree.GetNextSiblingItem(h)) {
      int nImage = 0;
      int nSelected = 0;
      // The control hands out both picture indices; just the normal one goes into the line.
      m_tree.GetItemImage(h, nImage, nSelected);
      // A line reads "label picture caption". A node without an item, such as the placeholder,
      // ends after the picture: "... 2". An item with an empty caption still adds the blank, which
      // is why the groups folder reads "Time model groups 19 " with a trailing space.
      std::string line = Utf8(m_tree.GetItemText(h)) + " " + std::to_string(nImage);
      if (const CFPMBaseItem* pItem = CFPMBaseItem::ItemOf(m_tree, h)) line += " " + Utf8(pItem->GetCaption());
      out.push_back(line);
    }
    return out;
  }
  // Looks at direct children and compares the whole label. A parent that has not been opened holds
  // just its placeholder, so the answer is null until the parent is expanded.
  HTREEITEM Child(HTREEITEM hParent, const char16_t* pszText) const {
    for (HTREEITEM h = m_tree.GetChildItem(hParent); h != nullptr; h = m_tree.GetNextSiblingItem(h)) {
      if (m_tree.GetItemText(h) == pszText) return h;
    }
    return nullptr;
  }
  // What the control tells the item when the operator opens or closes the node.
  void Toggle(HTREEITEM hNode, UINT nAction) {
    // The handler is called directly and the control's own Expand is bypassed, so what the tests
    // see afterwards is the work of OnItemExpanding alone. The node must carry an item: the result
    // of ItemOf is used without a null check, so a placeholder must not be passed.
    NMTREEVIEW notify{};
    notify.action = nAction;
    notify.itemNew.hItem = hNode;
    CFPMBaseItem::ItemOf(m_tree, hNode)->OnItemExpanding(notify);
  }
  int Picture(HTREEITEM hNode) const {
    int nImage = 0;
    int nSelected = 0;
    m_tree.GetItemImage(hNode, nImage, nSelected);
    return nImage;
  }
  // The group node under the expanded groups folder.
  HTREEITEM GroupNode() {
    // The root has to be opened first, because the groups folder does not exist as a node before
    // that; opening the folder then replaces its placeholder with the groups. The fixture has one
    // group, so the first child is "G".
    m_tree.Expand(m_tree.GetRoot(), TVE_EXPAND);
    m_tree.Expand(m_tree.GetGroupsFolder(), TVE_EXPAND);
    return m_tree.GetChildItem(m_tree.GetGroupsFolder());
  }

  // Declared ahead of the window members, so it is constructed before them and destroyed after
  // them.
  projekt_test::Display m_display;
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CUserListe m_users{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CTechGroup* m_pGroup = nullptr;
  CFahrplan* m_pS = nullptr;
  CWnd m_frame;
  CFpmTreeSelection m_tree;
};

TEST_F(TreeNodes, TheRootOpensIntoTheFoldersTheUserMaySeeAndTheCalendar) {
  const HTREEITEM hRoot = m_tree.GetRoot();
  // Until it is opened, a node holds one placeholder child, which gives the control something to
  // expand. The same shows one level down: opening the root creates the groups folder but not the
  // groups.
  EXPECT_EQ(Children(hRoot), (std::vector<std::string>{"... 2"}));
  m_tree.Expand(hRoot, TVE_EXPAND);
  EXPECT_EQ(Children(hRoot), (std::vector<std::string>{"Time model groups 19 ", "Events 9 Events", "Calendar 17 Calendar"}));
  EXPECT_EQ(Children(m_tree.GetGroupsFolder()), (std::vector<std::string>{"... 2"}));
  // A second fill without a collapse adds nothing.
  EXPECT_FALSE(CFPMBaseItem::ItemOf(m_tree, hRoot)->FillChildren(hRoot));
  EXPECT_EQ(Children(hRoot).size(), 3u);
}

TEST_F(TreeNodes, AFolderTheSettingsHideIsLeftOut) {
  CBaseRights* pRights = nullptr;
  // Lookup yields a pointer to the rights object the settings hold, so the change below takes
  // effect there. It is made before the root's first expansion, when the folders are built.
  ASSERT_TRUE(m_storage.GetSettings(FALSE)->GetRootRights().Lookup(kFpmItemGroup, pRights));
  pRights->DisplayLevel = 5;  // the active user holds no level 5
  m_tree.Expand(m_tree.GetRoot(), TVE_EXPAND);
  EXPECT_EQ(Children(m_tree.GetRoot()), (std::vector<std::string>{"Events 9 Events", "Calendar 17 Calendar"}));
}

// A collapse removes the real children, so handles to nodes below the group are invalid after it.
// The filled mark is cleared with them; if it stayed set, the next expansion would be refused as a
// second fill and the placeholder would remain.
TEST_F(TreeNodes, ACollapsePutsThePlaceholderBackAndTheNextExpandFillsOnce) {
  const HTREEITEM hGroup = GroupNode();
  ASSERT_NE(hGroup, nullptr);
  EXPECT_EQ(Children(m_tree.GetGroupsFolder()), (std::vector<std::string>{"G 3 G"}));
  Toggle(hGroup, TVE_EXPAND);
  const std::vector<std::string> opened{"Schedules 26 G", "Time models 1 G"};
  EXPECT_EQ(Children(hGroup), opened);
  Toggle(hGroup, TVE_COLLAPSE);
  EXPECT_EQ(Children(hGroup), (std::vector<std::string>{"... 2"}));
  EXPECT_FALSE(CFPMBaseItem::ItemOf(m_tree, hGroup)->AreChildrenFilled());
  Toggle(hGroup, TVE_EXPAND);
  EXPECT_EQ(Children(hGroup), opened);
}

// Bit 0x2 stands for the schedules folder and bit 0x8 for the time models folder; 0xA is both
// together. No mask here hides the group node itself.
TEST_F(TreeNodes, TheKindMaskChoosesTheGroupsFolders) {
  const struct {
    WORD wMask;
    std::vector<std::string> children;
  } cases[] = {
      {0x2, {"Schedules 26 G"}},
      {0xA, {"Schedules 26 G", "Time models 1 G"}},
      {0x8, {"Time models 1 G"}},
  };
  for (const auto& c : cases) {
    // Each round refills the tree, because a group that is already filled would keep the folders
    // of the previous mask. The mask has to be set before the group is opened, and the group's
    // handle must be fetched anew.
    ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
    m_tree.SetKindMask(c.wMask);
    const HTREEITEM hGroup = GroupNode();
    Toggle(hGroup, TVE_EXPAND);
    EXPECT_EQ(Children(hGroup), c.children) << c.wMask;
  }
}

// Pictures 3 and 4 move up by two while the node is open, to 5 and 6, and back down on collapse.
// Picture 0 belongs to neither pair and must stay as it is in both directions.
TEST_F(TreeNodes, AGroupNodeShowsItsOpenPictureWhileExpanded) {
  const struct {
    int nBefore;
    int nExpanded;
    int nCollapsed;
  } cases[] = {{3, 5, 3}, {4, 6, 4}, {0, 0, 0}};
  const HTREEITEM hGroup = GroupNode();
  for (const auto& c : cases) {
    m_tree.SetItemImage(hGroup, c.nBefore, c.nBefore);
    Toggle(hGroup, TVE_EXPAND);
    EXPECT_EQ(Picture(hGroup), c.nExpanded) << c.nBefore;
    Toggle(hGroup, TVE_COLLAPSE);
    EXPECT_EQ(Picture(hGroup), c.nCollapsed) << c.nBefore;
  }
}

TEST_F(TreeNodes, AScheduleOpensIntoItsLinkFoldersAndItsSubSchedules) {
  const HTREEITEM hGroup = GroupNode();
  Toggle(hGroup, TVE_EXPAND);
  const HTREEITEM hSchedules = Child(hGroup, u"Schedules");
  Toggle(hSchedules, TVE_EXPAND);
  EXPECT_EQ(Children(hSchedules), (std::vector<std::string>{"S 3 G.S"}));
  const HTREEITEM hS = Child(hSchedules, u"S");
  Toggle(hS, TVE_EXPAND);
  // The sub-schedules appear here in the order of adding, B before A, since Toggle goes straight
  // to the item. Opened through the control, the same node shows its children sorted.
  EXPECT_EQ(Children(hS), (std::vector<std::string>{"Variable list 28 G.S", "List of functions 32 G.S", "B 3 G.S.B",
                                                    "A 3 G.S.A"}));
  EXPECT_EQ(Picture(hS), 5);  // active and expanded
  // Opening S does not open what lies below it: A still has its placeholder.
  EXPECT_EQ(Children(Child(hS, u"A")), (std::vector<std::string>{"... 2"}));
}

TEST_F(TreeNodes, ARenameKeepsTheDescendantsCaptionsInStep) {
  const HTREEITEM hGroup = GroupNode();
  Toggle(hGroup, TVE_EXPAND);
  const HTREEITEM hSchedules = Child(hGroup, u"Schedules");
  Toggle(hSchedules, TVE_EXPAND);
  const HTREEITEM hS = Child(hSchedules, u"S");
  // S is opened first so that the nodes of its sub-schedules exist and already carry captions.
  // Renaming S to T must then turn "G.S.A" into "G.T.A" in the existing node, and the schedule
  // object itself must take the new name.
  Toggle(hS, TVE_EXPAND);
  m_tree.SelectItem(hS);
  CFPMBaseItem* pItem = CFPMBaseItem::ItemOf(m_tree, hS);
  ASSERT_TRUE(pItem->Rename(u"S", u"T"));
  EXPECT_EQ(Utf8(pItem->GetCaption()), "G.T");
  EXPECT_EQ(Utf8(CFPMBaseItem::ItemOf(m_tree, Child(hS, u"A"))->GetCaption()), "G.T.A");
  EXPECT_EQ(Utf8(m_pS->GetName()), "T");
}

// The part after the last dot is replaced: "A.X.Y" with the tail "B" becomes "A.X.B". A caption
// without a dot, the empty one included, is replaced as a whole.
TEST(TreeItemCaptions, TheTailAndTheFirstOccurrenceAreReplaced) {
  const struct {
    const char16_t* pszCaption;
    const char16_t* pszTail;
    const char* pszResult;
  } tails[] = {{u"A.X.Y", u"B", "A.X.B"}, {u"A", u"B", "B"}, {u"", u"B", "B"}};
  for (const auto& c : tails) {
    CFPMBaseItem item(kFpmItemSchedule, c.pszCaption, nullptr, FALSE);
    item.SetCaptionTail(c.pszTail);
    EXPECT_EQ(Utf8(item.GetCaption()), c.pszResult);
  }
}

// Replacing every "P" would turn "P.S1.P2" into "L.S1.L2"; just the leading one may change, giving
// "L.S1.P2". The grandchild "P.S1.P2.P" likewise keeps its last two parts. Labels are left alone,
// as the node "S1" shows.
TEST_F(TreeNodes, RenameChildrenReplacesOnlyTheFirstOccurrenceAtEveryLevel) {
  const HTREEITEM hParent = m_tree.InsertItem(u"P", m_tree.GetRoot());
  auto* pChild = new CFPMBaseItem(kFpmItemSchedule, u"P.S1.P2", &m_tree, FALSE);
  const HTREEITEM hChild = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, u"S1", 0, 0, 0, 0, reinterpret_cast<LPARAM>(pChild), hParent, TVI_LAST);
  auto* pGrandChild = new CFPMBaseItem(kFpmItemSchedule, u"P.S1.P2.P", &m_tree, FALSE);
  m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, u"P2", 0, 0, 0, 0, reinterpret_cast<LPARAM>(pGrandChild), hChild, TVI_LAST);
  // This item hangs on no node. RenameChildren gets the node to start from as an argument and
  // works on the items found below it.
  CFPMBaseItem parent(kFpmItemSchedule, u"P", &m_tree, FALSE);
  EXPECT_TRUE(parent.RenameChildren(hParent, u"P", u"L", 0));
  EXPECT_EQ(Utf8(pChild->GetCaption()), "L.S1.P2");
  EXPECT_EQ(Utf8(pGrandChild->GetCaption()), "L.S1.P2.P");
  EXPECT_EQ(m_tree.GetItemText(hChild), CString(u"S1"));
}

// A node stays when the storage keeps its object: the item then answers FALSE.
TEST_F(TreeNodes, DeletingSucceedsOnlyWhenTheStorageRemovedTheObject) {
  // The caption names a group "X" that does not exist, although the object set on the item is
  // real. Delete looks the object up by its caption, so nothing is removed and the item keeps its
  // pointer. The group and the time model below repeat this with captions "X" and "G.Q".
  CFahrplanItem stale(u"X.S", &m_tree, FALSE);
  stale.SetObject(m_pS);
  EXPECT_FALSE(stale.Delete());
  EXPECT_EQ(stale.GetObject(), m_pS);

  CScheduleGroups staleGroup(u"X", &m_tree, FALSE);
  staleGroup.SetObject(m_pGroup);
  EXPECT_FALSE(staleGroup.Delete());
  EXPECT_EQ(m_pGroup->Deleted, 0);

  CTimeModelItem staleModel(u"G.Q", &m_tree, FALSE);
  staleModel.SetObject(m_pGroup->FindTimeModel(u"M"));
  EXPECT_FALSE(staleModel.Delete());
  EXPECT_NE(m_pGroup->FindTimeModel(u"M"), nullptr);

  // No object is set here, and the caption "G.S" alone is enough for the deletion. The schedule
  // can no longer be found afterwards and the storage is marked as modified, so m_pS must not be
  // used from here on.
  CFahrplanItem item(u"G.S", &m_tree, FALSE);
  EXPECT_TRUE(item.Delete());
  EXPECT_EQ(item.GetObject(), nullptr);
  EXPECT_EQ(m_storage.FindSchedule(u"G.S", TRUE), nullptr);
  EXPECT_TRUE(m_storage.m_bModified);
}

TEST_F(TreeNodes, TheLightRootListsTheSchedulesOfItsGroupDirectly) {
  // The storage has no group of the light name yet, so the item finds none and the fill answers
  // FALSE.
  auto* pLightRoot = new CDizLightRoot(&m_tree);
  EXPECT_EQ(pLightRoot->GetGroup(), nullptr);
  const HTREEITEM hNone = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, u"Diz_Light", 0, 0, 0, 0,
                                            reinterpret_cast<LPARAM>(pLightRoot), TVI_ROOT, TVI_LAST);
  EXPECT_FALSE(pLightRoot->FillChildren(hNone));

  auto* pLight = new CTechGroup(&m_projekt);
  pLight->SetName(CDizLightRoot::kGroupName);
  ASSERT_TRUE(m_storage.AddTechGroup(pLight));
  for (const char16_t* pszName : {u"S1", u"S2"}) {
    auto* pFahrplan = new CFahrplan(&m_projekt, CDizLightRoot::kGroupName);
    pFahrplan->SetName(pszName, FALSE);
    ASSERT_TRUE(pLight->AddFahrplan(pFahrplan, CString()));
  }
  auto* pRoot = new CDizLightRoot(&m_tree);
  const HTREEITEM hRoot = m_tree.InsertItem(TVIF_TEXT | TVIF_PARAM, u"Diz_Light", 0, 0, 0, 0,
                                            reinterpret_cast<LPARAM>(pRoot), TVI_ROOT, TVI_LAST);
  EXPECT_TRUE(pRoot->FillChildren(hRoot));
  // The schedules hang directly under the root, with no "Schedules" folder between, yet their
  // captions still start with the group's name.
  EXPECT_EQ(Children(hRoot), (std::vector<std::string>{"S1 3 Diz_Light.S1", "S2 3 Diz_Light.S2"}));
  EXPECT_FALSE(pRoot->FillChildren(hRoot));
  const HTREEITEM hS1 = m_tree.GetChildItem(hRoot);
  CFPMBaseItem* pS1 = CFPMBaseItem::ItemOf(m_tree, hS1);
  Toggle(hS1, TVE_EXPAND);
  // An empty result also means that no placeholder is left.
  EXPECT_TRUE(Children(hS1).empty());  // no variables or functions below a light schedule
  EXPECT_FALSE(pS1->HasProperties());
}

// Opens the tree down to the schedule "S" through the control, as the operator does.
HTREEITEM OpenToSchedule(CFpmTreeSelection& tree) {
  // Each handle is fetched after the node above it was expanded, because before that the first
  // child is the placeholder. Taking the first child works as "G" is the one group, "Schedules"
  // precedes "Time models", and "S" is the one top-level schedule.
  tree.Expand(tree.GetRoot(), TVE_EXPAND);
  const HTREEITEM hGroups = tree.GetGroupsFolder();
  tree.Expand(hGroups, TVE_EXPAND);
  const HTREEITEM hGroup = tree.GetChildItem(hGroups);
  tree.Expand(hGroup, TVE_EXPAND);
  HTREEITEM hSchedules = tree.GetChildItem(hGroup);
  tree.Expand(hSchedules, TVE_EXPAND);
  const HTREEITEM hS = tree.GetChildItem(hSchedules);
  tree.Expand(hS, TVE_EXPAND);
  return hS;
}

TEST_F(TreeNodes, BelowAScheduleTheFoldersComeFirstAndTheSubSchedulesByName) {
  const HTREEITEM hS = OpenToSchedule(m_tree);
  EXPECT_EQ(Children(hS), (std::vector<std::string>{"List of functions 32 G.S", "Variable list 28 G.S", "A 3 G.S.A",
                                                    "B 3 G.S.B"}));
}

TEST_F(TreeNodes, ARefillBringsBackTheExpansionsTheCaretAndTheScrollPosition) {
  // At 60 pixels the window is too low for the opened tree, so it can scroll. The assertion on the
  // first visible item makes sure that it did; without it, the comparison of the top line at the
  // end would prove nothing.
  m_tree.MoveWindow(0, 0, 300, 60);
  const HTREEITEM hS = OpenToSchedule(m_tree);
  m_tree.SelectItem(Child(hS, u"A"));
  m_tree.SelectSetFirstVisible(m_tree.GetParentItem(hS));
  // The label is kept, not the handle, because the refill replaces the nodes.
  const CString strTop = m_tree.GetItemText(m_tree.GetFirstVisibleItem());
  ASSERT_NE(m_tree.GetFirstVisibleItem(), m_tree.GetRoot());
  CTreeViewState state;
  ASSERT_TRUE(m_tree.SaveTreeState(state));
  // A path joins the labels from the root down, each with a dot in front. Labels are used and not
  // captions, so the folders appear as steps of their own. The expanded paths run from the deepest
  // node, S, up to the root.
  EXPECT_EQ(Utf8(state.CaretPath), ".Scheduler.Time model groups.G.Schedules.S.A");
  EXPECT_EQ(Utf8(state.ExpandedPaths.GetHead()), ".Scheduler.Time model groups.G.Schedules.S");
  EXPECT_EQ(Utf8(state.ExpandedPaths.GetTail()), ".Scheduler");

  ASSERT_TRUE(m_tree.FillFromStorage(&m_storage));
  EXPECT_TRUE(m_tree.RestoreTreeState(state));
  // Restoring uses up the list, so the same state cannot reopen the nodes a second time.
  EXPECT_TRUE(state.ExpandedPaths.IsEmpty());
  const HTREEITEM hCaret = m_tree.GetSelectedItem();
  ASSERT_NE(hCaret, nullptr);
  EXPECT_EQ(Utf8(CFPMBaseItem::ItemOf(m_tree, hCaret)->GetCaption()), "G.S.A");
  // Expanded again, not only walked through: the group's time models folder shows too.
  const HTREEITEM hGroup = m_tree.GetChildItem(m_tree.GetGroupsFolder());
  EXPECT_TRUE(m_tree.GetItemState(hGroup, TVIS_EXPANDED) & TVIS_EXPANDED);
  EXPECT_EQ(Children(hGroup), (std::vector<std::string>{"Schedules 26 G", "Time models 1 G"}));
  EXPECT_EQ(m_tree.GetItemText(m_tree.GetFirstVisibleItem()), strTop);
}

// SelectPath answers TRUE even when it selects nothing. A path whose last step is missing leaves
// the caret where it was, and so does one that names just the root.
TEST_F(TreeNodes, PathsThatNameNoItemAreSkipped) {
  OpenToSchedule(m_tree);
  const struct {
    const char* pszCase;
    const char16_t* pszPath;
    const char* pszCaret;
  } cases[] = {
      {"removed item", u".Scheduler.Time model groups.G.Schedules.Gone", "S"},
      {"the root itself", u".Scheduler", "S"},
      {"an item found", u".Scheduler.Time model groups.G.Schedules.S.B", "B"},
  };
  for (const auto& c : cases) {
    // Puts the caret back on S before each case, so that a skipped path shows as "S" and cannot be
    // mistaken for the result of the case before.
    m_tree.SelectItem(Child(m_tree.GetParentItem(Child(m_tree.GetChildItem(m_tree.GetChildItem(m_tree.GetGroupsFolder())), u"S")), u"S"));
    EXPECT_TRUE(m_tree.SelectPath(c.pszPath, m_tree.GetRoot(), FALSE)) << c.pszCase;
    EXPECT_EQ(Utf8(m_tree.GetItemText(m_tree.GetSelectedItem())), c.pszCaret) << c.pszCase;
  }
}

// The old caret path must be cleared although the call answers FALSE; otherwise a later restore
// could act on a path from an earlier tree.
TEST_F(TreeNodes, AnEmptyTreeSavesNoState) {
  m_tree.DeleteAllItems();
  CTreeViewState state;
  state.CaretPath = u".Old";
  EXPECT_FALSE(m_tree.SaveTreeState(state));
  EXPECT_TRUE(state.CaretPath.IsEmpty());
}

TEST_F(TreeNodes, TheScheduleTreeShowsOneScheduleAsItsRoot) {
  CFPScheduleTree tree;
  ASSERT_TRUE(tree.Create(WS_CHILD | WS_VISIBLE | TVS_EDITLABELS, CRect(0, 0, 200, 200), &m_frame, 101));
  // A null schedule is refused and leaves the tree without any node.
  EXPECT_FALSE(tree.SetSchedule(nullptr));
  EXPECT_EQ(tree.GetCount(), 0u);
  ASSERT_TRUE(tree.SetSchedule(m_pS));
  const HTREEITEM hRoot = tree.GetRootItem();
  // Reads the picture afresh on each call, as the test checks it before and after the step.
  const auto picture = [&] {
    int nImage = 0;
    int nSelected = 0;
    tree.GetItemImage(hRoot, nImage, nSelected);
    return nImage;
  };
  EXPECT_EQ(tree.GetItemText(hRoot), CString(u"S"));
  EXPECT_EQ(picture(), 5);
  std::vector<std::string> folders;
  for (HTREEITEM h = tree.GetChildItem(hRoot); h != nullptr; h = tree.GetNextSiblingItem(h)) {
    folders.push_back(Utf8(tree.GetItemText(h)));
  }
  // Just the two link folders are listed; the sub-schedules B and A do not appear in this tree.
  EXPECT_EQ(folders, (std::vector<std::string>{"Variable list", "List of functions"}));
  // After this call with TRUE both folders are gone and the root has no child.
  EXPECT_TRUE(tree.ShowLinkFolders(TRUE));
  EXPECT_EQ(tree.GetChildItem(hRoot), nullptr);
  EXPECT_TRUE(tree.StepRootImage(TRUE));
  EXPECT_EQ(picture(), 4);
  // Destroyed by hand while the parent frame, which TearDown destroys, still exists.
  tree.DestroyWindow();
}

}  // namespace
