// addrassign against real peers: a TCP listener standing in for the agent, and a device of
// the simulated fleet receiving the SET.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "addrassign/addrassign_api.h"
#include "platform/library.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "snmpbroker/snmpbroker.h"
#include "testsupport/stage_library.h"
#include "testsupport/fleet.h"

namespace {

const char* const kPrintServer = testfleet::AddressOf(3);
// These OIDs equal the fourth, fifth and first entries of kSetOids in address_settings.cpp, so
// reading them back shows the setting type, MAC and address a SET carried. A change there has to
// be made here too.
constexpr char kSettingType[] = "1.3.6.1.4.1.3791.2.3.4.5.2.6.0";
constexpr char kMacObject[] = "1.3.6.1.4.1.3791.2.3.4.5.2.12.0";
constexpr char kAddressObject[] = "1.3.6.1.4.1.3791.2.3.4.5.2.3.0";

TEST(AddrassignExports, ExactlyTheFiveNames) {
  // Whole sets are compared, so an extra export fails the test just as a missing one does.
  const std::set<std::string> expected = {"Get_VersionInfo", "WinsockStart", "WinsockClose",
                                          "addrassign", "addrassignEx"};
  EXPECT_EQ(testsupport::ExportedNames(std::string(PELORIN_STAGE_DIR) + "/addrassign.so"), expected);
}

// A TCP listener on 127.0.0.1 at a free port.
class Listener {
 public:
  // Once the socket listens, the kernel completes connections by itself. A test can therefore call
  // the export first and Receive afterwards on the same thread: the 20 bytes wait in the socket
  // buffer until accept.
  Listener() {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // sin_port stays 0, so bind picks a free port, and getsockname below tells which one.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ::bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::listen(fd_, 4);
    socklen_t size = sizeof a;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &size);
    port_ = ntohs(a.sin_port);
  }
  ~Listener() { ::close(fd_); }
  uint16_t port() const { return port_; }
  // The bytes of the next connection, until its peer closes; empty when none comes.
  std::vector<uint8_t> Receive(int wait_ms = 2000) {
    pollfd p{fd_, POLLIN, 0};
    if (::poll(&p, 1, wait_ms) != 1) return {};
    const int c = ::accept(fd_, nullptr, nullptr);
    std::vector<uint8_t> bytes;
    uint8_t buffer[64];
    // recv returns 0 once the sender has closed, which ends the loop. SendAgentMessage closes its
    // socket right after sending, so a message that arrives in several pieces is still collected
    // whole.
    for (ssize_t n; (n = ::recv(c, buffer, sizeof buffer, 0)) > 0;)
      bytes.insert(bytes.end(), buffer, buffer + n);
    ::close(c);
    return bytes;
  }

 private:
  int fd_ = -1;
  uint16_t port_ = 0;
};

// Gives each test an installation of its own, with the install folder written to the registry
// before any library is loaded. store_ is used to change settings and module_ is the library under
// test; both are reached by export name.
class AddrassignTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(install_->ok());
    std::string folder = install_->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    store_ = plat::LoadLibraryByName("prefstore.dll");
    ASSERT_NE(store_, nullptr);
    module_ = plat::LoadLibraryByName("addrassign.dll");
    ASSERT_NE(module_, nullptr) << plat::LastLibraryError();
    assign_ = reinterpret_cast<PFN_addrassign>(plat::GetLibraryExport(module_, "addrassign"));
    assign_ex_ = reinterpret_cast<PFN_addrassignEx>(plat::GetLibraryExport(module_, "addrassignEx"));
    ASSERT_NE(assign_, nullptr);
    ASSERT_NE(assign_ex_, nullptr);
  }
  void TearDown() override {
    // googletest runs TearDown even after a fatal failure in SetUp, so either handle may still be
    // null. The libraries are released before the installation is removed.
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
    if (store_ != nullptr) plat::FreeLibraryModule(store_);
    install_.reset();
  }

  template <class F>
  F Store(const char* name) {
    return reinterpret_cast<F>(plat::GetLibraryExport(store_, name));
  }
  void SetAgentPort(uint16_t port) {
    // The local edition's setter: it stores the port and then tells the agents through
    // relaysend, which a test installation has no need of (its result is not looked at).
    auto set = Store<int (*)(int32_t)>("Set_ServerAgentPortRed3");
    if (set != nullptr) {
      set(port);
    } else {
      // The main settings record keeps the agent port at offset 568.
      uint16_t current = 0;
      ASSERT_EQ(Store<int (*)(uint16_t*)>("Get_ServerAgentPort")(&current), 0);
      std::fstream ovp(install_->UserFolder() + "ovp.dat",
                       std::ios::in | std::ios::out | std::ios::binary);
      ASSERT_TRUE(ovp.good());
      // The port is written as two bytes in host order. The stream closes at the end of this
      // block, so the bytes have left its buffer before the read-back below.
      ovp.seekp(568);
      ovp.write(reinterpret_cast<const char*>(&port), 2);
    }
    // Reads through the same export that addrassign uses, which proves that the library will see
    // this port. A failed ASSERT here leaves only this helper; the test body goes on.
    uint16_t read = 0;
    ASSERT_EQ(Store<int (*)(uint16_t*)>("Get_ServerAgentPort")(&read), 0);
    ASSERT_EQ(read, port);
  }
  void SetProtocols(int v1v2c, int v3) {
    // This setter returns 1 on success, while the Get exports used above return 0.
    ASSERT_EQ(Store<int (*)(int32_t, int32_t)>("SetSnmpProtocol")(v1v2c, v3), 1);
  }

  std::unique_ptr<plat::TestInstallation> install_;
  void* store_ = nullptr;
  void* module_ = nullptr;
  PFN_addrassign assign_ = nullptr;
  PFN_addrassignEx assign_ex_ = nullptr;
};

