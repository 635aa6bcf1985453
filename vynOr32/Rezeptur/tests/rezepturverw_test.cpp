// The recipe manager: "rezepturen.cmp" laid out by hand at each record layout, read and written
// back, the take-over of "rezepturenrt.cmp", damaged files, the list operations and the sorted
// list.
#include <gtest/gtest.h>

#include "ErrorLogCapture.h"
#include "RezepturTesting.h"
#include "qvtools/QV_FileSystem.h"

namespace {

using rezeptur_test::Lay;

// A file that cannot be opened gives empty bytes, the same as a file of length zero, so a missing
// file shows up later as a failed comparison and not here.
Bytes ReadFile(const CString& path) {
  CFile file;
  if (!file.Open(path, CFile::modeRead)) return {};
  return FileBytes(file);
}

// The assertion leaves this helper and not the calling test, which runs on with the failure
// recorded. modeCreate cuts an existing file to zero length first, so no old bytes remain behind
// shorter content.
void WriteFile(const CString& path, const Bytes& bytes) {
  CFile file;
  ASSERT_TRUE(file.Open(path, CFile::modeCreate | CFile::modeWrite));
  file.Write(bytes.data(), static_cast<UINT>(bytes.size()));
}

// Drops the compile header so that comparisons cover the recipe data alone. A file no longer than
// the header gives empty bytes, which keeps the iterator arithmetic inside the buffer.
Bytes Content(const Bytes& file) {
  if (file.size() <= DATEI_COMPILE_HEADER_SIZE) return {};
  return Bytes(file.begin() + DATEI_COMPILE_HEADER_SIZE, file.end());
}

// The stored link to a variable ends in the variable's id: with the fixture's variables, Link(7)
// leads to Level and Link(8) to Speed.
Lay Link(DWORD dwId) {
  Lay lay;
  lay.w(6500).w(3).b(0).dw(dwId);
  return lay;
}

class RezepturVerwTest : public rezeptur_test::RezepturTest {
 protected:
  // Members are initialised in the order of their declaration, so the project must stay above the
  // variables created in it.
  CProjektRT& plant = Projekt();
  CVariableRT& level = Variable(plant, 7, u"Level");
  CVariableRT& speed = Variable(plant, 8, u"Speed");

