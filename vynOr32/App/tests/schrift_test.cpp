// The project's fonts: the stored font list byte by byte, sizes fitted from the screen they
// were made for, lookups with the global project's list behind the project's, the system font's
// description per thread, the property rules and the collection of named lists.
#include <gtest/gtest.h>

#include <thread>

#include "../../RiDira32/tests/DispatchIdentity.h"
#include "AppTesting.h"
#include "DrvCfgBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/App/Schrift.h"
#include "vynor/Projekt/Projekt.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Prop/PropBase.h"
#include "vynor/Prop/PropEntryFont.h"
#include "vynor/Prop/PropServices.h"

namespace {

// Builds font lists in their stored byte layout, loads them into a project's CSchriften and checks
// the fonts that come out. LayRecord and LayList write the bytes, LoadInto runs them through an
// archive, and Font picks one CSchrift by number for the checks. FontProject supplies the project,
// and its screen size has to be set before a load because sizes are fitted there. Later tests go
// on from the loaded objects to properties, services, the collection of lists and the dispatch
// interfaces. The lookup test also sets the global project and has to clear it again.
constexpr WORD kVersion = 6500;

// A project with its modules and the given screen rectangle.
class FontProject {
 public:
  // CreateModules has to run before Fonts() is used, since Fonts() dereferences the project's list
  // without a check. The rectangle matters only to records with a reference size; those storing 0
  // there keep their sizes on any screen.
  explicit FontProject(int cx = 1024, int cy = 768) : m_projekt(u"FONTS", nullptr, FALSE) {
    m_projekt.CreateModules();
    m_projekt.SetScreenRect(CRect(0, 0, cx, cy));
  }
  CProjekt* Get() { return &m_projekt; }
  CSchriften& Fonts() { return *m_projekt.GetSchriften(); }

 private:
  CProjekt m_projekt;
};

// The parts of a record that vary between tests; LayRecord fixes the rest. The strings are
// borrowed pointers, so they must outlive the call that lays the bytes, as literals do.
struct FontFields {
  // Wider than the WORD that lookups take: 0x00070005 loads as font 5, the upper half playing no
  // part.
  DWORD dwNumber;
  // Screen width in the low word and height in the high word. A half that is 0 leaves the matching
  // font dimension unscaled.
  DWORD dwRefSize;
  LONG nHeight, nWidth;
  const char16_t* pszName;
  const char16_t* pszFace;
};

// One stored font record of 280 bytes, field by field; the handle slot holds junk.
void LayRecord(ByteLayout& b, const FontFields& f) {
  b.U32(f.dwNumber).U32(f.dwRefSize).U32(0xDEADBEEF);
  // Reserved byte i holds 0xA0 + i, so a shifted or lost byte shows up; byte 11 is 0xAB, which the
  // loading test looks for.
  for (int i = 0; i < SCHRIFT_RESERVED_SIZE; ++i) b.U8(0xA0 + i);
  std::u16string name(f.pszName);
  // Pads with zeros to the fixed slot. A longer name would be cut here and lose its terminator.
  name.resize(SCHRIFT_NAME_SIZE);
  for (char16_t c : name) b.U16(c);
  // In LOGFONT order: height, width, escapement, orientation, weight. The casts keep the bits of
  // negative heights, so -25 is laid as 0xFFFFFFE7.
  b.U32(static_cast<DWORD>(f.nHeight)).U32(static_cast<DWORD>(f.nWidth)).U32(0).U32(0).U32(700);
  // The byte fields of LOGFONT from lfItalic (1) to lfPitchAndFamily (0x22). lfQuality is the
  // seventh and is stored as 0, so the DRAFT_QUALITY seen after a load was set by the load.
  b.U8(1).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0).U8(0x22);
  std::u16string face(f.pszFace);
  face.resize(LF_FACESIZE);
  for (char16_t c : face) b.U16(c);
}

// The header carries the font count as 16 bits and the records follow without gaps, so the last
// record always fills the final SCHRIFT_RECORD_SIZE bytes. Tests that patch or cut the end of a
// list rely on this.
Bytes LayList(std::u16string_view name, std::initializer_list<FontFields> fonts) {
  ByteLayout b;
  b.U16(kVersion).U16(1).WStr(name).U16(static_cast<unsigned>(fonts.size()));
  for (const FontFields& f : fonts) LayRecord(b, f);
  return b;
}

