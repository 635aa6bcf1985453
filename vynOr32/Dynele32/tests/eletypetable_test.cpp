// The element type table: names from the language library, replaced and dropped records, the
// accessors of numbers not in the table and the walk in type order.
#include "vynor/Dynele32/EleTypeTable.h"

#include <gtest/gtest.h>

#include "vynor/Dynele32/EleAktivX.h"
#include "vynor/Dynele32/EleBaBut.h"
#include "vynor/Dynele32/EleDyn.h"
#include "vynor/Dynele32/EleObj.h"
#include "vynor/Projekt/ProjektListe.h"

namespace {

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.GetString()); }

}  // namespace

TEST(EleTypeTable, NamesReplacementsAndUnknownNumbers) {
  CEleTypeTable table;
  table.SetType(0, new CEleTypInfo);
  ASSERT_NE(table.GetType(0), nullptr);
  EXPECT_EQ(Utf8(table.GetType(0)->m_strName), "Bargraph");
  // Type 3 has no display name: a record without a name is dropped.
  table.SetType(3, new CEleTypInfo);
  EXPECT_EQ(table.GetType(3), nullptr);
  EXPECT_EQ(table.GetCount(), 1);

  auto* pSecond = new CEleTypInfo{u"Bar 2"};
  pSecond->m_dwWord3 = 33;
  pSecond->m_hCursor = reinterpret_cast<HCURSOR>(0x10010);
  table.SetType(0, pSecond);
  EXPECT_EQ(table.GetType(0), pSecond);
  EXPECT_EQ(table.GetTypeWord3(0), 33u);
  EXPECT_EQ(table.GetTypeCursor(0), reinterpret_cast<HCURSOR>(0x10010));
  table.SetType(18, new CEleTypInfo{u"ControlElement"});

  EXPECT_EQ(table.GetTypeClass(5), nullptr);
  EXPECT_EQ(table.GetTypeModule(5), nullptr);
  EXPECT_EQ(table.GetTypeWord3(5), 0u);
  EXPECT_EQ(table.GetTypeWord4(5), 0u);
  EXPECT_EQ(table.GetTypeCursor(5), nullptr);

  POSITION pos = nullptr;
  LONG nType = 0;
  std::vector<LONG> types;
  while (table.GetNextType(pos, nType) != nullptr) types.push_back(nType);
  EXPECT_EQ(types, (std::vector<LONG>{0, 18}));
  EXPECT_EQ(nType, -1);
}

TEST(EleTypeTable, TheElementKindsRegisterWithCursorsOnlyInTheRunTime) {
  CEleTypeTable table;
  const BYTE byKind = CProjektListe::Get().GetApplicationKind();
  CProjektListe::Get().SetApplicationKind(APPLICATION_KIND_CONFIGURATION);
  RegisterElementTypes(table);
  CProjektListe::Get().SetApplicationKind(byKind);
  EXPECT_EQ(table.GetCount(), 24);
  for (DWORD dwType : {0u, 18u, 29u}) {
    ASSERT_NE(table.GetType(dwType), nullptr) << dwType;
    EXPECT_EQ(table.GetTypeCursor(dwType), nullptr);
    EXPECT_NE(table.GetTypeModule(dwType), nullptr);
  }
  EXPECT_EQ(Utf8(table.GetType(1)->m_strName), "Numerical value");
  EXPECT_EQ(Utf8(table.GetType(25)->m_strName), "ControlElement ListCtrl");
  EXPECT_EQ(table.GetType(3), nullptr);

  LoadElementCursors(table, FALSE);
  EXPECT_NE(table.GetTypeCursor(0), nullptr);
  EXPECT_NE(table.GetTypeCursor(18), nullptr);
  EXPECT_EQ(table.GetTypeCursor(18), table.GetTypeCursor(25));
  // The trend and the combo and list element show no cursor of their own, nor the WPF element.
  EXPECT_EQ(table.GetTypeCursor(4), nullptr);
  EXPECT_EQ(table.GetTypeCursor(24), nullptr);
  EXPECT_EQ(table.GetTypeCursor(29), nullptr);
  // Classes that exist are filled in.
  EXPECT_EQ(table.GetTypeClass(20), RUNTIME_CLASS(CEleAktivX));
  EXPECT_EQ(table.GetTypeClass(17), RUNTIME_CLASS(CEleBaBut));
  EXPECT_EQ(Utf8(table.GetType(17)->m_strName), "Screen alarm button");
}
