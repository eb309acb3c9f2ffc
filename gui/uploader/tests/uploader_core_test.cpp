// The update program's behaviour without its window: the command line and the password on
// standard input, the save target, the signature check, and the controller's download, end
// and cancel against a local HTTPS server with the real httpkit.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>

#include "common/http_download_progress.h"
#include "common/shared_names.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "save_target.h"
#include "signature_check.h"
#include "update_controller.h"
#include "update_signing.h"
#include "uploader_fixture.h"
#include "uploader_command_line.h"

namespace {

using uploader::UploaderCommandLine;

// The arguments of a command line as the console writes it (quotes around blanks).
UploaderCommandLine Parse(const std::string& command_line, bool expect_ok = true) {
  // The split expects a program name in front, and the parser expects none, so one is added here
  // and erased again below.
  std::vector<std::string> args = plat::SplitCommandLine("uploader.exe " + command_line);
  args.erase(args.begin());
  UploaderCommandLine parsed;
  std::string error;
  // The result is checked here, so a caller that expects a refusal needs no further check; the
  // reason is printed when the expectation fails.
  EXPECT_EQ(uploader::ParseUploaderArguments(args, &parsed, &error), expect_ok) << command_line << error;
  return parsed;
}

TEST(UploaderCommandLineTest, ShortAndLongForms) {
  UploaderCommandLine c = Parse("/URL:https://updates.example/setup.exe /NEW");
  EXPECT_EQ(c.url, "https://updates.example/setup.exe");
  EXPECT_TRUE(c.no_credentials);
  EXPECT_FALSE(c.password_on_input);

  // The quotes may enclose just the value or the whole argument; both forms must arrive as one
  // argument with its blank kept.
  c = Parse("/UN:\"office user\" /PW: \"/URL:https://u.example/new setup.exe\" /PXS:proxy.example /PXP:8080");
  EXPECT_EQ(c.user, "office user");
  EXPECT_TRUE(c.password_on_input);
  EXPECT_EQ(c.password, "");
  EXPECT_EQ(c.url, "https://u.example/new setup.exe");
  EXPECT_EQ(c.proxy_server, "proxy.example");
  EXPECT_TRUE(c.use_proxy);
  EXPECT_EQ(c.proxy_port, 8080);
  // Each Parse starts from a fresh structure, so "/NEW" of the earlier line must not linger.
  EXPECT_FALSE(c.no_credentials);

  // "-" works as "/", names are case-blind, and a switch counts only at the start of its
  // argument; a value given to "/PW:" is never taken from the command line.
  c = Parse("-url:http://a/b.exe -new x/NEW /PW:visible -NEWER");
  EXPECT_EQ(c.url, "http://a/b.exe");
  // "-new" sets this. "x/NEW" begins with neither "/" nor "-", and "-NEWER" leaves "ER" behind the
  // name, so neither of them counts.
  EXPECT_TRUE(c.no_credentials);
  EXPECT_TRUE(c.password_on_input);
  EXPECT_EQ(c.password, "");
  EXPECT_FALSE(Parse("/UN:a").no_credentials);
}

// Each text limit is probed just past its edge, the address and the user name also exactly at it:
// 1500 characters pass and 1501 do not.
TEST(UploaderCommandLineTest, LimitsAndPort) {
  Parse("/URL:" + std::string(1500, 'u'));
  Parse("/URL:" + std::string(1501, 'u'), false);
  Parse("/UN:" + std::string(64, 'n'));
  Parse("/UN:" + std::string(65, 'n'), false);
  Parse("/PXS:" + std::string(256, 's'), false);
  // The conversion stops at the "x" after 80, and the empty port below converts nothing; both have
  // to be refused instead of giving 80 or 0.
  Parse("/PXP:80x", false);
  Parse("/PXP:", false);
  EXPECT_FALSE(Parse("/PXS:").use_proxy);
}

// Builds the bytes by arithmetic, so the low byte comes first whatever the machine's own order:
// U+20AC becomes AC 20.
std::string Utf16le(const std::u16string& text) {
  std::string bytes;
  for (char16_t unit : text) {
    bytes.push_back(static_cast<char>(unit & 0xFF));
    bytes.push_back(static_cast<char>(unit >> 8));
  }
  return bytes;
}

TEST(UploaderCommandLineTest, PasswordFromStandardInput) {
  std::string password = "unchanged";
  ASSERT_TRUE(uploader::DecodeInputPassword(Utf16le(u"p\u00e4ss w\u20acrd"), &password));
  EXPECT_EQ(password, "p\xc3\xa4ss w\xe2\x82\xacrd");   // UTF-8, the ANSI code page here
  // Empty input is a success, and it must replace the password of the previous step rather than
  // leave it standing.
  ASSERT_TRUE(uploader::DecodeInputPassword("", &password));
  EXPECT_EQ(password, "");
  // Seven units and one stray byte make 15 bytes. The last pair starts at 12, and at 14 no second
  // byte is left, so the "x" is never read.
  ASSERT_TRUE(uploader::DecodeInputPassword(Utf16le(u"\uFEFFsecret") + "x", &password));
  EXPECT_EQ(password, "secret");   // byte-order mark and an odd last byte dropped
  // The length 7 is given because a string built from the bare literal would already end at the
  // zero and never test the decoder's own stop.
  ASSERT_TRUE(uploader::DecodeInputPassword(Utf16le(std::u16string(u"abc\0def", 7)), &password));
  EXPECT_EQ(password, "abc");
  // 64 units are the longest password accepted; the next line goes one over.
  ASSERT_TRUE(uploader::DecodeInputPassword(Utf16le(std::u16string(64, u'x')), &password));
  EXPECT_FALSE(uploader::DecodeInputPassword(Utf16le(std::u16string(65, u'x')), &password));
}

TEST(SaveTargetTest, ProposalAndSplit) {
  ::setenv("PELORIN_DOCUMENTS_DIR", "/home/office/Documents", 1);
  // The empty type text must bring up the built-in "All Files (*.*)"; a text that is given is used
  // unchanged, as checked further down.
  uploader::SaveProposal proposal = uploader::ProposeSaveTarget("https://u.example/v3/setup.exe", "");
  EXPECT_EQ(proposal.folder, "/home/office/Documents");
  EXPECT_EQ(proposal.file_name, "setup.exe");
  EXPECT_EQ(proposal.type_name, "All Files (*.*)");
  EXPECT_EQ(proposal.default_extension, "exe");
  // An address that ends in a slash has no last part, so no file name is proposed.
  EXPECT_EQ(uploader::ProposeSaveTarget("https://u.example/", "Alle Dateien").file_name, "");
  EXPECT_EQ(uploader::ProposeSaveTarget("x", "Alle Dateien").type_name, "Alle Dateien");
  ::unsetenv("PELORIN_DOCUMENTS_DIR");
  const char* home = std::getenv("HOME");
  // Copied into a string, because the pointer from getenv need not stay valid once the variable is
  // removed.
  std::string saved_home = home != nullptr ? home : "";
  ::unsetenv("HOME");
  ::unsetenv("XDG_DOCUMENTS_DIR");
  // With none of the three variables set there is no documents folder to find, and the current
  // folder is proposed.
  EXPECT_EQ(uploader::ProposeSaveTarget("https://u.example/setup.exe", "").folder, ".");
  // Later tests in this process need HOME again.
  if (!saved_home.empty()) ::setenv("HOME", saved_home.c_str(), 1);

  // The folder keeps its trailing separator, so folder and name can simply be joined. Both kinds
  // of slash split a path, and a bare name gets "./". Joining the parts with "|" shows both in one
  // failure message.
  std::string folder, name;
  uploader::SplitSavePath("/tmp/updates/setup.exe", &folder, &name);
  EXPECT_EQ(folder + "|" + name, "/tmp/updates/|setup.exe");
  uploader::SplitSavePath("C:\\Users\\me\\setup.exe", &folder, &name);
  EXPECT_EQ(folder + "|" + name, "C:\\Users\\me\\|setup.exe");
  uploader::SplitSavePath("setup.exe", &folder, &name);
  EXPECT_EQ(folder + "|" + name, "./|setup.exe");
}

// Gives each test a temporary folder of its own, removed with its contents afterwards, so fixed
// file names cannot collide between runs.
class SignatureTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A writable array, because mkdtemp puts the real name in place of the X characters.
    char folder[] = "/tmp/uploader-signature-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = std::string(folder) + "/";
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  // Replaces an existing file of that name. The stream is a temporary that closes at the end of
  // its statement, so the bytes are on file before the path is returned and can be used directly
  // as an argument.
  std::string Write(const std::string& name, const std::string& bytes) {
    std::ofstream(folder_ + name, std::ios::binary) << bytes;
    return folder_ + name;
  }
  std::string folder_;
};

