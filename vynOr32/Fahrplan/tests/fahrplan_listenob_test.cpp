// The storage's containers: the records of the lists, the user-event map, the holiday map and
// the update records laid out by hand, their empty forms, and the numbering of new user events.
#include <gtest/gtest.h>

#include <functional>
#include <memory>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Fahrplan/Einstellungen.h"
#include "vynor/Fahrplan/FPFeiertag.h"
#include "vynor/Fahrplan/FPUserEvent.h"
#include "vynor/Fahrplan/ListenOb.h"
#include "vynor/Fahrplan/TechGroup.h"
#include "vynor/Projekt/Projekt.h"

using archive_bytes::Lay;

namespace {

const GUID kGuidA = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {1, 2, 3, 4, 5, 6, 7, 8}};
const GUID kGuidB = {0xA1A2A3A4, 0xB1B2, 0xC1C2, {8, 7, 6, 5, 4, 3, 2, 1}};

template <class T>
Bytes RecordOf(T& object) {
  return Stored([&](CArchive& ar) { object.Serialize(ar); });
}

void LoadInto(const Bytes& bytes, CProjekt* pProjekt, const std::function<void(CArchive&)>& read) {
  Loaded(bytes, [&](CArchive& ar) {
    QV_CSerialize context(&ar, pProjekt, QV_CSerialize::NilUuid, 6500);
    read(ar);
    EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
  });
}

// An event without lists, so that its record holds no object of its own.
CFPUserEvent* NewEvent(const CString& strName, const GUID& guid, BOOL bModified = TRUE) {
  auto* pEvent = new CFPUserEvent;
  pEvent->SetName(strName);
  pEvent->SetGuid(guid);
  pEvent->SetModify(bModified);
  return pEvent;
}

CTechGroup* NewGroup(const CString& strName, BOOL bModified) {
  auto* pGroup = new CTechGroup(nullptr);
  pGroup->SetName(strName);
  pGroup->SetModify(bModified);
  return pGroup;
}

struct EmptyForm {
  const char* what;
  std::function<Bytes()> store;
  Bytes bytes;
};

TEST(FpmContainers, EmptyFormsAreTheirVersionWordsAndCounts) {
  CTechGroupList groups;
  CProfilListe profiles;
  CFPObjektListe objects;
  CFPMapUserEvent events;
  CSyncMapDWORD2Feiertag holidays;
  CUpdateOb update;
  update.ChangeNumber = 0x01020304;
  update.ChangeText = u"ab";
  CUpdateSb2Srv sb2srv;
  sb2srv.TimeStamp = CLTime(0x11223344, 0);
  const EmptyForm cases[] = {
      {"groups", [&] { return RecordOf(groups); }, Lay().w(0).w(0).w(0)},
      {"profiles", [&] { return RecordOf(profiles); }, Lay().w(0).w(0).w(0)},
      {"objects", [&] { return RecordOf(objects); }, Lay().w(0).w(0).w(0)},
      {"user events", [&] { return RecordOf(events); }, Lay().w(1).w(0).w(0)},
      {"holidays", [&] { return RecordOf(holidays); }, Lay().w(1).dw(0)},
      {"update", [&] { return RecordOf(update); }, Lay().w(2).dw(0).dw(0).dw(0).dw(0x01020304).s(u"ab")},
      {"standby start", [&] { return RecordOf(sb2srv); }, Lay().w(1).b(0).b(0).dw(0x11223344).w(1).w(0).w(0)},
  };
  for (const EmptyForm& c : cases) EXPECT_EQ(c.store(), c.bytes) << c.what;

  CProjekt projekt{u"P1", u"\\P1\\", FALSE};
  CTechGroupList readGroups;
  LoadInto(cases[0].bytes, &projekt, [&](CArchive& ar) { readGroups.Serialize(ar); });
  EXPECT_TRUE(readGroups.IsEmpty());
  EXPECT_EQ(readGroups.GetProjekt(), &projekt);
  CUpdateOb readUpdate;
  LoadInto(cases[5].bytes, &projekt, [&](CArchive& ar) { readUpdate.Serialize(ar); });
  EXPECT_TRUE(readUpdate.IsEmpty());
  EXPECT_EQ(readUpdate.ChangeNumber, 0x01020304u);
  EXPECT_EQ(readUpdate.ChangeText, CString(u"ab"));
  CUpdateSb2Srv readSb2srv;
  LoadInto(cases[6].bytes, &projekt, [&](CArchive& ar) { readSb2srv.Serialize(ar); });
  EXPECT_EQ(readSb2srv.TimeStamp.GetTime(), 0x11223344);
  EXPECT_TRUE(readSb2srv.GetUserEvents().IsEmpty());
}

