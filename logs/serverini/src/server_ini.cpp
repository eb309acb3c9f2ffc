/*
 * Maps numbered settings to sections and keys of one INI file and converts each value between its
 * stored text and a C++ type. A typed call passes Check and a type test, takes section and default
 * from ServerIniKeyTable, and goes through WriteProfileValue or ReadProfileValue; ReadInt alone
 * asks the platform's integer reader directly. The key enum and the table are tied by position
 * only, so a new key goes into both at the same place. No file is held open between calls, and two
 * calls in a row are not one atomic step.
 */
#include "serverini/server_ini.h"

#include "common/shared_names.h"
#include "common/user_folder.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/profile_ini.h"
#include "platform/replace_file.h"

namespace {

using Type = ServerIniValueType;

// A default no stored value can equal (the INI writer refuses control characters), so a
// missing key is told from an empty one.
const std::string kMissing = "\x01\x02missing";

bool IsBooleanType(Type type) { return type == Type::kOnOff || type == Type::kOkNg; }

// Expects one of the two boolean types, which callers make sure of with IsBooleanType; for other
// types it would give the ON/OFF texts.
const char* BooleanText(Type type, bool value) {
  if (type == Type::kOkNg) return value ? "OK" : "NG";
  return value ? "ON" : "OFF";
}

}  // namespace

// The row index is the enum value: kIniPortNumber is 3 and finds the fourth row. A row too many
// does not compile, but a missing one leaves null pointers in the last row. Defaults of kNumber
// rows must be decimal text, because ReadInt passes them to std::stoi, which throws otherwise. The
// names are the keys in existing files, so a changed spelling makes the stored value read as
// missing.
const ServerIniKeyRow ServerIniKeyTable[kServerIniKeyCount] = {
    {"SERVER", "Version", Type::kText, 1, ""},
    {"SERVER", "Get Log", Type::kOkNg, 1, "NG"},
    {"SERVER", "Log File", Type::kText, 1, ".\\user\\tally\\server.log"},
    {"SERVER", "Port Number", Type::kNumber, 1, "11562"},
    {"SERVER", "Discovery Port Number", Type::kNumber, 1, "11563"},
    {"SERVER", "Name Resolution", Type::kOnOff, 1, "ON"},
    {"SERVER", "Thread Limit", Type::kNumber, 1, "20"},
    {"SERVER", "Broadcast timeout", Type::kNumber, 1, "5"},
    {"SERVER", "Unicast timeout", Type::kNumber, 1, "3"},
    {"SERVER", "Connection timeout", Type::kNumber, 1, "3"},
    {"SERVER", "Notification", Type::kOnOff, 1, "ON"},
    {"SERVER", "Notification Email Address", Type::kText, 1, ""},
    {"SERVER", "SMTP Server Address", Type::kText, 1, ""},
    {"SERVER", "SMTP Server Port Number", Type::kNumber, 1, "25"},
    {"SERVER", "SMTP AuthType", Type::kNumber, 1, "0"},
    {"SERVER", "SMTP UserName", Type::kText, 1, ""},
    {"SERVER", "SMTP Password", Type::kText, 1, ""},
    {"SERVER", "SMTP DomainName", Type::kText, 1, ""},
    {"SERVER", "SMTP UseNTML", Type::kNumber, 1, "0"},
    {"SERVER", "SMTP EncryptionType", Type::kNumber, 1, "0"},
    {"SERVER", "SMTP UseCertificate", Type::kNumber, 1, "1"},  // checked unless turned off
    {"SERVER", "From Email Address", Type::kText, 1, kDefaultTallySenderAddress},
    {"Notification", "Send an e-mail when the problem has been resolved", Type::kOnOff, 1, "ON"},
    {"Notification", "Ignore Device SLEEP messages", Type::kOnOff, 1, "ON"},
    {"Notification", "Flash animation URL into the body on the e-mail", Type::kOnOff, 1, "ON"},
    {"Notification", "FlashURL", Type::kText, 1, ""},
    {"Notification", "Enable", Type::kOnOff, 15, "ON"},
    {"Notification", "Delay Interval", Type::kNumber, 15, "0"},
    {"Notification", "Send Once", Type::kOnOff, 15, "ON"},
    {"REPORT", "Report", Type::kOnOff, 1, "OFF"},
    {"REPORT", "Report Format", Type::kText, 1, "CSV"},
    {"REPORT", "Report Email Address", Type::kText, 1, ""},
};

