// A fleet list with the configurator's engine ready over it: the catalog tables built, the
// SNMP manager started, the installation's paramtool, and the seams the engine reads through.
#pragma once

#include <string>

#include "fleet_list.h"
#include "platform/text.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/values/descriptor_resolution.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::testing_fleet {

class EngineFleetListTest : public FleetListTest {
 protected:
  void SetUp() override {
    FleetListTest::SetUp();
    if (HasFatalFailure()) return;
    InitSettingTables();
    ProcessCatalogTables::Build();
    ASSERT_TRUE(snmp_.LoadSNMPLibrary());
    ASSERT_NE(snmp_.WinsockStart(), 0);
    ASSERT_NE(snmp_.WinSNMPStartupMG(), 0);
    SetParamtoolProgram(install_.Path("paramtool"));
    SetLastCheckThroughList(1);
  }
  void TearDown() override {
    snmp_.WinSNMPCleanupMG();
    snmp_.WinsockClose();
    snmp_.FreeSNMPLibrary();
    ProcessCatalogTables::Release();
    SetParamtoolProgram("paramtool.exe");
    FleetListTest::TearDown();
  }

  // The identifier the console hands the configurator for a record.
  static std::u16string IdOf(const DeviceRecord& record) { return plat::ToUtf16(DeviceIdOf(record)); }

  QmMuSNMPWrapper snmp_;
  ParamtoolSettingsEngine engine_;
  ItemDescriptorResolver resolver_;
  ScopedSeam<SnmpWrapper> use_snmp_{snmp_};
  ScopedSeam<DescriptorResolver> use_resolver_{resolver_};
  winkit::ScriptedInteraction ui_;
  winkit::ScopedInteraction use_ui_{ui_};
};

}  // namespace unitconf::testing_fleet
