// The file-backed registry: value types, keys, enumeration, deletion, concurrent writers.
#include "platform/registry.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "platform/folders.h"
#include "test_support.h"

namespace {

using namespace plat;
using plat_test::InstallationTest;

// The values and keys below go to the machine hive unless a test names the other one. The two
// hives are separate stores, so the same key path in each holds different values.
constexpr Hive kLM = Hive::LocalMachine;
const std::string kKey = kProductKey;

// The base fixture builds a new installation for each test, and the machine hive is a file inside
// it. Tests therefore start without each other's keys, which the exact enumeration of the hive's
// root further down depends on.
class RegistryTest : public InstallationTest {};

TEST_F(RegistryTest, TypedReadsRefuseValuesOfAnotherType) {
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Install Dir", "/opt/pelorin"));
  ASSERT_EQ(kRegOk, RegSetDword(kLM, kKey, "Timeout", 15));
  // The zero in the middle and the 255 show that binary data is kept by its length and as raw
  // bytes: handled as text it would end after the first byte.
  uint8_t blob[] = {1, 0, 255};
  ASSERT_EQ(kRegOk, RegSetBinary(kLM, kKey, "Blob", blob, 3));
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Language ID", "9"));

  std::string s;
  uint32_t d = 0;
  std::vector<uint8_t> b;
  // One row gives the result expected from each of the three typed getters for one value, so a row
  // has at most one kRegOk. A missing value is kRegNotFound from all three, which keeps "absent"
  // apart from "wrong type".
  struct Case {
    const char* name;
    long as_string, as_dword, as_binary;
  } cases[] = {
      {"Install Dir", kRegOk, kRegWrongType, kRegWrongType},
      {"Timeout", kRegWrongType, kRegOk, kRegWrongType},
      {"Blob", kRegWrongType, kRegWrongType, kRegOk},
      {"Language ID", kRegOk, kRegWrongType, kRegWrongType},  // a number stored as text is no DWORD
      {"Missing", kRegNotFound, kRegNotFound, kRegNotFound},
  };
  // Only the result codes are checked here. The outputs are shared by all rows, so their contents
  // are compared after the loop.
  for (const Case& c : cases) {
    EXPECT_EQ(c.as_string, RegGetString(kLM, kKey, c.name, &s)) << c.name;
    EXPECT_EQ(c.as_dword, RegGetDword(kLM, kKey, c.name, &d)) << c.name;
    EXPECT_EQ(c.as_binary, RegGetBinary(kLM, kKey, c.name, &b)) << c.name;
  }
  // The last string the loop read successfully was "9", so a lookup that failed and left s alone
  // would not pass the comparison.
  RegGetString(kLM, kKey, "install dir", &s);  // names are case-blind
  EXPECT_EQ("/opt/pelorin", s);
  // The same key as kKey, spelled in another letter case and with a backslash at the end.
  RegGetDword(kLM, "SOFTWARE\\QUENMAR\\Pelorin Professional 3\\", "TIMEOUT", &d);
  EXPECT_EQ(15u, d);
  RegGetBinary(kLM, kKey, "Blob", &b);
  EXPECT_EQ(std::vector<uint8_t>({1, 0, 255}), b);
  // A key that does not exist gives the same code as a value missing from an existing key.
  EXPECT_EQ(kRegNotFound, RegGetString(kLM, "Software\\Nobody", "Install Dir", &s));
  EXPECT_EQ(kRegNotFound, RegGetString(Hive::CurrentUser, kKey, "Install Dir", &s));  // other hive
}

TEST_F(RegistryTest, RawQueryReportsTypeAndSize) {
  // The empty name is a valid value name: it addresses the key's default value.
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "", "default value"));
  uint32_t type = 0, size = 0;
  // Without a buffer the call is a size query and succeeds. "default value" has 13 characters, so
  // 14 bytes are reported.
  EXPECT_EQ(kRegOk, RegQueryValue(kLM, kKey, "", &type, nullptr, &size));
  EXPECT_EQ(kRegSz, type);
  EXPECT_EQ(14u, size);  // the text with its terminating zero
  char small[4];
  // The size goes both ways: the buffer's capacity in, the value's full size out. It must be set
  // again before each read, because the call before left 14 in it. Here 4 goes in and 14 comes
  // back with kRegMoreData, which tells the caller how much to allocate.
  size = sizeof small;
  EXPECT_EQ(kRegMoreData, RegQueryValue(kLM, kKey, "", &type, small, &size));
  EXPECT_EQ(14u, size);
  char buf[32];
  size = sizeof buf;
  EXPECT_EQ(kRegOk, RegQueryValue(kLM, kKey, "", &type, buf, &size));
  EXPECT_STREQ("default value", buf);
  // A buffer without a size is refused, since its capacity would be unknown.
  EXPECT_EQ(kRegInvalidParameter, RegQueryValue(kLM, kKey, "", &type, buf, nullptr));
  // Raw writes keep odd sizes: a 2-byte value marked as a DWORD does not read as one.
  uint16_t two = 5;
  ASSERT_EQ(kRegOk, RegSetValue(kLM, kKey, "Short", kRegDword, &two, 2));
  uint32_t d;
  // The typed getter checks the length as well as the type mark, so 2 bytes are refused although
  // the mark says DWORD.
  EXPECT_EQ(kRegWrongType, RegGetDword(kLM, kKey, "Short", &d));
}

