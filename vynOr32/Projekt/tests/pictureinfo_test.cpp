// The screen info list: its stored block, the two look-ups and the display-name map it rebuilds.
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "DateiCompileTesting.h"
#include "qvtools/QV_Serialize.h"
#include "vynor/Projekt/PictureInfo.h"

using namespace projekt_test;

namespace {

// A text in the archive's wide form (short texts only).
Bytes Wide(const std::string& text) {
  // The length takes a single byte, and the MFC format uses 0xFF there to announce a longer count,
  // so a text must stay below 255 characters. "S1" becomes FF FE FF 02 53 00 31 00.
  Bytes bytes = {0xFF, 0xFE, 0xFF, static_cast<BYTE>(text.size())};
  // The high byte of each UTF-16 unit is written as zero, so this holds for plain ASCII only.
  for (char c : text) {
    bytes.push_back(static_cast<BYTE>(c));
    bytes.push_back(0);
  }
  return bytes;
}

// MFC's tag for a class met for the first time: FF FF, the schema 0 in two bytes, the length 0x0C
// for the twelve letters, then the name without a terminator.
const Bytes kInfoClass = {0xFF, 0xFF, 0x00, 0x00, 0x0C, 0x00, 'C', 'P', 'i', 'c', 't', 'u', 'r', 'e', 'I', 'n', 'f', 'o'};

// The stored info: its three names and its number.
Bytes Info(const std::string& name, const std::string& display, const std::string& third, DWORD number) {
  Bytes bytes = Wide(name) + Wide(display) + Wide(third);
  Put32(bytes, number);
  return bytes;
}

// A list stored by a project of version 6500: tag, the owning map block with class CPictureInfo,
// then per entry the key, the same-class flag and the info.
Bytes List(const std::vector<Bytes>& entries, const std::vector<std::string>& keys) {
  // The version comes first, low byte in front: 0x64, 0x19 is 0x1964, which is 6500.
  Bytes bytes = {0x64, 0x19, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01};
  // The count fills only the low one of its two bytes, so a list built here holds at most 255
  // entries. keys needs at least as many elements as entries, since both are read with one index.
  bytes = bytes + kInfoClass + Bytes{static_cast<BYTE>(entries.size()), 0x00};
  for (std::size_t i = 0; i < entries.size(); ++i) bytes = bytes + Wide(keys[i]) + Bytes{0x01} + entries[i];
  return bytes;
}

std::string Utf8(const CString& text) { return vyn::Utf16ToUtf8(text.View()); }

// root stands before projekt because Make needs it, and so it is also destroyed after the project.
class PictureInfos : public ::testing::Test {
 protected:
  ProjektRoot root;
  ProjektRoot::Projekt projekt = root.Make("P1", kGuidTextA, 6500);

  // The context supplies the project and version during the load. The check for an empty buffer
  // catches a reader that stops too early, which the getters alone might not show.
  void Load(CPictureInfosRT& list, const Bytes& bytes) {
    Loaded(bytes, [&](CArchive& ar) {
      QV_CSerialize context(&ar, projekt.get(), kGuidA, 6500);
      list.Serialize(ar);
      EXPECT_TRUE(ar.IsBufferEmpty());
    });
  }
};

}  // namespace

TEST_F(PictureInfos, LoadsItsBlockAndStoresItAgainByteForByte) {
  const Bytes bytes = List({Info("S1", "Start", "Start screen", 7)}, {"S1"});
  // Made without a project, so GetProjekt can only return the one that the context in Load
  // supplied.
  CPictureInfosRT list;
  Load(list, bytes);
  EXPECT_EQ(list.GetProjekt(), projekt.get());
  ASSERT_EQ(list.GetInfos().GetCount(), 1);
  CPictureInfo* pInfo = nullptr;
  ASSERT_TRUE(list.GetInfos().Lookup(u"S1", pInfo));
  EXPECT_EQ(pInfo->GetNumber(), 7u);
  EXPECT_EQ(Utf8(pInfo->GetThirdName()), "Start screen");
  EXPECT_EQ(pInfo->GetOwner(), &list);
  EXPECT_TRUE(pInfo->IsComplete());

  CString name = u"old";
  EXPECT_TRUE(list.GetSecondNameOf(u"S1", name));
  EXPECT_EQ(Utf8(name), "Start");
  EXPECT_TRUE(list.GetFirstNameOf(u"Start", name));
  EXPECT_EQ(Utf8(name), "S1");
  // The marker is set again because a failed look-up must leave the caller's string as it was.
  name = u"old";
  EXPECT_FALSE(list.GetSecondNameOf(u"Start", name));  // a display name is no internal name
  EXPECT_FALSE(list.GetFirstNameOf(u"S1", name));
  EXPECT_EQ(Utf8(name), "old");

  EXPECT_EQ(Stored([&](CArchive& ar) { list.Serialize(ar); }), bytes);

  // 6000 is 0x1770, hence 0x70, 0x17 in front. An empty list still stores its class, followed by a
  // count of zero.
  auto p6 = root.Make("P6", "P6", ProjectIni(kGuidTextB, 6000));
  CPictureInfosRT ofP6(p6.get());
  EXPECT_EQ(Stored([&](CArchive& ar) { ofP6.Serialize(ar); }),
            (Bytes{0x70, 0x17, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01} + kInfoClass + Bytes{0x00, 0x00}));
  CPictureInfosRT none;  // without a project: the current version
  EXPECT_EQ(Stored([&](CArchive& ar) { none.Serialize(ar); })[0], 0x64);
}

