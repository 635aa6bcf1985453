#include "AdsSettings.h"

#include <ifaddrs.h>
#include <netinet/in.h>

#include <cctype>
#include <charconv>
#include <fstream>
#include <map>

namespace vyn::ads {
namespace {

std::string_view Trim(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  return text;
}

std::string Upper(std::string_view text) {
  std::string result(text);
  for (char& c : result) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return result;
}

std::optional<unsigned> ParseNumber(std::string_view text, unsigned maximum) {
  unsigned value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || error != std::errc() || end != text.data() + text.size() || value > maximum) return std::nullopt;
  return value;
}

// The keys and values of one section, keys in capitals.
std::map<std::string, std::string> ReadSection(const std::string& fileName, std::string_view section) {
  std::map<std::string, std::string> entries;
  std::ifstream file(fileName, std::ios::binary);
  std::string line;
  bool bInSection = false;
  while (std::getline(file, line)) {
    const std::string_view text = Trim(line);
    if (!text.empty() && text.front() == '[') {
      const size_t close = text.find(']');
      bInSection = close != std::string_view::npos && Upper(Trim(text.substr(1, close - 1))) == section;
      continue;
    }
    const size_t equals = text.find('=');
    if (!bInSection || equals == std::string_view::npos) continue;
    entries.emplace(Upper(Trim(text.substr(0, equals))), std::string(Trim(text.substr(equals + 1))));
  }
  return entries;
}

}  // namespace

std::optional<AmsNetId> ParseNetId(std::string_view text) {
  AmsNetId netId{};
  text = Trim(text);
  for (int i = 0; i < 6; ++i) {
    const size_t dot = text.find('.');
    const bool bLast = i == 5;
    if (bLast != (dot == std::string_view::npos)) return std::nullopt;
    const auto number = ParseNumber(text.substr(0, dot), 255);
    if (!number) return std::nullopt;
    netId.b[i] = static_cast<BYTE>(*number);
    if (!bLast) text.remove_prefix(dot + 1);
  }
  return netId;
}

std::optional<Route> ParseRoute(std::string_view text) {
  const size_t comma = text.find(',');
  if (comma == std::string_view::npos) return std::nullopt;
  const auto netId = ParseNetId(text.substr(0, comma));
  std::string_view host = Trim(text.substr(comma + 1));
  if (!netId) return std::nullopt;
  Route route;
  route.netId = *netId;
  const size_t colon = host.find(':');
  if (colon != std::string_view::npos) {
    const auto port = ParseNumber(Trim(host.substr(colon + 1)), 65535);
    if (!port || *port == 0) return std::nullopt;
    route.port = static_cast<USHORT>(*port);
    host = Trim(host.substr(0, colon));
  }
  if (host.empty()) return std::nullopt;
  route.host = std::string(host);
  return route;
}

AmsNetId DefaultLocalNetId() {
  std::uint32_t address = INADDR_LOOPBACK;
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) == 0) {
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
      if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET) continue;
      const std::uint32_t candidate = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
      if ((candidate >> 24) == 127) continue;
      address = candidate;
      break;
    }
    freeifaddrs(list);
  }
  return AmsNetId{{static_cast<BYTE>(address >> 24), static_cast<BYTE>(address >> 16), static_cast<BYTE>(address >> 8),
                   static_cast<BYTE>(address), 1, 1}};
}

Settings ReadSettings(const std::string& fileName) {
  const auto entries = ReadSection(fileName, "ADS");
  Settings settings;
  const auto local = entries.find("LOCALNETID");
  const auto netId = local == entries.end() ? std::nullopt : ParseNetId(local->second);
  settings.localNetId = netId ? *netId : DefaultLocalNetId();
  for (int n = 1;; ++n) {
    const auto entry = entries.find("ROUTE" + std::to_string(n));
    if (entry == entries.end()) break;
    if (auto route = ParseRoute(entry->second)) settings.routes.push_back(std::move(*route));
  }
  return settings;
}

}  // namespace vyn::ads
