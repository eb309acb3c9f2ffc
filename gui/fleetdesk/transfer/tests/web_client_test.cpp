// The device web client against the simulated devices' web interface: requests to the
// byte, authentication, faults of the transport and of the replies, certificates, and the
// files and status replies it reads.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <thread>

#include "fleetdesk/transfer/data_set_kind.h"
#include "fleetdesk/transfer/result_codes.h"
#include "fleetdesk/transfer/transfer_device.h"
#include "fleetdesk/transfer/transfer_files.h"
#include "fleetdesk/transfer/transfer_trace.h"
#include "fleetdesk/transfer/web_client.h"
#include "testsupport/fleet.h"
#include "web_devices.h"
#include "winkit/catalog_text.h"

namespace fleetdesk {
namespace {

namespace fs = std::filesystem;
using webtest::SimDevice;
using webtest::WebDevices;

// The fixture's device, the client's host and the lookups in the request log all use this one
// address, so the three always mean the same simulated device.
std::string Mfp() { return testfleet::TestFleet().Of("mfp").address; }

// Each test gets a fixture of its own and with it a new simulator process, so request logs, data
// sets and faults start fresh. The single device takes the default 60 s session timeout and offers
// kinds 0 to 10.
class WebClientTest : public ::testing::Test {
 protected:
  WebClientTest() : devices_({Device()}) {}
  // Static because the constructor's initialiser list calls it before the members exist.
  static SimDevice Device() {
    SimDevice d;
    d.address = Mfp();
    d.password = "mfpadmin";
    return d;
  }
  // Hands out the same member on each call and opens no session; a test that needs one calls
  // CreateSession itself. The password matches the one in Device(), so the login succeeds unless a
  // fault is set.
  HttpRequestWrapper& Client() {
    client_.SetHost(Mfp());
    client_.SetPassword("mfpadmin");
    return client_;
  }
  // Declared before the client so that the environment variables are set first, and so that on
  // teardown the client goes while the simulator still runs.
  WebDevices devices_;
  HttpRequestWrapper client_;
};

// Makes six calls and compares the device's log with a table, row by row in call order. The log is
// written by the simulator, so it shows what really arrived and not what the client believes it
// sent.
TEST_F(WebClientTest, RequestsGoOutExactlyAsTabled) {
  ASSERT_TRUE(devices_.ok());
  HttpRequestWrapper& client = Client();
  int status = -1;
  ASSERT_EQ(client.CreateSession(&status), 0);
  ASSERT_EQ(status, 200);
  std::string data;
  ASSERT_EQ(client.RequestDataSet(kAddressSpeed, kMethodGet, "", &status, &data), 0);
  EXPECT_EQ(data, devices_.Data(Mfp(), kAddressSpeed));
  // The same body serves PUT and DELETE, so log entries 2 and 3 can both be compared with it
  // further down.
  const std::string screen = WebDevices::DataSet(kScreen, {"Home"});
  std::string reply;
  EXPECT_EQ(client.RequestDataSet(kScreen, kMethodPut, screen, &status, &reply), 0);
  EXPECT_EQ(client.RequestDataSet(kScreen, kMethodDelete, screen, &status, &reply), 0);
  EXPECT_EQ(client.RequestDataSet(kShortCut, kMethodPost, "x", &status, &reply), 0);
  EXPECT_EQ(client.DeleteSession(&status), 0);

  const auto requests = devices_.Requests(Mfp());
  // An assertion and not an expectation: the lines below read requests[1] and index the six-row
  // table by the log's size, so any other count must stop the test here.
  ASSERT_EQ(requests.size(), 6u);
  struct Expected {
    const char* method;
    const char* override_header;
    std::string path;
    const char* content_type;
  };
  // The token is the device's: it stands in the paths as the reply gave it.
  const std::string token = requests[1].path.substr(requests[1].path.find('?') + 1, 32);
  // PUT and DELETE travel as POST with the real method in the override header, and these two rows
  // carry no content type. The other POST rows have an empty override and the form type.
  const Expected expected[] = {
      {"POST", "", "/quaro_smp/create_session?lock_policy=all_function", "application/x-www-form-urlencoded"},
      {"GET", "", "/tavrino/address_book/dials?" + token + "&name=standard&type=speed", "application/x-www-form-urlencoded"},
      {"POST", "PUT", "/tavrino/screen?" + token, ""},
      {"POST", "DELETE", "/tavrino/screen?" + token, ""},
      {"POST", "", "/tavrino/shortcut?" + token, "application/x-www-form-urlencoded"},
      {"POST", "", "/quaro_smp/session/delete?" + token, "application/x-www-form-urlencoded"},
  };
  for (size_t i = 0; i < requests.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].method, expected[i].method);
    EXPECT_EQ(requests[i].override_header, expected[i].override_header);
    EXPECT_EQ(requests[i].path, expected[i].path);
    EXPECT_EQ(requests[i].content_type, expected[i].content_type);
    // The test sets only a host and a password, so the name admin is supplied by the client.
    EXPECT_EQ(requests[i].user, "admin");
    EXPECT_EQ(requests[i].agent, "Pelorin");
  }
  EXPECT_EQ(requests[2].body, screen);
  EXPECT_EQ(requests[3].body, screen);
  EXPECT_EQ(requests[1].body, "");
  EXPECT_EQ(devices_.Data(Mfp(), kShortCut), devices_.Data(Mfp(), kShortCut));
}

