/*
 * Builds small setting trees, each with one page of items and a pane opened on it. PaneSamples
 * pairs a name with a function that makes a fresh sample: Sample adds the items, links the group
 * when the first item is a known master, and then asks MakeItemPane for the pane. Summary takes
 * another way at the end, because its pane is made for a page and not for an item. Tree and pane
 * are returned together, since the pane works on nodes of that tree.
 */
#include "unitconf/panes/pane_samples.h"

#include "unitconf/panes/editor_panes.h"
#include "unitconf/panes/pane_factory.h"
#include "unitconf/seam_slot.h"

namespace unitconf {

namespace {

constexpr uint32_t kRadioEditMaster = 5338;
constexpr uint32_t kSecurePrintMaster = 311;

// A page of the items, grouped as the item tables group them, and the pane of the first.
std::unique_ptr<PaneSample> Sample(int32_t category, int32_t page_id, const char16_t* page_name,
                                   std::vector<SampleItem> items) {
  auto sample = std::make_unique<PaneSample>();
  InterTreeNode* page = sample->root.AddChildNode(category, u"", 0)->AddChildNode(page_id, page_name, 0);
  for (const SampleItem& item : items) AddSampleItem(page, item);
  // The item list must not be empty, as front() is not checked.
  LeafTreeNode* first = page->children.front()->AsLeaf();
  // The links have to be in place before MakeItemPane runs, because FindPanePartners finds the
  // items of a group through them.
  if (first->ItemId() == kRadioEditMaster || first->ItemId() == kSecurePrintMaster) {
    // The first item is the group's master, the others its members.
    first->groupRole = kGroupMaster;
    for (size_t i = 1; i < page->children.size(); ++i) {
      LeafTreeNode* member = page->children[i]->AsLeaf();
      member->groupRole = kGroupMember;
      member->groupMaster = first;
      // Member numbers follow the order of the item list: 311, 310, 312 makes 310 member 0 and 312
      // member 1, the places SecurePrintGroup looks in.
      first->groupMembers.push_back(member);
    }
  }
  // The configurator's own panes, whatever maker is installed.
  EditorPanes maker;
  // The maker is declared before this object, so it is destroyed after the seam entry that refers
  // to it.
  ScopedSeam<PaneMaker> use(maker);
  sample->pane = MakeItemPane(first, page, u"0");
  return sample;
}

std::unique_ptr<PaneSample> Summary() {
  auto sample = Sample(kDeviceCategory, 1, u"General", {{5000, 1, 4, u"Node Name", u"office-mfp"},
                                                        {16, 1, 4, u"Location", u"Second floor"},
                                                        {5004, 1, 4, u"Contact", u"it-desk@example.test"},
                                                        {5008, 13, 4, u"Serial Number", u"QMA0002502"}});
  InterTreeNode* page = sample->root.children.front()->AsInner()->children.front()->AsInner();
  EditorPanes maker;
  // MakeItemPane gives null without a leaf, so the maker is called directly. The pane that Sample
  // made for the first item is replaced.
  sample->pane = maker.MakePane(2, nullptr, page, u"0", PanePartners{});
  return sample;
}

}  // namespace

LeafTreeNode* AddSampleItem(InterTreeNode* page, const SampleItem& item) {
  OidTypeInfo type{};
  type.itemId = item.id;
  type.valueType = item.guiType;
  type.firstNumber = item.valueType;
  type.fourthNumber = 5;
  LeafTreeNode* leaf = page->AddLeaf(type, item.settingInfo, {}, u"", 0);
  // Both maps start with the same text under key 0, the key Sample passes to MakeItemPane, so the
  // item begins with no difference between read and set value.
  leaf->readValues[u"0"] = leaf->setValues[u"0"] = item.value;
  leaf->readOk = 1;
  return leaf;
}

const std::vector<PaneSampleEntry>& PaneSamples() {
  // The list is built once, on the first call. Its entries hold functions, so no tree exists until
  // one of them is called.
  static const std::vector<PaneSampleEntry> samples = {
      {"unitconf-pane-one-edit",
       [] { return Sample(kDeviceCategory, 4, u"Mail", {{5250, 1, 4, u"Administrator Mail", u"admin@example.test"}}); }},
      {"unitconf-pane-one-edit-number",
       [] { return Sample(kDeviceCategory, 4, u"Mail", {{5390, 3, 2, u"Retry Interval,1,60,min", u"5"}}); }},
      {"unitconf-pane-radio",
       [] { return Sample(kDeviceCategory, 26, u"Cards", {{199, 2, 2, u"Card Authentication,Off,0,On,1", u"1"}}); }},
      {"unitconf-pane-radio-edit",
       [] {
         // 5338 has to come first: Sample tests the first item's id and links those after it, here
         // 5339, as members.
         return Sample(kDeviceCategory, 15, u"Jobs", {{5338, 2, 2, u"Stored Jobs,Keep,0,Delete after,1", u"1"},
                                                      {5339, 1, 2, u"Days", u"7"}});
       }},
      {"unitconf-pane-slider",
       [] { return Sample(kDeviceCategory, 15, u"Panel", {{5391, 6, 2, u"Panel Brightness,1,10,1", u"6"}}); }},
      {"unitconf-pane-list",
       [] { return Sample(kDeviceCategory, 2, u"Device", {{204, 4, 2, u"Sleep Timer,3,1 min,1,5 min,5,15 min,15", u"5"}}); }},
      {"unitconf-pane-read-only",
       [] { return Sample(kDeviceCategory, 3, u"Device", {{153, 13, 4, u"Firmware Version", u"2.0.14"}}); }},
      {"unitconf-pane-read-only-summary", Summary},
      {"unitconf-pane-panel-lock",
       [] {
         // 20055 is not a master id in Sample, so 5402 stays an ungrouped neighbour on the same
         // page.
         return Sample(kDeviceCategory, 15, u"Panel",
                       {{20055, 55, 4, u"Panel Lock On,5402,1,4,Panel Lock Password (Number),Submit,Lock?", u""},
                        {5402, 13, 2, u"Panel Lock Supported", u"1"}});
       }},
      {"unitconf-pane-secure-print",
       [] {
         return Sample(kDeviceCategory, 25, u"Secure Print",
                       {{311, 1, 2, u"Keep Secure Jobs (Hours)", u"12"}, {310, 1, 2, u"Days", u"3"},
                        {312, 2, 2, u"Secure Job Deletion,Never,0,After a time,1", u"1"}});
       }},
  };
  return samples;
}

}  // namespace unitconf
