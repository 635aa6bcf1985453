// Helpers of the user tests: a user with every field set and its record laid out by hand, and
// the message boxes that a call shows.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <atomic>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "../../Projekt/tests/ProjektTesting.h"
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

// Answers every message box that the call shows and keeps the texts of each box's controls,
// joined by "|".
inline std::vector<std::u16string> BoxesOf(const std::function<void()>& call) {
  std::atomic<bool> bStop{false};
  std::vector<std::u16string> boxes;
  std::thread watcher([&] {
    while (!bStop) {
      if (HWND hBox = projekt_test::AnyVisibleDialog()) {
        std::u16string texts;
        for (const std::u16string& text : msgbox_test::ChildTexts(hBox)) texts += text + u"|";
        boxes.push_back(texts);
        msgbox_test::CloseEveryDialog();
        msgbox_test::WaitFor([hBox] { return !IsWindow(hBox) || !IsWindowVisible(hBox); });
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  call();
  bStop = true;
  watcher.join();
  return boxes;
}

// Exactly one box that shows the text, or none without a text.
inline void ExpectBox(const std::vector<std::u16string>& boxes, const char16_t* pszText) {
  ASSERT_EQ(boxes.size(), pszText != nullptr ? 1u : 0u);
  if (pszText == nullptr) return;
  EXPECT_NE(boxes[0].find(pszText), std::u16string::npos) << vyn::Utf16ToUtf8(boxes[0]);
}

}  // namespace users_test