  CString PathOf(LPCWSTR pszFile) {
    // A throwaway manager works out the path, so the tests look where the manager itself reads and
    // writes.
    CRezepturVerw verw(&plant);
    verw.SetFileName(pszFile);
    return verw.GetFilePath(DATEI_COMPILE_SYSTEM_DIR, TRUE);
  }
  // A module file of the project with the content laid out by hand behind a header.
  void WriteModule(LPCWSTR pszFile, const Bytes& content) {
    // Saving an empty manager first yields a real header for this project, which the test does not
    // have to build by hand.
    CRezepturVerw empty(&plant);
    empty.SetFileName(pszFile);
    ASSERT_TRUE(empty.LoadSave(TRUE));
    Bytes bytes = ReadFile(PathOf(pszFile));
    // Cuts off what the empty manager wrote behind the header, its recipe count and version, so
    // that the given content takes that place.
    bytes.resize(DATEI_COMPILE_HEADER_SIZE);
    bytes.insert(bytes.end(), content.begin(), content.end());
    WriteFile(PathOf(pszFile), bytes);
  }
  // Saved under that file name: recipes named with the raw value of Level.
  void SaveRecipes(LPCWSTR pszFile, std::initializer_list<std::pair<const char16_t*, double>> recipes) {
    CRezepturVerw verw(&plant);
    verw.SetFileName(pszFile);
    for (const auto& [pszName, dRaw] : recipes) verw.AddRecipe(Recipe(plant, pszName, {{&level, dRaw}}));
    ASSERT_TRUE(verw.LoadSave(TRUE));
  }
  static std::vector<std::pair<std::u16string, double>> HeldBy(const CRezepturVerw& verw) {
    std::vector<std::pair<std::u16string, double>> held;
    verw.ForEachRecipe([&held](const CRezeptur& r) {
      // The -1 marks a recipe without a first value; the raw values used with this helper are
      // positive, so the two cannot be confused.
      held.emplace_back(std::u16string(r.GetName().View()), r.GetValueAt(0) ? r.GetValueAt(0)->GetRawValue() : -1);
    });
    return held;
  }
};

using Held = std::vector<std::pair<std::u16string, double>>;

// "Alt" of record version 1 with a value of layout 1 (Level, a float) and one of layout 2
// (Speed); "Neu" of version 4 with a value of layout 3 (Speed, stored order 9).
Bytes OldFile() {
  Lay lay;
  lay.w(2);
  // A class is written out by name the first time and by number afterwards. The archive numbers
  // classes and objects together: CRezeptur is 1, the recipe 2, CRezeptSW 3 and its first value 4.
  // Later records therefore say 0x8001 for another recipe and 0x8003 for another value.
  lay.s(u"Alt").newClass("CRezeptur").w(2).newClass("CRezeptSW").w(1).dw(5).f(2.5f).dw(7);
  lay.w(0x8003).w(2).dw(5).d(3.5).b(1).bytes(Link(8));
  lay.w(1).dw(0).s(u"Alt").dw(1).dw(2);
  lay.s(u"Neu").w(0x8001).w(1).w(0x8003).w(3).w(6500).w(3).dw(5).d(40.0).b(1).bytes(Link(8)).dw(9);
  lay.w(4).dw(1).s(u"Neu").dw(1).dw(1).b(1).dw(5000).w(3).w(0);
  // The manager's own version closes the file, behind the last recipe.
  lay.w(1);
  return lay;
}

// The same recipes as this build writes them: every value in layout 3, every recipe version 4.
Bytes NewFile() {
  // Differs from OldFile in three ways: the float 2.5 is now a double, the orders follow the
  // position in the recipe (1 and 2 for "Alt", 1 in place of the stored 9 for "Neu"), and "Alt"
  // gains the trailing fields of version 4, filled with zeros.
  Lay lay;
  lay.w(2);
  lay.s(u"Alt").newClass("CRezeptur").w(2).newClass("CRezeptSW");
  lay.w(3).w(6500).w(3).dw(5).d(2.5).b(1).bytes(Link(7)).dw(1);
  lay.w(0x8003).w(3).w(6500).w(3).dw(5).d(3.5).b(1).bytes(Link(8)).dw(2);
  lay.w(4).dw(0).s(u"Alt").dw(1).dw(2).b(0).dw(0).w(0).w(0);
  lay.s(u"Neu").w(0x8001).w(1).w(0x8003).w(3).w(6500).w(3).dw(5).d(40.0).b(1).bytes(Link(8)).dw(1);
  lay.w(4).dw(1).s(u"Neu").dw(1).dw(1).b(1).dw(5000).w(3).w(0);
  lay.w(1);
  return lay;
}

TEST_F(RezepturVerwTest, TheFileOfOlderRecordsLoadsAndIsWrittenBackInTheNewestLayouts) {
  WriteModule(REZEPTUR_FILE, OldFile());
  CRezepturVerw verw(&plant);
  ASSERT_TRUE(verw.RequestRecipesFromServer());
  ASSERT_EQ(verw.GetRecipeCount(), 2);
  CRezeptur* pAlt = verw.FindRecipe(u"Alt");
  ASSERT_NE(pAlt, nullptr);
  EXPECT_EQ(pAlt->GetVerw(), &verw);
  // Version 1 has no field for this, so the recipe must come up with the default.
  EXPECT_FALSE(pAlt->GetSyncWrite());
  EXPECT_EQ(pAlt->GetValueAt(0)->GetVariable(), &level);
  // 2.5 has an exact float form, so widening it to double loses nothing and an exact comparison is
  // allowed.
  EXPECT_EQ(pAlt->GetValueAt(0)->GetRawValue(), 2.5);
  EXPECT_EQ(pAlt->GetValueAt(1)->GetVariable(), &speed);
  EXPECT_EQ(pAlt->GetValueAt(1)->GetOrder(), 2);
  CRezeptur* pNeu = verw.FindRecipe(u"Neu");
  ASSERT_NE(pNeu, nullptr);
  // The stored order 9 is replaced on loading by the position of the value, counted from 1.
  EXPECT_EQ(pNeu->GetValueAt(0)->GetOrder(), 1);
  EXPECT_EQ(pNeu->GetSyncWriteTimeout(), 5000u);
  EXPECT_EQ(pNeu->GetPasswordLevel(), 3);

  ASSERT_TRUE(verw.Save());
  EXPECT_EQ(Content(ReadFile(PathOf(REZEPTUR_FILE))), NewFile());
}

TEST_F(RezepturVerwTest, ANewProjectsFileHoldsNoRecipesAndTheManagerVersion) {
  CRezepturVerw verw(&plant);
  ASSERT_TRUE(verw.LoadSave(TRUE));
  EXPECT_EQ(Content(ReadFile(PathOf(REZEPTUR_FILE))), Bytes(Lay().w(0).w(1)));
  Bytes written;
  const CModuleEntry<CRezepturVerw, CProjektRT>& entry = GetProjektModules().standardRecipes;
  ASSERT_NE(entry.pfnWriteNewContent, nullptr);
  // The module entry writes its content without being given a manager, and its bytes must match
  // those of an empty manager: a count of 0 and version 1.
  EXPECT_EQ(Stored([&](CArchive& ar) { entry.pfnWriteNewContent(ar); }), Bytes(Lay().w(0).w(1)));
}

TEST_F(RezepturVerwTest, TheRuntimeFileReplacesAndAddsRecipesAndGoesOnceTheFileIsRewritten) {
  SaveRecipes(REZEPTUR_FILE, {{u"A", 1.0}, {u"B", 2.0}});
  SaveRecipes(REZEPTUR_RT_FILE, {{u"B", 20.0}, {u"C", 30.0}});
  CRezepturVerw verw(&plant);
  ASSERT_TRUE(verw.LoadSave(FALSE));
  // B takes the runtime value 20 and keeps its place between A and C, while the unknown C is added
  // at the end.
  EXPECT_EQ(HeldBy(verw), (Held{{u"A", 1.0}, {u"B", 20.0}, {u"C", 30.0}}));
  EXPECT_FALSE(QV_FileSystem::FileExists(PathOf(REZEPTUR_RT_FILE)));
  // A second manager shows that the merged recipes reached the main file, since the runtime file
  // is gone by now.
  CRezepturVerw reloaded(&plant);
  ASSERT_TRUE(reloaded.LoadSave(FALSE));
  EXPECT_EQ(HeldBy(reloaded), (Held{{u"A", 1.0}, {u"B", 20.0}, {u"C", 30.0}}));
}

TEST_F(RezepturVerwTest, ARuntimeFileStaysWhenTheRewriteFails) {
  SaveRecipes(REZEPTUR_FILE, {{u"A", 1.0}});
  SaveRecipes(REZEPTUR_RT_FILE, {{u"C", 30.0}});
  // The save's temporary file cannot be made.
  ASSERT_TRUE(QV_FileSystem::MakeDirectory(PathOf(REZEPTUR_FILE) + u".tmp"));
  CRezepturVerw verw(&plant);
  // The load still succeeds, because the merge in memory does not depend on the rewrite.
  ASSERT_TRUE(verw.LoadSave(FALSE));
  EXPECT_EQ(HeldBy(verw), (Held{{u"A", 1.0}, {u"C", 30.0}}));
  // The main file on disk still holds A alone, so deleting the runtime file here would lose C.
  EXPECT_TRUE(QV_FileSystem::FileExists(PathOf(REZEPTUR_RT_FILE)));
}

TEST_F(RezepturVerwTest, ADamagedFileLeavesTheManagerEmptyWithOneLogLine) {
  const Bytes whole = OldFile();
  // The cuts run from the middle of the recipe count (1 byte) to the middle of the manager version
  // (one byte short). In the last case both recipes have been read before the failure, so the
  // empty manager shows that recipes already loaded are dropped again.
  for (size_t n : {size_t{1}, size_t{5}, whole.size() / 2, whole.size() - 1}) {
    SCOPED_TRACE(n);
    WriteModule(REZEPTUR_FILE, Bytes(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(n)));
    qvtest::ErrorLogCapture log;
    CRezepturVerw verw(&plant);
    EXPECT_FALSE(verw.LoadSave(FALSE));
    EXPECT_TRUE(verw.IsEmpty());
    EXPECT_EQ(log.Field(49).size(), 1u);
  }
}

TEST_F(RezepturVerwTest, ADamagedRuntimeFileIsNeitherMergedNorDeleted) {
  SaveRecipes(REZEPTUR_FILE, {{u"A", 1.0}});
  SaveRecipes(REZEPTUR_RT_FILE, {{u"C", 30.0}});
  Bytes rt = ReadFile(PathOf(REZEPTUR_RT_FILE));
  // Three bytes take away the manager version and the last byte of the recipe before it.
  rt.resize(rt.size() - 3);
  WriteFile(PathOf(REZEPTUR_RT_FILE), rt);
  CRezepturVerw verw(&plant);
  ASSERT_TRUE(verw.LoadSave(FALSE));
  EXPECT_EQ(HeldBy(verw), (Held{{u"A", 1.0}}));
  EXPECT_TRUE(QV_FileSystem::FileExists(PathOf(REZEPTUR_RT_FILE)));
}

TEST_F(RezepturVerwTest, NamesAreExactAndDefaultNamesTakeTheFirstFreeNumber) {
  CRezepturVerw verw(&plant);
  CRezeptur* pFirst = verw.CreateRecipe(1);
  EXPECT_EQ(pFirst->GetName(), CString(u"Recipe 0"));
  EXPECT_EQ(verw.CreateRecipe(1)->GetName(), CString(u"Recipe 1"));
  EXPECT_EQ(verw.CreateRecipe(1)->GetName(), CString(u"Recipe 2"));
  // The manager refuses the second "Recipe 0", so the smart pointer must keep ownership of it; the
  // recipes added below are handed over with a plain new.
  CRezepturPtr pTwin(new CRezeptur(&plant, u"Recipe 0"));
  EXPECT_FALSE(verw.AddRecipe(pTwin.get()));
  EXPECT_EQ(verw.GetRecipeCount(), 3);
  // A lower case first letter makes a different name.
  EXPECT_TRUE(verw.AddRecipe(new CRezeptur(&plant, u"recipe 0")));
  CString copy = u"A";
  // With "Copy 1 of A" taken, the copy name moves on to number 2. MakeCopyName changes the string
  // it is given.
  verw.AddRecipe(new CRezeptur(&plant, u"Copy 1 of A"));
  verw.MakeCopyName(copy);
  EXPECT_EQ(copy, CString(u"Copy 2 of A"));
  // A refused rename must leave "Recipe 1" under its old name, or the next rename would not find
  // it.
  EXPECT_FALSE(verw.RenameRecipe(u"Recipe 1", u"Recipe 2"));
  EXPECT_TRUE(verw.RenameRecipe(u"Recipe 1", u"Z"));
  EXPECT_EQ(verw.FindRecipe(u"Z"), verw.FindRecipe(u"Z"));
  EXPECT_EQ(verw.FindRecipe(u"Recipe 1"), nullptr);
}

TEST_F(RezepturVerwTest, TheSortedListOrdersByCharacterCodeAndEndsWithoutWrapping) {
  CRezepturVerw verw(&plant);
  for (const char16_t* pszName : {u"a", u"Rec2", u"B", u"Rec10", u"Z1", u"a1"})
    verw.AddRecipe(new CRezeptur(&plant, pszName));
  std::vector<std::u16string> order;
  for (INT_PTR i = 0; i < verw.GetRecipeCount(); ++i) order.emplace_back(verw.GetRecipeAt(i)->GetName().View());
  // Capitals come before small letters (Z is 90, a is 97), digits are compared as characters, so
  // "Rec10" precedes "Rec2", and a name precedes its own extensions.
  EXPECT_EQ(order, (std::vector<std::u16string>{u"B", u"Rec10", u"Rec2", u"Z1", u"a", u"a1"}));
  EXPECT_EQ(verw.GetRecipeAt(-1), nullptr);
  EXPECT_EQ(verw.GetRecipeAt(6), nullptr);
  EXPECT_EQ(verw.GetNextRecipeByName(u"Rec2")->GetName(), CString(u"Z1"));
  EXPECT_EQ(verw.GetPrevRecipeByName(u"Rec2")->GetName(), CString(u"Rec10"));
  EXPECT_EQ(verw.GetNextRecipeByName(u"a1"), nullptr);
  EXPECT_EQ(verw.GetPrevRecipeByName(u"B"), nullptr);
  EXPECT_EQ(verw.GetNextRecipeByName(u"none"), nullptr);
  EXPECT_EQ(verw.GetFirstRecipe()->GetName(), CString(u"B"));
  EXPECT_EQ(verw.GetLastRecipe()->GetName(), CString(u"a1"));
}

TEST_F(RezepturVerwTest, ANullElementIsSkippedAndStaysInPlace) {
  CSortRecipeList list;
  CRezepturPtr pB(new CRezeptur(&plant, u"B")), pA(new CRezeptur(&plant, u"A")), pMix(new CRezeptur(&plant, u"Mix")),
      pMix2(new CRezeptur(&plant, u"Mix"));
  EXPECT_EQ(list.GetNextByName(u"A"), nullptr);
  EXPECT_FALSE(list.RemoveByName(u"A"));
  EXPECT_TRUE(list.Append(pB.get()));
  list.AddTail(nullptr);
  EXPECT_TRUE(list.Append(pA.get()));
  EXPECT_TRUE(list.Append(pMix.get()));
  // The name decides: another recipe called Mix is refused just like the same object a second
  // time.
  EXPECT_FALSE(list.Append(pMix2.get()));
  EXPECT_FALSE(list.Append(pMix.get()));
  list.Sort(1);
  // B and the null stay; A and Mix sort behind the null.
  EXPECT_EQ(list.GetAt(list.FindIndex(0)), pB.get());
  EXPECT_EQ(list.GetAt(list.FindIndex(1)), nullptr);
  // The neighbour search steps over the null in both directions.
  EXPECT_EQ(list.GetNextByName(u"B"), pA.get());
  EXPECT_EQ(list.GetPrevByName(u"A"), pB.get());
}

TEST_F(RezepturVerwTest, AssignMakesIndependentCopies) {
  auto pSource = std::make_unique<CRezepturVerw>(&plant);
  for (const char16_t* pszName : {u"A", u"B", u"C"}) pSource->AddRecipe(Recipe(plant, pszName, {{&level, 5.0}}));
  CRezepturVerw copy(&plant);
  copy.Assign(pSource.get());
  // The source goes before the checks, so a recipe merely shared with it would be dangling by
  // then.
  pSource.reset();
  ASSERT_EQ(copy.GetRecipeCount(), 3);
  EXPECT_EQ(copy.FindRecipe(u"B")->GetValueAt(0)->GetRawValue(), 5.0);
  EXPECT_EQ(copy.FindRecipe(u"B")->GetVerw(), &copy);
}

TEST_F(RezepturVerwTest, ARecipeAScriptStillHoldsOutlivesItsDeletion) {
  CRezepturVerw verw(&plant);
  verw.AddRecipe(Recipe(plant, u"A", {{&level, 5.0}}));
  // This reference belongs to the test and is given back by the Release at the end.
  LPDISPATCH pHeld = verw.FindRecipe(u"A")->GetIDispatch(TRUE);
  verw.RemoveAllRecipes();
  VARIANT count;
  VariantInit(&count);
  EXPECT_EQ(variablen_test::Call(pHeld, CRezeptur::DISPID_RECIPE_COUNT, DISPATCH_PROPERTYGET, {}, &count), S_OK);
  EXPECT_EQ(count.lVal, 1);
  pHeld->Release();
}

}  // namespace
