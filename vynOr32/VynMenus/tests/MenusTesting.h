// Test helpers of the menus: a project with its menu storage, and the records of menus.cmp laid
// out piece by piece.
#pragma once

#include <memory>
#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/VynMenus/VynMenu.h"
#include "vynor/VynMenus/VynMenuItemBase.h"
#include "vynor/VynMenus/VynMenuStorage.h"

namespace menus_test {

using variablen_test::Lay;

// A running project of the version with its own menu storage, entered in the application's
// list while the fixture lives; extra settings go into its project.ini.
struct MenuProjekt {
  explicit MenuProjekt(projekt_test::ProjektRoot& root, WORD wVersion = 6500, const std::string& extraIni = "") {
    const std::string name = "M" + std::to_string(wVersion);
    root.write(projekt_test::IniPathOf(name), projekt_test::ProjectIni(projekt_test::kGuidTextA, wVersion) + extraIni);
    const std::u16string wide = vyn::Utf8ToUtf16(name), path = u"\\" + wide + u"\\";
    projekt.reset(new CProjektRT(wide.c_str(), path.c_str(), FALSE));
    BOOL out = FALSE;
    EXPECT_TRUE(projekt->CheckVersion(FALSE, out));
    projekt->CProjekt::ReadSettings(TRUE);
    CProjektListe::Get().AddProjekt(projekt.get());
    storage = std::make_unique<CVynMenuStorage>(projekt.get());
    projekt->SetMenus(storage.get());
  }
  ~MenuProjekt() {
    storage.reset();
    projekt->SetMenus(nullptr);
    CProjektListe::Get().RemoveProjekt(projekt.get());
  }
  MenuProjekt(const MenuProjekt&) = delete;
  MenuProjekt& operator=(const MenuProjekt&) = delete;
  CProjektRT* get() const { return projekt.get(); }

  std::unique_ptr<CProjektRT> projekt;
  std::unique_ptr<CVynMenuStorage> storage;
};

// The owning item-list form: version, owner, no item class, the count.
inline Lay& ItemListHead(Lay& lay, WORD wCount) { return lay.w(0).w(1).b(1).b(0).w(wCount); }

// The variable and function references of the 6500 project form.
inline Lay& VariableRef(Lay& lay, DWORD dwId) { return lay.w(6500).w(3).b(0).dw(dwId); }
inline Lay& FunctionRef(Lay& lay, DWORD dwNumber) { return lay.w(6500).w(1).b(0).w(6500).w(1).dw(dwNumber); }

// An item's fields up to and including the action number.
struct ItemHead {
  DWORD dwMenu = 1;
  DWORD dwId = 0x8001;
  DWORD dwParent = MENU_ITEM_NONE;
  std::u16string name = u"Open";
  std::u16string caption = u"&Open";
  WORD wLevel = 0;
  WORD wType = 1;
  DWORD dwAction = 0;
};

inline Lay& ItemFields(Lay& lay, const ItemHead& head) {
  return lay.dw(head.dwMenu)
      .dw(head.dwId)
      .dw(head.dwParent)
      .s(head.name)
      .s(head.caption)
      .s(u"")
      .s(u"")
      .s(u"")
      .b(0)
      .b(1)
      .b(1)
      .b(0)
      .b(0)
      .s(u"")
      .w(head.wLevel)
      .w(head.wType)
      .dw(head.dwAction);
}

}  // namespace menus_test
