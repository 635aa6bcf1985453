// The runtime's remanent files (user values, internal variables): saved so that the folder
// never lacks its file, read so that a damaged file costs its content and nothing more.
#pragma once

#include <functional>

#include "platform/framework.h"

// Writes through `write` into the temporary file (none: <path>_tmp; an archive of 4096 bytes),
// brings it to the disk and renames it over the file at the path in one step. A failed write
// removes the temporary file and keeps the old one. FALSE when nothing was replaced.
BOOL SaveRemanentFile(const CString& strPath, const std::function<void(CArchive&)>& write,
                      LPCWSTR pszTempPath = nullptr);
// SaveRemanentFile's first half: the temporary file written through `write` and brought to the
// disk, not renamed. FALSE, without a temporary file, when that fails. For files replaced as a
// pair, whose temporary files must both be complete before either is renamed.
BOOL WriteRemanentTemp(const CString& strTemp, const std::function<void(CArchive&)>& write);

// Files written in steps that must stay readable between them (a pair renamed one file after
// the other, a ring's block and then the header that points past it) pass each step's name
// here. A test sets a hook to stop the process at a step as a power loss would; without one
// nothing happens.
using RemanentStepHook = void (*)(const char* pszStep);
void SetRemanentStepHook(RemanentStepHook pfnHook);
void RemanentStep(const char* pszStep);

enum class RemanentLoad { kMissing, kLoaded, kDamaged };

// Reads the file at the path through `read`. kMissing, without a message, when it cannot be
// opened; kDamaged, with one error-log line that names the file, when reading it fails (cut
// short, counts or lengths beyond its end, unknown contents): the caller then discards what
// `read` took from it.
RemanentLoad LoadRemanentFile(const CString& strPath, const std::function<void(CArchive&)>& read);