// Signed by the installation's key verifies; anything else does not.
TEST_F(SignatureTest, OnlyTheInstallationsKeyVerifies) {
  const std::string program(200000, 'P');
  // The second pass overwrites the key and signature files of the first, so both key types go
  // through the same checks.
  for (bool ed25519 : {false, true}) {
    // Both keys are of one type, and only the public half of the first is written out; a refusal
    // of the stranger is thus due to the key and not to its kind.
    uploadertest::SigningKey key(ed25519), stranger(ed25519);
    ASSERT_TRUE(key.WritePublicKey(folder_ + "key.pem"));
    const std::string file = Write("setup.exe", program);
    const std::string key_file = folder_ + "key.pem";
    // good.sig is written here and used again below, so this check has to stay ahead of those.
    EXPECT_TRUE(uploader::SignatureVerifies(file, Write("good.sig", key.Sign(program)), key_file));
    EXPECT_FALSE(uploader::SignatureVerifies(file, Write("other.sig", stranger.Sign(program)), key_file));
    // A signature that is good for the original must fail once the file has a single byte more.
    EXPECT_FALSE(uploader::SignatureVerifies(Write("changed.exe", program + "!"), folder_ + "good.sig", key_file));
    EXPECT_FALSE(uploader::SignatureVerifies(file, folder_ + "missing.sig", key_file));
    EXPECT_FALSE(uploader::SignatureVerifies(file, folder_ + "good.sig", folder_ + "missing.pem"));
    EXPECT_FALSE(uploader::SignatureVerifies(file, Write("empty.sig", ""), key_file));
    // A valid signature followed by 9000 zero bytes must not pass on the strength of its
    // beginning.
    EXPECT_FALSE(uploader::SignatureVerifies(
        file, Write("big.sig", key.Sign(program) + std::string(9000, '\0')), key_file));
  }
}

