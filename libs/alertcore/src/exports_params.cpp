// Exports of one recipient's settings: applying a NotificationParamsRecord's fields and
// reading them back.
#include <cstring>
#include <optional>

#include "address_clearing.h"
#include "alertcore/alertcore_api.h"
#include "export_frame.h"

using namespace alertcore;

namespace {

// Get_NotificationParams has no size parameters, so this is the length its callers must provide
// for the name, mail_address and filter_name buffers.
constexpr size_t kNameBuffer = 256;
constexpr size_t kFilterNameBuffer = 1024;
constexpr size_t kPatternBuffer = 1024;

// The defaults describe the whole device list: success, index 0, found. A lookup that ends early
// returns them as they are.
struct FilterLookup {
  int32_t result = 0;
  int16_t index = 0;
  bool found = true;
};

// The filter index of a recipient's filter: 0 for the whole list; prefstore's answer
// otherwise, not found giving index 0.
FilterLookup LookUpFilter(const NotificationSettings& s, const std::string& filter_name) {
  FilterLookup lookup;
  if (filter_name == kAllDevices) return lookup;
  const GetFilterIndexFn get = s.libraries().store.getFilterIndex;
  // Without the entry point the filter counts as found, so Get_NotificationParams still hands out
  // its stored name, with index 0.
  if (get == nullptr) return lookup;
  char found = 0;
  int16_t index = 0;
  // The store's return code is kept apart from found, because the exports return it to their
  // caller even when the filter turned out not to exist.
  lookup.result = get(filter_name.c_str(), &found, &index);
  lookup.found = found != 0;
  lookup.index = lookup.found ? index : 0;
  return lookup;
}

// Only the low 16 bits decide whether the number means the whole list: 0x10000 gives kAllDevices
// just as 0 does. Other numbers go to prefstore with all their bits. A missing entry point gives
// an empty name.
std::string FilterNameOf(const NotificationSettings& s, int32_t filter_number) {
  if ((filter_number & 0xFFFF) == 0) return kAllDevices;
  const GetFilterNameFn get = s.libraries().store.getFilterName;
  if (get == nullptr) return "";
  // The buffer is zeroed and one byte longer than the filter name size, so a name of 1024
  // characters written without a terminator still ends inside it, and a call that writes nothing
  // yields an empty name.
  char name[kFilterNameBuffer + 1] = {};
  get(filter_number, name);
  return FieldText(name, kMaxFieldLength);
}

// The recipient the record names: the one at the index when its name is the same, else a new
// one that replaces every recipient of that name (keeping the send switch of the replaced).
// The recipient a record is for: the listed one of its index, renamed when the record names
// it anew (an edit replaces the recipient, it never adds a second one), or a new one.
NotificationAdmin* TargetOf(NotificationSettings* s, int32_t index, const std::string& name) {
  // Three cases are tried in order. An entry at the index with the same name is returned
  // unchanged; one with another name is renamed in place; if there is no entry or the rename is
  // refused, entries of that name are removed and a new one is added. So index 2 holding "A" with
  // the name "B" renames entry 2 if RenameAdmin accepts it.
  NotificationAdmin* admin = s->Admin(index);
  if (admin != nullptr && admin->name == name) return admin;
  if (admin != nullptr && s->RenameAdmin(admin, name)) return admin;
  bool send_mail_mode = true;
  const bool replaced = s->RemoveAdminsByName(name, &send_mail_mode);
  // The pointer is taken afresh after the removal, since the one from Admin(index) may no longer
  // point to a listed recipient.
  admin = s->AddAdmin(name);
  admin->sendMailMode = replaced ? send_mail_mode : true;
  return admin;
}

// Each step depends on the one before: the binding, the current profile and the protocol must all
// load with 0, and the SNMP startup must return non-zero. Cleanup is reached only after a
// successful startup, so the two stay paired.
void ClearAddressesOnDevices(const NotificationSettings& s, const NotificationAdmin& admin) {
  SnmpManagerBinding binding;
  if (binding.Load() != 0 || binding.ReadCurrentProfile() != 0 || binding.ReadProtocol() != 0 ||
      binding.WinSNMPStartupMG == nullptr || binding.WinSNMPStartupMG() == 0)
    return;
  if (admin.deleteDeviceNotification) ClearDeviceAddresses(s, admin, binding);
  binding.WinSNMPCleanupMG();
}

}  // namespace