TEST(FpmContainers, AGroupListHoldsItsGroupsWithTheirClassAndEndsWithItsVersion) {
  std::unique_ptr<CTechGroup> pSample(NewGroup(u"Line1", FALSE));
  const Bytes group = RecordOf(*pSample);
  const Bytes bytes = Lay().w(0).w(2).newClass("CTechGroup").bytes(group).w(0x8001).bytes(group).w(0);

  CProjekt projekt{u"P1", u"\\P1\\", FALSE};
  CTechGroupList read;
  LoadInto(bytes, &projekt, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetCount(), 2);
  EXPECT_NE(read.FindByName(u"Line1"), nullptr);
  EXPECT_EQ(read.FindByName(u"line1"), nullptr);
  EXPECT_EQ(read.FindByName(u""), nullptr);
  EXPECT_EQ(RecordOf(read), bytes);

  CTechGroupList copy(&projekt);
  copy.Copy(read);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.GetHead(), read.GetHead());
  EXPECT_EQ(RecordOf(copy), bytes);
  copy.DeleteAll();
  read.DeleteAll();

  // A group list holds groups only: anything else is a damaged record.
  const Bytes foreign = Lay().w(0).w(1).newClass("CFPFeiertag").bytes(RecordOf(*std::make_unique<CFPFeiertag>())).w(0);
  CTechGroupList refused;
  ExpectArchiveException([&] { LoadInto(foreign, &projekt, [&](CArchive& ar) { refused.Serialize(ar); }); });
  EXPECT_TRUE(refused.IsEmpty());
}

TEST(FpmContainers, TheUserEventMapKeepsEachEventUnderItsNumber) {
  CFPMapUserEvent events;
  events.SetAt(7, NewEvent(u"Pump", kGuidA));
  const Bytes event = RecordOf(*events.FindByNumber(7));
  const Bytes bytes = Lay().w(1).w(0).w(1).w(7).newClass("CFPUserEvent").bytes(event);
  EXPECT_EQ(RecordOf(events), bytes);

  CProjekt projekt{u"P1", u"\\P1\\", FALSE};
  CFPMapUserEvent read;
  read.SetAt(2, NewEvent(u"Kept", kGuidB));
  LoadInto(bytes, &projekt, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetCount(), 2);  // loading adds to what the map holds
  EXPECT_EQ(read.GetProjekt(), &projekt);
  EXPECT_EQ(read.FindByName(u"Pump"), read.FindByNumber(7));
  EXPECT_EQ(read.FindByName(u"pump"), nullptr);
  EXPECT_EQ(read.FindByGuid(kGuidB), read.FindByNumber(2));

  CFPMapUserEvent copy(&projekt);
  copy.Copy(read);
  ASSERT_EQ(copy.GetCount(), 2);
  EXPECT_NE(copy.FindByNumber(7), read.FindByNumber(7));
  EXPECT_EQ(copy.FindByNumber(7)->GetName(), CString(u"Pump"));
  EXPECT_EQ(copy.FindByNumber(7)->GetProjekt(), &projekt);
}

struct Numbering {
  std::vector<WORD> held;
  BOOL bMarked;
  WORD wExpected;
};

TEST(FpmContainers, ANewUserEventTakesTheFirstFreeNumberFromTheCountOn) {
  const Numbering cases[] = {
      {{1, 2, 3}, FALSE, 4},
      {{1, 2, 3}, TRUE, 0x8004},
      {{2, 3}, FALSE, 4},  // the count plus 1 is taken
      {{}, FALSE, 1},
  };
  for (const Numbering& c : cases) {
    CFPMapUserEvent events;
    for (WORD w : c.held) events.SetAt(w, NewEvent(u"E", kGuidA));
    CFPUserEvent* pEvent = NewEvent(u"New", kGuidB);
    ASSERT_TRUE(events.AddWithNewNumber(pEvent, c.bMarked));
    EXPECT_EQ(pEvent->GetEventId(), c.wExpected);
    EXPECT_EQ(events.FindByNumber(c.wExpected), pEvent);
  }
}

TEST(FpmContainers, TheNumberAfter0xFFFFIsNotZeroButOne) {
  // 0x7FFE events make the marked start candidate 0xFFFF, which is held; 0 is skipped.
  CFPMapUserEvent events;
  events.SetAt(0xFFFF, new CFPUserEvent);
  for (WORD w = 2; events.GetCount() < 0x7FFE; ++w) events.SetAt(w, new CFPUserEvent);
  CFPUserEvent* pEvent = NewEvent(u"New", kGuidB);
  ASSERT_TRUE(events.AddWithNewNumber(pEvent, TRUE));
  EXPECT_EQ(pEvent->GetEventId(), 1);
}

