/*
 * Turns an administrator into the text of its file and back, and derives the file's name from the
 * administrator's name. Writer and reader share one fixed line order, and the kind number that
 * opens each kind line lets the reader notice a missing or misplaced one. The header and setting
 * lines are strict and fail the whole file, whereas the device records at the end are lenient: a
 * kind line that does not fit merely ends its record.
 */
#include "admin_file.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>

#include "platform/name_hash.h"

namespace alertcore {
namespace {

constexpr size_t kMaxFileNameBytes = 255;
constexpr size_t kMaxPatternCount = 1024;
constexpr size_t kMaxVersionDigits = 8;

// ---- writing ----

std::string Flag(bool on) { return on ? "1" : "0"; }

// An entry takes two fields, which is why the reader finds colour c at 3 + 2 * c, after the kind
// number and the kind's own entry.
void AppendEntry(std::string* line, const ConditionEntry& entry) {
  *line += "," + std::to_string(entry.firstSeen) + "," + Flag(entry.notified);
}

std::string KindLine(const DeviceStatusRecord& record, int k, bool drum_once) {
  std::string line = std::to_string(k);
  AppendEntry(&line, record.kinds[k]);
  if (k == 3 || k == 4) {
    for (const ConditionEntry& entry : record.consumables[k - 3]) AppendEntry(&line, entry);
  } else if (k == 5) {
    for (const DrumEntry& drum : record.drums) AppendEntry(&line, drum);
    // The pending counts follow all drum entries instead of sitting inside them, so the fields
    // before them keep their positions whether or not the option is on.
    if (drum_once)
      for (const DrumEntry& drum : record.drums) line += "," + std::to_string(drum.pending);
  } else if (k == 6) {
    line += "," + Flag(record.laserNotified) + "," + Flag(record.fuserNotified);
  }
  return line;
}

// ---- reading ----

// The lines of a text; a CR before a line end is dropped.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  size_t at = 0;
  // A line end at the very end of the text adds no empty last line, and an empty text gives no
  // lines at all.
  while (at < text.size()) {
    size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string line = text.substr(at, end - at);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    at = end + 1;
  }
  return lines;
}

// Returns at least one field, even for an empty line, so callers may read f[0] unchecked. Empty
// fields are kept: "a,,b" gives three.
std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> fields;
  size_t at = 0;
  while (true) {
    size_t comma = line.find(',', at);
    fields.push_back(line.substr(at, comma == std::string::npos ? std::string::npos : comma - at));
    if (comma == std::string::npos) return fields;
    at = comma + 1;
  }
}

bool ParseInt(const std::string& text, int32_t* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(text.c_str(), &end, 10);
  // The whole text must be a number. The range test matters where long is wider than 32 bits,
  // since strtol then accepts values that the cast would change. On failure *value keeps what it
  // held.
  if (*end != '\0' || errno != 0 || number < INT32_MIN || number > INT32_MAX) return false;
  *value = static_cast<int32_t>(number);
  return true;
}

bool ParseFlag(const std::string& text, bool* value) {
  if (text != "0" && text != "1") return false;
  *value = text == "1";
  return true;
}

bool ParseEntry(const std::vector<std::string>& f, size_t at, ConditionEntry* entry) {
  // The bound is tested first, so a line that is too short fails before f is indexed past its end.
  return at + 1 < f.size() && ParseInt(f[at], &entry->firstSeen) && ParseFlag(f[at + 1], &entry->notified);
}

// One kind line of a device record; false ends the record.
bool ParseKindLine(const std::string& line, int k, bool drum_once, DeviceStatusRecord* record) {
  const std::vector<std::string> f = SplitFields(line);
  int32_t number = 0;
  if (!ParseInt(f[0], &number) || number != k || !ParseEntry(f, 1, &record->kinds[k])) return false;
  if (k == 3 || k == 4) {
    for (int c = 0; c < kColourCount; ++c)
      if (!ParseEntry(f, 3 + 2 * c, &record->consumables[k - 3][c])) return false;
  } else if (k == 5) {
    for (int c = 0; c < kColourCount; ++c)
      if (!ParseEntry(f, 3 + 2 * c, &record->drums[c])) return false;
    // With four colours the entries end at field 10 and the counts take 11 to 14, hence 15 fields.
    // A shorter line written without counts is still accepted and leaves pending as it was.
    if (drum_once && f.size() >= 15)
      for (int c = 0; c < kColourCount; ++c)
        if (!ParseInt(f[11 + c], &record->drums[c].pending)) return false;
  } else if (k == 6) {
    if (f.size() < 5 || !ParseFlag(f[3], &record->laserNotified) || !ParseFlag(f[4], &record->fuserNotified))
      return false;
  }
  return true;
}

