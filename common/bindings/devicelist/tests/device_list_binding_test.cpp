// The binding of the device list store's object family against small stores that lack one
// export or cannot create their object.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

#include "devicelist/device_list_binding.h"
#include "platform/files.h"
#include "platform/test_installation.h"

namespace {

class BindingTest : public ::testing::Test {
 protected:
  // An installation whose rosterlib.so is the given variant of the fake store.
  void UseStore(const char* variant) {
    // All of this has to happen before a DeviceListBinding is constructed, since its constructor
    // loads the store at once.
    installation_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(installation_->ok());
    library_ = installation_->folder() + "rosterlib.so";
    std::remove(library_.c_str());
    ASSERT_EQ(plat::CopyFileTo(std::string(FAKE_STORE_DIR) + "/" + variant + ".so", library_, true), 0);
    log_ = installation_->folder() + "releases.log";
    // The fake reads this variable at each release, so it must stay set until the last binding in
    // the test is gone.
    setenv("PELORIN_FAKE_ROSTER_LOG", log_.c_str(), 1);
  }
  void TearDown() override {
    unsetenv("PELORIN_FAKE_ROSTER_LOG");
    installation_.reset();
  }
  // Counts log lines; if no release has created the log, the stream fails to open and the result
  // is 0.
  int Releases() const {
    std::ifstream in(log_);
    int count = 0;
    for (std::string line; std::getline(in, line);) ++count;
    return count;
  }
  bool StoreLoaded() const {
    // RTLD_NOLOAD finds the library only if it is already in the process, and a hit adds a
    // reference that dlclose must give back, or the check itself would keep the store loaded.
    void* handle = dlopen(library_.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle != nullptr) dlclose(handle);
    return handle != nullptr;
  }

  std::unique_ptr<plat::TestInstallation> installation_;
  std::string library_;
  std::string log_;
};

TEST_F(BindingTest, AStoreWithoutTheNoLogCheckReaderStillBinds) {
  UseStore("fake_rosterlib_no_nologcheck");
  {
    DeviceListBinding binding;
    ASSERT_NE(binding.GetLibraryHandle(), nullptr);
    int32_t count = 0;
    EXPECT_EQ(binding.GetNumOfCheckedDevices(&count), 0);
    EXPECT_EQ(count, 7);
  }
  EXPECT_EQ(Releases(), 1);
  EXPECT_FALSE(StoreLoaded());
}

TEST_F(BindingTest, AStoreWithoutARequiredExportIsReleasedOnceAndGivesNoHandle) {
  UseStore("fake_rosterlib_no_utf8");
  {
    DeviceListBinding binding;
    EXPECT_EQ(binding.GetLibraryHandle(), nullptr);
    // The release is expected while the binding is still alive, because the constructor itself
    // calls Unbind.
    EXPECT_EQ(Releases(), 1);
    EXPECT_FALSE(StoreLoaded());
  }
  EXPECT_EQ(Releases(), 1);  // the destructor has nothing left to release
}

TEST_F(BindingTest, AnObjectThatCannotBeMadeIsNeverReleasedAndTheStoreIsFreed) {
  UseStore("fake_rosterlib_create_fails");
  {
    DeviceListBinding binding;
    EXPECT_EQ(binding.GetLibraryHandle(), nullptr);
    EXPECT_FALSE(StoreLoaded());
  }
  // There is no log line even after the destructor, because release_object_ was never bound.
  EXPECT_EQ(Releases(), 0);
}

}  // namespace
