/*
 * Keeps named groups of filter numbers in a line-based text file. A change takes the group lock,
 * loads the file into blocks, alters them and writes the whole file back. A stored group's index
 * is its position in the file, counted from 1, so deleting one moves the later ones down. Index 0
 * is the built-in group, which has no block: its name comes from the message texts and its members
 * are the default filter and the filters of the filter file.
 */
#include "filter_groups.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>

#include "common/locks.h"
#include "common/message_manager.h"
#include "filter_file.h"
#include "filter_store.h"
#include "store_folder.h"

namespace prefstore {
namespace {

constexpr char kDefaultGroupNameId[] = "MES000040002";
constexpr char kHeaderLine[] = "<FilterGroup>";
constexpr char kNamePrefix[] = "Name:";
constexpr char kFilterPrefix[] = "Filter:";
constexpr size_t kGroupNameKept = 255;

struct FileCloser {
  void operator()(FILE* f) const { if (f) std::fclose(f); }
};
using FilePtr = std::unique_ptr<FILE, FileCloser>;

bool StartsWith(const std::string& s, const char* prefix) {
  return s.compare(0, std::strlen(prefix), prefix) == 0;
}
// The marker counts anywhere in a line, not only as the whole line. That is why NameUnusable
// refuses names containing it: a line such as Name:<FilterGroup> would be read back as the start
// of another block.
bool IsHeader(const std::string& line) { return line.find(kHeaderLine) != std::string::npos; }

// WriteGroups writes lines only; the other fields are a parsed view of them, so a change has to be
// made in lines to reach the file. Untouched blocks thus keep even content that ParseBlock does
// not understand.
struct GroupBlock {
  std::vector<std::string> lines;   // header up to the next header, as stored
  bool hasName = false;
  std::string name;
  // Tells a block with an empty filter list from one that has no list line; GroupFilters treats
  // the latter as an error.
  bool hasFilterLine = false;
  std::vector<int> numbers;
};

struct GroupFile {
  std::vector<std::string> prefix;  // lines before the first block
  std::vector<GroupBlock> blocks;
};

// Numbers of one list line; pieces that are not decimal numbers are passed over.
void ParseNumbers(const std::string& text, std::vector<int>* numbers) {
  size_t start = 0;
  while (start <= text.size()) {
    size_t comma = text.find(',', start);
    if (comma == std::string::npos) comma = text.size();
    const std::string piece = text.substr(start, comma - start);
    // Nine digits at most keep std::stoi within the range of int, since a longer piece could make
    // it throw. The text 3,x,12 gives 3 and 12.
    if (!piece.empty() && piece.size() <= 9 &&
        std::all_of(piece.begin(), piece.end(), [](char c) { return c >= '0' && c <= '9'; })) {
      numbers->push_back(std::stoi(piece));
    }
    start = comma + 1;
  }
}

void ParseBlock(GroupBlock* block) {
  const auto& lines = block->lines;
  if (lines.size() < 2 || !StartsWith(lines[1], kNamePrefix)) return;
  block->hasName = true;
  block->name = lines[1].substr(std::strlen(kNamePrefix));
  if (lines.size() < 3 || !StartsWith(lines[2], kFilterPrefix)) return;
  block->hasFilterLine = true;
  ParseNumbers(lines[2].substr(std::strlen(kFilterPrefix)), &block->numbers);
  // Further lines continue the list until an empty line or the end of the block.
  for (size_t i = 3; i < lines.size() && !lines[i].empty(); ++i) ParseNumbers(lines[i], &block->numbers);
}

// Cuts at the first CR or LF, so a file with CRLF line ends reads the same as one with LF.
std::string StripLineEnd(std::string line) {
  const size_t end = line.find_first_of("\r\n");
  if (end != std::string::npos) line.resize(end);
  return line;
}

int EnsureGroupFile() {
  // Append mode creates a missing file without truncating an existing one.
  FilePtr f(OpenUserFile(kGroupFileName, "ab"));
  return f ? 0 : -1;
}

// A missing or unreadable file reads as no stored groups.
GroupFile LoadGroups() {
  GroupFile file;
  FilePtr f(OpenUserFile(kGroupFileName, "rb"));
  if (!f) return file;
  std::string line;
  // An int, because a char could not tell EOF from a data byte of 0xFF.
  int c;
  auto take_line = [&]() {
    line = StripLineEnd(line);
    // The header line opens a block and is also stored as its first line, which ParseBlock relies
    // on. Lines before the first header go to the prefix, so that WriteGroups can put them back.
    if (IsHeader(line)) {
      file.blocks.emplace_back();
    }
    (file.blocks.empty() ? file.prefix : file.blocks.back().lines).push_back(line);
    line.clear();
  };
  while ((c = std::fgetc(f.get())) != EOF) {
    if (c == '\n') {
      take_line();
    } else {
      line.push_back(char(c));
    }
  }
  // The last line may lack its newline and still counts.
  if (!line.empty()) take_line();
  for (GroupBlock& b : file.blocks) ParseBlock(&b);
  return file;
}

std::vector<std::string> BlockLines(const std::string& name, const std::vector<int>& numbers) {
  std::vector<std::string> lines = {kHeaderLine, kNamePrefix + name};
  for (std::string& l : FormatFilterLines(numbers)) lines.push_back(std::move(l));
  return lines;
}

// Replaces "fgroup.dat" with the lines; it stays as it was on any failure.
int WriteGroupLines(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& l : lines) text += l + '\n';
  return ReplaceUserFile(kGroupFileName, text);
}

int WriteGroups(const GroupFile& file) {
  std::vector<std::string> lines = file.prefix;
  for (const GroupBlock& b : file.blocks) lines.insert(lines.end(), b.lines.begin(), b.lines.end());
  return WriteGroupLines(lines);
}

// Index (1..) of the block whose name line equals the name, 0 when none.
int IndexOfName(const GroupFile& file, const std::string& name) {
  // If a name occurs more than once, the first block wins.
  for (size_t i = 0; i < file.blocks.size(); ++i) {
    if (file.blocks[i].hasName && file.blocks[i].name == name) return int(i) + 1;
  }
  return 0;
}

// A name that cannot be stored on its own line, or that is the built-in group's, counts
// as taken.
bool NameUnusable(const std::string& name, int language) {
  return name.empty() || name.find_first_of("\r\n") != std::string::npos ||
         IsHeader(name) || name == DefaultGroupName(language);
}

// Each operation on the file holds one of these from before the load until after the write;
// otherwise two callers could load the same state and the later write would undo the earlier one.
// Test ready() before using the file.
struct GroupLock {
  GroupLock() : guard(kGroupFileLock) {}
  bool ready() { return guard.held() && EnsureGroupFile() == 0; }
  GlobalLockGuard guard;
};

}  // namespace

