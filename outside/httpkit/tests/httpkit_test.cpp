// httpkit against a local HTTP and HTTPS server with a test CA: sizes, downloads and their
// statuses, credentials, the settings store's proxy, the progress block and its abort.
#include <dirent.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <thread>

#include "common/http_download_progress.h"
#include "common/shared_names.h"
#include "httpkit/httpkit_api.h"
#include "platform/library.h"
#include "platform/shared_block.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/http_test_server.h"
#include "testsupport/tinyproxy_server.h"
#include "testsupport/stage_library.h"

namespace {

// The server and the proxy have different logins, so credentials sent to the wrong one of the two
// are refused.
constexpr char kUser[] = "updater";
constexpr char kPassword[] = "s3cret pass";
constexpr char kProxyUser[] = "office";
constexpr char kProxyPassword[] = "proxy-pw";

// Gives each test its own installation with a running server and an empty download folder, and
// binds the library by name as its callers do. The function pointers are valid only until TearDown
// frees the module.
class HttpkitTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::HttpServerOptions options;
    options.user = kUser;
    options.password = kPassword;
    options.proxy_user = kProxyUser;
    options.proxy_password = kProxyPassword;
    served_ = std::make_unique<testsupport::ServedInstallation>(options);
    ASSERT_TRUE(served_->ok());
    server_ = &served_->server();
    module_ = plat::LoadLibraryByName(HTTPKIT_LIBRARY);
    ASSERT_NE(module_, nullptr) << plat::LastLibraryError();
    size_ = Bind<PFN_GetHttpDataSizeWithAuthEx>("GetHttpDataSizeWithAuthEx");
    get_ = Bind<PFN_GetHttpDataWithAuthEx>("GetHttpDataWithAuthEx");
    get_with_auth_ = Bind<PFN_GetHttpDataWithAuth>("GetHttpDataWithAuth");
    ASSERT_EQ(Bind<PFN_WinsockStart>("WinsockStart")(), 1);
    downloads_ = served_->Path("downloads/");
    ::mkdir(downloads_.c_str(), 0777);
  }
  // Runs even when an assertion in SetUp failed, hence the null check. WinsockClose has to be
  // called while the module is still loaded, and the installation goes last because the library
  // file lies inside it.
  void TearDown() override {
    if (module_ != nullptr) {
      Bind<PFN_WinsockClose>("WinsockClose")();
      plat::FreeLibraryModule(module_);
    }
    served_.reset();
  }

  template <class F>
  F Bind(const char* name) {
    // EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
    // value. A missing export is reported and comes back as null.
    const auto function = reinterpret_cast<F>(plat::GetLibraryExport(module_, name));
    EXPECT_NE(function, nullptr) << name;
    return function;
  }
  // A file that cannot be opened reads as an empty text, so the tests compare with contents that
  // are not empty.
  std::string Downloaded(const std::string& name) const {
    std::ifstream in(downloads_ + name, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  bool Exists(const std::string& name) const {
    struct stat info {};
    return ::stat((downloads_ + name).c_str(), &info) == 0;
  }
  // Every name in the download folder (temporary files included).
  std::vector<std::string> FolderNames() const {
    std::vector<std::string> names;
    if (DIR* folder = ::opendir(downloads_.c_str())) {
      while (dirent* entry = ::readdir(folder))
        if (entry->d_name[0] != '.') names.push_back(entry->d_name);
      ::closedir(folder);
    }
    return names;
  }
  // The progress block as the program that shows the progress makes it (total 100).
  static plat::SharedBlock* CreateProgressBlock() {
    bool existed = true;
    plat::SharedBlock* block = plat::CreateSharedBlock(names::kHttpDownloadProgressBlock,
                                                       sizeof(HttpDownloadProgress), &existed);
    // The range has to be set before a download starts, because Update ignores a block whose total
    // is not above 0. The caller closes the returned block.
    if (block != nullptr) static_cast<HttpDownloadProgress*>(plat::BlockData(block))->total = kProgressRange;
    return block;
  }
  // Writes the proxy through the store's own export, so httpkit reads it on its normal path. It
  // reads the settings anew for each request that wants them, so a change holds from the next
  // call. Port 0 stands for the test server's HTTP port, which also answers as a proxy.
  void SetSettingsProxy(int use, const std::string& user, const std::string& password, int port = 0) {
    void* store = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store, nullptr);
    auto set = reinterpret_cast<PFN_Set_ProxySettings>(plat::GetLibraryExport(store, "Set_ProxySettings"));
    ASSERT_EQ(set(use, "127.0.0.1", port != 0 ? port : server_->http_port(), user.c_str(), password.c_str()), 0);
    plat::FreeLibraryModule(store);
  }

  std::unique_ptr<testsupport::ServedInstallation> served_;
  // Points into served_ and must not be used after served_ is reset.
  testsupport::HttpTestServer* server_ = nullptr;
  void* module_ = nullptr;
  PFN_GetHttpDataSizeWithAuthEx size_ = nullptr;
  PFN_GetHttpDataWithAuthEx get_ = nullptr;
  PFN_GetHttpDataWithAuth get_with_auth_ = nullptr;
  // Ends with a slash, because the library appends the file name to the folder without adding a
  // separator.
  std::string downloads_;
};

