// Item-id lists as path levels: what the shell functions and the folder browser share.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/ui_shell.h"

namespace vyn {

// The names of a path's levels below the device root; empty for the root itself.
using PathLevels = std::vector<std::u16string>;

// The levels of a list; false for a null list or one with a malformed id (an odd or empty
// name, a name with a separator or NUL, "." or "..").
bool ListLevels(LPCITEMIDLIST list, PathLevels* out);
// A new list in task memory; null when out of memory.
LPITEMIDLIST ListOfLevels(const PathLevels& levels);
// The levels of an existing entry that lies under the device root; false otherwise.
bool LevelsOfPath(std::u16string_view path, PathLevels* out);
// "\A\B", or "\" for the root.
std::u16string DevicePathOf(const PathLevels& levels);
// The name shown for the folder: its last level, or "My Device" for the root.
std::u16string DisplayNameOf(const PathLevels& levels);

}  // namespace vyn
