// The IP list file of a filter: one address, range or pattern per line.
#include <cstdio>

#include "fleetdesk/filters/filter_editor.h"
#include "fleetdesk/filters/filter_input_checks.h"
#include "fleetdesk/list_file_checks.h"
#include "winkit/catalog_text.h"
#include "winkit/message_box.h"

namespace fleetdesk {

namespace {

// Characters of a line that are looked at; one item is at most 31 characters, so a longer
// line can only hold further items, which are not used, or a wrong first one.
constexpr size_t kLineCharacters = 4096;

// The next line without its line end, cut to kLineCharacters; false at the end of the file.
bool ReadLine(FILE* file, std::string* line) {
  line->clear();
  int c = 0;
  bool any = false;
  while ((c = std::fgetc(file)) != EOF) {
    any = true;
    if (c == '\n') break;
    if (c != '\r' && line->size() < kLineCharacters) line->push_back(static_cast<char>(c));
  }
  return any;
}

std::u16string TrimBlanks(const std::u16string& text) {
  const size_t first = text.find_first_not_of(u' ');
  if (first == std::u16string::npos) return {};
  return text.substr(first, text.find_last_not_of(u' ') - first + 1);
}

// The entry of a line's first item: "a-b" for a range, else its start ("a-" gives "a").
std::u16string EntryText(const AddressConditionEntry& item) {
  return item.end.empty() ? item.start : item.start + u"-" + item.end;
}

// Reads the lines into entries; false on a wrong line, too many entries or a read error.
bool ReadEntries(FILE* file, std::vector<std::u16string>* entries) {
  std::string line;
  while (ReadLine(file, &line)) {
    const std::u16string text = TrimBlanks(winkit::Widen(line));
    std::vector<AddressConditionEntry> items;
    if (!ParseNodeAddressText(text, &items)) return false;
    if (items.empty()) continue;
    const std::u16string entry = EntryText(items.front());
    if (!IsUniqueInList(*entries, entry, false)) continue;
    entries->push_back(entry);
    if (entries->size() > kMaxFilterItems) {
      winkit::ShowCatalogMessage("MES000020583", winkit::MB_OK);
      return false;
    }
  }
  return std::ferror(file) == 0;
}

}  // namespace

bool ReadIPListFile(FilterEditorState* state, bool clear_name) {
  if (state->ip_list_file.empty()) return false;
  state->ip_list_entries.clear();
  FILE* file = std::fopen(ResolveDocumentsPath(winkit::Narrow(state->ip_list_file)).c_str(), "rb");
  if (file == nullptr) return false;
  std::vector<std::u16string> entries;
  const bool read = ReadEntries(file, &entries);
  std::fclose(file);
  if (!read) return false;
  state->ip_list_entries = std::move(entries);
  if (clear_name) state->ip_list_file.clear();
  return true;
}

}  // namespace fleetdesk
