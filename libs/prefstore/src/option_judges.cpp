// Judge_Checked and Judge_Selected: whether one option of one settings page is on, taken
// from the store's files and, for the log and notification pages, from jobledger and
// alertcore.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "common/export_guard.h"
#include "common/library_utils.h"
#include "config_file_manager.h"
#include "platform/profile_ini.h"
#include "filter_store.h"
#include "prefstore/prefstore_api.h"
#include "schedule_store.h"
#include "serverini/server_ini.h"

using namespace prefstore;

namespace {

bool Is(const char* option, const char* name) { return std::strcmp(option, name) == 0; }
// Matches names that carry a suffix, so "NotificationType3" begins with "NotificationType".
bool Begins(const char* option, const char* prefix) {
  return std::strncmp(option, prefix, std::strlen(prefix)) == 0;
}

// ---- page 2: column lists and filters ----

int JudgeColumnItem(int item, int list, char* answer) {
  int32_t found = 0;
  int16_t count = 0;
  // The first call supplies the count that sizes the buffer for the second. The extra element
  // keeps the buffer non-empty when the list has no items, and a negative count is treated as
  // zero.
  if (ColumnListManager_GetNumOfColumnsInList(list, &found, &count) != 0 || !found) return -1;
  std::vector<uint16_t> ids(size_t(std::max<int16_t>(count, 0)) + 1);
  if (ColumnListManager_GetItemsInColumnList(list, int32_t(ids.size()), &found, ids.data()) != 0 || !found)
    return -1;
  for (int16_t i = 0; i < count; ++i) {
    if (ids[size_t(i)] == item) *answer = 1;
  }
  return 0;
}

int JudgeFilter(const char* option, int a, int filter, char* answer) {
  // The password check is called with null pointers just to learn whether the filter is protected.
  // The option is one of a pair: a = 1 is on for a protected filter, a = 0 for an unprotected one,
  // and any other value stays off.
  if (Is(option, "FilterPassEnable")) {
    bool is_protected = false;
    FilterProof unused;
    const int result = CheckFilterPassword(filter, nullptr, nullptr, nullptr, nullptr, &is_protected, &unused);
    if (result == 0) *answer = ((a == 1 && is_protected) || (a == 0 && !is_protected)) ? 1 : 0;
    return result;
  }
  FilterHeader header{};
  int32_t addresses = 0;
  FilterConditionBlock block{};
  const int result = FilterList_GetFilterHeader(filter, &header, &addresses, &block, 0);
  // For filter 0 the header is still read, but no option is judged and the answer stays 0.
  if (result != 0 || filter == 0) return result;
  if (Is(option, "FilterProtocol")) {
    *answer = a == header.addressKind;
  } else if (Is(option, "FilterIcmpFlag")) {
    *answer = (a != 0) == (header.ignoreCase != 0);
  } else if (Is(option, "FilterCondition")) {
    *answer = a == block.combineMode;
  } else if (Is(option, "FilterFlag")) {
    // The range test comes first because shifting by 32 or more, or by a negative count, is
    // undefined. With a kindMask of 5 the options a = 0 and a = 2 are on. The node-address option
    // is also on when the filter has addresses, whatever its bit says.
    const bool in_mask = a >= 0 && a < 32 && (block.kindMask & (1u << a)) != 0;
    *answer = in_mask || (a == kKindNodeAddress && addresses > 0);
  }
  return 0;
}

// ---- page 6: schedules ----

int TaskKindOfSubPage(int sub_page) {
  switch (sub_page) {
    case 13: return kTaskDiscovery;
    case 23: return kTaskStatusRefresh;
    case 33: return kTaskLogCollection;
    case 43: return kTaskTallyCollection;
    default: return -1;
  }
}

// Compares the option's value a with one field of the n-th schedule of the sub-page's task kind.
// The result of the read is returned after the comparison, so the answer is written even when the
// read reports a failure. An option not handled here returns 0 whatever the read gave.
int JudgeSchedule(int sub_page, const char* option, int a, int n, char* answer) {
  const int kind = TaskKindOfSubPage(sub_page);
  if (kind < 0) return 0;
  ScheduleRecord r{};
  const int result = TimerManager_GetScheduleData(0, kind, n, &r);
  if (Is(option, "TimeType")) {
    *answer = a == r.timingType;
  } else if (Is(option, "SpecifiedType")) {
    // An exact match is on. If the record is daily, weekly or monthly, the other options are off;
    // for any remaining clock kind the option a = 1 is switched on as well.
    if (a == r.clockKind) {
      *answer = 1;
    } else if (r.clockKind == kClockDaily || r.clockKind == kClockWeekly || r.clockKind == kClockMonthly) {
      *answer = 0;
    } else {
      *answer = a == 1;
    }
  } else if (Is(option, "CycleType")) {
    *answer = a == r.intervalUnit;
  } else {
    return 0;
  }
  return result;
}

// ---- page 7: log settings of jobledger and the tally server ----

int JudgeLogPage(const char* option, int a, char* answer) {
  // The getter and option tables are parallel: entry i of one belongs to entry i of the other, so
  // both must be extended or reordered together, along with the array sizes and loop bounds below.
  static const char* const kValueGetters[3] = {"Get_LogInputType", "Get_OutputLogType", "Get_OutputLogStyle"};
  static const char* const kValueOptions[3] = {"AutoLogInputType", "AutoLogOutputType", "AutoLogOutputStyle"};
  static const char* const kSwitchGetters[7] = {
      "Get_SendNetworkDevicesLogReport", "Get_SendLocalDevicesLogReport", "Get_SendNetworkDevicesListReport",
      "Get_LogSendMailMode", "Get_LogSQLConvertMode", "Get_SQLTableOutputMode", "Get_SQLSendMailMode"};
  static const char* const kSwitchOptions[7] = {
      "Log_SendNetworkDevicesLog", "Log_SendLocalDevicesLog", "Log_SendNetworkDevicesList", "Log_MailSend",
      "Log_SQLConvert", "Log_SQLTableOutput", "Log_SQLMailSend"};
  LibraryModule module = Load_Library("jobledger.dll");
  // A missing jobledger library is not an error on this page: the call returns 0 and the answer
  // stays 0.
  if (module == nullptr) return 0;
  using ValueGetter = int (*)(int32_t*);
  using SwitchGetter = int (*)(char*);
  ValueGetter values[3];
  SwitchGetter switches[7];
  bool complete = true;
  // The &= operator does not short-circuit, so every pointer is looked up even after one has
  // failed. A single missing export turns off all the options of this function, not just its own.
  for (int i = 0; i < 3; ++i) complete &= (values[i] = Get_LibraryFunction<ValueGetter>(module, kValueGetters[i])) != nullptr;
  for (int i = 0; i < 7; ++i) complete &= (switches[i] = Get_LibraryFunction<SwitchGetter>(module, kSwitchGetters[i])) != nullptr;
  int result = 0;
  if (complete) {
    for (int i = 0; i < 3; ++i) {
      if (!Is(option, kValueOptions[i])) continue;
      // These getters deliver a bit mask and a holds the option's bit: with a value of 6, a = 2 is
      // on and a = 1 is off.
      int32_t value = 0;
      result = values[i](&value);
      *answer = (a & value) != 0;
    }
    for (int i = 0; i < 7; ++i) {
      // The switch getters write straight into the caller's answer, so its value is whatever the
      // getter stores.
      if (Is(option, kSwitchOptions[i])) result = switches[i](answer);
    }
  }
  Free_Library(module);
  return result;
}

// Index k + 1 of the notification kind whose bit 2^k is the highest in a; 0 for none.
int TallyKindIndex(int a) {
  if (a <= 0) return 0;
  // The logarithm is rounded down to the highest set bit: 4 gives 2 and so index 3, and 6 gives
  // about 2.58 and also index 3.
  return int(std::floor(std::log2(double(a)))) + 1;
}

// One flag of the tally server's settings as an answer: 1 exactly for "ON".
void AnswerTallyFlag(CServerIni& ini, int key, int entry, char* answer) {
  bool on = false;
  // When the key cannot be read, the answer keeps the 0 that the exported function stored at the
  // start.
  if (ini.ReadBool(key, &on, entry)) *answer = on ? 1 : 0;
}

// Every path returns 0; a setting that cannot be read shows up only as an answer of 0.
int JudgeTally(const char* option, int a, char* answer) {
  CServerIni ini(kServerIniRelativePath);
  if (Is(option, "UseTallyNotification")) {
    // Only the first two characters are compared below, so any value that begins with "ON" counts
    // as on.
    char value[4] = {};
    plat::GetProfileString("SERVER", "Notification", "", value, sizeof value, ini.path().c_str());
    *answer = std::strncmp(value, "ON", 2) == 0;
    return 0;
  }
  // The comma operator runs the helper, which returns nothing, and then yields 0 as the result.
  if (Is(option, "TallyRestorationMail")) return AnswerTallyFlag(ini, kIniSendResolved, 0, answer), 0;
  if (Is(option, "TallyNoSleepRestoration")) return AnswerTallyFlag(ini, kIniIgnoreSleep, 0, answer), 0;
  if (Is(option, "TallyFlashAnimationEnable")) return AnswerTallyFlag(ini, kIniFlashAnimation, 0, answer), 0;
  const bool type = Begins(option, "TallyNotificationType");
  if (type || Begins(option, "TallySendForOnce")) {
    // A value of 0 names no kind (its logarithm does not exist): the answer stays 0.
    const int index = TallyKindIndex(a);
    if (index != 0) AnswerTallyFlag(ini, type ? kIniEnable : kIniSendOnce, index, answer);
  }
  return 0;
}

int JudgePage7(int sub_page, const char* option, int a, int b, char* answer) {
  if (sub_page == 2) {
    if (Is(option, "WatchOfSchedule")) return Get_ScheduleRecovery(answer);
    return JudgeLogPage(option, a, answer);
  }
  // Both operands come from the caller here: a is the option's bit and b the mask to test, so no
  // file is read.
  if (sub_page == 30 && Is(option, "LogInputType")) {
    *answer = (a & b) != 0;
    return 0;
  }
  if (sub_page == 50) return JudgeTally(option, a, answer);
  return 0;
}

// ---- page 8: network, agent, administrator and SNMP settings ----

int JudgeV3KeyType(int a, int profile, char* answer) {
  PrefLockHandle lock = nullptr;
  // Success is 1 for these calls, not 0. If the setup cannot be entered, the function returns 0
  // with the answer still 0. Once it has been entered, ExitSetupSnmp must run on every path, which
  // is why a failed profile read does not return early.
  if (InitSetupSnmp(1000, &lock) != 1) return 0;
  PrefSnmpProfile p{};
  // A non-zero a stands for secretKind 1 and zero for secretKind 0, so a profile with any other
  // kind turns on neither option.
  if (GetSnmpProfile(profile, &p) == 1) *answer = (a != 0) ? p.secretKind == 1 : p.secretKind == 0;
  ExitSetupSnmp(&lock);
  return 0;
}

int JudgePage8(int sub_page, const char* option, int a, int b, char* answer) {
  if (sub_page == 17 && (Is(option, "UseSNMPv1v2c") || Is(option, "UseSNMPv3"))) {
    unsigned char v1v2c = 0, v3 = 0;
    const int result = GetSnmpProtocol(&v1v2c, &v3);
    *answer = Is(option, "UseSNMPv3") ? v3 != 0 : v1v2c != 0;
    return result;
  }
  if (sub_page == 22 && Is(option, "V3KeyType")) return JudgeV3KeyType(a, b, answer);
  // Unknown combinations leave before the settings file is read, so a read failure can give -1
  // only for the three options listed here.
  const bool known = (sub_page == 2 && Is(option, "UseProxy")) ||
                     (sub_page == 8 && Is(option, "UseAsAgentClient")) ||
                     (sub_page == 12 && Is(option, "AdminAccessType"));
  if (!known) return 0;
  // The option's number becomes a shift count below, which must lie in 0 to 31 for a 32-bit mask.
  // With a mask of 6, a = 1 and a = 2 are on and a = 0 is off.
  if (sub_page == 12 && (a < 0 || a > 31)) return 0;
  ConfigFileRecord r;
  if (ConfigFileManager().Read(&r) != 0) return -1;
  if (sub_page == 2) *answer = r.useProxy != 0;
  if (sub_page == 8) *answer = r.otherAgentOn != 0;
  if (sub_page == 12) *answer = (uint32_t(r.adminPassRequestMask) >> a) & 1u;
  return 0;
}

// ---- page 9: notification recipients of alertcore ----

struct NotificationParams {
  // These buffers are filled by alertcore through bare pointers without their sizes, so they must
  // stay as large as what that library writes.
  char name[1024], mail[1024];
  char flagsA[16];
  int32_t waits[16];
  char flagsB[16];
  char option1, option2, option3;
  int16_t filter;
  char filterName[1024];
  char option4, option5;
  char ignoredErrors[1024];
};

int JudgeRecipient(const char* option, int a, int recipient, char* answer) {
  using GetParams = int (*)(int32_t, char*, char*, char*, int32_t*, char*, char*, char*, char*, int16_t*,
                            char*, char*, char*, char*);
  LibraryModule module = Load_Library("alertcore.dll");
  if (module == nullptr) return -1;
  // The export is found by name alone and nothing compares its signature with GetParams, so the
  // parameter list above must follow the library's exactly.
  auto get = Get_LibraryFunction<GetParams>(module, "Get_NotificationParams");
  if (get == nullptr) {
    Free_Library(module);
    return -1;
  }
  NotificationParams p{};
  const int result = get(recipient, p.name, p.mail, p.flagsA, p.waits, p.flagsB, &p.option1, &p.option2,
                         &p.option3, &p.filter, p.filterName, &p.option4, &p.option5, p.ignoredErrors);
  // The results are already in the local struct, so the library can be released before they are
  // examined.
  Free_Library(module);
  if (Is(option, "NotificationURL")) *answer = p.option1;
  else if (Is(option, "RestorationMail")) *answer = p.option2;
  else if (Is(option, "NoSleepRestoration")) *answer = p.option3;
  else if (Is(option, "DeleteDeviceNotification")) *answer = p.option4;
  else if (Is(option, "IgnoreErrorsFlag")) *answer = p.option5;
  else {
    const bool type = Begins(option, "NotificationType");
    if (!type && !Begins(option, "SendForOnce")) return 0;
    // The lowest set bit of a picks the array element, and element 0 is not used: a = 4 reads
    // index 3, and a = 6 reads index 2. This differs from TallyKindIndex, which takes the highest
    // bit. If none of the lowest 15 bits is set, the answer stays 0.
    for (int k = 1; k <= 15; ++k) {
      if ((uint32_t(a) >> (k - 1)) & 1u) {
        *answer = type ? p.flagsA[k] : p.flagsB[k];
        break;
      }
    }
  }
  return result;
}

// Sub-page 2 asks alertcore about recipient b. Sub-page 7 reads nothing and reports its listed
// options as on.
int JudgePage9(int sub_page, const char* option, int a, int b, char* answer) {
  if (sub_page == 2) return JudgeRecipient(option, a, b, answer);
  if (sub_page != 7) return 0;
  if (Is(option, "NotificationURL") || Is(option, "RestorationMail") || Is(option, "NoSleepRestoration") ||
      Is(option, "FlashAnimationEnable") || Begins(option, "NotificationType") || Begins(option, "SendForOnce")) {
    *answer = 1;
  }
  return 0;
}

}  // namespace

