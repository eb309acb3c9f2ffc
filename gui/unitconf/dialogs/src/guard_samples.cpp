/*
 * Builds guard dialogs filled with made-up values, chosen by a kind string. Kinds that work on a
 * settings page first get a SamplePage: AddCatalogItems creates its leaves from the catalog, then
 * Put and Functions fill in values. The page moves into Sampled, which derives from the dialog and
 * keeps the page alive as long as the dialog. Entry dialogs need no page and have their public
 * fields set directly. An item the catalog does not describe gets no leaf, and later writes to it
 * do nothing.
 */
#include "unitconf/dialogs/guard_samples.h"

#include <cstring>
#include <vector>

#include "common/device_record.h"
#include "platform/text.h"
#include "unitconf/dialogs/auto_counter_reset_dlg.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/guard_v3_entry_dlgs.h"
#include "unitconf/dialogs/pc_user_permission_dlg.h"
#include "unitconf/dialogs/user_func_guard_dlg.h"
#include "unitconf/dialogs/user_func_guard_v2_dlg.h"
#include "unitconf/dialogs/user_func_guard_v3_dlg.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/dialogs/feature_dialogs.h"
#include "unitconf/engine/oid_data_library.h"

namespace unitconf {

namespace {

// A guard page of the catalog's items with sample read values (set values equal).
struct SamplePage {
  SamplePage(int32_t page_id, const std::vector<uint32_t>& items) : page(kDeviceCategory, page_id, u"", 1) {
    AddCatalogItems(&page, items);
  }
  // Stores the value as both read and set, so the page opens with no pending change: changedFlags
  // and the item's changed mark stay untouched. An id without a leaf is skipped silently.
  void Put(uint32_t id, const std::u16string& key, const std::u16string& value) {
    if (LeafTreeNode* item = FindItem(&page, id)) {
      item->readValues[key] = value;
      item->setValues[key] = value;
      item->setFlags[key] = 1;
      item->readOk = 1;
    }
  }
  // Writes one support and one mode value per function under prefix plus number, so a prefix of
  // "2." gives "2.1", "2.2" and so on. The two patterns are offset to produce mixed combinations:
  // with 15 functions, support is "0" for 1, 6 and 11, and mode is "0" for 3, 6, 9, 12 and 15, so
  // only function 6 has both at "0".
  void Functions(uint32_t support, uint32_t mode, const std::u16string& prefix, int count) {
    for (int fn = 1; fn <= count; ++fn) {
      const std::u16string key = prefix + NumberText(fn);
      Put(support, key, fn % 5 == 1 ? u"0" : u"1");
      Put(mode, key, fn % 3 == 0 ? u"0" : u"1");
    }
  }
  InterTreeNode page;
  // One default record goes with the single key in ids; the dialogs receive both lists.
  std::vector<DeviceRecord> records = std::vector<DeviceRecord>(1);
  std::vector<std::u16string> ids = {u"sample"};
};

// The page builders index this with a row number less one, so a row beyond the third must not
// reach it.
const char16_t* const kNames[] = {u"alice", u"bob", u"carol"};

std::unique_ptr<SamplePage> SecondGenerationPage() {
  std::vector<uint32_t> items = {199, 200};
  for (uint32_t id = 5217; id <= 5248; ++id) items.push_back(id);
  auto s = std::make_unique<SamplePage>(26, items);
  s->Put(5218, u"0", u"1");
  s->Put(5221, u"0", u"5");
  s->Functions(5219, 5220, u"", 15);
  // The last two digits of the id serve as the value, so 5229 holds "29" and 5232 holds "32",
  // which makes the four items easy to tell apart on screen.
  for (uint32_t id : {5229u, 5230u, 5231u, 5232u}) s->Put(id, u"0", NumberText(id % 100));
  for (int r = 1; r <= 5; ++r) {
    const std::u16string key = RowKey(r);
    // Rows 4 and 5 get empty texts here, so the sample shows unused rows beside used ones. The
    // test also keeps the index inside the three names.
    s->Put(5222, key, r <= 3 ? kNames[r - 1] : u"");
    s->Put(5223, key, r <= 3 ? u"1234" : u"");
    // Keys run from "1.1" to "5.15", in the form that RowFunctionKey produces.
    s->Functions(5224, 5225, key + u".", 15);
    s->Put(5233, key, u"0");
    s->Put(5234, key, u"0");
    // The tenfold value in one item and the plain row number in the other show which row a figure
    // belongs to: row 3 has "30" and "3".
    s->Put(5235, key, NumberText(10 * r));
    s->Put(5236, key, NumberText(r));
  }
  s->Put(5239, u"0", u"1");
  s->Put(199, u"0", u"0");
  s->Put(5240, u"0", u"3");
  for (int e = 1; e <= 3; ++e) {
    s->Put(5241, RowKey(e), RowKey(e));
    s->Put(5242, RowKey(e), e == 1 ? u"jdoe" : u"");
    s->Put(5243, RowKey(e), u"1");
    s->Put(200, RowKey(e), u"");
  }
  s->Put(5245, u"0", u"3");
  s->Put(5247, u"0", u"2");
  s->Put(5248, u"0", u"15");
  s->Put(5246, u"0", u"0d2d");
  return s;
}

// Smaller than the second form: seven functions and four rows, of which the last has an empty name
// and PIN.
std::unique_ptr<SamplePage> FirstGenerationPage() {
  auto s = std::make_unique<SamplePage>(13, std::vector<uint32_t>{5186, 5187, 5188, 5189, 5190, 5191, 5192, 5193, 5194});
  s->Put(5187, u"0", u"0");
  s->Put(5190, u"0", u"4");
  s->Functions(5188, 5189, u"", 7);
  for (int r = 1; r <= 4; ++r) {
    s->Put(5191, RowKey(r), r <= 3 ? kNames[r - 1] : u"");
    s->Put(5192, RowKey(r), r <= 3 ? u"1234" : u"");
    s->Functions(5193, 5194, RowKey(r) + u".", 7);
  }
  return s;
}

// Some of the listed items, such as 293 and 343, get a leaf but no value, so HasReadValues is
// false for them.
std::unique_ptr<SamplePage> ThirdGenerationPage() {
  auto s = std::make_unique<SamplePage>(23, std::vector<uint32_t>{5219, 5220, 282, 283, 284, 285, 286, 287, 288, 289,
                                                                  290, 291, 292, 293, 294, 295, 297, 299, 309, 342,
                                                                  343, 5316, 5366, 5227, 5228, 5229, 5230, 5231, 5232,
                                                                  5245, 5246, 5247, 5248});
  s->Put(297, u"0", u"2");
  s->Put(299, u"0", u"3");
  s->Functions(5219, 5220, u"", 15);
  s->Put(5227, u"0", u"0");
  s->Put(5228, u"0", u"0");
  for (uint32_t id : {5229u, 5230u, 5231u, 5232u}) s->Put(id, u"0", NumberText(id % 100));
  s->Put(5316, u"0", u"1");
  // The text "mailbox-1" is what the V3 user dialog searches for among the read values to switch
  // its output list on.
  s->Put(5366, u"1", u"mailbox-1");
  const char16_t* entries[] = {u"sales", u"lab"};
  for (int r = 1; r <= 2; ++r) {
    s->Put(282, RowKey(r), entries[r - 1]);
    s->Functions(284, 285, RowKey(r) + u".", 24);
    s->Put(283, RowKey(r), u"1");
    s->Put(286, RowKey(r), u"500");
    s->Put(287, RowKey(r), NumberText(10 * r));
    s->Put(288, RowKey(r), NumberText(r));
  }
  for (int u = 1; u <= 3; ++u) {
    s->Put(289, RowKey(u), kNames[u - 1]);
    s->Put(290, RowKey(u), u"1234");
    s->Put(291, RowKey(u), u"0A1" + NumberText(u));
    // Gives 2, 1, 2 for the three users, which stays within the two rows written above and uses
    // both.
    s->Put(292, RowKey(u), NumberText(1 + u % 2));
    s->Put(309, RowKey(u), NumberText(u));
    s->Put(342, RowKey(u), std::u16string(kNames[u - 1]) + u"@example.test");
  }
  return s;
}

// The scanner form (page 29): scan destinations only, users with card ids.
std::unique_ptr<SamplePage> ScannerFormPage() {
  auto s = std::make_unique<SamplePage>(29, std::vector<uint32_t>{5219, 336, 282, 284, 335, 337, 299, 289, 290, 291,
                                                                  292, 293});
  s->Put(337, u"0", u"2");
  s->Put(299, u"0", u"3");
  // The unprefixed keys "1" to "24" hold values for the whole device; the loop below adds the same
  // 24 per row.
  s->Functions(5219, 336, u"", 24);
  const char16_t* entries[] = {u"scan-all", u"mail-only"};
  for (int r = 1; r <= 2; ++r) {
    s->Put(282, RowKey(r), entries[r - 1]);
    s->Functions(284, 335, RowKey(r) + u".", 24);
  }
  for (int u = 1; u <= 3; ++u) {
    s->Put(289, RowKey(u), kNames[u - 1]);
    s->Put(290, RowKey(u), u"1234");
    s->Put(291, RowKey(u), u"0B2" + NumberText(u));
    s->Put(292, RowKey(u), NumberText(1 + u % 2));
  }
  return s;
}

// A dialog that owns the page it works on.
template <class Dialog>
class Sampled : public Dialog {
 public:
  // The Dialog base is built before sample_ is filled, but the page already exists on the heap, so
  // pointers into it are valid in the base constructor. On destruction sample_ goes first, so a
  // Dialog destructor must not touch the page.
  template <class... Args>
  Sampled(std::unique_ptr<SamplePage> sample, Args&&... args)
      : Dialog(std::forward<Args>(args)...), sample_(std::move(sample)) {}

