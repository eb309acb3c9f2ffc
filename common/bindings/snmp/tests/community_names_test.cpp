// Community names: which source wins, what a valid name is, and the installation's defaults.
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "installation_fixture.h"
#include "snmp_binding/community_names.h"

namespace {

// Checks how the community names are found, validated and written, using real files and registry
// values in an installation of the test's own. A usable community file decides both names;
// otherwise each name comes from its registry value, and a missing or invalid value is replaced by
// the installation's default. Most tests set up these sources and then call ReadNames, which
// returns the result code together with both buffers. Sources left from an earlier step would
// change the outcome, so tests that go through several setups remove or overwrite them first.
struct Names {
  int result;
  std::string read;
  std::string write;
};

// Read_CommunityNames takes the write buffer first, whereas Read_CommunityFile takes the read
// buffer first. A size above kCommunityBufferSize would claim more room than the arrays have.
Names ReadNames(uint32_t size = kCommunityBufferSize) {
  char read[kCommunityBufferSize] = "unchanged";
  char write[kCommunityBufferSize] = "unchanged";
  const int result = Read_CommunityNames(size, write, size, read);
  return {result, read, write};
}

class CommunityNamesTest : public InstallationTest {};

struct PrecedenceCase {
  const char* what;
  const char* file;          // null: no community file
  const char* get_value;     // null: value missing
  const char* set_value;
  const char* read;
  const char* write;
};

// The file counts as a whole: one bad line, as in "a\tb\ndef\n", discards the good "def" too, and
// two empty lines count as no file. A single empty line is kept as an empty name. Registry values
// are judged one by one, so a 33-character read name falls back to "henzor" while "ok" stays.
TEST_F(CommunityNamesTest, PrecedenceOfFileRegistryAndDefaults) {
  const std::string long_name(33, 'x');
  const std::string name32(32, 'y');
  const PrecedenceCase cases[] = {
      {"file wins over registry", "abc\ndef\n", "xyz", "uvw", "abc", "def"},
      {"file with empty write line", "abc\n\n", "xyz", "uvw", "abc", ""},
      {"file without second line", "abc\n", nullptr, nullptr, "abc", ""},
      {"file with empty read line", "\ndef\n", nullptr, nullptr, "", "def"},
      {"file of two empty lines", "\n\n", "xyz", nullptr, "xyz", "galvoset"},
      {"registry read only", nullptr, "xyz", nullptr, "xyz", "galvoset"},
      {"registry write only", nullptr, nullptr, "uvw", "henzor", "uvw"},
      {"nothing set", nullptr, nullptr, nullptr, "henzor", "galvoset"},
      {"33 characters replaced", nullptr, long_name.c_str(), "ok", "henzor", "ok"},
      {"32 characters kept", nullptr, name32.c_str(), nullptr,
       "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy", "galvoset"},
      {"tab in file", "a\tb\ndef\n", "xyz", nullptr, "xyz", "galvoset"},
      {"carriage return in file", "abc\r\ndef\r\n", nullptr, nullptr, "henzor", "galvoset"},
      {"character above 0x7E", "ab\xc3\xa9\ndef\n", nullptr, nullptr, "henzor", "galvoset"},
      {"line over 32 characters", "abcdefghijabcdefghijabcdefghijabc\ndef\n", nullptr, nullptr,
       "henzor", "galvoset"},
      {"space is printable", "a b\n \n", nullptr, nullptr, "a b", " "},
      {"registry value with tab", nullptr, "x\ty", nullptr, "henzor", "galvoset"},
  };
  for (const PrecedenceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // All cases share one installation, so the file and both values of the previous case must go;
    // a leftover file would win over the registry.
    std::remove(CommunityFile().c_str());
    plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Get Community");
    plat::RegDeleteValue(plat::Hive::LocalMachine, plat::kProductKey, "Set Community");
    if (c.file != nullptr) WriteCommunityFile(c.file);
    if (c.get_value != nullptr) SetValue("Get Community", c.get_value);
    if (c.set_value != nullptr) SetValue("Set Community", c.set_value);
    const Names names = ReadNames();
    EXPECT_EQ(names.result, 1);
    EXPECT_EQ(names.read, c.read);
    EXPECT_EQ(names.write, c.write);
  }
}

TEST_F(CommunityNamesTest, WithoutProductKeyNothingIsRead) {
  plat::RegDeleteKey(plat::Hive::LocalMachine, plat::kProductKey);
  EXPECT_EQ(ReadNames().result, 0);
}

TEST_F(CommunityNamesTest, BufferTooSmallForDefaultFails) {
  // "galvoset" needs 9 bytes, "henzor" 7.
  EXPECT_EQ(ReadNames(8).result, 0);
  // One name that does not fit fails the whole call: with 8 bytes "henzor" would fit, but
  // "galvoset" with its terminator would not.
  EXPECT_EQ(ReadNames(9).result, 1);
  char out[16];
  EXPECT_EQ(Get_DefaultReadCommunity(6, out), 0);
  EXPECT_EQ(Get_DefaultReadCommunity(7, out), 1);
  EXPECT_STREQ(out, "henzor");
  EXPECT_EQ(Get_DefaultWriteCommunity(8, out), 0);
  EXPECT_EQ(Get_DefaultWriteCommunity(9, out), 1);
  EXPECT_STREQ(out, "galvoset");
}

TEST_F(CommunityNamesTest, DefaultsAreASettingOfTheInstallation) {
  std::ofstream(InstallFile("snmpdefaults.ini"), std::ios::trunc)
      << "[Community]\nRead=site-read\nWrite=site-write\n";
  Names names = ReadNames();
  EXPECT_EQ(names.result, 1);
  EXPECT_EQ(names.read, "site-read");
  EXPECT_EQ(names.write, "site-write");

  // An installation without defaults hands out no name it does not have.
  std::remove(InstallFile("snmpdefaults.ini").c_str());
  // With neither registry values nor defaults the call fails; once both values are set below, no
  // default is needed and it succeeds.
  EXPECT_EQ(ReadNames().result, 0);
  SetValue("Get Community", "r");
  SetValue("Set Community", "w");
  names = ReadNames();
  EXPECT_EQ(names.result, 1);
  EXPECT_EQ(names.read, "r");
  EXPECT_EQ(names.write, "w");
}

TEST_F(CommunityNamesTest, WrittenFileReadsBack) {
  Write_CommunityFile("public-r", "private-w");
  char read[kCommunityBufferSize] = {};
  char write[kCommunityBufferSize] = {};
  ASSERT_TRUE(Read_CommunityFile(read, sizeof read, write, sizeof write));
  EXPECT_STREQ(read, "public-r");
  EXPECT_STREQ(write, "private-w");
  std::ifstream in(CommunityFile(), std::ios::binary);
  std::stringstream bytes;
  bytes << in.rdbuf();
  // The raw bytes are compared as well, because reading back alone would not show a changed
  // layout: one name a line, each ended by a newline.
  EXPECT_EQ(bytes.str(), "public-r\nprivate-w\n");
}

// The name is cut at the newline. Written whole, "other" would become the second line and be read
// as the write name in place of "w".
TEST_F(CommunityNamesTest, WrittenNameCannotAddALine) {
  Write_CommunityFile("evil\nother", "w");
  char read[kCommunityBufferSize] = {};
  char write[kCommunityBufferSize] = {};
  ASSERT_TRUE(Read_CommunityFile(read, sizeof read, write, sizeof write));
  EXPECT_STREQ(read, "evil");
  EXPECT_STREQ(write, "w");
}

TEST_F(CommunityNamesTest, FileIsNotOpenToEveryone) {
  Write_CommunityFile("r", "w");
  struct stat st {};
  ASSERT_EQ(::stat(CommunityFile().c_str(), &st), 0);
  // The mask 0007 covers only the permission bits of other users; owner and group bits are not
  // checked.
  EXPECT_EQ(st.st_mode & 0007, 0u);
}

// A link planted in the file's place is replaced, never written through.
TEST_F(CommunityNamesTest, WriteReplacesALinkInsteadOfWritingThroughIt) {
  // Creates the community folder too, which the symlink below needs; the file itself is removed
  // again.
  WriteCommunityFile("r\nw\n");
  const std::string victim = InstallFile("victim.txt");
  std::ofstream(victim) << "keep";
  std::remove(CommunityFile().c_str());
  ASSERT_EQ(::symlink(victim.c_str(), CommunityFile().c_str()), 0);
  Write_CommunityFile("new", "names");
  std::ifstream in(victim);
  std::stringstream kept;
  kept << in.rdbuf();
  EXPECT_EQ(kept.str(), "keep");
  struct stat st {};
  // lstat looks at the path itself; stat would follow a remaining link and report the regular file
  // behind it.
  ASSERT_EQ(::lstat(CommunityFile().c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(ReadNames().read, "new");
}

// The size includes the terminator, so "abc" passes with 4 and fails with 3. Characters from 0x20
// to 0x7E are valid, up to 32 of them; 33 fail even with a size of 260. On failure the output
// keeps its "x".
TEST(CommunityNameCheck, ValidNames) {
  struct {
    const char* text;
    size_t size;
    int result;
  } const cases[] = {
      {"", 1, 1},        {"abc", 4, 1},      {"abc", 3, 0},  {"~ !", 10, 1},
      {"a\x7f", 10, 0},  {"a\x1f", 10, 0},   {"abcdefghijabcdefghijabcdefghijab", 33, 1},
      {"abcdefghijabcdefghijabcdefghijabc", 260, 0},
  };
  for (const auto& c : cases) {
    char out[260] = "x";
    EXPECT_EQ(Check_CommunityName(c.text, c.size, out), c.result) << c.text;
    if (c.result == 1) EXPECT_STREQ(out, c.text);
    else EXPECT_STREQ(out, "x");
  }
}

}  // namespace