DeviceStatusRecord RecordFromKeyLine(const std::string& line) {
  DeviceStatusRecord record;
  const std::vector<std::string> f = SplitFields(line);
  record.key = Cut(f[0], kMaxNameLength);
  // Levels absent from the line keep the record's defaults, while a level that is present but
  // unreadable becomes kNoLevel.
  for (int c = 0; c < kColourCount && 1 + c < static_cast<int>(f.size()); ++c)
    if (!ParseInt(f[1 + c], &record.storedLevels[c])) record.storedLevels[c] = kNoLevel;
  return record;
}

bool ParseVersion(const std::string& line, NotificationAdmin* admin) {
  const size_t dot = line.find('.');
  const std::string major = line.substr(0, dot);
  const std::string minor = dot == std::string::npos ? "" : line.substr(dot + 1);
  // Eight digits at most keep each part within int32_t. Text that is not a number is not refused
  // but read as 0.
  if (major.size() > kMaxVersionDigits || minor.size() > kMaxVersionDigits) return false;
  admin->versionMajor = static_cast<int32_t>(std::strtol(major.c_str(), nullptr, 10));
  admin->versionMinor = static_cast<int32_t>(std::strtol(minor.c_str(), nullptr, 10));
  return true;
}

// The option line; *patterns receives the number of pattern lines that follow.
bool ParseOptionLine(const std::string& line, NotificationAdmin* admin, size_t* patterns) {
  const std::vector<std::string> f = SplitFields(line);
  *patterns = 0;
  // The fourth field only has to be one character long; its value is not kept. The writer puts 0
  // there.
  if (f.size() < 5 || !ParseFlag(f[0], &admin->sendMailMode) ||
      !ParseFlag(f[1], &admin->notificationUrl) || !ParseFlag(f[2], &admin->restorationMail) ||
      f[3].size() != 1)
    return false;
  admin->language = static_cast<int32_t>(std::strtol(f[4].c_str(), nullptr, 10));
  if (f.size() == 5) {   // the older form ends after the language
    admin->noSleepRestoration = true;
    admin->deleteDeviceNotification = false;
    admin->ignoredErrors.clear();
    return true;
  }
  int32_t count = 0;
  // Beyond the older form exactly nine fields are accepted. The count is capped because it decides
  // how many of the following lines are taken as patterns.
  if (f.size() != 9 || !ParseFlag(f[5], &admin->noSleepRestoration) ||
      !ParseFlag(f[6], &admin->deleteDeviceNotification) || !ParseFlag(f[7], &admin->ignoreErrors) ||
      !ParseInt(f[8], &count) || count < 0 || static_cast<size_t>(count) > kMaxPatternCount)
    return false;
  *patterns = static_cast<size_t>(count);
  return true;
}

bool ParseSettingLine(const std::string& line, int k, KindSetting* setting) {
  const std::vector<std::string> f = SplitFields(line);
  int32_t number = 0;
  // The number must equal the expected kind, so a missing or swapped setting line fails instead of
  // shifting settings to another kind.
  return f.size() == 4 && ParseInt(f[0], &number) && number == k && ParseFlag(f[1], &setting->notify) &&
         ParseInt(f[2], &setting->waitMinutes) && ParseFlag(f[3], &setting->sendOnce);
}

char HexDigit(int value) { return "0123456789ABCDEF"[value & 0x0F]; }

}  // namespace

std::string FormatAdminFile(const NotificationAdmin& admin, bool drum_once) {
  std::string text = "<Version>\n";
  // The reader stores this version but does not choose the layout by it; that depends on drum_once
  // and the number of fields.
  text += drum_once ? "1.3\n" : "1.2\n";
  text += admin.name + "\n" + admin.filterName + "\n" + admin.mailAddress + "\n\n";
  text += Flag(admin.sendMailMode) + "," + Flag(admin.notificationUrl) + "," +
          Flag(admin.restorationMail) + ",0," + std::to_string(admin.language) + "," +
          Flag(admin.noSleepRestoration) + "," + Flag(admin.deleteDeviceNotification) + "," +
          Flag(admin.ignoreErrors) + "," + std::to_string(admin.ignoredErrors.size()) + "\n";
  for (const std::string& pattern : admin.ignoredErrors) text += pattern + "\n";
  for (int k = 1; k <= kKindCount; ++k) {
    const KindSetting& s = admin.kinds[k];
    text += std::to_string(k) + "," + Flag(s.notify) + "," + std::to_string(s.waitMinutes) + "," +
            Flag(s.sendOnce) + "\n";
  }
  for (const DeviceStatusRecord& record : admin.devices) {
    text += record.key;
    for (int32_t level : record.storedLevels) text += "," + std::to_string(level);
    text += "\n";
    for (int k = 1; k <= kKindCount; ++k) text += KindLine(record, k, drum_once) + "\n";
  }
  return text;
}

