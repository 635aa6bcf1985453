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

enum class RemanentLoad { kMissing, kLoaded, kDamaged };

// Reads the file at the path through `read`. kMissing, without a message, when it cannot be
// opened; kDamaged, with one error-log line that names the file, when reading it fails (cut
// short, counts or lengths beyond its end, unknown contents): the caller then discards what
// `read` took from it.
RemanentLoad LoadRemanentFile(const CString& strPath, const std::function<void(CArchive&)>& read);