// The context is not used by name, but it is built on the archive before Serialize and lives until
// the list has been read. Exceptions from a short archive pass through to the caller.
void LoadInto(CSchriften& list, CProjekt* pProjekt, const Bytes& bytes) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, QV_CSerialize::NilUuid, kVersion);
    list.Serialize(ar);
  });
}

// Turns a failed lookup into null, so a test can assert on absence as well as presence. Callers
// that dereference the result directly must have loaded that number.
CSchrift* Font(CSchriften& list, WORD wNumber) {
  CSchrift* pFont = nullptr;
  return list.Lookup(wNumber, pFont) ? pFont : nullptr;
}

// Each dimension scales by its own ratio of current to reference screen. From 800 x 600 to 1024 x
// 768, height -25 becomes -25 * 768 / 600 = -32, and width 10 becomes 10 * 1024 / 800 = 12.8,
// rounded to 13. The four records cover both halves of the reference size, neither, and each one
// alone.
TEST(Schriften, AListLoadsItsRecordsAndFitsTheirSizesToTheCurrentScreen) {
  FontProject projekt(1024, 768);
  CSchriften& list = projekt.Fonts();
  const DWORD k800x600 = 800 | (600u << 16);
  LoadInto(list, projekt.Get(),
           LayList(u"Main", {{0x00070005, k800x600, -25, 10, u"Big", u"Arial"},
                             {6, 0, -25, 10, u"Unscaled", u"Tahoma"},
                             {7, 600u << 16, -25, 10, u"Height only", u"Tahoma"},
                             {8, 800, -25, 10, u"Width only", u"Tahoma"}}));
  EXPECT_EQ(list.GetName(), CString(u"Main"));
  ASSERT_EQ(list.GetCount(), 4);
  const struct {
    WORD wNumber;
    LONG nHeight, nWidth;
  } expected[] = {{5, -32, 13}, {6, -25, 10}, {7, -32, 10}, {8, -25, 13}};
  for (const auto& e : expected) {
    CSchrift* pFont = Font(list, e.wNumber);
    ASSERT_NE(pFont, nullptr) << e.wNumber;
    EXPECT_EQ(pFont->GetLogFont().lfHeight, e.nHeight) << e.wNumber;
    EXPECT_EQ(pFont->GetLogFont().lfWidth, e.nWidth) << e.wNumber;
    // After loading, the reference size is the current screen for each of these fonts, even the
    // one stored with 0, so the fitted sizes now count as made for this screen.
    EXPECT_EQ(pFont->GetRecord().dwRefSize, 1024u | (768u << 16)) << e.wNumber;
    EXPECT_NE(pFont->GetRecord().hFont, nullptr) << e.wNumber;
    EXPECT_EQ(pFont->GetOwner(), &list);
  }
  CSchrift* pBig = Font(list, 5);
  EXPECT_EQ(pBig->GetName(), CString(u"Big"));
  EXPECT_EQ(CString(pBig->GetLogFont().lfFaceName), CString(u"Arial"));
  EXPECT_EQ(pBig->GetLogFont().lfWeight, 700);
  EXPECT_EQ(pBig->GetLogFont().lfPitchAndFamily, 0x22);
  EXPECT_EQ(pBig->GetRecord().reserved[11], 0xAB);
  // A project without settings does not ask for ClearType: draft quality.
  EXPECT_EQ(pBig->GetLogFont().lfQuality, DRAFT_QUALITY);
  EXPECT_EQ(list.GetAt(0), pBig);
}

