// Test support: the setting tree of one device as the catalog describes its model, made the
// way the tree builder makes it for a single open device: the pages of the device,
// network-card and wireless descriptions, each page's items with their type records,
// setting-info texts and selection lists, through the configurator's function tables and the
// catalog's OID-data exports.
#pragma once

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/device_record.h"
#include "oidcatalog/oidcatalog_exports.h"
#include "platform/library.h"
#include "platform/text.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf::testing_tree {

// The OID-data exports of the catalog (catalogue 0 device items, 1 network-card items).
class OidData {
 public:
  // If the library does not load, the three pointers keep their null initialisers and ok() reports
  // false.
  OidData() : module_(plat::LoadLibraryByName("oidcatalog")) {
    if (module_ == nullptr) return;
    type_of_ = reinterpret_cast<Get_OidType_Fn>(plat::GetLibraryExport(module_, "Get_OidType"));
    size_of_ = reinterpret_cast<Get_SettingInfoSize_Fn>(
        plat::GetLibraryExport(module_, "Get_SettingInfoSize"));
    text_of_ = reinterpret_cast<Get_SettingInfo_Fn>(
        plat::GetLibraryExport(module_, "Get_SettingInfo"));
  }
  ~OidData() {
    if (module_ != nullptr) plat::FreeLibraryModule(module_);
  }
  // Check this before using the other methods: they call the export pointers without testing them.
  bool ok() const { return type_of_ && size_of_ && text_of_; }

