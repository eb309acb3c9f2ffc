// How long the configurator's window thread stops answering (the largest gap between ticks
// of a 10 ms window timer, winkit's StallMeter), in the real main window offscreen over the
// fleet's multifunction device with the real pollstat and paramtool:
// - during the device's first read (the frame's timers start and poll it);
// - during pane commits' refreshes (FillItemList, then the new values and check marks, then
//   the Qt view) on the device's largest page and on the page of its coded consumables
//   value (GUI type 25, whose text reads "idmib.dat" anew on every call; GUI type 48 reads
//   "err2str.csv" the same way), against the same refreshes with those files' texts already
//   in memory.
// Run on a fleet of its own (PELORIN_TEST_FLEET_STATE); figures in docs/benchmarks.md. Not a
// test.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <cstdio>
#include <map>
#include <tuple>

#include "../../tests/bench_timing.h"
#include "../../tests/window_fleet.h"
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "unitconf/shell/program_windows.h"
#include "unitconf/shell/shell_views.h"
#include "winkit/qt/screenshot.h"
#include "winkit/qt/stall_meter.h"

namespace unitconf::testing_fleet {
namespace {

// The program's model, with the texts of the value types that read a file on every call
// (25: "idmib.dat", 48: "err2str.csv") kept after their first call: those files in memory.
class FilesInMemory : public SettingModel {
 public:
  explicit FilesInMemory(SettingModel& real) : real_(real) {}
  int BuildSettingTree(const std::vector<std::u16string>& ids, const std::vector<DeviceRecord>& records,
                       int32_t read_index, InterTreeNode* root) override {
    return real_.BuildSettingTree(ids, records, read_index, root);
  }
  int ReadPageSettings(const std::u16string& id, const DeviceRecord& record, InterTreeNode* node,
                       int32_t flag) override {
    return real_.ReadPageSettings(id, record, node, flag);
  }
  int32_t GetItemEditState(LeafTreeNode* item, InterTreeNode* page, const std::u16string& key) override {
    return real_.GetItemEditState(item, page, key);
  }
  std::u16string FormatItemValue(LeafTreeNode* item, InterTreeNode* page, int32_t read_values,
                                 const std::u16string& key) override {
    if (item->GuiType() != 25 && item->GuiType() != 48) return real_.FormatItemValue(item, page, read_values, key);
    auto& values = read_values != 0 ? item->readValues : item->setValues;
    const auto value = values.find(key);
    const auto cache_key = std::make_tuple(item, key, value != values.end() ? value->second : std::u16string());
    auto known = texts_.find(cache_key);
    if (known == texts_.end()) known = texts_.emplace(cache_key, real_.FormatItemValue(item, page, read_values, key)).first;
    return known->second;
  }
  std::u16string GetDeviceImageName(const std::u16string& id, bool* found) override {
    return real_.GetDeviceImageName(id, found);
  }

 private:
  SettingModel& real_;
  std::map<std::tuple<LeafTreeNode*, std::u16string, std::u16string>, std::u16string> texts_;
};

struct Stall {
  double longestGapMs = 0;
  double refreshUs = 0;   // one refresh, mean
};

class WindowStallBench : public WindowFleetListTest {
 protected:

  // Commits' refreshes on the page, each its own event on the window thread.
  Stall Refreshes(views::ConfiguratorMainWindow& window, InterTreeNode* page, int count) {
    CunitconfSettingFormView& form = window.Form();
    views::SettingsFormWidget& widget = *window.SettingsArea();
    windows_.Document()->SetCurrentPage(page);
    winkit::qt::StallMeter meter;
    meter.Start();
    QElapsedTimer busy;
    qint64 busy_ns = 0;
    int done = 0;
    std::function<void()> next = [&] {
      busy.start();
      form.FillItemList();
      form.LoadControls();
      widget.ShowState();
      busy_ns += busy.nsecsElapsed();
      if (++done < count) QTimer::singleShot(1, next);
    };
    QTimer::singleShot(1, next);
    WaitFor([&] { return done >= count; }, 600000);
    QTest::qWait(30);
    meter.Stop();
    return {meter.LongestGapMs(), busy_ns / 1000.0 / count};
  }

};

TEST_F(WindowStallBench, FirstReadAndRefreshesAfterACommit) {
  const DeviceRecord device = Listed("mfp", 0);
  winkit::qt::StallMeter idle;
  idle.Start();
  QTest::qWait(3000);
  idle.Stop();
  ASSERT_TRUE(Start({device}));
  views::ConfiguratorMainWindow& window = *windows_.Window();
  winkit::qt::StallMeter reading;
  reading.Start();
  QElapsedTimer clock;
  clock.start();
  ASSERT_TRUE(WaitFor([&] { return window.Frame().Busy(); }, 20000));
  ASSERT_TRUE(WaitFor([&] { return !window.Frame().Busy() && !windows_.Document()->WorkerExists(); }, 120000));
  const double read_ms = static_cast<double>(clock.elapsed());
  reading.Stop();

  // Every page read (the pages read on request too); the largest, and the coded value's page.
  InterTreeNode* largest = nullptr;
  InterTreeNode* coded = nullptr;
  for (auto& category : windows_.Document()->Root()->children) {
    if (category->AsInner() == nullptr) continue;
    for (auto& child : category->AsInner()->children) {
      InterTreeNode* page = child->AsInner();
      if (page == nullptr) continue;
      if (page->valuesRead == 0) model_.ReadPageSettings(IdOf(device), device, page, 1);
      if (page->valuesRead == 0) continue;
      if (largest == nullptr || page->children.size() > largest->children.size()) largest = page;
      for (auto& item : page->children) {
        if (item->AsLeaf() != nullptr && (item->AsLeaf()->GuiType() == 25 || item->AsLeaf()->GuiType() == 48)) coded = page;
      }
    }
  }
  ASSERT_NE(largest, nullptr);
  ASSERT_NE(coded, nullptr);
  const int count = testing_fleet::Runs(200);
  FilesInMemory in_memory(model_);
  std::printf("idle window thread: longest gap %.1f ms\n", idle.LongestGapMs());
  std::printf("first read: %.0f ms, longest gap %.1f ms\n", read_ms, reading.LongestGapMs());
  for (InterTreeNode* page : {largest, coded}) {
    const Stall files = Refreshes(window, page, count);
    Stall memory;
    {
      ScopedSeam<SettingModel> use_memory(in_memory);
      memory = Refreshes(window, page, count);
    }
    std::printf("page %d/%d (%zu items, %zu rows), %d refreshes: longest gap %.1f ms (files) / %.1f ms "
                "(in memory) = %.2f; one refresh %.1f us / %.1f us = %.2f\n",
                page->categoryId, page->pageId, page->children.size(), window.Form().state.rows.size(), count,
                files.longestGapMs, memory.longestGapMs, files.longestGapMs / memory.longestGapMs, files.refreshUs,
                memory.refreshUs, files.refreshUs / memory.refreshUs);
  }
  window.close();
  windows_.Destroy();
  app_.ExitInstance();
}

}  // namespace
}  // namespace unitconf::testing_fleet
