// The engine against the simulated fleet with the real paramtool: the trees of our models
// read page by page, values changed and sent and found again by a fresh read, settings files
// moved between two multifunction devices, the print server's password, the SNMPv3-only
// device, the silent address and the console's reload message.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <set>

#include "common/shared_names.h"
#include "engine_fleet.h"
#include "model_tree.h"
#include "platform/text.h"
#include "platform/window_message.h"
#include "testsupport/device_lock.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/oid_snapshot.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/engine/snmp_mg_access.h"
#include "unitconf/shell/snmp_access.h"
#include "unitconf/values/item_edit_state.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/shell_services.h"
#include "unitconf/values/date_texts.h"
#include "unitconf/values/descriptor_resolution.h"
#include "unitconf/values/value_text.h"
#include "winkit/scripted_interaction.h"

namespace unitconf::testing_fleet {
namespace {

class EngineFleetTest : public EngineFleetListTest {
 protected:

  // The device's tree as the builder makes it for one open device.
  void MakeTree(const DeviceRecord& record, InterTreeNode* root) {
    testing_tree::OidData oid;
    ASSERT_TRUE(oid.ok());
    testing_tree::AddModelCategories(oid, record, root);
  }
  static std::vector<InterTreeNode*> Pages(InterTreeNode* root) {
    std::vector<InterTreeNode*> pages;
    testing_tree::CollectPages(root, &pages);
    return pages;
  }
  static LeafTreeNode* Leaf(InterTreeNode* root, int32_t category, int32_t page, uint32_t item) {
    for (InterTreeNode* p : Pages(root)) {
      if (p->categoryId != category || p->pageId != page) continue;
      for (auto& child : p->children) {
        LeafTreeNode* leaf = child->AsLeaf();
        if (leaf->ItemId() == item) return leaf;
      }
    }
    return nullptr;
  }
  static void Print(const char* what, InterTreeNode* root) {
    for (InterTreeNode* p : Pages(root)) {
      for (auto& child : p->children) {
        const LeafTreeNode* leaf = child->AsLeaf();
        std::cout << what << " " << p->categoryId << "/" << p->pageId << " read " << p->valuesRead
                  << " item " << leaf->ItemId() << " GUI " << leaf->GuiType();
        for (const auto& [key, value] : leaf->readValues) {
          std::cout << " [" << plat::FromUtf16(key) << "]=" << plat::FromUtf16(value);
        }
        std::cout << "\n";
      }
    }
  }
  // A value set as a pane sets it: the set value, marked to be sent and changed, checked
  // with its page and the page's category.
  static void Change(InterTreeNode* root, int32_t category, int32_t page, uint32_t item,
                     const std::u16string& value) {
    LeafTreeNode* leaf = Leaf(root, category, page, item);
    ASSERT_NE(leaf, nullptr) << category << "/" << page << " item " << item;
    leaf->setValues[u"0"] = value;
    leaf->setFlags[u"0"] = 1;
    leaf->changedFlags[u"0"] = 1;
    leaf->changed = 1;
    leaf->checked = 1;
    for (InterTreeNode* p : Pages(root)) {
      if (p->categoryId != category || p->pageId != page) continue;
      p->checked = 1;
    }
    for (auto& child : root->children) {
      InterTreeNode* c = child->AsInner();
      if (c->categoryId == category) c->checked = 1;
    }
  }
  static std::u16string ReadValue(InterTreeNode* root, int32_t category, int32_t page,
                                  uint32_t item) {
    LeafTreeNode* leaf = Leaf(root, category, page, item);
    if (leaf == nullptr) return u"(no item)";
    auto value = leaf->readValues.find(u"0");
    return value != leaf->readValues.end() ? value->second : u"(no value)";
  }
  int ReadAll(const DeviceRecord& record, InterTreeNode* root) {
    int32_t total = 0, count = 0;
    return engine_.ReadDeviceSettings(IdOf(record), record, root, &total, &count, 1);
  }

};

TEST_F(EngineFleetTest, EveryPageOfOurModelsIsRead) {
  for (const char* personality : {"printer", "mfp", "printserver"}) {
    const DeviceRecord* record = Find(fleet_.Of(personality));
    ASSERT_NE(record, nullptr) << personality;
    InterTreeNode root(kRootCategory, -1, u"", 0);
    MakeTree(*record, &root);
    int32_t total = 0, count = 0;
    EXPECT_EQ(engine_.ReadDeviceSettings(IdOf(*record), *record, &root, &total, &count, 1), 0)
        << personality;
    EXPECT_EQ(count, total) << personality;
    Print(personality, &root);
    for (InterTreeNode* page : Pages(&root)) {
      EXPECT_EQ(page->valuesRead, 1) << personality << " " << page->categoryId << "/" << page->pageId;
    }
    EXPECT_EQ(root.valuesRead, 1) << personality;
  }
  EXPECT_TRUE(ui_.MessageIds().empty());
}

// A text item of the device pages that no other suite reads: the second administrator
// address, empty on every fleet device.
constexpr uint32_t kSpareText = 5251;

// Values of the three categories changed as a pane changes them, sent, and read again: on
// the field's multifunction device, which serves its network-card and wireless settings
// too (it stands in the list as the listed multifunction device, whose model it is).
TEST_F(EngineFleetTest, ChangedValuesAreSentAndFoundByAFreshRead) {
  const DeviceRecord* listed = Find(fleet_.Of("mfp"));
  ASSERT_NE(listed, nullptr);
  DeviceRecord full = *listed;
  std::snprintf(full.ipAddress, sizeof full.ipAddress, "%s", fleet_.Field("fullmfp").address.c_str());
  // The network dialogs' tests write the same wireless settings.
  testsupport::DeviceLock lock(fleet_.Field("fullmfp").address);
  const DeviceRecord* record = &full;
  InterTreeNode root(kRootCategory, -1, u"", 0);
  MakeTree(*record, &root);
  ASSERT_EQ(ReadAll(*record, &root), 0);
  Print("fullmfp", &root);
  struct Changed {
    int32_t category, page;
    uint32_t item;
    std::u16string value;
  };
  // A text (a second administrator address, which no other suite reads), a choice of the
  // network card (DHCP) and the wireless network's name.
  // The location is a listed item: its sent value goes into the device list too.
  std::vector<Changed> changes = {{kDeviceCategory, 4, kSpareText, u"cfg10"},
                                  {kDeviceCategory, 1, 16, u"cfg-floor"},
                                  {kNetworkCategory, 1, 15, u"1"},
                                  {kWirelessCategory, 2, 423, u"cfg17"}};
  std::vector<Changed> originals;
  for (const Changed& c : changes) {
    originals.push_back({c.category, c.page, c.item, ReadValue(&root, c.category, c.page, c.item)});
    Change(&root, c.category, c.page, c.item, c.value);
  }
  plat::MessageWindow console;
  ASSERT_TRUE(console.Open(names::kConsoleWindowClass));
  EXPECT_EQ(engine_.SendAllSettings(IdOf(*record), *record, &root, "", 1, 0), 0);
  EXPECT_TRUE(ui_.MessageIds().empty());
  for (const Changed& c : changes) {
    LeafTreeNode* leaf = Leaf(&root, c.category, c.page, c.item);
    EXPECT_EQ(leaf->combinedStatus, 0) << c.item;
  }
  // The listed item is in the device list; the console is told to reload its list.
  list_ = ReadList();
  const DeviceRecord* stored = Find(fleet_.Of("mfp"));
  ASSERT_NE(stored, nullptr);
  EXPECT_STREQ(stored->itemText16, "cfg-floor");
  plat::WindowMessage message;
  ASSERT_TRUE(console.Receive(&message, 2000));
  EXPECT_EQ(message.msg, names::kDeviceListReloadMessage);

  InterTreeNode fresh(kRootCategory, -1, u"", 0);
  MakeTree(*record, &fresh);
  ASSERT_EQ(ReadAll(*record, &fresh), 0);
  for (const Changed& c : changes) EXPECT_EQ(ReadValue(&fresh, c.category, c.page, c.item), c.value);

  // A check that did not go through the device list: no reload message. The send puts the
  // device's values back as they were.
  SetLastCheckThroughList(0);
  for (const Changed& c : originals) Change(&root, c.category, c.page, c.item, c.value);
  EXPECT_EQ(engine_.SendAllSettings(IdOf(*record), *record, &root, "", 1, 0), 0);
  EXPECT_FALSE(console.Receive(&message, 300));
}

// A settings file saved from one multifunction device, loaded into another and sent there.
TEST_F(EngineFleetTest, ASettingsFileMovesValuesToAnotherDeviceOfTheModel) {
  const DeviceRecord* first = Find(fleet_.Of("mfp", 0));
  const DeviceRecord* second = Find(fleet_.Of("mfp", 1));
  const DeviceRecord* printer = Find(fleet_.Of("printer"));
  ASSERT_NE(first, nullptr);
  ASSERT_NE(second, nullptr);
  InterTreeNode source(kRootCategory, -1, u"", 0);
  MakeTree(*first, &source);
  ASSERT_EQ(ReadAll(*first, &source), 0);
  const uint32_t item = kSpareText;
  const int32_t page_id = 4;
  Change(&source, kDeviceCategory, page_id, item, u"from-file");
  ASSERT_EQ(engine_.SendAllSettings(IdOf(*first), *first, &source, "", 1, 0), 0);
  InterTreeNode reread(kRootCategory, -1, u"", 0);
  MakeTree(*first, &reread);
  ASSERT_EQ(ReadAll(*first, &reread), 0);
  // The file keeps the checked item only: the other values (the device's name among them)
  // stay the second device's own, as other suites expect them.
  Change(&reread, kDeviceCategory, page_id, item, ReadValue(&reread, kDeviceCategory, page_id, item));
  const std::u16string path = plat::ToUtf16(install_.UserFolder() + "mfp.uxs");
  ASSERT_EQ(engine_.WriteSettingsFile(*first, &reread, path, 1), 0);

  InterTreeNode target(kRootCategory, -1, u"", 0);
  MakeTree(*second, &target);
  ASSERT_EQ(ReadAll(*second, &target), 0);
  EXPECT_EQ(engine_.ReadSettingsFile({*second, *printer}, &target, path), -3);
  ASSERT_EQ(engine_.ReadSettingsFile({*second}, &target, path), 0);
  EXPECT_EQ(Leaf(&target, kDeviceCategory, page_id, item)->setValues[u"0"], u"from-file");
  ASSERT_EQ(engine_.SendAllSettings(IdOf(*second), *second, &target, "", 1, 0), 0);
  InterTreeNode check(kRootCategory, -1, u"", 0);
  MakeTree(*second, &check);
  ASSERT_EQ(ReadAll(*second, &check), 0);
  EXPECT_EQ(ReadValue(&check, kDeviceCategory, page_id, item), u"from-file");
  // Both devices get their empty value back.
  for (auto [r, tree] : {std::pair{first, &reread}, std::pair{second, &check}}) {
    Change(tree, kDeviceCategory, page_id, item, u"");
    EXPECT_EQ(engine_.SendAllSettings(IdOf(*r), *r, tree, "", 1, 0), 0);
  }
}

// The print server's pages go with its password on paramtool's standard input; the SNMPv3-
// only device is read over SNMPv3; the silent address gives no answer.
TEST_F(EngineFleetTest, PasswordsSnmpV3AndSilence) {
  const DeviceRecord* server = Find(fleet_.Of("printserver"));
  ASSERT_NE(server, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  MakeTree(*server, &root);
  ASSERT_EQ(ReadAll(*server, &root), 0);
  // The contact text, put back afterwards.
  constexpr uint32_t kContact = 5004;
  const std::u16string contact = ReadValue(&root, kDeviceCategory, 1, kContact);
  Change(&root, kDeviceCategory, 1, kContact, u"ps-set");
  EXPECT_EQ(engine_.SendAllSettings(IdOf(*server), *server, &root, "psadmin", 1, 0), 0);
  EXPECT_EQ(Leaf(&root, kDeviceCategory, 1, kContact)->combinedStatus, 0);
  InterTreeNode reread(kRootCategory, -1, u"", 0);
  MakeTree(*server, &reread);
  ASSERT_EQ(ReadAll(*server, &reread), 0);
  EXPECT_EQ(ReadValue(&reread, kDeviceCategory, 1, kContact), u"ps-set");
  Change(&reread, kDeviceCategory, 1, kContact, contact);
  EXPECT_EQ(engine_.SendAllSettings(IdOf(*server), *server, &reread, "psadmin", 1, 0), 0);

  const DeviceRecord* v3 = Find(fleet_.v3_only.front());
  ASSERT_NE(v3, nullptr);
  uint8_t profile[kSnmpV3PartSize];
  ASSERT_EQ(GetCurrentSnmpProfile(profile), 0);
  EXPECT_EQ(ProbeAccessMode(*v3, IdOf(*v3), profile), kAccessV3);
  InterTreeNode v3_root(kRootCategory, -1, u"", 0);
  MakeTree(*v3, &v3_root);
  EXPECT_EQ(ReadAll(*v3, &v3_root), 0);
  EXPECT_EQ(v3_root.valuesRead, 1);

  DeviceRecord silent = *Find(fleet_.Of("printer"));
  std::snprintf(silent.ipAddress, sizeof silent.ipAddress, "%s", fleet_.silent_address.c_str());
  InterTreeNode silent_root(kRootCategory, -1, u"", 0);
  MakeTree(silent, &silent_root);
  EXPECT_EQ(ReadAll(silent, &silent_root), -1);
  EXPECT_EQ(ui_.MessageIds(), std::vector<std::string>{"MES000010101"});
}

// The snapshot of the device's identity objects, against the same objects read by gets.
TEST_F(EngineFleetTest, TheSnapshotHoldsTheDevicesAnswers) {
  const DeviceRecord* record = Find(fleet_.Of("mfp"));
  ASSERT_NE(record, nullptr);
  uint8_t profile[kSnmpV3PartSize];
  ASSERT_EQ(GetCurrentSnmpProfile(profile), 0);
  std::vector<int32_t> modes = {kAccessV1};
  ASSERT_EQ(WriteOidSnapshot(false, record->ipAddress, "", DeviceSnapshotName(), &modes, profile,
                             false, 10),
            0);
  std::ifstream in(install_.UserFolder() + DeviceSnapshotName(), std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_EQ(bytes.size(), 4330u);  // 162 bytes of head, then four objects
  auto int16_at = [&](size_t at) { return static_cast<int16_t>((uint8_t)bytes[at] | ((uint8_t)bytes[at + 1] << 8)); };
  auto int32_at = [&](size_t at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | (uint8_t)bytes[at + i];
    return static_cast<int32_t>(v);
  };
  EXPECT_EQ(static_cast<uint16_t>(int16_at(0)), 0xFFFE);
  EXPECT_EQ(int16_at(2), 1);   // version 1 answered
  EXPECT_EQ(int16_at(4), 0);
  EXPECT_EQ(int16_at(6), 10);
  EXPECT_EQ(std::memcmp(bytes.data() + 8, profile, 120), 0);
  EXPECT_EQ(int16_at(128), 0);  // not UTF-8
  EXPECT_EQ(int16_at(130), 1);  // answered over IPv4
  EXPECT_EQ(int16_at(132), 0);
  const int32_t n = int32_at(134);
  ASSERT_EQ(n, 4);
  ASSERT_EQ(int32_at(138), 255);
  const size_t results = 162 + 4 * n + 4 * n + n;
  const size_t answers = results + n + n * 256;
  for (int32_t i = 0; i < n; ++i) {
    OidMessEntry entry;
    std::memcpy(&entry, bytes.data() + answers + i * sizeof entry, sizeof entry);
    const uint8_t result = static_cast<uint8_t>(bytes[results + i]);
    std::vector<SNMPVarBind> get = {SNMPVarBind(entry.oid, 0, 0)};
    SnmpRequestTarget target;
    target.address = record->ipAddress;
    target.wait = 2;
    const int answered = snmp_.GetRequest(&get, target);
    if (result == 2) {
      EXPECT_EQ(answered, 2) << entry.oid;
      continue;
    }
    ASSERT_EQ(result, 0) << entry.oid;
    ASSERT_EQ(answered, 0) << entry.oid;
    const std::string expected =
        get[0].type == 2 ? std::to_string(get[0].integerValue)
                         : std::string(reinterpret_cast<const char*>(get[0].value), get[0].valueLength);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(entry.value), entry.number), expected) << entry.oid;
  }
  std::remove((install_.UserFolder() + DeviceSnapshotName()).c_str());
}

// The builder: one device of each model, and two and three open devices with merged lists.
TEST_F(EngineFleetTest, TheBuilderMakesTheTreesOfOneAndOfSeveralDevices) {
  CatalogSettingModel model;
  ScopedSeam<SettingsEngine> use_engine(engine_);
  for (const char* personality : {"printer", "mfp", "printserver"}) {
    const DeviceRecord* record = Find(fleet_.Of(personality));
    ASSERT_NE(record, nullptr);
    InterTreeNode built(kRootCategory, -1, u"", 0);
    EXPECT_EQ(model.BuildSettingTree({IdOf(*record)}, {*record}, 0, &built), 0) << personality;
    InterTreeNode expected(kRootCategory, -1, u"", 0);
    MakeTree(*record, &expected);
    std::vector<InterTreeNode*> built_pages = Pages(&built), expected_pages = Pages(&expected);
    // The print server's own pages come with a single device of kind 1 (their items are
    // shown in PrintServerPagesAreBuiltReadAndSent).
    const auto server_pages = std::erase_if(built_pages, [](InterTreeNode* p) {
      return p->categoryId == kPrivateMibCategory;
    });
    EXPECT_EQ(server_pages, record->deviceKind == 1 ? 3u : 0u) << personality;
    // Category 10 drops its pages of nothing but GUI-16 items; the wireless pages come
    // only with the record's wireless support byte.
    const bool wireless = record->settingBytes[32] != 0;
    std::erase_if(expected_pages, [&](InterTreeNode* p) {
      if (p->categoryId == kWirelessCategory) return !wireless;
      return p->categoryId == kDeviceCategory &&
             std::none_of(p->children.begin(), p->children.end(), [](auto& c) { return c->AsLeaf()->GuiType() != 16; });
    });
    ASSERT_EQ(built_pages.size(), expected_pages.size()) << personality;
    for (size_t i = 0; i < built_pages.size(); ++i) {
      EXPECT_EQ(built_pages[i]->categoryId, expected_pages[i]->categoryId);
      EXPECT_EQ(built_pages[i]->pageId, expected_pages[i]->pageId);
    }
    // The device settings were read.
    EXPECT_EQ(built.children.front()->AsInner()->valuesRead, 1) << personality;
  }
  // Two and three open devices: the pages and items every one of them has.
  const DeviceRecord* mfp1 = Find(fleet_.Of("mfp", 0));
  const DeviceRecord* mfp2 = Find(fleet_.Of("mfp", 1));
  const DeviceRecord* printer = Find(fleet_.Of("printer"));
  InterTreeNode two(kRootCategory, -1, u"", 0);
  EXPECT_EQ(model.BuildSettingTree({IdOf(*mfp1), IdOf(*mfp2)}, {*mfp1, *mfp2}, 1, &two), 0);
  InterTreeNode three(kRootCategory, -1, u"", 0);
  EXPECT_EQ(model.BuildSettingTree({IdOf(*mfp1), IdOf(*mfp2), IdOf(*printer)},
                                   {*mfp1, *mfp2, *printer}, 0, &three), 0);
  for (InterTreeNode* root : {&two, &three}) {
    for (auto& category : root->children) {
      EXPECT_NE(category->AsInner()->categoryId, kWirelessCategory);  // one device only
    }
  }
  std::set<std::pair<int32_t, int32_t>> printer_pages;
  InterTreeNode printer_tree(kRootCategory, -1, u"", 0);
  MakeTree(*printer, &printer_tree);
  for (InterTreeNode* p : Pages(&printer_tree)) printer_pages.insert({p->categoryId, p->pageId});
  for (InterTreeNode* p : Pages(&three)) {
    EXPECT_EQ(printer_pages.count({p->categoryId, p->pageId}), 1u) << p->categoryId << "/" << p->pageId;
  }
  Print("three", &three);
}

InterTreeNode* Category(InterTreeNode* root, int32_t category) {
  for (auto& child : root->children) {
    if (child->AsInner()->categoryId == category) return child->AsInner();
  }
  return nullptr;
}

// A print-server page's value as a pane sets it: under the page's key.
void ChangeOnPage(InterTreeNode* category, InterTreeNode* page, LeafTreeNode* leaf,
                  const std::u16string& value) {
  const std::u16string key = PageValueKey(*page);
  leaf->setValues[key] = value;
  leaf->setFlags[key] = 1;
  leaf->changedFlags[key] = 1;
  leaf->changed = leaf->checked = page->checked = category->checked = 1;
}

// The print server's own pages of a kind-1 device: named by its string table, the fixed
// items its support bytes allow (item 201 only with the extended settings), read by the
// engine's own SNMP reads under the page number, and a changed value sent and read again.
TEST_F(EngineFleetTest, PrintServerPagesAreBuiltReadAndSent) {
  CatalogSettingModel model;
  ScopedSeam<SettingsEngine> use_engine(engine_);
  for (const char* personality : {"printer", "mfp"}) {
    const DeviceRecord* record = Find(fleet_.Of(personality, 1));
    ASSERT_NE(record, nullptr) << personality;
    InterTreeNode root(kRootCategory, -1, u"", 0);
    ASSERT_EQ(model.BuildSettingTree({IdOf(*record)}, {*record}, 0, &root), 0) << personality;
    InterTreeNode* server = Category(&root, kPrivateMibCategory);
    ASSERT_NE(server, nullptr) << personality;
    ASSERT_EQ(server->children.size(), 3u);
    const std::vector<std::u16string> names = {u"General", u"TCP/IP", u"Protocols"};
    for (size_t n = 0; n < names.size(); ++n) EXPECT_EQ(server->children[n]->AsInner()->name, names[n]);
    // The fixed items by the record's support bytes (one device: item 192 is there).
    const uint8_t* bytes = record->settingBytes;
    std::vector<uint32_t> expected = {204, 526, 192};
    for (auto [item, byte] : {std::pair{193u, 6}, {194u, -1}, {195u, 5}, {196u, 0}, {197u, 1},
                              {198u, 2}, {199u, 6}, {200u, 4}}) {
      if (byte < 0 || bytes[byte] == 1) expected.push_back(item);
    }
    if (bytes[3] == 1 || bytes[7] == 1) expected.push_back(201);
    if (bytes[9] == 1) expected.push_back(202);
    for (uint32_t item : {203u, 569u, 207u, 208u, 205u, 206u}) expected.push_back(item);
    InterTreeNode* page2 = server->children[1]->AsInner();
    std::vector<uint32_t> items;
    for (auto& child : page2->children) items.push_back(child->AsLeaf()->ItemId());
    EXPECT_EQ(items, expected) << personality;

    int32_t total = 0, count = 0;
    ASSERT_EQ(engine_.ReadDeviceSettings(IdOf(*record), *record, server, &total, &count, 1), 0);
    EXPECT_EQ(count, 3);
    EXPECT_EQ(server->valuesRead, 1);
    Print(personality, &root);
    auto read = [&](uint32_t item, const std::u16string& key) {
      for (auto& child : page2->children) {
        LeafTreeNode* leaf = child->AsLeaf();
        if (leaf->ItemId() != item) continue;
        auto value = leaf->readValues.find(key);
        return value != leaf->readValues.end() ? value->second : u"(no value)";
      }
      return std::u16string(u"(no item)");
    };
    // Every column of the page settings table the page shows, as the device serves its row 2:
    // the title, enabled, the port 9100 + 2, the numbers 10 * 2 + column of columns 4 to 11, the
    // description, jobs, pages printed and the last job.
    const std::map<uint32_t, std::u16string> row2 = {
        {192, u"TCP/IP"}, {193, u"1"},  {194, u"9102"}, {195, u"24"},    {196, u"25"},   {197, u"26"},
        {198, u"27"},     {199, u"28"}, {200, u"29"},   {201, u"30"},    {202, u"31"},   {203, u"Page 2"},
        {569, u"200"},    {207, u"2000"}, {208, u"job-2"}};
    for (uint32_t item : expected) {
      const auto value = row2.find(item);
      if (value != row2.end()) {
        EXPECT_EQ(read(item, u"2"), value->second) << item;
      }
    }
    EXPECT_NE(read(204, u"0"), u"(no value)");
    EXPECT_EQ(read(206, u"3"), u"30");
    EXPECT_EQ(read(205, u"4"), u"4) Port 4");
    // The printer has no extended settings: its pages lose item 201.
    const bool extended = std::string(personality) == "mfp";
    EXPECT_EQ(read(526, u"0"), extended ? u"1" : u"0");
    if (!extended) {
      EXPECT_EQ(read(201, u"2"), u"(no item)");
    }

    LeafTreeNode* description = nullptr;
    for (auto& child : page2->children) {
      if (child->AsLeaf()->ItemId() == 203) description = child->AsLeaf();
    }
    ASSERT_NE(description, nullptr);
    const std::u16string before = read(203, u"2");
    ChangeOnPage(server, page2, description, u"cfg15");
    EXPECT_EQ(engine_.SendAllSettings(IdOf(*record), *record, &root, "", 1, 0), 0);
    EXPECT_EQ(description->combinedStatus, 0);
    EXPECT_EQ(page2->valuesRead, 0);  // read again before it is shown
    ASSERT_EQ(engine_.ReadDeviceSettings(IdOf(*record), *record, server, &total, &count, 1), 0);
    EXPECT_EQ(read(203, u"2"), u"cfg15");
    ChangeOnPage(server, page2, description, before);
    EXPECT_EQ(engine_.SendAllSettings(IdOf(*record), *record, &root, "", 1, 0), 0);
  }
  EXPECT_TRUE(ui_.MessageIds().empty());
}

// The string table and the port table against devices that lack them or do not answer, and
// the port table over SNMPv3 in one request per column.
TEST_F(EngineFleetTest, PrintServerTablesOfOtherDevices) {
  uint8_t profile[kSnmpV3PartSize];
  ASSERT_EQ(GetCurrentSnmpProfile(profile), 0);
  struct Case {
    const char* what;
    std::string address;
    int32_t mode;
    int expected;
  };
  const std::vector<Case> cases = {
      {"another maker's printer has no table", fleet_.Of("other").address, kAccessV1, 2},
      {"the silent address", fleet_.silent_address, kAccessV1, -1},
      {"over SNMPv3", fleet_.v3_only.front().address, kAccessV3, 0}};
  for (const Case& c : cases) {
    SnmpMGAccess access;
    std::vector<std::string> texts = {"left over"};
    EXPECT_EQ(access.GetStringTable(c.address, "", &texts, u"", {c.mode}, profile), c.expected)
        << c.what;
    EXPECT_EQ(texts.size(), c.expected == 0 ? 3u : 0u) << c.what;
  }
  SnmpMGAccess access;
  const std::string file = "tmp_ps_table.dat";
  ASSERT_EQ(access.ReadPrintServerTable(fleet_.v3_only.front().address, "", file, kAccessV3, profile), 0);
  std::ifstream in(install_.UserFolder() + file);
  const std::string lines((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(lines,
            "206,0,1,10\n206,0,2,20\n206,0,3,30\n206,0,4,40\n"
            "205,0,1,1) Port 1\n205,0,2,2) Port 2\n205,0,3,3) Port 3\n205,0,4,4) Port 4\n");
  std::remove((install_.UserFolder() + file).c_str());
  SnmpMGAccess silent;
  EXPECT_EQ(silent.ReadPrintServerTable(fleet_.silent_address, "", file, kAccessV1, profile), -1);
  std::remove((install_.UserFolder() + file).c_str());
}

// A date and time goes to the device in the date-and-time text the panes make (its hex
// fields padded with blanks) and comes back as the same date.
TEST_F(EngineFleetTest, ADateAndTimeIsSentAndReadBack) {
  constexpr uint32_t kClock = 5260;
  const DeviceRecord* record = Find(fleet_.Of("mfp", 2));
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  MakeTree(*record, &root);
  LeafTreeNode* clock = Leaf(&root, kDeviceCategory, 4, kClock);
  ASSERT_NE(clock, nullptr);
  InterTreeNode* page = nullptr;
  for (InterTreeNode* p : Pages(&root)) {
    if (p->categoryId == kDeviceCategory && p->pageId == 4) page = p;
  }
  ASSERT_NE(page, nullptr);
  int32_t total = 0, count = 0;
  ASSERT_EQ(engine_.ReadDeviceSettings(IdOf(*record), *record, page, &total, &count, 1), 0);
  const std::u16string before = clock->readValues[u"0"];
  EXPECT_EQ(FormatItemValue(clock, page, u"0", ValueSource::Read), u"2024/5/17 09:30");

  std::u16string text;
  ASSERT_TRUE(DateFieldsToDateAndTime({u"2025", u"12", u"31", u"23", u"5"}, kNoUtcOffset, 0, &text));
  ASSERT_EQ(text, u" 7e9 c1f17 5   0");
  Change(&root, kDeviceCategory, 4, kClock, text);
  ASSERT_EQ(engine_.SendAllSettings(IdOf(*record), *record, &root, "", 1, 0), 0);
  EXPECT_EQ(clock->combinedStatus, 0);
  ASSERT_EQ(engine_.ReadDeviceSettings(IdOf(*record), *record, page, &total, &count, 1), 0);
  EXPECT_EQ(clock->readValues[u"0"], u"07e90c1f17050000");
  DateFields fields;
  DateAndTimeToDateFields(clock->readValues[u"0"], 0, &fields);
  EXPECT_EQ(fields, (DateFields{u"2025", u"12", u"31", u"23", u"05"}));
  Change(&root, kDeviceCategory, 4, kClock, before);
  EXPECT_EQ(engine_.SendAllSettings(IdOf(*record), *record, &root, "", 1, 0), 0);
}

// The multifunction model's consumables are a coded value (GUI type 25): the read shows
// them as the installation's MIB resource file describes them, levels before states.
TEST_F(EngineFleetTest, ACodedValueIsShownAsTheMibResourceFileDescribesIt) {
  const DeviceRecord* record = Find(fleet_.Of("mfp", 2));
  ASSERT_NE(record, nullptr);
  InterTreeNode root(kRootCategory, -1, u"", 0);
  MakeTree(*record, &root);
  LeafTreeNode* consumables = Leaf(&root, kDeviceCategory, 1, 20018);
  ASSERT_NE(consumables, nullptr);
  ASSERT_EQ(ReadAll(*record, &root), 0);
  EXPECT_EQ(consumables->readValues[u"0"],
            u"Black toner: 50.00 % \r\nCyan toner: 8.00 % \r\nMagenta toner: 70.00 % \r\n"
            u"Yellow toner: 80.00 % \r\nBlack toner state: OK  \r\nCyan toner state: Low  \r\n"
            u"Magenta toner state: OK  \r\nYellow toner state: OK  \r\n");
}

}  // namespace
}  // namespace unitconf::testing_fleet
