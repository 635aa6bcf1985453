// Menus from templates laid out byte by byte, in both forms.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/resource_ids.h"
#include "platform/afx_menu.h"
#include "platform/afx_resource.h"
#include "platform/kernel_module.h"
#include "platform/ui.h"
#include "platform/ui_resource.h"

namespace {

// Builds menus from hand-laid template bytes and from a resource library, then reads the resulting
// tree back through the ordinary menu query calls. The two constant byte vectors, one for each
// template form, serve both the parsing tests and the damage test, which cuts them short or
// patches copies. Items are mostly addressed by position, because separators carry no useful id. A
// test destroys the top menu it made, and the pop-ups inside go with it. The library test also
// swaps the framework's resource handle, which has to be put back before the library is freed.
std::u16string Text(HMENU menu, UINT pos) {
  char16_t buf[64];
  GetMenuString(menu, pos, buf, 64, MF_BYPOSITION);
  return buf;
}

// Fetches type, state, id and sub-menu in one query by position; the label is not in the mask, so
// tests pair this with Text. cbSize has to be filled in before the call. A failed query is
// recorded as a test failure, but the structure is still returned to the caller.
MENUITEMINFO Info(HMENU menu, UINT pos) {
  MENUITEMINFO mii{};
  mii.cbSize = sizeof(mii);
  mii.fMask = MIIM_FTYPE | MIIM_STATE | MIIM_ID | MIIM_SUBMENU;
  EXPECT_TRUE(GetMenuItemInfo(menu, pos, TRUE, &mii));
  return mii;
}

// A normal template:
//   POPUP "&File" { MENUITEM "&Open", 101; MENUITEM SEPARATOR; MENUITEM "E&xit", 102, GRAYED }
//   MENUITEM "&Help", 200, CHECKED
const std::vector<BYTE> kNormal = {
    0x00, 0x00, 0x00, 0x00,                                                        // version 0, offset 0
    0x10, 0x00, 0x26, 0x00, 0x46, 0x00, 0x69, 0x00, 0x6C, 0x00, 0x65, 0x00, 0x00, 0x00,  // MF_POPUP "&File"
    0x00, 0x00, 0x65, 0x00, 0x26, 0x00, 0x4F, 0x00, 0x70, 0x00, 0x65, 0x00, 0x6E, 0x00, 0x00, 0x00,  // 101 "&Open"
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00,                                            // separator
    0x81, 0x00, 0x66, 0x00, 0x45, 0x00, 0x26, 0x00, 0x78, 0x00, 0x69, 0x00, 0x74, 0x00, 0x00, 0x00,  // MF_END|MF_GRAYED 102
    0x88, 0x00, 0xC8, 0x00, 0x26, 0x00, 0x48, 0x00, 0x65, 0x00, 0x6C, 0x00, 0x70, 0x00, 0x00, 0x00,  // MF_END|MF_CHECKED 200
};

// An extended template:
//   POPUP "&Edit", 300 { MENUITEM "Cu&t", 301, MFT_RADIOCHECK, MFS_CHECKED; MENUITEM "", 0, MFT_SEPARATOR }
//   MENUITEM "Q", 400, , MFS_GRAYED
const std::vector<BYTE> kExtended = {
    0x01, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00,  // version 1, offset 4, help id 0
    // offset 8: the pop-up
    0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x2C, 0x01, 0x00, 0x00, 0x01, 0x00,  // type, state, 300, popup
    0x26, 0x00, 0x45, 0x00, 0x64, 0x00, 0x69, 0x00, 0x74, 0x00, 0x00, 0x00,              // "&Edit"
    0x00, 0x00,                                                                          // to offset 36
    0x00, 0x00, 0x00, 0x00,                                                              // help id
    // offset 40
    0x00, 0x02, 0x00, 0x00, 0x08, 0x00, 0x00, 0x00, 0x2D, 0x01, 0x00, 0x00, 0x00, 0x00,  // radio, checked, 301
    0x43, 0x00, 0x75, 0x00, 0x26, 0x00, 0x74, 0x00, 0x00, 0x00,                          // "Cu&t", to offset 64
    0x00, 0x08, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x80, 0x00,  // separator, last
    0x00, 0x00,                                                                          // "", to offset 80
    0x00, 0x00, 0x00, 0x00, 0x03, 0x00, 0x00, 0x00, 0x90, 0x01, 0x00, 0x00, 0x80, 0x00,  // grayed, 400, last
    0x51, 0x00, 0x00, 0x00,                                                              // "Q"
    0x00, 0x00,                                                                          // to offset 100
};

}  // namespace

