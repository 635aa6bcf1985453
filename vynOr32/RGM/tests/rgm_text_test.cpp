// The text export of a recipe-group recipe: its bytes in UTF-16 and 8-bit, laid out by hand,
// and the reader of versions 3, 2 and files without a version line.
#include <gtest/gtest.h>

#include "RgmTesting.h"
#include "vynor/RGM/ObRezepturenBase.h"
#include "vynor/vynFunctions/FktRezeptManager.h"

namespace {

using namespace rgm_test;

// Tests call MakeRecipe first: it sets up the project, fills m_pGroup and returns the group's one
// recipe.
class TextTest : public RgmTest {
 protected:
  // Group "G" over Level (REAL, 1 decimal, 0..1000) and Name (STRING), recipe "R".
  CObRezept& MakeRecipe(const std::string& extraIni = "") {
    // The ini text has to be passed here, while the project is being set up; with no extra text
    // the export is UTF-16.
    CProjektRT& p = Projekt("Plant", 6500, extraIni);
    Variable(p, 1, u"Level", 0.0, 1000.0, QV_TYPE_REAL, 1);
    Variable(p, 2, u"Name", 0.0, 0.0, QV_TYPE_STRING);
    m_pGroup.reset(new CObRezepturen(&p, u"G"));
    m_pGroup->AddChannel(Kanal(p, *static_cast<CVariableRT*>(p.GetVarVerw()->FindVariableRT(1))));
    m_pGroup->AddChannel(Kanal(p, *static_cast<CVariableRT*>(p.GetVarVerw()->FindVariableRT(2))));
    // The group is given the raw pointer and nothing here deletes it, so the returned reference is
    // good only while m_pGroup holds the group.
    auto* pRecipe = new CObRezept(&p, u"R");
    m_pGroup->AppendRecipe(pRecipe);
    pRecipe->SetRecipeNumber(7, FALSE);
    pRecipe->SetWriteSync(TRUE);
    pRecipe->SetWriteTimeout(3000);
    pRecipe->SetPWLevel(5);
    pRecipe->m_strComment1 = u"c1";
    pRecipe->m_strUserChange = u"anna";
    // An OLE date counts days from 30 December 1899, so 46000 is 9 December 2025 and .5 is noon,
    // the 12:00:00 PM in kExport.
    pRecipe->m_timeChange = COleDateTime(46000.5);
    // A null time is exported as an empty field.
    pRecipe->m_timeSent.SetStatus(COleDateTime::null);
    pRecipe->FindOrCreateValue(u"Level")->SetValue(12.5, FALSE);
    pRecipe->FindOrCreateValue(u"Name")->SetStringValue(u"abc", FALSE);
    return *pRecipe;
  }
  CString Path() const { return u"\\export\\R.txt"; }
  std::string Read() const { return root.read("export/R.txt"); }
  // Puts the byte order mark FF FE first and a zero byte after each character, so 'R' becomes 52
  // 00. This is right for the plain ASCII used here; it does not decode multi-byte characters. The
  // zero is added through a two-character string, since a C string would end at it.
  static std::string Wide(const std::string& text) {
    std::string bytes = "\xFF\xFE";
    for (char c : text) bytes += std::string{c, '\0'};
    return bytes;
  }

