// The symbol library: symbols.cmp byte by byte with symbol objects of the test's own class,
// case-insensitive lookups, keys that collide after upper-casing, every cut of the file.
#include <gtest/gtest.h>

#include "ScreensTesting.h"
#include "vynor/Screens/SymbolLibrary.h"

using namespace projekt_test;
using namespace screens_test;

namespace {

// Shared by all tests here: each symbol counts itself in and out, so one that a failed or replaced
// load leaves undeleted shows as a number above the expected one.
int g_nLiving = 0;

}  // namespace

// A symbol class of the test's own, counting its living objects.
class CTestSymbol : public CObject {
  DECLARE_SERIAL(CTestSymbol)

 public:
  CTestSymbol() { ++g_nLiving; }
  // Delegates to the default constructor, so an object is counted once whichever constructor makes
  // it.
  explicit CTestSymbol(DWORD dwValue) : CTestSymbol() { m_dwValue = dwValue; }
  ~CTestSymbol() override { --g_nLiving; }
  // The body is a bare DWORD, so in the file a symbol is its class tag followed by four bytes.
  void Serialize(CArchive& ar) override {
    if (ar.IsStoring())
      ar << m_dwValue;
    else
      ar >> m_dwValue;
  }
  DWORD m_dwValue = 0;
};

IMPLEMENT_SERIAL(CTestSymbol, CObject, 0)

namespace {

// Four DWORDs and 48 zero bytes make 64 bytes, the length the write-back test skips.
Bytes Header() { return Dword(6500) + Dword(0) + Dword(1) + Dword(0) + Bytes(48, 0x00); }

// How an MFC archive announces a new class: the tag 0xFFFF, schema 0 as in IMPLEMENT_SERIAL, the
// name's length 11, then the name without a terminator.
const Bytes kSymbolClass = Bytes{0xFF, 0xFF, 0x00, 0x00, 11, 0x00} +
                           Bytes{'C', 'T', 'e', 's', 't', 'S', 'y', 'm', 'b', 'o', 'l'};

// Two symbols; the second object's class is a reference to class 1.
Bytes TwoSymbols(const std::u16string& first, const std::u16string& second) {
  // The archive numbers classes and objects in one sequence: the class is 1, the first symbol 2.
  // The bytes 0x01, 0x80 are 0x8001, the class bit 0x8000 with number 1.
  return Word(2) + Wide(first) + kSymbolClass + Dword(11) + Wide(second) + Bytes{0x01, 0x80} + Dword(22);
}

class Symbols : public ::testing::Test {
 protected:
  Symbols() : m_projekt(MakeProject(m_root)) { g_nLiving = 0; }
  // Runs before m_projekt is destroyed, so a test that loads symbols into the project must unload
  // it itself.
  ~Symbols() override { EXPECT_EQ(g_nLiving, 0); }

  std::string File() const { return m_root.File(RTRoot::Demo(), "symbols.cmp"); }
  void WriteSymbols(const Bytes& content) { WriteFile(File(), Header() + content); }
  static DWORD ValueOf(const CObject* pSymbol) {
    // 0 stands for a symbol that was not found, so the test symbols carry other values.
    return pSymbol ? static_cast<const CTestSymbol*>(pSymbol)->m_dwValue : 0;
  }

  RTRoot m_root;
  RTRoot::ProjektRT m_projekt;
};

}  // namespace

TEST_F(Symbols, SymbolsAreFoundByBothPartsInAnyCase) {
  WriteSymbols(TwoSymbols(u"Pump.Sym", u"valve.sym"));
  CSymbolLibrary library(m_projekt.get());
  ASSERT_TRUE(library.Compile(FALSE));
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_EQ(ValueOf(library.Lookup(u"PUMP", u"sym")), 11u);
  EXPECT_EQ(ValueOf(library.Lookup(u"Valve", u"SYM")), 22u);
  EXPECT_EQ(library.Lookup(u"Pump", u""), nullptr);
  EXPECT_EQ(g_nLiving, 2);
}

TEST_F(Symbols, TheLibraryIsWrittenBackUnderItsUpperCaseKeys) {
  WriteSymbols(Word(1) + Wide(u"Pump.Sym") + kSymbolClass + Dword(11));
  CSymbolLibrary library(m_projekt.get());
  ASSERT_TRUE(library.Compile(FALSE));
  ASSERT_TRUE(library.Compile(TRUE));
  const Bytes written = ReadFile(File());
  ASSERT_GT(written.size(), 64u);
  EXPECT_EQ(Bytes(written.begin() + 64, written.end()), Word(1) + Wide(u"PUMP.SYM") + kSymbolClass + Dword(11));
}