// The record goes through FromBytes and ToBytes without a project, so nothing is fitted: height
// -25 and quality 0 come back as stored. Only the handle differs, because a handle from an earlier
// process means nothing and is dropped.
TEST(Schriften, ARecordWritesBackByteForByteWithAnEmptyHandleSlot) {
  const FontFields fields{5, 800 | (600u << 16), -25, 10, u"Big", u"Arial"};
  ByteLayout in;
  LayRecord(in, fields);
  BYTE bytes[SCHRIFT_RECORD_SIZE];
  // Guards the copy below, which would run past the fixed array if the laid record were longer.
  ASSERT_EQ(in.Get().size(), sizeof(bytes));
  std::copy(in.Get().begin(), in.Get().end(), bytes);
  SCHRIFT_RECORD record;
  record.FromBytes(bytes);
  EXPECT_EQ(record.hFont, nullptr);
  BYTE back[SCHRIFT_RECORD_SIZE];
  record.ToBytes(back);
  Bytes expected = in.Get();
  // The handle slot follows two DWORDs, number and reference size, so it takes bytes 8 to 11.
  for (int i = 8; i < 12; ++i) expected[i] = 0;
  EXPECT_EQ(Bytes(back, back + SCHRIFT_RECORD_SIZE), expected);

  const Bytes stored = Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, kVersion);
    CSchriften::StoreList(ar, u"Main", &record, 1);
  });
  Bytes list = LayList(u"Main", {fields});
  // The same four bytes, counted from the start of the list's last record.
  for (std::size_t i = list.size() - SCHRIFT_RECORD_SIZE + 8; i < list.size() - SCHRIFT_RECORD_SIZE + 12; ++i)
    list[i] = 0;
  EXPECT_EQ(stored, list);
}

TEST(Schriften, ADamagedListIsRefusedWithoutCrashing) {
  FontProject projekt;
  Bytes bytes = LayList(u"Main", {{5, 0, -25, 10, u"Big", u"Arial"}});
  // One byte short, so the archive ends inside the face name of the only record, after the header
  // and nearly all of the font have been read.
  bytes.resize(bytes.size() - 1);
  CSchriften& list = projekt.Fonts();
  bool bRefused = false;
  try {
    LoadInto(list, projekt.Get(), bytes);
  } catch (CException* e) {
    bRefused = true;
    // The exception arrives as a pointer, and the catcher has to release it with Delete.
    e->Delete();
  }
  EXPECT_TRUE(bRefused);
}

// Font 4 is in both lists and the project's own wins (-14, not -12); font 3 is only in the global
// one and is found there (-11); font 9 is in neither and gives null.
TEST(Schriften, LookupsFallBackToTheGlobalProjectsActiveList) {
  FontProject global, own;
  LoadInto(global.Fonts(), global.Get(),
           LayList(u"Global", {{3, 0, -11, 0, u"G3", u"Tahoma"}, {4, 0, -12, 0, u"G4", u"Tahoma"}}));
  LoadInto(own.Fonts(), own.Get(), LayList(u"Own", {{4, 0, -14, 0, u"O4", u"Arial"}}));
  CProjektListe::Get().SetGlobalProjekt(global.Get());
  CSchriften& list = own.Fonts();
  EXPECT_EQ(list.GetFontHandle(3), Font(global.Fonts(), 3)->GetHandle());
  EXPECT_EQ(list.GetFontHandle(4), Font(list, 4)->GetHandle());
  EXPECT_EQ(list.GetLogFont(3)->lfHeight, -11);
  EXPECT_EQ(list.GetLogFont(4)->lfHeight, -14);
  // FALSE keeps the search to the project's own list, TRUE lets it go on to the global one.
  EXPECT_EQ(list.GetFontData(3, FALSE), nullptr);
  ASSERT_NE(list.GetFontData(3, TRUE), nullptr);
  EXPECT_EQ(list.GetFontData(3, TRUE)->GetNumber(), 3);
  EXPECT_EQ(list.GetFontHandle(9), nullptr);
  EXPECT_EQ(list.GetLogFont(9), nullptr);
  // Clears the pointer before the local project it refers to is destroyed, and shows that font 3
  // is then no longer found.
  CProjektListe::Get().SetGlobalProjekt(nullptr);
  EXPECT_EQ(list.GetFontHandle(3), nullptr);
}

