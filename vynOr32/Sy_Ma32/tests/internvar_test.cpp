/*
 * Checks how internal variables are stored byte for byte and how their manager handles
 * INTERNVAR.BIN. Expected streams are put together by hand from count, id, class tag and object,
 * then compared with what the map writes or given to it to read. The map holds raw pointers, so
 * the first fixture frees the objects itself. The second fixture runs the manager in a temporary
 * project folder. There a manager saves when it is destroyed, so tests close its scope before they
 * look at the file, and a new manager finds the saved values without an explicit load.
 */
#include <gtest/gtest.h>

#include <string>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchiveBytes.h"
#include "QvTempFolder.h"
#include "platform/wstring.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Sy_Ma32/InternVarVerw.h"

namespace {

Bytes Join(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
  return all;
}
Bytes Dword(DWORD v) { return {BYTE(v), BYTE(v >> 8), BYTE(v >> 16), BYTE(v >> 24)}; }

// The archive's form for a class seen for the first time: the tag FFFF, schema 0, the name length
// 12 (0x0C) and the twelve letters.
const Bytes kNewClass = {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00, 'C', 'I', 'n', 't', 'e', 'r', 'n', 'V', 'a', 'r', 'O', 'b'};
// The tag 0x8001, low byte first: the high bit marks a class already named, the rest is its index
// 1 in the stream.
const Bytes kClassOne = {0x01, 0x80};
const Bytes kStatusUpdate = {0x00, 0x00, 0x00, 0x20, 0x00, 0x00, 0x00, 0x00};  // 0x20000000
const Bytes kStatusSpont = {0x00, 0x00, 0x02, 0x00, 0x00, 0x00, 0x00, 0x00};   // 0x20000

// Version 2: id, VT_I4 value, status, time stamp seconds and milliseconds.
Bytes ObjectV2(DWORD id, DWORD value, const Bytes& status, DWORD seconds, WORD ms) {
  return Join({{0x02, 0x00}, Dword(id), {0x03, 0x00}, Dword(value), status, Dword(seconds), {BYTE(ms), BYTE(ms >> 8)}});
}

// The caller owns the returned object. In these tests it goes straight into the map, whose fixture
// deletes it.
CInternVarOb* NewOb(DWORD id, int value, ULONGLONG status, DWORD seconds, WORD ms) {
  CInternVarOb* pOb = new CInternVarOb(id);
  pOb->SetWert(QV_CVariant(value));
  pOb->SetStatus(status);
  pOb->m_dwSeconds = seconds;
  pOb->m_wMilliseconds = ms;
  return pOb;
}

class InternVarFile : public testing::Test {
 protected:
  ~InternVarFile() override { DeleteInternVarObjects(m_map); }
  Bytes Write() {
    return Stored([this](CArchive& ar) { SerializeInternVarMap(ar, m_map); });
  }
  void Read(const Bytes& bytes) {
    Loaded(bytes, [this](CArchive& ar) { SerializeInternVarMap(ar, m_map); });
  }
  // Uses Lookup because operator[] of the map would insert an empty entry for an unknown id and so
  // change the count being tested.
  CInternVarOb* At(DWORD id) {
    CInternVarOb* pOb = nullptr;
    return m_map.Lookup(id, pOb) ? pOb : nullptr;
  }