bool ParseAdminFile(const std::string& text, bool drum_once, NotificationAdmin* admin) {
  const std::vector<std::string> lines = SplitLines(text);
  size_t at = 0;
  auto next = [&](std::string* line) {
    if (at >= lines.size()) return false;
    *line = lines[at++];
    return true;
  };
  std::string line;
  // A text that does not begin with '<' has no version header: it starts directly with the name
  // and gets version 0.0.
  if (!text.empty() && text[0] == '<') {
    if (!next(&line) || !next(&line) || !ParseVersion(line, admin)) return false;
  } else {
    admin->versionMajor = admin->versionMinor = 0;
  }
  if (!next(&line) || line.empty()) return false;
  admin->name = Cut(line, kMaxNameLength);
  // The last line read here is the blank one the writer puts after the mail address; its content
  // is ignored.
  if (!next(&admin->filterName) || !next(&admin->mailAddress) || !next(&line)) return false;
  admin->filterName = Cut(admin->filterName, kMaxFieldLength);
  admin->mailAddress = Cut(admin->mailAddress, kMaxFieldLength);
  size_t patterns = 0;
  if (!next(&line) || !ParseOptionLine(line, admin, &patterns)) return false;
  admin->ignoredErrors.clear();
  for (size_t i = 0; i < patterns; ++i) {
    if (!next(&line)) return false;
    admin->ignoredErrors.push_back(line);
  }
  for (int k = 1; k <= kKindCount; ++k)
    if (!next(&line) || !ParseSettingLine(line, k, &admin->kinds[k])) return false;
  admin->devices.clear();
  bool have_line = next(&line);
  // line always holds the next unconsumed line. Each pass uses up at least the key line, so the
  // loop ends even on text that fits no record.
  while (have_line) {
    if (line.empty()) {
      have_line = next(&line);
      continue;
    }
    DeviceStatusRecord record = RecordFromKeyLine(line);
    have_line = next(&line);
    for (int k = 1; k <= kKindCount && have_line; ++k) {
      // The kinds not reached keep their defaults and the shortened record is still stored.
      if (!ParseKindLine(line, k, drum_once, &record)) break;   // this line starts the next record
      have_line = next(&line);
    }
    admin->devices.push_back(std::move(record));
  }
  return true;
}

std::string AdminFileName(const std::string& name) {
  std::string encoded;
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(name[i]);
    // Only a leading dot or one beside another dot is escaped: "a.b" stays, "a..b" becomes
    // "a%2E%2Eb". This keeps "." and ".." from appearing as names.
    const bool dot_to_encode =
        c == '.' && (i == 0 || name[i - 1] == '.' || (i + 1 < name.size() && name[i + 1] == '.'));
    // '%' is escaped too, so a name containing the text "%2E" becomes "%252E" and cannot coincide
    // with an escaped dot.
    if (c < 0x20 || c == 0x7F || c == '%' || c == '/' || c == '\\' || dot_to_encode) {
      encoded += '%';
      encoded += HexDigit(c >> 4);
      encoded += HexDigit(c);
    } else {
      encoded += static_cast<char>(c);
    }
  }
  // sizeof counts the terminating NUL, so the extension takes 4 bytes and 251 remain.
  const size_t room = kMaxFileNameBytes - (sizeof kAdminFileExtension - 1);
  if (encoded.size() > room) {
    char hash[18];
    // The hash covers the original name, so long names that share a beginning still get different
    // endings, barring a hash collision.
    std::snprintf(hash, sizeof hash, "~%016llx", static_cast<unsigned long long>(plat::NameHash64(name)));
    // The suffix is '~' and 16 hex digits, leaving 234 bytes of the encoded name. If the cut falls
    // after "%" or "%2", the loop steps back one or two bytes to drop the whole escape.
    size_t keep = room - (sizeof hash - 1);
    // Never cut an escape in two.
    while (keep > 0 && keep < encoded.size() && (encoded[keep - 1] == '%' || (keep >= 2 && encoded[keep - 2] == '%')))
      --keep;
    encoded = encoded.substr(0, keep) + hash;
  }
  return encoded + kAdminFileExtension;
}

}  // namespace alertcore