TEST(Schriften, ThePropertyEntriesFindTheProjectsFontsByNumberAndName) {
  FontProject projekt;
  LoadInto(projekt.Fonts(), projekt.Get(),
           LayList(u"Main", {{3, 0, -11, 0, u"Title", u"Tahoma"}, {4, 0, -12, 0, u"Body", u"Arial"}}));
  IPropProjectServices* pServices = GetPropServices(projekt.Get());
  CString name;
  EXPECT_TRUE(pServices->FindFontName(projekt.Get(), 4, name));
  EXPECT_EQ(name, CString(u"Body"));
  EXPECT_FALSE(pServices->FindFontName(projekt.Get(), 9, name));
  WORD wNumber = 0;
  EXPECT_TRUE(pServices->FindFontNumber(projekt.Get(), u"Title", wNumber));
  EXPECT_EQ(wNumber, 3);
  // Names are compared with case: "title" does not match "Title".
  EXPECT_FALSE(pServices->FindFontNumber(projekt.Get(), u"title", wNumber));
  LOGFONT font = {};
  EXPECT_TRUE(pServices->FindLogFont(projekt.Get(), 3, font));
  EXPECT_EQ(font.lfHeight, -11);
  EXPECT_FALSE(pServices->FindLogFont(projekt.Get(), 9, font));
}

// The list does hold a font 0, with height -40, yet GetLogFont(0) answers the system font's
// description. The stored entry therefore has no say for that number.
TEST(Schriften, NumberZeroIsTheSystemFontInABufferOfEachThread) {
  FontProject projekt;
  LoadInto(projekt.Fonts(), projekt.Get(), LayList(u"Main", {{0, 0, -40, 0, u"Zero", u"Arial"}}));
  LOGFONT system = {};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof(system), &system);
  const LOGFONT* pMain = projekt.Fonts().GetLogFont(0);
  ASSERT_NE(pMain, nullptr);
  EXPECT_EQ(pMain->lfHeight, system.lfHeight);
  EXPECT_EQ(CString(pMain->lfFaceName), CString(system.lfFaceName));
  const LOGFONT* pOther = nullptr;
  // The join comes before pOther is read. Its value serves as an address only: a buffer belonging
  // to the ended thread must not be dereferenced.
  std::thread([&] { pOther = projekt.Fonts().GetLogFont(0); }).join();
  EXPECT_NE(pOther, pMain);
}

// Had two threads each made a handle, at least one result would differ from the handle the font
// keeps in the end.
TEST(Schriften, HandlesAreMadeOnceWhenThreadsAskTogether) {
  FontProject projekt;
  LoadInto(projekt.Fonts(), projekt.Get(), LayList(u"Main", {{5, 0, -12, 0, u"F", u"Arial"}}));
  CSchrift* pFont = Font(projekt.Fonts(), 5);
  HFONT handles[8] = {};
  std::vector<std::thread> threads;
  // h refers to the array element, so each thread writes its own slot and the array needs no lock.
  for (HFONT& h : handles) threads.emplace_back([&] { h = projekt.Fonts().GetFontHandle(5); });
  for (std::thread& t : threads) t.join();
  for (HFONT h : handles) EXPECT_EQ(h, pFont->GetHandle());
}

TEST(Schrift, TheDefaultFontIsTheSystemFontWithAHandle) {
  CSchrift font;
  LOGFONT system = {};
  GetObject(GetStockObject(SYSTEM_FONT), sizeof(system), &system);
  EXPECT_EQ(font.GetLogFont().lfHeight, system.lfHeight);
  EXPECT_EQ(font.GetLogFont().lfQuality, DRAFT_QUALITY);
  EXPECT_NE(font.GetRecord().hFont, nullptr);
  EXPECT_EQ(font.GetOwner(), nullptr);
  EXPECT_EQ(font.GetKindText(FALSE), CString(u"Font"));
  EXPECT_EQ(font.GetKindText(TRUE), CString(u"Fonts"));
}

using app_test::WriteText;