// The staged installation holds the simulated update service's key: an update the service
// signed (sim/update-service/sign-update) opens, one signed by anybody else does not.
TEST_F(SignatureTest, TheStagedInstallationTrustsTheSimulatedUpdateService) {
  const char* stage = std::getenv("PELORIN_STAGE_DIR");
  // The test fails rather than skips when the variable for the staged installation is not set.
  ASSERT_NE(stage, nullptr);
  const std::string key_file = std::string(stage) + "/" + uploader::kSigningKeyFile;
  ASSERT_TRUE(plat::FileExists(key_file));
  const std::string file = Write("setup.exe", std::string(5000, 'S'));
  // The path is quoted for the shell that std::system starts. The signature is then expected
  // beside the file, with ".sig" added to its name.
  const std::string sign = std::string(PELORIN_SOURCE_DIR) + "/sim/update-service/sign-update '" + file + "'";
  ASSERT_EQ(std::system(sign.c_str()), 0);
  EXPECT_TRUE(uploader::SignatureVerifies(file, file + ".sig", key_file));
  uploadertest::SigningKey stranger(true);
  // The same 5000 bytes under a freshly made key: well formed, but not from the service.
  EXPECT_FALSE(uploader::SignatureVerifies(file, Write("other.sig", stranger.Sign(std::string(5000, 'S'))), key_file));
}

// The controller with the real httpkit in a test installation.
class ControllerTest : public uploadertest::UploaderFixture {
 protected:
  // Stands for "/URL:<address> /NEW" without going through the parser.
  UploaderCommandLine CommandLine(const std::string& path) const {
    UploaderCommandLine command_line;
    command_line.url = server_->Url("https", path);
    command_line.no_credentials = true;
    return command_line;
  }
  // Ticks as the window's timer does until the controller asks for the end or to close.
  static void RunTimer(uploader::UploaderController* controller) {
    // Ends a download that hangs after 30 seconds. Nothing is reported here; the caller notices
    // because finish_pending is still false.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (std::chrono::steady_clock::now() < deadline && !controller->state().finish_pending &&
           !controller->state().close_requested) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
      controller->Tick();
    }
  }

  // The values follow the order of the fields in UploaderTexts. Each notice has a short text of
  // its own, so a test can tell from it which branch of Finish ran.
  uploader::UploaderTexts texts_{"Program Update", "Downloading", "Cancel", "", "not verified", "failed", "bad", "no key", "not shown"};
};

