// unitconf_screens [--out folder] [--device model --as name]
//
// Run in an installation with a device list (as scripts/screens leaves it). Saves the
// configurator's dialogs of its one table (shell/configurator_dialogs.h) and the window's
// pieces built so far: the device table for three devices, the one-device information and
// picture views, the please-wait box, the main window for one and for three devices with
// the settings form view on a page of each category (the tree built from the catalog for the
// listed multifunction model, every item showing a read value; no device is asked), and
// each editor pane over its sample page (panes/pane_samples.h) or over the listed
// multifunction device's tree.
// With --device: instead, the real configurator window on the first listed device of that
// model, its first read done against the device, a page with rows chosen and a row's pane
// open, saved as <name>.png (scripts/demo's picture of its multifunction device).
// Exit code 0 when every picture was written.
#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/user_folder.h"
#include "unitconf/engine/function_tables.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/qm_snmp_wrapper.h"
#include "unitconf/shell/confirm_password_dlg.h"
#include "winkit/scripted_interaction.h"
#include <QElapsedTimer>
#include "unitconf/engine/setting_tree_builder.h"
#include "unitconf/panes/editor_panes.h"
#include "unitconf/engine/settings_files.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/panes/pane_samples.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "unitconf/shell/device_seams.h"
#include "unitconf/shell/device_views.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/local_system.h"
#include "unitconf/shell/main_window.h"
#include "unitconf/shell/program_windows.h"
#include "unitconf/shell/shell_views.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/unattended_interaction.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"
#include "platform/text.h"
#include "unitconf/values/descriptor_resolution.h"
#include <QTabBar>
#include <QTreeWidget>

namespace {

using namespace unitconf;

std::vector<DeviceRecord> ListedDevices() {
  std::vector<DeviceRecord> records;
  FILE* file = Get_UserFolder().Open("list.dat", "rb");
  if (file == nullptr) return records;
  DeviceRecord record;
  while (std::fread(&record, sizeof record, 1, file) == 1) records.push_back(record);
  std::fclose(file);
  return records;
}

std::u16string DeviceIdOf(const DeviceRecord& record) {
  char id[kDeviceIdLength + 1] = {};
  BuildDeviceId(record.serialNumber, record.macAddress, record.ipAddress, sizeof id, id);
  return plat::ToUtf16(id);
}

// The one-device pictures show the multifunction device when one is listed (its picture,
// front panel and wireless tab), else the first listed device.
DeviceRecord OneDevice(const std::vector<DeviceRecord>& listed) {
  for (const DeviceRecord& r : listed) {
    if (std::strcmp(r.modelName, "QM-4055ci") == 0) return r;
  }
  return listed.front();
}

std::u16string PictureOf(const DeviceRecord& record) {
  bool found = false;
  std::u16string name = GetDeviceImageName(DeviceIdOf(record), &found);
  return found ? name : std::u16string();
}

class Saver {
 public:
  explicit Saver(std::string out) : out_(std::move(out)) {}
  void Save(QWidget* widget, const char* name) {
    const bool written = winkit::qt::SaveScreenshot(widget, out_ + "/" + name + ".png");
    std::printf("%s %s\n", written ? "saved" : "FAILED", name);
    ok_ = ok_ && written;
  }
  bool Ok() const { return ok_; }

 private:
  std::string out_;
  bool ok_ = true;
};

void SaveDialogs(Saver& saver) {
  for (const ConfiguratorDialog& entry : ConfiguratorDialogs()) {
    if (entry.screen == nullptr || !entry.make) continue;
    std::unique_ptr<winkit::DialogController> dialog = entry.make();
    std::unique_ptr<winkit::qt::DialogView> view(dialog ? winkit::qt::MakeDialogView(*dialog, nullptr) : nullptr);
    if (!view) {
      std::printf("FAILED %s (no view)\n", entry.screen);
      continue;
    }
    view->Initialize();
    saver.Save(view.get(), entry.screen);
  }
}

// Each editor pane over its sample page, as the settings form view embeds it.
void SavePanes(Saver& saver) {
  for (const PaneSampleEntry& entry : PaneSamples()) {
    std::unique_ptr<PaneSample> sample = entry.make();
    std::unique_ptr<winkit::qt::DialogView> view(sample && sample->pane ? winkit::qt::MakeDialogView(*sample->pane, nullptr)
                                                                        : nullptr);
    if (!view) {
      std::printf("FAILED %s (no view)\n", entry.screen);
      continue;
    }
    view->setWindowFlags(Qt::Widget);
    view->Initialize();
    view->resize(380, 260);
    view->show();
    saver.Save(view.get(), entry.screen);
  }
}

void SaveDeviceViews(Saver& saver, const std::vector<DeviceRecord>& listed) {
  int newer = 0;
  GetWindowsMajorVersion(&newer);
  CunitconfApp app;
  app.records.assign(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(3, listed.size())));
  CunitconfDoc several(app);
  several.Fields().records = app.records;
  CunitconfMultiView table(several, newer != 0);
  table.OnInitialUpdate();
  unitconf::views::MultiDeviceView table_view(table, nullptr);
  table_view.resize(760, 185);
  table_view.ShowState();
  saver.Save(&table_view, "unitconf-device-table");

