// paramtool's command and result files: names and their removal, the value encodings of
// command and settings files, result lines read into a page, rows the device stopped
// reporting, send results and their combined strength, and the files' private access.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <fstream>
#include <sstream>

#include "engine_installation.h"
#include "platform/process.h"
#include "unitconf/engine/param_files.h"
#include "../../values/tests/page_fixture.h"

namespace unitconf::testing_engine {
namespace {

using testing_values::TestPage;

class ParamFilesTest : public EngineInstallationTest {
 protected:
  std::string Written(LeafTreeNode* leaf, bool settings_file, int32_t mode = kLineSend) {
    const std::string name = "lines.txt";
    FILE* file = OpenPrivateFile(name, "w");
    EXPECT_NE(file, nullptr);
    WriteItemLines(file, leaf, settings_file, mode);
    std::fclose(file);
    std::ifstream in(UserFile(name));
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
};

TEST_F(ParamFilesTest, NamesAndTheirRemoval) {
  const std::string pid = [] {
    char text[16];
    std::snprintf(text, sizeof text, "%010d", plat::CurrentProcessId());
    return std::string(text);
  }();
  const std::string first = NextCommandFileName();
  ASSERT_EQ(first.substr(0, 5), "tmp_w");
  EXPECT_EQ(first.substr(5, 10), pid);
  EXPECT_EQ(first.size(), 29u);
  EXPECT_EQ(first.substr(25), ".dat");
  const std::string r1 = NextResultFileName();
  const std::string r2 = NextResultFileName();
  EXPECT_EQ(r1.substr(0, 15), "tmp_r" + pid);
  EXPECT_NE(r1, r2);
  for (const std::string& name : {first, r1, r2}) std::fclose(OpenPrivateFile(name, "w"));
  // A file another configurator run left behind, and one of a run that still goes on.
  const std::string orphan = "tmp_w0000000001" + first.substr(15);
  std::ofstream(UserFile(orphan)) << "1,9,0,secret\n";
  std::ofstream(UserFile("TMP_DEVOID_0001")) << "x";
  RemoveOrphanedTempFiles();
  EXPECT_FALSE(std::ifstream(UserFile(orphan)).good());
  EXPECT_FALSE(std::ifstream(UserFile("TMP_DEVOID_0001")).good());
  EXPECT_TRUE(std::ifstream(UserFile(first)).good());

  // Every file of this run is private.
  struct stat info {};
  ASSERT_EQ(stat(UserFile(r1).c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);

  RemoveTempFiles();
  for (const std::string& name : {first, r1, r2}) EXPECT_FALSE(std::ifstream(UserFile(name)).good());
}

TEST_F(ParamFilesTest, ValueEncodingsAndDecodings) {
  struct Case {
    const char* name;
    int16_t gui, value_type;
    std::u16string value;
    bool settings_file;
    std::string text;
    std::u16string read_back;  // as a settings file gives it back
  } cases[] = {
      {"GUI 38 as hex units", 38, 0, u"AB", false, "410042000000", u"AB"},
      {"WEP key of five characters", 63, 0, u"abcde", false, "6162636465", u"6162636465"},
      {"WEP key as lower hex", 63, 0, u"0a1b2c3d4e", false, "0a1b2c3d4e", u"0a1b2c3d4e"},
      {"WEP key as capital hex", 63, 0, u"0A1B2C3D4E", false, "0a1b2c3d4e", u"0a1b2c3d4e"},
      {"value type 10 as hex bytes", 1, 10, u"AZ", false, "415a", u"AZ"},
      {"GUI 71 text into a settings file", 71, 8, u"AB", true, "&#65;&#66;", u"AB"},
      {"GUI 71 text into a command file", 71, 8, u"AB", false, "AB", u"AB"},
      {"plain text with a comma", 1, 0, u"Tray 1, upper", false, "Tray 1, upper", u"Tray 1, upper"},
  };
  for (const Case& c : cases) {
    TestPage p;
    LeafTreeNode* leaf = p.Add(512, c.gui);
    leaf->typeInfo.firstNumber = c.value_type;
    EXPECT_EQ(EncodeValueText(*leaf, c.value, c.settings_file), c.text) << c.name;
    EXPECT_EQ(DecodeValueText(*leaf, c.text, false), c.read_back) << c.name;
  }
  // A device read of value type 8: references split at ';', the first bad piece ends it.
  TestPage p;
  LeafTreeNode* leaf = p.Add(512, 1);
  leaf->typeInfo.firstNumber = 8;
  EXPECT_EQ(DecodeValueText(*leaf, "&#72;&#105;;x;&#33;", true), u"Hi");
}

TEST_F(ParamFilesTest, CommandAndSettingsLines) {
  TestPage p;
  LeafTreeNode* leaf = p.Add(300, 1);
  leaf->readValues = {{u"1", u"r1"}, {u"2", u"r2"}};
  leaf->setValues = {{u"1", u"s1"}, {u"2", u"s2"}, {u"3", u"s3"}};
  leaf->setFlags = {{u"1", 1}, {u"2", 0}};
  EXPECT_EQ(Written(leaf, false), "300,9,1,s1\n");               // keys marked to be sent only
  EXPECT_EQ(Written(leaf, false, kLineParameter), "300,8,1,s1\n");
  EXPECT_EQ(Written(leaf, false, -1), "");
  EXPECT_EQ(Written(leaf, true), "300,0,1,r1\n300,0,2,r2\n");  // the read values

  // The guard dialogs' skip table leaves rows of the device being sent to out.
  LeafTreeNode* rows = p.Add(289, 1);
  rows->setValues = {{u"1", u"a"}, {u"2", u"b"}};
  rows->setFlags = {{u"1", 1}, {u"2", 1}};
  RowSkipTable()[u"DEV"] = {2};
  SetDeviceBeingSent(u"DEV");
  EXPECT_EQ(Written(rows, false), "289,9,1,a\n");
  ClearDeviceBeingSent();
  EXPECT_EQ(Written(rows, false), "289,9,1,a\n289,9,2,b\n");
  RowSkipTable().clear();
}

TEST_F(ParamFilesTest, ResultLinesIntoAPage) {
  TestPage p;
  LeafTreeNode* trays = p.Add(512, 1);
  ApplyValueLine(p.page(), true, "512,0,3,Tray 1, upper\r\n", "", false);
  EXPECT_EQ(trays->readValues[u"3"], u"Tray 1, upper");
  EXPECT_EQ(trays->setValues[u"3"], u"Tray 1, upper");
  EXPECT_EQ(trays->setFlags[u"3"], 1);
  EXPECT_EQ(trays->readOk, 1);

  ApplyValueLine(p.page(), true, "512,2,3,other", "", false);
  EXPECT_EQ(trays->readValues[u"3"], u"Tray 1, upper");
  EXPECT_EQ(trays->readOk, 0);

  // A value the user set stays pending through a read.
  trays->changedFlags[u"3"] = 1;
  trays->setValues[u"3"] = u"mine";
  ApplyValueLine(p.page(), true, "512,0,3,device", "", false);
  EXPECT_EQ(trays->readValues[u"3"], u"device");
  EXPECT_EQ(trays->setValues[u"3"], u"mine");

  // A read with rows 1 and 3 drops the earlier row 2.
  trays->readValues[u"2"] = u"old";
  const std::string name = "tmp_result.dat";
  std::ofstream(UserFile(name)) << "512,0,1,one\n512,0,3,three\n";
  ASSERT_EQ(ReadResultFile(p.page(), name), 0);
  EXPECT_EQ(trays->readValues.count(u"2"), 0u);
  EXPECT_EQ(trays->readValues[u"1"], u"one");
  EXPECT_EQ(ReadResultFile(p.page(), "missing.dat"), -1);

  // A settings-file value that differs marks the item, its page and its group.
  LeafTreeNode* master = p.Add(600, 1);
  LeafTreeNode* member = p.Add(601, 1);
  master->groupRole = kGroupMaster;
  master->groupMembers = {member};
  member->groupRole = kGroupMember;
  member->groupMaster = master;
  member->readValues[u"0"] = u"same";
  ApplyValueLine(p.page(), false, "601,0,0,same\n", "", true);
  EXPECT_EQ(member->changedFlags[u"0"], 1);
  EXPECT_EQ(member->checked, 0);
  ApplyValueLine(p.page(), false, "601,0,0,new\n", "", true);
  EXPECT_EQ(member->setValues[u"0"], u"new");
  EXPECT_EQ(member->checked, 1);
  EXPECT_EQ(master->checked, 1);
  EXPECT_EQ(p.page()->checked, 1);
}

TEST_F(ParamFilesTest, SendResultsCombineByStrength) {
  struct Case {
    std::vector<int> statuses;
    int32_t result, combined;
  } cases[] = {
      {{0, 3, 2}, 3, 3},
      {{0, 2}, 2, 5},
      {{0, -1}, -1, -1},
      {{0, 0}, 0, 0},
      {{9}, 9, 5},
      {{0, 8}, 8, 0},
  };
  for (const Case& c : cases) {
    TestPage p;
    LeafTreeNode* leaf = p.Add(512, 1);
    leaf->changedFlags[u"1"] = 1;
    for (int status : c.statuses) {
      ApplySendResultToPage(p.page(), "512," + std::to_string(status) + ",1,v\n");
    }
    EXPECT_EQ(leaf->resultStatus, c.result) << c.statuses.size() << " " << c.statuses.back();
    EXPECT_EQ(leaf->combinedStatus, c.combined) << c.statuses.size() << " " << c.statuses.back();
    // A line answered with 0 leaves the key free for later reads.
    EXPECT_EQ(leaf->changedFlags[u"1"], c.statuses.front() == 0 ? 0 : 1);
  }
  TestPage p;
  LeafTreeNode* leaf = p.Add(512, 1);
  ApplySendResultLine(leaf, "513,0,0,x", 10);  // another item's line
  EXPECT_EQ(leaf->resultStatus, kNoResultYet);
}

}  // namespace
}  // namespace unitconf::testing_engine
