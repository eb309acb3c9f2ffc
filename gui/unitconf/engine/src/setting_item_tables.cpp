/*
 * Holds the fixed tables that tell the engine how to treat individual setting items and pages:
 * which items form groups, which depend on a feature code, which are hidden, not saved, listed and
 * so on. InitSettingTables fills one process-wide object and SettingTables hands it out read-only.
 * Before the first fill the tables are empty, so the fill has to come before any tree is built or
 * result reported. Device and network ids are separate number ranges that overlap, which is why
 * most tables come in a device and a NIC version.
 */
#include "unitconf/engine/setting_item_tables.h"

#include <initializer_list>
#include <iterator>

namespace unitconf {

namespace {

SettingItemTables& Tables() {
  static SettingItemTables tables;
  return tables;
}

// A run of ids "a to b" as the tables write them.
struct IdRange {
  int32_t first;
  int32_t last;
};

ItemIdSet Ids(std::initializer_list<IdRange> ranges) {
  ItemIdSet ids;
  // Both ends count, so {43, 44} adds two ids and {76, 76} adds one. A range with its ends swapped
  // adds nothing.
  for (const IdRange& r : ranges) {
    for (int32_t id = r.first; id <= r.last; ++id) ids.insert(id);
  }
  return ids;
}

std::vector<int32_t> Run(int32_t first, int32_t last) {
  std::vector<int32_t> ids;
  for (int32_t id = first; id <= last; ++id) ids.push_back(id);
  return ids;
}

// Maps a master item to its members. An id may be a member under several masters, as 5220 is under
// 5218, 308 and 301, but no id is both master and member; MarkGroups gives a leaf a single role
// and relies on that.
ItemGroups DeviceGroups() {
  return {
      {5187, {5186, 5189, 5191, 5192, 5194}},
      {5218, {5216, 5217, 5220, 5222, 5223, 5225, 5227, 5228, 5233, 5234, 5239, 5242, 5243,
              5244, 5245, 5246, 5247, 5248, 199, 200}},
      {308, {5216, 5220, 5222, 5223, 5225, 5244}},
      {5288, {5289}},
      {5495, {5496}},
      {210, {211, 212}},
      {213, {214, 215}},
      {216, {217, 218, 219}},
      {221, {222, 223}},
      {225, {226, 227}},
      {228, {229, 230}},
      {233, {234, 235}},
      {236, {237, 238}},
      {239, {240, 241}},
      {242, {243, 244}},
      {245, {246, 247}},
      {248, {249, 250}},
      {266, {267, 268, 269}},
      {301, {282, 283, 285, 286, 289, 290, 342, 291, 309, 292, 302, 303, 5220, 5227, 5228, 5245,
             5246, 5247, 5248}},
      {311, {310, 312}},
      {338, {282, 335, 289, 342, 290, 291, 292, 302, 303, 336}},
      {5338, {5339}},
  };
}

ItemGroups NicGroups() {
  ItemGroups groups = {
      {357, {353}},
      {358, {354}},
      {359, {355}},
      {360, {356}},
      {362, {363, 364, 365}},
      {369, {413}},
      {423, {424, 426, 428, 430, 509, 510, 2000, 2001, 2002, 2003, 2004, 2005, 2006, 1007, 1008,
             1009, 1011, 1012, 1013}},
      {436, Run(437, 448)},
      {511, Run(512, 523)},
      {633, {631, 634, 635, 636, 637, 638, 639, 640, 641}},
      {1000, {1001, 1004, 2006, 1007, 1008, 1009, 1011, 1012, 1013, 1014, 1015}},
  };
  // Each odd id 129 to 187 is the only member of the even master just above it.
  for (int32_t member = 129; member <= 187; member += 2) groups[member + 1] = {member};
  return groups;
}

// The feature table's two fixed arrays: row i of the codes with row i of the items makes
// entry i; a row ends at its first value of 0 or less.
constexpr int16_t kFeatureCodes[5][4] = {
    {3, 5, 47, 0},
    {6, 0, 0, 0},
    {4, 0, 0, 0},
    {8, 0, 0, 0},
    {10, 0, 0, 0},
};
// The width of 19 is set by the third row: 18 ids and the closing 0. A longer row needs a larger
// width here and in the declaration's initialisers. Item 23 stands in two rows, which matters to
// RemoveFeatureItems.
constexpr int16_t kFeatureItems[5][19] = {
    {34, 35, 36, 37, 45, 46, 47, 48, 49, 0},
    {38, 39, 99, 102, 0},
    {65, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76, 91, 92, 93, 94, 95, 96, 0},
    {23, 42, 43, 44, 55, 56, 57, 58, 59, 0},
    {23, 40, 41, 50, 51, 52, 53, 54, 0},
};

template <size_t N>
std::set<int16_t> RowValues(const int16_t (&row)[N]) {
  std::set<int16_t> values;
  for (int16_t v : row) {
    // Shorter rows are padded with zeros by the language, so the stop also keeps the padding out
    // of the set.
    if (v <= 0) break;
    values.insert(v);
  }
  return values;
}

void FillFeatureItemTable(SettingItemTables* t) {
  t->FeatureItemTable.clear();
  for (size_t row = 0; row < std::size(kFeatureCodes); ++row) {
    // The whole set of codes is the key: the first row becomes one entry {3, 5, 47}, and any one
    // of the three codes stands for all its items.
    t->FeatureItemTable[RowValues(kFeatureCodes[row])] = RowValues(kFeatureItems[row]);
  }
}

// Serves two tables, the items not saved and the items blanked after a read. An id added here
// changes both.
ItemIdSet NotSavedNetworkItems() {
  return Ids({{30, 31}, {43, 44}, {76, 76}, {96, 96}, {124, 124}, {272, 272}, {348, 349},
              {369, 369}, {372, 373}, {412, 413}, {437, 448}, {451, 451}, {454, 454},
              {512, 523}, {536, 539}, {578, 578}, {604, 604}, {1003, 1003}});
}

}  // namespace

void InitSettingTables() {
  // Each table is assigned or cleared as a whole, so a second call gives the same contents. The
  // object itself stays in place, and pointers to its group tables, as the tree builder keeps
  // them, stay valid.
  SettingItemTables& t = Tables();
  t.DeviceItemGroups = DeviceGroups();
  t.NicItemGroups = NicGroups();
  FillFeatureItemTable(&t);

  t.ClosingDeviceItems = {5034, 5035};
  t.ClosingNicItems = {76, 96, 190, 191, 369, 630};
  t.RereadDeviceItems = {20054, 20055, 20057, 20058};
  t.RereadNicItems = {361};
  // These are device ids. The print-server items 199 and 200 are network items and are not touched
  // by the entry for 199 to 200.
  t.HiddenDeviceItems = Ids({{199, 200}, {282, 283}, {285, 295}, {297, 297}, {299, 299},
                             {309, 309}, {335, 337}, {342, 342}, {5186, 5186}, {5189, 5192},
                             {5194, 5194}, {5217, 5217}, {5220, 5223}, {5225, 5243},
                             {5245, 5248}});
  t.HiddenNicItems.clear();
  t.NotSavedDeviceItems = {5072, 5095};
  t.NotSavedNicItems = NotSavedNetworkItems();
  // The two items that are not saved, together with the four of RereadDeviceItems; a change to
  // either list has to be weighed here as well.
  t.BlankAfterReadDeviceItems = {5072, 5095, 20054, 20055, 20057, 20058};
  t.BlankAfterReadNicItems = NotSavedNetworkItems();
  t.ConfirmOnLoadNicItems = {2, 12, 24, 53, 86, 120, 192, 217, 329, 334, 404, 409, 493};
  t.RefusalIsSuccessDeviceItems = {285, 335, 336, 5220};
  t.ListedDeviceItems = {16, 103, 5093, 5094};
  // Each of these ids is also in ConfirmOnLoadNicItems and AddressChangeNicItems.
  t.ListedNicItems = {12, 24, 86, 120, 493};
  t.AddressChangeNicItems = {2, 12, 13, 14, 15, 24, 86, 120, 493, 502, 503, 524};
  t.CommitNicItems = {533, 534, 535, 536, 537, 538, 539, 540, 623};
  t.SendNoticeDeviceItems = {89, 205, 206, 207, 208, 209, 266};
  t.SendNoticeNicItems = Ids(
      {{6, 6},     {11, 11},   {23, 23},   {28, 28},   {35, 35},   {37, 37},   {40, 40},
       {50, 50},   {52, 52},   {59, 59},   {61, 61},   {75, 75},   {84, 84},   {91, 95},
       {247, 247}, {250, 262}, {290, 324}, {326, 326}, {336, 336}, {338, 338}, {340, 340},
       {343, 343}, {378, 378}, {380, 380}, {382, 382}, {384, 384}, {386, 386}, {394, 394},
       {396, 396}, {398, 398}, {400, 400}, {459, 459}, {494, 501}, {531, 531}, {533, 540},
       {551, 551}, {554, 554}, {567, 567}, {571, 571}, {579, 579}, {594, 594}, {600, 601},
       {605, 605}, {614, 614}, {616, 616}, {618, 620}, {623, 623}, {627, 628}});

  t.PagesWithoutCheckBox = {{10, 1},  {10, 7},  {10, 12}, {11, 14}, {11, 16}, {11, 26},
                            {11, 27}, {11, 39}, {11, 53}, {11, 54}, {17, 1}};
  t.PagesUnderPage22 = {{10, 23}, {10, 24}, {10, 26}, {10, 28}, {10, 29}};
  t.WholePageSummaryPages = {{10, 1}, {17, 1}};
  t.DeferredSendPages = {{11, 3}, {17, 2}, {17, 4}};

  t.ReadValueReplacements = {{61, {u"25", u"5"}}};
  // Keyed by device item id. The order of the strings is the order of the text, since
  // RefusalNotice joins them as they stand; for 5244 the message ending in 76 comes before the one
  // ending in 71.
  t.RefusedValueMessages = {
      {232, {"PRO000100073", "PRO000100074", "PRO000100075"}},
      {266, {"PRO000100077", "PRO000100078", "PRO000100079", "PRO000100080"}},
      {303, {"PRO000100057", "PRO000100082", "PRO000100083", "PRO000100084"}},
      {5195, {"PRO000100057", "PRO000100063", "PRO000100064", "PRO000100065", "PRO000100066"}},
      {5244, {"PRO000100057", "PRO000100067", "PRO000100070", "PRO000100076", "PRO000100071"}},
  };
}

const SettingItemTables& SettingTables() { return Tables(); }

}  // namespace unitconf
