// Seam: what the engine, the panes and the feature dialogs ask of the configurator shell
// besides its utility functions (catalog_text.h, snmp_access.h, ...): the device password
// check and prompt, the multi-device send of one item, and the identifiers the program was
// started with. [config-shell] implements it; tests install fakes::FakeShellServices.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/seam_slot.h"

struct DeviceRecord;

namespace unitconf {

class LeafTreeNode;

// Address families of the password check.
inline constexpr int32_t kPasswordCheckIPv4 = 2;
inline constexpr int32_t kPasswordCheckIpx = 6;

class ShellServices {
 public:
  virtual ~ShellServices() = default;

  // Tests the password against the device at `address` (the record's IPv4 text with family
  // 2, its IPX text with 6). 1 when the device refused it; other values as the check gives.
  virtual int CheckDevicePassword(const std::string& address, int32_t family,
                                  const std::string& password, const std::string& device_key) = 0;
  // The modal password prompt (dialog 147). winkit::IDOK with *password filled when confirmed.
  virtual int RunPasswordPrompt(ParentWindow* parent, std::string* password) = 0;
  // The modal multi-device send of one item to every open device (dialog 148, item form);
  // its result is not used by the panes.
  virtual int RunMultiDeviceItemSend(const std::vector<std::u16string>& device_keys,
                                     const std::vector<DeviceRecord>& records, LeafTreeNode* leaf,
                                     int32_t category_id, const std::string& password) = 0;
  // The DeviceIds the program was started with, in their order.
  virtual std::vector<std::u16string> StartedDeviceIds() const = 0;
};

// Program-wide: 1 when the last status check of the open devices went through the device
// list (1 at start), 0 when it ran privately. Sends post the console's list reload and
// update device-list records only while it is 1.
int32_t LastCheckThroughList();
void SetLastCheckThroughList(int32_t through_list);

}  // namespace unitconf
