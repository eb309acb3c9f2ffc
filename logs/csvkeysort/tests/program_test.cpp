// The staged program as the tally server starts it: relative names are files of the user
// folder, and the exit code and the output are what the run gives.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/process.h"
#include "testsupport/program_installation.h"

namespace {

// Binary mode keeps the CR LF line ends for the comparison. A file that cannot be opened reads as
// an empty string.
std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

class CsvkeysortProgram : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installation_.ok()); }

  // Gives the program's exit code. -1000 stands for a program that did not start or left no code,
  // a value no exit code of the program can be confused with.
  int Run(const std::string& command_line) {
    plat::ProcessHandle process;
    if (plat::StartCommandLine(command_line, &process, true) != 0) return -1000;
    int code = -1000;
    plat::WaitProcess(&process, 60000, &code);
    return code;
  }

  // The name is appended as it is, so UserFolder() has to end with a separator.
  std::string User(const std::string& name) const { return installation_.UserFolder() + name; }

  testsupport::ProgramInstallation installation_;
};

// With keys 1 and 2, A and C are found in the new log, B is dropped and D is appended.
TEST_F(CsvkeysortProgram, MergesLogsOfTheUserFolder) {
  std::ofstream(User("pre_printer.log"), std::ios::binary) << "Name,Serial\r\nA,1\r\nB,2\r\nC,3\r\n";
  std::ofstream(User("new_printer.log"), std::ios::binary) << "Name,Serial\r\nC,3\r\nA,1\r\nD,4\r\n";
  EXPECT_EQ(Run(".\\csvkeysort.exe \"pre_printer.log\" \"new_printer.log\" \"printer.log\" -k 1 2"), 0);
  EXPECT_EQ(ReadFile(User("printer.log")), "Name,Serial\r\nA,1\r\nC,3\r\nD,4\r\n");

  EXPECT_EQ(Run(".\\csvkeysort.exe \"missing.log\" \"gone.log\" \"printer.log\" -k 1"), 4);
  std::ofstream(User("empty.log"), std::ios::binary) << "";
  // printer.log is still there from the first run, so the check below shows that this run removed
  // it.
  EXPECT_EQ(Run(".\\csvkeysort.exe \"empty.log\" \"new_printer.log\" \"printer.log\" -k 1"), 6);
  EXPECT_FALSE(std::ifstream(User("printer.log")).good());
}

TEST_F(CsvkeysortProgram, VersionAndUsage) {
  // Run gives only the exit code, so a pipe is used to read the printed version.
  std::FILE* pipe = popen((installation_.folder() + "csvkeysort -ver").c_str(), "r");
  ASSERT_NE(pipe, nullptr);
  char text[64] = {};
  size_t got = std::fread(text, 1, sizeof text - 1, pipe);
  EXPECT_EQ(std::string(text, got), "1.46\n");
  EXPECT_EQ(pclose(pipe), 0);
  EXPECT_EQ(Run("csvkeysort.exe one"), 2);
}

}  // namespace
