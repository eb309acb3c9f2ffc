// autoflash run as the console runs it, one request file per run, every exit code; results
// beyond 8 bits (HTTP statuses) read back through the shared result reader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>

#include "download_request.h"
#include "platform/library.h"
#include "platform/process.h"
#include "platform/program_result.h"
#include "platform/test_installation.h"
#include "prefstore/prefstore_api.h"
#include "testsupport/http_test_server.h"

namespace {

// Gives each test its own served installation, with a test server and a firmware file to fetch. A
// test writes a request file with Request, runs the program as a child process with Run, and then
// looks at the result, the files made and the requests the server saw.
class AutoflashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    served_ = std::make_unique<testsupport::ServedInstallation>();
    ASSERT_TRUE(served_->ok());
    server_ = &served_->server();
    firmware_ = std::string(300000, '\0');
    // The pattern repeats every 251 bytes, which shares no factor with block sizes such as 1024: a
    // block shifted by 1024 bytes is off by 20 in the pattern and shows in the comparison. It also
    // holds zero, CR and LF bytes, which text handling would damage.
    for (size_t i = 0; i < firmware_.size(); ++i) firmware_[i] = static_cast<char>(i % 251);
    server_->Serve("fw.bin", firmware_);
    ::mkdir(Path("firm").c_str(), 0777);
  }
  // The trace test sets this variable for the whole test process, so it is cleared here before
  // another test can inherit it.
  void TearDown() override {
    ::unsetenv("PELORIN_TRACE_DIR");
    served_.reset();
  }

  std::string Path(const std::string& name) const { return served_->Path(name); }
  // The path as the console writes it, with backslashes.
  std::string WindowsPath(const std::string& name) const {
    std::string path = Path(name);
    for (char& c : path) c = c == '/' ? '\\' : c;
    return path;
  }
  // A file that cannot be opened reads as empty, so a missing download fails the comparison with
  // the expected bytes.
  static std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // Each call overwrites the same request.txt. The temporary stream closes at the end of its
  // statement, so the text is on disk before Run starts the program; binary mode keeps CR LF as
  // given.
  std::string Request(const std::string& text) const {
    const std::string path = Path("request.txt");
    std::ofstream(path, std::ios::binary) << text;
    return path;
  }
  // Runs autoflash with the arguments; its whole result as the console reads it.
  int32_t Run(const std::vector<std::string>& args) {
    std::vector<std::string> command{Path("autoflash")};
    command.insert(command.end(), args.begin(), args.end());
    plat::ProcessHandle process;
    EXPECT_EQ(plat::StartProcess(command, &process, true), 0);
    // Both results start at -999, which no test expects, so a call that leaves them unset cannot
    // pass for a real result.
    int code = -999;
    EXPECT_EQ(plat::WaitProcess(&process, 60000, &code), 0);
    int32_t result = -999;
    // An exit status carries 8 bits, in which 404 would shrink to 148. The reader therefore also
    // gets the request path, beside which the program leaves a result that does not fit.
    EXPECT_TRUE(plat::ReadProgramResult(args.empty() ? "" : args[0], code, &result));
    return result;
  }

  std::unique_ptr<testsupport::ServedInstallation> served_;
  // Borrowed from served_, so it must not be used once TearDown has released the installation.
  testsupport::HttpTestServer* server_ = nullptr;
  std::string firmware_;
};

TEST_F(AutoflashTest, DownloadOverHttpsReadsBack200) {
  const std::string request =
      Request("DOWNLOAD\n" + server_->Url("https", "/files/fw.bin") + "\n" + WindowsPath("firm/fw.bin") + "\n");
  EXPECT_EQ(Run({request}), 200);
  EXPECT_EQ(Read(Path("firm/fw.bin")), firmware_);
}

// The lines end in CR LF here: with the CR left on, the command would be "SIZE\r" and the run
// would end with -14.
TEST_F(AutoflashTest, SizeGoesIntoTheResultFile) {
  const std::string request =
      Request("SIZE\r\n" + server_->Url("http", "/files/fw.bin") + "\r\n" + WindowsPath("size.txt") + "\r\n");
  EXPECT_EQ(Run({request}), 200);
  EXPECT_EQ(Read(Path("size.txt")), "SIZE\n300000\n");
}

