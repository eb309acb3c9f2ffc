// Every console window and dialog built so far, by the name of its picture.
#include "screens.h"

#include "fleetdesk/commands/stand_in_dialogs.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/discovery/unconfig.h"
#include "fleetdesk/discovery/discovery_settings_sheet.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/condition_page.h"
#include "fleetdesk/filters/current_value_list.h"
#include "fleetdesk/filters/column_set_editor.h"
#include "fleetdesk/filters/filter_entrance.h"
#include "fleetdesk/filters/filter_main.h"
#include "fleetdesk/filters/log_columns.h"
#include "fleetdesk/discovery/community_dialog.h"
#include "fleetdesk/discovery/preferences_dialog.h"
#include "fleetdesk/discovery/profile_editor.h"
#include "fleetdesk/discovery/proxy_dialog.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "fleetdesk/stand_ins.h"
#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "winkit/catalog_text.h"
#include "fleetdesk/views/splash_window.h"
#include "winkit/qt/dialog_view.h"

namespace fleetdesk::screens {

namespace {

// A dialog's view over a controller the view keeps alive.
template <class Controller>
std::unique_ptr<QWidget> DialogScreen(std::unique_ptr<Controller> controller, QWidget* parent) {
  winkit::qt::DialogView* view = winkit::qt::MakeDialogView(*controller, parent);
  if (view == nullptr) return nullptr;
  view->Initialize();
  // The controller lives as long as its view.
  auto* owned = controller.release();
  QObject::connect(view, &QObject::destroyed, [owned] { delete owned; });
  return std::unique_ptr<QWidget>(view);
}

// The discovery settings with one of its pages in front.
std::unique_ptr<QWidget> DiscoverySettingsScreen(CfleetdeskApp& app, int page, QWidget* parent) {
  auto sheet = std::make_unique<CDiscoverSettingSheet>(winkit::GetCatalogString("MES000000505"),
                                                       app.snmp_v1v2c != 0);
  if (!sheet->Prepare()) return nullptr;
  sheet->SetActivePage(page);
  return DialogScreen(std::move(sheet), parent);
}

// A condition page over a filter with two items of its kind.
Screen FilterPageScreen(const char* name, int kind) {
  return {name, [kind](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
            static CFilter model;  // lives as long as the pages drawn over it
            model.Clear();
            model.mac_entries = {{u"", u"00:80:77:12:34:ab", u"00:80:77:12:34:ab"}, {u"", u"00:80:77:*", u"00:80:77:*"}};
            model.node_address_entries = {{u"", u"10.0.0.1", u"10.0.0.1"}, {u"10.0.0.20", u"10.0.0.9", u"10.0.0.9-10.0.0.20"}};
            model.node_names = model.node_types = model.device_types = model.locations = model.contacts = {u"first", u" second", u" "};
            return DialogScreen(std::make_unique<CFilterPage>(kind, &model, std::vector<std::u16string>{}, false),
                                &c.main_window);
          }};
}

// The profile list over the stored profiles, and its editor with the second of them (or a
// new profile when the store holds only the default one).
std::unique_ptr<QWidget> ProfileListScreen(QWidget* parent) {
  auto model = std::make_shared<CSNMPv3SettingData>();
  if (!model->Bound() || model->Load() != CSNMPv3SettingData::kLoadComplete) return nullptr;
  auto list = std::make_unique<CSNMPv3SettingList>(&model->Profiles());
  auto view = DialogScreen(std::move(list), parent);
  if (view != nullptr) QObject::connect(view.get(), &QObject::destroyed, [model] {});
  return view;
}

std::unique_ptr<QWidget> ProfileEditorScreen(QWidget* parent) {
  auto profile = std::make_shared<CSNMPv3SettingData::SettingData>();
  profile->name = u"pelorin-sha";
  profile->user_name = u"pelorin-sha";
  profile->auth_protocol = kAuthSha1;
  profile->md5 = 0;
  auto editor = std::make_unique<CSNMPv3SettingEdit>();
  editor->Prepare(profile.get(), ProfileNameSet{});
  auto view = DialogScreen(std::move(editor), parent);
  if (view != nullptr) QObject::connect(view.get(), &QObject::destroyed, [profile] {});
  return view;
}

}  // namespace

const std::vector<Screen>& ScreenTable() {
  static const std::vector<Screen> table = {
      {"main-window",
       [](ScreenContext& c, QWidget** borrowed) {
         *borrowed = &c.main_window;
         return std::unique_ptr<QWidget>();
       }},
      {"splash",
       [](ScreenContext& c, QWidget**) {
         auto splash = std::make_unique<views::SplashWindow>(c.app, nullptr);
         return std::unique_ptr<QWidget>(splash.release());
       }},
      {"about",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CAboutDlg>(c.app), &c.main_window);
       }},
      {"old-log-notice",
       [](ScreenContext& c, QWidget**) {
         auto notice = std::make_unique<CNoticeDeleteOldLogDlg>();
         notice->backup = 1;
         return DialogScreen(std::move(notice), &c.main_window);
       }},
      // Device search, adding devices and unconfigured devices.
      {"discover-search",
       [](ScreenContext& c, QWidget**) {
         auto search = std::make_unique<CDiscoverExec>();
         search->Prepare(0, nullptr);  // the texts only: nothing starts
         return DialogScreen(std::move(search), &c.main_window);
       }},
      {"discover-request",
       [](ScreenContext& c, QWidget**) {
         DiscoverRequest request;
         request.count = 12;
         auto search = std::make_unique<CDiscoverExec>();
         search->Prepare(0, &request);
         return DialogScreen(std::move(search), &c.main_window);
       }},
      {"add-device",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CAddDevice>(), &c.main_window); }},
      {"add-device-result",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CAddDeviceResultDlg>(), &c.main_window);
       }},
      {"unconfigured-list",
       [](ScreenContext& c, QWidget**) {
         auto list = std::make_unique<CUnconfigList>(c.app.snmp_v1v2c, nullptr);
         list->ReadEntries();
         return DialogScreen(std::move(list), &c.main_window);
       }},
      {"unconfigured-setup",
       [](ScreenContext& c, QWidget**) {
         auto setup = std::make_unique<CSettingUnconfigureDevice>(c.app.snmp_v1v2c, nullptr);
         const uint8_t mac[6] = {0x00, 0x80, 0x92, 0x1A, 0x2B, 0x3C};
         std::copy(mac, mac + 6, setup->entry.macAddress);
         return DialogScreen(std::move(setup), &c.main_window);
       }},
      {"discovery-settings-methods",
       [](ScreenContext& c, QWidget**) { return DiscoverySettingsScreen(c.app, 0, &c.main_window); }},
      {"discovery-settings-broadcast",
       [](ScreenContext& c, QWidget**) { return DiscoverySettingsScreen(c.app, 1, &c.main_window); }},
      {"discovery-settings-unicast",
       [](ScreenContext& c, QWidget**) { return DiscoverySettingsScreen(c.app, 2, &c.main_window); }},
      {"discovery-settings-agents",
       [](ScreenContext& c, QWidget**) { return DiscoverySettingsScreen(c.app, 3, &c.main_window); }},
      {"address-input",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CInputIpAddr>(CInputIpAddr::kBroadcastAddress), &c.main_window);
       }},
      {"unicast-input",
       [](ScreenContext& c, QWidget**) {
         auto input = std::make_unique<CInputUnicast>();
         input->single.Set(0);
         return DialogScreen(std::move(input), &c.main_window);
       }},
      {"schedule-editor",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         auto editor = std::make_unique<CSCheduleUI>();
         ScheduleEditRequest request{prefstore::kTaskDiscovery, true, 0};
         if (editor->Prepare(&request) != kScheduleEditorRan) return nullptr;
         return DialogScreen(std::move(editor), &c.main_window);
       }},
      // Filters and column sets.
      {"column-entrance",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         auto sets = std::make_unique<CColumnEntrance>(c.app.Settings().language_id,
                                                       c.app.Settings().remaining_life);
         if (!sets->Model().LoadColumnSets()) return nullptr;
         return DialogScreen(std::move(sets), &c.main_window);
       }},
      {"filter-entrance",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         auto filters = std::make_unique<CFilterEntrance>(c.app.Settings().language_id);
         if (!filters->LoadNames()) return nullptr;
         return DialogScreen(std::move(filters), &c.main_window);
       }},
      {"filter-main",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         auto editor = std::make_unique<CFilterMain>();
         if (editor->Prepare(u"") != 0) return nullptr;
         editor->editor.checked[kKindNodeName] = 1;
         editor->editor.texts[kKindNodeName] = u"office-1,office-2";
         return DialogScreen(std::move(editor), &c.main_window);
       }},
      {"column-set-editor",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         auto editor = std::make_unique<CColumnUIMain>(c.app.Settings().language_id,
                                                      c.app.Settings().remaining_life);
         if (editor->Prepare(u"", true) != 0) return nullptr;
         return DialogScreen(std::move(editor), &c.main_window);
       }},
      FilterPageScreen("filter-page-mac", kKindMac),
      FilterPageScreen("filter-page-node-address", kKindNodeAddress),
      FilterPageScreen("filter-page-node-name", kKindNodeName),
      FilterPageScreen("filter-page-node-type", kKindNodeType),
      FilterPageScreen("filter-page-device-type", kKindDeviceType),
      FilterPageScreen("filter-page-location", kKindLocation),
      FilterPageScreen("filter-page-contact", kKindContact),
      {"current-values",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         static std::vector<std::u16string> values;
         static winkit::ListState page_list;
         values = {u"office-1", u"office-2", u"lab-1"};
         return DialogScreen(std::make_unique<CListData>(&values, page_list, false), &c.main_window);
       }},
      {"log-columns",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CColumnEditUI>(), &c.main_window); }},
      // Preferences, SNMP access settings and the prompts of the downloads.
      {"preferences",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         auto preferences = std::make_unique<CPreferencesDlg>(&c.app.snmp_v1v2c);
         if (!preferences->Prepare()) return nullptr;
         return DialogScreen(std::move(preferences), &c.main_window);
       }},
      {"refresh-schedule",
       [](ScreenContext& c, QWidget**) {
         static RefreshInterval interval;
         return DialogScreen(std::make_unique<CPrefRefreshScheduleDlg>(&interval), &c.main_window);
       }},
      {"community-names",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CSetCommunityNameDlg>(), &c.main_window); }},
      {"snmpv3-profile-list", [](ScreenContext& c, QWidget**) { return ProfileListScreen(&c.main_window); }},
      {"snmpv3-profile-editor", [](ScreenContext& c, QWidget**) { return ProfileEditorScreen(&c.main_window); }},
      {"proxy-server",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CProxySetting>(), &c.main_window); }},
      {"user-info-prompt",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CInputUserInfo>(), &c.main_window); }},
      // Settings export and import over the devices' web interface (no device is contacted:
      // the records say the devices offer nothing or could not be queried).
      {"transfer-capability-progress",
       [](ScreenContext& c, QWidget**) -> std::unique_ptr<QWidget> {
         static ControlImportExportDevice device(u"key", u"office-mfp", "192.0.2.10", u"QM-4055ci", u"QMA0002502", true);
         auto dialog = std::make_unique<CImportExportProgressDlg>();
         dialog->maxQueries = 0;   // the picture only: no query starts
         dialog->AddDevice(&device);
         return DialogScreen(std::move(dialog), &c.main_window);
       }},
      {"transfer-password",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CImportExportPasswordDlg>(true), &c.main_window); }},
      {"transfer-export",
       [](ScreenContext& c, QWidget**) {
         ControlImportExportDevice device(u"key", u"office-mfp", "192.0.2.10", u"QM-4055ci", u"QMA0002502", false);
         auto dialog = std::make_unique<CControlExportDlg>(device);
         dialog->SetExportFolder(".");
         return DialogScreen(std::move(dialog), &c.main_window);
       }},
      {"transfer-import-files",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CImportFileDlg>(), &c.main_window); }},
      {"transfer-import",
       [](ScreenContext& c, QWidget**) {
         auto dialog = std::make_unique<CControlImportDlg>();
         dialog->AddDevice(ControlImportExportDevice(u"k1", u"office-mfp", "192.0.2.10", u"QM-4055ci", u"QMA0002502", false));
         dialog->AddDevice(ControlImportExportDevice(u"k2", u"lab-mfp", "192.0.2.11", u"QM-4055ci", u"QMA0002506", true));
         dialog->SetImportFiles({{"./AddressSpeed.xml", "AddressSpeed.xml", kAddressSpeed},
                                 {"./ShortCut.xml", "ShortCut.xml", kShortCut}});
         return DialogScreen(std::move(dialog), &c.main_window);
       }},
      // view commands (console-cmds): the firmware method chooser and the stand-ins.
      {"firmware-method",
       [](ScreenContext& c, QWidget**) {
         static uint32_t mask = 3;
         mask = 3;
         return DialogScreen(std::make_unique<CLoadFirmwareSelDlg>(std::vector<FirmwareLoadDevice>{}, &mask),
                             &c.main_window);
       }},
      {"file-sender", [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CfilesenderDlg>(), &c.main_window); }},
      {"log-settings", [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CLogSettingsDlg>(), &c.main_window); }},
      {"notification-settings",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CNtfSettingsDlg>(), &c.main_window); }},
      {"firmware-put-settings",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CLoadFirmwarePUTDlg>(std::vector<FirmwareLoadDevice>{}, nullptr),
                             &c.main_window);
       }},
      {"firmware-put-load",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CLoadFirmwareDlg>(std::vector<FirmwareLoadDevice>{}, ""), &c.main_window);
       }},
      {"firmware-get-tftp",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CLoadFirmwareGetDlg>(std::vector<FirmwareLoadDevice>{}, nullptr, 2),
                             &c.main_window);
       }},
      {"firmware-get-netware",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CLoadFirmwareGetDlg>(std::vector<FirmwareLoadDevice>{}, nullptr, 4),
                             &c.main_window);
       }},
      {"firmware-get-load",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(
             std::make_unique<CLoadFirmwareGETProgress>(std::vector<FirmwareLoadDevice>{}, FirmwareGetSettings{}),
             &c.main_window);
       }},
      {"autofirm-query",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CAutoFirmLoadQueryDlg>(nullptr), &c.main_window); }},
      {"autofirm-result",
       [](ScreenContext& c, QWidget**) { return DialogScreen(std::make_unique<CAutoFirmLoadResultDlg>(), &c.main_window); }},
      {"autofirm-main",
       [](ScreenContext& c, QWidget**) {
         return DialogScreen(std::make_unique<CAutoFirmLoadMainDlg>(AutoFirmLoadContext{}), &c.main_window);
       }},
  };
  return table;
}

}  // namespace fleetdesk::screens
