// A page send to 100 multifunction devices through the multi-device send (CSendMultiSettingDlg,
// one device after another, the dialog's worker testing the password on each device first,
// then paramtool sending the page), against net-snmp's snmpset making the same SET requests
// to the same devices one after another: the password block (after an snmpget of the
// challenge, which the block needs) and the page's values. The shares of the password re-test
// and of the paramtool runs are measured apart: the re-tests alone, and paramtool started and
// ended once per device doing nothing. Run on a fleet of its own (PELORIN_TEST_FLEET_STATE)
// whose last 100 devices are multifunction devices that answer SNMPv3 only; figures in
// docs/benchmarks.md. Not a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "../../tests/bench_timing.h"
#include "../../tests/engine_fleet.h"
#include "../../tests/model_tree.h"
#include "common/crypted_passwd.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/library.h"
#include "platform/process.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/password_check.h"
#include "unitconf/shell/send_multi_setting_dlg.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/shell/status_check.h"

namespace unitconf::testing_fleet {
namespace {

using Clock = BenchClock;
using namespace std::chrono_literals;

// 100 devices; PELORIN_BENCH_DEVICES takes fewer for a quick look.
size_t Devices() {
  const char* devices = std::getenv("PELORIN_BENCH_DEVICES");
  return devices != nullptr ? std::clamp<size_t>(std::strtoul(devices, nullptr, 10), 1, 100) : 100;
}
constexpr uint32_t kContact = 5004;  // the contact text of page 1 of the device settings
constexpr int32_t kContactPage = 1;
constexpr char kPassword[] = "mfpadmin";

int Runs() { return testing_fleet::Runs(3); }

// A command's standard output.
int RunForOutput(const std::vector<std::string>& command, std::string* output) {
  std::string line;
  for (const std::string& part : command) line += "'" + part + "' ";
  FILE* pipe = popen(line.c_str(), "r");
  if (pipe == nullptr) return -1000;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) *output += buffer;
  return pclose(pipe);
}

// An SNMPv3 user with authentication and privacy as the configurator's profile has them
// (net-snmp's tools refuse the store's default profile's pass phrases, which are shorter
// than the 8 characters they ask for).
std::vector<std::string> V3(const char* tool, const std::string& address) {
  return {tool, "-v3", "-u", "pelorin-sha", "-l", "authPriv", "-a", "SHA", "-A", "pelorin-auth", "-x",
          "AES", "-X", "pelorin-priv", "-t", "2", "-r", "1", address};
}

std::string Hex(const uint8_t* bytes, size_t size) {
  std::string text;
  char two[3];
  for (size_t i = 0; i < size; ++i) {
    std::snprintf(two, sizeof two, "%02x", bytes[i]);
    text += two;
  }
  return text;
}

class SendBench : public EngineFleetListTest {
 protected:
  void SetUp() override {
    EngineFleetListTest::SetUp();
    if (HasFatalFailure()) return;
    SetStatusCheckProgram(install_.Path("pollstat"));
    ASSERT_GE(fleet_.v3_only.size(), Devices()) << "the bench fleet needs 100 SNMPv3-only devices";
    for (size_t i = fleet_.v3_only.size() - Devices(); i < fleet_.v3_only.size(); ++i) {
      const DeviceRecord* record = Find(fleet_.v3_only[i]);
      ASSERT_NE(record, nullptr);
      records_.push_back(*record);
      ids_.push_back(IdOf(*record));
    }
  }
  static std::string Address(const DeviceRecord& record) {
    return std::string(record.ipAddress, strnlen(record.ipAddress, sizeof record.ipAddress));
  }
  std::string ContactOid() {
    void* catalog = plat::LoadLibraryByName("oidcatalog");
    auto dev = reinterpret_cast<Get_DevOidData_Fn>(plat::GetLibraryExport(catalog, "Get_DevOidData"));
    char oid[512] = {};
    int32_t first = 0, second = 0, third = 0;
    dev(static_cast<int32_t>(kContact), sizeof oid, oid, &first, &second, &third);
    plat::FreeLibraryModule(catalog);
    return oid;
  }