  bool TypeOf(int32_t catalogue, int32_t item_id, OidTypeInfo* info) const {
    return type_of_(catalogue, item_id, info) == 0;
  }
  // The first setting-info text without carriage returns and line feeds, as wide text.
  std::u16string SettingInfoOf(int32_t catalogue, int32_t item_id) const {
    // The export is asked twice: once for the size, then for the text itself. A failure of either
    // call, or a size of zero or less, gives an empty string.
    int32_t size = 0;
    if (size_of_(catalogue, item_id, 2, &size) != 0 || size <= 0) return u"";
    // The extra zeroed byte keeps the text terminated even if the export fills the whole size. A
    // size of 10 allocates 11 bytes.
    std::vector<char> text(static_cast<size_t>(size) + 1, '\0');
    if (text_of_(catalogue, item_id, 2, size, text.data()) != 0) return u"";
    std::u16string wide = plat::ToUtf16(text.data());
    std::erase_if(wide, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    return wide;
  }

 private:
  void* module_;
  Get_OidType_Fn type_of_ = nullptr;
  Get_SettingInfoSize_Fn size_of_ = nullptr;
  Get_SettingInfo_Fn text_of_ = nullptr;
};

// A count function followed by its list function: the list, or empty on failure.
template <class CountFn, class ListFn>
std::vector<int32_t> ReadList(CountFn count_of, ListFn list_of) {
  // These exports report failure with a negative result, so zero and positive results both count
  // as success. A count of zero returns early and the list function is not called.
  int32_t count = 0;
  if (count_of(&count) < 0 || count <= 0) return {};
  // The vector is sized from the count and never shrunk. With a count of 3 the list function gets
  // room for 3 numbers, and an entry it leaves unwritten stays 0.
  std::vector<int32_t> list(static_cast<size_t>(count));
  if (list_of(count, list.data()) < 0) return {};
  return list;
}

// One item of a page: type record, text and selection list, then the leaf.
inline void AddItem(const OidData& oid, int32_t catalogue, int32_t item_id,
                    std::vector<int32_t> selection, InterTreeNode* page) {
  // An unknown item is a non-fatal test failure: the page goes without that leaf and the caller
  // carries on with the next item.
  OidTypeInfo info{};
  if (!oid.TypeOf(catalogue, item_id, &info)) {
    ADD_FAILURE() << "item " << item_id << " is not in catalogue " << catalogue;
    return;
  }
  page->AddLeaf(info, oid.SettingInfoOf(catalogue, item_id), std::move(selection), u"", 0);
}

// Works from the top down: the page numbers for the device's keys, then the items of each page,
// then the selection values of each item. Nodes are added in the order the catalog lists them.
inline void AddDeviceCategory(const OidData& oid, const DeviceRecord& r, InterTreeNode* root) {
  DeviceInfoManagerWrapper table;
  // A fatal assertion leaves only this function, so AddModelCategories still goes on to the other
  // categories after a failure here.
  ASSERT_TRUE(table.IsLoaded());
  // The category is added before the pages are known, so it exists even when the catalog lists
  // none.
  InterTreeNode* category = root->AddChildNode(kDeviceCategory, u"", 1);
  const char* k1 = r.descriptionText;
  const char* k2 = r.modelName;
  const char* k3 = r.itemText5018;
  const char* type = r.nicText;
  const std::vector<int32_t> pages = ReadList(
      [&](int32_t* n) { return table.GetNumOfPage(k1, k2, k3, r.deviceKind, r.settingBytes, type, n); },
      [&](int32_t n, int32_t* out) {
        return table.GetPageNumList(k1, k2, k3, r.deviceKind, r.settingBytes, type, n, out);
      });
  for (int32_t page_id : pages) {
    InterTreeNode* page = category->AddChildNode(page_id, u"", 0);
    const std::vector<int32_t> items = ReadList(
        [&](int32_t* n) { return table.GetNumOfOidResource(k1, k2, k3, r.deviceKind, type, page_id, n); },
        [&](int32_t n, int32_t* out) {
          return table.GetOidResourceIdList(k1, k2, k3, r.deviceKind, type, page_id, n, out);
        });
    for (int32_t item : items) {
      // An item without selection values gets an empty list from ReadList and is still added.
      AddItem(oid, 0, item,
              ReadList([&](int32_t* n) {
                         return table.GetNumOfSelectedOidValue(k1, k2, k3, r.deviceKind, type, item, n);
                       },
                       [&](int32_t n, int32_t* out) {
                         return table.GetSelectedOidValue(k1, k2, k3, r.deviceKind, type, item, n, out);
                       }),
              page);
    }
  }
}

// Follows the same steps as the device category but with other keys: the model name and
// itemText5018 give way to itemText82. The record's capabilities go only into the item queries, so
// they can affect which items a page holds but not which pages are asked for.
inline void AddNetworkCategory(const OidData& oid, const DeviceRecord& r, InterTreeNode* root) {
  // This is a reference to a table held by ProcessCatalogTables, whereas the device category makes
  // a wrapper of its own for the call.
  NICInfoManagerWrapper& table = ProcessCatalogTables::Nic();
  ASSERT_TRUE(table.IsLoaded());
  InterTreeNode* category = root->AddChildNode(kNetworkCategory, u"", 1);
  const char* k1 = r.descriptionText;
  const char* type = r.nicText;
  const char* nic1 = r.itemText82;
  const std::vector<int32_t> pages = ReadList(
      [&](int32_t* n) { return table.GetNumOfPage(k1, type, nic1, r.deviceKind, r.settingBytes, n); },
      [&](int32_t n, int32_t* out) {
        return table.GetPageNumList(k1, type, nic1, r.deviceKind, r.settingBytes, n, out);
      });
  for (int32_t page_id : pages) {
    InterTreeNode* page = category->AddChildNode(page_id, u"", 0);
    const std::vector<int32_t> items = ReadList(
        [&](int32_t* n) {
          return table.GetNumOfOidResource(k1, type, nic1, r.deviceKind, r.capabilities, page_id, n);
        },
        [&](int32_t n, int32_t* out) {
          return table.GetOidResourceIdList(k1, type, nic1, r.deviceKind, r.capabilities, page_id, n, out);
        });
    for (int32_t item : items) {
      // Catalogue 1 holds the network-card items. Looking the number up in catalogue 0 would
      // search the device items instead.
      AddItem(oid, 1, item,
              ReadList([&](int32_t* n) {
                         return table.GetNumOfSelectedOidValue(k1, type, nic1, r.deviceKind, item, n);
                       },
                       [&](int32_t n, int32_t* out) {
                         return table.GetSelectedOidValue(k1, type, nic1, r.deviceKind, item, n, out);
                       }),
              page);
    }
  }
}

inline void AddWirelessCategory(const OidData& oid, const DeviceRecord& r, InterTreeNode* root) {
  WNCInfoManagerWrapper& table = ProcessCatalogTables::Wnc();
  ASSERT_TRUE(table.IsLoaded());
  const char* k1 = r.descriptionText;
  const char* type = r.nicText;
  const char* nic1 = r.itemText82;
  const std::vector<int32_t> pages = ReadList(
      [&](int32_t* n) { return table.GetNumOfPage(k1, type, nic1, r.deviceKind, r.settingBytes, n); },
      [&](int32_t n, int32_t* out) {
        return table.GetPageNumList(k1, type, nic1, r.deviceKind, r.settingBytes, n, out);
      });
  // Unlike the other two categories, this one is added only once a page is found, so a device
  // without wireless pages gets no wireless node at all.
  if (pages.empty()) return;
  InterTreeNode* category = root->AddChildNode(kWirelessCategory, u"", 1);
  for (int32_t page_id : pages) {
    InterTreeNode* page = category->AddChildNode(page_id, u"", 0);
    const std::vector<int32_t> items = ReadList(
        [&](int32_t* n) { return table.GetNumOfOidResource(k1, type, nic1, r.deviceKind, page_id, n); },
        [&](int32_t n, int32_t* out) {
          return table.GetOidResourceIdList(k1, type, nic1, r.deviceKind, page_id, n, out);
        });
    for (int32_t item : items) {
      // Wireless items are looked up in catalogue 1 as well, together with the network-card items.
      AddItem(oid, 1, item,
              ReadList([&](int32_t* n) {
                         return table.GetNumOfSelectedOidValue(k1, type, nic1, r.deviceKind, item, n);
                       },
                       [&](int32_t n, int32_t* out) {
                         return table.GetSelectedOidValue(k1, type, nic1, r.deviceKind, item, n, out);
                       }),
              page);
    }
  }
}

// The device's whole tree: device settings, and for the maker's kinds 1 and 2 the network
// interface and (when the catalog describes one) the wireless settings.
inline void AddModelCategories(const OidData& oid, const DeviceRecord& r, InterTreeNode* root) {
  // The order of the calls fixes the order of the root's children, and tests rely on it: device at
  // index 0, network interface at 1, wireless at 2. A record of kind 4, for example, gets the
  // device category alone.
  AddDeviceCategory(oid, r, root);
  if (r.deviceKind == 1 || r.deviceKind == 2) {
    AddNetworkCategory(oid, r, root);
    AddWirelessCategory(oid, r, root);
  }
}

// Every page below the node, depth first.
inline void CollectPages(InterTreeNode* node, std::vector<InterTreeNode*>* pages) {
  // A node that holds leaves is itself a page, so the walk stops there. Pages are appended in tree
  // order and the vector is not cleared, so pass an empty one to get this subtree alone.
  if (node->hasLeaves == 1) {
    pages->push_back(node);
    return;
  }
  for (auto& child : node->children) {
    if (InterTreeNode* inner = child->AsInner()) CollectPages(inner, pages);
  }
}

}  // namespace unitconf::testing_tree