  app.records = {OneDevice(listed)};
  CunitconfDoc one(app);
  one.Fields().records = app.records;
  one.pictureFile = PictureOf(app.records.front());
  one.consoleLines = {"READY", "Tray 1 A4"};
  one.consoleLineCount = 2;
  unitconf::views::DeviceInfoView info_view;
  CunitconfView info(one, newer != 0, info_view.Measure());
  info.UpdateDeviceInfo();
  info_view.ShowState(info.state);
  info_view.resize(300, 185);
  saver.Save(&info_view, "unitconf-device-info");
  CunitconfPrtPicFormView picture(one);
  picture.OnInitialUpdate();
  unitconf::views::PictureFormView picture_view;
  picture_view.ShowState(picture.state);
  picture_view.resize(460, 185);
  saver.Save(&picture_view, "unitconf-device-picture");

  unitconf::views::PlsWaitBox wait;
  wait.SetText(winkit::qt::ToQString(GetCatalogString("PRO000100019") + u"\n" + GetCatalogString("PRO000100020")));
  saver.Save(&wait, "unitconf-please-wait");
}

// Every page read, each item showing "1" (a choice's first value, a number, a text); the
// device table's first item edited, so the new-value column shows.
void MarkRead(InterTreeNode* node) {
  node->valuesRead = 1;
  for (auto& child : node->children) {
    if (LeafTreeNode* leaf = child->AsLeaf()) {
      leaf->readOk = 1;
      // Under the page's key and "0" (the print server's port item): nothing new yet.
      for (const std::u16string& key : {PageValueKey(*node), std::u16string(u"0")}) {
        leaf->readValues[key] = u"1";
        leaf->setValues[key] = u"1";
      }
    } else {
      MarkRead(child->AsInner());
    }
  }
}

// The page's first item given a new value, checked with its page.
void EditFirstItem(InterTreeNode* page) {
  if (page == nullptr || page->children.empty() || page->children.front()->AsLeaf() == nullptr) return;
  LeafTreeNode* leaf = page->children.front()->AsLeaf();
  leaf->setValues[PageValueKey(*page)] = u"0";   // a choice's other value (every item reads "1")
  leaf->setFlags[PageValueKey(*page)] = 1;
  leaf->changed = 1;
  leaf->checked = page->checked = 1;
}

void BuildTree(CunitconfDoc& doc) {
  const std::vector<DeviceRecord>& records = doc.Fields().records;
  InterTreeNode* root = doc.Root();
  BuildDeviceCategory(records, root->AddChildNode(kDeviceCategory, GetCatalogString("MES000101000"), 0));
  BuildNetworkCategory(records, root->AddChildNode(kNetworkCategory, GetCatalogString("MES000110001"), 0));
  // The print server's and the wireless pages come for one device only, as the program builds them.
  if (records.size() == 1) {
    InterTreeNode* server = root->AddChildNode(kPrivateMibCategory, GetCatalogString("MES000150000"), 0);
    AddPrivateMibPageLeaves(records, server->AddChildNode(1, u"Print server", 0));
    InterTreeNode* wireless = root->AddChildNode(kWirelessCategory, GetCatalogString("MES000170000"), 0);
    BuildWirelessCategory(records, wireless);
  }
  MarkRead(root);
  ApplyGUIDataToTree(root);
  EditFirstItem(FindPage(root, kDeviceCategory, 2));
}