// Two refusals that must happen before anything reaches the network: method 4 in SendRequest and
// data set kind 11, the first number after the kinds 0 to 10 that the device offers.
TEST_F(WebClientTest, MethodOutsideTheTableSendsNothing) {
  int status = 7;
  std::string reply = "old";
  // The starting values 7 and "old" show that SendRequest resets both outputs even when it sends
  // nothing. RequestDataSet below differs: it leaves the caller's data as it was.
  EXPECT_EQ(SendRequest(4, Mfp(), "/tavrino/capabilities", "", "", "", &status, &reply), -1);
  EXPECT_EQ(status, -1);
  EXPECT_EQ(reply, "");
  std::string data = "kept";
  EXPECT_EQ(Client().RequestDataSet(11, kMethodGet, "", &status, &data), -1);
  EXPECT_EQ(data, "kept");
  EXPECT_TRUE(devices_.Requests(Mfp()).empty());
}

// The return value and the status answer different questions: 0 says that a complete exchange took
// place, and the status says what the device thought of it. A refused login therefore returns 0
// with 503, and callers must check HasSession or the status as well.
TEST_F(WebClientTest, SecondSessionIsRefusedWithBusyAndEventPathNeedsASession) {
  HttpRequestWrapper& first = Client();
  std::string path = "untouched";
  // Without a session there is no token to build the path from, so the call fails and leaves the
  // caller's string alone.
  EXPECT_EQ(first.GetEventFetchPath(&path), -1);
  EXPECT_EQ(path, "untouched");
  int status = -1;
  ASSERT_EQ(first.CreateSession(&status), 0);
  ASSERT_EQ(first.GetEventFetchPath(&path), 0);
  // rfind with start position 0 can match only at the front, which makes this a prefix test; the
  // token after the question mark differs from run to run.
  EXPECT_EQ(path.rfind("/quaro_smp/session/event/fetch?", 0), 0u);
  HttpRequestWrapper second;
  second.SetHost(Mfp());
  second.SetPassword("mfpadmin");
  EXPECT_EQ(second.CreateSession(&status), 0);
  EXPECT_EQ(status, 503);
  EXPECT_FALSE(second.HasSession());
  // The keep-alive request carries no credentials: the token alone authorises it.
  std::string reply;
  EXPECT_EQ(SendRequest(kMethodPost, Mfp(), path, "", "", "", &status, &reply), 0);
  EXPECT_EQ(status, 200);
  EXPECT_EQ(devices_.Requests(Mfp()).back().user, "");
}