  CInternVarMap m_map;
};

TEST_F(InternVarFile, ThreeEntriesCarryTheClassNameOnceThenItsIndex) {
  m_map[7] = NewOb(7, 70, 0x20000000, 0, 0);
  m_map[8] = NewOb(8, 80, 0x20000, 1700000000, 250);
  m_map[9] = NewOb(9, 90, 0x20000, 0, 0);
  m_map[7]->Advise(true);  // neither use count nor telegram number is stored
  m_map[7]->NextTelegram();
  // The entries follow the map's order.
  std::vector<DWORD> order;
  // A hash map promises no order by id, so the expected bytes are arranged by walking the map just
  // as it stands.
  for (POSITION pos = m_map.GetStartPosition(); pos != nullptr;) {
    DWORD id = 0;
    CInternVarOb* pOb = nullptr;
    m_map.GetNextAssoc(pos, id, pOb);
    order.push_back(id);
  }
  const auto entry = [](DWORD id, bool first) {
    const Bytes object = id == 7   ? ObjectV2(7, 70, kStatusUpdate, 0, 0)
                         : id == 8 ? ObjectV2(8, 80, kStatusSpont, 1700000000, 250)
                                   : ObjectV2(9, 90, kStatusSpont, 0, 0);
    // The class name belongs to whichever entry comes first in the stream, not to a certain id.
    return Join({Dword(id), first ? kNewClass : kClassOne, object});
  };
  const Bytes expected = Join({{0x03, 0x00}, entry(order[0], true), entry(order[1], false), entry(order[2], false)});
  EXPECT_EQ(Write(), expected);

  // Removes the written objects first, so the checks below see objects made from the stream. Their
  // use count and telegram number are therefore 0, although entry 7 had both raised.
  DeleteInternVarObjects(m_map);
  Read(expected);
  ASSERT_EQ(m_map.GetCount(), 3);
  ASSERT_NE(At(8), nullptr);
  EXPECT_EQ(At(8)->m_value.lVal, 80);
  EXPECT_EQ(At(8)->m_ullStatus, 0x20000u);
  EXPECT_EQ(At(8)->m_dwSeconds, 1700000000u);
  EXPECT_EQ(At(8)->m_wMilliseconds, 250);
  EXPECT_EQ(At(7)->m_dwUseCount, 0u);
  EXPECT_EQ(At(7)->m_wTelegram, 0);
}

TEST_F(InternVarFile, AVersionOneObjectHasNoTimeStampAndIsWrittenBackAsVersionTwo) {
  // The first 01 00 is the map's count, the one after the class tag the object's version. The
  // object ends after its status, 6 bytes shorter than version 2.
  const Bytes v1 = Join({{0x01, 0x00}, Dword(5), kNewClass, {0x01, 0x00}, Dword(5), {0x03, 0x00}, Dword(42), kStatusSpont});
  Read(v1);
  ASSERT_NE(At(5), nullptr);
  EXPECT_EQ(At(5)->m_value.lVal, 42);
  EXPECT_EQ(At(5)->m_dwSeconds, 0u);
  EXPECT_EQ(Write(), Join({{0x01, 0x00}, Dword(5), kNewClass, ObjectV2(5, 42, kStatusSpont, 0, 0)}));
}

TEST_F(InternVarFile, TheLongCountIsFFFFAndFourBytes) {
  // The long form is accepted for a small count too, so one entry is enough to test it.
  Read(Join({{0xFF, 0xFF}, Dword(1), Dword(3), kNewClass, ObjectV2(3, 1, kStatusSpont, 0, 0)}));
  ASSERT_EQ(m_map.GetCount(), 1);
  EXPECT_EQ(At(3)->m_value.lVal, 1);
}

// A damaged stream throws the archive's exception and leaves no object behind.
TEST_F(InternVarFile, ADamagedStreamLeavesAnEmptyMap) {
  const Bytes whole = Join({{0x02, 0x00}, Dword(3), kNewClass, ObjectV2(3, 1, kStatusSpont, 0, 0), Dword(4), kClassOne,
                            ObjectV2(4, 2, kStatusSpont, 0, 0)});
  // Three kinds of damage: the last byte missing after one object was read completely, a count of
  // 9 with a single entry behind it, and a class name of 64 characters with one present.
  const Bytes cases[] = {
      Bytes(whole.begin(), whole.end() - 1),
      Join({{0x09, 0x00}, Dword(3), kNewClass, ObjectV2(3, 1, kStatusSpont, 0, 0)}),
      Join({{0x01, 0x00}, Dword(3), {0xFF, 0xFF, 0x00, 0x00, 0x40, 0x00, 'C'}}),
  };
  for (const Bytes& bytes : cases) {
    bool bThrown = false;
    try {
      Read(bytes);
    } catch (CArchiveException* e) {
      // The archive throws its exceptions as heap objects by pointer, so the handler has to
      // release them.
      e->Delete();
      bThrown = true;
    }
    EXPECT_TRUE(bThrown);
    EXPECT_EQ(m_map.GetCount(), 0);
  }
}

TEST(InternVarOb, StateChangesAsTheManagerUsesThem) {
  CInternVarOb ob(12);
  EXPECT_EQ(ob.m_ullStatus, CInternVarOb::kInitialStatus);
  // The setters report whether something changed: the same value or status a second time gives
  // false.
  EXPECT_TRUE(ob.SetWert(QV_CVariant(1.5)));
  EXPECT_FALSE(ob.SetWert(QV_CVariant(1.5)));
  EXPECT_TRUE(ob.SetStatus(0x20000));
  EXPECT_FALSE(ob.SetStatus(0x20000));

  // The count goes 0, 1, 2, 1 through these calls; the refused step at 0 keeps the unsigned count
  // from wrapping round.
  EXPECT_FALSE(ob.Advise(false));  // never below 0
  EXPECT_TRUE(ob.Advise(true));
  EXPECT_TRUE(ob.Advise(true));
  EXPECT_TRUE(ob.Advise(false));
  EXPECT_EQ(ob.m_dwUseCount, 1u);

  // The telegram number has 16 bits, so 65535 is followed by 0.
  ob.m_wTelegram = 65534;
  EXPECT_EQ(ob.NextTelegram(), 65535);
  EXPECT_EQ(ob.NextTelegram(), 0);

  std::unique_ptr<CInternVarOb> clone(ob.Clone());  // the open advise moves to the clone
  EXPECT_EQ(clone->m_dwUseCount, 1u);
  EXPECT_EQ(ob.m_dwUseCount, 0u);
  EXPECT_EQ(clone->m_dwVarId, 12u);
  EXPECT_EQ(clone->m_value.dblVal, 1.5);
  EXPECT_EQ(clone->m_ullStatus, 0x20000u);
}

}  // namespace

