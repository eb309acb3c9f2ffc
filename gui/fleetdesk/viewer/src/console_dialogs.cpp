/*
 * Keeps one table of the console's dialogs, each row joining a picture name and a viewer class
 * name to a function that makes the dialog and, where a plain modal run is not enough, to one that
 * runs it. The table is built at the first ConsoleDialogs call and then stays unchanged;
 * ViewerDialogs hands out pointers into it, and RunConsoleDialog opens the dialog of one row.
 * Sample data that dialogs refer to by pointer sits in function statics, so it outlives the call
 * that makes the dialog and is shared by later dialogs of the same row.
 */
#include "fleetdesk/viewer/console_dialogs.h"

#include <algorithm>
#include <utility>

#include "fleetdesk/app.h"
#include "fleetdesk/discovery/add_device.h"
#include "fleetdesk/discovery/address_input.h"
#include "fleetdesk/discovery/community_dialog.h"
#include "fleetdesk/discovery/discovery_run.h"
#include "fleetdesk/discovery/discovery_settings_sheet.h"
#include "fleetdesk/discovery/preferences_dialog.h"
#include "fleetdesk/discovery/profile_editor.h"
#include "fleetdesk/discovery/proxy_dialog.h"
#include "fleetdesk/discovery/schedule_editor.h"
#include "fleetdesk/discovery/unconfig.h"
#include "fleetdesk/discovery/user_prompt.h"
#include "fleetdesk/firmware/autoupdate/exec_dialog.h"
#include "fleetdesk/firmware/autoupdate/query_dialog.h"
#include "fleetdesk/firmware/autoupdate/update_dialogs.h"
#include "fleetdesk/filters/column_entrance.h"
#include "fleetdesk/filters/column_set_editor.h"
#include "fleetdesk/filters/condition_page.h"
#include "fleetdesk/filters/current_value_list.h"
#include "fleetdesk/filters/filter_entrance.h"
#include "fleetdesk/filters/filter_main.h"
#include "fleetdesk/filters/log_columns.h"
#include "fleetdesk/logsettings/local_log_settings_dialog.h"
#include "fleetdesk/logsettings/local_progress_dialog.h"
#include "fleetdesk/logsettings/log_settings_sheet.h"
#include "fleetdesk/logsettings/notification_dialogs.h"
#include "fleetdesk/logsettings/old_log_notice_dialog.h"
#include "fleetdesk/logsettings/log_progress_dialog.h"
#include "fleetdesk/logsettings/smtp_auth_dialog.h"
#include "fleetdesk/firmware/manual/load_firmware_dialogs.h"
#include "fleetdesk/firmware/manual/load_firmware_runs.h"
#include "fleetdesk/firmware/webupdate/web_update.h"
#include "fleetdesk/transfer/device_password.h"
#include "fleetdesk/transfer/export_dialog.h"
#include "fleetdesk/transfer/file_sender_dialog.h"
#include "fleetdesk/transfer/import_dialog.h"
#include "fleetdesk/transfer/kdx.h"
#include "fleetdesk/transfer/transfer_dialogs.h"
#include "fleetdesk/transfer/address_book_dialogs.h"
#include "fleetdesk/viewer/show_resource_dlg.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"

