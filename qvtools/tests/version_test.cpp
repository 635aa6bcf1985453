/*
 * Pins the byte layout of version tags and of a project context with its GUID, in archives and
 * directly in files. A tag from 5600 on is stored as version and sub-version, an older one as the
 * sub-version alone. A reader therefore decides by the first value: 5600 or more is a version and
 * another word follows, while anything smaller is already the sub-version of old data and the
 * version becomes 0.
 */
#include <gtest/gtest.h>

#include "ArchiveBytes.h"
#include "qvtools/QV_Serialize.h"
#include "qvtools/QV_Version.h"

TEST(Version, StoredForms) {
  // The fields are the sub-version, the version from which the class has a tag, and the version
  // being written. Words are little-endian, so 6500, which is 0x1964, appears as 64 19. The dw
  // form widens just the first value to four bytes; the sub-version after a version stays at two.
  // In the last row version 0 is replaced by 6500 before it is compared with 5700, so the tag is
  // written.
  struct Case {
    WORD sub, ab, version;
    bool dw;
    Bytes expected;
  } cases[] = {
      {1, 0, 6500, false, {0x64, 0x19, 0x01, 0x00}},
      {1, 0, 6500, true, {0x64, 0x19, 0x00, 0x00, 0x01, 0x00}},
      {7, 0, 0, false, {0x64, 0x19, 0x07, 0x00}},  // version 0 is the current one
      {2, 0, 5600, false, {0xE0, 0x15, 0x02, 0x00}},
      {3, 0, 5000, false, {0x03, 0x00}},  // older than two-word tags: the sub-version alone
      {3, 0, 5599, true, {0x03, 0x00, 0x00, 0x00}},
      {3, 5700, 5600, false, {}},         // before the class had a tag
      {3, 5700, 0, false, {0x64, 0x19, 0x03, 0x00}},
  };
  for (const auto& c : cases) {
    QV_CVersion tag(c.sub, c.ab, c.version);
    EXPECT_EQ(Stored([&](CArchive& ar) { c.dw ? tag.SerializeDW(ar) : tag.Serialize(ar); }), c.expected)
        << c.sub << " " << c.ab << " " << c.version;
  }
}

TEST(Version, ReadingTellsOldDataFromNew) {
  struct Case {
    Bytes bytes;
    bool dw;
    WORD version, sub;
  } cases[] = {
      {{0x64, 0x19, 0x02, 0x00}, false, 6500, 2},
      {{0xDF, 0x15, 0xAA, 0xBB}, false, 0, 5599},  // 5599 is old data: nothing more is read
      {{0xE0, 0x15, 0x05, 0x00}, false, 5600, 5},
      {{0x7C, 0x15, 0x01, 0x00}, true, 0, 5500},  // 71036: the low word 5500 is an old sub-version
      {{0x64, 0x19, 0x00, 0x00, 0x09, 0x00}, true, 6500, 9},
  };
  for (const auto& c : cases) {
    QV_CVersion tag(0, 0);
    Loaded(c.bytes, [&](CArchive& ar) {
      c.dw ? tag.SerializeDW(ar) : tag.Serialize(ar);
      // The first value takes 2 or 4 bytes, and 2 more are read when it proved to be a version. In
      // the 5599 row 2 of the 4 bytes must therefore be left over.
      EXPECT_EQ(ar.IsBufferEmpty(), c.bytes.size() == (c.dw ? 4u : 2u) + (tag.GetVersion() ? 2u : 0u));
    });
    EXPECT_EQ(tag.GetVersion(), c.version);
    EXPECT_EQ(tag.GetSubVersion(), c.sub);
  }

  QV_CVersion skipped(3, 5700, 5600);  // no tag in the data: nothing read, values kept
  Loaded({}, [&](CArchive& ar) { skipped.Serialize(ar); });
  EXPECT_EQ(skipped.GetVersion(), 5600);
  EXPECT_EQ(skipped.GetSubVersion(), 3);

  QV_CVersion truncated(0, 0);
  // The version is complete but the sub-version has one byte of two, so the failure comes in the
  // second read.
  Loaded({0x64, 0x19, 0x01}, [&](CArchive& ar) {
    try {
      truncated.Serialize(ar);
      ADD_FAILURE() << "no exception";
    } catch (CArchiveException* e) {
      EXPECT_EQ(e->m_cause, CArchiveException::endOfFile);
      // MFC exceptions are thrown by pointer, and the handler that ends them has to delete them.
      e->Delete();
    }
  });
}

