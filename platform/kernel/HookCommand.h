// The device's hooks into the machine (the clock, the power state): a program and its words
// named by an environment variable, else by a text value (Command, unless named otherwise) of
// a registry key under HKEY_LOCAL_MACHINE, run without a shell.
#pragma once

#include <string>

#include "platform/types.h"

namespace vyn {

// $variable, else the text value of HKEY_LOCAL_MACHINE\<key>; empty when neither is set.
std::u16string HookCommand(const char* variable, const char16_t* key, const char16_t* value = u"Command");

// Runs the command with one more word; true when it ended with code 0 within waitMs. A
// command that has not ended by then is ended. On failure the last error is ERROR_TIMEOUT,
// ERROR_GEN_FAILURE (another exit code) or the start's error.
bool RunHookCommand(const std::u16string& command, const std::u16string& word, DWORD waitMs);

}  // namespace vyn