// Does not compare the entry with the row's count, which is left to Check. An entry of 0 or below
// gives the plain name; "Delay Interval" with 4 gives "Delay Interval 4".
std::string MakeServerIniKeyName(int key, int entry) {
  if (key < 0 || key >= kServerIniKeyCount) return std::string();
  std::string name = ServerIniKeyTable[key].name;
  if (entry > 0) name += " " + std::to_string(entry);
  return name;
}

CServerIni::CServerIni(std::string path) : path_(std::move(path)) {}

// The range test comes first because the table is indexed right after it. Callers rely on that
// too: they look at the row's type only once Check has passed.
bool CServerIni::Check(int key, int entry) const {
  if (key < 0 || key >= kServerIniKeyCount) return false;
  const int entries = ServerIniKeyTable[key].entries;
  return entries == 1 ? entry == 0 : (entry >= 1 && entry <= entries);
}

bool CServerIni::WriteProfileValue(const char* section, const std::string& key_name,
                                   const std::string& text) {
  // The existence test, the creation and the profile write all use this one native name. When the
  // file cannot be created, for instance in a missing folder, the profile writer is not called.
  const std::string native = plat::NativePath(path_);
  // A file made here starts out for the owner and the group only; the profile writer keeps
  // the mode of the file it rewrites.
  if (!plat::FileExists(native) &&
      plat::ReplaceFileContents(native, "", plat::FileAccess::kOwnerGroup) != 0)
    return false;
  return plat::WriteProfileString(section, key_name.c_str(), text.c_str(), native);
}

std::string CServerIni::ReadProfileValue(const char* section, const std::string& key_name,
                                         const std::string& def, bool* present) const {
  // Asking with kMissing as the default tells an absent key from one stored empty, which a
  // caller's own default could not do.
  std::string value = plat::GetProfileString(section, key_name, kMissing, plat::NativePath(path_));
  const bool found = value != kMissing;
  if (present != nullptr) *present = found;
  if (!found) return def;
  // Only a stored value is cut; the caller's default is returned at its full length.
  if (value.size() > kServerIniMaxText) value.resize(kServerIniMaxText);
  return value;
}

bool CServerIni::WriteString(int key, const std::string& value, int entry) {
  if (!Check(key, entry) || ServerIniKeyTable[key].type != Type::kText) return false;
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  return WriteProfileValue(row.section, MakeServerIniKeyName(key, entry), "\"" + value + "\"");
}

bool CServerIni::WriteInt(int key, int32_t value, int entry) {
  if (!Check(key, entry) || ServerIniKeyTable[key].type != Type::kNumber) return false;
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  return WriteProfileValue(row.section, MakeServerIniKeyName(key, entry), std::to_string(value));
}

bool CServerIni::WriteBool(int key, bool value, int entry) {
  if (!Check(key, entry) || !IsBooleanType(ServerIniKeyTable[key].type)) return false;
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  return WriteProfileValue(row.section, MakeServerIniKeyName(key, entry),
                           BooleanText(row.type, value));
}

// Has no entry parameter: checking with entry 0 refuses the 15-entry keys.
bool CServerIni::ReadString(int key, std::string* out) {
  if (out == nullptr || !Check(key, 0) || ServerIniKeyTable[key].type != Type::kText) return false;
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  *out = ReadProfileValue(row.section, row.name, row.defaultText);
  return true;
}

// The default is converted on each call, even when the key is stored, so a bad default in the
// table would fail at once.
bool CServerIni::ReadInt(int key, int32_t* out, int entry) {
  if (out == nullptr || !Check(key, entry) || ServerIniKeyTable[key].type != Type::kNumber)
    return false;
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  *out = plat::GetProfileInt(row.section, MakeServerIniKeyName(key, entry),
                             std::stoi(row.defaultText), plat::NativePath(path_));
  return true;
}

bool CServerIni::ReadBool(int key, bool* out, int entry) {
  if (out == nullptr || !Check(key, entry) || !IsBooleanType(ServerIniKeyTable[key].type))
    return false;
  const ServerIniKeyRow& row = ServerIniKeyTable[key];
  // The default passes through the same comparison as a stored text: a missing "Enable 3" yields
  // "ON" and so true, a missing "Report" yields "OFF" and so false.
  const std::string value = ReadProfileValue(row.section, MakeServerIniKeyName(key, entry),
                                             row.defaultText);
  *out = value == BooleanText(row.type, true);
  return true;
}

std::string TallyServerIniPath() {
  // No separator is added after the user folder, so GetPath has to end with one.
  return std::string(Get_UserFolder().GetPath()) + names::kTallyFolder + "/" + names::kTallySettingsFile;
}