TEST_F(AddrassignTest, AgentReceivesTheMessage) {
  Listener agent;
  SetAgentPort(agent.port());
  EXPECT_EQ(assign_("127.168.1.20", "255.255.255.0", "127.168.1.1", "0A1B2C3D4E5F", "127.0.0.1",
                    0),
            0);
  // Two fixed bytes, the six MAC octets, then address, mask and gateway: 2 + 6 + 3 * 4 = 20 bytes.
  const std::vector<uint8_t> expected = {0x03, 0x12, 0x0A, 0x1B, 0x2C, 0x3D, 0x4E,
                                         0x5F, 127,  168,  1,    20,   255,  255,
                                         255,  0,    127,  168,  1,    1};
  EXPECT_EQ(agent.Receive(), expected);
}

TEST_F(AddrassignTest, UnreachableAgentFails) {
  uint16_t closed_port;
  {
    // The listener is closed at the end of this block, which leaves a port number that was just
    // free and has no listener, so the connection is refused at once instead of running into the
    // connect timeout.
    Listener gone;
    closed_port = gone.port();
  }
  SetAgentPort(closed_port);
  EXPECT_EQ(assign_("127.0.0.5", "255.0.0.0", "127.0.0.1", "0A1B2C3D4E5F", "127.0.0.1", 0), -1);
}

TEST_F(AddrassignTest, CommunityAccessSwitchedOffSendsNothing) {
  Listener agent;
  SetAgentPort(agent.port());
  // With v1/v2c off, both calls must return -2 before a path is chosen, so the agent call and the
  // broadcast call give the same result.
  SetProtocols(0, 1);
  EXPECT_EQ(assign_("127.0.0.5", "255.0.0.0", "127.0.0.1", "0A1B2C3D4E5F", "127.0.0.1", 0), -2);
  EXPECT_EQ(assign_ex_("127.0.0.5", "255.0.0.0", "127.0.0.1", "0A1B2C3D4E5F", kPrintServer, 1, 3),
            -2);
  // Nothing is expected, so the wait is cut to 300 ms instead of the default 2000; it is spent in
  // full when the test passes.
  EXPECT_TRUE(agent.Receive(300).empty());
}