// The main window of the first `count` listed devices after its first read; with one
// device also the settings form view on a page of each tab (a row's pane open).
void SaveMainWindow(Saver& saver, const std::vector<DeviceRecord>& listed, size_t count) {
  CunitconfApp app;
  GetWindowsMajorVersion(&app.newerWindows);
  if (count == 1) {
    app.records = {OneDevice(listed)};
  } else {
    app.records.assign(listed.begin(), listed.begin() + static_cast<std::ptrdiff_t>(std::min(count, listed.size())));
  }
  CunitconfDoc doc(app);
  if (count == 1) doc.pictureFile = PictureOf(app.records.front());
  doc.Fields().records = app.records;
  doc.Fields().severalDevices = app.records.size() > 1 ? 1 : 0;
  doc.consoleLines = {"READY", "Tray 1 A4"};
  doc.consoleLineCount = 2;
  BuildTree(doc);
  views::ConfiguratorMainWindow window(app, doc);
  window.StopTimers();
  window.resize(900, 640);
  doc.UpdateAllViews(kHintFirstReadEnded);
  doc.UpdateAllViews(kHintReadEnded);
  if (count > 1) {
    saver.Save(&window, "unitconf-main-three-devices");
    return;
  }
  saver.Save(&window, "unitconf-main-one-device");
  views::SettingsFormWidget* form = window.SettingsArea();
  for (int tab = 0; tab < form->Tabs()->count(); ++tab) {
    form->Tabs()->setCurrentIndex(tab);
    // The tab's first page that lists rows (a summary page shows a pane only), a row's pane open.
    for (QTreeWidgetItemIterator page(form->Tree()); *page; ++page) {
      form->Tree()->setCurrentItem(*page);
      if (form->List()->isVisibleTo(form) && form->List()->topLevelItemCount() > 0) break;
    }
    QTreeWidget* list = form->List();
    for (int row = 0; row < list->topLevelItemCount(); ++row) {
      list->setCurrentItem(list->topLevelItem(row));
      if (form->PaneView() != nullptr) break;
    }
    const std::string name = "unitconf-form-" + std::to_string(doc.Fields().currentTab->categoryId);
    saver.Save(form, name.c_str());
  }
}

// One picture of each of the date, hour-and-minute, password, WEP key, IPv4 filter, LDAP and
// notification panes, on the first listed multifunction device's tree with sample values.
void SaveDevicePanes(Saver& saver, const std::vector<DeviceRecord>& listed) {
  struct Sample {
    int32_t category, page;
    uint32_t item;
    const char16_t* value;
    const char* name;
  };
  const Sample samples[] = {
      {kDeviceCategory, 27, 63, u"0", nullptr},
      {kDeviceCategory, 27, 5261, u"07ea0c130a1e0009000000", "unitconf-pane-time"},
      {kDeviceCategory, 27, 5262, u"0d2d", "unitconf-pane-time2"},
      {kNetworkCategory, 38, 76, u"", "unitconf-pane-two-edit"},
      {kNetworkCategory, 38, 293, u"192.168.1.0", "unitconf-pane-ipv4-filter"},
      {kNetworkCategory, 38, 294, u"255.255.255.0", nullptr},
      {kNetworkCategory, 37, 362, u"cn", "unitconf-pane-ldap-search-key"},
      {kNetworkCategory, 37, 363, u"uid", nullptr},
      {kNetworkCategory, 37, 364, u"", nullptr},
      {kNetworkCategory, 37, 365, u"", nullptr},
      {kNetworkCategory, 37, 357, u"1", nullptr},
      {kNetworkCategory, 37, 353, u"mail", "unitconf-pane-ldap-optional"},
      {kNetworkCategory, 12, 65, u"5", "unitconf-pane-error-mask"},
      {kNetworkCategory, 22, 129, u"3", nullptr},
      {kNetworkCategory, 22, 130, u"10", "unitconf-pane-error-count"},
      {kWirelessCategory, 5, 512, u"abcde", nullptr},
      {kWirelessCategory, 5, 515, u"", nullptr},
      {kWirelessCategory, 5, 518, u"", nullptr},
      {kWirelessCategory, 5, 521, u"", nullptr},
      {kWirelessCategory, 5, 511, u"1", "unitconf-pane-wep-key"},
  };
  const DeviceRecord* device = &listed.front();
  for (const DeviceRecord& r : listed) {
    if (std::strcmp(r.modelName, "QM-4055ci") == 0) {
      device = &r;
      break;
    }
  }
  CunitconfApp app;
  app.records = {*device};
  CunitconfDoc doc(app);
  doc.Fields().records = app.records;
  BuildTree(doc);
  EditorPanes panes;
  ScopedSeam<PaneMaker> use_panes(panes);
  std::vector<InterTreeNode*> pages;
  std::function<void(InterTreeNode*)> collect = [&](InterTreeNode* node) {
    if (node->hasLeaves == 1) pages.push_back(node);
    for (auto& child : node->children) {
      if (child->AsLeaf() == nullptr) collect(child->AsInner());
    }
  };
  collect(doc.Root());
  auto find = [&](const Sample& s, InterTreeNode** page_out) -> LeafTreeNode* {
    for (InterTreeNode* page : pages) {
      if (page->categoryId != s.category || page->pageId != s.page) continue;
      for (auto& child : page->children) {
        if (child->AsLeaf() != nullptr && child->AsLeaf()->ItemId() == s.item) {
          *page_out = page;
          return child->AsLeaf();
        }
      }
    }
    return nullptr;
  };
  for (const Sample& s : samples) {
    InterTreeNode* page = nullptr;
    if (LeafTreeNode* leaf = find(s, &page)) leaf->readValues[u"0"] = leaf->setValues[u"0"] = s.value;
  }
  for (const Sample& s : samples) {
    if (s.name == nullptr) continue;
    InterTreeNode* page = nullptr;
    LeafTreeNode* leaf = find(s, &page);
    std::unique_ptr<CSettingItemDlg> pane = leaf != nullptr ? MakeItemPane(leaf, page, u"0") : nullptr;
    std::unique_ptr<winkit::qt::DialogView> view(pane ? winkit::qt::MakeDialogView(*pane, nullptr) : nullptr);
    if (!view) {
      std::printf("FAILED %s (no pane)\n", s.name);
      continue;
    }
    view->Initialize();
    view->resize(300, 260);
    saver.Save(view.get(), s.name);
  }
}

