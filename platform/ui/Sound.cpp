/*
 * Plays one WAV sound at a time through an SDL audio device. Each request stops the previous
 * sound, loads the new one from a file or from memory, opens a device in the WAV's own format and
 * unpauses it. SDL then pulls samples through the callback until the end or the next request. The
 * player's mutex serialises requests, while the device lock guards the position shared with the
 * callback.
 */
#include <SDL.h>

#include <algorithm>
#include <cstring>
#include <mutex>
#include <string>

#include "platform/kernel_paths.h"
#include "platform/ui_sound.h"

namespace {

// The sound that plays: the device, the samples and how far the device has taken them. The
// device's callback reads them under the device's own lock.
struct Player {
  std::mutex lock;
  SDL_AudioDeviceID device = 0;
  Uint8* pSamples = nullptr;
  Uint32 nLength = 0;
  Uint32 nPosition = 0;
  bool bLoop = false;

  // Closes the device before freeing the samples, because the callback may read them until the
  // close returns.
  void Stop() {
    if (device != 0) SDL_CloseAudioDevice(device);
    device = 0;
    if (pSamples != nullptr) SDL_FreeWAV(pSamples);
    pSamples = nullptr;
    nLength = nPosition = 0;
  }
  bool Ended() {
    SDL_LockAudioDevice(device);
    const bool bEnded = !bLoop && nPosition >= nLength;
    SDL_UnlockAudioDevice(device);
    return bEnded;
  }
};

Player& ThePlayer() {
  static Player player;
  return player;
}

void FillStream(void* pUser, Uint8* pStream, int nBytes) {
  auto& p = *static_cast<Player*>(pUser);
  Uint32 nFilled = 0;
  const auto nWanted = static_cast<Uint32>(nBytes);
  // The length test keeps a looping sound without samples from spinning here forever.
  while (nFilled < nWanted && p.nLength > 0) {
    if (p.nPosition >= p.nLength) {
      if (!p.bLoop) break;
      p.nPosition = 0;
    }
    // With 1000 bytes looping, position 900 and 256 wanted, this copies 100, wraps to 0, then
    // copies 156.
    const Uint32 n = std::min(nWanted - nFilled, p.nLength - p.nPosition);
    std::memcpy(pStream + nFilled, p.pSamples + p.nPosition, n);
    nFilled += n;
    p.nPosition += n;
  }
  std::memset(pStream + nFilled, 0, nWanted - nFilled);
}

SDL_RWops* FileWav(LPCWSTR pszSound) {
  const std::string path = vyn::MapPath(pszSound);
  return path.empty() ? nullptr : SDL_RWFromFile(path.c_str(), "rb");
}

// A WAV file in memory: "RIFF", the length of what follows, then the rest.
SDL_RWops* MemoryWav(LPCWSTR pszSound) {
  const auto* pBytes = reinterpret_cast<const Uint8*>(pszSound);
  if (std::memcmp(pBytes, "RIFF", 4) != 0) return nullptr;
  const Uint32 nLength = pBytes[4] | pBytes[5] << 8 | pBytes[6] << 16 | static_cast<Uint32>(pBytes[7]) << 24;
  // The limit keeps the 8 header bytes from overflowing an int: 0x7FFFFFF7 + 8 is 0x7FFFFFFF.
  if (nLength > 0x7FFFFFF7u) return nullptr;
  return SDL_RWFromConstMem(pBytes, static_cast<int>(nLength + 8));
}

}  // namespace

BOOL sndPlaySoundW(LPCWSTR pszSound, UINT fuSound) {
  Player& p = ThePlayer();
  const std::lock_guard lock(p.lock);
  p.Stop();
  if (pszSound == nullptr) return TRUE;
  if (SDL_WasInit(SDL_INIT_AUDIO) == 0 && SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) return FALSE;
  SDL_AudioSpec format;
  SDL_RWops* source = (fuSound & SND_MEMORY) ? MemoryWav(pszSound) : FileWav(pszSound);
  if (source == nullptr || SDL_LoadWAV_RW(source, 1, &format, &p.pSamples, &p.nLength) == nullptr) {
    p.pSamples = nullptr;
    p.nLength = 0;
    return FALSE;
  }
  format.callback = FillStream;
  format.userdata = &p;
  p.bLoop = (fuSound & SND_LOOP) != 0;
  p.device = SDL_OpenAudioDevice(nullptr, 0, &format, nullptr, 0);
  if (p.device == 0) {
    p.Stop();
    return FALSE;
  }
  SDL_PauseAudioDevice(p.device, 0);
  // A loop never ends, so it returns at once even without SND_ASYNC.
  if ((fuSound & SND_ASYNC) == 0 && !p.bLoop)
    while (!p.Ended()) SDL_Delay(10);
  return TRUE;
}