 private:
  std::unique_ptr<SamplePage> sample_;
};

template <class Dialog>
std::unique_ptr<winkit::DialogController> GuardDialog(std::unique_ptr<SamplePage> s) {
  // Taken before the move, since s may already be empty when the other arguments are used. The
  // SamplePage itself does not change address when its owner does.
  SamplePage* page = s.get();
  return std::make_unique<Sampled<Dialog>>(std::move(s), nullptr, &page->page, u"0", page->records, page->ids);
}

}  // namespace

// Adds a leaf for each id that the catalog can describe, in the order given. The page must not be
// null; a repeated id adds a second leaf, which FindItem never reaches.
void AddCatalogItems(InterTreeNode* page, const std::vector<uint32_t>& items, int32_t catalog) {
  LoadOidDataLibrary();
  const OidDataFunctions& data = OidData();
  for (uint32_t id : items) {
    OidTypeInfo info{};
    // A missing library function or a nonzero result drops the item and goes on, so a page may end
    // up with fewer leaves than ids.
    if (data.Get_OidType == nullptr || data.Get_OidType(catalog, static_cast<int32_t>(id), &info) != 0) continue;
    int result = 0;
    std::u16string text = plat::ToUtf16(ReadSettingInfo(catalog, static_cast<int32_t>(id), 2, &result));
    // The catalog text becomes a one-line title, so line breaks are taken out and not replaced by
    // spaces.
    std::erase_if(text, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    page->AddLeaf(info, text, {}, u"", 0);
  }
}

// Compares the kind with each known string in turn and returns a dialog the caller owns, or null
// when none matches.
std::unique_ptr<winkit::DialogController> GuardDialogSample(std::string_view kind) {
  if (kind == "unitconf-user-func-guard-v2") return GuardDialog<CSettingDlg_UserFuncGuard_v2>(SecondGenerationPage());
  if (kind == "unitconf-user-func-guard-v3") {
    auto s = ThirdGenerationPage();
    SamplePage* page = s.get();
    // Built by hand because GuardDialog has no place for the extra mode argument, which has to
    // match the page built above.
    return std::make_unique<Sampled<CSettingDlg_UserFuncGuard_V3>>(std::move(s), nullptr, &page->page, u"0",
                                                                   page->records, page->ids, kGuardModePage23);
  }
  if (kind == "unitconf-user-func-guard-v3-scan") {
    auto s = ScannerFormPage();
    SamplePage* page = s.get();
    return std::make_unique<Sampled<CSettingDlg_UserFuncGuard_V3>>(std::move(s), nullptr, &page->page, u"0",
                                                                   page->records, page->ids, kGuardModePage29);
  }
  if (kind == "unitconf-user-func-guard") return GuardDialog<CSettingDlg_UserFuncGuard>(FirstGenerationPage());
  if (kind == "unitconf-user-func-guard-v2-user") {
    auto user = std::make_unique<CSettingDlg_UserFuncGuard2_v2>();
    user->state.caption = u"User Mode";
    user->state.nameLabel = u"User Name";
    user->state.pinLabel = u"PIN";
    user->state.name = u"alice";
    user->state.pin = u"1234";
    const char16_t* labels[] = {u"Print", u"Print from media", u"USB Direct Print", u"Copy", u"Color Restrict",
                                u"FAX TX", u"FAX RX", u"Scan", u"Upload", u"Download", u"USB Scan to",
                                u"Media Scan to"};
    // The label array must hold at least kGuardV2Functions texts. The last flag is false for
    // indexes 0, 3, 6 and 9, so the form shows both states.
    for (size_t k = 0; k < kGuardV2Functions; ++k) user->state.functions[k] = {labels[k], true, k % 3 != 0};
    user->state.limitOnEnabled = user->state.limitEnabled = true;
    user->state.limit = u"500";
    user->state.counters = {true, true, true, u"Page Counters", u"Total", u"B/W", u"Color", u"55", u"50", u"5"};
    return user;
  }
  if (kind == "unitconf-user-func-guard-user") {
    auto user = std::make_unique<CSettingDlg_UserFuncGuard2>();
    user->state.caption = user->state.groupLabel = u"User Mode";
    user->state.nameLabel = u"User Name";
    user->state.pinLabel = u"PIN";
    user->state.name = u"bob";
    user->state.pin = u"1234";
    const char16_t* labels[] = {u"Copy Color", u"Copy B/W", u"FAX TX", u"FAX RX", u"Scan", u"Print", u"PCC"};
    // The seventh function, index 6, gets false for its first flag and true for its second, a
    // combination that the other six do not show.
    for (size_t m = 0; m < kGuardV1Functions; ++m) user->state.functions[m] = {labels[m], m != 6, m % 2 == 0};
    return user;
  }
  if (kind == "unitconf-guard-user-num-warning") {
    auto warning = std::make_unique<CUFGuardUserNumWarnDlg>();
    warning->text = u"mfp-0006 : Users 26-26. ( Capacity 25. )\r\n";
    return warning;
  }
  if (kind == "unitconf-auto-counter-reset") {
    auto s = SecondGenerationPage();
    SamplePage* page = s.get();
    // The items are looked up through the raw pointer because s is being moved in the same call.
    return std::make_unique<Sampled<CSettingDlg_AutoCounterReset>>(
        std::move(s), FindItem(&page->page, 5245), FindItem(&page->page, 5247), FindItem(&page->page, 5248),
        FindItem(&page->page, 5246));
  }
  if (kind == "unitconf-pc-user-permission") {
    auto s = SecondGenerationPage();
    InterTreeNode* p = &s->page;
    // The items are found while s still owns the page. They point to leaves on the heap, so they
    // stay valid after the move. The order of the initializers decides which item takes which
    // role.
    PcPermissionItems items{FindItem(p, 5239), FindItem(p, 199), FindItem(p, 5240), FindItem(p, 5241),
                            FindItem(p, 5242), FindItem(p, 5243), FindItem(p, 200), FindItem(p, 5222),
                            FindItem(p, 5221)};
    return std::make_unique<Sampled<CSettingDlg_PcUserPermission>>(std::move(s), items);
  }
  if (kind == "unitconf-pc-user-permission-entry") {
    auto entry = std::make_unique<CSettingDlg_PcUserPermission2>();
    entry->loginName = u"jdoe";
    entry->id = 2;
    // The blank first choice puts each number at its own position, so id 2 matches "2:bob".
    entry->idChoices = {u"", u"1:alice", u"2:bob", u"3:carol"};
    entry->loginLabel = u"Login Name";
    entry->idLabel = u"ID";
    entry->cardLabel = u"IC Card Number";
    entry->cardAuthAvailable = true;
    return entry;
  }
  if (kind == "unitconf-guard-v3-restricted-functions") {
    auto entry = std::make_unique<CSettingDlg_UserFuncGuardRestFunc_V3>();
    entry->caption = u"Restricted Functions : Entry 1";
    entry->name = u"sales";
    const char16_t* labels[] = {u"Print", u"Copy", u"Scan", u"Send", u"Receive", u"Direct Print", u"Scan to",
                                u"Print from", u"Scan to", u"Download", u"Upload", u"Apps", u"Color Restrict"};
    // Enables each function and checks the odd indexes only. The label array has to cover
    // kV3Functions.
    for (size_t k = 0; k < kV3Functions; ++k) {
      entry->functionLabels[k] = labels[k];
      entry->functionEnabled[k] = 1;
      entry->functionChecks[k] = k % 2;
    }
    entry->maxPagesOn = 1;
    entry->maxPages = 500;
    entry->showCounters = entry->showColorCounters = 1;
    entry->totalCount = u"55";
    entry->monoCount = u"50";
    entry->colorCount = u"5";
    entry->monoLabel = u"B/W";
    entry->colorLabel = u"Color";
    return entry;
  }
  if (kind == "unitconf-guard-v3-destinations") {
    auto entry = std::make_unique<CSettingDlg_UserFuncGuardRestFunc_V3_VSK20>();
    entry->caption = u"Restricted Functions : Entry 2";
    entry->name = u"scanners";
    for (size_t i = 0; i < kV3Destinations; ++i) {
      entry->destinationAvailable[i] = 1;
      // Checks indexes 0, 3, 6 and so on, while each destination is available.
      entry->destinationChecks[i] = i % 3 == 0;
    }
    return entry;
  }
  if (kind == "unitconf-guard-v3-user") {
    // Both items are null, so OnInitDialog leaves the output list disabled, and an output alone
    // does not make OnOk ask for a complete user.
    auto user = std::make_unique<CSettingDlg_UserFuncGuardUser_V3>(nullptr, nullptr);
    user->caption = u"User : 1";
    user->nameLabel = u"User Name";
    user->pinLabel = u"PIN";
    user->emailLabel = u"E-mail Address";
    user->cardIdLabel = u"Card ID";
    user->outputLabel = u"Output:";
    user->restrictionLabel = u"Restricted Functions:";
    user->name = u"alice";
    user->pin = u"1234";
    user->email = u"alice@example.test";
    user->cardId = u"0A12";
    user->cardIdEnabled = user->emailEnabled = 1;
    user->emailMaxLength = 60;
    user->restrictionIndex = u"1:sales";
    user->restrictionNames = {u"1:sales", u"2:scanners"};
    user->outputKinds = {u"1", u"2", u"3", u"4", u"5"};
    return user;
  }
  return nullptr;
}

}  // namespace unitconf
