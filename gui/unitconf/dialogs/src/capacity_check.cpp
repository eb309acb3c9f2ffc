/*
 * Asks devices over SNMP how many users and entries they can hold and words a warning line for
 * whatever would not fit. CheckUsers and CheckUsersAndEntries look up the OID of a count item, get
 * its value from one device after another through AskCapacity and append to the caller's text.
 * Their result tells whether the devices answered, not whether everything fits; an overflow shows
 * only as added text. FinishCapacityCheck takes both and turns silence into an error, and text
 * into a warning that does not stop the caller.
 */
#include "unitconf/dialogs/capacity_check.h"

#include <cstring>

#include "common/scoped_library.h"
#include "platform/text.h"
#include "prefstore/prefstore_api.h"
#include "unitconf/dialogs/user_num_warn_dlg.h"
#include "unitconf/engine/oid_data_library.h"
#include "unitconf/engine/snmp_wrapper.h"
#include "unitconf/seam_slot.h"
#include "unitconf/shell/catalog_text.h"
#include "unitconf/shell/main_frame.h"
#include "unitconf/shell/device_snmp_access.h"
#include "unitconf/shell/snmp_access.h"
#include "winkit/catalog_text.h"
#include "winkit/interaction.h"
#include "winkit/message_box.h"
#include "winkit/modal_wait.h"