// Walks one font through its number, name and font properties. The steps build on each other: from
// the renumbering on, the font is 9 and is no longer found as 5.
TEST(Schrift, PropertiesRenameRenumberAndRebuildTheHandle) {
  FontProject projekt;
  CSchriften& list = projekt.Fonts();
  LoadInto(list, projekt.Get(),
           LayList(u"Main", {{2, 0, -12, 0, u"Two", u"Arial"}, {5, 0, -12, 0, u"Five", u"Arial"},
                             {6, 0, -12, 0, u"Six", u"Arial"}}));
  CSchrift* pFive = Font(list, 5);

  // Number 6 belongs to another font, so the change is refused and the font stays where it was.
  EXPECT_EQ(pFive->SetNumberProp(6, 0), PROP_OUTOFLIMITS);
  EXPECT_EQ(Font(list, 5), pFive);
  pFive->FindPropByName(u"Number")->SetText(pFive, u"9");
  EXPECT_EQ(Font(list, 5), nullptr);
  EXPECT_EQ(Font(list, 9), pFive);
  EXPECT_EQ(pFive->GetNumber(), 9);
  // Renumbering moves the list's entry to the new number; it neither adds one nor leaves the old
  // behind.
  EXPECT_EQ(list.GetCount(), 3);
  // Fonts 0 to 2 keep their numbers.
  for (CSchrift* pFont : {Font(list, 2), pFive}) {
    CPropParam state;
    pFont->FindPropByName(u"Number")->GetParam(pFont, &state);
    EXPECT_EQ(state.IsEnabled(), pFont != Font(list, 2));
  }

  const std::u16string longName(100, u'x');
  {
    // The braces end the guard before the next write. Inside them a name starting with @ is
    // refused; after them the same text is accepted through WriteText.
    CPropStateGuard editing(pFive, 1);
    EXPECT_EQ(pFive->SetNameProp(u"@Key", 0), PROP_OUTOFLIMITS);
  }
  EXPECT_EQ(pFive->GetName(), CString(u"Five"));
  EXPECT_EQ(WriteText(pFive, u"Name", u"@Key"), PROP_OK);
  EXPECT_EQ(pFive->GetName(), CString(u"@Key"));
  // A name that is too long is cut, not refused: of 100 characters SCHRIFT_NAME_SIZE - 1 remain,
  // which leaves room for the terminator.
  EXPECT_EQ(WriteText(pFive, u"Name", longName.c_str()), PROP_OK);
  EXPECT_EQ(pFive->GetName().GetLength(), SCHRIFT_NAME_SIZE - 1);
  EXPECT_EQ(WriteText(pFive, u"Name", u"Headline"), PROP_OK);
  EXPECT_EQ(pFive->GetName(), CString(u"Headline"));

  // A copy, so the font itself changes only when the property text is written.
  LOGFONT bigger = pFive->GetLogFont();
  bigger.lfHeight = -30;
  CPropEntryBase* pEntry = pFive->FindPropByName(u"Font");
  ASSERT_NE(pEntry, nullptr);
  pEntry->SetText(pFive, CPropEntryZT_LOGSCHRIFT::FontText(bigger));
  pFive->OnPropsChanged();
  EXPECT_EQ(pFive->GetLogFont().lfHeight, -30);
  LOGFONT made = {};
  // Asks the GDI object for its own height, since the description could be right while the handle
  // still belonged to the old size.
  GetObject(pFive->GetHandle(), sizeof(made), &made);
  EXPECT_EQ(made.lfHeight, -30);
}

