// The ADS client's settings: the local Net ID and the routes, as the [ADS] section of a
// settings file gives them.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads.h"

namespace vyn::ads {

struct Route {
  AmsNetId netId{};
  std::string host;
  USHORT port = ADS_DEFAULT_TCP_PORT;
};

struct Settings {
  AmsNetId localNetId{};
  std::vector<Route> routes;
};

// "a.b.c.d.e.f", six numbers 0..255.
std::optional<AmsNetId> ParseNetId(std::string_view text);
// "<netid>,<host>[:<port>]".
std::optional<Route> ParseRoute(std::string_view text);
// The first IPv4 address of the machine (not loopback, 127.0.0.1 when there is none) + ".1.1".
AmsNetId DefaultLocalNetId();
// The [ADS] section of the settings file: LOCALNETID (the default when missing or invalid) and
// ROUTE1, ROUTE2... up to the first missing one; invalid routes are left out. A missing file
// gives the defaults.
Settings ReadSettings(const std::string& fileName);

}  // namespace vyn::ads
