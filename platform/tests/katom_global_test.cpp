// Global atoms: references, letter case, bounds, and one table for the user's programs.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <string>

#include "kthreads_helpers.h"
#include "ktest_peer.h"
#include "platform/kernel.h"
#include "platform/kernel_atom.h"
#include "platform/text.h"

namespace {

// The test that the second process is told to run. The variable named below it carries the atom's
// text and also marks a process as the peer.
constexpr const char* kPeerTest = "KGlobalAtom.AnotherProgramReadsTheAtom";
constexpr const char* kPeerText = "KATOM_PEER_TEXT";

// The table of an instance of the test's own; a peer inherits its parent's.
class KGlobalAtom : public testing::Test {
 protected:
  void SetUp() override {
    // SetUp runs in the peer as well. A name made from the peer's own process id would lead it to
    // another table, so the peer keeps the one it inherited.
    if (!std::getenv(kPeerText)) setenv("VYN_INSTANCE", ("katom-" + std::to_string(getpid())).c_str(), 1);
  }
  void TearDown() override { unsetenv("VYN_INSTANCE"); }
};

// The process id keeps the texts of test runs going on at the same time apart.
std::u16string UniqueText(const char* what) {
  return vyn::Utf8ToUtf16("\\katom\\" + std::to_string(getpid()) + "\\" + what);
}

// nSize counts the terminator but the returned length does not, so a size of 5 yields 4
// characters. The default of 300 has room for the longest name, 255 characters.
std::u16string NameOf(ATOM atom, int nSize = 300) {
  std::u16string buffer(static_cast<size_t>(nSize), u'\0');
  const UINT length = GlobalGetAtomName(atom, buffer.data(), nSize);
  return buffer.substr(0, length);
}

TEST_F(KGlobalAtom, CountsReferencesAndIgnoresLetterCase) {
  const std::u16string text = UniqueText("Folder");
  std::u16string upper = text;
  for (char16_t& c : upper) c = towupper(c);
  const ATOM atom = GlobalAddAtom(text.c_str());
  // String atoms are numbered from 0xC000 upwards.
  ASSERT_GE(atom, 0xC000);
  // Adding the text in capitals gives the same atom and a second reference, so two deletions are
  // needed before the name is gone.
  EXPECT_EQ(GlobalAddAtom(upper.c_str()), atom);
  EXPECT_EQ(GlobalFindAtom(upper.c_str()), atom);
  EXPECT_EQ(NameOf(atom), text);  // the first spelling stays
  EXPECT_EQ(NameOf(atom, 5), text.substr(0, 4));
  EXPECT_EQ(GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(NameOf(atom), text);  // one reference left
  EXPECT_EQ(GlobalDeleteAtom(atom), 0);
  EXPECT_EQ(GlobalFindAtom(text.c_str()), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(NameOf(atom), u"");
  // GlobalDeleteAtom returns 0 on success and the atom itself on failure.
  EXPECT_EQ(GlobalDeleteAtom(atom), atom);  // gone
}

TEST_F(KGlobalAtom, RefusesEmptyAndOverlongStrings) {
  EXPECT_EQ(GlobalAddAtom(u""), 0);
  EXPECT_EQ(GlobalAddAtom(nullptr), 0);
  // 255 characters is the limit, and the pair tests both sides of it.
  const std::u16string longest(255, u'k'), tooLong(256, u'k');
  EXPECT_EQ(GlobalAddAtom(tooLong.c_str()), 0);
  EXPECT_EQ(GetLastError(), static_cast<DWORD>(ERROR_INVALID_PARAMETER));
  const ATOM atom = GlobalAddAtom(longest.c_str());
  ASSERT_NE(atom, 0);
  EXPECT_EQ(NameOf(atom), longest);
  GlobalDeleteAtom(atom);
  EXPECT_EQ(NameOf(0x1234), u"");  // not a string atom
}

// Lives in memory shared by both processes. Zero means that the peer has not answered yet, which
// holds at the start because a new mapping is filled with zeros.
struct Channel {
  std::atomic<DWORD> atom;
};

// The peer adds the atom, tells its number and waits to be killed.
[[noreturn]] void RunPeer(const std::string& text) {
  // The size of 0 relies on the parent having created the mapping under this name already.
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, 0,
                                     vyn::Utf8ToUtf16(text + ".channel").c_str());
  auto* channel = mapping ? static_cast<Channel*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0)) : nullptr;
  if (!channel) _exit(2);
  const ATOM atom = GlobalAddAtom(vyn::Utf8ToUtf16(text).c_str());
  // 1 reports a failed add: it ends the parent's wait, and the parent's check against 0xC000 then
  // fails at once instead of after a timeout.
  channel->atom = atom ? atom : 1;
  // Staying alive keeps the peer a running program while the parent looks the atom up.
  for (;;) pause();
}

TEST_F(KGlobalAtom, AnotherProgramReadsTheAtom) {
  // In the peer this call does not return, so the rest of the test runs in the parent only.
  if (const char* text = std::getenv(kPeerText)) RunPeer(text);
  const std::string text = "katom." + std::to_string(getpid()) + ".peer";
  HANDLE mapping = CreateFileMapping(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(Channel),
                                     vyn::Utf8ToUtf16(text + ".channel").c_str());
  ASSERT_NE(mapping, nullptr);
  auto* channel = static_cast<Channel*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0));
  ASSERT_NE(channel, nullptr);
  // Started only now, because the peer opens the mapping made above.
  const pid_t peer = ktest::StartTestPeer(kPeerTest, {std::string(kPeerText) + "=" + text});
  ASSERT_GT(peer, 0);
  ASSERT_TRUE(kthreads_test::Eventually([&] { return channel->atom.load() != 0; }));
  const ATOM atom = static_cast<ATOM>(channel->atom.load());
  EXPECT_GE(atom, 0xC000);
  EXPECT_EQ(NameOf(atom), vyn::Utf8ToUtf16(text));
  EXPECT_EQ(GlobalFindAtom(vyn::Utf8ToUtf16(text).c_str()), atom);
  kill(peer, SIGKILL);
  int status = 0;
  // Collects the killed peer, so it does not remain as a zombie.
  waitpid(peer, &status, 0);
  UnmapViewOfFile(channel);
  CloseHandle(mapping);
}

}  // namespace