// Sizes over both schemes; HTTPS trusts the test CA only through the setting.
TEST_F(HttpkitTest, SizeOverHttpAndHttps) {
  server_->Serve("fw.bin", std::string(123457, 'x'));
  for (const char* scheme : {"http", "https"}) {
    int32_t size = 0;
    EXPECT_EQ(size_(server_->Url(scheme, "/files/fw.bin").c_str(), &size), 200) << scheme;
    EXPECT_EQ(size, 123457) << scheme;
    // Cleared so that the value of the first request cannot pass for an answer to the second.
    size = 0;
    EXPECT_EQ(size_(server_->Url(scheme, "/files/none.bin").c_str(), &size), 404) << scheme;
    EXPECT_EQ(size, 0) << scheme;
  }
  ::unsetenv("PELORIN_HTTP_EXTRA_CA");
  int32_t size = 0;
  // The handshake fails before there is a status, so the result is a negative code and size keeps
  // the 0 it was given.
  EXPECT_EQ(size_(server_->Url("https", "/files/fw.bin").c_str(), &size), HTTPKIT_E_UNREACHABLE);
  EXPECT_EQ(size, 0);
}

// One request and the result it must give. The user name is kUser in each case; only mode and
// password vary.
struct DownloadCase {
  const char* name;
  const char* path;          // on the server
  int32_t mode;              // credentials
  const char* password;
  int32_t result;
};

// GoogleTest finds this overload by argument type and prints the case's name in its messages
// instead of the raw bytes of the struct.
void PrintTo(const DownloadCase& c, std::ostream* out) { *out << c.name; }

class DownloadTest : public HttpkitTest, public ::testing::WithParamInterface<DownloadCase> {};

// The file is kept exactly for a 2xx answer; other answers leave nothing behind.
TEST_P(DownloadTest, KeepsTheFileOnlyForSuccess) {
  const DownloadCase& c = GetParam();
  std::string bytes(70000, '\0');
  // Since 31 is odd, the pattern runs through all 256 byte values before it repeats, starting 7,
  // 38, 69. Zero bytes are among them, so a copy that stopped at a NUL would show, and 70000 bytes
  // reach WriteBody in several pieces.
  for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = static_cast<char>(i * 31 + 7);
  server_->Serve("setup.exe", bytes);
  // With bit 0 clear the settings store's proxy stays out of it, and the requests go direct.
  int32_t flags = 0;
  EXPECT_EQ(get_with_auth_(server_->Url("https", c.path).c_str(), 0, downloads_.c_str(),
                           "setup.exe", kUser, c.password, c.mode, &flags),
            c.result);
  // The answer flags: bit 0 when the server named a way to answer with credentials.
  EXPECT_EQ(flags, c.result == 401 ? HTTPKIT_ANSWER_CREDENTIALS : 0);
  if (c.result == 200) {
    EXPECT_EQ(Downloaded("setup.exe"), bytes);
  } else {
    // The whole folder is checked and not just the one name, so a leftover under another name
    // would fail the case too.
    EXPECT_TRUE(FolderNames().empty());
  }
}

