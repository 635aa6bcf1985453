#include <gtest/gtest.h>

#include <memory>

#include "DrvCfgBytes.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/TrbInfo.h"

namespace {

CTrbInfo Changed() {
  CTrbInfo info(false, true, false, false, true, true, true, true, true, true, true, true, true, true, true,
                u"Exp.dll");
  info.AddDBFile(u"a.cfg");
  info.AddDBFile(u"b.cfg");
  return info;
}

bool SameInfo(const CTrbInfo& a, const CTrbInfo& b) {
  if (a.GetArrDrvFiles().GetSize() != b.GetArrDrvFiles().GetSize()) return false;
  for (INT_PTR i = 0; i < a.GetArrDrvFiles().GetSize(); ++i)
    if (a.GetArrDrvFiles()[i] != b.GetArrDrvFiles()[i]) return false;
  return a.GetStatusverarbeitung() == b.GetStatusverarbeitung() && a.GetUserCommand() == b.GetUserCommand() &&
         a.GetInternSimul() == b.GetInternSimul() && a.GetSofwareStartStop() == b.GetSofwareStartStop() &&
         a.GetIsStart() == b.GetIsStart() && a.GetIsStop() == b.GetIsStop() &&
         a.GetIsMode_Simul() == b.GetIsMode_Simul() && a.GetIsMode_Hw() == b.GetIsMode_Hw() &&
         a.GetProzAb() == b.GetProzAb() && a.GetStructInfo() == b.GetStructInfo() &&
         a.GetNeedTypeInfo() == b.GetNeedTypeInfo() && a.GetQoxExpDll() == b.GetQoxExpDll() &&
         a.GetNeedVarByStart() == b.GetNeedVarByStart() && a.GetTagNrAsName() == b.GetTagNrAsName() &&
         a.GetBrowse() == b.GetBrowse() && a.GetDeferredStart() == b.GetDeferredStart();
}

Bytes StoredWithVersion(CTrbInfo& info, WORD wVersion) {
  return Stored([&](CArchive& ar) {
    QV_CSerialize context(&ar, nullptr, QV_CSerialize::NilUuid, wVersion);
    info.Serialize(ar);
  });
}

}  // namespace

TEST(TrbInfoRecord, DefaultAndChangedBytes) {
  CTrbInfo info;
  EXPECT_EQ(Stored([&](CArchive& ar) { info.Serialize(ar); }),
            ByteLayout()
                .U8(8)
                .U16(6500)
                .U16(8)
                .Raw({1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0})
                .WStr(u"")
                .Raw({0, 0})
                .U16(0)
                .Raw({0, 0})
                .Get());

  CTrbInfo changed = Changed();
  const Bytes expected = ByteLayout()
                             .U8(8)
                             .U16(6500)
                             .U16(8)
                             .Raw({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1})
                             .WStr(u"Exp.dll")
                             .Raw({1, 1})
                             .U16(2)
                             .WStr(u"a.cfg")
                             .WStr(u"b.cfg")
                             .Raw({1, 1});
  EXPECT_EQ(Stored([&](CArchive& ar) { changed.Serialize(ar); }), expected);
  CTrbInfo back;
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_TRUE(SameInfo(back, changed));

  for (std::size_t n = 0; n < expected.size(); ++n) {
    CTrbInfo cut;
    EXPECT_THROW(
        {
          try {
            Loaded(Bytes(expected.begin(), expected.begin() + static_cast<std::ptrdiff_t>(n)),
                   [&](CArchive& ar) { cut.Serialize(ar); });
          } catch (CArchiveException* e) {
            e->Delete();
            throw 1;
          }
        },
        int)
        << n;
  }
}

