// The fixed tables of setting items whose behaviour the device data catalog does not carry:
// item groups edited and sent together, items never shown, saved or read back, items that
// make the device restart, pages that behave specially, and the messages that explain a
// refused value. InitSettingTables fills them once at start-up, before any device opens;
// afterwards they are only read (from the window thread and the worker), so no lock
// guards them.
//
// A table for category 10 is consulted only for items of category-10 pages; a "Nic" table
// only for pages of categories 11, 15 and 17. Item 1010 belongs to no group.
#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace unitconf {

using ItemIdSet = std::set<int32_t>;
using PageSet = std::set<std::pair<int32_t, int32_t>>;      // (categoryId, pageId)
using ItemGroups = std::map<int32_t, std::vector<int32_t>>;  // master to members, in order
using FeatureCodes = std::set<int16_t>;

struct SettingItemTables {
  ItemGroups DeviceItemGroups;  // category 10
  ItemGroups NicItemGroups;     // categories 11 and 17
  // Feature codes to the device items they concern, in key order (3/5/47, 4, 6, 8, 10).
  std::map<FeatureCodes, std::set<int16_t>> FeatureItemTable;

  ItemIdSet ClosingDeviceItems;           // sent at once by their panes; the device restarts
  ItemIdSet ClosingNicItems;
  ItemIdSet RereadDeviceItems;            // their page is read again after an immediate send
  ItemIdSet RereadNicItems;
  ItemIdSet HiddenDeviceItems;            // never listed (56 ids)
  ItemIdSet HiddenNicItems;               // none
  ItemIdSet NotSavedDeviceItems;          // never written into a settings file
  ItemIdSet NotSavedNicItems;             // (48 ids)
  ItemIdSet BlankAfterReadDeviceItems;    // a read leaves the set value empty, not to be sent
  ItemIdSet BlankAfterReadNicItems;       // the 48 ids of NotSavedNicItems
  ItemIdSet ConfirmOnLoadNicItems;        // a differing settings-file value needs a yes
  ItemIdSet RefusalIsSuccessDeviceItems;  // a send status of 3 counts as 0
  ItemIdSet ListedDeviceItems;            // also stored in the device list after a send
  ItemIdSet ListedNicItems;
  ItemIdSet AddressChangeNicItems;        // a changed value is confirmed; the program closes
  ItemIdSet CommitNicItems;               // confirmed; the send ends with the closing command
  ItemIdSet SendNoticeDeviceItems;        // "PRO000100011" is shown before the send
  ItemIdSet SendNoticeNicItems;           // (116 ids)

  PageSet PagesWithoutCheckBox;   // no check box; the check commands mark the page as a whole
  PageSet PagesUnderPage22;       // shown below page 22 of category 10
  PageSet WholePageSummaryPages;  // shown whole in a read-only pane
  PageSet DeferredSendPages;      // sent after every other page

  // A read value taken as another (item 61: "25" is taken as "5").
  std::map<int32_t, std::pair<std::u16string, std::u16string>> ReadValueReplacements;
  // The message ids whose texts are joined into one notice after a send status of 3.
  std::map<int32_t, std::vector<std::string>> RefusedValueMessages;
};

// Fills every table; FeatureItemTable is emptied first. Called once, before any device opens.
void InitSettingTables();

// The process's tables (empty until InitSettingTables ran).
const SettingItemTables& SettingTables();

}  // namespace unitconf