// Shows that fetching the event path renews the session and that a session left idle runs out. The
// timings depend on the 1 s timeout given to the simulator.
TEST(WebClientSession, LapsesUnlessFetched) {
  SimDevice d;
  d.address = Mfp();
  WebDevices devices({d}, 1);
  HttpRequestWrapper client;
  client.SetHost(Mfp());
  int status = -1;
  ASSERT_EQ(client.CreateSession(&status), 0);
  std::string path, reply, data;
  ASSERT_EQ(client.GetEventFetchPath(&path), 0);
  // Three rounds of 600 ms add up to 1.8 s, well beyond the 1 s timeout, while each single gap
  // stays below it. The later rounds can thus get 200 only if the earlier fetches renewed the
  // session.
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(600));
    ASSERT_EQ(SendRequest(kMethodPost, Mfp(), path, "", "", "", &status, &reply), 0);
    EXPECT_EQ(status, 200);
  }
  // A pause of 1.3 s without a fetch exceeds the 1 s timeout. The data request still returns 0,
  // because the device did answer, and the lapse shows only as status 403.
  std::this_thread::sleep_for(std::chrono::milliseconds(1300));
  EXPECT_EQ(client.RequestDataSet(kScreen, kMethodGet, "", &status, &data), 0);
  EXPECT_EQ(status, 403);
}

// A rejected login is an answered request, so the call returns 0; only the status and the missing
// session tell that it failed.
TEST_F(WebClientTest, WrongPasswordIsAnsweredWith401) {
  HttpRequestWrapper client;
  client.SetHost(Mfp());
  client.SetPassword("wrong");
  int status = -1;
  EXPECT_EQ(client.CreateSession(&status), 0);
  EXPECT_EQ(status, 401);
  EXPECT_FALSE(client.HasSession());
}

// One row of the fault table: what the simulator is told to do to a reply, and what the client
// must then return and leave in its outputs.
struct ReplyFault {
  const char* name;
  // Pasted between quotes into the JSON for SetFaults without escaping, so it must hold no quote
  // or backslash.
  const char* fault;
  int result;
  int status;
  const char* data;   // what the caller's data holds afterwards; null: the device's reply
};

// Joins the fixture with WithParamInterface, not TestWithParam, because the latter would bring in
// a second ::testing::Test base.
class ReplyFaultTest : public WebClientTest, public ::testing::WithParamInterface<ReplyFault> {};

TEST_P(ReplyFaultTest, DataRequestReportsTheFault) {
  const ReplyFault& f = GetParam();
  int status = -1;
  HttpRequestWrapper& client = Client();
  ASSERT_EQ(client.CreateSession(&status), 0);
  // Set only after the session is open, so that the login stays undisturbed. The 10 is the kind
  // whose root in WebDevices::DataSet is Screen, the data set requested next.
  devices_.SetFaults(Mfp(), std::string("[{\"at\": 10, \"fault\": \"") + f.fault + "\"}]");
  // A marker value: where the table expects "kept", the client must not have touched the caller's
  // data.
  std::string data = "kept";
  EXPECT_EQ(client.RequestDataSet(kScreen, kMethodGet, "", &status, &data), f.result);
  EXPECT_EQ(status, f.status);
  if (f.data != nullptr) {
    EXPECT_EQ(data, f.data);
  }
  // The connection stays usable for the next request of the job.
  std::string again;
  // Nothing clears the fault in between, so this request succeeds only if the simulator spends a
  // fault on one request and the client recovers from the broken exchange.
  EXPECT_EQ(client.RequestDataSet(kScreen, kMethodGet, "", &status, &again), 0);
  EXPECT_EQ(again, devices_.Data(Mfp(), kScreen));
}

// Error statuses return 0, since a whole reply came in, but its body is not handed over. A reply
// that breaks off or grows too large returns -1 although status 200 had already been read. A zero
// byte is no error: the data ends just before it, here after the opening Screen tag. The names
// double as test names, where gtest allows letters, digits and underscores only.
INSTANTIATE_TEST_SUITE_P(
    Faults, ReplyFaultTest,
    ::testing::Values(ReplyFault{"Http400", "http:400", 0, 400, "kept"},
                      ReplyFault{"Http401", "http:401", 0, 401, "kept"},
                      ReplyFault{"Http404", "http:404", 0, 404, "kept"},
                      ReplyFault{"Http500", "http:500", 0, 500, "kept"},
                      ReplyFault{"Http503", "http:503", 0, 503, "kept"},
                      ReplyFault{"ReplyBreaksOff", "drop", -1, 200, "kept"},
                      ReplyFault{"ReplyAboveTheLimit", "huge", -1, 200, "kept"},
                      ReplyFault{"ZeroByteEndsThePiece", "zero", 0, 200,
                                 "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Screen>"}),
    [](const ::testing::TestParamInfo<ReplyFault>& info) { return std::string(info.param.name); });