bool RunUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// The configurator started on one device as the console starts it and read for real; the
// password prompt answered with PELORIN_DEVICE_PASSWORD when set, other boxes with their
// default. `show` arranges the window and saves its pictures once the first read is over.
bool RunOnDevice(const DeviceRecord& device, const char* name,
                 const std::function<bool(views::ConfiguratorMainWindow&, views::ProgramWindows&,
                                          winkit::ScriptedInteraction&)>& show) {
  winkit::ScriptedInteraction answers;
  winkit::ScopedInteraction use_answers(answers);
  const char* password = std::getenv("PELORIN_DEVICE_PASSWORD");
  answers.AnswerModal("unitconf-password", [password](winkit::DialogController& d) {
    static_cast<CConfirmPasswordDlg&>(d).state.password = plat::ToUtf16(password != nullptr ? password : "");
    return winkit::ClickOk(d);
  });
  views::DeviceSeams seams;
  bool saved = false;
  {
    CunitconfApp app;
    ScopedSeam<ShellServices> use_app(app);
    views::ProgramWindows windows(app, seams.requests);
    char id[kDeviceIdLength + 1] = {};
    BuildDeviceId(device.serialNumber, device.macAddress, device.ipAddress, sizeof id, id);
    if (app.InitInstance("-d|" + std::string(id) + "|", windows)) {
      views::ConfiguratorMainWindow& window = *windows.Window();
      const bool read = RunUntil([&] {
        return !window.Frame().Busy() && !windows.Document()->Root()->children.empty() && !windows.Document()->WorkerExists();
      }, 120000);
      if (read) {
        saved = show(window, windows, answers);
      } else {
        std::printf("FAILED %s (the first read did not end)\n", name);
      }
      window.close();
    } else {
      std::printf("FAILED %s (the configurator did not start: %zu boxes)\n", name, answers.MessageIds().size());
    }
    windows.Destroy();
    app.ExitInstance();
  }
  return saved;
}

// The configurator on the first listed device of the model, its first page with rows shown.
bool SaveDeviceWindow(Saver& saver, const std::vector<DeviceRecord>& listed, const std::string& model,
                      const char* name) {
  const DeviceRecord* device = nullptr;
  for (const DeviceRecord& r : listed) {
    if (model == r.modelName) {
      device = &r;
      break;
    }
  }
  if (device == nullptr) {
    std::printf("FAILED %s (no listed %s)\n", name, model.c_str());
    return false;
  }
  return RunOnDevice(*device, name, [&](views::ConfiguratorMainWindow& window, views::ProgramWindows&,
                                        winkit::ScriptedInteraction&) {
    window.resize(900, 640);
    views::SettingsFormWidget& form = *window.SettingsArea();
    for (QTreeWidgetItemIterator page(form.Tree()); *page; ++page) {
      form.Tree()->setCurrentItem(*page);
      if (form.List()->isVisibleTo(&form) && form.List()->topLevelItemCount() > 1) {
        form.List()->setCurrentItem(form.List()->topLevelItem(0));
        break;
      }
    }
    saver.Save(&window, name);
    return true;
  });
}