// Mode 1 with the server's own login still gives 401, because those credentials are meant for a
// proxy and none is in use. The redirect gives 302 because libcurl does not follow redirects
// unless told to. The lambda turns the names into test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Answers, DownloadTest,
    ::testing::Values(DownloadCase{"Plain", "/files/setup.exe", 0, "", 200},
                      DownloadCase{"Missing", "/files/other.exe", 0, "", 404},
                      DownloadCase{"NeedsCredentials", "/auth/setup.exe", 0, "", 401},
                      DownloadCase{"ServerCredentials", "/auth/setup.exe", 2, kPassword, 200},
                      DownloadCase{"WrongServerCredentials", "/auth/setup.exe", 2, "guess", 401},
                      DownloadCase{"ProxyCredentialsAreNotTheServers", "/auth/setup.exe", 1, kPassword, 401},
                      DownloadCase{"RedirectIsAnswered", "/redirect/setup.exe", 0, "", 302},
                      DownloadCase{"ServerError", "/status/503", 0, "", 503}),
    [](const ::testing::TestParamInfo<DownloadCase>& info) { return std::string(info.param.name); });

TEST_F(HttpkitTest, ArgumentsAndPlacesThatCannotWork) {
  server_->Serve("fw.bin", "firmware");
  const std::string url = server_->Url("http", "/files/fw.bin");
  // The arguments are well formed here, so the request is made; the failure comes from the writer
  // once the 2xx body arrives. The calls with HTTPKIT_E_ARGUMENT below are turned away before a
  // request is built.
  EXPECT_EQ(get_(url.c_str(), 0, (downloads_ + "missing/").c_str(), "fw.bin"), HTTPKIT_E_LOCAL_FILE);
  EXPECT_EQ(get_(url.c_str(), 0, downloads_.c_str(), "../fw.bin"), HTTPKIT_E_ARGUMENT);
  EXPECT_EQ(get_(url.c_str(), 0, downloads_.c_str(), ""), HTTPKIT_E_ARGUMENT);
  EXPECT_EQ(get_(url.c_str(), 0, nullptr, "fw.bin"), HTTPKIT_E_ARGUMENT);
  EXPECT_EQ(get_("ftp://127.0.0.1/fw.bin", 0, downloads_.c_str(), "fw.bin"), HTTPKIT_E_ARGUMENT);
  EXPECT_EQ(get_(nullptr, 0, downloads_.c_str(), "fw.bin"), HTTPKIT_E_ARGUMENT);
  EXPECT_EQ(size_(nullptr, nullptr), HTTPKIT_E_ARGUMENT);
  // Nobody listens on a server's port once it has gone.
  std::string gone;
  {
    testsupport::HttpTestServer temporary(served_->Path("gone"));
    ASSERT_TRUE(temporary.ok());
    gone = temporary.Url("http", "/files/fw.bin");
  }
  EXPECT_EQ(get_(gone.c_str(), 0, downloads_.c_str(), "fw.bin"), HTTPKIT_E_UNREACHABLE);
  // Has to stand before the last download, which does put a file into the folder.
  EXPECT_TRUE(FolderNames().empty());
  // A folder given with backslashes, as the programs hand it over.
  std::string windows_folder = downloads_;
  // The 200 below shows that the separators are converted before the file is opened; otherwise the
  // backslashes would become part of a file name.
  for (char& c : windows_folder) c = c == '/' ? '\\' : c;
  EXPECT_EQ(get_(url.c_str(), 0, windows_folder.c_str(), "fw.bin"), 200);
  EXPECT_EQ(Downloaded("fw.bin"), "firmware");
}

