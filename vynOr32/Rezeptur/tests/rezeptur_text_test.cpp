// The standard-recipe text file and the manager's operations by name: export and import, the
// file names and folders, copy, and the rights checks.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "RezepturTesting.h"
#include "qvtools/QV_FileSystem.h"
#include "vynor/Users/UserRights.h"

namespace {

// A file that cannot be opened gives no bytes, so a missing export shows up as a failed
// comparison.
Bytes ReadFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return {};
  return FileBytes(file);
}

// Writes the bytes as they are, without a byte order mark, and replaces an existing file. A failed
// ASSERT leaves only this helper, not the test that called it.
void WriteText(const CString& path, const std::string& bytes) {
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Puts the byte order mark FF FE in front and the low byte of each unit first: U+00E4 becomes E4
// 00.
Bytes Utf16(const std::u16string& text) {
  Bytes bytes{0xFF, 0xFE};
  for (char16_t c : text) {
    bytes.push_back(static_cast<BYTE>(c & 0xFF));
    bytes.push_back(static_cast<BYTE>(c >> 8));
  }
  return bytes;
}

// Refuses every level above 0.
class LevelZeroOnly : public CUserRights {
 public:
  BOOL CheckAuthorization(CProjekt*, int nLevel, BOOL bReport) override {
    // Counts only refusals the caller wanted reported, so a test can tell a silent check from one
    // that informs the user.
    if (bReport && nLevel != 0) ++nReported;
    return nLevel == 0;
  }
  int nReported = 0;
};

// Level has two decimals and Count none, which fixes how their values look in the text. Count's
// range goes up to 1e30 so that it can take the huge value of the rounding test.
class RezepturTextTest : public rezeptur_test::RezepturTest {
 protected:
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level", 0.0, 100.0, QV_TYPE_REAL, 2);
  CVariableRT& count = Variable(plant, 8, u"Count", -100.0, 1e30, QV_TYPE_REAL, 0);
  CRezepturVerw verw{&plant};

  // Gives the path without an extension; tests add ".txt" or name the file in full.
  CString ExportPath(LPCWSTR pszName) { return verw.RecipeFilePath(pszName, FALSE); }
  // The raw values of the recipe by variable name.
  static std::vector<std::pair<std::u16string, double>> ValuesOf(const CRezeptur& rezeptur) {
    std::vector<std::pair<std::u16string, double>> values;
    for (POSITION pos = rezeptur.GetFirstValuePosition(); pos != nullptr;) {
      const CRezeptSW* pValue = rezeptur.GetNextValue(pos);
      values.emplace_back(std::u16string(pValue->GetVariableText().View()), pValue->GetRawValue());
    }
    return values;
  }
};

using Values = std::vector<std::pair<std::u16string, double>>;

TEST_F(RezepturTextTest, TheExportWritesVersion3InUtf16OrIn8BitByTheSetting) {
  CRezeptur* pMix = Recipe(plant, u"Mix", {{&level, 12.345}});
  pMix->SetSyncWrite(TRUE);
  pMix->SetSyncWriteTimeout(5000);
  pMix->SetPasswordLevel(3);
  // A value without a variable has no name to write under, so the expected text has no line for
  // it.
  pMix->AddValue(new CRezeptSW(&plant, nullptr), FALSE);
  verw.AddRecipe(pMix);
  const std::u16string text = u"VER:3;\r\nMix;\r\nTRUE;\r\n5000;\r\n3;\r\nLevel;12.35;\r\n";
  // With TRUE the file takes the recipe's name, which is why the file name may be empty.
  ASSERT_TRUE(verw.ExportRecipe(u"Mix", u"", TRUE));
  EXPECT_EQ(ReadFile(ExportPath(u"Mix") + u".txt"), Utf16(text));

  CProjektRT& narrow = Projekt("Narrow", 6500, "[DEFAULT]\r\nExpTxtUnicode=0\r\n");
  CRezepturVerw narrowVerw(&narrow);
  // The same value gives the same text, but here as plain bytes without a byte order mark.
  narrowVerw.AddRecipe(Recipe(narrow, u"Mix", {{&Variable(narrow, 7, u"Level"), 12.345}}));
  // With FALSE the given name is used, so recipe Mix ends up in Out.txt.
  ASSERT_TRUE(narrowVerw.ExportRecipe(u"Mix", u"Out", FALSE));
  const std::string expected = "VER:3;\r\nMix;\r\nFALSE;\r\n0;\r\n0;\r\nLevel;12.35;\r\n";
  EXPECT_EQ(ReadFile(narrowVerw.RecipeFilePath(u"Out", FALSE) + u".txt"), Bytes(expected.begin(), expected.end()));
}

TEST_F(RezepturTextTest, ValuesAreRoundedHalfUpToTheDecimalsAndHugeOnesShortened) {
  struct Fall {
    double dValue;
    const char16_t* pszText;
  };
  // Halves go up, not away from zero: 12.5 becomes 13 but -12.5 becomes -12. Very large numbers
  // switch to an exponent of three digits.
  const Fall faelle[] = {{12.5, u"13"}, {-12.5, u"-12"}, {0.0, u"0"}, {1e21, u"1e+021"}};
  for (const Fall& fall : faelle) {
    CRezepturPtr pRecipe(Recipe(plant, u"R", {{&count, fall.dValue}}));
    CString line;
    ASSERT_TRUE(pRecipe->FormatValueLine(*pRecipe->GetValueAt(0), line));
    EXPECT_EQ(std::u16string(line.View()), std::u16string(u"Count;") + fall.pszText + u";\r\n") << fall.dValue;
  }
}

// Each row is a whole file with the recipe it must give. The import is lenient: a line it can't
// use is dropped and the rest is still read.
TEST_F(RezepturTextTest, TheImportReadsEachVersionAndSkipsWhatItCannotUse) {
  struct Fall {
    const char* name;
    std::string text;
    std::u16string recipe;
    BOOL bSync;
    DWORD dwTimeout;
    WORD wLevel;
    Values values;
  };
  // A line of more than 600 characters. It must be skipped as a whole, with no remainder taken for
  // a line of its own, so that Count after it is still read.
  const std::string longLine = "Level;" + std::string(600, '1') + ";\n";
  // Version 2 has no password level, and a file without a version line goes from the name straight
  // to the values. TRUE counts only in capitals, and a comma serves as decimal point. Of two lines
  // for one variable the first wins, an empty number reads as 0, and a last line without a line
  // feed is ignored.
  const Fall faelle[] = {
      {"v3", "VER:3;\nMix;\nTRUE;\n5000;\n3;\nLevel;12.5;\n", u"Mix", TRUE, 5000, 3, {{u"Level", 12.5}}},
      {"v2", "VER:2;\nMix;\nTRUE;\n700;\nLevel;1;\n", u"Mix", TRUE, 700, 0, {{u"Level", 1.0}}},
      {"unversioned", "Mix;\nLevel;2;\nCount;3;\n", u"Mix", FALSE, 0, 0, {{u"Level", 2.0}, {u"Count", 3.0}}},
      {"lower case true", "VER:3;\nMix;\ntrue;\n0;\n0;\n", u"Mix", FALSE, 0, 0, {}},
      {"comma", "VER:3;\nMix;\nFALSE;\n0;\n0;\nLevel;12,5;\n", u"Mix", FALSE, 0, 0, {{u"Level", 12.5}}},
      {"no last line feed", "VER:3;\nMix;\nFALSE;\n0;\n0;\nLevel;1;\nCount;4;", u"Mix", FALSE, 0, 0, {{u"Level", 1.0}}},
      {"duplicate", "VER:3;\nMix;\nFALSE;\n0;\n0;\nLevel;1;\nLevel;2;\n", u"Mix", FALSE, 0, 0, {{u"Level", 1.0}}},
      {"unknown variable", "VER:3;\nMix;\nFALSE;\n0;\n0;\nNone;1;\nLevel;;\n", u"Mix", FALSE, 0, 0, {{u"Level", 0.0}}},
      {"long line", "VER:3;\nMix;\nFALSE;\n0;\n0;\n" + longLine + "Count;5;\n", u"Mix", FALSE, 0, 0, {{u"Count", 5.0}}},
      {"crlf", "VER:3;\r\nMix;\r\nTRUE;\r\n9;\r\n1;\r\nLevel;3;\r\n", u"Mix", TRUE, 9, 1, {{u"Level", 3.0}}},
  };
  for (const Fall& fall : faelle) {
    SCOPED_TRACE(fall.name);
    const CString path = ExportPath(u"In.TXT");
    WriteText(path, fall.text);
    // The placeholder name must be replaced by the one in the file.
    CRezepturPtr pRecipe(new CRezeptur(&plant, u"Dummy"));
    ASSERT_TRUE(pRecipe->ImportText(path));
    EXPECT_EQ(std::u16string(pRecipe->GetName().View()), fall.recipe);
    EXPECT_EQ(pRecipe->GetSyncWrite(), fall.bSync);
    EXPECT_EQ(pRecipe->GetSyncWriteTimeout(), fall.dwTimeout);
    EXPECT_EQ(pRecipe->GetPasswordLevel(), fall.wLevel);
    EXPECT_EQ(ValuesOf(*pRecipe), fall.values);
  }
}

TEST_F(RezepturTextTest, AUtf16FileIsReadAsUtf16AndAnEmptyOrMissingFileFails) {
  const Bytes text = Utf16(u"VER:3;\r\nMäx;\r\nFALSE;\r\n0;\r\n0;\r\nLevel;4;\r\n");
  CFile file;
  ASSERT_TRUE(file.Open(ExportPath(u"Wide.TXT"), CFile::modeCreate | CFile::modeWrite));
  file.Write(text.data(), static_cast<UINT>(text.size()));
  // Closed before the import opens the same path, so that the content is on disk and the file is
  // free.
  file.Close();
  CRezepturPtr pRecipe(new CRezeptur(&plant, u"Dummy"));
  ASSERT_TRUE(pRecipe->ImportText(ExportPath(u"Wide.TXT")));
  EXPECT_EQ(pRecipe->GetName(), CString(u"Mäx"));
  EXPECT_EQ(ValuesOf(*pRecipe), (Values{{u"Level", 4.0}}));
  WriteText(ExportPath(u"Empty.TXT"), "");
  // A file without content is a failure, not an empty recipe.
  EXPECT_FALSE(pRecipe->ImportText(ExportPath(u"Empty.TXT")));
  EXPECT_FALSE(pRecipe->ImportText(ExportPath(u"Missing.TXT")));
}

TEST_F(RezepturTextTest, AFailedExportKeepsTheOldFile) {
  verw.AddRecipe(Recipe(plant, u"Mix", {{&level, 1.0}}));
  const CString path = ExportPath(u"Mix") + u".txt";
  WriteText(path, "old");
  // A directory under the temporary name blocks the file the export writes first. The old file may
  // be replaced only once the new one is complete, so it must survive here.
  ASSERT_TRUE(QV_FileSystem::MakeDirectory(path + u"_tmp"));
  EXPECT_FALSE(verw.ExportRecipe(u"Mix", u"Mix", FALSE));
  EXPECT_EQ(ReadFile(path), Bytes({'o', 'l', 'd'}));
}

// Folders in a given name are dropped and the last part is placed in the export folder, so neither
// "\Storage Card\" nor "..\..\" leads out of it. Only a path with a drive is taken as it stands.
TEST_F(RezepturTextTest, FileNamesStayInTheExportFolderUnlessTheyHoldADrive) {
  const CString folder = ExportPath(u"");
  EXPECT_EQ(ExportPath(u"X"), folder + u"X");
  EXPECT_EQ(ExportPath(u"\\Storage Card\\X"), folder + u"X");
  EXPECT_EQ(ExportPath(u"..\\..\\X"), folder + u"X");
  EXPECT_EQ(ExportPath(u"C:\\X"), CString(u"C:\\X"));

  verw.AddRecipe(Recipe(plant, u"a/b:c", {{&level, 1.0}}));
  ASSERT_TRUE(verw.ExportRecipe(u"a/b:c", u"", TRUE));
  // Characters of the recipe's name that can't be in a file name become underscores, so the slash
  // and the colon do not change the folder.
  EXPECT_TRUE(QV_FileSystem::FileExists(folder + u"a_b_c.txt"));
  // FALSE asks for the given file name, and an empty one is refused. The line after it fails
  // because no recipe has that name.
  EXPECT_FALSE(verw.ExportRecipe(u"a/b:c", u"", FALSE));
  EXPECT_FALSE(verw.ExportRecipe(u"none", u"N", FALSE));
}

TEST_F(RezepturTextTest, AnImportReplacesTheRecipeOfItsNameUnlessTheRightsRefuse) {
  verw.AddRecipe(Recipe(plant, u"Mix", {{&level, 1.0}}));
  WriteText(ExportPath(u"X.TXT"), "VER:3;\nMix;\nFALSE;\n0;\n0;\nLevel;9;\n");
  CString name;
  // The extension is added by the import, and the folder in front of X is dropped as on export.
  ASSERT_TRUE(verw.ImportRecipe(u"\\Storage Card\\X", name, FALSE, nullptr));
  // Receives the recipe's name from the text, which need not be that of the file.
  EXPECT_EQ(name, CString(u"Mix"));
  EXPECT_EQ(verw.GetRecipeCount(), 1);
  EXPECT_EQ(ValuesOf(*verw.FindRecipe(u"Mix")), (Values{{u"Level", 9.0}}));
  EXPECT_FALSE(verw.ImportRecipe(u"Missing", name, FALSE, nullptr));

  LevelZeroOnly rights;
  CUserRights::Set(&rights);
  // The level of the recipe already there decides: 2 is refused although the file itself carries
  // level 0.
  verw.FindRecipe(u"Mix")->SetPasswordLevel(2);
  WriteText(ExportPath(u"X.TXT"), "VER:3;\nMix;\nFALSE;\n0;\n0;\nLevel;5;\n");
  EXPECT_FALSE(verw.ImportRecipe(u"X", name, FALSE, nullptr));
  EXPECT_FALSE(verw.ImportRecipe(u"X", name, TRUE, nullptr));
  // The rights object is a local, so it must be unset before the function ends.
  CUserRights::Set(nullptr);
  // Both imports are refused, but only the one called with TRUE reports it.
  EXPECT_EQ(rights.nReported, 1);
  EXPECT_EQ(ValuesOf(*verw.FindRecipe(u"Mix")), (Values{{u"Level", 9.0}}));
}

TEST_F(RezepturTextTest, CopyCreatesOverwritesOrLeavesAlone) {
  verw.AddRecipe(Recipe(plant, u"A", {{&level, 3.0}}));
  // Without a target name the copy gets a generated one.
  ASSERT_TRUE(verw.CopyRecipe(u"A", u"", FALSE));
  ASSERT_NE(verw.FindRecipe(u"Recipe 0"), nullptr);
  EXPECT_EQ(ValuesOf(*verw.FindRecipe(u"Recipe 0")), (Values{{u"Level", 3.0}}));
  // The copy keeps its manager: its edits are entered.
  EXPECT_EQ(verw.FindRecipe(u"Recipe 0")->GetVerw(), &verw);
  ASSERT_TRUE(verw.CopyRecipe(u"A", u"B", FALSE));
  EXPECT_EQ(ValuesOf(*verw.FindRecipe(u"B")), (Values{{u"Level", 3.0}}));
  // Copying a recipe onto itself counts as done and changes nothing. The count stays at 3: A,
  // Recipe 0 and B.
  EXPECT_TRUE(verw.CopyRecipe(u"A", u"A", FALSE));
  EXPECT_EQ(verw.GetRecipeCount(), 3);
  EXPECT_FALSE(verw.CopyRecipe(u"none", u"B", FALSE));

  LevelZeroOnly rights;
  CUserRights::Set(&rights);
  CRezeptur* pB = verw.FindRecipe(u"B");
  pB->SetPasswordLevel(1);
  // Differs from the 3.0 in A, so an overwrite in spite of the refusal would show in the last
  // check.
  pB->GetValueAt(0)->SetRawValue(8.0);
  EXPECT_FALSE(verw.CopyRecipe(u"A", u"B", FALSE));
  EXPECT_FALSE(verw.CopyRecipe(u"A", u"B", TRUE));
  CUserRights::Set(nullptr);
  // As with the import, one silent and one reported refusal.
  EXPECT_EQ(rights.nReported, 1);
  EXPECT_EQ(ValuesOf(*pB), (Values{{u"Level", 8.0}}));
}

}  // namespace
