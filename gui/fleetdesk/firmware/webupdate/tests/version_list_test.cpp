// The rules of the version list: the comparison of versions, which line counts, the file
// name, the plain-name check, the address of the update and the list's name.
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <string>

#include "fleetdesk/firmware/webupdate/update_address.h"
#include "fleetdesk/firmware/webupdate/version_list.h"

namespace fleetdesk::webupdate {
namespace {

struct VersionCase {
  const char16_t* listed;
  const char16_t* installed;
  int order;
};

TEST(VersionCompareTest, FieldByFieldAsNumbers) {
  const VersionCase cases[] = {
      {u"3.10", u"3.9", 1},        // a number, not a text: newer
      {u"3.9", u"3.10", -1},
      {u"3.9a", u"3.9", 1},        // the rest after the number compares as text
      {u"3.9", u"3.9a", -1},
      {u"3.9b", u"3.9a", 1},
      {u"3.9", u"3.9", 0},
      {u"3.9.0", u"3.9", 0},       // a missing field counts as 0
      {u"3.9.1", u"3.9", 1},
      {u"4", u"3.99.99", 1},
      {u"03.010", u"3.10", 0},     // leading zeros do not count
      {u"3.100000000000000000001", u"3.99999999999999999999", 1},   // longer than 64 bits
      {u"1.0", u"", 1},            // an empty installed version: every listed one is newer
      {u"", u"", 0},
      {u"", u"1.0", -1},
      {u"3.10.0001", u"3.10.0001", 0},
      {u"3.10.0002", u"3.10.0001", 1},
  };
  for (const VersionCase& c : cases) {
    const int order = CompareVersions(c.listed, c.installed);
    EXPECT_EQ((order > 0) - (order < 0), c.order)
        << std::string(c.listed, c.listed + std::char_traits<char16_t>::length(c.listed)) << " vs "
        << std::string(c.installed, c.installed + std::char_traits<char16_t>::length(c.installed));
  }
}

struct LineCase {
  const char* line;
  const char* localization;
  bool counts;
  const char* version;
  const char* file_name;
};

TEST(VersionLineTest, FieldsAndFileName) {
  const LineCase cases[] = {
      {"eng,a,b,4.0,x,upd.exe,", "eng", true, "4.0", "upd.exe"},   // one trailing comma dropped
      {"eng,a,b,4.0,x,upd.exe", "eng", true, "4.0", "xupd.exe"},   // the last comma goes
      {"eng,a,b,4.0", "eng", true, "4.0", "b4.0"},
      {"eng,a,4.0", "eng", false, "", ""},                          // two commas: skipped
      {"deu,a,b,4.0,x,upd.exe,", "eng", false, "", ""},             // another language
      {"deu,a,b,4.0,x,upd.exe,", "", true, "4.0", "upd.exe"},       // empty: every line
      {"x,y,english,5.1,,setup.exe,", "eng", true, "5.1", "setup.exe"},   // anywhere in the line
  };
  for (const LineCase& c : cases) {
    VersionLine line;
    ASSERT_EQ(ParseVersionLine(c.line, c.localization, &line), c.counts) << c.line;
    if (!c.counts) continue;
    EXPECT_EQ(line.version, c.version) << c.line;
    EXPECT_EQ(line.file_name, c.file_name) << c.line;
  }
}

TEST(VersionLineTest, OnlyPlainFileNames) {
  for (const char* name : {"setup.exe", "P3-Setup_3.10.exe", "a"}) EXPECT_TRUE(IsPlainUpdateFileName(name)) << name;
  for (const char* name : {"", ".hidden", "..", "../x.exe", "@host/x.exe", "a/b.exe", "a\\b.exe", "x.exe?y",
                           "x y.exe", "http:x", "\xc3\xa9.exe"}) {
    EXPECT_FALSE(IsPlainUpdateFileName(name)) << name;
  }
}

TEST(UpdateAddressTest, ExactlyOneSlash) {
  EXPECT_EQ(JoinUpdateAddress("https://h/upd", "s.exe"), "https://h/upd/s.exe");
  EXPECT_EQ(JoinUpdateAddress("https://h/upd/", "s.exe"), "https://h/upd/s.exe");
  EXPECT_EQ(JoinUpdateAddress("https://h/upd//", "s.exe"), "https://h/upd/s.exe");
  EXPECT_EQ(JoinUpdateAddress(std::string(1495, 'a'), "s.exe"), "");   // over 1500 bytes, not cut
  EXPECT_EQ(VersionListAddress("https://h/upd", "eng"), "https://h/upd/verlist.dat");
  EXPECT_EQ(VersionListAddress("https://h/upd/", "jpn"), "https://h/upd/verlistj.dat");
  EXPECT_EQ(VersionListName("jpn"), "verlistj.dat");
  EXPECT_EQ(VersionListName("JPN"), "verlist.dat");
  EXPECT_EQ(VersionListName("jpn "), "verlist.dat");
}

class VersionListFileTest : public ::testing::Test {
 protected:
  void TearDown() override { ::unlink(path_.c_str()); }
  int Find(const std::string& text, const char16_t* installed, std::string* address) {
    std::ofstream(path_, std::ios::binary) << text;
    return FindUpdateInList(path_, "eng", installed, "https://h/upd", address);
  }
  std::string path_ = testing::TempDir() + "verlist-" + std::to_string(::getpid()) + ".dat";
};

TEST_F(VersionListFileTest, FirstNewerLineWithAPlainName) {
  std::string address;
  EXPECT_EQ(Find("eng,a,b,3.9,x,old.exe,\r\n"
                 "eng,a,b,3.10,x,@evil.example/x.exe,\r\n"   // another host: does not count
                 "eng,a,b,3.10,x,../x.exe,\r\n"               // another folder: does not count
                 "eng,a,b,3.10,x,new.exe,\r\n"
                 "eng,a,b,3.11,x,newer.exe,\r\n",
                 u"3.9", &address),
            0);
  EXPECT_EQ(address, "https://h/upd/new.exe");
}

TEST_F(VersionListFileTest, NothingNewerOrUnreadable) {
  std::string address = "unchanged";
  EXPECT_EQ(Find("eng,a,b,3.9,x,same.exe,\neng,a,b,3.8,x,old.exe,\n", u"3.9", &address), -1);
  EXPECT_EQ(Find("", u"3.9", &address), -1);
  EXPECT_EQ(Find("eng,a,b,9.0,x," + std::string(5000, 'n') + ".exe,\n", u"3.9", &address), -1);   // an endless line
  EXPECT_EQ(address, "unchanged");
  EXPECT_EQ(FindUpdateInList("/nonexistent/verlist.dat", "eng", u"1", "https://h", &address), -1);
}

}  // namespace
}  // namespace fleetdesk::webupdate
