/*
 * Keeps the agent list: loads it from its file, saves it back, finds, deletes and toggles entries,
 * and removes duplicates. Entries are named either by text (PC name or address) or by position,
 * written as groups of four digits. Positions hold only until the list changes, since a deletion
 * shifts the later entries and the removal of duplicates re-sorts the list. Of the functions here
 * only SaveAgentList takes the list lock itself, and it empties the list once the file is written.
 */
#include "agent_list.h"

#include <algorithm>
#include <chrono>
#include <thread>

#include "platform/folders.h"
#include "platform/replace_file.h"

namespace tally {

namespace {

constexpr char kListLockName[] = "PLNServer_ThreadCheck_Mutex_Object";
// With a pause of 1 ms after each busy try, the wait lasts at least 180 seconds before it is given
// up.
constexpr int kListLockTries = 180000;
// Longest line read; every line this program writes is shorter.
constexpr size_t kMaxListLine = 4096;
// Room for 9999 whole groups of four digits.
constexpr size_t kMaxIndexListLength = 39999;
// Toggling reads at most 2048 / 4 = 512 positions; the rest of a longer text is ignored.
constexpr size_t kToggleScanLength = 2048;

// Reads one line (without its line feed); false at the end of the file. *too_long is set for
// a line longer than the limit, whose rest is skipped.
bool ReadLine(FILE* file, std::string* line, bool* too_long) {
  line->clear();
  *too_long = false;
  // An int, so that the byte 0xFF stays distinct from EOF.
  int c;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') return true;
    if (line->size() < kMaxListLine) line->push_back(char(c));
    else *too_long = true;
  }
  // True for a last line that has no line feed, so it is still handed on.
  return any;
}

void Toggle(AgentEntry* entry) { entry->enabled = entry->enabled == 1 ? 0 : 1; }

// Entries without a MAC address never match, or all of them would collapse into one. Text after
// the first 17 characters is ignored.
bool SameMac(const AgentEntry& a, const AgentEntry& b) {
  return !a.mac.empty() && !b.mac.empty() &&
         EqualsIgnoringCase(std::string_view(a.mac).substr(0, kMacCompareLength),
                            std::string_view(b.mac).substr(0, kMacCompareLength));
}

// One pass: sort by the key, then for neighbours that match drop the one `first_goes` names
// (true: the first of the two). The kept entry is compared with its new neighbour.
template <class Less, class Match, class FirstGoes>
void SortAndRemove(AgentList* list, Less less, Match match, FirstGoes first_goes) {
  if (list->size() < 2) return;
  std::stable_sort(list->begin(), list->end(), less);
  size_t i = 0;
  // Only neighbours are compared, so less and match must use the same key. After a removal i stays
  // put: with three equal entries the survivor of the first pair meets the third.
  while (i + 1 < list->size()) {
    const AgentEntry& a = (*list)[i];
    const AgentEntry& b = (*list)[i + 1];
    if (!match(a, b)) {
      ++i;
      continue;
    }
    list->erase(list->begin() + long(first_goes(a, b) ? i : i + 1));
  }
}

}  // namespace