// The wired 802.1x page and the wireless tab as the program builds them for a listed device
// whose card has both (its status check's setting bytes): the tab of each category chosen,
// read, the page shown with the row that opens its feature dialog selected.
bool SaveFleetFeaturePages(Saver& saver, const std::vector<DeviceRecord>& listed) {
  const DeviceRecord* device = nullptr;
  for (const DeviceRecord& r : listed) {
    if (r.settingBytes[kWirelessSupportByte] != 0 && r.settingBytes[kWired8021xSupportByte] != 0) device = &r;
  }
  if (device == nullptr) {
    std::printf("FAILED unitconf-fleet-8021x (no listed device with a wireless and 802.1x card)\n");
    return false;
  }
  return RunOnDevice(*device, "unitconf-fleet-8021x", [&](views::ConfiguratorMainWindow& window,
                                                            views::ProgramWindows& windows,
                                                            winkit::ScriptedInteraction& answers) {
    window.resize(1100, 740);
    views::SettingsFormWidget& form = *window.SettingsArea();
    const struct {
      int32_t category, page;
      uint32_t item;
      const char* name;
    } shots[] = {{kNetworkCategory, 42, 1000, "unitconf-fleet-8021x"},
                 {kWirelessCategory, 2, 423, "unitconf-fleet-wireless"}};
    bool all = true;
    for (const auto& shot : shots) {
      int tab = -1;
      const auto& tabs = window.Form().state.tabs;
      for (size_t t = 0; t < tabs.size(); ++t) {
        if (tabs[t].category->categoryId == shot.category) tab = static_cast<int>(t);
      }
      if (tab < 0) {
        std::printf("FAILED %s (no tab of category %d)\n", shot.name, shot.category);
        all = false;
        continue;
      }
      // The wireless tab asks first whether to use the wireless interface: yes.
      if (shot.category == kWirelessCategory) answers.AnswerMessageBox(winkit::IDOK);
      form.Tabs()->setCurrentIndex(tab);
      RunUntil([&] { return !window.Frame().Busy() && !windows.Document()->WorkerExists(); }, 120000);
      InterTreeNode* page = form.ChoosePage(shot.category, shot.page);
      RunUntil([&] { return page == nullptr || (page->valuesRead == 1 && !window.Frame().Busy()); }, 120000);
      if (form.ChoosePage(shot.category, shot.page) == nullptr || form.ChooseRow(shot.item) == nullptr) {
        std::printf("FAILED %s (page %d or its item %u not shown)\n", shot.name, shot.page, shot.item);
        all = false;
        continue;
      }
      saver.Save(&window, shot.name);
    }
    return all;
  });
}

}  // namespace

int main(int argc, char** argv) {
  std::string out = "screens", device_model, device_name = "demo-unitconf";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
    if (std::strcmp(argv[i], "--device") == 0) device_model = argv[i + 1];
    if (std::strcmp(argv[i], "--as") == 0) device_name = argv[i + 1];
  }
  std::filesystem::create_directories(out);
  winkit::qt::EnsureApplication();
  // Nobody answers here: a box or dialog asked outside the scripted device run is
  // cancelled and reported instead of waiting.
  winkit::qt::UnattendedInteraction interaction("unitconf_screens");
  winkit::ScopedInteraction use(interaction);
  unitconf::views::RegisterShellViews();
  InitSettingTables();
  ParamtoolSettingsEngine engine;
  ScopedSeam<SettingsEngine> use_engine(engine);
  engine.LoadOidDataLibrary();
  // The program's panes, so that the form view shows each selected row's real pane.
  EditorPanes panes;
  ScopedSeam<PaneMaker> use_panes(panes);

  Saver saver(out);
  const std::vector<DeviceRecord> listed = ListedDevices();
  if (!device_model.empty()) {
    ProcessCatalogTables::Build();
    const bool saved = SaveDeviceWindow(saver, listed, device_model, device_name.c_str());
    ProcessCatalogTables::Release();
    engine.FreeOidDataLibraries();
    return saved && saver.Ok() ? 0 : 1;
  }
  SaveDialogs(saver);
  if (listed.empty()) {
    std::printf("FAILED no device list\n");
    return 1;
  }
  SaveDeviceViews(saver, listed);
  {
    ProcessCatalogTables::Build();
    CatalogSettingModel model;
    ItemDescriptorResolver resolver;
    ScopedSeam<SettingModel> use_model(model);
    ScopedSeam<DescriptorResolver> use_resolver(resolver);
    SaveMainWindow(saver, listed, 1);
    SaveMainWindow(saver, listed, 3);
    SavePanes(saver);
    SaveDevicePanes(saver, listed);
    // Last: the program's own run releases what it loaded when it ends.
    SaveFleetFeaturePages(saver, listed);
    ProcessCatalogTables::Release();
  }
  engine.FreeOidDataLibraries();
  return saver.Ok() ? 0 : 1;
}