TEST_F(RegistryTest, TextsSurviveTheFileFormat) {
  // Quotes, brackets, equals signs and line ends also build the hive's own text form, as the
  // hand-edited hive further down shows, so they must come back as data and not as structure. The
  // empty and the 5000-character text cover the two ends of length.
  const std::string texts[] = {"", "quote \" percent % 100%", "line\nbreak\r\ttab", "[brackets]=x",
                               "日本語", std::string(5000, 'z')};
  for (size_t i = 0; i < std::size(texts); ++i) {
    // The name needs the same care as the text: for i = 0 it is v0"=%, with a quote and an equals
    // sign inside. The key path has two levels, Odd and a subkey with brackets and quotes in its
    // name.
    std::string name = "v" + std::to_string(i) + "\"=%";
    ASSERT_EQ(kRegOk, RegSetString(kLM, "Odd\\[Key] \"x\"%", name, texts[i]));
    std::string back;
    ASSERT_EQ(kRegOk, RegGetString(kLM, "Odd\\[Key] \"x\"%", name, &back));
    EXPECT_EQ(texts[i], back);
  }
}

TEST_F(RegistryTest, KeysAreCreatedEnumeratedAndDeleted) {
  bool created = false;
  EXPECT_EQ(kRegOk, RegCreateKey(kLM, kKey + "\\Columns", &created));
  EXPECT_TRUE(created);
  // Creating an existing key is a success that reports created as false. The lookup ignores case
  // and the first spelling stays, so the enumeration below lists "Columns".
  EXPECT_EQ(kRegOk, RegCreateKey(kLM, kKey + "\\columns", &created));
  EXPECT_FALSE(created);
  EXPECT_TRUE(RegKeyExists(kLM, "Software\\Quenmar"));  // parents come along
  // "b" is written before "a" so that order of creation and alphabetical order differ. The value
  // under Log\Deep gives the later deletion of Log a filled subkey to take along.
  RegSetDword(kLM, kKey + "\\Log", "b", 2);
  RegSetDword(kLM, kKey + "\\Log", "a", 1);
  RegSetDword(kLM, kKey + "\\Log\\Deep", "x", 1);
  RegCreateKey(kLM, kKey + "\\Notification");

  std::vector<std::string> names;
  // Direct children only: Deep lies one level further down and is not listed. Each enumeration
  // replaces the contents of names, so one vector serves all calls.
  ASSERT_EQ(kRegOk, RegEnumSubkeys(kLM, kKey, &names));
  EXPECT_EQ(std::vector<std::string>({"Columns", "Log", "Notification"}), names);
  ASSERT_EQ(kRegOk, RegEnumValues(kLM, kKey + "\\Log", &names));
  EXPECT_EQ(std::vector<std::string>({"b", "a"}), names);  // in order of creation
  // The empty path stands for the hive's root.
  ASSERT_EQ(kRegOk, RegEnumSubkeys(kLM, "", &names));
  EXPECT_EQ(std::vector<std::string>({"Software"}), names);
  EXPECT_EQ(kRegNotFound, RegEnumSubkeys(kLM, "Software\\Nobody", &names));

  // Deletion ignores case too: "B" removes "b", so the second call finds nothing.
  EXPECT_EQ(kRegOk, RegDeleteValue(kLM, kKey + "\\Log", "B"));
  EXPECT_EQ(kRegNotFound, RegDeleteValue(kLM, kKey + "\\Log", "b"));
  EXPECT_EQ(kRegOk, RegDeleteKey(kLM, kKey + "\\LOG"));  // with its values and subkeys
  EXPECT_FALSE(RegKeyExists(kLM, kKey + "\\Log\\Deep"));
  EXPECT_EQ(kRegNotFound, RegDeleteKey(kLM, kKey + "\\Log"));
  RegEnumSubkeys(kLM, kKey, &names);
  EXPECT_EQ(std::vector<std::string>({"Columns", "Notification"}), names);
}