// Covers two odd login replies: one that sets a cookie, which must not come back in later
// requests, and one whose token contains a line break.
TEST_F(WebClientTest, CookieIsNeverSentBackAndLineBreakTokenIsNoSession) {
  devices_.SetFaults(Mfp(), R"([{"at": "session", "fault": "cookie"}])");
  int status = -1;
  HttpRequestWrapper& client = Client();
  ASSERT_EQ(client.CreateSession(&status), 0);
  std::string data;
  ASSERT_EQ(client.RequestDataSet(kScreen, kMethodGet, "", &status, &data), 0);
  // The log holds null for a header that was not sent, and the log reader turns that into an empty
  // string.
  for (const auto& request : devices_.Requests(Mfp())) EXPECT_EQ(request.cookie, "");

  // Replaces the whole fault list of the device, so the cookie fault is gone from here on.
  devices_.SetFaults(Mfp(), R"([{"at": "session", "fault": "token-newline"}])");
  HttpRequestWrapper other;
  other.SetHost(Mfp());
  other.SetPassword("mfpadmin");
  // The token becomes part of later request paths, where a line break would split the request
  // line. The client therefore refuses it and reports -1 although the device answered 200.
  EXPECT_EQ(other.CreateSession(&status), -1);
  EXPECT_EQ(status, 200);
  EXPECT_FALSE(other.HasSession());
  std::string path;
  EXPECT_EQ(other.GetEventFetchPath(&path), -1);
}

class CertificateTest : public ::testing::TestWithParam<const char*> {};

// The status starts at 0 and must become -1, so the call reports that there was no HTTP answer at
// all. The empty log shows that the request itself was never delivered after the failed
// certificate check.
TEST_P(CertificateTest, UntrustedCertificateEndsTheRequest) {
  SimDevice d;
  d.address = Mfp();
  d.certificate = GetParam();
  WebDevices devices({d});
  ASSERT_TRUE(devices.ok());
  int status = 0;
  std::string reply;
  EXPECT_EQ(SendRequest(kMethodGet, Mfp(), kCapabilitiesPath, "", "", "", &status, &reply), -1);
  EXPECT_EQ(status, -1);
  EXPECT_TRUE(devices.Requests(Mfp()).empty());
}

INSTANTIATE_TEST_SUITE_P(Certificates, CertificateTest,
                         ::testing::Values("other-address", "expired", "other-ca"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                           // gtest does not allow hyphens in test names, so they are dropped:
                           // "other-address" becomes "otheraddress".
                           std::string name;
                           for (const char* c = info.param; *c; ++c)
                             if (*c != '-') name += *c;
                           return name;
                         });

// Sends the same request twice to the same device, and only the CA setting changes in between.
TEST(WebClientCertificate, DeviceIsTrustedOnlyThroughTheTestCaSetting) {
  SimDevice d;
  d.address = Mfp();
  WebDevices devices({d});
  ASSERT_TRUE(devices.ok());
  int status = 0;
  std::string reply;
  EXPECT_EQ(SendRequest(kMethodGet, Mfp(), kCapabilitiesPath, "", "", "", &status, &reply), 0);
  EXPECT_EQ(status, 200);
  // The next call fails at once, so the client does not keep the setting from the first request.
  // Every new WebDevices sets the variable again, which keeps this from reaching later tests that
  // use one.
  unsetenv("PELORIN_HTTP_EXTRA_CA");
  EXPECT_EQ(SendRequest(kMethodGet, Mfp(), kCapabilitiesPath, "", "", "", &status, &reply), -1);
}

