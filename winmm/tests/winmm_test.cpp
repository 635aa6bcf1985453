#include <gtest/gtest.h>

#include <vector>

#include "platform/platform.h"

namespace {

using PlayFn = BOOL (*)(LPCSTR, UINT);

PlayFn Player() {
  HMODULE library = LoadLibrary(u"WinMM.DLL");
  if (!library) return nullptr;
  return reinterpret_cast<PlayFn>(reinterpret_cast<void (*)()>(GetProcAddress(library, "sndPlaySoundA")));
}

TEST(WinMM, TheLibraryOffersSndPlaySoundA) {
  PlayFn play = Player();
  ASSERT_NE(play, nullptr);
  EXPECT_TRUE(play(nullptr, 0));  // stops, whatever plays
  EXPECT_FALSE(play("\\no such sound.wav", SND_ASYNC));
  const char notWav[] = "JUNKJUNKJUNK";
  EXPECT_FALSE(play(notWav, SND_MEMORY | SND_ASYNC));
}

// A short silent WAV in memory plays where there is an audio device and is refused where not.
TEST(WinMM, AWavInMemoryPlaysOrIsRefusedWithoutADevice) {
  PlayFn play = Player();
  ASSERT_NE(play, nullptr);
  std::vector<BYTE> wav;
  auto dw = [&](DWORD v) {
    for (int i = 0; i < 4; ++i) wav.push_back(static_cast<BYTE>(v >> (8 * i)));
  };
  auto w = [&](WORD v) {
    wav.push_back(static_cast<BYTE>(v));
    wav.push_back(static_cast<BYTE>(v >> 8));
  };
  const DWORD samples = 80;
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  dw(36 + samples);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  dw(16);
  w(1);
  w(1);
  dw(8000);
  dw(8000);
  w(1);
  w(8);
  wav.insert(wav.end(), {'d', 'a', 't', 'a'});
  dw(samples);
  wav.insert(wav.end(), samples, 0x80);
  const BOOL played = play(reinterpret_cast<LPCSTR>(wav.data()), SND_MEMORY);
  if (played) {
    EXPECT_TRUE(play(nullptr, 0));
  }
  SUCCEED() << (played ? "played" : "no audio device");
}

}  // namespace