namespace {

// The manager of a running project keeps INTERNVAR.BIN in the project's data folder.
class InternVarVerw : public testing::Test {
 protected:
  InternVarVerw() : m_projekt(u"P", u"\\P\\", FALSE) {
    m_temp.write("P/.keep", "");  // the project's folder
    CProjektRT::GetDataPath(&m_projekt, FALSE, m_strData, FALSE);
  }
  CString File() const { return m_strData + CInternVarVerw::kFileName; }
  std::string Relative() const {
    // The path starts with a backslash, which is dropped, and the others become slashes, as the
    // temporary folder takes its names relative to its root.
    const std::string path = vyn::Utf16ToUtf8(std::u16string_view(File()));
    std::string relative = path.substr(1);
    for (char& c : relative) c = c == '\\' ? '/' : c;
    return relative;
  }

  // Declared before the project, so the folder exists when the project is constructed and is
  // removed after it is gone.
  QvTempFolder m_temp;
  CProjektRT m_projekt;
  CString m_strData;
};

TEST_F(InternVarVerw, ValuesSurviveTheManager) {
  {
    CInternVarVerw verw(&m_projekt);
    EXPECT_EQ(verw.Laden(), 0);  // no file yet
    EXPECT_EQ(verw.GetObjekt(4), nullptr);
    const Bytes image = Join({{0x01, 0x00}, Dword(4), kNewClass, ObjectV2(4, 44, kStatusSpont, 5, 6)});
    Loaded(image, [&verw](CArchive& ar) { verw.LeseAbbild(ar, 0); });
    ASSERT_NE(verw.GetObjekt(4), nullptr);
    verw.GetObjekt(4)->Advise(true);
    // A second image of the same id: the object stays and takes the loaded members.
    CInternVarOb* pFirst = verw.GetObjekt(4);
    // Callers may hold the pointer from GetObjekt, so a repeated id must not replace the object.
    // Its members do change: the value becomes 45 and the use count drops from 1 to 0, because the
    // image carries none.
    Loaded(Join({{0x01, 0x00}, Dword(4), kNewClass, ObjectV2(4, 45, kStatusSpont, 0, 0)}),
           [&verw](CArchive& ar) { verw.LeseAbbild(ar, 0); });
    EXPECT_EQ(verw.GetObjekt(4), pFirst);
    EXPECT_EQ(pFirst->m_value.lVal, 45);
    EXPECT_EQ(pFirst->m_dwUseCount, 0u);
  }  // saves
  const Bytes saved = Join({{0x01, 0x00}, Dword(4), kNewClass, ObjectV2(4, 45, kStatusSpont, 0, 0)});
  EXPECT_EQ(m_temp.read(Relative()), std::string(saved.begin(), saved.end()));
  EXPECT_FALSE(m_temp.exists(Relative() + "_tmp"));
  CInternVarVerw again(&m_projekt);
  ASSERT_NE(again.GetObjekt(4), nullptr);
  EXPECT_EQ(again.GetObjekt(4)->m_value.lVal, 45);
}

TEST_F(InternVarVerw, ADamagedFileIsDiscardedWithOneLogLine) {
  const Bytes whole = Join({{0x01, 0x00}, Dword(4), kNewClass, ObjectV2(4, 45, kStatusSpont, 0, 0)});
  // Removes the milliseconds and the top byte of the seconds, so the damage lies at the very end
  // of an otherwise readable object.
  m_temp.write(Relative(), std::string(whole.begin(), whole.end() - 3));
  // Has to start before the manager is created, or a line logged during its construction would be
  // missed.
  projekt_test::ErrorLogCapture log;
  CInternVarVerw verw(&m_projekt);
  EXPECT_EQ(verw.GetObjekt(4), nullptr);
  ASSERT_EQ(log.Lines().size(), 1u);
  EXPECT_NE(log.Lines()[0].find("INTERNVAR.BIN"), std::string::npos);
}

TEST_F(InternVarVerw, AFailedSaveKeepsTheOldFile) {
  m_temp.write(Relative(), "old");
  // Puts a folder where the temporary file would go, so the save fails before it can touch the
  // real file.
  m_temp.write(Relative() + "_tmp/x", "");  // nothing can be written there
  {
    CInternVarVerw verw(&m_projekt);  // the damaged old file is discarded, not removed
    EXPECT_EQ(verw.Speichern(nullptr), 0);
  }
  // Checked after the manager is gone, so its save on destruction is covered as well as the
  // explicit call.
  EXPECT_EQ(m_temp.read(Relative()), "old");
  EXPECT_EQ(CInternVarVerw(&m_projekt).GetDateiPfad(u"\\other\\"), CString(u"\\other\\INTERNVAR.BIN"));
}

}  // namespace
