// Helpers of the counter group tests: a running project in a temporary device root, records of
// "zaehlvw.cmp" laid out by hand.
#pragma once

#include <fstream>
#include <string>

#include "ErrorLogCapture.h"
#include "ProjektRTTesting.h"
#include "VariablenTesting.h"
#include "vynor/Zaehler/ZWRema.h"

namespace zaehler_test {

using projekt_test::RTRoot;
using variablen_test::Lay;

inline void WriteFile(const std::string& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

inline Bytes ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), {});
}

// The demo project "P1", its version taken from its settings as a load does.
inline RTRoot::ProjektRT MakeProject(RTRoot& root) {
  RTRoot::ProjektRT projekt = root.Make(RTRoot::Demo());
  BOOL bOut = FALSE;
  EXPECT_TRUE(projekt->CheckVersion(FALSE, bOut));
  return projekt;
}

// The compiled file header of a project of version 6500.
inline Bytes FileHeader() { return Lay().dw(6500).dw(0).dw(1).dw(0).bytes(Bytes(48, 0x00)); }

// A variable link record of 6500 to a variable of the own project.
inline Lay& Link(Lay& lay, DWORD dwId) { return lay.w(6500).w(3).b(0).dw(dwId); }

struct Group {
  DWORD dwNumber = 1;
  std::u16string name = u"G";
  DWORD dwCycle = 3600;
  BYTE byInputAbs = 0, byOutputAbs = 1, byOutputRel = 0;
  DWORD dwMaxCount = 65535;
  DWORD dwQuery = 0;
  DWORD dwTimeout = 255;
  LONG nNA = 0, nOV = 0;
  DWORD dwTariff = 0, dwTrigger = 0;
  BYTE byReserved = 0;
  DWORD dwOffset = 20;
};

// A group object in the form of 6000.3 and later (its class tag not included).
inline Bytes GroupRecord(const Group& g) {
  Lay lay;
  lay.w(6500).w(3).w(6500).w(1).dw(g.dwNumber).s(g.name).dw(g.dwCycle);
  lay.b(g.byInputAbs).b(g.byOutputAbs).b(g.byOutputRel).dw(g.dwMaxCount);
  Link(lay, g.dwQuery).dw(g.dwTimeout).dw(static_cast<DWORD>(g.nNA)).dw(static_cast<DWORD>(g.nOV));
  Link(lay, g.dwTariff);
  Link(lay, g.dwTrigger).b(g.byReserved).dw(g.dwOffset);
  return lay;
}

// The container's content: tag, count, then the objects as given.
inline Bytes MapContent(DWORD dwCount, const Bytes& objects) { return Lay().w(6500).w(1).dw(dwCount).bytes(objects); }

// The first group object of a file: class tag, then the record.
inline Bytes FirstGroup(const Bytes& record) { return Lay().newClass("CZWRema").bytes(record); }
// A later one: a reference to the class read first.
inline Bytes LaterGroup(const Bytes& record) { return Lay().w(0x8001).bytes(record); }

}  // namespace zaehler_test