  CObRezepturenPtr m_pGroup;
};

// The header fields have no labels, so their order alone identifies them: version, name, number,
// write sync, timeout, level, comments, user and times. Value lines follow as name, action and
// value. Changing the fields set in MakeRecipe means changing this text too.
const std::string kExport =
    "VER:3;\r\nR;\r\n7;\r\nTRUE;\r\n3000;\r\n5;\r\nc1;\r\n;\r\nanna;\r\n12/9/2025 12:00:00 PM;\r\n;\r\n;\r\n"
    "Level;2;12.5;\r\nName;2;abc;\r\n";

TEST_F(TextTest, TheExportIsUtf16WithItsMarkOr8BitAsTheProjectSays) {
  CObRezept& recipe = MakeRecipe();
  ASSERT_TRUE(recipe.WriteTextExport(*m_pGroup, Path()));
  EXPECT_EQ(Read(), Wide(kExport));
  // After a successful export no temporary file may remain beside the result.
  EXPECT_FALSE(root.exists("export/R.txt_tmp"));
}

TEST_F(TextTest, The8BitExportHoldsTheSameLines) {
  CObRezept& recipe = MakeRecipe("[DEFAULT]\r\nExpTxtUnicode=0\r\n");
  ASSERT_TRUE(recipe.WriteTextExport(*m_pGroup, Path()));
  EXPECT_EQ(Read(), kExport);
}

TEST_F(TextTest, TheReaderTakesVersions3And2AndFilesWithoutVersionLine) {
  MakeRecipe();
  struct Case {
    const char* what;
    std::string text;
    DWORD dwTimeout;
    WORD wLevel;
  };
  // Older layouts have fewer header lines. Version 2 lacks the level, which then reads as 0; a
  // file without a version line also lacks write sync and timeout, so both numbers are 0.
  const Case cases[] = {
      {"version 3", kExport, 3000, 5},
      {"version 2", "VER:2;\r\nR;\r\n7;\r\nTRUE;\r\n3000;\r\nc1;\r\n;\r\nanna;\r\n12/9/2025 12:00:00 PM;\r\n;\r\n;\r\n"
                    "Level;2;12.5;\r\nName;2;abc;\r\n",
       3000, 0},
      {"no version", "R;\r\n7;\r\nc1;\r\n;\r\nanna;\r\n12/9/2025 12:00:00 PM;\r\n;\r\n;\r\nLevel;2;12.5;\r\nName;2;abc;\r\n",
       0, 0},
  };
  for (const Case& c : cases) {
    // Each text is read in both encodings under the same project setting, so the reader has to
    // tell them apart by the file's content.
    for (const std::string& bytes : {c.text, Wide(c.text)}) {
      root.write("export/R.txt", bytes);
      // A new recipe for each pass keeps values from an earlier file from satisfying the checks.
      auto* pRecipe = new CObRezept(&Projekt(), u"New");
      m_pGroup->AppendRecipe(pRecipe);
      CString name;
      ASSERT_TRUE(pRecipe->ReadTextExport(Path(), name)) << c.what;
      // The name in the file is handed back through the parameter; the recipe itself was created
      // as "New".
      EXPECT_EQ(name, CString(u"R")) << c.what;
      EXPECT_EQ(pRecipe->GetRecipeNumber(), 7) << c.what;
      EXPECT_EQ(pRecipe->GetWriteTimeout(), c.dwTimeout) << c.what;
      EXPECT_EQ(pRecipe->GetPWLevel(), c.wLevel) << c.what;
      EXPECT_EQ(pRecipe->m_strUserChange, CString(u"anna")) << c.what;
      EXPECT_EQ(static_cast<DATE>(pRecipe->m_timeChange), 46000.5) << c.what;
      // The status does not survive the round trip: a null time is written as an empty field, and
      // that reads back as invalid.
      EXPECT_EQ(pRecipe->m_timeSent.GetStatus(), COleDateTime::invalid) << c.what;
      ASSERT_NE(pRecipe->FindValue(u"Level"), nullptr) << c.what;
      EXPECT_EQ(pRecipe->FindValue(u"Level")->GetValue(), 12.5) << c.what;
      EXPECT_EQ(pRecipe->FindValue(u"Name")->GetStringValue(), CString(u"abc")) << c.what;
    }
  }
  // An action of 12 or more is refused; 11 is taken and writes nothing.
  auto* pRecipe = new CObRezept(&Projekt(), u"Lines");
  m_pGroup->AppendRecipe(pRecipe);
  EXPECT_FALSE(pRecipe->ReadValueLine(u"Level;12;1;"));
  EXPECT_TRUE(pRecipe->ReadValueLine(u"Level;11;1;"));
  // This relies on the accepted line before it having created the value.
  EXPECT_EQ(pRecipe->FindValue(u"Level")->GetType(), 11);
  // A name without an action and a value is refused as well.
  EXPECT_FALSE(pRecipe->ReadValueLine(u"Level"));
}

}  // namespace

namespace {

TEST_F(TextTest, AGroupExportsTheStoredValuesIntoTheExportFolder) {
  CObRezept& recipe = MakeRecipe("[DEFAULT]\r\nExpTxtUnicode=0\r\n[PATH]\r\nEXPORTPFAD=\\exp\\\r\n");
  recipe.SetLoaded(TRUE);
  recipe.SetModified(TRUE);
  CObRezepturenBase base(&Projekt());
  ASSERT_TRUE(base.SaveGroup(*m_pGroup, FALSE, FALSE));
  CObRezepturenPtr stored = base.LoadGroup(u"G", FALSE);
  ASSERT_TRUE(stored);
  // The recipe exists, yet 1 as second argument is refused, while the same recipe with 0 is
  // exported below.
  EXPECT_FALSE(stored->ExportRecipe(u"R", 1, u"out", FALSE));
  EXPECT_FALSE(stored->ExportRecipe(u"Missing", 0, u"out", FALSE));
  // The folder in the given name is dropped: "\elsewhere\out" keeps only "out", the recipe name
  // "R" is added, and outR.txt lands in the configured export folder.
  ASSERT_TRUE(stored->ExportRecipe(u"R", 0, u"\\elsewhere\\out", TRUE));
  const std::string text = root.read("Plant/exp/outR.txt");
  EXPECT_NE(text.find("Level;2;12.5;\r\nName;2;abc;\r\n"), std::string::npos) << text;
}

TEST_F(TextTest, TheFunctionExportsUnderAFileNameWithoutPathCharacters) {
  MakeRecipe("[DEFAULT]\r\nExpTxtUnicode=0\r\n[PATH]\r\nEXPORTPFAD=\\exp\\\r\n");
  m_pGroup->FindRecipeByName(u"R")->SetLoaded(TRUE);
  m_pGroup->FindRecipeByName(u"R")->SetModified(TRUE);
  CObRezepturenBase base(&Projekt());
  ASSERT_TRUE(base.SaveGroup(*m_pGroup, FALSE, FALSE));
  // The function gets only names through its filter, not m_pGroup, so the group has to be saved
  // beforehand.
  CFktRezeptManager function(&Projekt());
  CRezeptFilter& filter = function.GetFilter();
  filter.m_strRecGroup = u"G";
  filter.m_strRecipe = u"R";
  filter.m_dwModus = CRezeptFilter::kExport;
  filter.m_dwOptions = CRezeptFilter::kFileNameFromVariable;
  // Both '/' and ':' turn into '_', and the recipe name is not appended, which gives a_b_c.txt.
  filter.m_strExportFile = u"a/b:c";
  ASSERT_TRUE(function.Execute(nullptr, nullptr));
  EXPECT_TRUE(root.exists("Plant/exp/a_b_c.txt"));
}

}  // namespace