TEST_F(ControllerTest, SignedFileIsOpened) {
  ServeUpdate("setup.exe", true);
  uploader::UploaderController controller(CommandLine("/files/setup.exe"), texts_);
  const std::string target = Path("new/folder/setup.exe");   // made on the way
  ASSERT_TRUE(controller.Begin(target));
  EXPECT_TRUE(controller.state().timer_running);
  RunTimer(&controller);
  ASSERT_TRUE(controller.state().finish_pending);
  EXPECT_FALSE(controller.state().timer_running);
  // The last tick must have copied a full bar, not just noticed the end.
  EXPECT_EQ(controller.state().position, controller.state().range);
  // Called at once: the second of delay belongs to the view, and the controller does not depend on
  // it.
  controller.Finish();
  EXPECT_TRUE(controller.state().close_requested);
  EXPECT_EQ(controller.state().notice, "");
  EXPECT_EQ(controller.state().opened, target);
  // The opener runs detached, so ReadLog polls for its line, for about a second at most.
  EXPECT_EQ(ReadLog(opener_log_), target + "\n");
}

TEST_F(ControllerTest, UnsignedOrMissingFileIsNotOpened) {
  ServeUpdate("setup.exe", false);
  ServeUpdate("forged.exe", false);
  // The signature is genuine and matches the bytes, but its key was made on the spot and is not
  // the installed one. setup.exe, in contrast, has no signature to fetch at all.
  server_->Serve("forged.exe.sig", uploadertest::SigningKey().Sign(program_));
  struct Case {
    const char* path;
    const char* notice;
    bool saved;
  } cases[] = {{"/files/setup.exe", "not verified", true},
               {"/files/forged.exe", "not verified", true},
               {"/files/missing.exe", "failed", false}};
  for (const Case& c : cases) {
    // A new controller for each case, since state and notice are not reset between downloads; its
    // destructor closes the block before the next one is made.
    uploader::UploaderController controller(CommandLine(c.path), texts_);
    const std::string target = Path("update.exe");
    // The cases share one target, so a file left by the previous case would falsify the check for
    // a saved file.
    std::remove(target.c_str());
    ASSERT_TRUE(controller.Begin(target));
    RunTimer(&controller);
    ASSERT_TRUE(controller.state().finish_pending) << c.path;
    controller.Finish();
    EXPECT_EQ(controller.state().notice, c.notice) << c.path;
    EXPECT_EQ(controller.state().opened, "") << c.path;
    EXPECT_EQ(plat::FileExists(target), c.saved) << c.path;   // left where it was saved
  }
  // Read once for the three cases together, because an empty log costs the whole polling time.
  EXPECT_EQ(ReadLog(opener_log_), "");
}

// Cancel sets abort: the download stops, nothing is saved and the window closes.
TEST_F(ControllerTest, CancelStopsTheDownload) {
  server_->Serve("big.exe", std::string(2 * 1024 * 1024, 'B'));
  uploader::UploaderController controller(CommandLine("/slow/big.exe"), texts_);
  const std::string target = Path("big.exe");
  ASSERT_TRUE(controller.Begin(target));
  // Waits for the first progress, so that Cancel arrives in the middle of the transfer and not
  // before it has begun.
  while (controller.state().position == 0) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    controller.Tick();
  }
  controller.Cancel();
  EXPECT_TRUE(controller.state().close_requested);
  EXPECT_FALSE(controller.state().timer_running);
  // Opened by its name, to see the flag in the shared memory itself and not through the
  // controller, which still holds the block at this point.
  plat::SharedBlock* block = plat::OpenSharedBlock(names::kHttpDownloadProgressBlock);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(static_cast<HttpDownloadProgress*>(plat::BlockData(block))->abort, 1);
  plat::CloseSharedBlock(block);
  // The worker is detached and cannot be joined, so it is given half a second to notice the flag
  // and remove what it wrote.
  std::this_thread::sleep_for(std::chrono::milliseconds(500));
  EXPECT_FALSE(plat::FileExists(target));
}

// Cancelling the save dialog ends the program: nothing is downloaded.
TEST_F(ControllerTest, NoSavePathNoDownload) {
  uploader::UploaderController controller(CommandLine("/files/setup.exe"), texts_);
  EXPECT_FALSE(controller.Begin(""));
  EXPECT_TRUE(controller.state().close_requested);
  // A download started by mistake would run on its own thread; the pause gives its request time to
  // reach the server before the list is checked.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_TRUE(server_->Requests().empty());
}

}  // namespace
