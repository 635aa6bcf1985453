// The sound entry point that programs find in "WinMM.DLL": an 8-bit file name, or a WAV file's
// bytes in memory with SND_MEMORY, played on the default audio device. Silent, and FALSE,
// without one.
#include "platform/platform.h"

extern "C" BOOL sndPlaySoundA(LPCSTR pszSound, UINT fuSound) {
  if (pszSound == nullptr) return sndPlaySoundW(nullptr, fuSound);
  if (fuSound & SND_MEMORY) return sndPlaySoundW(reinterpret_cast<LPCWSTR>(pszSound), fuSound);
  const std::u16string name = vyn::AnsiToUtf16(pszSound);
  return sndPlaySoundW(name.c_str(), fuSound);
}