struct ExitCase {
  const char* name;
  std::string request;   // "{http}" and "{https}" stand for the server, "{dir}" for the folder
  int32_t result;
};

// googletest finds this by argument-dependent lookup; without it a failing case would be shown as
// the raw bytes of the struct.
void PrintTo(const ExitCase& c, std::ostream* out) { *out << c.name; }

class ExitCodeTest : public AutoflashTest, public ::testing::WithParamInterface<ExitCase> {
 protected:
  std::string Expand(std::string text) const {
    const std::pair<std::string, std::string> words[] = {
        {"{http}", server_->Url("http", "")}, {"{https}", server_->Url("https", "")}, {"{dir}", Path("")}};
    // The search starts again at the front after every replacement, so a value must not contain
    // its own placeholder, or the loop would not end.
    for (const auto& [word, value] : words)
      for (size_t at; (at = text.find(word)) != std::string::npos;) text.replace(at, word.size(), value);
    return text;
  }
};

// Every exit code of the request file's contents; HTTP statuses arrive whole.
TEST_P(ExitCodeTest, EndsWithItsCode) {
  const ExitCase& c = GetParam();
  EXPECT_EQ(Run({Request(Expand(c.request))}), c.result);
  // Only requests that got an answer (or whose answer could not be stored) reached the server.
  EXPECT_EQ(!server_->Requests().empty(), c.result > 0 || c.result == -21);
}

// The case names become part of the test names, so they must be unique and free of spaces and
// punctuation. The -21 case does reach the server, because the size is fetched before the file is
// written; the redirect case expects the 302 itself rather than the file behind it.
INSTANTIATE_TEST_SUITE_P(
    Requests, ExitCodeTest,
    ::testing::Values(
        ExitCase{"LowerCaseCommand", "size\n{http}/files/fw.bin\n{dir}size.txt\n", -14},
        ExitCase{"BareFileName", "DOWNLOAD\n{http}/files/fw.bin\nfw.bin\n", -20},
        ExitCase{"SizeIntoMissingFolder", "SIZE\n{http}/files/fw.bin\n{dir}no/size.txt\n", -21},
        ExitCase{"NotFound", "DOWNLOAD\n{https}/files/none.bin\n{dir}firm/none.bin\n", 404},
        ExitCase{"ServerError", "SIZE\n{http}/status/503\n{dir}size.txt\n", 503},
        ExitCase{"Redirect", "DOWNLOAD\n{http}/redirect/fw.bin\n{dir}firm/fw.bin\n", 302},
        ExitCase{"NotHttp", "DOWNLOAD\nftp://127.0.0.1/fw.bin\n{dir}firm/fw.bin\n", -5}),
    [](const ::testing::TestParamInfo<ExitCase>& info) { return std::string(info.param.name); });

// The proxy of the settings store answers 407: 407 reaches the caller, not -105.
TEST_F(AutoflashTest, ProxyRefusalArrivesAs407) {
  // The proxy accepts "right" while the store is given "wrong", so the refusal comes from the
  // proxy and the firmware server is not what answers.
  testsupport::HttpServerOptions options;
  options.proxy_user = "office";
  options.proxy_password = "right";
  testsupport::HttpTestServer proxy(Path("proxy-root"), options);
  ASSERT_TRUE(proxy.ok());
  void* store = plat::LoadLibraryByName("prefstore.dll");
  ASSERT_NE(store, nullptr);
  auto set = reinterpret_cast<PFN_Set_ProxySettings>(plat::GetLibraryExport(store, "Set_ProxySettings"));
  ASSERT_EQ(set(1, "127.0.0.1", proxy.http_port(), "office", "wrong"), 0);
  // set points into this library and must not be called from here on. The autoflash process finds
  // the proxy through the store.
  plat::FreeLibraryModule(store);
  const std::string request =
      Request("DOWNLOAD\n" + server_->Url("http", "/files/fw.bin") + "\n" + Path("firm/fw.bin") + "\n");
  EXPECT_EQ(Run({request}), 407);
}