// Only a busy mutex is waited for; when it cannot be created for another reason, the lock beside
// it is taken at once. The tries can run out, so callers must test held() before touching the
// list.
AgentListLock::AgentListLock() {
  for (int attempt = 0; attempt < kListLockTries; ++attempt) {
    bool busy = false;
    if (TryCreateMutex(&handle_, kListLockName, &busy) != 0) return;
    if (!busy) {
      beside_ = LockBesideNamedLock(kListLockName);
      return;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
}

void LoadAgentList(const TallyPaths& paths, ServerTrace* trace, AgentList* list) {
  // Cleared before the file is opened, so a missing file gives an empty list and not the old one.
  list->clear();
  FILE* file = paths.Open(kAgentListName, "r");
  if (file == nullptr) return;
  std::string line;
  bool too_long = false;
  int number = 0;
  while (ReadLine(file, &line, &too_long)) {
    ++number;
    AgentEntry entry;
    const AgentLineRead read = too_long ? AgentLineRead::kMalformed : ParseAgentLine(line, &entry);
    if (read == AgentLineRead::kEntry) list->push_back(entry);
    // The number counts every line read, skipped ones included, so it matches the line in the
    // file. Lines that do not begin with a quote are passed over without a trace.
    if (read == AgentLineRead::kMalformed) trace->Write("agentlist.dat line %d skipped (malformed)", number);
  }
  std::fclose(file);
}

bool SaveAgentList(const TallyPaths& paths, ServerTrace* trace, AgentList* list) {
  AgentListLock lock;
  if (!lock.held()) {
    trace->Write("AgentListClear mutex timeout error");
    return false;
  }
  plat::ReplacingFileWriter writer(plat::NativePath(paths.Path(kAgentListName)), paths.WriteAccess());
  for (const AgentEntry& entry : *list) writer.Write(FormatAgentLine(entry));
  if (!writer.Commit()) {
    trace->Write("agentlist.dat could not be written");
    return false;
  }
  // Reached only after a successful commit; on either failure the entries stay in memory.
  list->clear();
  return true;
}

// The first match in list order wins. Names match in any case, addresses only exactly; -1 means no
// match.
int FindAgent(const AgentList& list, const std::string& text) {
  for (size_t i = 0; i < list.size(); ++i)
    if (EqualsIgnoringCase(list[i].pc_name, text) || list[i].address == text) return int(i);
  return -1;
}

void DeleteAgent(AgentList* list, const std::string& text) {
  const int found = FindAgent(*list, text);
  if (found >= 0) list->erase(list->begin() + found);
}

void ToggleAgent(AgentList* list, const std::string& text) {
  const int found = FindAgent(*list, text);
  if (found >= 0) Toggle(&(*list)[size_t(found)]);
}

// A group with a non-digit is dropped whole and the next still starts four characters on:
// "0003x0010012" gives 3 and 12. An incomplete group at the end is ignored.
std::vector<int> ParseIndexGroups(const std::string& text, size_t max_characters) {
  std::vector<int> groups;
  const size_t length = std::min(text.size(), max_characters);
  for (size_t start = 0; start + 4 <= length; start += 4) {
    int value = 0;
    bool digits = true;
    for (size_t i = start; i < start + 4; ++i) {
      if (text[i] < '0' || text[i] > '9') digits = false;
      else value = value * 10 + (text[i] - '0');
    }
    if (digits) groups.push_back(value);
  }
  return groups;
}

void DeleteAgentsByIndex(AgentList* list, const std::string& index_list) {
  if (index_list == kAllAgents) {
    list->clear();
    return;
  }
  if (index_list.size() < 4 || index_list.size() > kMaxIndexListLength) return;
  std::vector<int> positions = ParseIndexGroups(index_list, index_list.size());
  // Higher positions first, so that the lower ones still name the same entries.
  std::sort(positions.rbegin(), positions.rend());
  for (int position : positions)
    if (position < int(list->size())) list->erase(list->begin() + position);
}

// Positions count from 0, and those past the end are ignored. Toggling moves no entry, so the
// order of the groups does not matter here as it does for deletion.
void ToggleAgentsByIndex(AgentList* list, const std::string& index_list) {
  if (index_list == kAllAgents) {
    for (AgentEntry& entry : *list) Toggle(&entry);
    return;
  }
  for (int position : ParseIndexGroups(index_list, kToggleScanLength))
    if (position < int(list->size())) Toggle(&(*list)[size_t(position)]);
}

void RemoveDuplicateAgents(AgentList* list) {
  // The first of a pair stays only if it answered. The sort is stable, so of two silent entries
  // the one that came later before this pass survives.
  auto status_rule = [](const AgentEntry& a, const AgentEntry&) { return a.status != kAnswered; };
  // By address, a named entry beats a nameless one whatever their status; the status decides only
  // when both have names.
  SortAndRemove(
      list,
      [](const AgentEntry& a, const AgentEntry& b) { return CompareIgnoringCase(a.address, b.address) < 0; },
      [](const AgentEntry& a, const AgentEntry& b) {
        return !a.address.empty() && EqualsIgnoringCase(a.address, b.address);
      },
      [](const AgentEntry& a, const AgentEntry& b) {
        if (a.pc_name.empty()) return true;
        if (b.pc_name.empty()) return false;
        return a.status != kAnswered;
      });
  // This pass catches a PC that is listed under two addresses.
  SortAndRemove(
      list,
      [](const AgentEntry& a, const AgentEntry& b) {
        return CompareIgnoringCase(std::string_view(a.mac).substr(0, kMacCompareLength),
                                   std::string_view(b.mac).substr(0, kMacCompareLength)) < 0;
      },
      SameMac, status_rule);
  // The name pass comes last, so the list is left in order of PC name. Nameless entries sort to
  // the front and are not matched with each other.
  SortAndRemove(
      list,
      [](const AgentEntry& a, const AgentEntry& b) { return CompareIgnoringCase(a.pc_name, b.pc_name) < 0; },
      [](const AgentEntry& a, const AgentEntry& b) {
        return !a.pc_name.empty() && EqualsIgnoringCase(a.pc_name, b.pc_name);
      },
      status_rule);
}

}  // namespace tally