// Direct requests to the print server with the fleet's communities.
class Device {
 public:
  Device() : broker_(plat::LoadLibraryByName("snmpbroker.dll")) {}
  ~Device() {
    if (broker_ != nullptr) plat::FreeLibraryModule(broker_);
  }
  // Runs one session for one entry and writes the answer back into that same entry, so a caller
  // that wants to ask again needs a fresh one. GetValueEx is called only when Load returned 0, and
  // Quit follows in either case.
  bool Exchange(int operation, OidMessEntry* entry) {
    auto init2 = Fn<Init2Fn>("Init2");
    int32_t session = 0;
    init2("galvoset", "henzor", operation, SNMP_FAMILY_IPV4, 200, &session);
    Fn<SetAddressFn>("SetAddress")(kPrintServer, session);
    Fn<SetWaitTimeFn>("SetWaitTime")(2, 1, session);
    Fn<SetOidMessFn>("SetOidMess")(entry, 1, session);
    const bool ok = Fn<LoadFn>("Load")(session) == 0 && Fn<GetValueExFn>("GetValueEx")(0, entry, session) == 0;
    Fn<QuitFn>("Quit")(session);
    return ok;
  }
  // The whole entry is zeroed first, so a request carries no leftover value; a SET request starts
  // from this form and then changes type and number.
  static OidMessEntry Get(const char* oid) {
    OidMessEntry e;
    std::memset(&e, 0, sizeof e);
    std::strcpy(e.oid, oid);
    e.type = SNMP_TYPE_NULL;
    return e;
  }

 private:
  template <class F>
  F Fn(const char* name) {
    return reinterpret_cast<F>(plat::GetLibraryExport(broker_, name));
  }
  void* broker_;
};

std::string MacText(const OidMessEntry& e) {
  std::string text;
  char hex[3];
  // Gives the 12-digit form that ParseMacText reads: octets 0A 1B become "0A1B". The buffer holds
  // two digits and the closing zero.
  for (int i = 0; i < e.number && i < 6; ++i) {
    std::snprintf(hex, sizeof hex, "%02X", e.value[i]);
    text += hex;
  }
  return text;
}

TEST_F(AddrassignTest, DeviceReceivesTheSet) {
  Device device;
  OidMessEntry mac = Device::Get(kMacObject);
  ASSERT_TRUE(device.Exchange(SNMP_OP_GET, &mac));
  // The MAC is read from the device first, because the SET must name the device that is to take
  // it.
  ASSERT_EQ(mac.number, 6);

  // Keeps the device's own address, so that the fleet stays as other tests know it; the
  // setting type shows that the SET arrived.
  EXPECT_EQ(assign_ex_(kPrintServer, "255.0.0.0", "0.0.0.0", MacText(mac).c_str(), kPrintServer,
                       1, 0x70005),
            0);
  OidMessEntry type = Device::Get(kSettingType);
  ASSERT_TRUE(device.Exchange(SNMP_OP_GET, &type));
  // 0x70005 was passed, and only its low 16 bits, 0x0005, may arrive.
  EXPECT_EQ(type.number, 5);
  OidMessEntry address = Device::Get(kAddressObject);
  ASSERT_TRUE(device.Exchange(SNMP_OP_GET, &address));
  in_addr expected{};
  ASSERT_EQ(inet_pton(AF_INET, kPrintServer, &expected), 1);
  // Both sides are in network order, so the four bytes can be compared as they are.
  EXPECT_EQ(std::memcmp(address.value, &expected, 4), 0);

  EXPECT_EQ(assign_(kPrintServer, "255.0.0.0", "0.0.0.0", MacText(mac).c_str(), kPrintServer, 1),
            0);
  // The entry is rebuilt before the second read, since the first one left its answer in it. The
  // plain export has to send 7, which also shows that this second SET replaced the 5.
  ASSERT_TRUE(device.Exchange(SNMP_OP_GET, &(type = Device::Get(kSettingType))));
  EXPECT_EQ(type.number, 7);

  // Back to the device's start value.
  OidMessEntry reset = Device::Get(kSettingType);
  // Turns the empty request into an INTEGER 0 for a direct SET, which does not pass through
  // addrassign.
  reset.type = SNMP_TYPE_INTEGER;
  reset.number = 0;
  EXPECT_TRUE(device.Exchange(SNMP_OP_SET, &reset));
}

TEST_F(AddrassignTest, VersionAndSockets) {
  double version = 0;
  auto get = reinterpret_cast<PFN_Get_VersionInfo>(plat::GetLibraryExport(module_, "Get_VersionInfo"));
  EXPECT_EQ(get(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.52);
  // Success is 1 for WinsockStart but 0 for WinsockClose, so these two expectations must not be
  // made alike.
  EXPECT_EQ(reinterpret_cast<PFN_WinsockStart>(plat::GetLibraryExport(module_, "WinsockStart"))(), 1);
  EXPECT_EQ(reinterpret_cast<PFN_WinsockClose>(plat::GetLibraryExport(module_, "WinsockClose"))(), 0);
}

}  // namespace
