// unitconf_screens [--out folder]
//
// Run in an installation with a device list (as scripts/screens leaves it). Saves the
// configurator's dialogs of its one table (shell/configurator_dialogs.h) and the window's
// pieces built so far: the device table for three devices, the one-device information and
// picture views, and the please-wait box. Exit code 0 when every picture was written.
#include <QApplication>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/user_folder.h"
#include "unitconf/engine/paramtool_engine.h"
#include "unitconf/engine/setting_item_tables.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/configurator_dialogs.h"
#include "unitconf/shell/device_views.h"
#include "unitconf/shell/frame_views.h"
#include "unitconf/shell/local_system.h"
#include "unitconf/shell/shell_views.h"
#include "unitconf/shell/unitconf_app.h"
#include "unitconf/shell/unitconf_doc.h"
#include "winkit/qt/dialog_view.h"
#include "winkit/qt/qt_interaction.h"
#include "winkit/qt/qt_text.h"
#include "winkit/qt/screenshot.h"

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

  app.records.resize(1);
  CunitconfDoc one(app);
  one.Fields().records = app.records;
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

}  // namespace

int main(int argc, char** argv) {
  std::string out = "screens";
  for (int i = 1; i + 1 < argc; i += 2) {
    if (std::strcmp(argv[i], "--out") == 0) out = argv[i + 1];
  }
  std::filesystem::create_directories(out);
  winkit::qt::EnsureApplication();
  winkit::qt::QtInteraction interaction;
  winkit::ScopedInteraction use(interaction);
  unitconf::views::RegisterShellViews();
  InitSettingTables();
  ParamtoolSettingsEngine engine;
  ScopedSeam<SettingsEngine> use_engine(engine);
  engine.LoadOidDataLibrary();

  Saver saver(out);
  SaveDialogs(saver);
  const std::vector<DeviceRecord> listed = ListedDevices();
  if (listed.empty()) {
    std::printf("FAILED no device list\n");
    return 1;
  }
  SaveDeviceViews(saver, listed);
  engine.FreeOidDataLibraries();
  return saver.Ok() ? 0 : 1;
}