// The settings store's proxy with its credentials; mode 1 puts the caller's credentials in
// their place; without bit 0 of the flags the request goes direct.
TEST_F(HttpkitTest, ProxyOfTheSettingsStore) {
  server_->Serve("fw.bin", "through the proxy");
  const std::string url = server_->Url("http", "/files/fw.bin");
  SetSettingsProxy(1, kProxyUser, kProxyPassword);
  // This export has no flags and uses the default options, which take the store's proxy.
  EXPECT_EQ(get_(url.c_str(), 0, downloads_.c_str(), "a.bin"), 200);
  EXPECT_EQ(Downloaded("a.bin"), "through the proxy");
  // The server notes for each request whether it came as a proxy request or direct, which shows
  // the route that the result alone cannot.
  EXPECT_EQ(server_->Requests().back(), "proxy GET /files/fw.bin");

  SetSettingsProxy(1, kProxyUser, "stale");
  // For an http address no tunnel is needed, so the proxy's 407 arrives as an ordinary answer and
  // its body is dropped.
  EXPECT_EQ(get_(url.c_str(), 0, downloads_.c_str(), "b.bin"), 407);
  // Bit 0 brings in the stored proxy, and mode 1 puts the right password in place of the stale
  // one.
  int32_t flags = HTTPKIT_FLAG_SETTINGS_PROXY;
  EXPECT_EQ(get_with_auth_(url.c_str(), 0, downloads_.c_str(), "c.bin", kProxyUser, kProxyPassword,
                           HTTPKIT_PROXY_CREDENTIALS, &flags),
            200);
  // The call has overwritten flags with its answer bits, so the input is set again. With bit 0
  // clear the store is not read and the proxy credentials go unused.
  flags = 0;
  EXPECT_EQ(get_with_auth_(url.c_str(), 0, downloads_.c_str(), "d.bin", kProxyUser, kProxyPassword,
                           HTTPKIT_PROXY_CREDENTIALS, &flags),
            200);
  EXPECT_EQ(server_->Requests().back(), "direct GET /files/fw.bin");
  EXPECT_FALSE(Exists("b.bin"));

  // The login is valid again, so the direct route below is due to the use flag alone.
  SetSettingsProxy(0, kProxyUser, kProxyPassword);
  EXPECT_EQ(get_(url.c_str(), 0, downloads_.c_str(), "e.bin"), 200);
  EXPECT_EQ(server_->Requests().back(), "direct GET /files/fw.bin");
}

