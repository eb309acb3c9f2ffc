// The real implementations of the seams a configurator run on devices needs: the device
// access, the catalog's setting model, the item descriptors and the frame's posted
// requests, each installed for the object's life. The program and the screens driver's
// run on a device both start from it.
#pragma once

#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/values/descriptor_resolution.h"

namespace unitconf::views {

struct DeviceSeams {
  QmMuSNMPWrapper snmp;
  CatalogSettingModel model;
  ItemDescriptorResolver resolver;
  PostedFrameRequests requests;
  ScopedSeam<SnmpWrapper> use_snmp{snmp};
  ScopedSeam<SettingModel> use_model{model};
  ScopedSeam<DescriptorResolver> use_resolver{resolver};
  ScopedSeam<MainFrameRequests> use_requests{requests};
};

}  // namespace unitconf::views
