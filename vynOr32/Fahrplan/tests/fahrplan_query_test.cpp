// Rows of a scheduler query: what each column reads through the row's schedule and point,
// the number format of a variable's value, ownership of the point, and the row's record.
#include <gtest/gtest.h>

#include <memory>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/Fahrplan.h"
#include "vynor/Fahrplan/FpmQueryRowset.h"
#include "vynor/Fahrplan/FPMStorage.h"
#include "vynor/Projekt/ProjektRT.h"
#include "vynor/Treiber/VarVerw.h"
#include "vynor/Variablen/BaseType.h"
#include "vynor/Variablen/Units.h"
#include "vynor/Variablen/VariableRT.h"

using archive_bytes::Lay;

namespace {

// The schedule Line1.Area.Night with a REAL variable line and a time at 06:00.
class QueryRows : public testing::Test {
 protected:
  void SetUp() override {
    m_projekt.SetScheduler(&m_storage);
    // The type goes in before the variable is built, because the variable's constructor takes the
    // pointer that GetType returns for QV_TYPE_REAL.
    m_verw.AddType(new CSimpleType(&m_projekt, QV_TYPE_REAL, u"REAL", QV_TYPE_REAL, TRUE));
    m_projekt.SetVarVerw(&m_verw);
    m_pVariable = new CVariableRT(&m_projekt, 1, static_cast<CSimpleType*>(m_verw.GetType(QV_TYPE_REAL)), 0, 0);
    m_pVariable->SetDataType(QV_TYPE_REAL);
    m_verw.AddVariable(m_pVariable);
    m_fahrplan.SetName(u"Night", FALSE);
    CPtrList variables, added;
    variables.AddTail(m_pVariable);
    // AddVariableLines creates one line for each listed variable and hands the new lines back in
    // added; the fixture keeps the head of that list as its only line.
    ASSERT_TRUE(m_fahrplan.AddVariableLines(&variables, added));
    m_pLine = static_cast<CFPZeile*>(added.GetHead());
    // The time of day is given as seconds since midnight, 6 * 3600 = 21600, and has no date yet;
    // Point() puts the dated time in.
    m_pTime = new CFPUhrzeit(&m_projekt, 0, CLTime(6 * 3600, -1));
    ASSERT_TRUE(m_fahrplan.AddTime(m_pTime));
    m_pValue = m_fahrplan.CreateValue(*m_pTime, *m_pLine);
    ASSERT_NE(m_pValue, nullptr);
    m_pValue->SetRawValue(QV_CVariant(2.5));
  }
  // A secondary unit is a local of its test and is already destroyed here, so the variable must
  // drop its pointer. The manager and the storage are detached because both are destroyed before
  // the project, which would otherwise still point to them.
  void TearDown() override {
    m_pVariable->SetSecondaryUnit(nullptr);
    m_projekt.SetVarVerw(nullptr);
    m_projekt.SetScheduler(nullptr);
  }
  // Builds a resolved point from the fixture's time and value, dated 15 June 2024. Each call
  // allocates a new one, and the row that receives it deletes it, so a test must not delete it or
  // give it to two rows. The value needs its schedule set, since the line and its variable are
  // found through it; the cast is needed because this method is const.
  CFPSwUhrzeit* Point() const {
    auto* pPoint = new CFPSwUhrzeit(*m_pTime, *m_pValue);
    pPoint->Time = CLTime(2024, 6, 15, 6, 0, 0);
    pPoint->GetValue()->SetFahrplan(const_cast<CFahrplan*>(&m_fahrplan));
    return pPoint;
  }

