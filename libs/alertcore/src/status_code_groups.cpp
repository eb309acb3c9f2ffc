/*
 * Turns the lines of the group file into the group table and looks status codes up in it. Read
 * skips the header lines and passes the rest to Parse, which runs ParseGroup with a Fields cursor
 * over each line. FindGroup searches in ascending order, so a code held by two groups belongs to
 * the lower one.
 */
#include "status_code_groups.h"

#include <cerrno>
#include <cstdlib>

#include "line_file.h"

namespace alertcore {
namespace {

// Comma-separated fields of one line, read in turn.
class Fields {
 public:
  explicit Fields(const std::string& line) : line_(line) {}
  // A position equal to the size still counts as a field: "a," has two fields, the second empty,
  // and an empty line has one.
  bool AtEnd() const { return at_ > line_.size(); }
  bool Next(std::string* field) {
    if (AtEnd()) return false;
    size_t comma = line_.find(',', at_);
    if (comma == std::string::npos) comma = line_.size();
    *field = line_.substr(at_, comma - at_);
    at_ = comma + 1;
    return true;
  }
  bool NextNumber(int64_t* value) {
    std::string field;
    if (!Next(&field)) return false;
    const char* begin = field.c_str();
    while (*begin == ' ') ++begin;
    char* end = nullptr;
    // strtoll reports an overflow through errno but does not clear an older error.
    errno = 0;
    const long long number = std::strtoll(begin, &end, 10);
    if (end == begin || errno != 0) return false;
    while (*end == ' ') ++end;
    if (*end != '\0') return false;
    *value = number;
    return true;
  }
  // "-1" and "4294967295" give the same code, -1.
  bool NextCode(int32_t* code) {
    int64_t value = 0;
    // Codes are 32-bit: negative ones and those up to 2^32 - 1 (kept as their bit pattern).
    if (!NextNumber(&value) || value < INT32_MIN || value > UINT32_MAX) return false;
    *code = static_cast<int32_t>(static_cast<uint32_t>(value));
    return true;
  }
  bool NextCount(size_t* count) {
    int64_t value = 0;
    if (!NextNumber(&value) || value < 0 || value > static_cast<int64_t>(kMaxCodesPerGroup))
      return false;
    *count = static_cast<size_t>(value);
    return true;
  }

 private:
  // Only a reference, so the line must outlive the cursor.
  const std::string& line_;
  size_t at_ = 0;
};

// With expected 3, the line "3,ID,2,10,20,1,100,199" gives the id "ID", the codes 10 and 20 and
// one range from 100 to 199. Fields after the last range are not read.
bool ParseGroup(const std::string& line, int expected, StatusCodeGroup* group) {
  Fields fields(line);
  int64_t number = 0;
  if (!fields.NextNumber(&number) || number != expected) return false;
  if (!fields.Next(&group->messageId) || group->messageId.size() > kMaxMessageIdLength) return false;
  size_t codes = 0;
  if (!fields.NextCount(&codes)) return false;
  for (size_t i = 0; i < codes; ++i) {
    int32_t code = 0;
    if (!fields.NextCode(&code)) return false;
    group->codes.push_back(code);
  }
  // A line may stop after its codes, but a comma at its end leaves an empty field, which is
  // refused as a count.
  if (fields.AtEnd()) return true;   // no ranges
  size_t ranges = 0;
  if (!fields.NextCount(&ranges)) return false;
  for (size_t i = 0; i < ranges; ++i) {
    int32_t low = 0, high = 0;
    if (!fields.NextCode(&low) || !fields.NextCode(&high)) return false;
    group->ranges.emplace_back(low, high);
  }
  return true;
}

}  // namespace

bool StatusCodeGroups::Parse(const std::vector<std::string>& lines) {
  if (lines.size() < kGroupCount) return false;
  for (int g = 0; g < kGroupCount; ++g) {
    StatusCodeGroup group;
    if (!ParseGroup(lines[g], g, &group)) return false;
    // Groups are replaced one by one, so after a false result the earlier ones already hold the
    // new content.
    groups_[g] = std::move(group);
  }
  return true;
}

bool StatusCodeGroups::Read(const std::string& path) {
  LineFile file(path);
  if (!file.is_open()) return false;
  std::string line;
  for (int header = 0; header < 2; ++header)
    if (!file.ReadLine(&line)) return false;
  std::vector<std::string> lines;
  while (lines.size() < kGroupCount && file.ReadLine(&line)) lines.push_back(line);
  return Parse(lines);
}

int StatusCodeGroups::FindGroup(int32_t code, std::string* message_id) const {
  // A range from 2147483000 to 2147484000 has a negative high end as int32_t and would hold
  // nothing in a signed comparison.
  const uint32_t value = static_cast<uint32_t>(code);
  for (int g = 0; g < kGroupCount; ++g) {
    const StatusCodeGroup& group = groups_[g];
    bool found = false;
    for (int32_t c : group.codes) found = found || c == code;
    for (const auto& [low, high] : group.ranges)
      found = found || (static_cast<uint32_t>(low) <= value && value <= static_cast<uint32_t>(high));
    if (found) {
      if (message_id != nullptr) *message_id = group.messageId;
      return g;
    }
  }
  if (message_id != nullptr) message_id->clear();
  return -1;
}

const std::string& StatusCodeGroups::MessageId(int group) const {
  // The result is a reference, so an index out of range, such as the -1 of FindGroup, needs an
  // empty string that lives on.
  static const std::string kNone;
  return (group >= 0 && group < kGroupCount) ? groups_[group].messageId : kNone;
}

}  // namespace alertcore
