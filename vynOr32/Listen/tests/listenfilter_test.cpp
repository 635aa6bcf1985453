// The notepad screen's filter: its record after the base, its copy, parameter text and
// properties.
#include "vynor/Listen/ListenFilter.h"

#include <gtest/gtest.h>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Prop/PropEntryBase.h"

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

TEST(ListenFilter, TheRecordHoldsTheBaseThenItsTagTheReadOnlyByteAndTheFileName) {
  projekt_test::ProjektRoot root;
  for (WORD wVersion : {WORD{6500}, WORD{6000}}) {
    auto p = root.Make("P" + std::to_string(wVersion), projekt_test::kGuidTextA, wVersion);
    // One hand-built byte string serves both directions, so an error made alike in writing and
    // reading can't cancel itself out. The loop runs it for two versions, which differ only in the
    // version words.
    const Bytes bytes = Lay().w(wVersion).w(1).w(wVersion).w(1).b(1).s(u"REPORT.TXT");
    CListenFilter filter(p.get());
    filter.m_byIsReadOnly = 1;
    filter.m_strFileName = u"REPORT.TXT";
    EXPECT_EQ(StoredFor(p.get(), filter), bytes) << wVersion;
    CListenFilter gelesen;
    LoadFor(p.get(), gelesen, bytes);
    EXPECT_EQ(gelesen.GetProjekt(), p.get());
    EXPECT_EQ(gelesen.m_byIsReadOnly, 1);
    EXPECT_EQ(gelesen.m_strFileName, CString(u"REPORT.TXT"));
    // Each proper prefix must throw, from the empty archive at n = 0 to the record short of its
    // last byte. The full length is left out because it loads above.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
      CListenFilter cut;
      ExpectArchiveException([&] { LoadFor(p.get(), cut, Bytes(bytes.begin(), bytes.begin() + n)); });
    }
  }
}

TEST(ListenFilter, ACopyTakesProjectFlagAndFileAndTheParameterNamesTheFile) {
  projekt_test::ProjektRoot root;
  auto p = root.Make("Plant", projekt_test::kGuidTextA, 6500);
  CListenFilter quelle(p.get());
  quelle.m_strFileName = u"A.TXT";
  quelle.m_byIsReadOnly = 1;
  // Built without a project, so the project found below can only come from Assign.
  CListenFilter kopie;
  kopie.Assign(&quelle);
  EXPECT_EQ(kopie.GetProjekt(), p.get());
  EXPECT_EQ(kopie.m_byIsReadOnly, 1);
  // Null, the filter itself and a filter of another class must each leave the file name as it was.
  kopie.Assign(nullptr);
  kopie.Assign(&kopie);
  CBildFilter anderer;
  kopie.Assign(&anderer);
  EXPECT_EQ(kopie.m_strFileName, CString(u"A.TXT"));
  CString text = u"Notepad";
  // The text passed in is extended, not replaced.
  kopie.Parameter(text, nullptr);
  EXPECT_EQ(text, CString(u"Notepad - [A.TXT]"));

  // The two properties follow the base's.
  CPropEntryBase* pName = kopie.FindPropByName(u"FileName");
  CPropEntryBase* pNurLesen = kopie.FindPropByName(u"IsReadOnly");
  ASSERT_NE(pName, nullptr);
  ASSERT_NE(pNurLesen, nullptr);
  // The property writes through to the object given as its first argument. The text FALSE turns
  // the copied 1 into 0.
  pName->SetText(&kopie, u"B.QRF");
  pNurLesen->SetText(&kopie, u"FALSE");
  EXPECT_EQ(kopie.m_strFileName, CString(u"B.QRF"));
  EXPECT_EQ(kopie.m_byIsReadOnly, 0);
  EXPECT_NE(kopie.FindPropByName(u"Dummy"), nullptr);
}
