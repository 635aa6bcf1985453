// Users laid out by hand for the user tests: a user with every field set and its record.
#pragma once

#include <array>

#include "../../Variablen/tests/VariablenTesting.h"
#include "vynor/Users/User.h"

namespace users_test {

using variablen_test::Lay;

inline std::array<BYTE, USER_PASSWORD_BYTES> PasswordPattern() {
  std::array<BYTE, USER_PASSWORD_BYTES> bytes{};
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<BYTE>(0x80 + i);
  return bytes;
}

inline void Fill(CUser& user) {
  CUserData& d = user.GetData();
  d.m_strName = u"Ann";
  d.m_strIdentification = u"0042";
  d.m_dwReservedA = 0x11;
  d.m_wLegacy1 = 4;
  d.m_wLegacy2 = 1;
  d.m_dwReservedB = 0x22;
  d.m_wCheck = 0xBEEF;
  d.m_rights = {0x201, 2, 3, 4};
  user.SetPasswordBytes(PasswordPattern());
  user.SetAdmin(TRUE);
  user.SetLastPasswordChange(0x0102030405060708LL);
  user.SetActive(FALSE);
  user.SetLocked(TRUE);
  user.SetPasswordExpired(TRUE);
  user.SetDeleted(TRUE);
  user.LowerPasswordTries(2);
  user.SetLockCode(u"1234");
  user.SetLoginRTP(2);
  CStringList groups;
  groups.AddTail(u"Ops");
  user.SetGroups(groups);
}

// Fields 1 to 15 of Fill's user after a tag of that version and sub-version.
inline Lay UserKopf(WORD wVersion, WORD wSub) {
  Lay lay;
  lay.w(wVersion).w(wSub).dw(0x11).w(4).w(1).dw(0x22).w(0xBEEF).s(u"Ann").s(u"0042");
  for (BYTE b : PasswordPattern()) lay.b(b);
  lay.dw(0).b(1).dw(0x05060708).dw(0x01020304).b(0).b(1).b(1);
  return lay;
}

// The fields behind the head up to the gate (version, sub-version) of the tag.
inline Lay UserRecord(WORD wVersion, WORD wSub) {
  Lay lay = UserKopf(wVersion, wSub);
  auto from = [&](WORD v, WORD s) { return wVersion > v || (wVersion == v && wSub >= s); };
  if (from(6200, 4)) lay.b(1);
  if (from(6200, 5)) lay.dw(0x201).dw(2).dw(3).dw(4);
  if (from(6200, 6)) lay.dw(2);
  if (from(6210, 7)) lay.s(u"1234");
  if (from(6500, 8)) lay.dw(2);
  if (from(6500, 9)) lay.w(0);
  if (from(6500, 10)) lay.w(1).s(u"Ops");
  return lay;
}

}  // namespace users_test