TEST(FpmContainers, HolidaysLoadIntoTheMapBesideThoseItHolds) {
  CSyncMapDWORD2Feiertag holidays;
  auto* pNewYear = new CFPFeiertag(nullptr, u"New Year,2024/1/1");
  holidays.SetAt(86400, pNewYear);
  const Bytes holiday = RecordOf(*pNewYear);
  const Bytes bytes = Lay().w(1).dw(1).dw(86400).newClass("CFPFeiertag").bytes(holiday);
  EXPECT_EQ(RecordOf(holidays), bytes);

  CSyncMapDWORD2Feiertag read;
  read.SetAt(172800, new CFPFeiertag);
  LoadInto(bytes, nullptr, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetCount(), 2);
  read.DeleteAll();
  holidays.DeleteAll();
}

TEST(FpmContainers, AChangeSetCarriesOnlyTheModifiedGroupsAndEvents) {
  CUpdateOb update;
  update.GetGroups().AddTail(NewGroup(u"A", FALSE));
  update.GetGroups().AddTail(NewGroup(u"B", TRUE));
  update.GetGroups().AddTail(NewGroup(u"C", FALSE));
  update.GetUserEvents().SetAt(5, NewEvent(u"Go", kGuidA, TRUE));
  update.SetSettings(new CEinstellungen);
  update.ChangeNumber = 9;
  update.ChangeText = u"x";
  POSITION pos = update.GetGroups().FindIndex(1);
  const Bytes group = RecordOf(*update.GetGroups().GetNextGroup(pos));
  const Bytes event = RecordOf(*update.GetUserEvents().FindByNumber(5));
  const Bytes settings = RecordOf(*update.GetSettings());
  const Bytes bytes = Lay().w(2).dw(3).dw(0).dw(1).newClass("CTechGroup").bytes(group).dw(0)
      .dw(1).dw(1).newClass("CFPUserEvent").bytes(event).w(5)
      .dw(1).bytes(settings).dw(9).s(u"x");
  EXPECT_EQ(RecordOf(update), bytes);

  CProjekt projekt{u"P1", u"\\P1\\", FALSE};
  CUpdateOb read;
  LoadInto(bytes, &projekt, [&](CArchive& ar) { read.Serialize(ar); });
  ASSERT_EQ(read.GetGroups().GetCount(), 1);
  EXPECT_NE(read.GetGroups().FindByName(u"B"), nullptr);
  ASSERT_NE(read.GetUserEvents().FindByNumber(5), nullptr);
  ASSERT_NE(read.GetSettings(), nullptr);
  EXPECT_EQ(read.ChangeNumber, 9u);
  EXPECT_EQ(read.GetGroups().GetProjekt(), &projekt);

  CUpdateOb copy(&projekt);
  copy.Assign(read);
  EXPECT_EQ(RecordOf(copy), RecordOf(read));
  EXPECT_NE(copy.GetSettings(), read.GetSettings());

  copy.DeleteContents();
  EXPECT_TRUE(copy.IsEmpty());
  EXPECT_EQ(copy.ChangeNumber, 9u);
  copy.SetSettings(new CEinstellungen);
  EXPECT_FALSE(copy.IsEmpty());
}

TEST(FpmContainers, AVersionOneChangeSetLeavesTheChangeNumberAndText) {
  CUpdateOb read;
  read.ChangeNumber = 4;
  read.ChangeText = u"kept";
  LoadInto(Lay().w(1).dw(0).dw(0).dw(0), nullptr, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.ChangeNumber, 4u);
  EXPECT_EQ(read.ChangeText, CString(u"kept"));
}

TEST(FpmContainers, ADamagedChangeSetRaisesTheArchiveException) {
  const Bytes cases[] = {
      Lay().w(2).dw(1),                                                     // cut after the count
      Lay().w(2).dw(0x40000000),                                            // a count beyond the data
      Lay().w(2).dw(1).dw(1).newClass("CFPFeiertag").bytes(RecordOf(*std::make_unique<CFPFeiertag>())),
      Lay().w(2).dw(0).dw(1).dw(1).newClass("CTechGroup"),                  // a group where an event goes
  };
  for (const Bytes& bytes : cases) {
    CUpdateOb read;
    ExpectArchiveException([&] { LoadInto(bytes, nullptr, [&](CArchive& ar) { read.Serialize(ar); }); });
  }
}

}  // namespace
