/*
 * Builds network dialogs filled with made-up settings, chosen by a kind string, so they can be
 * shown without a device's real data. A sample page is created from id and value pairs, the dialog
 * is constructed on pointers into it, and WithPage ties the two lifetimes together. The search
 * sample also writes a result file for its dialog to read.
 */
#include "unitconf/dialogs/network_samples.h"

#include <cstdio>
#include <vector>

#include "common/device_record.h"
#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/guard_samples.h"
#include "unitconf/dialogs/mail_test_dlg.h"
#include "unitconf/dialogs/wired_8021x_dlg.h"
#include "unitconf/dialogs/wireless_general_dlg.h"
#include "unitconf/dialogs/wireless_search_dlg.h"
#include "unitconf/engine/param_files.h"
#include "unitconf/items/setting_tree.h"

namespace unitconf {

namespace {

constexpr int32_t kCardCatalog = 1;

// A page of card items read with the given values, the first device's record beside it.
struct NetworkSamplePage {
  // Adds the catalog items first, then fills those FindItem can locate; an id without an item is
  // skipped silently.
  NetworkSamplePage(int32_t category, int32_t page_id, const std::vector<std::pair<uint32_t, std::u16string>>& values,
                    const char* model, const char* card, const char* version)
      : page(category, page_id, u"", 1), records(1) {
    std::vector<uint32_t> ids;
    for (const auto& [id, value] : values) ids.push_back(id);
    AddCatalogItems(&page, ids, kCardCatalog);
    for (const auto& [id, value] : values) {
      if (LeafTreeNode* item = FindItem(&page, id)) {
        // The same text becomes the read and the set value under key "0", and the flag marks it as
        // set, which code such as the mail test's Marked() looks for.
        item->readValues[u"0"] = item->setValues[u"0"] = value;
        item->setFlags[u"0"] = 1;
      }
    }
    DeviceRecord& r = records.front();
    std::snprintf(r.descriptionText, sizeof r.descriptionText, "%s", model);
    std::snprintf(r.nicText, sizeof r.nicText, "%s", card);
    std::snprintf(r.itemText82, sizeof r.itemText82, "%s", version);
    r.deviceKind = 1;
  }
  InterTreeNode page;
  std::vector<DeviceRecord> records;
};

// The dialog with the page it works on.
template <class Dialog>
class WithPage : public Dialog {
 public:
  template <class... Args>
  WithPage(std::unique_ptr<NetworkSamplePage> sample, Args&&... args)
      : Dialog(std::forward<Args>(args)...), sample_(std::move(sample)) {}

 private:
  std::unique_ptr<NetworkSamplePage> sample_;
};

std::unique_ptr<NetworkSamplePage> WirelessPage() {
  return std::make_unique<NetworkSamplePage>(
      kWirelessCategory, 2,
      std::vector<std::pair<uint32_t, std::u16string>>{{423, u"office-net"}, {424, u"1"}, {426, u"6"}, {428, u"17"},
                                                       {430, u"3"}, {462, u""}, {611, u"1"}, {568, u"1"},
                                                       {2002, u"1"}, {2004, u"1"}, {2005, u"2"},
                                                       {2006, u"radius.example.test"}},
      "Quenmar QM-4055ci", "2201", "2.0");
}

// The result file of a search that found three networks.
std::string SampleSearchResult() {
  const std::string name = "tmp_r_wireless_sample.dat";
  if (FILE* file = OpenPrivateFile(name, "wb")) {
    const char* networks[][3] = {{"office-net", "1", "6"}, {"guest", "1", "11"}, {"lab-adhoc", "2", "36"}};
    for (int row = 1; row <= 3; ++row) {
      const auto& n = networks[row - 1];
      std::fprintf(file, "465,0,%d,%s\n467,0,%d,%s\n468,0,%d,%s\n464,0,%d,%d\n", row, n[0], row, n[1], row, n[2], row,
                   80 - 15 * row);
    }
    std::fclose(file);
  }
  return name;
}

}  // namespace

// Returns a dialog that is not yet running and is owned by the caller, or null for an unknown
// kind.
std::unique_ptr<winkit::DialogController> NetworkDialogSample(std::string_view kind) {
  if (kind == "unitconf-mail-test") {
    auto s = std::make_unique<NetworkSamplePage>(
        kNetworkCategory, 4,
        std::vector<std::pair<uint32_t, std::u16string>>{
            {470, u"0"}, {480, u"smtp.example.test"}, {481, u"scanner"}, {482, u""}},
        "Quenmar QM-4055ci", "2201", "2.0");
    // Taken while s still owns the page. Moving s into the dialog hands over ownership without
    // moving the page itself, so this pointer and the item found through it stay valid.
    InterTreeNode* page = &s->page;
    const DeviceRecord record = s->records.front();
    return std::make_unique<WithPage<CSettingDlg_MailTest>>(std::move(s), FindItem(page, 470), page, u"0", record,
                                                            u"sample");
  }
  if (kind == "unitconf-wired-8021x") {
    auto s = std::make_unique<NetworkSamplePage>(
        kNetworkCategory, 42,
        std::vector<std::pair<uint32_t, std::u16string>>{
            {1000, u"4"}, {1001, u"1"}, {1004, u"1"}, {1014, u"2"}, {1015, u"radius.example.test"}, {568, u"1"}},
        "", "3", "2.5");
    InterTreeNode* page = &s->page;
    const std::vector<DeviceRecord> records = s->records;
    return std::make_unique<WithPage<CSettingDlg_Wired_802_1x_General>>(std::move(s), page, u"0", records);
  }
  if (kind == "unitconf-wireless-general") {
    auto s = WirelessPage();
    InterTreeNode* page = &s->page;
    const std::vector<DeviceRecord> records = s->records;
    return std::make_unique<WithPage<CSettingDlg_WirelessGeneral>>(std::move(s), page, u"0", records, u"sample");
  }
  if (kind == "unitconf-wireless-search") {
    auto s = WirelessPage();
    InterTreeNode* page = &s->page;
    // The result file is written while the arguments are evaluated, so it is in place before the
    // dialog is constructed.
    return std::make_unique<WithPage<CSettingDlg_WirelessSearch>>(std::move(s), page, SampleSearchResult(), true);
  }
  return nullptr;
}

}  // namespace unitconf
