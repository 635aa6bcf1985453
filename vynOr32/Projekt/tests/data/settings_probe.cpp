// The settings tests' program: it runs beside a VYNOR6.INI of the test's making (the global
// settings file lies in the program's folder) and prints, one line per request, what a project
// base reads or writes. Arguments: project name, project directory, then requests of the forms
//   str|SECTION|KEY|DEFAULT|GLOBAL    GetProfileString
//   int|SECTION|KEY|DEFAULT|GLOBAL    GetProfileInt
//   put|SECTION|KEY|VALUE|GLOBAL      WriteProfileString (prints 1 or 0)
//   check                             CheckVersion without message (prints result and version)
#include <stdio.h>

#include <string>
#include <vector>

#include "platform/text.h"
#include "vynor/Projekt/ProjektBase.h"

namespace {

std::vector<std::u16string> Split(const std::string& request) {
  std::vector<std::u16string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t bar = request.find('|', start);
    parts.push_back(vyn::Utf8ToUtf16(request.substr(start, bar - start)));
    if (bar == std::string::npos) return parts;
    start = bar + 1;
  }
}

std::string Answer(CProjektBase& base, const std::string& request) {
  if (request == "check") {
    BOOL bOut = TRUE;
    const BOOL bResult = base.CheckVersion(FALSE, bOut);
    return std::to_string(bResult) + " " + std::to_string(base.GetVersion()) + " " + std::to_string(bOut);
  }
  const std::vector<std::u16string> parts = Split(request);
  if (parts.size() != 5) return "bad request";
  const BOOL bGlobal = parts[4] == u"1";
  if (parts[0] == u"str") {
    CString result;
    base.GetProfileString(result, parts[1].c_str(), parts[2].c_str(), parts[3].c_str(), bGlobal);
    return vyn::Utf16ToUtf8(result.View());
  }
  if (parts[0] == u"int")
    return std::to_string(base.GetProfileInt(parts[1].c_str(), parts[2].c_str(), std::stoi(vyn::Utf16ToUtf8(parts[3])),
                                             bGlobal));
  if (parts[0] == u"put")
    return std::to_string(base.WriteProfileString(parts[1].c_str(), parts[2].c_str(), parts[3].c_str(), bGlobal));
  return "bad request";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  const std::u16string name = vyn::Utf8ToUtf16(argv[1]), path = vyn::Utf8ToUtf16(argv[2]);
  CProjektBase base(name.c_str(), path.c_str());
  for (int i = 3; i < argc; ++i) printf("%s\n", Answer(base, argv[i]).c_str());
  return 0;
}