// Dispatches by page to the helper that knows the setting. The parameter a is usually the value or
// bit that the option stands for, and b the list, filter, schedule, profile or recipient it
// belongs to.
PREFSTORE_API int Judge_Checked(int32_t page, int32_t sub_page, int32_t a, int32_t b, const char* option,
                                char* answer) {
  return common::GuardExport(-1, [&]() -> int {
    // Without a place for the answer the call fails. Otherwise the answer is zeroed before
    // anything else, so unknown pages, sub-pages and options read as off with a result of 0, and
    // the helpers need to write only when they have something to say.
    if (answer == nullptr) return -1;
    *answer = 0;
    if (option == nullptr) return 0;
    switch (page) {
      case 2:
        if (sub_page == 43 && Is(option, "ColumnItem")) return JudgeColumnItem(a, b, answer);
        if (sub_page == 53) return JudgeFilter(option, a, b, answer);
        return 0;
      case 5: {
        if ((sub_page == 1 || sub_page == 2) && Is(option, "DiscoverType")) {
          int32_t method = 0;
          const int result = Get_DiscoveryMethod(0, &method);
          *answer = (a & method) != 0;
          return result;
        }
        if (sub_page == 3 && Is(option, "DiscoverPassEnable")) {
          ConfigFileRecord r;
          if (ConfigFileManager().Read(&r) != 0) return -1;
          *answer = (a == 1 && r.discoveryPasswordOn != 0) || (a == 0 && r.discoveryPasswordOn == 0);
          return 0;
        }
        // The mode stays 0 when neither option below matches, which makes the answer 0 and the
        // result 0.
        unsigned char mode = 0;
        int result = 0;
        if (sub_page == 5 && Is(option, "IPBroadcastMode")) result = Get_IPBroadcastMode(&mode);
        else if (sub_page == 6 && Is(option, "IPXBroadcastMode")) result = Get_IPXBroadcastMode(&mode);
        *answer = mode == 1;
        return result;
      }
      case 6:
        return JudgeSchedule(sub_page, option, a, b, answer);
      case 7:
        return JudgePage7(sub_page, option, a, b, answer);
      case 8:
        return JudgePage8(sub_page, option, a, b, answer);
      case 9:
        return JudgePage9(sub_page, option, a, b, answer);
      default:
        return 0;
    }
  });
}

// Handles a single option, the weekday of a schedule on page 6: d is the schedule's index within
// its task kind and b the weekday offered. As in JudgeSchedule, the result of the read is returned
// alongside the comparison.
PREFSTORE_API int Judge_Selected(int32_t page, int32_t sub_page, int32_t b, int32_t d, const char* option,
                                 char* answer) {
  return common::GuardExport(-1, [&]() -> int {
    if (answer == nullptr) return -1;
    *answer = 0;
    if (page != 6 || option == nullptr || !Is(option, "CallingTimeDayOfWeek")) return 0;
    const int kind = TaskKindOfSubPage(sub_page);
    if (kind < 0) return 0;
    ScheduleRecord r{};
    const int result = TimerManager_GetScheduleData(0, kind, d, &r);
    *answer = b == r.dayOfWeek;
    return result;
  });
}
