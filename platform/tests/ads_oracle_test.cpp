// The ADS test server checked by an independent client: the program ads_test_server and the
// npm package ads-client (raw mode, its local address given) reading, writing, reading-writing,
// using a symbol handle and receiving a notification. Skipped when node or the package is
// missing (scripts/deps.sh installs them).
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

extern char** environ;

namespace {

// The first "node" on the search path, or empty.
std::string FindNode() {
  const char* pszPath = std::getenv("PATH");
  std::string path = pszPath ? pszPath : "";
  for (size_t start = 0; start <= path.size();) {
    const size_t end = std::min(path.find(':', start), path.size());
    const std::filesystem::path candidate = std::filesystem::path(path.substr(start, end - start)) / "node";
    if (access(candidate.c_str(), X_OK) == 0) return candidate.string();
    start = end + 1;
  }
  return {};
}

// A child with its standard input and output on pipes.
struct Child {
  pid_t pid = -1;
  int in = -1;   // the child's standard input
  int out = -1;  // the child's standard output and error
};

Child Spawn(const std::vector<std::string>& args, const std::vector<std::string>& extraEnv) {
  int toChild[2], fromChild[2];
  if (pipe(toChild) != 0 || pipe(fromChild) != 0) return {};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, toChild[0], STDIN_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, fromChild[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, toChild[1]);
  posix_spawn_file_actions_addclose(&actions, fromChild[0]);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  std::vector<std::string> env(extraEnv);
  for (char** p = environ; *p; ++p) env.emplace_back(*p);
  std::vector<char*> envp;
  for (std::string& entry : env) envp.push_back(entry.data());
  envp.push_back(nullptr);
  Child child;
  if (posix_spawn(&child.pid, argv[0], &actions, nullptr, argv.data(), envp.data()) != 0) child.pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  close(toChild[0]);
  close(fromChild[1]);
  child.in = toChild[1];
  child.out = fromChild[0];
  return child;
}

// Reads until the text holds a line feed (bUntilEnd false) or the output ends.
std::string ReadOutput(int fd, bool bUntilEnd) {
  std::string text;
  char buffer[256];
  for (ssize_t n; (n = read(fd, buffer, sizeof buffer)) > 0;) {
    text.append(buffer, static_cast<size_t>(n));
    if (!bUntilEnd && text.find('\n') != std::string::npos) break;
  }
  return text;
}

int Wait(Child& child) {
  close(child.in);
  close(child.out);
  int status = 0;
  waitpid(child.pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(AdsOracle, AnIndependentClientReadsWritesUsesAHandleAndGetsANotification) {
  const std::string node = FindNode();
  if (node.empty()) GTEST_SKIP() << "node is not installed (scripts/deps.sh installs it)";
  if (!std::filesystem::exists(std::filesystem::path(VYN_NODE_MODULES) / "ads-client"))
    GTEST_SKIP() << "the npm package ads-client is not in " << VYN_NODE_MODULES << " (scripts/deps.sh installs it)";

  Child server = Spawn({VYN_ADS_TEST_SERVER}, {});
  ASSERT_GT(server.pid, 0);
  const std::string line = ReadOutput(server.out, false);
  ASSERT_EQ(line.rfind("PORT=", 0), 0u) << line;
  const std::string port = std::to_string(std::atoi(line.c_str() + 5));

  Child client = Spawn({node, VYN_ADS_CLIENT_CHECK, port}, {std::string("NODE_PATH=") + VYN_NODE_MODULES});
  ASSERT_GT(client.pid, 0);
  const std::string output = ReadOutput(client.out, true);
  EXPECT_EQ(Wait(client), 0) << output;
  EXPECT_NE(output.find("OK"), std::string::npos) << output;
  EXPECT_EQ(Wait(server), 0);
}

}  // namespace
