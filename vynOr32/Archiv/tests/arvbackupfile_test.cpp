// The archive file's entry in the network's file loading: its tag, the optional second entry
// and the base entry, written and read back.
#include <gtest/gtest.h>

#include <memory>

#include "../../Projekt/tests/ProjektTesting.h"
#include "ArchivTesting.h"
#include "vynor/Archiv/ArvBackupFile.h"

namespace {

using archiv_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// The project is made with 6500 in its ini, and the records below begin with the same number.
// StoredFor and LoadFor need the project, so it outlives the entries in the test body.
class ArvBackup : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt projekt = root.Make("B", "B", projekt_test::ProjectIni(projekt_test::kGuidTextA, 6500));
};

void Named(QV_CBackupFile& entry, LPCWSTR pszName) {
  entry.SetEntry(pszName, pszName, u"", QV_CBackupFile::kindNone);
}

TEST_F(ArvBackup, TheSecondEntryStandsBetweenTheTagAndTheBaseEntry) {
  CProjekt* p = projekt.get();
  QV_CBackupFile base;
  Named(base, u"SR.ARX");
  QV_CBackupFile second;
  Named(second, u"SR.ARS");
  const Bytes baseBytes = StoredFor(p, base);
  const Bytes secondBytes = StoredFor(p, second);

  CArvBackupFile alone;
  Named(alone, u"SR.ARX");
  // The byte after the two words is 0 when no second entry follows and 1 when one does. The base
  // entry is last in both layouts.
  const Bytes aloneBytes = Lay().w(6500).w(1).b(0).bytes(baseBytes);
  EXPECT_EQ(StoredFor(p, alone), aloneBytes);

  CArvBackupFile pair;
  Named(pair, u"SR.ARX");
  auto pSecond = std::make_unique<QV_CBackupFile>();
  Named(*pSecond, u"SR.ARS");
  // The pair takes ownership here, and pSecond is null afterwards.
  pair.SetSecond(std::move(pSecond));
  const Bytes pairBytes = Lay().w(6500).w(1).b(1).bytes(secondBytes).bytes(baseBytes);
  EXPECT_EQ(StoredFor(p, pair), pairBytes);

  // Without a second entry in the record the one held stays; with one it is replaced.
  CArvBackupFile read;
  LoadFor(p, read, pairBytes);
  ASSERT_NE(read.GetSecond(), nullptr);
  EXPECT_EQ(read.GetSecond()->GetTargetPath(), CString(u"SR.ARS"));
  EXPECT_EQ(read.GetTargetPath(), CString(u"SR.ARX"));
  const QV_CBackupFile* pHeld = read.GetSecond();
  LoadFor(p, read, aloneBytes);
  EXPECT_EQ(read.GetSecond(), pHeld);
  LoadFor(p, read, pairBytes);
  // The replaced entry may be gone by now and its address reused, so the test checks for non-null
  // instead of comparing with pHeld.
  EXPECT_NE(read.GetSecond(), nullptr);
  EXPECT_EQ(StoredFor(p, read), pairBytes);
  // Cut at each length from 0 to one byte short, the record must throw. A fresh object per cut
  // keeps an earlier partial read from helping the next one.
  for (std::size_t n = 0; n < pairBytes.size(); ++n)
    ExpectArchiveException([&] {
      CArvBackupFile cut;
      LoadFor(p, cut, Bytes(pairBytes.begin(), pairBytes.begin() + static_cast<long>(n)));
    });
}

}  // namespace
