// The index finds what a search from the start of the other log finds: random logs full of
// duplicate keys, empty and empty-quoted fields, short records, quoted line ends, over-long
// fields and bad records give byte for byte the output of the rewinding search.
#include <gtest/gtest.h>

#include <random>

#include "log_file.h"
#include "reorder_fixture.h"
#include "rewinding_reorder.h"

namespace keysort_test {
namespace {

class RandomLog {
 public:
  explicit RandomLog(uint32_t seed) : random_(seed) {}

  std::string Make(int records) {
    std::string text = Record();  // the header is a record like the others
    for (int i = 0; i < records; ++i) text += Record();
    if (Pick(10) == 0 && !text.empty()) text.pop_back();  // no final line feed
    return text;
  }

 private:
  int Pick(int n) { return static_cast<int>(random_() % static_cast<uint32_t>(n)); }

  std::string Field() {
    static const char* const kValues[] = {"A", "B", "C", "", "\"\"", "\"A\"", "\"a,b\"",
                                          "\"two\nlines\"", "\"say \"\"x\"\"\"", "\r"};
    switch (Pick(40)) {
      case 0: return std::string(256, 'L');   // cannot be taken
      case 1: return std::string(255, 'L');   // the longest that can
      default: return kValues[Pick(10)];
    }
  }

  std::string Record() {
    switch (Pick(60)) {
      case 0: return "X," + std::string(10000, 'o') + "\n";  // over-long: passed over
      case 1: return "\n";
      default: break;
    }
    std::string record = Field();
    int columns = Pick(5);
    for (int c = 0; c < columns; ++c) record += "," + Field();
    return record + (Pick(4) == 0 ? "\r\n" : "\n");
  }

  std::mt19937 random_;
};

// Records of the log that cannot be read and are passed over.
size_t PassedOver(const std::string& path) {
  std::FILE* file = std::fopen(path.c_str(), "rb");
  keysort::LOGLogFile records(file, nullptr);
  while (records.ReadRecord()) {
  }
  std::fclose(file);
  return records.passedOver();
}

TEST_F(ReorderTest, IndexGivesTheRewindingSearchOutput) {
  const std::vector<std::vector<std::string>> key_lists = {
      {"1"}, {"1", "2"}, {"2", "1", "3"}, {"3", "4"}, {"2"}};
  for (uint32_t seed = 1; seed <= 120; ++seed) {
    RandomLog random(seed);
    const std::string old_text = random.Make(static_cast<int>(seed % 50));
    const std::string new_text = random.Make(static_cast<int>(seed % 61));
    std::vector<std::string> tail = {"-k"};
    const std::vector<std::string>& keys = key_lists[seed % key_lists.size()];
    tail.insert(tail.end(), keys.begin(), keys.end());

    RunResult result = Run(old_text, new_text, tail);

    std::FILE* old_file = std::fopen(Path("old.log").c_str(), "rb");
    std::FILE* new_file = std::fopen(Path("new.log").c_str(), "rb");
    std::string expected;
    const bool has_header = keysort_reference::RewindingReorder(
        old_file, new_file, keysort::ParseKeyColumns(keys, nullptr), &expected);
    std::fclose(old_file);
    std::fclose(new_file);

    const bool passed_over = PassedOver(Path("old.log")) + PassedOver(Path("new.log")) > 0;
    ASSERT_EQ(result.code, !has_header ? 6 : passed_over ? 7 : 0) << "seed " << seed;
    ASSERT_EQ(result.output.has_value(), has_header) << "seed " << seed;
    if (has_header) {
      ASSERT_EQ(*result.output, expected) << "seed " << seed;
    }
  }
}

}  // namespace
}  // namespace keysort_test