TEST(TrbInfoRecord, OlderProjectVersionWritesSubVersionSix) {
  CTrbInfo changed = Changed();
  const Bytes expected = ByteLayout()
                             .U8(6)
                             .Raw({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1})
                             .WStr(u"Exp.dll")
                             .Raw({1, 1})
                             .U16(2)
                             .WStr(u"a.cfg")
                             .WStr(u"b.cfg")
                             .Raw({1});
  EXPECT_EQ(StoredWithVersion(changed, 6400), expected);
  CTrbInfo back;
  back.SetDeferredStart(false);
  Loaded(expected, [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_FALSE(back.GetDeferredStart());
  back.SetDeferredStart(true);
  EXPECT_TRUE(SameInfo(back, changed));
}

TEST(TrbInfoRecord, OlderSubVersionsReadFewerFields) {
  const Bytes flags = ByteLayout().Raw({0, 1, 0, 0, 1, 1, 1, 1, 1, 1, 1}).WStr(u"D").Raw({1});
  struct Case {
    Bytes bytes;
    bool tagNr, files, browse, deferred;
  } cases[] = {
      {ByteLayout().U8(7).Append(flags).Raw({1}).U16(1).WStr(u"f").Raw({1, 1}), true, true, true, true},
      {ByteLayout().U8(6).Append(flags).Raw({1}).U16(1).WStr(u"f").Raw({1}), true, true, true, false},
      {ByteLayout().U8(5).Append(flags).Raw({1, 1}).U16(1).WStr(u"f").Raw({1}), true, true, true, false},
      {ByteLayout().U8(4).Append(flags).Raw({1}).U16(1).WStr(u"f").Raw({1}), false, true, true, false},
      {ByteLayout().U8(2).Append(flags).Raw({1}), false, false, false, false},
  };
  for (const Case& c : cases) {
    CTrbInfo info;
    Loaded(c.bytes, [&](CArchive& ar) {
      info.Serialize(ar);
      EXPECT_EQ(ar.GetFile()->GetPosition(), c.bytes.size());
    });
    EXPECT_TRUE(info.GetUserCommand());
    EXPECT_EQ(info.GetQoxExpDll(), CString(u"D"));
    EXPECT_TRUE(info.GetNeedVarByStart());
    EXPECT_EQ(info.GetTagNrAsName(), c.tagNr) << int(c.bytes[0]);
    EXPECT_EQ(info.GetArrDrvFiles().GetSize(), c.files ? 1 : 0) << int(c.bytes[0]);
    EXPECT_EQ(info.GetBrowse(), c.browse) << int(c.bytes[0]);
    EXPECT_EQ(info.GetDeferredStart(), c.deferred) << int(c.bytes[0]);
  }
}

TEST(TrbInfoRecord, FilesAssignAndObjectRead) {
  CTrbInfo info;
  info.AddDBFile(u"");
  EXPECT_EQ(info.GetArrDrvFiles().GetSize(), 0);
  info.AddDBFile(u"x");
  info.AddDBFile(u"x");
  EXPECT_EQ(info.GetArrDrvFiles().GetSize(), 2);

  CTrbInfo target = Changed();
  target.AddDBFile(u"extra");
  target = info;
  EXPECT_TRUE(SameInfo(target, info));

  // The read operator accepts a CTrbInfo and refuses another class.
  CTrbInfo changed = Changed();
  const Bytes asObject = Stored([&](CArchive& ar) { ar << static_cast<const CObject*>(&changed); });
  Loaded(asObject, [&](CArchive& ar) {
    CTrbInfo* pRead = nullptr;
    ar >> pRead;
    std::unique_ptr<CTrbInfo> owned(pRead);
    ASSERT_NE(pRead, nullptr);
    EXPECT_TRUE(SameInfo(*pRead, changed));
  });
  CDrvType type(7);
  const Bytes typeObject = Stored([&](CArchive& ar) { ar << static_cast<const CObject*>(&type); });
  EXPECT_THROW(
      {
        try {
          Loaded(typeObject, [&](CArchive& ar) {
            CTrbInfo* pRead = nullptr;
            ar >> pRead;
            delete pRead;
          });
        } catch (CArchiveException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);
}

TEST(TrbInfoRecord, LegacyStruct) {
  CTrbInfo info = Changed();
  const Bytes stored = Stored([&](CArchive& ar) { info.SerializeStruct(ar); });
  ASSERT_EQ(stored.size(), 4026u);
  const Bytes head = ByteLayout().U32(0x9999).U16(128).U16(0).U16(1).U16(0).U16(0).U16(1).U16(1).U16(1).U16(1).U16(1).U16(0);
  EXPECT_TRUE(std::equal(head.begin(), head.end(), stored.begin()));
  EXPECT_TRUE(std::all_of(stored.begin() + 26, stored.end(), [](BYTE b) { return b == 0; }));

  Bytes block(4026, 0);
  block[6] = 0;      // Statusverarbeitung off
  block[9] = 1;      // UserCommand: high byte counts
  block[22] = 2;     // ProzAb
  CTrbInfo back;
  back.SetNeedTypeInfo(true);
  Loaded(block, [&](CArchive& ar) { back.SerializeStruct(ar); });
  EXPECT_FALSE(back.GetStatusverarbeitung());
  EXPECT_TRUE(back.GetUserCommand());
  EXPECT_FALSE(back.GetInternSimul());
  EXPECT_TRUE(back.GetProzAb());
  EXPECT_TRUE(back.GetNeedTypeInfo());  // not in the block
}

TEST(DrvTypeRecord, BytesAndTypeInformation) {
  CDrvType type;
  EXPECT_EQ(Stored([&](CArchive& ar) { type.Serialize(ar); }), Bytes({0x01, 0xFF, 0xFF, 0xFF, 0xFF}));
  CDrvType back;
  Loaded(Bytes({0x00, 0x04, 0x03, 0x02, 0x01}), [&](CArchive& ar) { back.Serialize(ar); });
  EXPECT_EQ(back.GetPvID(), 0x01020304u);
  EXPECT_THROW(
      {
        try {
          Loaded(Bytes({0x01, 0x04, 0x03}), [&](CArchive& ar) { back.Serialize(ar); });
        } catch (CArchiveException* e) {
          e->Delete();
          throw 1;
        }
      },
      int);

  QV_CDrvTypeInfo info(true);
  auto* pArray = new QV_CDrvTypeArray(true, RUNTIME_CLASS(CDrvType));
  pArray->Add(new CDrvType(11));
  pArray->Add(new CDrvType(12));
  info.SetAt(u"INT", pArray);
  const Bytes stored = Stored([&](CArchive& ar) { info.Serialize(ar); });
  QV_CDrvTypeInfo read(true);
  Loaded(stored, [&](CArchive& ar) { read.Serialize(ar); });
  QV_CDrvTypeArray* pRead = nullptr;
  ASSERT_TRUE(read.Lookup(u"INT", pRead));
  ASSERT_EQ(pRead->GetSize(), 2);
  EXPECT_EQ(pRead->GetAt(0)->GetPvID(), 11u);
  EXPECT_EQ(pRead->GetAt(1)->GetPvID(), 12u);
}
