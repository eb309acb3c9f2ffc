// A private installation for the engine's file tests: its product key names it, so the
// user folder that the engine's files go to is its own.
#pragma once

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <memory>
#include <string>

#include "common/user_folder.h"
#include "platform/registry.h"
#include "platform/test_installation.h"
#include "unitconf/engine/setting_item_tables.h"

namespace unitconf::testing_engine {

class EngineInstallationTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { InitSettingTables(); }
  void SetUp() override {
    install_ = std::make_unique<plat::TestInstallation>();
    ASSERT_TRUE(install_->ok());
    std::string folder = install_->folder();
    folder.pop_back();
    plat::RegSetString(plat::Hive::LocalMachine, plat::kProductKey, "Install Dir", folder);
    Clear_InstallDirCache();
    ::mkdir(install_->UserFolder().c_str(), 0700);
  }
  void TearDown() override {
    Clear_InstallDirCache();
    install_.reset();
  }
  std::string UserFile(const std::string& name) const { return install_->UserFolder() + name; }

  std::unique_ptr<plat::TestInstallation> install_;
};

}  // namespace unitconf::testing_engine
