// Small services of the project classes: the lookups of the property entries, the translation
// of message boxes, projects by name and the BSTR test.
#include <gtest/gtest.h>

#include "ProjektRTTesting.h"
#include "qvtools/QV_MessageBox.h"
#include "vynor/Prop/PropServices.h"

using namespace projekt_test;

TEST(ProjektRTServices, PropertyEntriesFindTheEquipmentModelAndTheScreenInfos) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  // Loading comes first because the picture and model lookups below are compared with what the
  // loaded project itself returns.
  ASSERT_TRUE(LoadAsApplication(*projekt));
  IPropProjectServices* pServices = GetPropServices(projekt.get());
  ASSERT_NE(projekt->GetSystemModelManager(), nullptr);
  EXPECT_EQ(pServices->GetSystemModelManager(projekt.get()), projekt->GetSystemModelManager());
  EXPECT_EQ(pServices->GetPictureInfos(projekt.get()), projekt->GetPictureInfos());
  EXPECT_EQ(projekt->GetPropProject(), projekt.get());
  // Both null cases are allowed: without a holder there is still a services object to ask, and its
  // answer is a null manager.
  EXPECT_EQ(GetPropServices(nullptr)->GetSystemModelManager(nullptr), nullptr);
}

TEST(ProjektRTServices, MessageBoxesShowTheProjectsTranslation) {
  RegistryScope registry;
  CStringTableEntry& table = GetProjektModules().stringTable;
  table.pfnCreate = [](CProjekt&) { return AsModule<CTextListe>(new Recorder{"table"}); };
  // The table was allocated as a Recorder and only cast to CTextListe, so it has to be deleted
  // through Of, as the Recorder it really is.
  table.pfnDelete = [](CTextListe* p) { delete &Of(*p); };
  table.pfnLookup = [](CTextListe&, LPCWSTR pszKey, CString& translation) -> BOOL {
    if (CString(pszKey) != u"Greeting") return FALSE;
    translation = u"Good morning";
    return TRUE;
  };
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  ASSERT_TRUE(LoadAsApplication(*projekt));
  Display display;
  // The operator waits for the finished text and must exist before the box opens. Only the part
  // between the two @ signs is looked up as a key; ", operator" stays as written.
  msgbox_test::Operator op(u"Good morning, operator", nullptr, msgbox_test::PressKey(VK_RETURN));
  QV_MessageBox(projekt.get(), u"@Greeting@, operator");
  EXPECT_TRUE(op.found());
}

TEST(ProjektRTServices, ProjectsAreFoundByTheirExactName) {
  RTRoot root;
  auto projekt = root.Make(RTRoot::Demo());
  const auto& list = CProjektListe::Get().GetProjekte();
  // The comparison is case sensitive, so "p1" does not find "P1", and a null name finds nothing.
  EXPECT_EQ(CProjektRT::FindProjektByName(list, u"P1"), projekt.get());
  EXPECT_EQ(CProjektRT::FindProjektByName(list, u"p1"), nullptr);
  EXPECT_EQ(CProjektRT::FindProjektByName(list, nullptr), nullptr);
  EXPECT_EQ(Utf8(projekt->MakeFilePath(ProjektDir::System, u"x.cmp")), "\\P1\\RT\\FILES\\vynor\\system\\x.cmp");
}

TEST(ProjektRTServices, OnlyBstrVariantsAreBstrVariants) {
  struct Case {
    VARTYPE vt;
    // VT_BYREF may be added to VT_BSTR, but VT_ARRAY makes it another type.
    BOOL bstr;
  } cases[] = {{VT_BSTR, TRUE}, {VT_BSTR | VT_BYREF, TRUE}, {VT_EMPTY, FALSE}, {VT_I4, FALSE},
               {VT_BSTR | VT_ARRAY, FALSE}, {VT_VARIANT | VT_BYREF, FALSE}};
  for (const Case& c : cases) {
    // Only the type is set and the value stays zero, so the answer has to come from vt alone.
    VARIANT var{};
    var.vt = c.vt;
    EXPECT_EQ(IsBstrVariant(var), c.bstr) << c.vt;
  }
}