// Loads the settings, changes one recipient, saves and then applies the effects outside the files.
// The return value is that of saving the recipients; an empty name returns 0 with nothing changed,
// and a failed load returns kFailed.
ALERTCORE_API int32_t Set_NotificationParams(int32_t index, const char* name, const char* mail_address,
                                             const char* notify15, const void* wait15,
                                             const char* send_once15, char notification_url,
                                             char restoration_mail, char no_sleep_restoration,
                                             int32_t filter_number, char delete_device_notification,
                                             char ignore_errors_flag, const char* ignored_errors) {
  return Guarded([&]() -> int32_t {
    // A name ends at a line break: it is one line of the recipient's file.
    const std::string admin_name = FieldText(name, std::string::npos);
    if (admin_name.empty()) return 0;
    // The lock is optional so that it can be released before the end of the scope. It has to be
    // taken before Load, or a change stored by another process between load and save would be
    // overwritten.
    std::optional<FilesLock> lock(std::in_place);
    NotificationSettings settings;
    if (settings.Load() != 0) return kFailed;
    NotificationAdmin* admin = TargetOf(&settings, index, admin_name);
    admin->mailAddress = FieldText(mail_address, kMaxFieldLength);
    // A recipient without an address cannot be sent mail. The switch is only ever turned off here,
    // so supplying an address later does not turn it on again.
    if (admin->mailAddress.empty()) admin->sendMailMode = false;
    // Kinds count from 1 while the incoming arrays count from 0: kind 3 reads notify15[2] and the
    // four bytes at offset 8 of wait15. A null array leaves the present values of its field.
    for (int k = 1; k <= kKindCount; ++k) {
      KindSetting& kind = admin->kinds[k];
      if (notify15 != nullptr) kind.notify = notify15[k - 1] != 0;
      // The waits come as untyped memory, and copying bytes works whatever the alignment of the
      // caller's pointer.
      if (wait15 != nullptr)
        std::memcpy(&kind.waitMinutes, static_cast<const char*>(wait15) + 4 * (k - 1), 4);
      if (send_once15 != nullptr) kind.sendOnce = send_once15[k - 1] != 0;
    }
    admin->notificationUrl = notification_url != 0;
    admin->restorationMail = restoration_mail != 0;
    admin->noSleepRestoration = no_sleep_restoration != 0;
    admin->filterName = FilterNameOf(settings, filter_number);
    // FilterExists also answers true when prefstore cannot be asked, so sending is switched off
    // only on a definite no.
    if (!admin->WatchesWholeList() && !settings.libraries().FilterExists(admin->filterName.c_str()))
      admin->sendMailMode = false;
    admin->deleteDeviceNotification = delete_device_notification != 0;
    admin->ignoreErrors = ignore_errors_flag != 0;
    admin->ignoredErrors = SplitPatterns(ignored_errors != nullptr ? ignored_errors : "");
    const int32_t saved = settings.SaveAdmins(false);
    settings.WriteMailSettingsIfChanged();
    // Taken after all switches of this recipient are final, since the refresh rule below depends
    // on the result.
    const bool mails_on = settings.AnyMailsOn();
    lock.reset();   // the device list and the devices are not the notification files
    ApplyAutoRefreshRule(mails_on);
    // admin points into settings, so settings must outlive this call even though the file lock is
    // already gone.
    ClearAddressesOnDevices(settings, *admin);
    return saved;
  });
}

// Kinds are written at their own number, so kind 1 goes to element 1 and element 0 is left
// untouched; Set_NotificationParams reads the same kind from element 0. Each array therefore needs
// kKindCount + 1 elements. An unlisted index returns kFailed before any output is written.
ALERTCORE_API int32_t Get_NotificationParams(int32_t index, char* name, char* mail_address,
                                             char* notify16, int32_t* wait16, char* send_once16,
                                             char* notification_url, char* restoration_mail,
                                             char* no_sleep_restoration, int16_t* filter_index,
                                             char* filter_name, char* delete_device_notification,
                                             char* ignore_errors_flag, char* ignored_errors) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) -> int32_t {
      const NotificationAdmin* admin = s.Admin(index);
      if (admin == nullptr) return kFailed;
      CopyOut(name, kNameBuffer, admin->name);
      CopyOut(mail_address, kNameBuffer, admin->mailAddress);
      for (int k = 1; k <= kKindCount; ++k) {
        if (notify16 != nullptr) notify16[k] = admin->kinds[k].notify ? 1 : 0;
        if (wait16 != nullptr) wait16[k] = admin->kinds[k].waitMinutes;
        if (send_once16 != nullptr) send_once16[k] = admin->kinds[k].sendOnce ? 1 : 0;
      }
      if (notification_url != nullptr) *notification_url = admin->notificationUrl ? 1 : 0;
      if (restoration_mail != nullptr) *restoration_mail = admin->restorationMail ? 1 : 0;
      if (no_sleep_restoration != nullptr) *no_sleep_restoration = admin->noSleepRestoration ? 1 : 0;
      CopyOut(filter_name, kNameBuffer, admin->filterName);
      if (delete_device_notification != nullptr)
        *delete_device_notification = admin->deleteDeviceNotification ? 1 : 0;
      const FilterLookup lookup = LookUpFilter(s, admin->filterName);
      // Replaces the stored name copied out above. Index 0 alone would read as the whole list, so
      // the emptied name is what reports a filter that no longer exists.
      if (!lookup.found) CopyOut(filter_name, kNameBuffer, "");
      if (filter_index != nullptr) *filter_index = lookup.index;
      if (ignore_errors_flag != nullptr) *ignore_errors_flag = admin->ignoreErrors ? 1 : 0;
      CopyOut(ignored_errors, kPatternBuffer, JoinPatterns(admin->ignoredErrors, kPatternBuffer));
      return lookup.result;
    });
  });
}

// The index is narrowed to 16 bits first, so 65538 addresses recipient 2. An unlisted recipient is
// no error here: it gives filter index 0 and result 0, the same answer as for the whole list.
ALERTCORE_API int32_t Get_NotificationFilterIndex(int32_t index, int16_t* filter_index) {
  return Guarded([&] {
    return WithSettings([&](NotificationSettings& s) -> int32_t {
      FilterLookup lookup;
      if (const NotificationAdmin* admin = s.Admin(static_cast<int16_t>(index)))
        lookup = LookUpFilter(s, admin->filterName);
      if (filter_index != nullptr) *filter_index = lookup.index;
      return lookup.result;
    });
  });
}
