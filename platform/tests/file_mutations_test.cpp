// The registry's hive files and INI files damaged in many ways (testsupport/file_mutations.h):
// reads give a clear result, never crash or hang, and leave the file as it was.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "platform/profile_ini.h"
#include "platform/registry.h"
#include "test_support.h"
#include "testsupport/file_mutations.h"

namespace {

using namespace plat;
using plat_test::InstallationTest;
using testsupport::FileMutation;
using testsupport::MutationsOf;
using testsupport::TimeBudget;

// Caps the time of each mutation loop, so a slow machine tries fewer mutations instead of running
// longer.
constexpr std::chrono::milliseconds kBudgetPerFormat(1500);

class FileMutationsTest : public InstallationTest {};

TEST_F(FileMutationsTest, MachineHive) {
  const std::string key = kProductKey;
  ASSERT_EQ(kRegOk, RegSetString(Hive::LocalMachine, key, "Install Dir", install_->folder()));
  ASSERT_EQ(kRegOk, RegSetDword(Hive::LocalMachine, key + "\\Sub", "Timeout", 15));
  const uint8_t bytes[] = {0, 1, 2, 0xFF};
  ASSERT_EQ(kRegOk, RegSetBinary(Hive::LocalMachine, key, "Bytes", bytes, sizeof bytes));
  const std::string hive = Path("registry/machine.hive");
  // The seed is what the registry itself wrote, so the mutations start from a valid hive.
  const std::string seed = plat_test::ReadText(hive);
  TimeBudget budget(kBudgetPerFormat);
  size_t tried = 0;
  for (const FileMutation& m : MutationsOf(seed)) {
    if (!budget.Left()) break;
    ++tried;
    plat_test::WriteText(hive, m.bytes);
    std::string text;
    uint32_t number = 0;
    std::vector<uint8_t> out;
    std::vector<std::string> names;
    // Each read must end in one of these three results, since damage may remove a value or change
    // its type. Any other code fails the test, with the mutation named in the message.
    for (long result : {RegGetString(Hive::LocalMachine, key, "Install Dir", &text),
                        RegGetDword(Hive::LocalMachine, key + "\\Sub", "Timeout", &number),
                        RegGetBinary(Hive::LocalMachine, key, "Bytes", &out),
                        RegEnumSubkeys(Hive::LocalMachine, key, &names)}) {
      EXPECT_TRUE(result == kRegOk || result == kRegNotFound || result == kRegWrongType)
          << m.what << ": " << result;
    }
    // Reading must not repair or rewrite a damaged hive.
    EXPECT_EQ(plat_test::ReadText(hive), m.bytes) << m.what;
  }
  // Without this the test would pass even if the list were empty or the budget ran out at once.
  EXPECT_GT(tried, 10u);
}

TEST_F(FileMutationsTest, ProfileFile) {
  const std::string file = Path("settings.ini");
  // The seed mixes a quoted value, a number with trailing letters, and both CRLF and bare LF line
  // ends, to give the mutations varied syntax to break.
  plat_test::WriteText(file, "[Main]\r\nName=\"quoted value\"\r\nCount=12abc\r\n[Other]\nKey=x\n");
  const std::string seed = plat_test::ReadText(file);
  TimeBudget budget(kBudgetPerFormat);
  for (const FileMutation& m : MutationsOf(seed)) {
    if (!budget.Left()) break;
    plat_test::WriteText(file, m.bytes);
    char small[8];
    // The returned length must leave room for the terminator, so at most 7 here. The intact value
    // is already too long for the buffer, which makes truncation part of the test.
    EXPECT_LT(GetProfileString("Main", "Name", "", small, sizeof small, file.c_str()), sizeof small)
        << m.what;
    // The results of these two reads are ignored because damage may change them; they have to
    // return and leave the file alone.
    GetProfileString("Other", "Key", "def", file);
    GetProfileInt("Main", "Count", 0, file);
    EXPECT_EQ(plat_test::ReadText(file), m.bytes) << m.what;
  }
}

}  // namespace
