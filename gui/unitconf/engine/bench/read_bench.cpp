// ReadDeviceSettings of every page of the multifunction device, against net-snmp's snmpget
// fetching the same objects from the same device in the same number of requests (one
// snmpget run per request of at most the SNMP block size, as paramtool sends them), with the
// share of the paramtool starts (one per page) measured by starts that do nothing. Run on a
// fleet of its own (PELORIN_TEST_FLEET_STATE); figures in docs/benchmarks.md. Not a test.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <iostream>

#include "../../tests/bench_timing.h"
#include "../../tests/fleet_list.h"
#include "../../tests/model_tree.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/process.h"
#include "platform/text.h"
#include "snmp_binding/community_names.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/values/descriptor_resolution.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::testing_fleet {
namespace {

using Clock = BenchClock;

int Runs() { return testing_fleet::Runs(5); }

class ReadBench : public FleetListTest {
 protected:
  void SetUp() override {
    FleetListTest::SetUp();
    if (HasFatalFailure()) return;
    InitSettingTables();
    ProcessCatalogTables::Build();
    ASSERT_TRUE(snmp_.LoadSNMPLibrary());
    snmp_.WinsockStart();
    snmp_.WinSNMPStartupMG();
    SetParamtoolProgram(install_.Path("paramtool"));
    SetLastCheckThroughList(1);
  }
  void TearDown() override {
    snmp_.WinSNMPCleanupMG();
    snmp_.WinsockClose();
    snmp_.FreeSNMPLibrary();
    ProcessCatalogTables::Release();
    FleetListTest::TearDown();
  }

  // The objects a page's read asks for: each item's object, a table item's object per row
  // the read found.
  static std::vector<std::string> PageObjects(InterTreeNode* page) {
    void* catalog = plat::LoadLibraryByName("oidcatalog");
    auto dev = reinterpret_cast<Get_DevOidData_Fn>(plat::GetLibraryExport(catalog, "Get_DevOidData"));
    auto nic = reinterpret_cast<Get_NicOidData_Fn>(plat::GetLibraryExport(catalog, "Get_NicOidData"));
    std::vector<std::string> objects;
    for (auto& child : page->children) {
      const LeafTreeNode* leaf = child->AsLeaf();
      char oid[512] = {};
      int32_t first = 0, second = 0, third = 0;
      const auto data = page->categoryId == kDeviceCategory ? dev : nic;
      if (data(static_cast<int32_t>(leaf->ItemId()), sizeof oid, oid, &first, &second, &third) != 0) continue;
      if (second == 0) {
        objects.push_back(oid);
        continue;
      }
      for (const auto& [key, value] : leaf->readValues) objects.push_back(std::string(oid) + "." + plat::FromUtf16(key));
    }
    plat::FreeLibraryModule(catalog);
    return objects;
  }

  QmMuSNMPWrapper snmp_;
  ParamtoolSettingsEngine engine_;
  ItemDescriptorResolver resolver_;
  ScopedSeam<SnmpWrapper> use_snmp_{snmp_};
  ScopedSeam<DescriptorResolver> use_resolver_{resolver_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

TEST_F(ReadBench, EveryPageAgainstSnmpget) {
  const DeviceRecord* record = Find(fleet_.Of("mfp"));
  ASSERT_NE(record, nullptr);
  const std::u16string id = plat::ToUtf16(DeviceIdOf(*record));
  std::vector<double> reads;
  std::vector<std::vector<std::string>> pages;
  for (int run = 0; run < Runs(); ++run) {
    InterTreeNode root(kRootCategory, -1, u"", 0);
    testing_tree::OidData oid;
    testing_tree::AddModelCategories(oid, *record, &root);
    int32_t total = 0, count = 0;
    const auto start = Clock::now();
    ASSERT_EQ(engine_.ReadDeviceSettings(id, *record, &root, &total, &count, 1), 0);
    reads.push_back(Milliseconds(start));
    if (pages.empty()) {
      std::vector<InterTreeNode*> nodes;
      testing_tree::CollectPages(&root, &nodes);
      for (InterTreeNode* page : nodes) pages.push_back(PageObjects(page));
    }
  }
  // The same objects by snmpget, one run per request of at most ten objects (the block size).
  char write_community[kCommunityBufferSize] = {}, read_community[kCommunityBufferSize] = {};
  Read_CommunityNames(sizeof write_community, write_community, sizeof read_community, read_community);
  std::vector<double> gets;
  size_t requests = 0, objects = 0;
  for (int run = 0; run < Runs(); ++run) {
    requests = objects = 0;
    const auto start = Clock::now();
    for (const auto& page : pages) {
      for (size_t at = 0; at < page.size(); at += 10) {
        std::vector<std::string> command = {"snmpget", "-v1", "-c", read_community, "-t", "2",
                                            "-r", "1", "-Oq", record->ipAddress};
        command.insert(command.end(), page.begin() + static_cast<std::ptrdiff_t>(at),
                       page.begin() + static_cast<std::ptrdiff_t>(std::min(page.size(), at + 10)));
        RunToEnd(command);
        ++requests;
      }
      objects += page.size();
    }
    gets.push_back(Milliseconds(start));
  }
  // paramtool started and ended once per page, doing nothing else.
  std::vector<double> starts;
  for (int run = 0; run < Runs(); ++run) {
    const auto start = Clock::now();
    for (size_t p = 0; p < pages.size(); ++p) RunToEnd({install_.Path("paramtool"), "-ver"});
    starts.push_back(Milliseconds(start));
  }
  const double read = Median(reads), get = Median(gets), start = Median(starts);
  std::printf("pages %zu, objects %zu, snmpget requests %zu\n", pages.size(), objects, requests);
  std::printf("ReadDeviceSettings %.1f ms, snmpget %.1f ms, ratio %.2f\n", read, get, read / get);
  std::printf("paramtool starts %.1f ms (%.0f %% of the read)\n", start, 100.0 * start / read);
}

}  // namespace
}  // namespace unitconf::testing_fleet