TEST(MenuTemplate, NormalFormGivesPopupsSeparatorsAndStates) {
  HMENU menu = vyn::ParseMenuTemplate(kNormal.data(), kNormal.size());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(Text(menu, 0), u"&File");
  // For a pop-up the low byte holds the flags and the high byte the number of items inside, so
  // three entries under "&File" give 0x10 | 0x300 = 0x310.
  EXPECT_EQ(GetMenuState(menu, 0, MF_BYPOSITION), MF_POPUP | (3u << 8));
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(Text(file, 0), u"&Open");
  EXPECT_EQ(GetMenuItemID(file, 0), 101u);
  // The template has six zero bytes here: no flags, id 0 and an empty label. The parser has to
  // turn that combination into a separator, since nothing else marks it.
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(GetMenuItemID(file, 2), 102u);
  // The template word is 0x81, MF_END (0x80) with MF_GRAYED (0x01). Exact equality shows that the
  // end marker steers the parsing only and does not leak into the item's state.
  EXPECT_EQ(GetMenuState(menu, 102, MF_BYCOMMAND), MF_GRAYED);  // found through the pop-up
  EXPECT_EQ(Text(menu, 1), u"&Help");
  EXPECT_EQ(GetMenuState(menu, 200, MF_BYCOMMAND), MF_CHECKED);
  // LoadMenuIndirect reads the same template up to its last item.
  HMENU again = LoadMenuIndirect(kNormal.data());
  // No length is passed, so the end flags are the only stop. MF_END on item 102 closes just the
  // pop-up, and the one on item 200 closes the top level.
  ASSERT_NE(again, nullptr);
  EXPECT_EQ(GetMenuItemCount(again), 2);
  EXPECT_EQ(GetMenuItemCount(GetSubMenu(again, 0)), 3);
  EXPECT_TRUE(DestroyMenu(again));
  // The handle in file belongs to this menu and is not destroyed on its own; the IsMenu check
  // after this depends on that.
  EXPECT_TRUE(DestroyMenu(menu));
  EXPECT_FALSE(IsMenu(file));  // the pop-up went with its menu
}

TEST(MenuTemplate, ExtendedFormKeepsTypesStatesAndPopupIds) {
  HMENU menu = vyn::ParseMenuTemplate(kExtended.data(), kExtended.size());
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 2);
  // In the extended form a pop-up carries a 32-bit id of its own: bytes 2C 01 00 00 are 0x012C =
  // 300. The normal form has no room for one.
  MENUITEMINFO edit = Info(menu, 0);
  EXPECT_EQ(edit.wID, 300u);
  ASSERT_NE(edit.hSubMenu, nullptr);
  EXPECT_EQ(Text(menu, 0), u"&Edit");
  ASSERT_EQ(GetMenuItemCount(edit.hSubMenu), 2);
  MENUITEMINFO cut = Info(edit.hSubMenu, 0);
  // Type and state are separate 32-bit fields in this form, so the radio mark and the check must
  // come back apart: 0x200 in fType and 0x08 in fState.
  EXPECT_EQ(cut.fType, MFT_RADIOCHECK);
  EXPECT_EQ(cut.fState, MFS_CHECKED);
  EXPECT_EQ(cut.wID, 301u);
  EXPECT_EQ(Text(edit.hSubMenu, 0), u"Cu&t");
  EXPECT_EQ(Info(edit.hSubMenu, 1).fType, MFT_SEPARATOR);
  MENUITEMINFO q = Info(menu, 1);
  // This item is found only if the padding is followed correctly. Items start on 4-byte
  // boundaries: the separator at 64 takes 14 bytes plus a 2-byte empty label, which puts "Q" at
  // 80.
  EXPECT_EQ(q.wID, 400u);
  EXPECT_EQ(q.fState, MFS_GRAYED);
  EXPECT_EQ(Text(menu, 1), u"Q");
  EXPECT_TRUE(DestroyMenu(menu));
}