TEST(Schriftlisten, AnEmptyCollectionGetsOneNewListAndRenamingRefusesATakenName) {
  FontProject projekt;
  CSchriftlisten& lists = *projekt.Get()->GetSchriftlisten();
  Loaded(ByteLayout().U16(kVersion).U16(1).U16(0), [&](CArchive& ar) {
    QV_CSerialize context(&ar, projekt.Get(), QV_CSerialize::NilUuid, kVersion);
    lists.Serialize(ar);
  });
  ASSERT_EQ(lists.GetCount(), 1);
  CSchriften* pFirst = lists.GetAt(0);
  EXPECT_EQ(pFirst->GetName(), CString(u"Font list 1"));
  // Only proposes a name; nothing is added until AddList.
  EXPECT_EQ(lists.GetNewName(), CString(u"Font list 2"));
  EXPECT_EQ(pFirst->GetKindText(FALSE), CString(u"Font list"));
  EXPECT_EQ(pFirst->GetKindText(TRUE), CString(u"Font lists"));

  // The constructor already takes the next free name, before the list is in the collection.
  auto* pSecond = new CSchriften(projekt.Get());
  EXPECT_EQ(pSecond->GetName(), CString(u"Font list 2"));
  // From here on the test leaves the list to the collection and does not delete it.
  lists.AddList(pSecond->GetName(), pSecond);
  EXPECT_EQ(WriteText(pSecond, u"Name", u"Font list 1"), PROP_OUTOFLIMITS);
  EXPECT_EQ(pSecond->GetName(), CString(u"Font list 2"));
  EXPECT_EQ(WriteText(pSecond, u"Name", u"Alarms"), PROP_OK);
  CSchriften* pFound = nullptr;
  // The collection finds lists by name, so a rename has to move the entry: the new name is found,
  // the old one is not, and the count stays 2.
  EXPECT_TRUE(lists.Lookup(u"Alarms", pFound));
  EXPECT_EQ(pFound, pSecond);
  EXPECT_FALSE(lists.Lookup(u"Font list 2", pFound));
  EXPECT_EQ(lists.GetCount(), 2);
  // The project's active list is not in the collection: renaming it leaves the collection be.
  EXPECT_EQ(WriteText(&projekt.Fonts(), u"Name", u"Font list 1"), PROP_OUTOFLIMITS);
  EXPECT_EQ(WriteText(&projekt.Fonts(), u"Name", u"Active"), PROP_OK);
  EXPECT_EQ(lists.GetCount(), 2);
}

TEST(Schriftlisten, ListsLoadUnderTheirNames) {
  FontProject projekt;
  CSchriftlisten& lists = *projekt.Get()->GetSchriftlisten();
  const Bytes first = LayList(u"Day", {{3, 0, -12, 0, u"D", u"Arial"}});
  const Bytes second = LayList(u"Night", {});
  // The collection's header has a count but no name, and each list inside brings its own full
  // header. The empty second list checks that a count of 0 reads no record.
  Loaded(ByteLayout().U16(kVersion).U16(1).U16(2).Append(first).Append(second), [&](CArchive& ar) {
    QV_CSerialize context(&ar, projekt.Get(), QV_CSerialize::NilUuid, kVersion);
    lists.Serialize(ar);
  });
  ASSERT_EQ(lists.GetCount(), 2);
  CSchriften* pDay = nullptr;
  ASSERT_TRUE(lists.Lookup(u"Day", pDay));
  EXPECT_EQ(pDay->GetCount(), 1);
  EXPECT_EQ(lists.GetAt(1)->GetName(), CString(u"Night"));
  // Set first so that the last check proves DeleteAll clears the flag, not that it was never set.
  lists.SetModified(TRUE);
  lists.DeleteAll();
  EXPECT_EQ(lists.GetCount(), 0);
  EXPECT_FALSE(lists.IsModified());
}

}  // namespace

TEST(Schriftlisten, TheFontClassesNameTheirDispatchInterfaces) {
  FontProject projekt;
  CSchriftlisten& lists = *projekt.Get()->GetSchriftlisten();
  auto* pList = new CSchriften(projekt.Get());
  lists.AddList(pList->GetName(), pList);
  auto* pFont = new CSchrift(projekt.Get(), SCHRIFT_RECORD{}, pList);
  pList->AddFont(5, pFont);
  ridira_test::ExpectDispatchInterface(pFont->GetIDispatch(FALSE), IID_IFontItem, "font");
  ridira_test::ExpectDispatchInterface(pList->GetIDispatch(FALSE), IID_IFontList, "font list");
  ridira_test::ExpectDispatchInterface(lists.GetIDispatch(FALSE), IID_IFontLists, "font lists");
  ridira_test::ExpectLibraryDispIds(pList->GetIDispatch(FALSE), "font list");
  IUnknown* pOther = nullptr;
  // The font's object refuses the list's interface, so a caller cannot take one for the other.
  EXPECT_EQ(pFont->GetIDispatch(FALSE)->QueryInterface(IID_IFontList, reinterpret_cast<void**>(&pOther)), E_NOINTERFACE);
}

