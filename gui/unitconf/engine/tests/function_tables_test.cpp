// The binding rules of the configurator's catalog and device-list tables: all or nothing,
// DeviceList_GetDeviceStatus2NoLogCheck optional, a failed DeviceList_CreateObject, -1 from
// every forwarder of an unbound table, the process-wide tables.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/test_installation.h"
#include "unitconf/engine/function_tables.h"

namespace unitconf {
namespace {

namespace fs = std::filesystem;

class FunctionTablesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    roster_log_ = install_.folder() + "roster.log";
    setenv("FAKE_ROSTER_LOG", roster_log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("FAKE_ROSTER_LOG");
    ProcessCatalogTables::Release();
  }

  // Puts a stand-in in place of the installation's library (its file is a link to the
  // stage's and is removed first, never written through).
  void UseLibrary(const std::string& installed, const std::string& stand_in) {
    fs::remove(install_.folder() + installed);
    fs::copy_file(std::string(FAKE_LIBRARY_DIR) + "/" + stand_in + ".so",
                  install_.folder() + installed);
  }
  void RemoveLibrary(const std::string& installed) { fs::remove(install_.folder() + installed); }
  // True while the installation's library is loaded in this process.
  bool StillLoaded(const std::string& installed) const {
    // RTLD_NOLOAD loads nothing and gives a handle only for a library already in the process. That
    // handle counts as a reference, so it is closed again; otherwise this check would itself keep
    // the library loaded.
    void* handle = dlopen((install_.folder() + installed).c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) return false;
    dlclose(handle);
    return true;
  }
  std::string RosterLog() const {
    std::ifstream in(roster_log_);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }

  plat::TestInstallation install_;
  std::string roster_log_;
};

// One forwarder of each catalog table.
int32_t AskDevice(DeviceInfoManagerWrapper& t) {
  int32_t count = 0;
  return t.GetNumOfPage("", "", "", 1, nullptr, "", &count);
}
int32_t AskNic(NICInfoManagerWrapper& t) {
  int32_t count = 0;
  return t.GetNumOfTwoDimDependValid("", "", "", 1, 0, 0, &count);
}
int32_t AskWnc(WNCInfoManagerWrapper& t) {
  int32_t version = 0;
  return t.GetDialogVersion("", "", "", 1, &version);
}

// All three tables bind from the same library, yet each stands alone: without the dialog version
// export the device and NIC tables still answer 7 and only the WNC table answers -1.
TEST_F(FunctionTablesTest, CatalogTablesBindAllOrNothingEach) {
  struct Case {
    const char* name;
    const char* stand_in;  // null: the library is missing
    bool device, nic, wnc;
  } cases[] = {
      {"every export", "unitconf_fake_catalog_whole", true, true, true},
      {"no dialog version", "unitconf_fake_catalog_no_dialog_version", true, true, false},
      {"no catalog", nullptr, false, false, false},
  };
  for (const Case& c : cases) {
    if (c.stand_in != nullptr) {
      UseLibrary("oidcatalog.so", c.stand_in);
    } else {
      RemoveLibrary("oidcatalog.so");
    }
    // Constructed inside the loop, after the swap, so each case binds anew and lets go of its
    // library before the next one is put in place.
    DeviceInfoManagerWrapper device;
    NICInfoManagerWrapper nic;
    WNCInfoManagerWrapper wnc;
    EXPECT_EQ(device.IsLoaded(), c.device) << c.name;
    EXPECT_EQ(nic.IsLoaded(), c.nic) << c.name;
    EXPECT_EQ(wnc.IsLoaded(), c.wnc) << c.name;
    EXPECT_EQ(AskDevice(device), c.device ? 7 : -1) << c.name;
    EXPECT_EQ(AskNic(nic), c.nic ? 7 : -1) << c.name;
    EXPECT_EQ(AskWnc(wnc), c.wnc ? 7 : -1) << c.name;
  }
}

TEST_F(FunctionTablesTest, TheProcessWideTablesAreBuiltOnceAndKept) {
  UseLibrary("oidcatalog.so", "unitconf_fake_catalog_no_dialog_version");
  ProcessCatalogTables::Build();
  NICInfoManagerWrapper* nic = &ProcessCatalogTables::Nic();
  EXPECT_TRUE(nic->IsLoaded());
  EXPECT_FALSE(ProcessCatalogTables::Wnc().IsLoaded());
  EXPECT_EQ(&ProcessCatalogTables::Nic(), nic);  // the same table on every use
  EXPECT_EQ(AskNic(ProcessCatalogTables::Nic()), 7);
  ProcessCatalogTables::Release();
  // Holds only if no table kept its library handle past Release, the unbound WNC table included.
  EXPECT_FALSE(StillLoaded("oidcatalog.so"));
}

// The missing parameter writer is noticed although the list object can be made, so that object has
// to be released again. When creation itself fails there is nothing to release, and the log stays
// empty.
TEST_F(FunctionTablesTest, DeviceListTableBindsItsObject) {
  struct Case {
    const char* name;
    const char* stand_in;
    bool bound;
    const char* released;  // what the stand-in noted about its object
  } cases[] = {
      {"every export", "unitconf_fake_roster_whole", true, "released object\n"},
      {"no no-log-check reader", "unitconf_fake_roster_no_log_check", true, "released object\n"},
      {"no parameter writer", "unitconf_fake_roster_no_set_parameter", false,
       "released object\n"},
      {"object not made", "unitconf_fake_roster_create_fails", false, ""},
  };
  for (const Case& c : cases) {
    UseLibrary("rosterlib.so", c.stand_in);
    fs::remove(roster_log_);
    {
      DeviceListWrapper list;
      EXPECT_EQ(list.IsLoaded(), c.bound) << c.name;
      uint8_t opened = 0;
      EXPECT_EQ(list.OpenListFile(1, &opened), c.bound ? 7 : -1) << c.name;
      EXPECT_EQ(list.SetDeviceParameter("key", 0, 16, "text"), c.bound ? 7 : -1) << c.name;
      EXPECT_EQ(list.CloseListFile(1, 0, 1), c.bound ? 7 : -1) << c.name;
      DeviceRecord record{};
      EXPECT_EQ(list.GetDeviceStatus2("key", &record, nullptr), c.bound ? 7 : -1) << c.name;
      // Checked while the wrapper still exists: a failed binding has already released its object
      // and unloaded the library, without waiting for the destructor. The same log text is
      // expected after the scope, so a second release by the destructor would show as an extra
      // line.
      if (!c.bound) {
        EXPECT_FALSE(StillLoaded("rosterlib.so")) << c.name;
        EXPECT_EQ(RosterLog(), c.released) << c.name;
      }
    }
    EXPECT_EQ(RosterLog(), c.released) << c.name;  // released once, and only a made object
    EXPECT_FALSE(StillLoaded("rosterlib.so")) << c.name;
  }
}

TEST_F(FunctionTablesTest, TheInstallationsLibrariesBind) {
  DeviceInfoManagerWrapper device;
  DeviceListWrapper list;
  EXPECT_TRUE(device.IsLoaded());
  EXPECT_TRUE(ProcessCatalogTables::Nic().IsLoaded());
  EXPECT_TRUE(ProcessCatalogTables::Wnc().IsLoaded());
  EXPECT_TRUE(list.IsLoaded());
}

}  // namespace
}  // namespace unitconf
