// Test support: guard pages of the catalog's items with values as a device read leaves them
// (read value, set value equal, marked to be sent), and a modal run played by a test.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "unitconf/dialogs/guard_items.h"
#include "unitconf/dialogs/guard_samples.h"
#include "unitconf/items/setting_tree.h"
#include "winkit/dialog_controller.h"
#include "winkit/message_box.h"

namespace unitconf::testing_guard {

inline std::vector<uint32_t> SecondGenerationItems() {
  std::vector<uint32_t> items = {298, 199, 200};
  for (uint32_t id = 5217; id <= 5248; ++id) items.push_back(id);
  return items;
}

inline std::vector<uint32_t> FirstGenerationItems() {
  return {5186, 5187, 5188, 5189, 5190, 5191, 5192, 5193, 5194};
}

class GuardPage {
 public:
  GuardPage(int32_t page_id, const std::vector<uint32_t>& items)
      : page(std::make_unique<InterTreeNode>(kDeviceCategory, page_id, u"", 1)) {
    AddCatalogItems(page.get(), items);
  }
  // As a read leaves a value.
  void Put(uint32_t id, const std::u16string& key, const std::u16string& value) {
    LeafTreeNode* item = Item(id);
    ASSERT_NE(item, nullptr) << id;
    item->readValues[key] = value;
    item->setValues[key] = value;
    item->setFlags[key] = 1;
    item->readOk = 1;
  }
  // Support and mode of functions 1..count under prefix + number (supported unless listed).
  void Functions(uint32_t support, uint32_t mode, const std::u16string& prefix, int count,
                 std::vector<int> unsupported = {}, int permitted = 1) {
    for (int fn = 1; fn <= count; ++fn) {
      const std::u16string key = prefix + NumberText(fn);
      const bool lacks = std::find(unsupported.begin(), unsupported.end(), fn) != unsupported.end();
      Put(support, key, lacks ? u"0" : u"1");
      Put(mode, key, NumberText(permitted));
    }
  }
  void Remove(uint32_t id) {
    std::erase_if(page->children, [id](const std::unique_ptr<TreeNode>& c) { return c->AsLeaf()->ItemId() == id; });
  }
  LeafTreeNode* Item(uint32_t id) { return FindItem(page.get(), id); }
  std::u16string Set(uint32_t id, const std::u16string& key) { return SetValueOf(Item(id), key); }

  std::unique_ptr<InterTreeNode> page;
};

// A second-generation page of `rows` users: rows 1..3 named with PINs, functions 1, 2 and 6
// unsupported, every function permitted; colour counters unless `colour` is false.
inline std::unique_ptr<GuardPage> SecondGenerationPage(int rows, bool colour = true) {
  auto g = std::make_unique<GuardPage>(26, SecondGenerationItems());
  g->Remove(298);
  g->Put(5217, u"0", u"");
  g->Put(5218, u"0", u"0");
  g->Put(5221, u"0", NumberText(rows));
  g->Functions(5219, 5220, u"", 15, {1, 2, 6});
  g->Put(5226, u"0", u"0");
  g->Put(5227, u"0", u"0");
  g->Put(5228, u"0", u"0");
  g->Put(5229, u"0", u"120");
  g->Put(5230, u"0", colour ? u"40" : u"");
  g->Put(5231, u"0", u"100");
  g->Put(5232, u"0", colour ? u"30" : u"");
  const char16_t* names[] = {u"alice", u"bob", u"carol"};
  for (int r = 1; r <= rows; ++r) {
    const std::u16string key = RowKey(r);
    g->Put(5222, key, r <= 3 ? names[r - 1] : u"");
    g->Put(5223, key, r <= 3 ? u"1111" : u"");
    g->Functions(5224, 5225, key + u".", 15, {1, 2, 6});
    g->Put(5233, key, u"0");
    g->Put(5234, key, u"0");
    g->Put(5235, key, NumberText(10 * r));
    g->Put(5236, key, colour ? NumberText(r) : u"");
    g->Put(5237, key, NumberText(5 * r));
    g->Put(5238, key, colour ? NumberText(r / 2) : u"");
  }
  return g;
}

// A modal run as a person plays it: the dialog opens, `act` does what the person does, then
// OK (the run's result: the dialog's own end, IDOK, or IDCANCEL when OK keeps refusing).
inline int Play(winkit::DialogController& dialog, const std::function<void()>& act = {}) {
  dialog.OnInitDialog();
  if (act) act();
  if (dialog.Ended()) return dialog.Result();
  if (dialog.OnOk()) return winkit::IDOK;
  return dialog.Ended() ? dialog.Result() : winkit::IDCANCEL;
}

}  // namespace unitconf::testing_guard