  // Declared first and therefore destroyed last: the members below are built with its address.
  CProjektRT m_projekt{u"P1", u"\\P1\\", FALSE};
  CVarVerw m_verw{&m_projekt};
  CFpmBaseStorage m_storage{&m_projekt};
  CFahrplan m_fahrplan{&m_projekt, u"Line1.Area"};
  CVariableRT* m_pVariable = nullptr;
  CFPZeile* m_pLine = nullptr;
  CFPUhrzeit* m_pTime = nullptr;
  CFPObjekt* m_pValue = nullptr;
};

TEST_F(QueryRows, ColumnsReadTheScheduleAndThePoint) {
  CFpmQueryRowset row(&m_projekt, &m_fahrplan, Point());
  EXPECT_EQ(row.GetTechGroup(), CString(u"Line1"));
  EXPECT_EQ(row.GetScheduleName(), CString(u"Night"));
  EXPECT_EQ(row.GetFullName(), CString(u"Line1.Area.Night"));
  EXPECT_EQ(row.GetTime(), CLTime(2024, 6, 15, 6, 0, 0));
  EXPECT_EQ(row.GetTyp(), CFPObjekt::kVariable);
  EXPECT_DOUBLE_EQ(row.GetNumericValue(), 2.5);
  EXPECT_TRUE(row.GetEmptyText().IsEmpty());
  // The two texts start out different, so the comparison fails if neither call writes anything.
  CString lineText, expected = u"x";
  m_pLine->GetText(expected);
  row.GetZeilenText(lineText);
  EXPECT_EQ(lineText, expected);

  EXPECT_TRUE(row.IsEnabled());
  EXPECT_EQ(row.GetEnabledText(), CString(u"@Active"));
  // The row keeps no copy of the state: a change made through its point shows at the next read.
  row.GetPoint()->GetValue()->SetEnabled(FALSE);
  EXPECT_EQ(row.GetEnabledText(), CString(u"Inactive"));
  // Only the low 16 bits reach the column: 0x18001 becomes 0x8001, which is negative as a SHORT.
  row.GetPoint()->GetValue()->SetOption(0x18001);
  EXPECT_EQ(row.GetOption(), static_cast<SHORT>(0x8001));

  CFpmQueryRowset group(&m_projekt, &m_fahrplan, nullptr);
  // A parent name without a dot is the group itself, whereas "Line1.Area" gives the part before
  // the dot.
  CFahrplan top(&m_projekt, u"Press");
  CFpmQueryRowset topRow(&m_projekt, &top, nullptr);
  EXPECT_EQ(topRow.GetTechGroup(), CString(u"Press"));
  group.GetZeilenText(lineText = u"stale");
  EXPECT_TRUE(lineText.IsEmpty());  // no point, no value: an empty text
}

TEST_F(QueryRows, TheValueShowsInTheSecondaryUnitWithItsDecimals) {
  CFpmQueryRowset row(&m_projekt, &m_fahrplan, Point());
  struct Fall {
    WORD wDigits;
    SHORT nShift;
    bool bUnit;
    const char16_t* pszMask;
  };
  // Without a unit the variable's digits alone count. With one, its shift is added: 1 + 2 gives
  // three decimals, and 1 - 3 = -2 is held at none.
  const Fall faelle[] = {{2, 0, false, u"*0.00"}, {0, 0, false, u"*0"}, {1, 2, true, u"*0.000"}, {1, -3, true, u"*0"}};
  CSecondaryUnit unit(&m_projekt, nullptr);
  unit.SetFactor(10.0);
  unit.SetOffset(1.0);
  for (const Fall& fall : faelle) {
    m_pVariable->SetDigits(fall.wDigits);
    unit.SetDecShift(fall.nShift);
    // The last case leaves the variable pointing to the local unit; TearDown clears that.
    m_pVariable->SetSecondaryUnit(fall.bUnit ? &unit : nullptr);
    CString mask = u"unchanged";
    row.GetFormatMask(mask);
    EXPECT_EQ(mask, CString(fall.pszMask)) << fall.wDigits << " " << fall.nShift;
    // The unit multiplies first and then adds its offset: 2.5 * 10 + 1 = 26. The decimal shift
    // changes the mask, not the number.
    EXPECT_DOUBLE_EQ(row.GetNumericValue(), fall.bUnit ? 26.0 : 2.5);
  }

  // A value without a variable leaves the mask as it was.
  row.GetPoint()->GetValue()->SetZeilenId(0xBEEF);
  CString mask = u"unchanged";
  row.GetFormatMask(mask);
  EXPECT_EQ(mask, CString(u"unchanged"));
}

// A row without schedule, or one read back from its record (no point), answers every column.
TEST_F(QueryRows, ARowWithoutScheduleOrPointGivesEmptyColumns) {
  CFpmQueryRowset bare;
  CFpmQueryRowset noPoint(&m_projekt, &m_fahrplan, nullptr);
  // Both rows lack a point, so every column read through it must give its neutral value, and the
  // mask must stay as the caller passed it.
  for (const CFpmQueryRowset* pRow : {&bare, &noPoint}) {
    EXPECT_EQ(pRow->GetTime(), CLTime(0, -1));
    EXPECT_FALSE(pRow->IsEnabled());
    EXPECT_EQ(pRow->GetEnabledText(), CString(u"Inactive"));
    EXPECT_EQ(pRow->GetTyp(), 0);
    EXPECT_EQ(pRow->GetOption(), 0);
    EXPECT_DOUBLE_EQ(pRow->GetNumericValue(), 0.0);
    CString mask = u"unchanged";
    pRow->GetFormatMask(mask);
    EXPECT_EQ(mask, CString(u"unchanged"));
  }
  EXPECT_TRUE(bare.GetTechGroup().IsEmpty());
  EXPECT_TRUE(bare.GetScheduleName().IsEmpty());
  EXPECT_TRUE(bare.GetFullName().IsEmpty());
  // The names come from the schedule, so they are there without a point.
  EXPECT_EQ(noPoint.GetFullName(), CString(u"Line1.Area.Night"));
}

TEST_F(QueryRows, ARowDeletesItsPointAndLeavesItsSchedule) {
  // The schedule lives on the heap so that a row which wrongly deleted it would be caught by the
  // read after the block.
  auto* pSchedule = new CFahrplan(&m_projekt, u"Line1");
  {
    CFpmQueryRowset row(&m_projekt, pSchedule, Point());  // the sanitizer reports a leaked point
  }
  EXPECT_EQ(pSchedule->GetParentName(), CString(u"Line1"));  // and a deleted schedule
  delete pSchedule;
}

TEST_F(QueryRows, TheRecordIsAVersionTheRowValueAndTheSchedule) {
  CFahrplan plain(nullptr, u"Line1");
  plain.SetName(u"Night", FALSE);
  CFpmQueryRowset row(&m_projekt, &plain, nullptr);
  // Four different bytes, so a wrong byte order or width would show in the record.
  row.RowValue = 0x01020304;
  const Bytes stored = Stored([&](CArchive& ar) { row.Serialize(ar); });
  // The schedule is written alone into a fresh archive. Its bytes match those inside the row's
  // record because the row writes no other object before it, so the class is introduced in full
  // both times.
  const Bytes scheduleRecord = Stored([&](CArchive& ar) { ar.WriteObject(&plain); });
  EXPECT_EQ(stored, Bytes(Lay().w(0).dw(0x01020304).bytes(scheduleRecord)));

  CFpmQueryRowset read;
  Loaded(stored, [&](CArchive& ar) {
    // The context ties the archive to the project; the row being read was built without one and
    // must get it from here.
    QV_CSerialize context(&ar, &m_projekt, m_projekt.GetGuid(), 6500);
    read.Serialize(ar);
    // Reading must use up the whole record; a rest would mean that writing and reading disagree.
    EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
  });
  // A row does not delete its schedule, so the test has to own the one that loading created.
  std::unique_ptr<CFahrplan> pRead(read.GetFahrplan());
  ASSERT_NE(pRead, nullptr);
  EXPECT_EQ(read.GetProjekt(), &m_projekt);
  EXPECT_EQ(read.RowValue, 0x01020304u);
  EXPECT_EQ(pRead->GetFullName(), CString(u"Line1.Night"));
  EXPECT_EQ(read.GetPoint(), nullptr);

  // Anything but a schedule in the schedule's place is refused.
  ExpectArchiveException([&] {
    CFpmQueryRowset bad;
    // Version and row value are valid, so reading gets as far as the object, whose class tag names
    // a filter.
    Loaded(Lay().w(0).dw(1).newClass("CFPMFilter"), [&](CArchive& ar) { bad.Serialize(ar); });
  });
}

}  // namespace
