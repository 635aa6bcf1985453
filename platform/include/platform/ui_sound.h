// Sound: sndPlaySoundW plays a WAV file on the default audio device through SDL2.
#pragma once

#include "platform/base.h"

inline constexpr UINT SND_SYNC = 0x0000;
inline constexpr UINT SND_ASYNC = 0x0001;
inline constexpr UINT SND_MEMORY = 0x0004;
inline constexpr UINT SND_LOOP = 0x0008;
inline constexpr UINT SND_FILENAME = 0x00020000;

// Stops the sound that plays, then plays the WAV file (SND_LOOP: again and again until the next
// call; without SND_ASYNC the call returns when the sound has ended). A null name only stops
// and answers TRUE. FALSE when the file cannot be read as WAV or there is no audio device.
// With SND_MEMORY pszSound points to a WAV file's bytes in memory (its RIFF header gives the
// length), which the caller keeps while the sound plays.
BOOL sndPlaySoundW(LPCWSTR pszSound, UINT fuSound);