// What a tag below 5600 writes, its reader takes back: version 0 with the sub-version.
TEST(Version, OldTagsReadBackAsWritten) {
  for (const bool dw : {false, true}) {
    // 5212 is below 5600, so the version itself is lost: the data holds just the 4, which the
    // reader takes as an old sub-version.
    QV_CVersion written(4, 5212);
    const Bytes bytes = Stored([&](CArchive& ar) { dw ? written.SerializeDW(ar) : written.Serialize(ar); });
    QV_CVersion read(0, 0);
    Loaded(bytes, [&](CArchive& ar) {
      dw ? read.SerializeDW(ar) : read.Serialize(ar);
      EXPECT_TRUE(ar.IsBufferEmpty()) << dw;
    });
    EXPECT_EQ(read.GetVersion(), 0) << dw;
    EXPECT_EQ(read.GetSubVersion(), 4) << dw;
  }
  CMemFile file;
  QV_CVersion(4, 5212).InDatei(&file, TRUE);
  file.SeekToBegin();
  QV_CVersion read(0, 0);
  read.InDatei(&file, FALSE);
  EXPECT_EQ(read.GetSubVersion(), 4);
  EXPECT_EQ(file.GetPosition(), file.GetLength());
}

TEST(Version, IstVersion) {
  // With version 0 on both sides the sub-version decides, and a request for 5600 fails even with
  // sub-version 0.
  QV_CVersion old(0, 0);
  old.SetVersion(0, 3);
  EXPECT_TRUE(old.IstVersion(0, 3));
  EXPECT_FALSE(old.IstVersion(0, 4));
  EXPECT_FALSE(old.IstVersion(5600, 0));

  QV_CVersion current(2, 6500);
  // The check means "at least". A newer version passes whatever the sub-version, so 2 against 9
  // does not matter here; with equal versions the sub-version must reach the requested one.
  EXPECT_TRUE(current.IstVersion(6400, 9));
  EXPECT_TRUE(current.IstVersion(6500, 2));
  EXPECT_FALSE(current.IstVersion(6500, 3));
  EXPECT_TRUE(current.IstVersion(6, 5, 0, 2));
  EXPECT_FALSE(current.IstVersion(6, 50, 1, 0));  // 6501
}

TEST(Version, DirectlyOnAFile) {
  CMemFile file;
  // Through an archive this tag would be skipped, as 5600 lies before 5700. The direct file form
  // writes it regardless, so a reader has to expect it.
  QV_CVersion(4, 5700, 5600).InDatei(&file, TRUE);  // the from-version is not tested here
  QV_CVersion(9, 5000).InDatei(&file, TRUE);
  EXPECT_EQ(FileBytes(file), (Bytes{0xE0, 0x15, 0x04, 0x00, 0x09, 0x00}));

  file.SeekToBegin();
  QV_CVersion a(0, 0), b(0, 0), c(0, 0);
  a.InDatei(&file, FALSE);
  // The first tag took four bytes and this one takes two, because 9 is below 5600. That uses up
  // the file, so the third read fails, here with a file exception and not an archive exception.
  b.InDatei(&file, FALSE);
  EXPECT_EQ(a.GetVersion(), 5600);
  EXPECT_EQ(a.GetSubVersion(), 4);
  EXPECT_EQ(b.GetVersion(), 0);
  EXPECT_EQ(b.GetSubVersion(), 9);
  try {
    c.InDatei(&file, FALSE);
    ADD_FAILURE() << "no exception";
  } catch (CFileException* e) {
    EXPECT_EQ(e->m_cause, CFileException::endOfFile);
    e->Delete();
  }
}

TEST(SerializeContext, AttachesToTheArchiveAndStoresItsGuid) {
  const GUID guid = {0x11223344, 0x5566, 0x7788, {0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01}};
  // After the tag comes the GUID: its first three fields little-endian, the last eight bytes in
  // the order they are declared.
  const Bytes expected = {0x64, 0x19, 0x01, 0x00, 0x44, 0x33, 0x22, 0x11, 0x66, 0x55,
                          0x88, 0x77, 0x99, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0xF0, 0x01};
  // Built without an archive, so its own 5600 does not affect the tag written below.
  QV_CSerialize detached(nullptr, guid, 5600);
  EXPECT_EQ(Stored([&](CArchive& ar) {
              EXPECT_EQ(QV_CSerialize::FromArchive(ar), nullptr);
              detached.Serialize(ar);  // no context attached: version 6500
            }),
            expected);

  Bytes attached = Stored([&](CArchive& ar) {
    // Passing the archive attaches the context, and tags written to that archive then use its
    // version 5600, whose low byte is 0xE0.
    QV_CSerialize context(&ar, nullptr, guid, 5600);
    EXPECT_EQ(QV_CSerialize::FromArchive(ar), &context);
    EXPECT_EQ(QV_CSerialize::ProjektVersion(ar), 5600);
    context.Serialize(ar);
  });
  EXPECT_EQ(attached[0], 0xE0);  // the attached context's version

  QV_CSerialize read(nullptr, QV_CSerialize::NilUuid, 6000);
  Loaded(expected, [&](CArchive& ar) { read.Serialize(ar); });
  EXPECT_EQ(read.GetProjektGuid(), guid);
  EXPECT_EQ(read.GetProjektVersion(), 6000);  // not changed by reading
  EXPECT_STREQ(read.GetRuntimeClass()->m_lpszClassName, "QV_CSerialize");
  EXPECT_EQ(read.GetRuntimeClass()->m_wSchema, 0xFFFF);
}