TEST_F(RegistryTest, BadInputChangesNothing) {
  ASSERT_EQ(kRegOk, RegSetString(kLM, kKey, "Install Dir", "/opt/pelorin"));
  // The valid write above has created the hive file. Its text is kept here and compared after the
  // refused calls, so even a rewrite with slightly different contents would show.
  std::string hive = ProgramFolder() + "registry/machine.hive";
  std::string before = plat_test::ReadText(hive);
  // The C++ literal is a\\b, a path with an empty key name between two backslashes. The lines
  // after it try a key name of 256 characters, a value name of 16384, a text with a zero byte
  // inside, and a null pointer with a size of 4.
  EXPECT_EQ(kRegInvalidParameter, RegSetString(kLM, "a\\\\b", "v", "x"));
  EXPECT_EQ(kRegInvalidParameter, RegSetString(kLM, std::string(256, 'k'), "v", "x"));
  EXPECT_EQ(kRegInvalidParameter, RegSetString(kLM, kKey, std::string(16384, 'n'), "x"));
  EXPECT_EQ(kRegInvalidParameter, RegSetString(kLM, kKey, "v", std::string("a\0b", 3)));
  EXPECT_EQ(kRegInvalidParameter, RegSetValue(kLM, kKey, "v", kRegBinary, nullptr, 4));
  // The root can be enumerated but not deleted.
  EXPECT_EQ(kRegInvalidParameter, RegDeleteKey(kLM, ""));
  EXPECT_EQ(kRegInvalidParameter, RegGetString(kLM, kKey, "Install Dir", nullptr));
  EXPECT_EQ(before, plat_test::ReadText(hive));
  // A hive that is not ours is never overwritten.
  plat_test::WriteText(hive, "not a hive\n");
  EXPECT_EQ(kRegAccessDenied, RegSetDword(kLM, kKey, "Timeout", 1));
  EXPECT_EQ("not a hive\n", plat_test::ReadText(hive));
  std::string s;
  // Reading is milder than writing: a file that is no hive reads as one without the value, while a
  // write to it is denied.
  EXPECT_EQ(kRegNotFound, RegGetString(kLM, kKey, "Install Dir", &s));
}

TEST_F(RegistryTest, HandEditedHiveWithWindowsLineEndsIsRead) {
  // The file is written directly, without a registry call, so the reader alone has to cope with
  // the carriage returns. The number is hexadecimal: 0000001e is 1 * 16 + 14 = 30.
  plat_test::WriteText(ProgramFolder() + "registry/machine.hive",
                       "PELORIN-HIVE 1\r\n\r\n[Software\\Quenmar]\r\n\"Timeout\"=dword:0000001e\r\n");
  uint32_t d = 0;
  EXPECT_EQ(kRegOk, RegGetDword(kLM, "Software\\Quenmar", "Timeout", &d));
  EXPECT_EQ(30u, d);
  // The file has no section for "Software" itself; the key exists because a deeper path names it.
  EXPECT_TRUE(RegKeyExists(kLM, "Software"));
}

TEST_F(RegistryTest, EnvironmentPointsAtATestHive) {
  std::string test_hive = Path("elsewhere/test.hive");
  // The variable takes effect at the next call, not just at program start: setting, clearing and
  // setting it again moves this one process between two hive files.
  setenv("PELORIN_HKCU_HIVE", test_hive.c_str(), 1);
  EXPECT_EQ(kRegOk, RegSetDword(Hive::CurrentUser, kKey, "Timeout", 30));
  unsetenv("PELORIN_HKCU_HIVE");
  EXPECT_TRUE(FileExists(test_hive));
  uint32_t d = 0;
  EXPECT_EQ(kRegNotFound, RegGetDword(Hive::CurrentUser, kKey, "Timeout", &d));
  setenv("PELORIN_HKCU_HIVE", test_hive.c_str(), 1);
  EXPECT_EQ(kRegOk, RegGetDword(Hive::CurrentUser, kKey, "Timeout", &d));
  EXPECT_EQ(30u, d);
  // The tests of a program share one environment, so a variable left set would send later tests to
  // this hive.
  unsetenv("PELORIN_HKCU_HIVE");
}

TEST_F(RegistryTest, ConcurrentWritersInSeveralProcessesLoseNothing) {
  // The handles live in the fixture's deque, where adding at the end does not move earlier
  // elements, so these pointers stay valid while more children start.
  std::vector<plat::ProcessHandle*> writers;
  for (int i = 0; i < 4; ++i) {
    writers.push_back(StartChild({"reg-write", kKey + "\\Shared", "w" + std::to_string(i) + "-", "25"}));
  }
  // This process writes while the children run, so their updates of the one hive file can overlap.
  // Each writer has its own name prefix, so no write replaces another's value and a lost update
  // lowers the final count.
  for (int i = 0; i < 25; ++i) ASSERT_EQ(kRegOk, RegSetDword(kLM, kKey + "\\Shared", "main-" + std::to_string(i), 1));
  for (plat::ProcessHandle* w : writers) {
    int code = -1;
    ASSERT_EQ(0, plat::WaitProcess(w, 60000, &code));
    EXPECT_EQ(0, code);
  }
  std::vector<std::string> names;
  ASSERT_EQ(kRegOk, RegEnumValues(kLM, kKey + "\\Shared", &names));
  // Four children with 25 values each and 25 from this process: 4 * 25 + 25 = 125.
  EXPECT_EQ(125u, names.size());
}

}  // namespace