namespace unitconf {

namespace {

constexpr int kPasses = 3;
constexpr size_t kDeviceIdChars = 39;
constexpr int32_t kGetSession = 100;
constexpr int32_t kNoPrefstoreSetting = 2;
constexpr size_t kOidTextSize = 512;

// The results after which the next access mode is tried.
bool TryNextMode(int result) {
  return result == -1 || result == -21 || result == -22 || result == -23 || result == -25 || result == -26;
}

// prefstore's network setting, loaded for the read and freed again; 2 without it.
int32_t NetworkSetting() {
  // The library has to stay loaded until the call through get is done, since get points into it.
  ScopedLibrary store("prefstore.dll");
  auto get = store.Get<PFN_Get_NetworkSettings>("Get_NetworkSettings");
  int32_t value = kNoPrefstoreSetting;
  // The default is set again because a failed call may have written to value.
  if (get == nullptr || get(&value) != 0) value = kNoPrefstoreSetting;
  return value;
}

// The item's OID text from the catalog; false when the size call fails.
bool CapacityOid(uint32_t item_id, std::string* oid) {
  LoadOidDataLibrary();
  const OidDataFunctions& data = OidData();
  int32_t size = 0;
  // False means the question cannot be put at all, and both checks then skip it and report
  // success. That differs from the empty OID below, which is still asked.
  if (data.Get_DevOidDataSize == nullptr || data.Get_DevOidData == nullptr ||
      data.Get_DevOidDataSize(static_cast<int32_t>(item_id), &size) < 0) {
    return false;
  }
  char text[kOidTextSize] = {};
  int32_t first = 0, second = 0, type = 0;
  if (size <= 0 || size > static_cast<int32_t>(sizeof text) ||
      data.Get_DevOidData(static_cast<int32_t>(item_id), sizeof text, text, &first, &second, &type) != 0) {
    oid->clear();  // asked anyway: the get fails and the device counts as silent
    return true;
  }
  // The length is bounded by the buffer, so a text that fills all 512 bytes without a terminator
  // is still read correctly.
  oid->assign(text, strnlen(text, sizeof text));
  return true;
}

std::u16string Line(const char16_t* format, std::initializer_list<winkit::FormatArg> args) {
  return winkit::FormatText(format, args);
}

}  // namespace

// The network setting is read once here and reused for each request of this object.
UserCapacityCheck::UserCapacityCheck(const std::vector<DeviceRecord>& records,
                                     const std::vector<std::u16string>& device_ids)
    : records_(records), ids_(device_ids), networkSetting_(NetworkSetting()) {}

std::u16string UserCapacityCheck::DeviceName(size_t device) const {
  const DeviceRecord& record = records_[device];
  // A node name may fill its whole field without a terminator, hence the bounded length.
  return plat::ToUtf16(std::string(record.nodeName, strnlen(record.nodeName, sizeof record.nodeName)));
}

// Goes through the device's access modes up to three times until one get succeeds. *capacity is
// written only with kAnswered. An index without both a record and an id counts as no answer.
UserCapacityCheck::Asked UserCapacityCheck::AskCapacity(size_t device, const std::string& oid, int32_t* capacity) {
  SnmpWrapper* snmp = Seam<SnmpWrapper>();
  if (snmp == nullptr || device >= records_.size() || device >= ids_.size()) return Asked::kNoAnswer;
  DeviceSnmpAccess access;
  access.Prepare(records_[device], plat::FromUtf16(ids_[device]).substr(0, kDeviceIdChars));
  for (int pass = 0; pass < kPasses; ++pass) {
    for (int32_t mode : access.modes) {
      const SnmpRequestTarget target = access.Target(mode, kGetSession, networkSetting_);
      // Built anew for each attempt, so nothing from a failed get is carried into the next one.
      std::vector<SNMPVarBind> get = {SNMPVarBind(oid, 0, 0)};
      // A silent device keeps the get waiting: the windows go on painting meanwhile.
      int result = -1;
      // The lambda works on this function's locals by reference, and result is read right after,
      // so the request must have ended when this call returns.
      winkit::RunThreadsModal({[&] { result = snmp->GetRequest(&get, target); }});
      if (result == 0) {
        *capacity = get[0].integerValue;
        return Asked::kAnswered;
      }
      // Other errors end the attempt for this device at once, without the remaining modes and
      // passes.
      if (!TryNextMode(result)) return Asked::kNoAnswer;
    }
  }
  return Asked::kNoAnswer;
}

// Rows count from 0 and the text shows them from 1: with capacity 100 and highest used row 119,
// the line names 101-120. The first silent device ends the check with false, and lines added for
// earlier devices stay in the text.
bool UserCapacityCheck::CheckUsers(uint32_t user_count_item, int32_t highest_used_row, std::u16string* text) {
  std::string oid;
  if (!CapacityOid(user_count_item, &oid)) return true;
  for (size_t device = 0; device < records_.size(); ++device) {
    int32_t capacity = 0;
    if (AskCapacity(device, oid, &capacity) != Asked::kAnswered) return false;
    if (highest_used_row >= capacity) {
      *text += Line(u"%s : %s%d-%d. ( %s %d. )\r\n",
                    {DeviceName(device), GetCatalogString("PRO000100059"), capacity + 1, highest_used_row + 1,
                     GetCatalogString("PRO000100060"), capacity});
    }
  }
  return true;
}

// Runs in two rounds, users first and entries second, because the entry round needs each device's
// user capacity. If the user count has no OID, the entry round is skipped as well.
bool UserCapacityCheck::CheckUsersAndEntries(uint32_t user_count_item, uint32_t entry_count_item, int32_t entries,
                                             int32_t highest_used_user_row,
                                             const std::vector<int32_t>& user_entries, std::u16string* text) {
  std::vector<int32_t>& user_capacity = userCapacities_;
  // Sized and zeroed before the round, so that each device's slot can be filled by index.
  user_capacity.assign(records_.size(), 0);
  std::string oid;
  if (!CapacityOid(user_count_item, &oid)) return true;
  for (size_t device = 0; device < records_.size(); ++device) {
    if (AskCapacity(device, oid, &user_capacity[device]) != Asked::kAnswered) return false;
    const int32_t v = user_capacity[device];
    if (highest_used_user_row >= v) {
      *text += Line(u"%s : %s%d-%d%s ( %s%d%s )\r\n",
                    {DeviceName(device), GetCatalogString("PRO000100093"), v + 1, highest_used_user_row + 1,
                     GetCatalogString("PRO000100095"), GetCatalogString("PRO000100094"), v,
                     GetCatalogString("PRO000100096")});
    }
  }
  if (!CapacityOid(entry_count_item, &oid)) return true;
  for (size_t device = 0; device < records_.size(); ++device) {
    int32_t v = 0;
    if (AskCapacity(device, oid, &v) != Asked::kAnswered) return false;
    // entries is a count, not a row index, so the comparison is > here and >= for users. With a
    // limit of 50 and 60 entries the line names 51-60.
    if (entries > v) {
      *text += Line(u"%s : %s%d-%d%s ( %s%d%s )\r\n",
                    {DeviceName(device), GetCatalogString("PRO000100086"), v + 1, entries,
                     GetCatalogString("PRO000100098"), GetCatalogString("PRO000100087"), v,
                     GetCatalogString("PRO000100097")});
    }
    // Stops at the device's user capacity, because users beyond it are already reported in the
    // first round. A user with exactly v entries still fits.
    for (int32_t i = 0; i < user_capacity[device] && i < static_cast<int32_t>(user_entries.size()); ++i) {
      if (user_entries[static_cast<size_t>(i)] <= v) continue;
      *text += Line(u"%s : %s%d%s ( %s%d%s )\r\n",
                    {DeviceName(device), GetCatalogString("PRO000100099"), i + 1, GetCatalogString("PRO000100100"),
                     GetCatalogString("PRO000100087"), v, GetCatalogString("PRO000100097")});
    }
  }
  return true;
}

// Returns false only for unanswered checks. The main frame, when there is one, is then asked to
// close after a second message. An overflow is shown in a modal dialog, and the result is still
// true.
bool FinishCapacityCheck(bool ok, const std::u16string& text, int32_t warn_mode) {
  if (!ok) {
    ShowCatalogMessage("MES000010101", winkit::MB_OK);
    if (MainFrameRequests* frame = Seam<MainFrameRequests>()) {
      ShowCatalogMessage("PRO000100037", winkit::MB_OK);
      frame->PostClose();
    }
    return false;
  }
  if (!text.empty()) {
    CUFGuardUserNumWarnDlg warning;
    warning.text = text;
    warning.mode = warn_mode;
    winkit::RunModal(warning);
  }
  return true;
}

}  // namespace unitconf
