#include "depend_lists.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "catalog_file.h"
#include "common/number_text.h"
#include "section_lists.h"

namespace catalog {
namespace {

constexpr char kSelectHeader[] = "<Depend Select>";
constexpr char kValidHeader[] = "<Depend Valid>";

// The numbers of a line's comma-separated fields (-1/-2 for fields that are not numbers).
std::vector<int> FieldNumbers(const std::string& line) {
  std::vector<int> numbers;
  size_t start = 0;
  while (true) {
    numbers.push_back(Parse_Number6(line.c_str() + start));
    size_t comma = line.find(',', start);
    if (comma == std::string::npos) break;
    start = comma + 1;
  }
  return numbers;
}

// The number after the line's first comma; -1 without a comma.
int NumberAfterComma(const std::string& line) {
  size_t comma = line.find(',');
  return comma == std::string::npos ? -1 : Parse_Number6(line.c_str() + comma + 1);
}

// Walks the blocks of one header kind. For each block the visitor gets the file positioned
// after the block line; it returns false to end the walk. A block line that begins with
// "<" is examined as a header line itself. The result is 0, or -1 when the file cannot be
// had.
using BlockVisitor = std::function<bool(CatalogFile& file, const std::string& block_line,
                                        std::string* pending)>;

int WalkBlocks(const std::string& path, const char* header, const BlockVisitor& visit) {
  if (path.size() > kMaxCatalogPath) return -1;
  CatalogFile file(path);
  if (!file.is_open()) return -1;
  std::string line;
  std::string pending;
  bool have_pending = false;
  while (true) {
    if (have_pending) {
      line = pending;
      have_pending = false;
    } else if (!file.ReadLine(&line)) {
      return 0;
    }
    if (!BeginsWith(line, header)) continue;
    std::string block_line;
    while (true) {
      if (!file.ReadLine(&block_line)) return 0;
      if (!IsTagLine(block_line)) break;
      if (!BeginsWith(block_line, header)) {
        // Another section: nothing of this block; look at the line as a header again.
        pending = block_line;
        have_pending = true;
        break;
      }
    }
    if (have_pending) continue;
    std::string next;
    if (!visit(file, block_line, &next)) return 0;
    if (!next.empty()) {
      pending = next;
      have_pending = true;
    }
  }
}

// Reads the data lines of a block up to the next tag line; the line whose leading number
// equals key is the answer (true). A tag line that ends the block goes to *pending.
bool FindDataLine(CatalogFile& file, int key, std::string* answer, std::string* pending) {
  std::string line;
  while (file.ReadLine(&line)) {
    if (IsTagLine(line)) {
      *pending = line;
      return false;
    }
    if (Parse_Number6(line.c_str()) == key) {
      *answer = line;
      return true;
    }
  }
  return false;
}

// The valid numbers of the fields after the first: the count, and at most max written.
void TakeValues(const std::string& line, int max, int32_t* values, int32_t* count) {
  std::vector<int> numbers = FieldNumbers(line);
  int counted = 0;
  for (size_t i = 1; i < numbers.size(); ++i) {
    if (numbers[i] < 0) continue;
    if (values && counted < max) values[counted] = numbers[i];
    ++counted;
  }
  if (count) *count = counted;
}

}  // namespace

// A two-level block line: "item,parent" with both numbers valid.
namespace {
bool TwoDimIds(const std::string& line, int* item, int* parent) {
  if (line[0] == '[' || line.find(',') == std::string::npos) return false;
  *item = Parse_Number6(line.c_str());
  *parent = NumberAfterComma(line);
  return *item >= 0 && *parent >= 0;
}
}  // namespace

int CountTwoDimSelectBlocks(const std::string& path, int32_t* count) {
  int counted = 0;
  int result = WalkBlocks(path, kSelectHeader,
                          [&](CatalogFile&, const std::string& line, std::string*) {
                            int item = 0;
                            int parent = 0;
                            if (TwoDimIds(line, &item, &parent)) ++counted;
                            return true;
                          });
  if (result == 0 && count) *count = counted;
  return result;
}

int ListTwoDimSelectBlocks(const std::string& path, int max, int32_t* item_ids,
                           int32_t* parent_ids) {
  int written = 0;
  return WalkBlocks(path, kSelectHeader,
                    [&](CatalogFile&, const std::string& line, std::string*) {
                      if (written >= max) return true;  // later blocks are passed over
                      int item = 0;
                      int parent = 0;
                      if (!TwoDimIds(line, &item, &parent)) return true;
                      if (item_ids) item_ids[written] = item;
                      if (parent_ids) parent_ids[written] = parent;
                      ++written;
                      return true;
                    });
}

namespace {
// The three ids of a three-level block; false when the block does not count. The second
// line is consumed; a tag line there goes to *pending.
bool ReadThreeDimIds(CatalogFile& file, const std::string& block_line, int ids[3],
                     std::string* second_line, std::string* pending) {
  if (block_line[0] != '[') return false;
  if (!file.ReadLine(second_line)) return false;
  if (IsTagLine(*second_line)) {
    *pending = *second_line;
    return false;
  }
  ids[0] = Parse_Number6(block_line.c_str() + 1);
  ids[1] = Parse_Number6(second_line->c_str());
  ids[2] = NumberAfterComma(*second_line);
  return ids[0] >= 0 && ids[1] >= 0 && ids[2] >= 0;
}
}  // namespace

int CountThreeDimSelectBlocks(const std::string& path, int32_t* count) {
  int counted = 0;
  int result = WalkBlocks(path, kSelectHeader,
                          [&](CatalogFile& file, const std::string& line, std::string* pending) {
                            int ids[3];
                            std::string second;
                            if (ReadThreeDimIds(file, line, ids, &second, pending)) ++counted;
                            return true;
                          });
  if (result == 0 && count) *count = counted;
  return result;
}

int ListThreeDimSelectBlocks(const std::string& path, int max, int32_t* item_ids,
                             int32_t* first_parent_ids, int32_t* second_parent_ids) {
  int written = 0;
  return WalkBlocks(path, kSelectHeader,
                    [&](CatalogFile& file, const std::string& line, std::string* pending) {
                      if (written >= max) return true;
                      int ids[3];
                      std::string second;
                      if (!ReadThreeDimIds(file, line, ids, &second, pending)) return true;
                      if (item_ids) item_ids[written] = ids[0];
                      if (first_parent_ids) first_parent_ids[written] = ids[1];
                      if (second_parent_ids) second_parent_ids[written] = ids[2];
                      ++written;
                      return true;
                    });
}

int TwoDimSelectValues(const std::string& path, int item_id, int parent_value, int parent_id,
                       int max, int32_t* values, int32_t* count) {
  if (count) *count = 0;
  return WalkBlocks(
      path, kSelectHeader, [&](CatalogFile& file, const std::string& line, std::string* pending) {
        if (line[0] == '[' || Parse_Number6(line.c_str()) != item_id) return true;
        if (line.find(',') == std::string::npos) return false;  // nothing found
        if (NumberAfterComma(line) != parent_id) return true;
        std::string answer;
        if (!FindDataLine(file, parent_value, &answer, pending)) return true;
        TakeValues(answer, max, values, count);
        return false;
      });
}

int ThreeDimSelectValues(const std::string& path, int item_id, int first_parent_value,
                         int first_parent_id, int second_parent_value, int second_parent_id,
                         int max, int32_t* values, int32_t* count) {
  if (count) *count = 0;
  return WalkBlocks(
      path, kSelectHeader, [&](CatalogFile& file, const std::string& line, std::string* pending) {
        if (line[0] != '[' || Parse_Number6(line.c_str() + 1) != item_id) return true;
        if (line.find(',') == std::string::npos) return false;
        if (NumberAfterComma(line) != first_parent_value) return true;
        std::string second;
        if (!file.ReadLine(&second)) return false;
        if (IsTagLine(second)) {
          *pending = second;
          return true;
        }
        if (second.find(',') == std::string::npos) return false;
        if (Parse_Number6(second.c_str()) != first_parent_id ||
            NumberAfterComma(second) != second_parent_id) {
          return true;
        }
        std::string answer;
        if (!FindDataLine(file, second_parent_value, &answer, pending)) return true;
        TakeValues(answer, max, values, count);
        return false;
      });
}

namespace {
// Reads the data lines of the matching validity block: the count (fields up to the first
// that is not a number, in every line) and at most max numbers written.
int ReadValidBlock(const std::string& path, int item_id, int parent_id, int max,
                   int32_t* values, int32_t* count) {
  if (count) *count = 0;
  return WalkBlocks(
      path, kValidHeader, [&](CatalogFile& file, const std::string& line, std::string*) {
        if (line[0] == '[' || line.find(',') == std::string::npos ||
            Parse_Number6(line.c_str()) != item_id || NumberAfterComma(line) != parent_id) {
          return true;
        }
        int counted = 0;
        int written = 0;
        std::string data;
        while (file.ReadLine(&data) && !IsTagLine(data)) {
          std::vector<int> numbers = FieldNumbers(data);
          size_t i = 0;
          while (i < numbers.size() && numbers[i] >= 0) ++i;
          counted += static_cast<int>(i);
          for (int number : numbers) {
            if (number >= 0 && values && written < max) values[written++] = number;
          }
        }
        if (count) *count = counted;
        return false;
      });
}
}  // namespace

int CountValidValues(const std::string& path, int item_id, int parent_id, int32_t* count) {
  return ReadValidBlock(path, item_id, parent_id, 0, nullptr, count);
}

int ListValidValues(const std::string& path, int item_id, int parent_id, int max,
                    int32_t* values) {
  return ReadValidBlock(path, item_id, parent_id, max, values, nullptr);
}

}  // namespace catalog
