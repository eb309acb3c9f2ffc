// tftpsend against tftpd-hpa (the files arrive byte for byte) and against a scripted device
// for what a real server does not do (silence, ERROR, old ACKs, strangers, block wrap).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <string>
#include <thread>

#include "scripted_tftp_peer.h"
#include "testsupport/fleet.h"
#include "testsupport/stage_library.h"
#include "testsupport/tftpd_server.h"
#include "tftpsend/tftpsend_api.h"

namespace {

using tftptest::PeerRecord;
using tftptest::PeerScript;
using tftptest::ScriptedTftpPeer;

// Waits for ACKs: long where the device answers (a busy test machine must not cause
// resends), short where the case waits for time-outs.
constexpr int kAnsweringAckWaitMs = 3000;
constexpr int kSilentAckWaitMs = 100;

class TftpSendTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Loaded()) << library_.Path();
    send_ = library_.Bind<PFN_SendFirmware>("SendFirmware");
    send_put_ = library_.Bind<PFN_SendFirmwarePUT>("SendFirmwarePUT");
    ASSERT_NE(send_, nullptr);
    ASSERT_NE(send_put_, nullptr);
    char folder[] = "/tmp/tftpsend-test-XXXXXX";
    ASSERT_NE(::mkdtemp(folder), nullptr);
    folder_ = folder;
    ::setenv("PELORIN_TFTP_ACK_WAIT_MS", std::to_string(kAnsweringAckWaitMs).c_str(), 1);
    ::setenv("PELORIN_TFTP_END_PAUSE_MS", "0", 1);
  }
  void TearDown() override {
    std::filesystem::remove_all(folder_);
    ::unsetenv("PELORIN_TFTP_PORT");
  }

  // A file of pseudo-random bytes (every block differs, so a lost or repeated block shows).
  std::string MakeFile(const std::string& name, size_t size) {
    std::string bytes(size, '\0');
    std::mt19937 random(static_cast<unsigned>(size));
    for (char& c : bytes) c = static_cast<char>(random());
    const std::string path = folder_ + "/" + name;
    std::ofstream(path, std::ios::binary) << bytes;
    return path;
  }
  std::string ReadBack(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  // An address of this build's own block that no simulated device uses.
  static std::string SpareAddress(int host) {
    return testfleet::TestFleet().AddressPrefix() + std::to_string(host);
  }
  void UsePeerPort(uint16_t port) { ::setenv("PELORIN_TFTP_PORT", std::to_string(port).c_str(), 1); }

  testsupport::StageLibrary library_{"tftpsend"};
  PFN_SendFirmware send_ = nullptr;
  PFN_SendFirmwarePUT send_put_ = nullptr;
  std::string folder_;
};

struct SizeCase {
  const char* name;
  size_t size;
  std::vector<size_t> blocks;   // data bytes of the DATA blocks, in order
};

void PrintTo(const SizeCase& c, std::ostream* out) { *out << c.name; }

class FileSizeTest : public TftpSendTest, public ::testing::WithParamInterface<SizeCase> {};