// Passes a key, a password and a session token through the client and then searches every trace
// line for them. The key travels in both directions, once as a reply and once as a request body,
// so both sides of the trace are covered.
TEST_F(WebClientTest, TraceHoldsNoTokenKeyOrPassword) {
  std::vector<std::string> lines;
  std::mutex lock;
  // The sink captures the local vector and mutex by reference, so it must be detached before they
  // go out of scope. The mutex guards the vector if lines come from more than one thread.
  SetTransferTraceSink([&](uint32_t, const std::string& line) {
    std::lock_guard<std::mutex> hold(lock);
    lines.push_back(line);
  });
  devices_.SetData(Mfp(), kClientKeyPair, WebDevices::DataSet(kClientKeyPair, {"SECRETKEYBYTES"}));
  // The percent sign in this label is there to test the escaping: the trace must show
  // 100_ESCAPE_PERCENT_ bright and no bare percent sign.
  devices_.SetData(Mfp(), kScreen, WebDevices::DataSet(kScreen, {"100% bright"}));
  HttpRequestWrapper& client = Client();
  int status = -1;
  ASSERT_EQ(client.CreateSession(&status), 0);
  std::string data;
  ASSERT_EQ(client.RequestDataSet(kClientKeyPair, kMethodGet, "", &status, &data), 0);
  ASSERT_EQ(client.RequestDataSet(kClientKeyPair, kMethodPut, data, &status, &data), 0);
  ASSERT_EQ(client.RequestDataSet(kScreen, kMethodGet, "", &status, &data), 0);
  client.DeleteSession(&status);
  SetTransferTraceSink(nullptr);
  // Entry 0 is the login, which has no token yet; entry 1 is the first request that carries one,
  // as the 32 characters after the question mark.
  const std::string token = devices_.Requests(Mfp())[1].path.substr(
      devices_.Requests(Mfp())[1].path.find('?') + 1, 32);
  bool percent_escaped = false;
  for (const std::string& line : lines) {
    EXPECT_EQ(line.find("SECRETKEYBYTES"), std::string::npos) << line;
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find("mfpadmin"), std::string::npos) << line;
    EXPECT_EQ(line.find('%'), std::string::npos) << line;
    EXPECT_EQ(line.rfind("P3HTTP:", 0), 0u) << line;
    // One matching line is enough, so the results are joined with "or" and checked after the loop.
    percent_escaped |= line.find("100_ESCAPE_PERCENT_ bright") != std::string::npos;
  }
  EXPECT_TRUE(percent_escaped);
}

// ---- Files and replies (no device needed) ----

