/*
 * Turns each line of a comma-separated table into an item definition and files it in one of eight
 * lists, by the user-table flag or the group code in its first field, or drops it.
 */
#include "log_items.h"

#include <fstream>

#include "text_fields.h"

namespace jobledger {

namespace {

constexpr const char* kGroupCodes[] = {"CM", "ST", "PC", "CRD", "CRC", "JC", "EH"};
constexpr size_t kMaxItemLine = 64 * 1024;

LogItemDef MakeDef(const std::vector<std::string>& fields) {
  auto field = [&](size_t i) { return i < fields.size() ? fields[i] : std::string(); };
  return {field(0), field(1), field(2), field(3)};
}

}  // namespace

int LGM_LogItem::Load(const std::string& path, LogItemLists* lists) const {
  for (auto& list : *lists) list.clear();
  std::ifstream in(path, std::ios::binary);
  if (!in) return 1;
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty() || line.size() > kMaxItemLine) continue;
    const LogItemDef def = MakeDef(SplitText(line, ','));
    if (user_table_) {
      (*lists)[7].push_back(def);
      continue;
    }
    for (int list = 0; list < 7; ++list) {
      // The code may stand anywhere in the text and the first hit wins: "CRC_ST" goes to index 1,
      // as ST is tried before CRC.
      if (def.itemCode.find(kGroupCodes[list]) != std::string::npos) {
        (*lists)[list].push_back(def);
        break;
      }
    }
  }
  // End of file leaves bad() unset; after a read error the lists keep the lines read so far.
  return in.bad() ? 2 : 0;
}

bool UsesUserLogItems(const std::string& user_table_path) {
  std::ifstream in(user_table_path, std::ios::binary);
  return in && in.peek() != std::ifstream::traits_type::eof();
}

}  // namespace jobledger