  std::vector<DeviceRecord> records_;
  std::vector<std::u16string> ids_;
  CatalogSettingModel model_;
  ScopedSeam<SettingsEngine> use_engine_{engine_};
  ScopedSeam<SettingModel> use_model_{model_};
};

TEST_F(SendBench, PageSendToAHundredDevicesAgainstSnmpset) {
  // The page as a tree of the model shows it (built from a multifunction device that answers
  // the communities too); the send takes it to each device in turn.
  const DeviceRecord* model_device = Find(fleet_.Of("mfp"));
  ASSERT_NE(model_device, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  ASSERT_EQ(model_.BuildSettingTree({IdOf(*model_device)}, {*model_device}, 0, &root), 0);
  InterTreeNode* page = nullptr;
  LeafTreeNode* leaf = nullptr;
  std::vector<InterTreeNode*> pages;
  testing_tree::CollectPages(&root, &pages);
  for (InterTreeNode* p : pages) {
    if (p->categoryId != kDeviceCategory || p->pageId != kContactPage) continue;
    for (auto& child : p->children) {
      if (child->AsLeaf()->ItemId() == kContact) page = p, leaf = child->AsLeaf();
    }
  }
  ASSERT_NE(leaf, nullptr);
  const std::u16string contact = u"send-bench";

  // The multi-device send, its timer ticked as soon as the running device's worker ended (the
  // dialog's own 400 ms timer adds up to 400 ms a device on top).
  std::vector<double> sends;
  for (int run = 0; run < Runs(); ++run) {
    leaf->setValues[u"0"] = contact;
    leaf->setFlags[u"0"] = 1;
    leaf->checked = page->checked = 1;
    CSendMultiSettingDlg dialog(ids_, records_, page, kPassword, 1, 0, 1);
    const auto start = Clock::now();
    dialog.OnInitDialog();
    while (dialog.state.running) {
      if (dialog.WorkerRunning()) {
        std::this_thread::sleep_for(1ms);
        continue;
      }
      dialog.OnTimer(kSendProgressTimer);
    }
    sends.push_back(Milliseconds(start));
    std::printf("run %d: multi-device send %.0f ms\n", run, sends.back());
    std::fflush(stdout);
    for (size_t i = 0; i < Devices(); ++i) {
      ASSERT_EQ(dialog.state.devices.Text(i, 3), GetCatalogString("PRO000100024")) << i;
    }
  }

  // The password re-tests alone, as the worker makes them.
  std::vector<double> tests;
  for (int run = 0; run < Runs(); ++run) {
    const auto start = Clock::now();
    for (size_t i = 0; i < Devices(); ++i) {
      ASSERT_EQ(CheckDevicePassword(Address(records_[i]), kPasswordCheckIPv4, kPassword,
                                    FleetListTest::DeviceIdOf(records_[i])),
                kPasswordAccepted);
    }
    tests.push_back(Milliseconds(start));
    std::printf("run %d: password re-tests %.0f ms\n", run, tests.back());
    std::fflush(stdout);
  }

  // paramtool started and ended once per device, doing nothing else.
  std::vector<double> starts;
  for (int run = 0; run < Runs(); ++run) {
    const auto start = Clock::now();
    for (size_t i = 0; i < Devices(); ++i) RunToEnd({install_.Path("paramtool"), "-ver"});
    starts.push_back(Milliseconds(start));
  }

  // snmpset: per device the challenge, the block, then the page's value.
  const std::string contact_oid = ContactOid();
  ASSERT_FALSE(contact_oid.empty());
  CCryptedPasswd crypted;
  std::vector<double> sets;
  for (int run = 0; run < Runs(); ++run) {
    const auto start = Clock::now();
    for (const DeviceRecord& record : records_) {
      std::vector<std::string> get = V3("snmpget", Address(record));
      get.insert(get.begin() + 1, {"-Oqv", "-Ox"});
      get.push_back(kPasswordChallengeOid);
      std::string answer;
      ASSERT_EQ(RunForOutput(get, &answer), 0);
      answer.erase(std::remove_if(answer.begin(), answer.end(), [](char c) { return !std::isxdigit(static_cast<unsigned char>(c)); }),
                   answer.end());
      ASSERT_EQ(answer.size(), 2 * kPasswordChallengeSize) << answer;
      uint8_t challenge[kPasswordChallengeSize], block[kPasswordBlockSize];
      for (size_t i = 0; i < kPasswordChallengeSize; ++i) {
        challenge[i] = static_cast<uint8_t>(std::stoi(answer.substr(2 * i, 2), nullptr, 16));
      }
      ASSERT_EQ(crypted.MakePasswordBlock(kPassword, challenge, block), 1);
      std::vector<std::string> set = V3("snmpset", Address(record));
      set.insert(set.end(), {kPasswordBlockOid, "x", Hex(block, sizeof block)});
      ASSERT_EQ(RunToEnd(set), 0);
      set = V3("snmpset", Address(record));
      set.insert(set.end(), {contact_oid, "s", "send-bench"});
      ASSERT_EQ(RunToEnd(set), 0);
    }
    sets.push_back(Milliseconds(start));
  }

  const double send = Median(sends), test = Median(tests), start = Median(starts), set = Median(sets);
  std::printf("devices %zu, runs %d\n", Devices(), Runs());
  std::printf("multi-device send %.0f ms (%.1f ms a device), snmpset %.0f ms, ratio %.2f\n", send,
              send / Devices(), set, send / set);
  std::printf("password re-tests %.0f ms (%.0f %%), paramtool starts %.0f ms (%.0f %%)\n", test,
              100.0 * test / send, start, 100.0 * start / send);
}

}  // namespace
}  // namespace unitconf::testing_fleet
