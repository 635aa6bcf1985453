// Helpers of the interlocking tests: the records of "verriegel.cmp" laid out by hand, field by
// field, little-endian, as the archive writes them.
#pragma once

#include <string>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Projekt/ProjektListe.h"
#include "vynor/Verrieg/VerriegVerw.h"

namespace verrieg_test {

using variablen_test::Lay;
using variablen_test::LoadFor;
using variablen_test::StoredFor;

// A variable link of a project without GUID: its tag (project version, 3), no GUID, the id.
inline Lay Link(DWORD dwId, WORD wVersion = 6500) { return Lay().w(wVersion).w(3).b(0).dw(dwId); }

// A formula that reads value bit 0 of formula variable 1, or no formula.
inline Lay Formula(bool bReadsBit0) {
  Lay lay;
  lay.dw(2);
  if (!bReadsBit0) return lay.w(0);
  return lay.w(1).w(1).w(0).dw(0).w(0).w(0).dw(0).b(0).b(0).w(0);
}

// A condition record at 6500 (name from 6500.2) or at an older version without name.
inline Lay Condition(WORD wVersion, const std::u16string& text, BYTE bUnlock, bool bReadsBit0,
                     const std::u16string& name = u"") {
  Lay lay;
  lay.w(wVersion).w(2).bytes(Formula(bReadsBit0)).b(bUnlock).s(text);
  if (wVersion >= 6500) lay.s(name);
  return lay;
}

// The head of an action record: tag, variable text, link, type, direction, spare byte, CEL
// block, time-out and the condition count.
inline Lay ActionHead(WORD wVersion, WORD wSub, const std::u16string& variable, DWORD dwId, BYTE byType, BYTE byDir,
                      DWORD dwConditions) {
  Lay lay;
  lay.w(wVersion).w(wSub).s(variable).bytes(Link(dwId, wVersion)).b(byType).b(byDir).b(0).b(1).dw(45).dw(dwConditions);
  return lay;
}

// The fields after the conditions of an action of 6500.12: command state 0, state mask
// 0x0000000100000004, actual, picture "P", button 7, close window, two-hand, two-level 0,
// edge delay 500, QOC used with 5, value 2.5, levels 3 and 4.
inline Lay ActionTail6500() {
  Lay lay;
  lay.b(0).dw(4).dw(1).b(1).s(u"P").w(7).b(1).b(1).b(0).dw(500).b(1).b(5).d(2.5).w(3).w(4);
  return lay;
}

// An interlocking variable at 6500.
inline Lay Variable(const std::u16string& text, DWORD dwId) { return Lay().w(6500).w(2).s(text).bytes(Link(dwId)); }

// Snapshot elements of version 2 with value masks.
inline Lay Snapshots(const std::vector<DWORD>& valueMasks) {
  Lay lay;
  lay.w(static_cast<WORD>(valueMasks.size()));
  for (DWORD dwMask : valueMasks) lay.dw(2).dw(dwMask).dw(0).dw(0).dw(0);
  return lay;
}

// The run-time kind for a test's scope, and back.
class ApplicationKind {
 public:
  explicit ApplicationKind(BYTE byKind) : m_byOld(CProjektListe::Get().GetApplicationKind()) {
    CProjektListe::Get().SetApplicationKind(byKind);
  }
  ~ApplicationKind() { CProjektListe::Get().SetApplicationKind(m_byOld); }

 private:
  BYTE m_byOld;
};

}  // namespace verrieg_test