std::string DefaultGroupName(int language) { return Get_MessageText(kDefaultGroupNameId, language); }

// An empty list still gives a bare Filter: line, so that ParseBlock finds a list and the group
// stays readable.
std::vector<std::string> FormatFilterLines(const std::vector<int>& numbers) {
  std::vector<std::string> lines;
  std::string line = kFilterPrefix;
  bool line_has_number = false;
  for (int n : numbers) {
    const std::string text = std::to_string(n);
    const size_t separator = line_has_number ? 1 : 0;
    // The comma counts towards the length: adding 30 to Filter:1,2 is checked as 10 + 1 + 2 = 13.
    // A full line is closed without a trailing comma and the number starts the next one whole, as
    // ParseNumbers takes each line by itself.
    if (line_has_number && line.size() + separator + text.size() > kGroupLineLimit) {
      lines.push_back(line);
      line = text;
    } else {
      line += (separator ? "," : "") + text;
    }
    line_has_number = true;
  }
  lines.push_back(line);
  return lines;
}

int AddFilterGroup(int language, const std::string& given, const std::vector<int>& numbers) {
  // Cut before the checks, so names that differ only after byte 255 count as the same group.
  const std::string name = given.substr(0, kGroupNameKept);
  if (NameUnusable(name, language)) return 0;
  GroupLock lock;
  if (!lock.ready()) return -1;
  GroupFile file = LoadGroups();
  // A name already in use gives 0 and leaves the file as it is; -1 tells of a lock or file that
  // could not be had.
  if (IndexOfName(file, name) != 0) return 0;
  GroupBlock block;
  block.lines = BlockLines(name, numbers);
  file.blocks.push_back(std::move(block));
  return WriteGroups(file);
}

int SetGroupFilters(int index, int language, const std::string& given, const std::vector<int>& numbers) {
  const std::string name = given.substr(0, kGroupNameKept);
  if (index <= 0 || NameUnusable(name, language)) return 0;
  GroupLock lock;
  if (!lock.ready()) return -1;
  GroupFile file = LoadGroups();
  if (index > int(file.blocks.size())) return 0;
  const int owner = IndexOfName(file, name);
  // The block may keep its own name, which lets a caller change only the filters; a name held by
  // another block is refused.
  if (owner != 0 && owner != index) return 0;
  file.blocks[index - 1].lines = BlockLines(name, numbers);
  return WriteGroups(file);
}

