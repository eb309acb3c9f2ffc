// Building the setting tree of the open devices from the catalog: the categories 10 (device
// settings), 11 (network interface), 15 (the print server's own pages) and 17 (wireless), their pages and items, each list
// merged over several open devices in the first device's order; and the SettingModel the
// program installs (tree build, page reads, edit states, value texts, device pictures).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "unitconf/items/setting_model.h"
#include "unitconf/items/setting_tree.h"

struct DeviceRecord;

namespace unitconf {

// Setting bytes of a device record (from its status check) that open categories and pages:
// the wireless interface (the builder's wireless category), and wired 802.1x (the catalog's
// condition of the network card's page 42).
inline constexpr size_t kWirelessSupportByte = 32;
inline constexpr size_t kWired8021xSupportByte = 34;

class DeviceInfoManagerWrapper;

// Merges one device's list into `merged`: the first device's list as it is, each later
// device keeping only the entries it lists too. A later empty list keeps `merged` unless
// `empty_clears`.
void MergeDeviceList(const std::vector<int32_t>& device_list, bool first, bool empty_clears,
                     std::vector<int32_t>* merged);

// The categories of the open devices below `root`, then the device-settings values of the
// device at read_index. The first negative result of a category, else the read's result.
int BuildSettingTree(const std::vector<std::u16string>& device_ids,
                     const std::vector<DeviceRecord>& records, int32_t read_index,
                     InterTreeNode* root);

int BuildDeviceCategory(const std::vector<DeviceRecord>& records, InterTreeNode* category);
int BuildNetworkCategory(const std::vector<DeviceRecord>& records, InterTreeNode* category);
int BuildWirelessCategory(const std::vector<DeviceRecord>& records, InterTreeNode* category);
// The print server's own pages (one open device): one page per text of its string table,
// named by it, each with the fixed items of such pages that every open device supports.
// The string table's result (2: the device has none, no pages); negative on failure.
int BuildPrivateMibCategory(const std::vector<std::u16string>& device_ids,
                            const std::vector<DeviceRecord>& records, InterTreeNode* category);
int AddPrivateMibPageLeaves(const std::vector<DeviceRecord>& records, InterTreeNode* page);

// Reads one device's values into the subtree through the installed settings engine.
int ReadPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                     InterTreeNode* node, int32_t flag);

// The file name of the device's picture (rosterlib's Get_DeviceImageInfo); empty with
// *found 0 when there is none.
std::u16string GetDeviceImageName(const std::u16string& device_id, bool* found);

class CatalogSettingModel : public SettingModel {
 public:
  int BuildSettingTree(const std::vector<std::u16string>& device_ids,
                       const std::vector<DeviceRecord>& records, int32_t read_index,
                       InterTreeNode* root) override;
  int ReadPageSettings(const std::u16string& device_id, const DeviceRecord& record,
                       InterTreeNode* node, int32_t progress_flag) override;
  int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode* page,
                           const std::u16string& page_key) override;
  std::u16string FormatItemValue(LeafTreeNode* item, InterTreeNode* page, int32_t read_values,
                                 const std::u16string& key) override;
  std::u16string GetDeviceImageName(const std::u16string& device_id, bool* found) override;
};

}  // namespace unitconf
