// Starting real programs, exit codes, waiting and finding processes.
#include "platform/process.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <algorithm>
#include <cstdio>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/program_result.h"
#include "test_support.h"

namespace {

using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WaitForFile;

class ProcessTest : public InstallationTest {};

TEST_F(ProcessTest, ExitCodesReadBackAsSignedBytes) {
  struct Case {
    const char* code;
    int expected;
  } cases[] = {{"0", 0}, {"1", 1}, {"-1", -1}, {"-2", -2}, {"127", 127}, {"200", -56}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, RunChild({"exit", c.code})) << c.code;
}

TEST_F(ProcessTest, ChildKilledBySignalIsAFailureBelowEveryExitCode) {
  int code = RunChild({"kill-self"});
  EXPECT_EQ(plat::kExitKilledBase - SIGKILL, code);
  EXPECT_LT(code, -128);
}

TEST_F(ProcessTest, ProgramThatCannotStartFailsAtOnce) {
  plat::ProcessHandle p;
  EXPECT_EQ(-1, plat::StartCommandLine("no_such_program.exe -pro", &p));
  EXPECT_EQ(-1, plat::StartCommandLine("", &p));
  EXPECT_EQ(-1, plat::StartProcess({}, &p));
  EXPECT_EQ(-1, plat::StartProcess({"platform_child.exe"}, nullptr));
  // A file that is there but cannot be run is not a started process either.
  plat_test::WriteText(Path("notrunnable"), "#!/nonexistent/interpreter\n");
  chmod(Path("notrunnable").c_str(), 0755);
  EXPECT_EQ(-1, plat::StartCommandLine("notrunnable.exe", &p));
}

TEST_F(ProcessTest, OutputIsCollectedUpToItsLimitAndTheCodeRead) {
  std::string output;
  int code = -9;
  ASSERT_EQ(0, plat::RunForOutput({"/bin/sh", "-c", "printf 'one\\ntwo'; exit 3"}, &output, &code));
  EXPECT_EQ("one\ntwo", output);
  EXPECT_EQ(3, code);
  // More output than asked for is read to its end and dropped: the program never blocks.
  ASSERT_EQ(0, plat::RunForOutput({"/bin/sh", "-c", "head -c 200000 /dev/zero"}, &output, &code, 10));
  EXPECT_EQ(std::string(10, '\0'), output);
  EXPECT_EQ(0, code);
  EXPECT_EQ(-1, plat::RunForOutput({"no_such_program.exe"}, &output, &code));
}

TEST_F(ProcessTest, ArgumentsPassWithoutAShell) {
  std::string out = Path("args.txt");
  plat::ProcessHandle p;
  ASSERT_EQ(0, plat::StartCommandLine(
                   "platform_child.exe args \"" + out +
                       "\" $$ADDDEVICE$$.TXT \"two words\" `id` ;|& \"C:\\Program Files\\\\\" *",
                   &p));
  int code = -1;
  ASSERT_EQ(0, plat::WaitProcess(&p, 10000, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ("$$ADDDEVICE$$.TXT\ntwo words\n`id`\n;|&\nC:\\Program Files\\\n*\n", ReadText(out));
}

TEST_F(ProcessTest, ProgramNamesResolveToTheProgramFolder) {
  std::string expected = plat::ProgramFolder() + "platform_child";
  EXPECT_EQ(expected, plat::ResolveProgram("platform_child.exe"));
  EXPECT_EQ(expected, plat::ResolveProgram("platform_child.EXE"));
  EXPECT_EQ(expected, plat::ResolveProgram("platform_child"));
  EXPECT_EQ(expected, plat::ResolveProgram(".\\platform_child.exe"));
  EXPECT_EQ(expected, plat::ResolveProgram("C:\\Program Files\\Quenmar\\platform_child.exe"));
  EXPECT_EQ("", plat::ResolveProgram("no_such_program.exe"));
  EXPECT_EQ("", plat::ResolveProgram(""));
}

TEST_F(ProcessTest, WaitWithALimitTimesOutAndWaitWithoutLimitEnds) {
  plat::ProcessHandle* p = StartChild({"sleep", "400"});
  int code = -1;
  EXPECT_EQ(plat::kWaitTimeout, plat::WaitProcess(p, 20, &code));
  EXPECT_TRUE(plat::ProcessRunning(p));
  EXPECT_EQ(0, plat::WaitProcess(p, -1, &code));
  EXPECT_EQ(0, code);
  EXPECT_FALSE(plat::ProcessRunning(p));
  EXPECT_EQ(0, plat::WaitProcess(p, 0, &code));  // a second wait gives the same answer
  plat::ProcessHandle none;
  EXPECT_EQ(plat::kWaitFailed, plat::WaitProcess(&none, 0, &code));
  EXPECT_EQ(plat::kWaitFailed, plat::WaitProcess(nullptr, 0, &code));
}

TEST_F(ProcessTest, ProcessesAreFoundByProgramName) {
  plat::ProcessHandle* p = StartChild({"sleep", "5000"});
  std::vector<int> found;
  for (int i = 0; i < 200 && found.empty(); ++i) {  // until its exec has happened
    found = plat::FindProcessesByName("PLATFORM_CHILD.exe");
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_NE(found.end(), std::find(found.begin(), found.end(), p->pid));
  std::vector<int> self = plat::FindProcessesByName("platform_tests");
  EXPECT_NE(self.end(), std::find(self.begin(), self.end(), plat::CurrentProcessId()));
  kill(p->pid, SIGKILL);
  plat::WaitProcess(p, -1, nullptr);
  found = plat::FindProcessesByName("platform_child.exe");
  EXPECT_EQ(found.end(), std::find(found.begin(), found.end(), p->pid));
  EXPECT_TRUE(plat::FindProcessesByName("").empty());
}

}  // namespace

// A whole result reaches the caller through the exit code or, when it does not fit one, the
// result file beside the request file; the reader removes that file.
TEST_F(ProcessTest, WholeResultsBeyondEightBitsReachTheCaller) {
  const std::string request = Path("request.txt");
  for (int32_t result : {0, -1, -21, 127, -128, 200, 301, 404, 407, -129, 120, 2147483647}) {
    const int code = RunChild({"result", request, std::to_string(result)});
    const bool in_file = result < -128 || result > 127 || result == plat::kExitResultInFile;
    EXPECT_EQ(plat::FileExists(plat::ProgramResultPath(request)), in_file) << result;
    int32_t read = -999;
    ASSERT_TRUE(plat::ReadProgramResult(request, code, &read)) << result;
    EXPECT_EQ(read, result);
    EXPECT_FALSE(plat::FileExists(plat::ProgramResultPath(request))) << result;
  }
  // A result that fits removes a file an earlier run left behind, and a missing or mangled
  // file is a failed read, never a made-up result.
  ASSERT_EQ(RunChild({"result", request, "404"}), plat::kExitResultInFile);
  EXPECT_EQ(RunChild({"result", request, "-10"}), -10);
  EXPECT_FALSE(plat::FileExists(plat::ProgramResultPath(request)));
  int32_t untouched = 7;
  EXPECT_FALSE(plat::ReadProgramResult(request, plat::kExitResultInFile, &untouched));
  for (const char* bad : {"", "RESULT\n", "RESULT x\n", "RESULT 12 13\n", "SIZE 200\n"}) {
    std::FILE* f = std::fopen(plat::ProgramResultPath(request).c_str(), "w");
    std::fputs(bad, f);
    std::fclose(f);
    EXPECT_FALSE(plat::ReadProgramResult(request, plat::kExitResultInFile, &untouched)) << bad;
  }
  EXPECT_EQ(untouched, 7);
}

namespace {

// A secret handed to a program on its standard input: the program reads it as one line,
// the command line never holds it, and a program that never reads does not hurt the caller.
TEST_F(ProcessTest, TextOnStandardInputReachesTheProgram) {
  const std::string out = Path("read.txt");
  plat::ProcessHandle p;
  ASSERT_EQ(0, plat::StartProcessWithInput({"/bin/sh", "-c", "read line; printf '%s' \"$line\" > \"$0\"", out},
                                           "s3cret pass\n", &p, true));
  int code = -1;
  ASSERT_EQ(0, plat::WaitProcess(&p, 10000, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ("s3cret pass", ReadText(out));

  ASSERT_EQ(0, plat::StartProcessWithInput({"/bin/true"}, "ignored\n", &p, true));
  ASSERT_EQ(0, plat::WaitProcess(&p, 10000, &code));
  EXPECT_EQ(0, code);
  EXPECT_EQ(-1, plat::StartProcessWithInput({"/bin/true"}, std::string(5000, 'x'), &p, true));
}

}  // namespace