TEST_F(Symbols, OfTwoKeysThatDifferOnlyInCaseTheLaterStays) {
  WriteSymbols(TwoSymbols(u"a.b", u"A.B"));
  CSymbolLibrary library(m_projekt.get());
  ASSERT_TRUE(library.Compile(FALSE));
  EXPECT_EQ(library.GetCount(), 1);
  EXPECT_EQ(ValueOf(library.Lookup(u"a", u"b")), 22u);
  // The replaced symbol 11 must be deleted, not just dropped from the map.
  EXPECT_EQ(g_nLiving, 1);
}

TEST_F(Symbols, EveryCutOfTheFileLeavesTheLibraryEmpty) {
  const Bytes content = TwoSymbols(u"Pump.Sym", u"valve.sym");
  CSymbolLibrary library(m_projekt.get());
  // Cuts run from no content to one byte short of the whole, behind an intact header. Symbols read
  // before the cut must be deleted too.
  for (size_t n = 0; n < content.size(); ++n) {
    WriteSymbols(Bytes(content.begin(), content.begin() + static_cast<std::ptrdiff_t>(n)));
    EXPECT_FALSE(library.Compile(FALSE)) << n;
    EXPECT_EQ(library.GetCount(), 0) << n;
    EXPECT_EQ(g_nLiving, 0) << n;
  }
  // A count of 0xFFFF announces a DWORD count, here 0x7FFFFFFF, with a single entry behind it.
  WriteSymbols(Bytes{0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x7F} + Wide(u"a.b") + kSymbolClass + Dword(1));
  EXPECT_FALSE(library.Compile(FALSE));
  // The same object twice would have two owners.
  WriteSymbols(Word(2) + Wide(u"a.b") + kSymbolClass + Dword(1) + Wide(u"c.d") + Word(2));
  // Word(2) in place of a class tag refers back to object 2, the first symbol.
  EXPECT_FALSE(library.Compile(FALSE));
  EXPECT_EQ(library.GetCount(), 0);
}

TEST_F(Symbols, AMissingFileLeavesTheLibraryAsItWasAndTheProjectLoads) {
  WriteSymbols(TwoSymbols(u"Pump.Sym", u"valve.sym"));
  CSymbolLibrary library(m_projekt.get());
  ASSERT_TRUE(library.Compile(FALSE));
  std::filesystem::remove(File());
  EXPECT_FALSE(library.Compile(FALSE));
  // Unlike a damaged file, which empties the library, a missing one leaves both symbols in place.
  EXPECT_EQ(library.GetCount(), 2);
  EXPECT_TRUE(GetProjektModules().symbols.pfnLoad(*m_projekt, library));
}

TEST_F(Symbols, AReloadReplacesTheLibraryOnlyWhenTheFileReads) {
  WriteSymbols(TwoSymbols(u"Pump.Sym", u"valve.sym"));
  ASSERT_TRUE(LoadAsApplication(*m_projekt));
  CSymbolLibrary* pFirst = m_projekt->GetSymbolLibrary();
  ASSERT_NE(pFirst, nullptr);
  ASSERT_EQ(pFirst->GetCount(), 2);

  // Damaged, then missing: the symbols of the running library stay.
  WriteSymbols(Word(2) + Wide(u"a.b") + kSymbolClass + Dword(1));
  // The count promises two symbols and one follows, so the new library fails halfway.
  EXPECT_FALSE(CSymbolLibrary::Reload(*m_projekt));
  EXPECT_EQ(m_projekt->GetSymbolLibrary(), pFirst);
  EXPECT_EQ(ValueOf(pFirst->Lookup(u"pump", u"sym")), 11u);
  std::filesystem::remove(File());
  EXPECT_FALSE(CSymbolLibrary::Reload(*m_projekt));
  EXPECT_EQ(m_projekt->GetSymbolLibrary(), pFirst);
  EXPECT_EQ(g_nLiving, 2);

  // A readable file: the new library, and the old one's symbols are gone.
  WriteSymbols(Word(1) + Wide(u"Tank.Sym") + kSymbolClass + Dword(33));
  EXPECT_TRUE(CSymbolLibrary::Reload(*m_projekt));
  CSymbolLibrary* pSecond = m_projekt->GetSymbolLibrary();
  ASSERT_NE(pSecond, nullptr);
  EXPECT_EQ(ValueOf(pSecond->Lookup(u"TANK", u"sym")), 33u);
  EXPECT_EQ(pSecond->Lookup(u"Pump", u"Sym"), nullptr);
  EXPECT_EQ(g_nLiving, 1);
  // Deletes the remaining symbol before the fixture's destructor expects a count of 0.
  m_projekt->Unload();
}

TEST_F(Symbols, TheDemoProjectHasAnEmptyLibrary) {
  EXPECT_EQ(ReadFile(File()), Header() + Word(0));
  ASSERT_TRUE(LoadAsApplication(*m_projekt));
  ASSERT_NE(m_projekt->GetSymbolLibrary(), nullptr);
  EXPECT_EQ(m_projekt->GetSymbolLibrary()->GetCount(), 0);
}
