// Prints the computer name and the host name as the tools library knows them, one a line.
#include <cstdio>

#include "platform/text.h"
#include "qvtools/QV_Host.h"

int main() {
  std::printf("%s\n%s\n", vyn::Utf16ToUtf8(c_toolsGetComputername().GetString()).c_str(),
              vyn::Utf16ToUtf8(c_toolsGetHostname(nullptr, FALSE).GetString()).c_str());
  return 0;
}
