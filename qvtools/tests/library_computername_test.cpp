// VYN_COMPUTERNAME stands for the machine's name, so that several computers of a network run
// on one machine; it is cut to the computer name's 15 characters like the machine's own.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <string>

namespace {

std::string Probe(const char* pszEnvironment) {
  const std::string program = std::filesystem::read_symlink("/proc/self/exe").parent_path().string() + "/qvhostprobe";
  const std::string command = std::string("env ") + pszEnvironment + " " + program;
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    std::array<char, 256> buffer{};
    while (std::fgets(buffer.data(), static_cast<int>(buffer.size()), pipe)) output += buffer.data();
    ::pclose(pipe);
  }
  return output;
}

}  // namespace

TEST(ComputerName, TheEnvironmentNamesTheComputer) {
  EXPECT_EQ(Probe("VYN_COMPUTERNAME=pc-east"), "pc-east\nPC-EAST\n");
  EXPECT_EQ(Probe("VYN_COMPUTERNAME=station-number-seventeen"), "station-number-\nSTATION-NUMBER-\n");
  const std::string own = Probe("-u VYN_COMPUTERNAME");
  EXPECT_NE(own.find('\n'), std::string::npos);
  EXPECT_EQ(own.find("pc-east"), std::string::npos);
}
