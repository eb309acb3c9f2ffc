// A private installation per test whose product key names it, with helpers for the
// community file and the product key's values.
#pragma once
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>

#include "platform/registry.h"
#include "platform/test_installation.h"

// Gives each test its own installation and points the product key's "Install Dir" at it. A derived
// fixture must call this SetUp first, because the path helpers read install_, which is null until
// then.
class InstallationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    install_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(install_->ok());
    std::string folder = install_->folder();
    // The folder ends in a separator, which InstallFile relies on when it appends a name; the
    // registry value is stored without it.
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
  }
  void TearDown() override { install_.reset(); }

  std::string InstallFile(const std::string& name) const { return install_->folder() + name; }
  std::string CommunityFile() const {
    return install_->UserFolder() + "community/communityname.dat";
  }
  void WriteCommunityFile(const std::string& bytes) const {
    // The folder must exist first, since ofstream creates files but not directories.
    std::string mkdir = "mkdir -p '" + install_->UserFolder() + "community'";
    ASSERT_EQ(std::system(mkdir.c_str()), 0);
    std::ofstream(CommunityFile(), std::ios::binary | std::ios::trunc) << bytes;
  }
  static void SetValue(const char* name, const std::string& value) {
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, name, value);
  }
  static void SetDword(const char* name, uint32_t value) {
    plat::RegSetDword(plat::Hive::LocalMachine, plat::kProductKey, name, value);
  }

  std::unique_ptr<plat::TestInstallation> install_;
};