namespace fleetdesk {

namespace {

using Made = std::unique_ptr<winkit::DialogController>;

// Makes the factory for a dialog that needs nothing from the program. The arguments are stored by
// value and copied into every new dialog, so a row can be opened again and again:
// Plain<CConfirmPasswordDlg>(1, 0, 0) constructs CConfirmPasswordDlg(1, 0, 0) at each call.
template <class Dialog, class... Args>
std::function<Made(CfleetdeskApp&)> Plain(Args... args) {
  return [args...](CfleetdeskApp&) -> Made { return std::make_unique<Dialog>(args...); };
}

// The discovery settings with one of their pages in front.
std::function<Made(CfleetdeskApp&)> DiscoverySettings(int page) {
  // Only the page number is fixed when the table is built. The title and the SNMP setting are read
  // when the dialog is made, so a catalog language or setting changed in between is taken up.
  return [page](CfleetdeskApp& app) -> Made {
    auto sheet = std::make_unique<CDiscoverSettingSheet>(winkit::GetCatalogString("MES000000505"),
                                                         app.snmp_v1v2c != 0);
    // The page is chosen only after the sheet has loaded its data. On failure the null result
    // tells the caller that there is nothing to show.
    if (!sheet->Prepare()) return nullptr;
    sheet->SetActivePage(page);
    return sheet;
  };
}

// The log settings with one of their pages in front.
std::function<Made(CfleetdeskApp&)> LogSettings(int page) {
  // Unlike the discovery sheet this one has no loading step here, so the factory always returns a
  // dialog.
  return [page](CfleetdeskApp&) -> Made {
    auto sheet = std::make_unique<CLogSettingsDlg>();
    sheet->SetActivePage(page);
    return sheet;
  };
}

// The automatic firmware update's dialogs over a sample run: 0 the query (of a device with
// only an IPX address, so nothing goes on the network), 1 the selection, 2 the execution
// (rows without workers), 3 the result of a run that found nothing to update.
std::function<Made(CfleetdeskApp&)> AutoFirm(int which) {
  return [which](CfleetdeskApp&) -> Made {
    // The context below carries only the addresses of these three containers, so they must outlive
    // this call. They are shared by all four kinds of dialog: making another one rewrites the data
    // an earlier one points to.
    static std::vector<autofirm::AutoFirmDeviceInfo> devices;
    static autofirm::FirmwareResultMap results;
    static autofirm::FirmwareCategoryList categories;
    // The statics still hold the previous call's rows; without clearing, the second dialog would
    // list four devices instead of two.
    devices.clear();
    results.clear();
    categories = {{"MAIN", 100}, {"PCLPS", 100}};
    const char* models[] = {"QP-2040dn", "QM-4055ci"};
    // Builds two different devices: the first is printer-2f on "Floor 2" with the MAIN file, the
    // second mfp-3f on "Floor 3" with the PCLPS file.
    for (int i = 0; i < 2; ++i) {
      autofirm::AutoFirmDeviceInfo device;
      device.model_name = models[i];
      device.node_name = i == 0 ? "printer-2f" : "mfp-3f";
      // Only the query (which is 0) gets devices without an IPv4 address; the other three dialogs
      // get a different one for each device.
      device.ipv4 = which == 0 ? "" : i == 0 ? "127.168.10.21" : "127.168.10.22";
      device.ipx = "00000001:00C0EE000001";
      device.list_text9 = "Floor " + std::to_string(i + 2);
      device.list_text11 = "Ops";
      device.status = autofirm::kStatusAnswered;
      device.selected = 1;
      autofirm::FirmwareFileInfo file;
      file.version_check = 0;
      // The ids repeat the two category names set above, so each category has one device with a
      // file for it.
      file.firmware_id = i == 0 ? "MAIN" : "PCLPS";
      file.current_version = "1.00";
      file.latest_version = "1.10";
      file.path = "https://firmupdate.quenmar.net/files/" + file.firmware_id + ".bin";
      device.files.push_back(file);
      devices.push_back(device);
      // The result map is keyed by the file's path. The two firmware ids give two paths and so two
      // results; with equal paths the second would overwrite the first.
      results[file.path] = {file.path, "", 0, 0};
    }
    autofirm::CAutoFirmLoad context;
    context.devices = &devices;
    context.result_map = &results;
    context.categories = &categories;
    // The query and the result dialog take the containers through ShareContainers after
    // construction, the selection and the execution take the context in their constructors. A
    // container added to the context therefore has to reach the dialogs by both routes.
    switch (which) {
      case 0: {
        auto query = std::make_unique<autofirm::CAutoFirmLoadQueryDlg>();
        query->ShareContainers(context);
        return query;
      }
      case 1: return std::make_unique<autofirm::CAutoFirmLoadMainDlg>(context, 0);
      case 2: {
        auto exec = std::make_unique<autofirm::CAutoFirmLoadExecDlg>(context, 0);
        // Set before the dialog is handed out, since whoever receives it may show it at once.
        exec->run_workers = false;
        return exec;
      }
      // Takes every number other than 0 to 2; the table passes 3.
      default: {
        auto result = std::make_unique<autofirm::CAutoFirmLoadResultDlg>();
        result->ShareContainers(context);
        result->report_type = autofirm::kReportNothingNeeded;
        return result;
      }
    }
  };
}

// Two devices for the firmware settings dialogs to list.
const std::vector<LoadFirmwareTarget>& SampleFirmwareTargets() {
  // Built once and never changed, so the method, PUT and GET dialogs can all be given the same
  // list, and a reference to it stays valid until the program ends.
  static const std::vector<LoadFirmwareTarget> targets = {
      {"PRN-2F-EAST", "127.168.10.21", "QP-2040dn", ""}, {"MFP-3F-WEST", "127.168.10.34", "QM-4055ci", ""}};
  return targets;
}

// The GET settings of a firmware load in the form of a method (2 TFTP, 4 NetWare).
std::function<Made(CfleetdeskApp&)> FirmwareGet(uint32_t method) {
  // One dialog class serves both protocols, and the captured method alone decides the form. The
  // list of targets is the same for both.
  return [method](CfleetdeskApp&) -> Made {
    return std::make_unique<CLoadFirmwareGetDlg>(SampleFirmwareTargets(), nullptr, method);
  };
}

// A condition page over a filter with two items of its kind (the model lives as long as the
// program: pages are drawn one at a time).
ConsoleDialog FilterPage(const char* screen, int kind) {
  // Returns a whole row and not just a factory. The viewer name and the run are null, so the page
  // has a picture but does not appear in the message-id viewer.
  return {screen, nullptr, [kind](CfleetdeskApp&) -> Made {
            static CFilter model;
            // All seven page rows run this same lambda and share one model. It is emptied and
            // filled again each time, so changes made through one page do not show up in the next.
            model.Clear();
            model.mac_entries = {{u"", u"00:80:77:12:34:ab", u"00:80:77:12:34:ab"}, {u"", u"00:80:77:*", u"00:80:77:*"}};
            // The first entry has one address and an empty first field. The second is a range: its
            // first field holds the upper end, its second field the lower end, and the display
            // text joins them from low to high.
            model.node_address_entries = {{u"", u"127.0.0.1", u"127.0.0.1"}, {u"127.0.0.20", u"127.0.0.9", u"127.0.0.9-127.0.0.20"}};
            // The chain assigns from right to left: contacts takes the list and the other four get
            // copies, so each text page finds the same three values, one with a leading blank and
            // one that is only a blank.
            model.node_names = model.node_types = model.device_types = model.locations = model.contacts = {u"first", u" second", u" "};
            return std::make_unique<CFilterPage>(kind, &model, std::vector<std::u16string>{}, false);
          }, nullptr};
}

// The stored SNMPv3 profiles, read again for each picture.
CSNMPv3SettingData* StoredProfiles() {
  // The model must outlive the function because the caller keeps a pointer into it. Each call
  // replaces it and destroys the one before, so a pointer from an earlier call must no longer be
  // used.
  static std::unique_ptr<CSNMPv3SettingData> model;
  model = std::make_unique<CSNMPv3SettingData>();
  // Null stands for both failures, a model that is not bound and a load that did not complete. The
  // load is tried only on a bound model.
  if (!model->Bound() || model->Load() != CSNMPv3SettingData::kLoadComplete) return nullptr;
  return model.get();
}

// Lists the rows as picture name, viewer class, factory and run. Nothing but functions is stored
// here, so building the table opens no dialog and reads no settings. The rows that have a viewer
// class come first, and their order is the order of the viewer's list, so moving one of them
// changes that list.
std::vector<ConsoleDialog> MakeTable() {
  return {
      // The message-id viewer's entries, in its order.
      {"about", "CAboutDlg", [](CfleetdeskApp& app) -> Made { return std::make_unique<CAboutDlg>(app); }, nullptr},
      {"file-sender", "CfilesenderDlg", Plain<CfilesenderDlg>(), nullptr},
      // Without devices: the run shows that it has ended and starts nothing.
      {"firmware-put-load", "CLoadFirmwareDlg",
       [](CfleetdeskApp&) -> Made { return std::make_unique<CLoadFirmwareDlg>(nullptr, LoadFirmwarePutParams{}); },
       nullptr},
      {"firmware-method", "CLoadFirmwareSelDlg",
       [](CfleetdeskApp&) -> Made {
         // The dialog gets the address of this mask, so it must outlive the call. The initialiser
         // runs only the first time; the assignment after it puts back 3 for each new dialog,
         // whatever the last one left there.
         static uint32_t mask = 3;
         mask = 3;
         return std::make_unique<CLoadFirmwareSelDlg>(SampleFirmwareTargets(), &mask);
       },
       nullptr},
      {"firmware-put-settings", "CLoadFirmwarePUTDlg",
       [](CfleetdeskApp&) -> Made {
         return std::make_unique<CLoadFirmwarePUTDlg>(SampleFirmwareTargets(), nullptr);
       },
       nullptr},
      {"firmware-get-tftp", "CLoadFirmwareGETDlg_TFTP", FirmwareGet(2), nullptr},
      {"firmware-get-netware", "CLoadFirmwareGETDlg_NetWare", FirmwareGet(4), nullptr},
      {"preferences", "CPreferencesDlg",
       [](CfleetdeskApp& app) -> Made {
         // The dialog receives the address of the program's own SNMP setting and not of a copy, so
         // anything it writes there takes effect in the running console.
         auto preferences = std::make_unique<CPreferencesDlg>(&app.snmp_v1v2c);
         if (!preferences->Prepare()) return nullptr;
         return preferences;
       },
       nullptr},
      {"log-settings", "CLogSettingsDlg", Plain<CLogSettingsDlg>(), nullptr},
      {"log-progress", "CLogProgressDlg",
       [](CfleetdeskApp&) -> Made {
         // A refresh under way, as the dialog shows one (no run behind it).
         auto progress = std::make_unique<CLogProgressDlg>();
         // The state is filled in by hand in place of a run: position 2 of 5 leaves the bar two
         // fifths full.
         progress->state.status_id = "MES010010046";
         progress->state.range_max = 5;
         progress->state.position = 2;
         return progress;
       },
       nullptr},
      {"refresh-schedule", "CPrefRefreshScheduleDlg",
       [](CfleetdeskApp&) -> Made {
         // Static because the dialog keeps to its address. It is not reset between calls, so the
         // next dialog starts with whatever the last one left in it.
         static RefreshInterval interval;
         return std::make_unique<CPrefRefreshScheduleDlg>(&interval);
       },
       nullptr},
      {"notification-settings", "CNtfSettingsDlg", Plain<CNtfSettingsDlg>(),
       // Between the backup of the notification files and its restoring, as the command runs it.
       [](CfleetdeskApp&) { CNtfSettingsDlg().LoadNotifyLibrary(); }},
      {"schedule-editor", "CSCheduleUI",
       [](CfleetdeskApp&) -> Made {
         auto editor = std::make_unique<CSCheduleUI>();
         ScheduleEditRequest request{prefstore::kTaskDiscovery, true, 0};
         // Only kScheduleEditorRan counts as success; any other answer drops the editor and gives
         // null.
         if (editor->Prepare(&request) != kScheduleEditorRan) return nullptr;
         return editor;
       },
       nullptr},
      {"filter-main", "CFilterMain",
       [](CfleetdeskApp&) -> Made {
         auto editor = std::make_unique<CFilterMain>();
         // Here 0 means success, the reverse of the Prepare calls that return a bool, such as that
         // of the preferences above. The column set editor below follows the same rule.
         if (editor->Prepare(u"") != 0) return nullptr;
         return editor;
       },
       nullptr},
      {"filter-entrance", "CFilterEntrance",
       [](CfleetdeskApp& app) -> Made {
         auto filters = std::make_unique<CFilterEntrance>(app.Settings().language_id);
         // A dialog that is only made, not run through RunDialog, has to be given its names here;
         // if they cannot be read, there is no dialog.
         if (!filters->LoadNames()) return nullptr;
         return filters;
       },
       [](CfleetdeskApp& app) {
         // The viewer runs its own object through RunDialog and does not use the one from the
         // factory above, so the loading check there plays no part. The result is collected
         // because RunDialog wants a place for it, and then dropped.
         CFilterEntrance filters(app.Settings().language_id);
         int result = 0;
         filters.RunDialog(&result);
       }},
      {"column-entrance", "CColumnEntrance",
       [](CfleetdeskApp& app) -> Made {
         auto sets = std::make_unique<CColumnEntrance>(app.Settings().language_id, app.Settings().remaining_life);
         // The column sets are loaded through the dialog's model before it is handed out; a failed
         // load gives null, as with the filter names.
         if (!sets->Model().LoadColumnSets()) return nullptr;
         return sets;
       },
       [](CfleetdeskApp& app) {
         // The same pattern as the filters: a local object, its own RunDialog and a result nobody
         // reads.
         CColumnEntrance sets(app.Settings().language_id, app.Settings().remaining_life);
         int result = 0;
         sets.RunDialog(&result);
       }},
      {"column-set-editor", "CColumnUIMain",
       [](CfleetdeskApp& app) -> Made {
         auto editor = std::make_unique<CColumnUIMain>(app.Settings().language_id, app.Settings().remaining_life);
         if (editor->Prepare(u"", true) != 0) return nullptr;
         return editor;
       },
       nullptr},
      {"unconfigured-setup", "CSettingUnconfigureDevice",
       [](CfleetdeskApp& app) -> Made {
         auto setup = std::make_unique<CSettingUnconfigureDevice>(app.snmp_v1v2c, nullptr);
         // An unbound dialog is dropped at once, so callers see the same null as for a failed
         // load.
         if (!setup->Bound()) return nullptr;
         return setup;
       },
       nullptr},
      {"unconfigured-list", "CUnconfigList",
       [](CfleetdeskApp& app) -> Made {
         auto list = std::make_unique<CUnconfigList>(app.snmp_v1v2c, nullptr);
         // The entries are read before the dialog is returned, and the outcome is not tested, so
         // this factory always gives a dialog.
         list->ReadEntries();
         return list;
       },
       [](CfleetdeskApp& app) {
         CUnconfigList list(app.snmp_v1v2c, nullptr);
         std::pair<int, int> result;
         // The pair is only a place for the answer and is dropped when the function ends.
         list.Run(false, &result);
       }},
      {"add-device", "CAddDevice", Plain<CAddDevice>(), nullptr},
      // Created without being shown.
      {"add-device-result", "CAddDeviceResultDlg", Plain<CAddDeviceResultDlg>(), [](CfleetdeskApp&) {
         CAddDeviceResultDlg result;
       }},
      {"discovery-settings-methods", "CDiscoverSettingSheet", DiscoverySettings(0), [](CfleetdeskApp& app) {
         // The run makes a fresh sheet and goes through RunSheet, without the Prepare call and
         // page choice of the factory. The title and the SNMP setting are the same in both, so a
         // change to one belongs in the other too.
         CDiscoverSettingSheet sheet(winkit::GetCatalogString("MES000000505"), app.snmp_v1v2c != 0);
         sheet.RunSheet();
       }},
      {"address-input", "CInputIpAddr", Plain<CInputIpAddr>(CInputIpAddr::kBroadcastAddress), nullptr},
      {"unicast-input", "CInputUnicast",
       [](CfleetdeskApp&) -> Made {
         auto input = std::make_unique<CInputUnicast>();
         input->single.Set(0);
         return input;
       },
       nullptr},
      // The texts only: the viewer starts no search.
      {"discover-search", "CDiscoverExec",
       [](CfleetdeskApp&) -> Made {
         auto search = std::make_unique<CDiscoverExec>();
         // Prepared without a request, unlike the discover-request picture further down, which
         // passes one with a count.
         search->Prepare(0, nullptr);
         return search;
       },
       nullptr},
      // The tally server's settings have no dialog in the console.
      {nullptr, "CTallySettingsDlg", nullptr, [](CfleetdeskApp&) {}},
      // The update check's dialog alone, which never starts an update from here.
      {"web-update", "CWebUpdate", Plain<CWebUpdate>(), [](CfleetdeskApp&) {
         // The check runs on its own short-lived object, so the dialog from the factory serves
         // other callers only.
         CWebUpdate update;
         update.CheckForUpdate(nullptr);
       }},
      {"proxy-server", "CProxySetting", Plain<CProxySetting>(), nullptr},
      {"user-info-prompt", "CInputUserInfo", Plain<CInputUserInfo>(), nullptr},

      // Pictures only.
      {"old-log-notice", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto notice = std::make_unique<CNoticeDeleteOldLogDlg>();
         notice->backup = 1;
         return notice;
       },
       nullptr},
      {"discover-request", nullptr,
       [](CfleetdeskApp&) -> Made {
         // Static because Prepare is given its address and the dialog is shown after this function
         // has returned.
         static DiscoverRequest request;
         request.count = 12;
         auto search = std::make_unique<CDiscoverExec>();
         search->Prepare(0, &request);
         return search;
       },
       nullptr},
      {"discovery-settings-broadcast", nullptr, DiscoverySettings(1), nullptr},
      {"discovery-settings-unicast", nullptr, DiscoverySettings(2), nullptr},
      {"discovery-settings-agents", nullptr, DiscoverySettings(3), nullptr},
      FilterPage("filter-page-mac", kKindMac),
      FilterPage("filter-page-node-address", kKindNodeAddress),
      FilterPage("filter-page-node-name", kKindNodeName),
      FilterPage("filter-page-node-type", kKindNodeType),
      FilterPage("filter-page-device-type", kKindDeviceType),
      FilterPage("filter-page-location", kKindLocation),
      FilterPage("filter-page-contact", kKindContact),
      {"current-values", nullptr,
       [](CfleetdeskApp&) -> Made {
         // The list dialog gets a pointer to these values, so they must live on after the call.
         // They are assigned anew each time, which brings back the same three rows even if a
         // dialog changed them.
         static std::vector<std::u16string> values;
         static winkit::ListState page_list;
         values = {u"office-1", u"office-2", u"lab-1"};
         return std::make_unique<CListData>(&values, page_list, false);
       },
       nullptr},
      {"log-columns", nullptr, Plain<CColumnEditUI>(), nullptr},
      // Log settings: the tally server's progress and the mail server settings.
      {"local-progress", nullptr,
       [](CfleetdeskApp&) -> Made {
         // The dialog is built on the address of these parameters, so a local variable would be
         // gone by the time it is shown.
         static LocalProgressParams params;
         params.status_id = "MES000070040";
         params.block_name = "PELORIN_SCREENS_NO_BLOCK";   // the picture only: no server runs
         return std::make_unique<CLocalProgressDlg>(&params);
       },
       nullptr},
      {"notification-admin", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto dialog = std::make_unique<CNtfAdminSettingsDlg>();
         dialog->Prepare(-1);
         return dialog;
       },
       nullptr},
      {"notification-kind", nullptr,
       [](CfleetdeskApp&) -> Made {
         static StatusKindSetting setting;
         // The editor works on the static's address, so all fields are set again for each dialog;
         // an edit made in one does not carry over to the next.
         setting = {1, 30, 1};
         return std::make_unique<CNtfAdminSubDlg>(&setting, 0);
       },
       nullptr},
      {"local-log-settings", nullptr, Plain<CLogSettingsLocalDeviceDlg>(), nullptr},
      {"log-settings-mail", nullptr, LogSettings(1), nullptr},
      {"log-settings-format", nullptr, LogSettings(2), nullptr},
      {"log-settings-local-devices", nullptr, LogSettings(3), nullptr},
      {"smtp-auth", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto dialog = std::make_unique<CSmtpAuthSettingDlg>();
         dialog->server_name = "mail.example.test";
         dialog->port = 25;
         return dialog;
       },
       nullptr},
      {"community-names", nullptr, Plain<CSetCommunityNameDlg>(), nullptr},
      {"snmpv3-profile-list", nullptr,
       [](CfleetdeskApp&) -> Made {
         CSNMPv3SettingData* model = StoredProfiles();
         // Without readable profiles there is nothing to list, so the row gives no dialog.
         // Otherwise the list points into the model held by StoredProfiles, which the next call
         // there replaces.
         if (model == nullptr) return nullptr;
         return std::make_unique<CSNMPv3SettingList>(&model->Profiles());
       },
       nullptr},
      {"snmpv3-profile-editor", nullptr,
       [](CfleetdeskApp&) -> Made {
         static CSNMPv3SettingData::SettingData profile;
         // Empties the static before the fields are set, so a field not named below starts from
         // its default and not from the last dialog's value.
         profile = {};
         profile.name = u"pelorin-sha";
         profile.user_name = u"pelorin-sha";
         profile.auth_protocol = kAuthSha1;
         profile.md5 = 0;
         auto editor = std::make_unique<CSNMPv3SettingEdit>();
         editor->Prepare(&profile, ProfileNameSet{});
         return editor;
       },
       nullptr},
      // Firmware loads and the automatic firmware check.
      {"firmware-get-load", nullptr,
       [](CfleetdeskApp&) -> Made {
         return std::make_unique<CLoadFirmwareGETProgress>(nullptr, LoadFirmwareGetParams{});
       },
       nullptr},
      {"autofirm-query", nullptr, AutoFirm(0), nullptr},
      {"autofirm-main", nullptr, AutoFirm(1), nullptr},
      {"autofirm-password", nullptr, Plain<autofirm::CAutoFirmLoadPass>(), nullptr},
      {"autofirm-exec", nullptr, AutoFirm(2), nullptr},
      {"autofirm-result", nullptr, AutoFirm(3), nullptr},
      // Address books, settings transfer and KDX.
      {"confirm-password", nullptr, Plain<CConfirmPasswordDlg>(1, 0, 0), nullptr},
      {"address-book-download", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto download = std::make_unique<CAddressBookDownloadDlg>();
         download->job = {"127.168.10.21", "QM-4055ci", kAddressBookRms, "/home/admin/addressbook.RMS", "", ""};
         download->start_worker = false;   // the picture only: no add-on starts
         return download;
       },
       nullptr},
      {"address-book-upload", nullptr,
       [](CfleetdeskApp&) -> Made {
         // The upload dialog is given only the address of this list, so the list has to be static;
         // being const, it needs no refilling.
         static const std::vector<AddressBookUploadTarget> targets = {
             {"127.168.10.20", "office-1", "QM-4055ci", "", ""}, {"127.168.10.21", "office-2", "QM-4055ci", "", ""}};
         auto upload = std::make_unique<CAddressBookUploadDlg>();
         upload->targets = &targets;
         upload->file = "/home/admin/addressbook.RMS";
         upload->start_workers = false;
         return upload;
       },
       nullptr},
      // Settings export and import over the devices' web interface (no device is contacted:
      // the records say the devices offer nothing or could not be queried).
      {"transfer-capability-progress", nullptr,
       [](CfleetdeskApp&) -> Made {
         // The device is passed to AddDevice by address, so it must still exist when the dialog is
         // shown.
         static ControlImportExportDevice device(u"key", u"office-mfp", "127.0.2.10", u"QM-4055ci", u"QMA0002502", true);
         auto dialog = std::make_unique<CImportExportProgressDlg>();
         // Set before the device is added, so the limit of zero already holds when AddDevice is
         // called.
         dialog->maxQueries = 0;  // the picture only: no query starts
         dialog->AddDevice(&device);
         return dialog;
       },
       nullptr},
      {"transfer-password", nullptr, Plain<CImportExportPasswordDlg>(true), nullptr},
      {"transfer-export", nullptr,
       [](CfleetdeskApp&) -> Made {
         ControlImportExportDevice device(u"key", u"office-mfp", "127.0.2.10", u"QM-4055ci", u"QMA0002502", false);
         auto dialog = std::make_unique<CControlExportDlg>(device);
         dialog->SetExportFolder(".");
         return dialog;
       },
       nullptr},
      {"transfer-import-files", nullptr, Plain<CImportFileDlg>(), nullptr},
      {"transfer-import", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto dialog = std::make_unique<CControlImportDlg>();
         dialog->AddDevice(ControlImportExportDevice(u"k1", u"office-mfp", "127.0.2.10", u"QM-4055ci", u"QMA0002502", false));
         dialog->AddDevice(ControlImportExportDevice(u"k2", u"lab-mfp", "127.0.2.11", u"QM-4055ci", u"QMA0002506", true));
         dialog->SetImportFiles({{"./AddressSpeed.xml", "AddressSpeed.xml", kAddressSpeed},
                                 {"./ShortCut.xml", "ShortCut.xml", kShortCut}});
         return dialog;
       },
       nullptr},
      {"kdx-licence", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto agreement = std::make_unique<CKdxEulaConfirmDlg>();
         KdxLicence licence;
         // If the licence file cannot be read, the agreement keeps its default text and the dialog
         // is made all the same.
         if (ReadKdxLicence(kKdxLicenceFile, &licence)) agreement->agreement = winkit::Widen(licence.text);
         return agreement;
       },
       nullptr},
      {"kdx-password", nullptr, Plain<CKdxPasswordDlg>(), nullptr},
      {"kdx-enabling", nullptr,
       [](CfleetdeskApp&) -> Made {
         auto enabling = std::make_unique<CKdxEnablingDlg>();
         // The rows are put straight into the dialog's own list, so unlike the upload targets they
         // need no static storage.
         enabling->devices.emplace_back(KdxDevice("id-1", "office-mfp", "127.168.10.21", "QM-4055ci"));
         enabling->devices.emplace_back(KdxDevice("id-2", "office-printer", "127.168.10.20", "QP-2040dn"));
         enabling->start_workers = false;   // the rows only: no device is contacted
         return enabling;
       },
       nullptr},
      {"show-resources", nullptr,
       [](CfleetdeskApp& app) -> Made { return std::make_unique<CShowResourceDlg>(app); }, nullptr},
  };
}

}  // namespace

