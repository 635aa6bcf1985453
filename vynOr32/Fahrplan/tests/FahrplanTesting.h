// Hand-laid records of the scheduler's objects shared by its tests.
#pragma once

#include <string>

#include "ArchiveBytes.h"

namespace fahrplan_test {

using archive_bytes::Lay;

// The base record of a scheduler object: version 3, name, identifier, modified flag, rights.
inline Lay BaseBytes(const std::u16string& name, DWORD dwId = 0) {
  return Lay().w(3).s(name).dw(dwId).dw(0).w(0).w(0).w(0).w(0).w(0).w(0);
}

// A version-5 switching time of the given kind at the given second count.
inline Lay TimeBytes(DWORD dwId, WORD wType, DWORD dwTime, const GUID& guid) {
  return Lay().w(5).dw(dwId).w(0).b(0).b(0).dw(dwTime).w(wType).w(0xFFFF).dw(0).dw(0).w(0).dw(0)
      .raw(&guid, sizeof guid).dw(0).raw(&GUID_NULL, sizeof GUID_NULL).w(0);
}

// A version-5 function line with default words and rights.
inline Lay FunctionLineBytes(DWORD dwFktNr, DWORD dwLineId, const GUID& guid) {
  return Lay().w(5).dw(dwFktNr).dw(dwLineId).w(2).w(0).raw(&guid, sizeof guid).w(0).w(0).w(0).w(0).w(0).w(0);
}

}  // namespace fahrplan_test
