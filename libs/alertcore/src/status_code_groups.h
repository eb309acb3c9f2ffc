// StatusCodeGroups: the 16 status-code groups of the installation's "ntfcode.dat" (read from
// the current folder): group 0 is the normal state, groups 1 to 15 are the status kinds 1 to
// 15. Each has a message id, a list of status codes and a list of ranges.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace alertcore {

inline constexpr char kStatusCodeFile[] = "ntfcode.dat";
inline constexpr int kGroupCount = 16;
inline constexpr size_t kMaxMessageIdLength = 63;
inline constexpr size_t kMaxCodesPerGroup = 4096;

struct StatusCodeGroup {
  std::string messageId;
  std::vector<int32_t> codes;
  std::vector<std::pair<int32_t, int32_t>> ranges;   // low, high (compared unsigned)
};

class StatusCodeGroups {
 public:
  // Reads the file: two header lines, then one line per group 0 to 15 in order. false when
  // the file is missing or malformed (fewer than 16 groups, a group out of order, a count
  // that the line does not hold).
  bool Read(const std::string& path);
  // Parses the lines of a file (without its header lines); false as above.
  bool Parse(const std::vector<std::string>& lines);

  // The first group (0 to 15) whose codes, then ranges, hold the code; -1 and an empty id
  // when none does.
  int FindGroup(int32_t code, std::string* message_id) const;
  const std::string& MessageId(int group) const;

 private:
  std::array<StatusCodeGroup, kGroupCount> groups_;
};

}  // namespace alertcore