int DeleteGroupByIndex(int index) {
  if (index <= 0) return 0;
  GroupLock lock;
  if (!lock.ready()) return -1;
  GroupFile file = LoadGroups();
  if (index > int(file.blocks.size())) return 0;
  file.blocks.erase(file.blocks.begin() + (index - 1));
  return WriteGroups(file);
}

// Blocks without a name line cannot be reached here, only through DeleteGroupByIndex.
int DeleteGroupByName(const std::string& name) {
  GroupLock lock;
  if (!lock.ready()) return -1;
  GroupFile file = LoadGroups();
  const int index = IndexOfName(file, name);
  if (index == 0) return 0;
  file.blocks.erase(file.blocks.begin() + (index - 1));
  return WriteGroups(file);
}

// Adds one for the built-in group: three stored blocks give 4, with indexes 0 to 3. Blocks without
// a name count too, which keeps the indexes in step with the file positions.
int CountGroups(int* count) {
  GroupLock lock;
  if (!lock.ready()) return -1;
  *count = int(LoadGroups().blocks.size()) + 1;
  return 0;
}

// An index out of range gives 0 with *found false, while a block without a name line gives -1.
// Index 0 is answered before the lock is taken, as it needs nothing from the group file.
int GroupName(int index, int language, bool* found, std::string* name) {
  *found = false;
  name->clear();
  if (index == 0) {
    *name = DefaultGroupName(language).substr(0, kGroupNameKept);
    *found = true;
    return 0;
  }
  GroupLock lock;
  if (!lock.ready()) return -1;
  const GroupFile file = LoadGroups();
  if (index < 0 || index > int(file.blocks.size())) return 0;
  const GroupBlock& block = file.blocks[index - 1];
  if (!block.hasName) return -1;
  *name = block.name.substr(0, kGroupNameKept);
  *found = true;
  return 0;
}

int GroupFilters(int index, int language, std::vector<GroupFilter>* filters) {
  filters->clear();
  GroupLock lock;
  if (!lock.ready()) return -1;
  if (index == 0) {
    std::vector<FilterHeader> headers;
    {
      // Taken while the group lock is held, and released once the headers are read. A path that
      // takes the two locks in the opposite order could deadlock with this one.
      GlobalLockGuard filter_lock(kFilterFileLock);
      if (!filter_lock.held() || EnsureFilterFile() != 0 || ReadFilterHeaders(&headers) != 0) return -1;
    }
    std::sort(headers.begin(), headers.end(),
              [](const FilterHeader& a, const FilterHeader& b) { return a.number < b.number; });
    // The default filter goes in as number 0, ahead of the sorted filters from the file.
    filters->push_back({0, DefaultFilterName(language).substr(0, 31)});
    for (const FilterHeader& h : headers) filters->push_back({h.number, FieldText(h.name, sizeof h.name)});
    return 0;
  }
  const GroupFile file = LoadGroups();
  if (index < 0 || index > int(file.blocks.size())) return 0;
  const GroupBlock& block = file.blocks[index - 1];
  if (!block.hasName || !block.hasFilterLine) return -1;
  for (int number : block.numbers) {
    std::string name;
    const int found = FilterNameOf(number, language, &name);
    if (found < 0) return -1;
    // A number for which FilterNameOf gives 0 is left out of the result without an error; the
    // stored group keeps it.
    if (found == 1) filters->push_back({number, name});
  }
  return 0;
}

// Rebuilds each named block from its name and the remaining numbers, which also refills the list
// lines up to the limit. A group that loses its last number stays, with an empty list.
int RemoveFilterFromGroups(int number) {
  GroupLock lock;
  if (!lock.ready()) return -1;
  const GroupFile file = LoadGroups();
  std::vector<std::string> lines;
  for (const GroupBlock& b : file.blocks) {
    if (!b.hasName) continue;
    std::vector<int> kept;
    std::copy_if(b.numbers.begin(), b.numbers.end(), std::back_inserter(kept),
                 [&](int n) { return n != number; });
    const std::vector<std::string> block_lines = BlockLines(b.name, kept);
    lines.insert(lines.end(), block_lines.begin(), block_lines.end());
  }
  return WriteGroupLines(lines);
}

}  // namespace prefstore