TEST_F(PictureInfos, TheLaterOfTwoEqualDisplayNamesWinsAndAnEmptyOneIsAKey) {
  CPictureInfosRT list(projekt.get());
  Load(list, List({Info("A", "Same", "", 1), Info("B", "Same", "", 2), Info("C", "", "", 3)}, {"A", "B", "C"}));
  // Whether A or B comes later is decided by the map's own walk, not by the stored order, so the
  // expected key is found with that walk instead of being written down.
  CString lastWithSame;
  for (auto* pPair = list.GetInfos().PGetFirstAssoc(); pPair; pPair = list.GetInfos().PGetNextAssoc(pPair))
    if (pPair->value->GetDisplayName() == u"Same") lastWithSame = pPair->key;
  CString name;
  EXPECT_TRUE(list.GetFirstNameOf(u"Same", name));
  EXPECT_EQ(name, lastWithSame);
  EXPECT_TRUE(list.GetFirstNameOf(u"", name));
  EXPECT_EQ(Utf8(name), "C");
  EXPECT_TRUE(list.GetSecondNameOf(u"C", name));
  EXPECT_TRUE(name.IsEmpty());

  // A new load empties the list first.
  Load(list, List({Info("D", "Door", "x", 4)}, {"D"}));
  EXPECT_EQ(list.GetInfos().GetCount(), 1);
  // A display name of the first load must not survive in the rebuilt map.
  EXPECT_FALSE(list.GetFirstNameOf(u"Same", name));
  EXPECT_TRUE(list.GetFirstNameOf(u"Door", name));
}

TEST_F(PictureInfos, ACutOrForeignBlockFailsCleanly) {
  const Bytes full = List({Info("S1", "Start", "x", 7), Info("S2", "Stop", "y", 8)}, {"S1", "S2"});
  // Tries every shorter piece of the valid block, from no byte at all to one byte missing. A new
  // list each round keeps leftovers of a broken load out of the next.
  for (std::size_t size = 0; size < full.size(); ++size) {
    CPictureInfosRT list(projekt.get());
    Loaded(Bytes(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(size)), [&](CArchive& ar) {
      EXPECT_TRUE(Throws<CArchiveException>([&] { list.Serialize(ar); })) << size;
    });
  }
  // An entry without an info is dropped.
  Bytes withNull = {0x64, 0x19, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01};
  // The count says two, but S0 has a zero flag and then two zero bytes, MFC's tag for a null
  // object, in place of an info.
  withNull = withNull + kInfoClass + Bytes{0x02, 0x00} + Wide("S0") + Bytes{0x00, 0x00, 0x00} + Wide("S1") +
             Bytes{0x01} + Info("S1", "Start", "x", 7);
  CPictureInfosRT withEmpty(projekt.get());
  Load(withEmpty, withNull);
  EXPECT_EQ(withEmpty.GetInfos().GetCount(), 1);
  CString name;
  EXPECT_FALSE(withEmpty.GetSecondNameOf(u"S0", name));
  EXPECT_TRUE(withEmpty.GetFirstNameOf(u"Start", name));

  // Items of another class are refused.
  Bytes foreign = {0x64, 0x19, 0x01, 0x00, 0x01, 0x00, 0x01, 0x01, 0xFF, 0xFF, 0x00, 0x00, 0x09, 0x00,
                   'C',  'A',  'r',  'r',  'D',  'W',  'o',  'r',  'd',  0x01, 0x00};
  // The foreign class name has its correct length of nine, so the load fails over the class and
  // not over a damaged header.
  foreign = foreign + Wide("S1") + Bytes{0x01, 0x00, 0x00};
  CPictureInfosRT list(projekt.get());
  Loaded(foreign, [&](CArchive& ar) {
    EXPECT_TRUE(Throws<CArchiveException>([&] { list.Serialize(ar); }));
  });
}

TEST(PictureInfo, StoresItsNamesAndNumberAndCopies) {
  CPictureInfo info;
  EXPECT_FALSE(info.IsComplete());
  EXPECT_EQ(info.GetNumber(), 0u);
  EXPECT_EQ(info.GetOwner(), nullptr);
  info.SetName(u"S1");
  info.SetDisplayName(u"Start");
  // Four different bytes, so that a swapped byte order would show in the stored block.
  info.SetNumber(0x01020304);
  // Two names and a number are not enough while the third name is empty; the info read below has
  // all three and is complete.
  EXPECT_FALSE(info.IsComplete());
  EXPECT_EQ(Stored([&](CArchive& ar) { info.Serialize(ar); }), Info("S1", "Start", "", 0x01020304));

  CPictureInfo read;
  Loaded(Info("S1", "Start", "Third", 9), [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_TRUE(read.IsComplete());
  CPictureInfosRT owner;
  read.SetOwner(&owner);
  CPictureInfo copy(read);
  EXPECT_EQ(Utf8(copy.GetThirdName()), "Third");
  EXPECT_EQ(copy.GetNumber(), 9u);
  // The copy points to the same owner; the owner's list is not told about it.
  EXPECT_EQ(copy.GetOwner(), &owner);
  // Self-assignment must not clear the texts before they are copied.
  copy = copy;
  EXPECT_EQ(Utf8(copy.GetName()), "S1");

  EXPECT_STREQ(info.GetRuntimeClass()->m_lpszClassName, "CPictureInfo");
  // This is the schema that stands as two zero bytes in kInfoClass.
  EXPECT_EQ(info.GetRuntimeClass()->m_wSchema, 0u);
  EXPECT_STREQ(owner.GetRuntimeClass()->m_lpszClassName, "CPictureInfosRT");
}
