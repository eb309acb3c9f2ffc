// The update program as the console starts it, on Qt's offscreen platform: the save dialog
// answered by the test setting, the password written into its standard input as UTF-16LE,
// the opened file seen by a recording opener, notices written to a log.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <memory>
#include <thread>

#include "platform/library.h"
#include "platform/process.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "signature_check.h"
#include "uploader_fixture.h"

extern char** environ;

namespace {

class UploaderProgramTest : public uploadertest::UploaderFixture {
 protected:
  void SetUp() override {
    testsupport::HttpServerOptions options;
    options.proxy_user = options.user = "office user";
    options.proxy_password = options.password = "pr\xc3\xb6xy";
    StartServer(options);
    ::mkdir(Path("documents").c_str(), 0777);
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    ::setenv("PELORIN_SAVE_DIALOG_ANSWER", "*", 1);   // the proposal: documents/<name>
  }
  void TearDown() override {
    ::unsetenv("QT_QPA_PLATFORM");
    ::unsetenv("PELORIN_SAVE_DIALOG_ANSWER");
    UploaderFixture::TearDown();
  }

  // Runs "uploader <command line>" with the bytes on its standard input; its exit code.
  int Run(const std::string& command_line, const std::string& input = "") {
    std::vector<std::string> args = plat::SplitCommandLine("uploader.exe " + command_line);
    args[0] = Path("uploader");
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    int pipe_ends[2];
    if (::pipe2(pipe_ends, O_CLOEXEC) != 0) return -1000;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, pipe_ends[0], STDIN_FILENO);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(pipe_ends[0]);
    if (spawned == 0 && !input.empty()) {
      if (::write(pipe_ends[1], input.data(), input.size()) < 0) ADD_FAILURE() << "input not written";
    }
    ::close(pipe_ends[1]);
    if (spawned != 0) return -1001;
    int status = 0;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (::waitpid(pid, &status, WNOHANG) == 0) {
      if (std::chrono::steady_clock::now() > deadline) {
        ::kill(pid, SIGKILL);
        ::waitpid(pid, &status, 0);
        return -1002;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1003;
  }
  std::string Saved(const std::string& name) const {
    std::ifstream in(Path("documents/" + name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

// "/URL:<https address> /NEW": downloaded into the proposed place, verified, opened.
TEST_F(UploaderProgramTest, SignedUpdateIsOpened) {
  ServeUpdate("setup.exe", true);
  EXPECT_EQ(Run("/URL:" + server_->Url("https", "/files/setup.exe") + " /NEW"), 0);
  EXPECT_EQ(Saved("setup.exe"), program_);
  EXPECT_EQ(ReadLog(opener_log_), Path("documents/setup.exe\n"));
  EXPECT_EQ(ReadLog(notice_log_), "");
}

// An opener that starts and then fails (xdg-open ends with 3 when no program takes the file):
// once the window has closed the user is told, with where the update was saved; the program
// ends after that.
TEST_F(UploaderProgramTest, AnUpdateTheOpenerFailsToShowIsToldWithWhereItIs) {
  ServeUpdate("setup.exe", true);
  testsupport::UseRecordingOpener(Path("failing-opener.sh"), opener_log_, 3);
  EXPECT_EQ(Run("/URL:" + server_->Url("https", "/files/setup.exe") + " /NEW"), 0);
  EXPECT_EQ(Saved("setup.exe"), program_);
  EXPECT_EQ(ReadLog(opener_log_), Path("documents/setup.exe\n"));
  EXPECT_EQ(ReadLog(notice_log_),
            "The file could not be shown: the program that opens files on this desktop (xdg-open, or "
            "$PELORIN_OPENER) is missing or failed. Open the file yourself; it is here:\n" +
                Path("documents/setup.exe") + "\n");
}

// Without a signature the file stays where it was saved, unopened, and the user is told.
TEST_F(UploaderProgramTest, UnsignedUpdateStaysUnopened) {
  ServeUpdate("setup.exe", false);
  EXPECT_EQ(Run("/URL:" + server_->Url("https", "/files/setup.exe") + " /NEW"), 0);
  EXPECT_EQ(Saved("setup.exe"), program_);
  EXPECT_EQ(ReadLog(notice_log_),
            "The update was saved but not opened: its signature could not be verified.\n");
  EXPECT_EQ(ReadLog(opener_log_), "");
}

// The long form as the console writes it: the user name (quoted, with a blank) and the
// password from standard input are the proxy credentials for the settings store's proxy.
TEST_F(UploaderProgramTest, CredentialsGoToTheProxy) {
  void* store = plat::LoadLibraryByName("prefstore.dll");
  ASSERT_NE(store, nullptr);
  auto set = reinterpret_cast<PFN_Set_ProxySettings>(plat::GetLibraryExport(store, "Set_ProxySettings"));
  ASSERT_EQ(set(1, "127.0.0.1", server_->http_port(), "", ""), 0);
  plat::FreeLibraryModule(store);
  ServeUpdate("setup.exe", true);
  const std::string url = server_->Url("http", "/files/setup.exe");
  const std::u16string password = u"pr\u00f6xy";
  std::string input;
  for (char16_t unit : password) input += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  EXPECT_EQ(Run("\"/UN:office user\" /PW: /URL:" + url + " /PXS:ignored.example /PXP:3128", input), 0);
  EXPECT_EQ(Saved("setup.exe"), program_);
  EXPECT_EQ(ReadLog(opener_log_), Path("documents/setup.exe\n"));
  const std::vector<std::string> requests = server_->Requests();
  EXPECT_NE(std::find(requests.begin(), requests.end(), "proxy GET /files/setup.exe"), requests.end());
  for (const std::string& request : requests) EXPECT_EQ(request.rfind("proxy ", 0), 0u) << request;
  // A wrong password gets no file.
  std::remove(Path("documents/setup.exe").c_str());
  EXPECT_EQ(Run("\"/UN:office user\" /PW: /URL:" + url, std::string("x\0", 2)), 0);
  EXPECT_EQ(Saved("setup.exe"), "");
  EXPECT_EQ(ReadLog(notice_log_), "The update could not be downloaded.\n");
}

// An update behind the server's authentication: the server's question (401) is answered with
// the credentials as server credentials, for the file and for its signature; a wrong
// password still gets nothing.
TEST_F(UploaderProgramTest, TheServersQuestionIsAnsweredWithTheServerCredentials) {
  ServeUpdate("setup.exe", true);
  const std::string url = server_->Url("http", "/auth/setup.exe");
  const std::u16string password = u"pr\u00f6xy";
  std::string input;
  for (char16_t unit : password) input += {static_cast<char>(unit & 0xFF), static_cast<char>(unit >> 8)};
  EXPECT_EQ(Run("\"/UN:office user\" /PW: /URL:" + url, input), 0);
  EXPECT_EQ(Saved("setup.exe"), program_);
  EXPECT_EQ(ReadLog(opener_log_), Path("documents/setup.exe\n"));
  EXPECT_EQ(ReadLog(notice_log_), "");
  std::remove(Path("documents/setup.exe").c_str());
  EXPECT_EQ(Run("\"/UN:office user\" /PW: /URL:" + url, std::string("x\0", 2)), 0);
  EXPECT_EQ(Saved("setup.exe"), "");
  EXPECT_EQ(ReadLog(notice_log_), "The update could not be downloaded.\n");
}

// Cancelling the save dialog ends the program and downloads nothing.
TEST_F(UploaderProgramTest, CancelledSaveDialogDownloadsNothing) {
  ServeUpdate("setup.exe", false);
  ::setenv("PELORIN_SAVE_DIALOG_ANSWER", "", 1);
  EXPECT_EQ(Run("/URL:" + server_->Url("https", "/files/setup.exe") + " /NEW"), 0);
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(Saved("setup.exe"), "");
}

// An installation without an update-signing key could open no update: none is downloaded,
// and the user is told where the key goes.
TEST_F(UploaderProgramTest, WithoutASigningKeyNothingIsDownloaded) {
  ServeUpdate("setup.exe", true);
  ASSERT_EQ(std::remove(Path("update-signing.pem").c_str()), 0);
  EXPECT_EQ(Run("/URL:" + server_->Url("https", "/files/setup.exe") + " /NEW"), 1);
  EXPECT_EQ(ReadLog(notice_log_),
            "No program update can be opened: this installation has no update-signing key. The "
            "administrator puts the maker's public update-signing key (a PEM file) at " +
                Path("update-signing.pem") + ".\n");
  EXPECT_TRUE(server_->Requests().empty());
  EXPECT_EQ(Saved("setup.exe"), "");
  EXPECT_EQ(ReadLog(opener_log_), "");
}

TEST_F(UploaderProgramTest, UnusableCommandLineIsRefused) {
  EXPECT_EQ(Run("/URL:" + std::string(1501, 'u') + " /NEW"), 1);
  EXPECT_EQ(ReadLog(notice_log_), "The update program was started with an unusable command line.\n");
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
