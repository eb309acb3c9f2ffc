// Private-profile INI reading and writing.
#include "platform/profile_ini.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "test_support.h"

namespace {

using plat_test::InstallationTest;
using plat_test::ReadText;
using plat_test::WriteText;

// Checks reading, listing, writing and deleting INI values against a real file. Each test starts
// from the same freshly written text, so edits in one test cannot reach another. Reads are
// compared with the value or with a default that marks a missing key, and writes are mostly
// checked by comparing the whole file, which also catches changes to lines that should have
// stayed. The last test starts several child processes to write to the same file at once.
class ProfileIniTest : public InstallationTest {
 protected:
  void SetUp() override {
    InstallationTest::SetUp();
    file_ = Path("LogSetting.ini");
    // The odd lines are deliberate: blanks around names and values, paired and unpaired quotes, a
    // key with no value, a line without an equals sign and a padded section header. The exact text
    // matters, since a later test compares the file byte for byte.
    WriteText(file_,
              "; settings\r\n"
              "[Settings]\r\n"
              "  LogVersion = 3 \r\n"
              "Quoted=\"  spaced  \"\r\n"
              "Single='x'\r\n"
              "Half=\"open\r\n"
              "Number=12abc\r\n"
              "Negative=-7\r\n"
              "Text=abc\r\n"
              "Empty=\r\n"
              "NoEquals\r\n"
              "\r\n"
              "[ Other ]\r\n"
              "LogVersion=9\r\n");
  }
  std::string file_;
};

TEST_F(ProfileIniTest, ReadsWithWindowsRules) {
  struct Case {
    const char* section;
    const char* key;
    const char* expected;
  } cases[] = {
      {"Settings", "LogVersion", "3"},     {"settings", "logversion", "3"},
      {"Settings", "Quoted", "  spaced  "}, {"Settings", "Single", "x"},
      {"Settings", "Half", "\"open"},       {"Settings", "Empty", ""},
      {"Settings", "NoEquals", "(def)"},    {"Settings", "Missing", "(def)"},
      {"Other", "LogVersion", "9"},         {"Nowhere", "LogVersion", "(def)"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.expected, plat::GetProfileString(c.section, c.key, "(def)", file_)) << c.section << "/" << c.key;
  }
  EXPECT_EQ("(def)", plat::GetProfileString("Settings", "LogVersion", "(def)", Path("missing.ini")));
  EXPECT_EQ("3", plat::GetProfileString("Settings", "LogVersion", "", ".\\LogSetting.ini"));  // '\' paths
}

TEST_F(ProfileIniTest, ReadsIntegers) {
  struct Case {
    const char* key;
    // Leading digits are enough, so 12abc gives 12. Text without digits gives 0, not the default,
    // but an empty value gives the default 55 just like a missing key.
    int expected;
  } cases[] = {{"LogVersion", 3}, {"Number", 12}, {"Negative", -7}, {"Text", 0}, {"Empty", 55}, {"Missing", 55}};
  for (const Case& c : cases) EXPECT_EQ(c.expected, plat::GetProfileInt("Settings", c.key, 55, file_)) << c.key;
}

TEST_F(ProfileIniTest, BufferFormCutsAndListsNames) {
  char buf[64];
  EXPECT_EQ(1u, plat::GetProfileString("Settings", "LogVersion", "", buf, sizeof buf, file_.c_str()));
  EXPECT_STREQ("3", buf);
  // A size of 4 leaves room for three characters and the ending zero, and the returned count
  // leaves that zero out.
  EXPECT_EQ(3u, plat::GetProfileString("Settings", "Quoted", "", buf, 4, file_.c_str()));
  EXPECT_STREQ("  s", buf);
  EXPECT_EQ(3u, plat::GetProfileString("Settings", "Missing", "def  ", buf, sizeof buf, file_.c_str()));
  EXPECT_STREQ("def", buf);  // trailing blanks of the default go
  EXPECT_EQ(0u, plat::GetProfileString("Settings", "Missing", nullptr, buf, sizeof buf, file_.c_str()));
  EXPECT_EQ(0u, plat::GetProfileString("Settings", "LogVersion", "", nullptr, 10, file_.c_str()));

  // A null section lists the section names, each ended by a zero: 8 + 1 + 5 + 1 = 15 bytes, then
  // one more zero at buf[15] to end the list.
  size_t n = plat::GetProfileString(nullptr, nullptr, "", buf, sizeof buf, file_.c_str());
  EXPECT_EQ(std::string("Settings\0Other\0", 15), std::string(buf, n));
  EXPECT_EQ('\0', buf[n]);
  // With a section but no key, the key names of that section are listed in the same form.
  n = plat::GetProfileString("Other", nullptr, "", buf, sizeof buf, file_.c_str());
  EXPECT_EQ(std::string("LogVersion\0", 11), std::string(buf, n));
  n = plat::GetProfileString(nullptr, nullptr, "", buf, 6, file_.c_str());
  EXPECT_EQ(4u, n);  // cut: size - 2, still ending in two zeros
  EXPECT_EQ(std::string("Sett\0\0", 6), std::string(buf, 6));
}

TEST_F(ProfileIniTest, WritesKeepEverythingElse) {
  // Names match without regard to case, and the file's own spelling of the key stays, but the
  // blanks around the name and value go.
  ASSERT_TRUE(plat::WriteProfileString("SETTINGS", "logversion", "4", file_));
  // A new key goes after the section's last filled line, ahead of the blank line that separates it
  // from the next section.
  ASSERT_TRUE(plat::WriteProfileString("Settings", "NewKey", "new", file_));
  ASSERT_TRUE(plat::WriteProfileString("Other", "Text", nullptr, file_));  // deleting a missing key
  // A new section is added at the end, after a blank line, with the CRLF endings the file already
  // uses.
  ASSERT_TRUE(plat::WriteProfileString("Brand New", "k", "v", file_));
  EXPECT_EQ(
      "; settings\r\n"
      "[Settings]\r\n"
      "LogVersion=4\r\n"
      "Quoted=\"  spaced  \"\r\n"
      "Single='x'\r\n"
      "Half=\"open\r\n"
      "Number=12abc\r\n"
      "Negative=-7\r\n"
      "Text=abc\r\n"
      "Empty=\r\n"
      "NoEquals\r\n"
      "NewKey=new\r\n"
      "\r\n"
      "[ Other ]\r\n"
      "LogVersion=9\r\n"
      "\r\n"
      "[Brand New]\r\n"
      "k=v\r\n",
      ReadText(file_));
  ASSERT_TRUE(plat::WriteProfileString("Settings", "Quoted", nullptr, file_));
  EXPECT_EQ("(gone)", plat::GetProfileString("Settings", "Quoted", "(gone)", file_));
  // A null key removes the whole section, where a null value removes one key.
  ASSERT_TRUE(plat::WriteProfileString("other", nullptr, nullptr, file_));
  EXPECT_EQ("(gone)", plat::GetProfileString("Other", "LogVersion", "(gone)", file_));
  EXPECT_EQ("v", plat::GetProfileString("Brand New", "k", "", file_));
}

TEST_F(ProfileIniTest, ByteOrderMarkDoesNotHideTheFirstSection) {
  WriteText(file_, "\xEF\xBB\xBF[Settings]\nLogVersion=5\n");
  EXPECT_EQ(5, plat::GetProfileInt("Settings", "LogVersion", 0, file_));
  ASSERT_TRUE(plat::WriteProfileString("Settings", "LogVersion", "6", file_));
  // The three mark bytes and the plain LF endings both survive the rewrite.
  EXPECT_EQ("\xEF\xBB\xBF[Settings]\nLogVersion=6\n", ReadText(file_));
}

TEST_F(ProfileIniTest, FirstWriteCreatesTheFileAndBadInputChangesNothing) {
  std::string fresh = Path("tally/server.ini");
  // The write creates a missing file but not a missing folder.
  EXPECT_FALSE(plat::WriteProfileString("Server", "Port", "9100", fresh));  // missing folder
  EXPECT_FALSE(plat::FileExists(fresh));
  mkdir(Path("tally").c_str(), 0777);
  ASSERT_TRUE(plat::WriteProfileString("Server", "Port", "9100", "tally\\server.ini"));
  EXPECT_EQ("[Server]\nPort=9100\n", ReadText(fresh));
  EXPECT_EQ(9100, plat::GetProfileInt("Server", "Port", 0, fresh));

  std::string before = ReadText(file_);
  EXPECT_FALSE(plat::WriteProfileString(nullptr, "k", "v", file_));
  // A line break in a value, an equals sign in a key or a closing bracket in a section name would
  // read back as something else, so each is refused.
  EXPECT_FALSE(plat::WriteProfileString("Settings", "k", "two\nlines", file_));
  EXPECT_FALSE(plat::WriteProfileString("Settings", "a=b", "v", file_));
  EXPECT_FALSE(plat::WriteProfileString("Se]ttings", "k", "v", file_));
  EXPECT_FALSE(plat::WriteProfileString("Settings", "k", "v", ""));
  EXPECT_EQ(before, ReadText(file_));
}

TEST_F(ProfileIniTest, ConcurrentWritersInSeveralProcessesLoseNothing) {
  std::vector<plat::ProcessHandle*> writers;
  for (int i = 0; i < 3; ++i) {
    // Each child writes 20 keys under its own prefix, p0- to p2-, into one section that does not
    // exist yet, so they also compete to create it.
    writers.push_back(StartChild({"ini-write", file_, "Shared", "p" + std::to_string(i) + "-", "20"}));
  }
  for (plat::ProcessHandle* w : writers) {
    int code = -1;
    ASSERT_EQ(0, plat::WaitProcess(w, 60000, &code));
    EXPECT_EQ(0, code);
  }
  for (int p = 0; p < 3; ++p) {
    for (int i = 0; i < 20; ++i) {
      // The default of -1 tells a lost key from the stored value 0.
      EXPECT_EQ(i, plat::GetProfileInt("Shared", "p" + std::to_string(p) + "-" + std::to_string(i), -1, file_));
    }
  }
  EXPECT_EQ("3", plat::GetProfileString("Settings", "LogVersion", "", file_));
}

}  // namespace