TEST(MenuTemplate, CutOrDamagedTemplatesAreRefused) {
  // Tries each length short of a complete template. The normal one has 72 bytes, so cuts 0 to 71
  // must fail. The extended one has 100, but its last two only pad to a boundary and the menu is
  // complete at 98, so its cuts stop at 97.
  for (const auto* form : {&kNormal, &kExtended})
    for (std::size_t size = 0; size < form->size() - (form == &kExtended ? 2 : 0); ++size) {
      // Clears the code left by the previous round, which would otherwise satisfy the check below
      // by itself.
      SetLastError(0);
      // The bytes after the cut are still present in the vector, so a parser that ignored the size
      // would build a menu and be caught here.
      EXPECT_EQ(vyn::ParseMenuTemplate(form->data(), size), nullptr) << "cut at " << size;
      EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_DATA));
    }
  std::vector<BYTE> badVersion = kNormal;
  // Changes the low byte of the version word, giving version 2, which is neither of the two forms.
  badVersion[0] = 2;
  EXPECT_EQ(vyn::ParseMenuTemplate(badVersion.data(), badVersion.size()), nullptr);
  // An offset that points past the end.
  std::vector<BYTE> badOffset = kExtended;
  // The offset becomes 0x00F0 = 240. It counts from the end of its own field, as offset 4 leads to
  // byte 8, so the first item would lie at 244 in a template of 100 bytes.
  badOffset[2] = 0xF0;
  EXPECT_EQ(vyn::ParseMenuTemplate(badOffset.data(), badOffset.size()), nullptr);
}

TEST(MenuTemplate, MenusLoadFromAResourceLibrary) {
  HMODULE library = LoadLibraryW(u"RESOURCELIBA.DLL");
  ASSERT_NE(library, nullptr);
  HMENU menu = LoadMenu(library, MAKEINTRESOURCE(IDR_SAMPLE_MENU));
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(GetMenuItemCount(menu), 1);
  EXPECT_EQ(Text(menu, 0), u"&File");
  HMENU file = GetSubMenu(menu, 0);
  ASSERT_EQ(GetMenuItemCount(file), 3);
  EXPECT_EQ(GetMenuItemID(file, 0), static_cast<UINT>(ID_SAMPLE_OPEN));
  EXPECT_EQ(GetMenuState(file, 1, MF_BYPOSITION), MF_SEPARATOR);
  EXPECT_EQ(Text(file, 2), u"E&xit");
  EXPECT_EQ(GetMenuItemID(file, 2), static_cast<UINT>(ID_SAMPLE_QUIT));
  DestroyMenu(menu);
  // An id that the library does not hold gives a null menu and leaves the library usable for the
  // steps below.
  EXPECT_EQ(LoadMenu(library, MAKEINTRESOURCE(9999)), nullptr);

  // The framework takes it from the resource chain.
  const HINSTANCE previous = AfxGetResourceHandle();
  AfxSetResourceHandle(library);
  {
    // The inner block ends the CMenu, and with it the menu it owns, before the resource handle is
    // restored and the library freed.
    CMenu loaded;
    EXPECT_TRUE(loaded.LoadMenu(IDR_SAMPLE_MENU));
    EXPECT_EQ(loaded.GetMenuItemCount(), 1u);
  }
  // Goes before FreeLibrary, so that the framework is not left with the handle of an unloaded
  // module.
  AfxSetResourceHandle(previous);
  FreeLibrary(library);
}
