// The line colouring's reach on random nets of sources and open and closed switches, against
// the connected components that python3-networkx finds for the same nets: every node takes
// exactly the sources of the closed feeders in its component over closed switches. Skipped
// when python3 with networkx is not installed.
#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "ALCTesting.h"

namespace {

using alc_test::kClosed;
using alc_test::kOpen;

// Reads the nets ("G" starts one; "N count", "E node node" for a closed switch, "S node source"
// for a closed feeder) and prints per net "G", then each node with its sources in order.
constexpr char kScript[] = R"(import sys
import networkx as nx

nets = []
for line in open(sys.argv[1]):
    kind, *rest = line.split()
    if kind == 'G':
        nets.append((nx.Graph(), []))
    elif kind == 'N':
        nets[-1][0].add_nodes_from(range(1, int(rest[0]) + 1))
    elif kind == 'E':
        nets[-1][0].add_edge(int(rest[0]), int(rest[1]))
    elif kind == 'S':
        nets[-1][1].append((int(rest[0]), int(rest[1])))
for graph, feeds in nets:
    print('G')
    reached = {node: set() for node in graph.nodes}
    for node, source in feeds:
        for other in nx.node_connected_component(graph, node):
            reached[other].add(source)
    for node in sorted(reached):
        print(node, *sorted(reached[node]))
)";

using Reach = std::map<DWORD, std::set<int>>;

std::string Output(const std::string& command) {
  std::string output;
  FILE* pPipe = popen(command.c_str(), "r");
  if (pPipe == nullptr) return output;
  char buffer[4096];
  for (size_t n; (n = fread(buffer, 1, sizeof buffer, pPipe)) > 0;) output.append(buffer, n);
  pclose(pPipe);
  return output;
}

bool HasNetworkx() { return system("python3 -c 'import networkx' >/dev/null 2>&1") == 0; }

std::vector<Reach> ParseReach(const std::string& output) {
  std::vector<Reach> nets;
  std::istringstream lines(output);
  for (std::string line; std::getline(lines, line);) {
    if (line == "G") {
      nets.emplace_back();
      continue;
    }
    if (nets.empty()) continue;
    std::istringstream fields(line);
    DWORD dwNode = 0;
    fields >> dwNode;
    std::set<int>& sources = nets.back()[dwNode];
    for (int nSource; fields >> nSource;) sources.insert(nSource);
  }
  return nets;
}

class ALCReachTest : public alc_test::ALCNetTest {
 protected:
  // A random net: nodes, switches between random nodes (about two thirds closed) and feeders
  // of a project source or the earthing source at random nodes (about three quarters closed).
  void MakeNet(std::mt19937& random, std::ostream& description) {
    const DWORD dwNodes = std::uniform_int_distribution<DWORD>(20, 80)(random);
    std::uniform_int_distribution<DWORD> anyNode(1, dwNodes);
    description << "G\nN " << dwNodes << '\n';
    for (DWORD dwId = 1; dwId <= dwNodes; ++dwId) Node(dwId);
    const DWORD dwSwitches = dwNodes + std::uniform_int_distribution<DWORD>(0, dwNodes / 2)(random);
    for (DWORD i = 0; i < dwSwitches; ++i) {
      const DWORD a = anyNode(random), b = anyNode(random);
      const bool bClosed = std::uniform_int_distribution<int>(0, 2)(random) != 0;
      Switch(a, b, bClosed ? kClosed : kOpen);
      if (bClosed) description << "E " << a << ' ' << b << '\n';
    }
    const int nFeeders = std::uniform_int_distribution<int>(1, 4)(random);
    for (int i = 0; i < nFeeders; ++i) {
      const DWORD dwNode = anyNode(random);
      const SHORT nSource = static_cast<SHORT>(std::uniform_int_distribution<int>(0, 4)(random) == 0
                                                   ? ALC_SOURCE_GROUNDED
                                                   : std::uniform_int_distribution<int>(10, 13)(random));
      const bool bClosed = std::uniform_int_distribution<int>(0, 3)(random) != 0;
      Feeder(dwNode, nSource, bClosed ? kClosed : kOpen);
      if (bClosed) description << "S " << dwNode << ' ' << nSource << '\n';
    }
  }
  Reach Coloured() {
    Reach reach;
    for (const auto& [dwNode, sources] : LineStates()) reach[dwNode] = std::set<int>(sources.begin(), sources.end());
    return reach;
  }
};

}  // namespace

TEST_F(ALCReachTest, EveryNodeTakesTheSourcesOfItsComponentAsNetworkxFindsThem) {
  if (!HasNetworkx()) GTEST_SKIP() << "python3 with networkx is not installed (Debian: python3-networkx)";
  constexpr int kNets = 40;
  std::mt19937 random(70);
  std::ostringstream description;
  std::vector<Reach> coloured;
  for (int i = 0; i < kNets; ++i) {
    engine.Clear();
    MakeNet(random, description);
    Colour();
    coloured.push_back(Coloured());
  }
  std::string pattern = (std::filesystem::temp_directory_path() / "alc-reach-XXXXXX").string();
  ASSERT_NE(mkdtemp(pattern.data()), nullptr);
  const std::filesystem::path folder(pattern);
  std::ofstream(folder / "reach.py") << kScript;
  std::ofstream(folder / "nets.txt") << description.str();
  const std::string output =
      Output("python3 '" + (folder / "reach.py").string() + "' '" + (folder / "nets.txt").string() + "' 2>&1");
  std::filesystem::remove_all(folder);
  const std::vector<Reach> expected = ParseReach(output);
  ASSERT_EQ(expected.size(), coloured.size()) << output;
  size_t nFed = 0, nDead = 0;
  for (size_t i = 0; i < coloured.size(); ++i) {
    EXPECT_EQ(coloured[i], expected[i]) << "net " << i;
    for (const auto& [dwNode, sources] : coloured[i]) ++(sources.empty() ? nDead : nFed);
  }
  // The nets are neither all dead nor all fed.
  EXPECT_GT(nFed, 100u);
  EXPECT_GT(nDead, 100u);
}