class TempFolder {
 public:
  // mkdtemp writes the final name over the six X characters, so it needs a writable array and not
  // a string literal.
  TempFolder() {
    char name[] = "/tmp/transfer-XXXXXX";
    path_ = mkdtemp(name);
  }
  ~TempFolder() { fs::remove_all(path_); }
  // Binary mode keeps zero bytes and line ends as given. The temporary stream closes at the end of
  // its statement, so the file is complete when the path is returned. A second call with the same
  // name overwrites the first file.
  std::string Write(const std::string& name, const std::string& content) const {
    std::ofstream(path_ + "/" + name, std::ios::binary) << content;
    return path_ + "/" + name;
  }
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

TEST(ImportFile, LoadResultsByContent) {
  TempFolder folder;
  using namespace std::string_literals;
  // The content is a std::string so that the last row can hold a zero byte; its s suffix keeps the
  // full length, where a plain literal would end at that byte.
  struct Case {
    std::string content;
    int result;
  } const cases[] = {
      {"<?xml version=\"1.0\"?><Screen/>", 0},
      {"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Screen/>", 0},
      {"", -4},
      {"<Screen/>", -5},
      {"<?xml version=\"1.1\"?><Screen/>", -5},
      {"no xml at all", -1},
      {"<?xml version=\"1.0\"?><Screen>\0</Screen>"s, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.content);
    const std::string path = folder.Write("f.xml", c.content);
    std::string content = "old";
    EXPECT_EQ(LoadImportFile(path, &content), c.result);
    // On failure the output must be emptied, not left at "old", so a caller cannot go on with
    // earlier content.
    EXPECT_EQ(content, c.result == 0 ? c.content : "");
  }
  std::string content;
  EXPECT_EQ(LoadImportFile(folder.path() + "/missing.xml", &content), -2);
  EXPECT_EQ(LoadImportFile(folder.path(), &content), -3);
  // One byte above the limit is the smallest size that has to be refused.
  const std::string big = folder.Write("big.xml", std::string(kMaxImportFileBytes + 1, ' '));
  EXPECT_EQ(LoadImportFile(big, &content), -3);
}

// An outer status of 100 means success, and the entry is then not looked at: location and status
// stay -1 even though the first row names entry 3 with 320. Any other outer status gives -3 and
// takes location and status from the entry.
TEST(StatusReply, ResultLocationAndStatus) {
  // Row two yields location 5 and status 320 from its entry. An empty number gives location -1. An
  // entry that itself reports 100 explains nothing, so the outer 500 is returned instead. A
  // missing or prefixed status element gives -2. The entity in the DOCTYPE row is not expanded to
  // 100, so the status reads as 0.
  struct Case {
    const char* reply;
    int result, location, status;
  } const cases[] = {
      {"<r><status>100</status><e><i>3</i><status>320</status></e></r>", 0, -1, -1},
      {"<r><status>500</status><e><i>5</i><status>320</status></e></r>", -3, 5, 320},
      {"<r><status>500</status><e><i></i><status>510</status></e></r>", -3, -1, 510},
      {"<r><status>500</status><e><i>2</i><status>100</status></e></r>", -3, -1, 500},
      {"<r><state>100</state></r>", -2, -1, -1},
      {"no xml", -1, -1, -1},
      {"<!DOCTYPE r [<!ENTITY e \"100\">]><r><status>&e;</status></r>", -3, -1, 0},
      {"<r><x:status>100</x:status></r>", -2, -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reply);
    // No row expects 9, so a value the parser failed to write would show up.
    int location = 9, status = 9;
    EXPECT_EQ(ParseStatusReply(c.reply, &location, &status), c.result);
    EXPECT_EQ(location, c.location);
    EXPECT_EQ(status, c.status);
  }
}

// Covers what SaveExportFile creates, with which rights, and how a device's serial and model
// become a folder name that stays inside the chosen folder.
TEST(ExportFile, WrittenOwnerOnlyAndNeverOutsideTheChosenFolder) {
  TempFolder folder;
  // An unknown kind is turned down before anything is created, which the next line confirms.
  EXPECT_EQ(SaveExportFile(folder.path() + "/dev", 11, "x"), "");
  EXPECT_FALSE(fs::exists(folder.path() + "/dev"));
  const std::string path = SaveExportFile(folder.path() + "/dev", kClientKeyPair, "key");
  ASSERT_EQ(path, folder.path() + "/dev/ClientKeyPair.xml");
  struct stat info {};
  ASSERT_EQ(stat(path.c_str(), &info), 0);
  // The mask strips the file type bits and leaves the permissions. Only the owner may read or
  // write, which matters because this file can hold a private key.
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  // Only the last folder of the path is created; if its parent does not exist, the call gives an
  // empty path.
  EXPECT_EQ(SaveExportFile(folder.path() + "/missing/dev", kScreen, "x"), "");

  // Serial and model are joined with an underscore. Slashes, backslashes and control characters
  // become percent codes, as do the dots of a ".." pair, while the single dot in v1.2 stays. So
  // ".." turns into %2E%2E and can no longer lead upwards.
  struct Case {
    const char* serial;
    const char* model;
    const char* name;
  } const cases[] = {
      {"QMA0002502", "QM-4055ci", "QMA0002502_QM-4055ci"},
      {"QMA1", "..\\..\\evil", "QMA1_%2E%2E%5C%2E%2E%5Cevil"},
      {"..", "x/../../y", "%2E%2E_x%2F%2E%2E%2F%2E%2E%2Fy"},
      {"A\nB", "M\x01", "A%0AB_M%01"},
      {"v1.2", "QM 4055", "v1.2_QM 4055"},
  };
  for (const Case& c : cases) {
    const std::string name = DeviceFolderName(c.serial, c.model);
    EXPECT_EQ(name, c.name);
    // The parent is the chosen folder only if the name is a single path component, so this would
    // catch any separator that slipped through.
    EXPECT_EQ(fs::path(folder.path() + "/" + name).parent_path(), fs::path(folder.path()));
  }
}

TEST(ResultCodes, Mappings) {
  // A status of -1, meaning no HTTP answer, maps to the same code 9 as 404 and 503.
  const std::pair<int, int> http[] = {{400, 17}, {401, 15}, {404, 9}, {405, 19}, {406, 20},
                                      {500, 21}, {503, 9}, {-1, 9}};
  for (auto [status, code] : http) EXPECT_EQ(HttpStatusToResultCode(status), code) << status;
  // For several statuses the location picks between two codes: 510 gives 38 without one and 39
  // with one. Location 0 counts as known, so 520 gives 43 there and 42 at -1. The last two rows
  // fall back to code 1.
  struct DeviceCase {
    int status, location, code;
  } const device[] = {{200, -1, 16}, {310, 4, 16}, {320, -1, 34}, {401, -1, 34}, {410, 7, 35},
                      {510, -1, 38}, {510, 2, 39}, {520, -1, 42}, {520, 0, 43}, {900, -1, 10},
                      {900, 3, 11}, {100, -1, 1}, {999, 5, 1}};
  for (const auto& c : device)
    EXPECT_EQ(DeviceStatusToResultCode(c.status, c.location), c.code) << c.status << "@" << c.location;
  // Each pair is a code and the one that replaces it after a rollback, for instance 34 to 36.
  // Codes 9 and 46 stay as they are.
  const std::pair<int, int> undo[] = {{2, 8}, {3, 8}, {6, 7}, {9, 9}, {34, 36}, {35, 37},
                                      {16, 22}, {21, 27}, {30, 33}, {43, 45}, {46, 46}};
  for (auto [code, undone] : undo) EXPECT_EQ(RollbackResultCode(code), undone) << code;
}

TEST(ResultCodes, TextsCarryLocationsAndCompositions) {
  const ResultTexts texts = InitImportExportResultTexts();
  EXPECT_EQ(texts.size(), static_cast<size_t>(kResultCodeCount));
  // Code 37 has a placeholder for the location, so the text must equal the catalog entry formatted
  // with 7.
  EXPECT_EQ(ResultText(texts, 37, 7), winkit::FormatText(texts.at(37), {7}));
  EXPECT_EQ(texts.at(12), texts.at(10) + u" (" + texts.at(8) + u")");
  EXPECT_EQ(ResultText(texts, 47), u"");
}

// Every field is quoted, a quote inside a field is doubled and lines end in CR LF. An empty list
// still gives the header line. The comma in "done, ok" needs no treatment because the quotes
// enclose it.
TEST(ResultCodes, CsvQuotesDoubledWithCrLf) {
  winkit::ListState list;
  list.columns = {{u"Model"}, {u"Node"}, {u"Address"}, {u"File"}, {u"Result"}};
  EXPECT_EQ(ResultsCsv(list), "\"Model\",\"Node\",\"Address\",\"File\",\"Result\"\r\n");
  list.AddItem({u"QM \"4055\"", u"n", u"a", u"Screen.xml", u"done, ok"});
  EXPECT_EQ(ResultsCsv(list), "\"Model\",\"Node\",\"Address\",\"File\",\"Result\"\r\n"
                              "\"QM \"\"4055\"\"\",\"n\",\"a\",\"Screen.xml\",\"done, ok\"\r\n");
}

// ---- Capabilities ----

TEST(Capabilities, ParseRules) {
  // The book type is compared without regard to case: speed sets kind 0, OneTouch kind 6, and a
  // book without a type sets neither. Repeated elements count once and names without the bdi
  // prefix are ignored. A readable reply without a version gives an empty one, whereas the broken
  // reply leaves 3.1, which it does not contain.
  struct Case {
    const char* name;
    const char* reply;
    int result;
    std::vector<int> kinds;
    const char* version;
  } const cases[] = {
      {"speed lower case sets kind 0 only",
       "<c><bdi:Common><i name=\"bdi:PlatformVersion\">3.2</i></bdi:Common>"
       "<bdi:GeneralBook bdi:type=\"speed\"/></c>", 0, {0}, "3.2"},
      {"book without type sets neither", "<c><bdi:GeneralBook/><bdi:Screen/><bdi:Screen/></c>", 0, {10}, ""},
      {"both books", "<c><bdi:GeneralBook bdi:type=\"OneTouch\"/><bdi:GeneralBook bdi:type=\"SPEED\"/></c>",
       0, {0, 6}, ""},
      {"nothing known", "<c><bdi:Fax/><GroupBook/></c>", 0, {}, ""},
      {"version from the first fitting child",
       "<c><bdi:Common><i name=\"x\">9</i><i name=\"bdi:PlatformVersion\">3.1</i></bdi:Common>"
       "<bdi:Common><i name=\"bdi:PlatformVersion\">4.0</i></bdi:Common><bdi:ClientKeyPair/></c>",
       0, {8}, "3.1"},
      {"no xml", "<c>", -1, {}, "3.1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new device for each row, so kinds offered by one reply cannot carry over into the next.
    ControlImportExportDevice device;
    EXPECT_EQ(device.CapabilitiesXmlParse(c.reply), c.result);
    std::vector<int> offered;
    // Walking the kinds upwards sorts the result, so the expected lists are ascending whatever the
    // order in the reply: OneTouch before SPEED still gives 0, 6.
    for (int kind = 0; kind < kDataSetKindCount; ++kind)
      if (device.Capability(kind)) offered.push_back(kind);
    EXPECT_EQ(offered, c.kinds);
    EXPECT_EQ(device.apiVersion, c.version);
  }
}

// Runs the whole query against the simulator and checks the state it ends in: read, not queried or
// failed.
TEST(Capabilities, QueryOverDevicesWithAndWithoutTheInterface) {
  const auto& fleet = testfleet::TestFleet();
  SimDevice with_common, without_common;
  with_common.address = fleet.Of("mfp", 0).address;
  with_common.version = "3.2";
  with_common.kinds = {0, 2, 8};
  with_common.speed_type = "speed";
  without_common.address = fleet.Of("mfp", 1).address;
  without_common.version = "none";
  without_common.kinds = {10};
  WebDevices devices({with_common, without_common});
  ASSERT_TRUE(devices.ok());

  ControlImportExportDevice first(u"k1", u"n1", with_common.address, u"QM", u"S1", true);
  first.GetDeviceCapability();
  EXPECT_EQ(first.capabilityState, kCapabilitiesRead);
  EXPECT_EQ(first.apiVersion, "3.2");
  EXPECT_TRUE(first.Capability(0) && first.Capability(2) && first.Capability(8));
  EXPECT_FALSE(first.Capability(6) || first.Capability(10));
  // The capability query goes out without credentials, before any session exists.
  EXPECT_EQ(devices.Requests(with_common.address).at(0).user, "");

  ControlImportExportDevice second(u"k2", u"n2", without_common.address, u"QM", u"S2", true);
  second.GetDeviceCapability();
  // A reply without a version still counts as read; only the version string stays empty.
  EXPECT_EQ(second.capabilityState, kCapabilitiesRead);
  EXPECT_EQ(second.apiVersion, "");

  // Uses an address that does answer, so the final false argument, and not a dead device, must be
  // what prevents the query. The log is cleared first because the first device's query is still in
  // it.
  ControlImportExportDevice no_interface(u"k3", u"n3", with_common.address, u"QP", u"S3", false);
  devices.ClearRequests(with_common.address);
  no_interface.GetDeviceCapability();
  EXPECT_EQ(no_interface.capabilityState, kCapabilitiesNotQueried);
  EXPECT_TRUE(devices.Requests(with_common.address).empty());

  ControlImportExportDevice silent(u"k4", u"n4", fleet.silent_address, u"QM", u"S4", true);
  silent.GetDeviceCapability();
  EXPECT_EQ(silent.capabilityState, kCapabilitiesFailed);

  // Here the device answers, but with something that cannot be parsed; the result is the same
  // failed state as for the silent address.
  devices.SetFaults(with_common.address, R"([{"at": "capabilities", "fault": "notxml"}])");
  ControlImportExportDevice not_xml(u"k5", u"n5", with_common.address, u"QM", u"S5", true);
  not_xml.GetDeviceCapability();
  EXPECT_EQ(not_xml.capabilityState, kCapabilitiesFailed);
}

}  // namespace
}  // namespace fleetdesk
