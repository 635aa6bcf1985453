/*
 * Expands the computer-name alias in a host name and looks names up as IPv4 addresses; the two
 * steps are independent, so the lookup expands no alias itself.
 */
#include "DiagHost.h"

#include <arpa/inet.h>
#include <netdb.h>

#include <iterator>
#include <string>

#include "platform/text.h"
#include "qvtools/QV_Host.h"

namespace vyn {

CString DiagExpandHostName(const CString& strHost) {
  static constexpr char16_t kAlias[] = u"%COMPUTERNAME%";
  CString upper(strHost);
  upper.MakeUpper();
  const int nAt = upper.Find(kAlias);
  if (nAt < 0) return strHost;
  // Replaces the first alias only; std::size counts the terminator, so 15 - 1 = 14 characters are
  // skipped.
  return strHost.Left(nAt) + c_toolsGetComputername() + strHost.Mid(nAt + static_cast<int>(std::size(kAlias)) - 1);
}

DWORD DiagResolveIPv4(const CString& strHost) {
  addrinfo hints{};
  hints.ai_family = AF_INET;
  addrinfo* pResult = nullptr;
  if (strHost.IsEmpty() || ::getaddrinfo(Utf16ToUtf8(strHost.View()).c_str(), nullptr, &hints, &pResult) != 0 ||
      pResult == nullptr)
    return 0;
  const DWORD dwAddress = ntohl(reinterpret_cast<const sockaddr_in*>(pResult->ai_addr)->sin_addr.s_addr);
  ::freeaddrinfo(pResult);
  return dwAddress;
}

}  // namespace vyn