// The program's own failures, before any request.
TEST_F(AutoflashTest, MissingArgumentFileOrLibrary) {
  EXPECT_EQ(Run({}), -10);
  // The request file is opened before httpkit is loaded, so this gives -11 while the library is
  // still in place.
  EXPECT_EQ(Run({Path("no-such-request.txt")}), -11);
  const std::string request =
      Request("DOWNLOAD\n" + server_->Url("http", "/files/fw.bin") + "\n" + Path("firm/fw.bin") + "\n");
  const std::string library = Path("httpkit.so");
  // Removing the name first makes the copy a new file; if httpkit.so were a link, writing through
  // it would overwrite its target.
  std::remove(library.c_str());
  {
    // The inner block closes both streams, so the partial library is completely written before the
    // next run loads it.
    std::ifstream partial(HTTPKIT_PARTIAL, std::ios::binary);
    std::ofstream(library, std::ios::binary) << partial.rdbuf();
  }
  EXPECT_EQ(Run({request}), -13);
  std::remove(library.c_str());
  EXPECT_EQ(Run({request}), -12);
  EXPECT_TRUE(server_->Requests().empty());
}

// With a trace library every line carries the tag; without one nothing changes.
TEST_F(AutoflashTest, TracesCarryTheTagAndAreOptional) {
  const std::string traces = Path("traces");
  ::setenv("PELORIN_TRACE_DIR", traces.c_str(), 1);
  const std::string request =
      Request("SIZE\n" + server_->Url("http", "/files/fw.bin") + "\n" + Path("size.txt") + "\n");
  EXPECT_EQ(Run({request}), 200);
  // The log is named after the trace module "RED3" that main passes to DbgOutA_Open. If it is
  // missing, the loop below does not run and the count of 0 fails the test.
  std::ifstream log(traces + "/RED3.log");
  int lines = 0;
  for (std::string line; std::getline(log, line); ++lines) EXPECT_NE(line.find("P3AFS: "), std::string::npos) << line;
  EXPECT_EQ(lines, 5);   // command, two lines, size, result
  std::remove(Path("tracelog.so").c_str());
  EXPECT_EQ(Run({request}), 200);
  EXPECT_EQ(Read(Path("size.txt")), "SIZE\n300000\n");
}

TEST_F(AutoflashTest, PrintsItsVersion) {
  const std::string out = Path("version.txt");
  plat::ProcessHandle process;
  // Goes through a shell so that standard output lands in a file. The text is compared whole, so a
  // line feed after the version would fail.
  ASSERT_EQ(plat::StartCommandLine("/bin/sh -c \"'" + Path("autoflash") + "' -ver > '" + out + "'\"", &process), 0);
  int code = -1;
  ASSERT_EQ(plat::WaitProcess(&process, 30000, &code), 0);
  EXPECT_EQ(code, 0);
  EXPECT_EQ(Read(out), "1.01");
}

// Request lines are cut at their line end and at 258 characters; the rest of a long line
// never becomes the next line.
TEST(DownloadRequestLines, CutAtLineEndAndLength) {
  char text[] = "DOWNLOAD\r\nxxxxxxxxxx\n\nlast";
  std::string long_line(300, 'u');
  const std::string contents = std::string(text) + "\n" + long_line + "\nafter\n";
  // The stream reads straight from the buffer of contents, which must outlive it; mode "r" means
  // the const_cast never leads to a write.
  FILE* file = fmemopen(const_cast<char*>(contents.data()), contents.size(), "r");
  ASSERT_NE(file, nullptr);
  EXPECT_EQ(autoflash::ReadRequestLine(file), "DOWNLOAD");
  EXPECT_EQ(autoflash::ReadRequestLine(file), "xxxxxxxxxx");
  // An empty line looks the same as the end of the file to the caller, but reading goes on with
  // the next line.
  EXPECT_EQ(autoflash::ReadRequestLine(file), "");
  EXPECT_EQ(autoflash::ReadRequestLine(file), "last");
  // Of the 300 characters 258 are kept and 42 are read and dropped up to the line feed, which
  // leaves "after" as the next line.
  EXPECT_EQ(autoflash::ReadRequestLine(file), std::string(258, 'u'));
  EXPECT_EQ(autoflash::ReadRequestLine(file), "after");
  std::fclose(file);
  std::string folder, name;
  EXPECT_TRUE(autoflash::SplitLocalPath("C:\\fw\\a.bin", &folder, &name));
  EXPECT_EQ(folder + "|" + name, "C:\\fw\\|a.bin");
  EXPECT_FALSE(autoflash::SplitLocalPath("a.bin", &folder, &name));
}

}  // namespace
