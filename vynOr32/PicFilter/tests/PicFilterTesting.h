// Helpers of the screen filter tests: projects, and the records of the related screens and the
// time filter laid out by hand.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "ArchiveBytes.h"

namespace picfilter_test {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// A QV_CVersion tag in its two-word form.
inline Lay& Tag(Lay& lay, WORD wVersion, WORD wSub) { return lay.w(wVersion).w(wSub); }

// One related screen as its list stores it: same-class flag, tag, name, the holder's record.
inline Lay& Item(Lay& lay, const std::u16string& name, DWORD dwModCount = 0) {
  lay.b(1);
  Tag(lay, 6500, 1).s(name);
  return Tag(lay, 6500, 1).dw(dwModCount);
}

// The list of related screens of a 6500 project.
inline Lay RelPics(const std::vector<std::u16string>& names, BYTE byCaller = 0, BYTE byAllMonitors = 1) {
  Lay lay;
  Tag(lay, 6500, 2).b(byCaller).b(byAllMonitors);
  lay.w(1).b(1).b(1).newClass("CRelPicItem").w(static_cast<WORD>(names.size()));
  for (const auto& name : names) Item(lay, name);
  return lay;
}

// A time filter with its default batch filter.
inline Lay& ZeitFilter(Lay& lay, DWORD dwTime1 = 3600, DWORD dwTime2 = 0, WORD wKind = 10) {
  lay.dw(6500).w(1).dw(dwTime1).dw(dwTime2).w(0).w(0).w(wKind).w(0).dw(0).dw(0);
  lay.dw(6500).w(2).b(0).s(u"*").s(u"*").b(0).dw(1).w(0).s(u"").dw(0).dw(0).dw(0).w(0);
  return lay.s(u"").dw(0).dw(0).dw(0);
}

class PicFilterTest : public ::testing::Test {
 protected:
  projekt_test::ProjektRoot root;
  projekt_test::ProjektRoot::Projekt Projekt(const std::string& name, WORD wVersion = 6500) {
    return root.Make(name, projekt_test::kGuidTextA, wVersion);
  }
};

}  // namespace picfilter_test