// The table is built on the first call and lives until the program ends. Nothing changes it
// afterwards, so pointers to its rows stay valid, which ViewerDialogs relies on.
const std::vector<ConsoleDialog>& ConsoleDialogs() {
  static const std::vector<ConsoleDialog> table = MakeTable();
  return table;
}

// Picks the rows with a viewer class name and keeps their order in the table; rows that have only
// a picture are skipped. The vector is new for each caller, but the pointers lead into the shared
// table and must not be deleted.
std::vector<const ConsoleDialog*> ViewerDialogs() {
  std::vector<const ConsoleDialog*> entries;
  // The loop variable must be a reference: with a copy, the addresses collected below would point
  // to an object that is gone after each turn.
  for (const ConsoleDialog& dialog : ConsoleDialogs())
    if (dialog.viewer_class != nullptr) entries.push_back(&dialog);
  return entries;
}

void RunConsoleDialog(const ConsoleDialog& dialog, CfleetdeskApp& app) {
  // A run of its own goes first and its factory is then left unused. Rows that give nullptr hold
  // an empty function, which tests false here and falls through to the modal run.
  if (dialog.run) {
    dialog.run(app);
    return;
  }
  // A row with neither function is passed over; calling an empty std::function would throw.
  if (!dialog.make) return;
  Made made = dialog.make(app);
  // Null means that the dialog could not load what it needs, and then nothing opens and no message
  // is given here. Otherwise the dialog is owned by this function and destroyed once the modal run
  // has returned.
  if (made != nullptr) winkit::RunModal(*made);
}

}  // namespace fleetdesk
