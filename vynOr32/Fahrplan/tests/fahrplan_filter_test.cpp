// The scheduler's screen filter: defaults, copying, and its record at versions 8 down to 3.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "vynor/Fahrplan/FPMFilter.h"

using archive_bytes::Lay;

namespace {

// The six selection texts.
Lay Selections() { return Lay().s(u"G").s(u"S").s(u"V").s(u"F").s(u"M").s(u"E"); }
Lay Window() { return Lay().b(0).b(0).dw(1000).b(0).b(0).dw(2000); }

void Fill(CFPMFilter& filter) {
  filter.IsRTFilter = 1;
  filter.Titel = u"T";
  filter.MaxColls = 4;
  filter.ObjType = 2;
  filter.IsRootItem = 1;
  filter.IsActive = 0;
  filter.IsTimed = 0;
  filter.TechGroup = u"G";
  filter.Schedule = u"S";
  filter.Variables = u"V";
  filter.Functions = u"F";
  filter.TimeModel = u"M";
  filter.Event = u"E";
  filter.BeginTime = CLTime(1000, 0);
  filter.EndTime = CLTime(2000, 0);
  filter.Relative = u"R";
  filter.ProjectName = u"P";
}

TEST(FpmFilter, NewFilterSelectsEverythingOfToday) {
  CFPMFilter filter;
  EXPECT_EQ(filter.IsRTFilter, 0);
  EXPECT_EQ(filter.IsActive, 1);
  EXPECT_EQ(filter.IsTimed, 1);
  for (const CString* p : {&filter.TechGroup, &filter.Schedule, &filter.Variables, &filter.Functions,
                           &filter.TimeModel, &filter.Event, &filter.Relative}) {
    EXPECT_EQ(*p, CString(u"*"));
  }
  EXPECT_EQ(filter.BeginTime.GetDayTime(), 0);
  EXPECT_EQ(filter.EndTime.GetDayTime(), 86399);
  EXPECT_EQ(filter.EndTime.GetTime() - filter.BeginTime.GetTime(), 86399);
  EXPECT_TRUE(filter.Titel.IsEmpty());
  EXPECT_FALSE(filter.IsInputRT());
}

TEST(FpmFilter, CurrentRecordWritesAndReadsBack) {
  CFPMFilter filter;
  Fill(filter);
  const Bytes bytes = Lay().w(8).dw(1).s(u"T").w(4).w(2).dw(1).dw(0).dw(0).dw(0).bytes(Selections())
                          .bytes(Window()).s(u"R").s(u"P").w(6500).w(1);
  EXPECT_EQ(Stored([&](CArchive& ar) { filter.Serialize(ar); }), bytes);

  CFPMFilter read;
  Loaded(bytes, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(Stored([&](CArchive& ar) { read.Serialize(ar); }), bytes);
  EXPECT_TRUE(read.IsInputRT());
}

TEST(FpmFilter, OlderVersionsKeepTheDefaultsOfWhatTheyLack) {
  CFPMFilter v5;
  Loaded(Lay().w(5).dw(0).s(u"T").w(1).w(2).dw(0).dw(1).dw(1).bytes(Selections()).bytes(Window()).s(u"R"),
         [&](CArchive& ar) { v5.Serialize(ar); });
  EXPECT_EQ(v5.Relative, CString(u"R"));
  EXPECT_TRUE(v5.ProjectName.IsEmpty());

  CFPMFilter v4;
  Loaded(Lay().w(4).dw(0).s(u"T").w(1).w(2).dw(0).dw(1).dw(1).bytes(Selections()).bytes(Window()).bytes(Window()),
         [&](CArchive& ar) {
           v4.Serialize(ar);
           EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
         });
  EXPECT_EQ(v4.Relative, CString(u"*"));
  EXPECT_EQ(v4.Schedule, CString(u"S"));
  EXPECT_EQ(v4.EndTime.GetTime(), 2000);

  CFPMFilter v3;
  Lay lay;
  lay.w(3).dw(1).s(u"T").w(1);
  for (int i = 0; i < 8; ++i) lay.dw(0xDEAD);
  lay.w(7).dw(1);
  Loaded(lay, [&](CArchive& ar) {
    v3.Serialize(ar);
    EXPECT_EQ(ar.GetFile()->GetPosition(), ar.GetFile()->GetLength());
  });
  EXPECT_EQ(v3.ObjType, 7);
  EXPECT_EQ(v3.IsRootItem, 1);
  EXPECT_EQ(v3.IsActive, 1);
  EXPECT_EQ(v3.TechGroup, CString(u"*"));
}

TEST(FpmFilter, AssignCopiesAllButTheProjectName) {
  CFPMFilter source;
  Fill(source);
  CFPMFilter copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Titel, CString(u"T"));
  EXPECT_EQ(copy.Relative, CString(u"R"));
  EXPECT_EQ(copy.EndTime.GetTime(), 2000);
  EXPECT_EQ(copy.MaxColls, 4);
  EXPECT_TRUE(copy.ProjectName.IsEmpty());
  CString text;
  copy.Parameter(text, nullptr);
  EXPECT_EQ(text.Left(4), CString(u" - T"));
}

}  // namespace
