// Which entries a run converts (the maintenance rule) and with which generator.
#include <gtest/gtest.h>

#include "entry_rules.h"

namespace sqlexport {
namespace {

// Runs two decisions through tables of rows: whether an entry is skipped, from its output name and
// two switches, and which generator suits an entry, from its input type, its partial flag and the
// first line of its log. Neither call touches a file or a process, so every row stands alone. The
// row's values are streamed into a failing check, because the loop would otherwise not tell which
// row broke.
TEST(MaintenanceRule, EveryRowOfTheTable) {
  struct Case {
    bool o, z;
    bool latest_skipped, all_skipped;
  };
  const Case cases[] = {
      {false, false, false, true},
      {true, false, true, false},
      {false, true, true, true},
      {true, true, true, true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsEntrySkipped(std::string("sql\\maintenance_latest.sql"), c.o, c.z), c.latest_skipped) << c.o << c.z;
    EXPECT_EQ(IsEntrySkipped(std::string("sql\\maintenance_all.sql"), c.o, c.z), c.all_skipped) << c.o << c.z;
    EXPECT_FALSE(IsEntrySkipped(std::string("sql\\printlog.sql"), c.o, c.z));
    EXPECT_TRUE(IsEntrySkipped(std::nullopt, c.o, c.z));  // no output name
  }
}

// A partial entry gets kPartial for kInputNone and kInputSingle, but kNone for kInputMulti, even
// when the line equals the marker. Without the flag, kInputNone gives kPlain whatever the line
// says, while the other types need the marker line.
TEST(GeneratorChoice, EveryRowOfTheTable) {
  struct Case {
    int32_t input_type;
    bool partial;
    const char* first_line;
    Generator generator;
  };
  const Case cases[] = {
      {kInputNone, true, "no comma", Generator::kPartial},
      {kInputNone, false, "a,b", Generator::kPlain},
      {kInputNone, false, "[Data]", Generator::kPlain},
      {kInputSingle, true, "a,b", Generator::kPartial},
      {kInputMulti, true, "[Data]", Generator::kNone},
      {kInputSingle, false, "a,b", Generator::kNone},
      {kInputMulti, false, "[Data]", Generator::kPlain},
      {kInputSingle, false, "[Other]", Generator::kNone},
      {kInputSingle, false, "", Generator::kNone},
  };
  for (const Case& c : cases) {
    SqlTemplate entry;
    entry.input_type = c.input_type;
    entry.partial = c.partial ? 1 : 0;
    entry.SetTableDataMarker("[Data]");
    EXPECT_EQ(ChooseGenerator(entry, c.first_line), c.generator)
        << c.input_type << " " << c.partial << " " << c.first_line;
  }
}

TEST(GeneratorChoice, MarkerIsComparedOnTheFirst254Characters) {
  SqlTemplate entry;
  entry.input_type = kInputSingle;
  entry.SetTableDataMarker(std::string(254, 'm'));
  // 300 characters against a marker of 254 still count as equal, since what follows the 254th is
  // not compared.
  EXPECT_EQ(ChooseGenerator(entry, std::string(300, 'm')), Generator::kPlain);
  // An entry with no marker must not match an empty first line, although both are empty.
  SqlTemplate without_marker;
  without_marker.input_type = kInputSingle;
  EXPECT_EQ(ChooseGenerator(without_marker, ""), Generator::kNone);
}

}  // namespace
}  // namespace sqlexport