// Through tftpd-hpa the file arrives whole; the scripted device shows the blocks it came in,
// among them the empty last block after a multiple of 512 bytes.
TEST_P(FileSizeTest, ArrivesWholeInLockStepBlocks) {
  const SizeCase& c = GetParam();
  const std::string file = MakeFile("firmware.bin", c.size);
  {
    testsupport::TftpdServer server(testfleet::TestFleet().At(1).address, folder_ + "/served");
    ASSERT_TRUE(server.ok());
    uint8_t cancel = 0;
    int32_t total = -1, sent = -1;
    ASSERT_EQ(send_put_(file.c_str(), server.address().c_str(), "upload.bin", &cancel, &total, &sent), 0);
    EXPECT_EQ(server.Received("upload.bin"), ReadBack(file));
    EXPECT_EQ(total, static_cast<int32_t>(c.size));
    EXPECT_EQ(sent, static_cast<int32_t>(c.size));
  }
  ScriptedTftpPeer peer(SpareAddress(200), PeerScript{});
  ASSERT_TRUE(peer.ok());
  UsePeerPort(peer.port());
  ASSERT_EQ(send_(file.c_str(), SpareAddress(200).c_str(), "upload.bin"), 0);
  const PeerRecord& seen = peer.Finish();
  EXPECT_EQ(seen.lengths, c.blocks);
  EXPECT_EQ(seen.mode, "octet");
  EXPECT_EQ(seen.remote_name, "upload.bin");
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, FileSizeTest,
    ::testing::Values(SizeCase{"Bytes1000", 1000, {512, 488}},
                      SizeCase{"Bytes1024", 1024, {512, 512, 0}},
                      SizeCase{"Empty", 0, {0}}),
    [](const ::testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// A device with an empty password is sent an empty name. tftpd-hpa alone refuses it; the
// test device that accepts it stores the file under the fixed name, and a named file still
// arrives under its own name through the same device.
TEST_F(TftpSendTest, AnEmptyNameReachesADeviceThatAcceptsIt) {
  const std::string file = MakeFile("firmware.bin", 5000);
  const std::string address = testfleet::TestFleet().At(1).address;
  uint8_t cancel = 0;
  int32_t total = -1, sent = -1;
  {
    testsupport::TftpdServer plain(address, folder_ + "/plain");
    ASSERT_TRUE(plain.ok());
    EXPECT_NE(send_put_(file.c_str(), address.c_str(), "", &cancel, &total, &sent), 0);
  }
  testsupport::TftpdServer server(address, folder_ + "/accepting", testsupport::TftpdServer::EmptyName::kAccepted);
  ASSERT_TRUE(server.ok());
  const struct {
    const char* sent_name;
    const char* stored_name;
  } cases[] = {{"", testsupport::kTftpNamelessFile}, {"upload.bin", "upload.bin"}};
  for (const auto& c : cases) {
    ASSERT_EQ(send_put_(file.c_str(), address.c_str(), c.sent_name, &cancel, &total, &sent), 0) << c.stored_name;
    EXPECT_TRUE(server.Received(c.stored_name) == ReadBack(file)) << c.stored_name;
    EXPECT_EQ(sent, 5000) << c.stored_name;
  }
}

struct PeerCase {
  const char* name;
  PeerScript script;
  int32_t result;
  int write_requests;               // as the device counted them
  std::vector<uint16_t> blocks;     // DATA block numbers it received, resends included
  int errors_to_stranger;
};

void PrintTo(const PeerCase& c, std::ostream* out) { *out << c.name; }

PeerScript Script(void (*edit)(PeerScript&)) {
  PeerScript script;
  script.stranger_address = testfleet::TestFleet().AddressPrefix() + "201";
  edit(script);
  return script;
}

class MisbehavingPeerTest : public TftpSendTest, public ::testing::WithParamInterface<PeerCase> {};

TEST_P(MisbehavingPeerTest, AnswersAsTheTransferRulesSay) {
  const PeerCase& c = GetParam();
  if (c.script.silent) ::setenv("PELORIN_TFTP_ACK_WAIT_MS", std::to_string(kSilentAckWaitMs).c_str(), 1);
  const std::string file = MakeFile("firmware.bin", 1200);   // DATA 1, 2, 3 (176 bytes)
  ScriptedTftpPeer peer(SpareAddress(200), c.script);
  ASSERT_TRUE(peer.ok());
  UsePeerPort(peer.port());
  EXPECT_EQ(send_(file.c_str(), SpareAddress(200).c_str(), "fw"), c.result);
  const PeerRecord& seen = peer.Finish();
  EXPECT_EQ(seen.write_requests, c.write_requests);
  EXPECT_EQ(seen.blocks, c.blocks);
  EXPECT_EQ(seen.errors_to_stranger, c.errors_to_stranger);
  EXPECT_TRUE(seen.stranger_error_code_5);
  if (c.result == 0) {
    EXPECT_EQ(seen.data, ReadBack(file));
  }
}

INSTANTIATE_TEST_SUITE_P(
    Peers, MisbehavingPeerTest,
    ::testing::Values(
        // 11 waits: the request and 10 resends, then result 2.
        PeerCase{"Silent", Script([](PeerScript& s) { s.silent = true; }), 2, 11, {}, 0},
        PeerCase{"ErrorPacket", Script([](PeerScript& s) { s.error_on_request = true; }), 7, 1, {}, 0},
        // One old ACK crossing on the wire is ignored: no block is sent twice.
        PeerCase{"OldAckOnce", Script([](PeerScript& s) { s.old_acks_after = 2; s.old_ack_count = 1; }),
                 0, 1, {1, 2, 3}, 0},
        // A second old ACK means the device missed the block: it is sent again.
        PeerCase{"OldAckTwice", Script([](PeerScript& s) { s.old_acks_after = 2; s.old_ack_count = 2; }),
                 0, 1, {1, 2, 2, 3}, 0},
        // A second port of the device's address gets ERROR 5 and changes nothing.
        PeerCase{"StrangerPort", Script([](PeerScript& s) { s.stranger_after = 2; }), 0, 1, {1, 2, 3}, 1},
        PeerCase{"StrangerAddress",
                 Script([](PeerScript& s) { s.stranger_after = 1; s.stranger_other_address = true; }),
                 0, 1, {1, 2, 3}, 1},
        // Another host cannot take the transfer over by answering first.
        PeerCase{"HijackFirstReply", Script([](PeerScript& s) { s.hijack_before_reply = true; }),
                 0, 1, {1, 2, 3}, 1}),
    [](const ::testing::TestParamInfo<PeerCase>& info) { return std::string(info.param.name); });

// The cancel byte ends the call before its next wait, even in the middle of a long one, and
// the counters show the size at once.
TEST_F(TftpSendTest, CancelEndsTheTransferWithOne) {
  ::setenv("PELORIN_TFTP_ACK_WAIT_MS", "10000", 1);
  const std::string file = MakeFile("firmware.bin", 5000);
  ScriptedTftpPeer peer(SpareAddress(200), Script([](PeerScript& s) { s.silent = true; }));
  ASSERT_TRUE(peer.ok());
  UsePeerPort(peer.port());
  volatile uint8_t cancel = 0;
  int32_t total = -1, sent = -1;
  std::atomic<int32_t> result{-1};
  std::thread transfer([&] {
    result = send_put_(file.c_str(), SpareAddress(200).c_str(), "fw", &cancel, &total, &sent);
  });
  const auto started = std::chrono::steady_clock::now();
  while (__atomic_load_n(&total, __ATOMIC_RELAXED) != 5000 &&
         std::chrono::steady_clock::now() - started < std::chrono::seconds(5))
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  EXPECT_EQ(__atomic_load_n(&total, __ATOMIC_RELAXED), 5000);
  cancel = 1;
  transfer.join();
  EXPECT_EQ(result, 1);
  EXPECT_EQ(sent, 0);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
}

// Past 65535 the block numbers go on with 0, 1, ... and the file still arrives whole.
TEST_F(TftpSendTest, BlockNumbersWrapAfter65535) {
  const size_t blocks = 65536 + 3;
  const std::string file = MakeFile("big.bin", blocks * 512 - 100);
  ScriptedTftpPeer peer(SpareAddress(200), PeerScript{});
  ASSERT_TRUE(peer.ok());
  UsePeerPort(peer.port());
  ASSERT_EQ(send_(file.c_str(), SpareAddress(200).c_str(), "big"), 0);
  const PeerRecord& seen = peer.Finish();
  std::vector<uint16_t> numbers = seen.blocks;
  numbers.erase(std::unique(numbers.begin(), numbers.end()), numbers.end());
  ASSERT_EQ(numbers.size(), blocks);
  EXPECT_EQ(numbers[65534], 65535);
  EXPECT_EQ(numbers[65535], 0);
  EXPECT_EQ(numbers[65536], 1);
  EXPECT_EQ(seen.data, ReadBack(file));
}

// The write request fills its 1500 bytes with a name of 1491 characters; a longer name is
// refused with 2 before anything is sent. Missing files and bad addresses fail at once.
TEST_F(TftpSendTest, ArgumentsThatCannotWork) {
  const std::string file = MakeFile("firmware.bin", 10);
  ScriptedTftpPeer peer(SpareAddress(200), PeerScript{});
  ASSERT_TRUE(peer.ok());
  UsePeerPort(peer.port());
  const std::string address = SpareAddress(200);
  EXPECT_EQ(send_(file.c_str(), address.c_str(), std::string(1492, 'n').c_str()), 2);
  EXPECT_EQ(send_((folder_ + "/missing.bin").c_str(), address.c_str(), "fw"), 3);
  EXPECT_EQ(send_(folder_.c_str(), address.c_str(), "fw"), 3);   // a folder is no file
  EXPECT_EQ(send_(file.c_str(), "printer.example", "fw"), 2);
  EXPECT_EQ(send_(nullptr, address.c_str(), "fw"), 3);
  EXPECT_EQ(send_(file.c_str(), nullptr, "fw"), 2);
  EXPECT_EQ(send_(file.c_str(), address.c_str(), std::string(1491, 'n').c_str()), 0);
  const PeerRecord& seen = peer.Finish();
  EXPECT_EQ(seen.write_requests, 1);
  EXPECT_EQ(seen.remote_name.size(), 1491u);
}

TEST_F(TftpSendTest, VersionAndSocketLibrary) {
  double version = 0;
  EXPECT_EQ(library_.Bind<PFN_Get_VersionInfo>("Get_VersionInfo")(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.48);
  EXPECT_EQ(library_.Bind<PFN_WinsockStart>("WinsockStart")(), 1);
  EXPECT_EQ(library_.Bind<PFN_WinsockClose>("WinsockClose")(), 0);
  EXPECT_EQ(testsupport::ExportedNames(library_.Path()),
            (std::set<std::string>{"SendFirmware", "SendFirmwarePUT", "Get_VersionInfo",
                                   "WinsockStart", "WinsockClose"}));
}

}  // namespace
