// The catalog binds through the three binding classes, every one of its 99 exports can be
// had by name, and the bindings hold the library all-or-nothing.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "catalog_binding/device_info_manager_binding.h"
#include "catalog_binding/nic_info_manager_binding.h"
#include "catalog_binding/wnc_info_manager_binding.h"
#include "catalog_test_support.h"

namespace {

// The exports outside the three binding classes.
const char* const kOtherExports[] = {
    "Get_DevOidDataSize", "Get_DevOidData", "Get_NicOidDataSize", "Get_NicOidData",
    "Get_SysOidDataSize", "Get_SysOidData", "Get_OidType", "Get_SettingInfoSize",
    "Get_SettingInfo", "Get_NumOfElement", "Get_ListOfElement", "Get_NumOfDevOidResource",
    "Get_DevOidResourceIdList", "Get_NumOfDevSendOrderOids", "Get_DevSendOrderOids",
    "Get_NumOfNicOidResource", "Get_NicOidResourceIdList", "Get_NumOfNicSendOrderOids",
    "Get_NicSendOrderOids", "Get_NumOfWncOidResource", "Get_WncOidResourceIdList",
    "Get_NumOfWncSendOrderOids", "Get_WncSendOrderOids", "Get_OidListInfo", "Get_OidList",
    "Get_IsUTF8Convert", "Get_VersionInfo"};

// True while the catalog library is mapped into this process.
bool CatalogLoaded(const std::string& folder) {
  // RTLD_NOLOAD makes dlopen hand back a handle only when the library is already mapped, so asking
  // the question never loads it.
  void* handle = dlopen((folder + "oidcatalog.so").c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  // A successful dlopen takes a reference even with RTLD_NOLOAD. Without this dlclose the check
  // itself would keep the library mapped, and the unload test below would fail.
  dlclose(handle);
  return true;
}

TEST(CatalogBinding, AllNinetyNineExportsBind) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  DeviceInfoManagerBinding devices;
  NICInfoManagerBinding cards;
  WNCInfoManagerBinding wireless;
  EXPECT_NE(devices.GetLibraryHandle(), nullptr);
  EXPECT_NE(cards.GetLibraryHandle(), nullptr);
  EXPECT_NE(wireless.GetLibraryHandle(), nullptr);
  void* slots[27] = {};
  // The array size, this figure and the count given to BindExports must change together. The fatal
  // assertion stops the test before BindExports could fill more slots than there are.
  ASSERT_EQ(sizeof(kOtherExports) / sizeof(kOtherExports[0]), 27u);
  EXPECT_TRUE(plat::BindExports(devices.GetLibraryHandle(), kOtherExports, slots, 27));
  // 20 + 26 + 26 through the bindings, 27 by name.
  double version = 0;
  // Slot 26 is the last name of kOtherExports, Get_VersionInfo. The cast relies on that position,
  // so a name added to the table has to leave it there or the index must move.
  auto get_version = reinterpret_cast<Get_VersionInfo_Fn>(slots[26]);
  EXPECT_EQ(get_version(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.58);
}

TEST(CatalogBinding, ForwardersReachTheCatalog) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  DeviceInfoManagerBinding devices;
  ASSERT_NE(devices.GetLibraryHandle(), nullptr);
  auto record = catalog_test::MakeRecord(1, "QP-2040dn", "Quenmar QP-2040dn", "2R7_2000.003.012", "3");
  char key[256] = {};
  uint8_t found = 0;
  EXPECT_EQ(devices.GetDeviceFirmKey(record.get(), key, 1, &found), 0);
  EXPECT_STREQ(key, "2R7_ENG");
  NICInfoManagerBinding cards;
  ASSERT_NE(cards.GetLibraryHandle(), nullptr);
  char name[256] = {};
  EXPECT_EQ(cards.GetNicName(3, "", "Card 10", "", 1, name), 0);
  EXPECT_STREQ(name, "Card 10");
  WNCInfoManagerBinding wireless;
  ASSERT_NE(wireless.GetLibraryHandle(), nullptr);
  int32_t dialog = 0;
  EXPECT_EQ(wireless.GetDialogVersion("Quenmar QM-4055ci", "2201", "2.0", 1, &dialog), 0);
  EXPECT_EQ(dialog, 2);
}

TEST(CatalogBinding, LibraryLackingOneExportIsNotKept) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  std::string stub_folder = OIDCATALOG_STUB_DIR "/";
  setenv("PELORIN_PROGRAM_DIR", stub_folder.c_str(), 1);
  {
    // The inner scope ends the binding while the stub folder is still the program folder.
    DeviceInfoManagerBinding devices;
    EXPECT_EQ(devices.GetLibraryHandle(), nullptr);
    // Asked while the binding is still alive, so it shows that the failed bind itself let the
    // library go, not the destructor.
    EXPECT_FALSE(CatalogLoaded(stub_folder));
  }
  // The variable belongs to the whole process, so it is pointed back at the installation once the
  // stub has been tried.
  setenv("PELORIN_PROGRAM_DIR", installation.folder().c_str(), 1);
}

TEST(CatalogBinding, TwoBindingsUnloadOnlyWhenBothAreGone) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  // Held by pointer so that the test decides when each binding dies. The two are of different
  // classes, which shows that the library's lifetime is shared across binding classes.
  auto first = std::make_unique<DeviceInfoManagerBinding>();
  auto second = std::make_unique<NICInfoManagerBinding>();
  ASSERT_NE(first->GetLibraryHandle(), nullptr);
  ASSERT_NE(second->GetLibraryHandle(), nullptr);
  // The second binding still holds the library, so it must stay mapped here; it may go only after
  // the second reset.
  first.reset();
  EXPECT_TRUE(CatalogLoaded(installation.folder()));
  second.reset();
  EXPECT_FALSE(CatalogLoaded(installation.folder()));
}

TEST(CatalogBinding, MissingCatalogGivesNullHandle) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  // A folder created with nothing in it: there is no oidcatalog.so to open, which is a different
  // failure from a library that opens but lacks an export.
  std::string empty = installation.folder() + "empty/";
  ASSERT_EQ(system(("mkdir -p " + empty).c_str()), 0);
  setenv("PELORIN_PROGRAM_DIR", empty.c_str(), 1);
  WNCInfoManagerBinding wireless;
  EXPECT_EQ(wireless.GetLibraryHandle(), nullptr);
  setenv("PELORIN_PROGRAM_DIR", installation.folder().c_str(), 1);
}

}  // namespace
