// Helpers of the tests that run several computers on one machine, each the application host
// (vynnetapphost) on the demo project over the real network service: the computers with their
// addresses and settings, waiting for a state, and the host's status line.
#pragma once

#include <chrono>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "HostTesting.h"

namespace net_run_test {

using host_test::TestHost;
using host_test::TestNet;

struct Computers {
  TestNet net;
  std::vector<std::string> names;
  std::map<std::string, std::string> addresses;
  // The network's time-out in [NETZ] NET_TIMEOUT_MSEC.
  int nTimeoutMs = 6000;
  // The modules' wait for an answer in [NETZ] NET_NETMODULTIMEOUT_MSEC (at least 5 s); 0: the
  // network's time-out.
  int nModuleTimeoutMs = 0;
  explicit Computers(std::vector<std::string> computers) : names(std::move(computers)) {
    for (size_t i = 0; i < names.size(); ++i) addresses[names[i]] = net.Address(static_cast<int>(i) + 1);
  }
  // Computer i with the servers and the host's flags ("token", "nomodulefiles").
  std::unique_ptr<TestHost> Runtime(size_t i, const std::string& server1, const std::string& server2,
                                    const std::vector<std::string>& flags = {}) {
    std::string clients = "NET_CLIENTS=";
    for (const std::string& name : names) clients += (&name == &names.front() ? "" : ",") + name;
    std::vector<std::string> settings = {clients, "NET_TIMEOUT_MSEC=" + std::to_string(nTimeoutMs)};
    if (nModuleTimeoutMs > 0) settings.push_back("NET_NETMODULTIMEOUT_MSEC=" + std::to_string(nModuleTimeoutMs));
    std::vector<std::string> args = {server1, server2};
    args.insert(args.end(), flags.begin(), flags.end());
    return std::make_unique<TestHost>(net, names[i], static_cast<int>(i) + 1, settings, addresses, "vynnetapphost",
                                      args);
  }
};

// Asks until the condition holds, at most a minute.
template <class FN>
bool Eventually(FN condition, std::chrono::seconds limit = std::chrono::seconds(60)) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

inline long long MillisecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - start).count();
}

// The host's "status" answer by key; a missing key reads "".
class Status {
 public:
  explicit Status(TestHost& host) {
    std::istringstream in(host.Ask("status", "status"));
    std::string word;
    in >> word;
    while (in >> word) {
      const size_t at = word.find('=');
      if (at != std::string::npos) m_values[word.substr(0, at)] = word.substr(at + 1);
    }
  }
  std::string operator[](const std::string& key) const {
    const auto found = m_values.find(key);
    return found != m_values.end() ? found->second : std::string();
  }
  long long Number(const std::string& key) const {
    const std::string text = (*this)[key];
    return text.empty() ? -1 : std::stoll(text);
  }

 private:
  std::map<std::string, std::string> m_values;
};

}  // namespace net_run_test
