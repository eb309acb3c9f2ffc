/*
 * Maps row numbers to section, key, kind and index range through one constant table and uses it to
 * read or write single values of an ini file. The setters and ReadFlag first let Check accept the
 * row, kind and index, so a refused call returns false before the file is touched. KeyName then
 * builds the key text, and the setters pass their formatted value on to Write. The table is
 * subscripted with the Row enum, so its entries must stay in that enum's order.
 */
#include "server_ini.h"

#include "platform/profile_ini.h"

namespace {

struct KeyRow {
  const char* section;
  const char* key;
  CServerIni::Kind kind;
  int highestIndex;   // 0: the row has no index
  const char* defaultText;
};

// The default animation address is a setting of its own; this one is only the reader's
// fallback.
constexpr KeyRow kRows[CServerIni::kRowCount] = {
    {"SERVER", "Version", CServerIni::kText, 0, ""},
    {"SERVER", "Get Log", CServerIni::kFlagOkNg, 0, "NG"},
    {"SERVER", "Log File", CServerIni::kText, 0, ".\\user\\tally\\server.log"},
    {"SERVER", "Port Number", CServerIni::kNumber, 0, "11562"},
    {"SERVER", "Discovery Port Number", CServerIni::kNumber, 0, "11563"},
    {"SERVER", "Name Resolution", CServerIni::kFlagOnOff, 0, "ON"},
    {"SERVER", "Thread Limit", CServerIni::kNumber, 0, "20"},
    {"SERVER", "Broadcast timeout", CServerIni::kNumber, 0, "5"},
    {"SERVER", "Unicast timeout", CServerIni::kNumber, 0, "3"},
    {"SERVER", "Connection timeout", CServerIni::kNumber, 0, "3"},
    {"SERVER", "Notification", CServerIni::kFlagOnOff, 0, "OFF"},
    {"SERVER", "Notification Email Address", CServerIni::kText, 0, ""},
    {"SERVER", "SMTP Server Address", CServerIni::kText, 0, ""},
    {"SERVER", "SMTP Server Port Number", CServerIni::kNumber, 0, "25"},
    {"Notification", "Send an e-mail when the problem has been resolved", CServerIni::kFlagOnOff, 0, "ON"},
    {"Notification", "Ignore Device SLEEP messages", CServerIni::kFlagOnOff, 0, "ON"},
    {"Notification", "Flash animation URL into the body on the e-mail", CServerIni::kFlagOnOff, 0, "ON"},
    {"Notification", "FlashURL", CServerIni::kText, 0, "https://support.quenmar.example/tally/animation"},
    {"Notification", "Enable", CServerIni::kFlagOnOff, 15, "ON"},
    {"Notification", "Delay Interval", CServerIni::kNumber, 15, "0"},
    {"Notification", "Send Once", CServerIni::kFlagOnOff, 15, "ON"},
};

}  // namespace

CServerIni::CServerIni() : path_(".\\user\\tally\\server.ini") {}
CServerIni::~CServerIni() = default;

// Both flag wordings are accepted under kFlagOnOff, so SetFlag and ReadFlag pass that one kind and
// look up the wording afterwards.
bool CServerIni::Check(int row, Kind kind, int index) const {
  if (row < 0 || row >= kRowCount) return false;
  const KeyRow& r = kRows[row];
  const bool kind_ok = r.kind == kind || (kind == kFlagOnOff && r.kind == kFlagOkNg);
  if (!kind_ok) return false;
  // A row without an index takes only 0, an indexed one counts from 1: "Enable" accepts 1 to 15
  // and refuses 0 and 16.
  return r.highestIndex == 0 ? index == 0 : (index >= 1 && index <= r.highestIndex);
}

std::string CServerIni::KeyName(int row, int index) const {
  std::string key = kRows[row].key;
  // Row kDelayInterval with index 3 gives "Delay Interval 3".
  if (kRows[row].highestIndex != 0) key += " " + std::to_string(index);
  return key;
}

// Subscripts the table without a range test, so the row must have passed Check.
bool CServerIni::Write(int row, int index, const std::string& value) {
  return plat::WriteProfileString(kRows[row].section, KeyName(row, index).c_str(), value.c_str(), path_);
}

bool CServerIni::SetText(int row, const char* value, int index) {
  if (!Check(row, kText, index)) return false;
  // The text is stored between double quotes; null is written as an empty quoted text.
  return Write(row, index, std::string("\"") + (value ? value : "") + "\"");
}

bool CServerIni::SetNumber(int row, int value, int index) {
  if (!Check(row, kNumber, index)) return false;
  return Write(row, index, std::to_string(value));
}

bool CServerIni::SetFlag(int row, bool value, int index) {
  if (!Check(row, kFlagOnOff, index)) return false;
  const bool ok_ng = kRows[row].kind == kFlagOkNg;
  // True becomes "OK" for kGetLog but "ON" for kNameResolution.
  return Write(row, index, ok_ng ? (value ? "OK" : "NG") : (value ? "ON" : "OFF"));
}

bool CServerIni::ReadFlag(int row, char* out, int index) {
  if (!Check(row, kFlagOnOff, index) || out == nullptr) return false;
  // The row's default text is handed over as the fallback. The comparison after it is exact, so a
  // stored "on" gives 0.
  const std::string value = plat::GetProfileString(kRows[row].section, KeyName(row, index),
                                                   kRows[row].defaultText, path_);
  *out = value == (kRows[row].kind == kFlagOkNg ? "OK" : "ON") ? 1 : 0;
  return true;
}
