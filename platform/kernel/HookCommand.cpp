#include "HookCommand.h"

#include <cstdlib>

#include "platform/kernel_process.h"
#include "platform/kernel_registry.h"
#include "platform/kernel_sync.h"
#include "platform/text.h"
#include "platform/winerror.h"

namespace vyn {

std::u16string HookCommand(const char* variable, const char16_t* key, const char16_t* value) {
  if (const char* command = std::getenv(variable); command && *command) return Utf8ToUtf16(command);
  HKEY hKey;
  if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_READ, &hKey) != ERROR_SUCCESS) return {};
  std::u16string command = RegistryText(hKey, value);
  RegCloseKey(hKey);
  return command;
}

bool RunHookCommand(const std::u16string& command, const std::u16string& word, DWORD waitMs) {
  std::u16string line = command + u" " + word;
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
    return false;
  CloseHandle(process.hThread);
  DWORD code = 1;
  const bool ended = WaitForSingleObject(process.hProcess, waitMs) == WAIT_OBJECT_0;
  if (ended) {
    GetExitCodeProcess(process.hProcess, &code);
  } else {
    // A command that has not done its work in time must not do it later.
    TerminateProcess(process.hProcess, 1);
    WaitForSingleObject(process.hProcess, waitMs);
  }
  CloseHandle(process.hProcess);
  if (!ended) {
    SetLastError(ERROR_TIMEOUT);
    return false;
  }
  if (code != 0) {
    SetLastError(ERROR_GEN_FAILURE);
    return false;
  }
  return true;
}

}  // namespace vyn