// The progress block as the update program makes it: the position moves while the file
// arrives under a temporary name, and the end is marked once it stands under its own.
TEST_F(HttpkitTest, ProgressBlockFollowsTheDownload) {
  server_->Serve("slow.bin", std::string(48 * 1024, 's'));
  plat::SharedBlock* block = CreateProgressBlock();
  ASSERT_NE(block, nullptr);
  auto* progress = static_cast<HttpDownloadProgress*>(plat::BlockData(block));
  // -100 is neither an HTTP status nor one of the library's codes, so it can mean that the
  // download is still running.
  std::atomic<int32_t> result{-100};
  // The export blocks until the download ends, so it runs on a thread of its own while this one
  // watches the block.
  std::thread download([&] {
    result = get_(server_->Url("https", "/slow/slow.bin").c_str(), 0, downloads_.c_str(), "slow.bin");
  });
  // Proves that the loop caught the download under way; without it the check inside could be
  // skipped and the test still pass.
  bool seen_midway = false;
  while (result == -100) {
    const int32_t at = __atomic_load_n(&progress->current, __ATOMIC_RELAXED);
    // With 49152 bytes and a range of 100, the position leaves 0 once 492 bytes have arrived.
    if (at > 0 && at < kProgressRange) {
      seen_midway = true;
      EXPECT_FALSE(Exists("slow.bin"));   // not under its name before it is whole
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  download.join();
  EXPECT_EQ(result, 200);
  EXPECT_TRUE(seen_midway);
  EXPECT_EQ(progress->current, kProgressRange);
  EXPECT_EQ(progress->done, kDownloadSaved);
  EXPECT_EQ(FolderNames(), std::vector<std::string>{"slow.bin"});

  // The block outlives the download and the library does not clear the mark, so it is reset before
  // the next one.
  progress->done = 0;
  EXPECT_EQ(get_(server_->Url("https", "/files/none.bin").c_str(), 0, downloads_.c_str(), "none.bin"), 404);
  EXPECT_EQ(progress->done, kDownloadFailed);
  plat::CloseSharedBlock(block);
}

// Abort set by the block's creator stops the download; nothing is left in the folder.
TEST_F(HttpkitTest, AbortStopsTheDownload) {
  // More than eight times the size used in the progress test, which leaves much to arrive when the
  // abort is set.
  server_->Serve("slow.bin", std::string(400 * 1024, 's'));
  plat::SharedBlock* block = CreateProgressBlock();
  ASSERT_NE(block, nullptr);
  auto* progress = static_cast<HttpDownloadProgress*>(plat::BlockData(block));
  std::atomic<int32_t> result{-100};
  const auto started = std::chrono::steady_clock::now();
  std::thread download([&] {
    result = get_(server_->Url("http", "/slow/slow.bin").c_str(), 0, downloads_.c_str(), "slow.bin");
  });
  // Waits for the position to move, so that the abort meets a running transfer: 409600 bytes over
  // a range of 100 need 4096 received bytes for the first step. The limit of 10 seconds keeps a
  // stuck download from holding the loop forever.
  while (__atomic_load_n(&progress->current, __ATOMIC_RELAXED) == 0 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(10))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  __atomic_store_n(&progress->abort, 1, __ATOMIC_RELAXED);
  download.join();
  EXPECT_EQ(result, HTTPKIT_E_ABORTED);
  // Counted from before the thread started, so the wait for the first step is included.
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
  EXPECT_TRUE(FolderNames().empty());
  // An aborted download returns before Finish and leaves the end mark as it was.
  EXPECT_EQ(progress->done, 0);
  // A download asked for while abort is set does not start.
  EXPECT_EQ(get_(server_->Url("http", "/files/slow.bin").c_str(), 0, downloads_.c_str(), "x"), HTTPKIT_E_ABORTED);
  plat::CloseSharedBlock(block);
}

// Compares whole sets, so an additional exported name fails the test just as a missing one does.
TEST_F(HttpkitTest, ExportsTheFiveNames) {
  EXPECT_EQ(testsupport::ExportedNames(served_->Path("httpkit.so")),
            (std::set<std::string>{"GetHttpDataSizeWithAuthEx", "GetHttpDataWithAuthEx",
                                   "GetHttpDataWithAuth", "WinsockStart", "WinsockClose"}));
}

// A proxy that wants credentials for the tunnel of an https address (tinyproxy with
// BasicAuth): its 407 comes back as the result, with bit 0 of the answer flags; with proxy
// credentials the tunnel opens.
TEST_F(HttpkitTest, TunnelRefusedByTheProxyGivesItsStatus) {
  testsupport::TinyProxy proxy(served_->Path("proxy"), kProxyUser, kProxyPassword);
  ASSERT_NE(proxy.port(), 0);
  server_->Serve("fw.bin", "through the tunnel");
  const std::string url = server_->Url("https", "/files/fw.bin");
  // An empty user name in the store means that no proxy login is sent, so the proxy refuses the
  // tunnel. The explicit port leads to tinyproxy and not to the test server.
  SetSettingsProxy(1, "", "", proxy.port());
  // curl_easy_perform fails here, and the 407 comes from the status of the CONNECT request that
  // Outcome looks up.
  EXPECT_EQ(get_(url.c_str(), 0, downloads_.c_str(), "a.bin"), 407);
  int32_t flags = HTTPKIT_FLAG_SETTINGS_PROXY;
  EXPECT_EQ(get_with_auth_(url.c_str(), 0, downloads_.c_str(), "b.bin", "", "", HTTPKIT_NO_CREDENTIALS, &flags), 407);
  EXPECT_EQ(flags, HTTPKIT_ANSWER_CREDENTIALS);
  // Set again because the previous call left its answer bits here. They happen to have the same
  // value, but the meaning differs: on the way in, bit 0 selects the store's proxy.
  flags = HTTPKIT_FLAG_SETTINGS_PROXY;
  EXPECT_EQ(get_with_auth_(url.c_str(), 0, downloads_.c_str(), "c.bin", kProxyUser, kProxyPassword,
                           HTTPKIT_PROXY_CREDENTIALS, &flags),
            200);
  EXPECT_EQ(flags, 0);
  EXPECT_EQ(Downloaded("c.bin"), "through the tunnel");
  // The proxy only passes the encrypted bytes on, so to the server a tunnelled request looks like
  // a direct one.
  EXPECT_EQ(server_->Requests().back(), "direct GET /files/fw.bin");
  EXPECT_FALSE(Exists("a.bin"));
}

}  // namespace
