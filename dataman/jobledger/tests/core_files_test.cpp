// The log manager's classes on their own: the settings file's checks, the MIB log, the status
// log layouts, the item tables, the report tables and one collection (with a fake SNMP side).
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "common/shared_names.h"
#include "fake_collector.h"
#include "ledger_fixture.h"
#include "log_device.h"
#include "log_device_manager.h"
#include "log_history_file.h"
#include "log_items.h"
#include "log_settings.h"
#include "platform/profile_ini.h"
#include "status_log.h"
#include "text_fields.h"

namespace ledger_test {
namespace {

using jobledger::LogDevice;
using jobledger::LogDeviceManager;
using jobledger::LogHistoryFile;
using jobledger::SettingKey;

// Base fixture of the tests below. Each test builds its own files and its own LogDevice or
// LogDeviceManager objects, then compares both return values and the exact file contents.
class CoreTest : public LedgerTest {
 protected:
  // Set in the constructor because gtest calls SetUp after construction; a change made in a test
  // body would come too late for the base class's SetUp.
  CoreTest() { load_at_setup_ = false; }
};

// ---- Settings ----

struct StoredCase {
  // One key of the settings file, the text put there, and the text the loaded setting must give.
  // The pointers own nothing, so any string behind them must live as long as the table.
  const char* section;
  const char* key;
  const char* stored;  // null: the key is missing from the file
  SettingKey loaded_key;
  const char* loaded;
};

// Each case changes one key in an otherwise default file and loads it. A number out of range falls
// back to the default instead of being clamped: 1000 mail records gives 200, not 999, and port
// 65536 gives 25.
TEST_F(CoreTest, SettingsFileValuesAreCheckedAsTheyAreLoaded) {
  const std::string ini = Devlog("LogSetting.ini");
  {
    LogDeviceManager manager;
    ASSERT_EQ(manager.LoadLogSettings(), 0);  // writes the defaults
  }
  // Taken once the first manager is gone. This text is the starting point that every case
  // restores.
  const std::string defaults = ReadFile(ini);
  const std::string long_text(300, 'a');
  // Unlike a number, an overlong text is shortened and kept: of 300 characters the first 255
  // remain.
  const std::string long_cut = long_text.substr(0, 255);  // outlives the table
  // The cases sit on both sides of each limit, such as 999 and 1000 for LogHistoryMax. "12abc"
  // loads as 12, so the leading digits of a number count, while "yes" for a flag gives 0.
  const StoredCase cases[] = {
      {"LogSetting", "LogOutputStyle", "3", SettingKey::kLogOutputStyle, "2"},
      {"LogSetting", "LogOutputStyle", "1", SettingKey::kLogOutputStyle, "1"},
      {"LogSetting", "LogOutputStyle", nullptr, SettingKey::kLogOutputStyle, "2"},
      {"LogSetting", "LogOutputColumn", "0", SettingKey::kLogOutputColumn, "1"},
      {"LogSetting", "LogOutputColumn", "2", SettingKey::kLogOutputColumn, "2"},
      {"LogSetting", "MailMaxRecords", "-5", SettingKey::kMailMaxRecords, "200"},
      {"LogSetting", "MailMaxRecords", "999", SettingKey::kMailMaxRecords, "999"},
      {"LogSetting", "MailMaxRecords", "1000", SettingKey::kMailMaxRecords, "200"},
      {"LogSetting", "MailMaxRecords", nullptr, SettingKey::kMailMaxRecords, "200"},
      {"LogSetting", "LogHistoryMax", "0", SettingKey::kLogHistoryMax, "100"},
      {"LogSetting", "LogHistoryMax", "1000", SettingKey::kLogHistoryMax, "100"},
      {"LogSetting", "LogHistoryMax", "999", SettingKey::kLogHistoryMax, "999"},
      {"LogSetting", "LogHistoryMax", "12abc", SettingKey::kLogHistoryMax, "12"},
      {"LogSetting", "ReflectLogStyle", "2", SettingKey::kReflectLogStyle, "0"},
      {"LogSetting", "ReflectLogStyle", nullptr, SettingKey::kReflectLogStyle, "0"},
      {"LogSetting", "OutputEH", nullptr, SettingKey::kOutputEh, "0"},
      {"LogSetting", "OutputEH", "1", SettingKey::kOutputEh, "1"},
      {"LogSetting", "FromAddress", long_text.c_str(), SettingKey::kFromAddress,
       long_cut.c_str()},
      {"EmailServerSetting", "SMTPServerPortNumber", "0", SettingKey::kSmtpPort, "25"},
      {"EmailServerSetting", "SMTPServerPortNumber", "65535", SettingKey::kSmtpPort, "65535"},
      {"EmailServerSetting", "SMTPServerPortNumber", "65536", SettingKey::kSmtpPort, "25"},
      {"EmailServerSetting", "SMTPServerPortNumber", nullptr, SettingKey::kSmtpPort, "25"},
      {"EmailServerSetting", "AuthenticatonMethod", "2", SettingKey::kAuthenticationMethod, "0"},
      {"EmailServerSetting", "AuthenticatonMethod", "1", SettingKey::kAuthenticationMethod, "1"},
      {"EmailServerSetting", "EncryptionType", "3", SettingKey::kEncryptionType, "0"},
      {"EmailServerSetting", "EncryptionType", "2", SettingKey::kEncryptionType, "2"},
      {"EmailServerSetting", "UseNTLM", "yes", SettingKey::kUseNtlm, "0"},
  };
  for (const StoredCase& c : cases) {
    // The stored text is cut to eight characters for the trace, as one case holds 300 of them.
    SCOPED_TRACE(std::string(c.key) + "=" + (c.stored ? std::string(c.stored).substr(0, 8) : "<missing>"));
    // Without this the key changed by the previous case would still be in the file and could
    // decide the result of this one.
    WriteFile(ini, defaults);
    ASSERT_TRUE(plat::WriteProfileString(c.section, c.key, c.stored, ini));
    // A new manager for each case, so that no setting loaded earlier can stand in for one that
    // failed to load.
    LogDeviceManager manager;
    ASSERT_EQ(manager.LoadLogSettings(), 0);
    EXPECT_EQ(jobledger::SettingText(manager.settings(), c.loaded_key), c.loaded);
  }
}

// The expected forms add up from two independent parts: 2 when the style is 1 and its reflect flag
// is set, plus 1 when the column is 2 and its reflect flag is set. So {1, 2, 1, 1} gives 3, while
// {2, 2, 1, 1} gives 1, because style 2 adds nothing even with its flag set.
TEST_F(CoreTest, ReportFormFollowsStyleColumnAndReflectFlags) {
  struct Case {
    int32_t style, column;
    uint8_t reflect_style, reflect_column;
    int form;
  } cases[] = {{1, 1, 1, 0, 2}, {1, 1, 1, 1, 2}, {1, 2, 1, 1, 3}, {1, 2, 1, 0, 2},
               {1, 2, 0, 1, 1}, {1, 2, 0, 0, 0}, {2, 2, 0, 1, 1}, {2, 2, 1, 1, 1},
               {2, 1, 1, 1, 0}, {1, 1, 0, 1, 0}, {2, 2, 1, 0, 0}};
  for (const Case& c : cases) {
    jobledger::LogSettings s;
    s.outputStyle = c.style;
    s.outputColumn = c.column;
    s.reflectStyle = c.reflect_style;
    s.reflectColumn = c.reflect_column;
    // The two flags are cast to int because a uint8_t would be streamed as a character, here an
    // unprintable one.
    EXPECT_EQ(jobledger::ReportForm(s), c.form)
        << c.style << c.column << int(c.reflect_style) << int(c.reflect_column);
  }
}

// ---- MIB log ----

// A MIB log of a header and `records` records numbered from 1.
std::string MibLog(int records) {
  // The header is unquoted and the records are quoted, as in the logs Append writes. The text has
  // records + 1 lines, each ended by CRLF.
  std::string text = "DATE,CONNECTION_ERROR,TOTAL_PAGE_COUNT\r\n";
  // The record's number is in both its date and its page count, so a test can tell from one line
  // which records survived a cut.
  for (int r = 1; r <= records; ++r) text += "\"d" + std::to_string(r) + "\",\"\",\"" + std::to_string(r) + "\"\r\n";
  return text;
}

std::vector<std::string> Lines(const std::string& text) { return jobledger::SplitLines(text); }

// The history limit is not applied on every append. With a limit of 100 the log still grows from
// 198 to 199 records uncut; the next append finds 199 and cuts them to the newest 100 before
// adding its own.
TEST_F(CoreTest, MibLogGrowsTo199RecordsAndIsThenCutToTheHistoryLimit) {
  const std::string path = User("device.mbl");
  WriteFile(path, MibLog(198));  // 199 lines
  const LogHistoryFile history(100);
  const std::vector<std::string> names = {"DATE", "CONNECTION_ERROR", "TOTAL_PAGE_COUNT", "NEW"};
  // The names passed here have one column more than the file's header, so this append must replace
  // the header while it keeps the old records.
  ASSERT_EQ(history.Append(path, names, {"n1", "*", "5", "say \"hi\""}), 0);
  auto lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_EQ(lines[0], "DATE,CONNECTION_ERROR,TOTAL_PAGE_COUNT,NEW");  // the new header
  // Old records are not padded to the new header: this one still has three fields under four
  // names, so readers must accept records shorter than the header.
  EXPECT_EQ(lines[1], "\"d1\",\"\",\"1\"");
  // A quote inside a value is written doubled, so that it cannot be taken for the end of the
  // field.
  EXPECT_EQ(lines[199], "\"n1\",\"*\",\"5\",\"say \"\"hi\"\"\"");
  ASSERT_EQ(history.Append(path, names, {"n2", "", "6", ""}), 0);
  lines = Lines(ReadFile(path));
  ASSERT_EQ(lines.size(), 102u);  // header, the newest 100 old records, the new one
  // The 199 old records are d1 to d198 and n1. The newest 100 of them are d100 to d198, which is
  // 99 records, and n1.
  EXPECT_EQ(lines[1], "\"d100\",\"\",\"100\"");
  EXPECT_EQ(lines[100], "\"n1\",\"*\",\"5\",\"say \"\"hi\"\"\"");
  EXPECT_EQ(lines[101], "\"n2\",\"\",\"6\",\"\"");
  // The file must end with a line break, or the next record appended would run on in the same
  // line.
  EXPECT_EQ(ReadFile(path).substr(ReadFile(path).size() - 2), "\r\n");

  std::vector<std::string> read_names;
  std::vector<std::vector<std::string>> records;
  // The file holds 101 records now, but reading stops at the limit too: d100 is left out, so n1 is
  // at index 98 and n2 at index 99.
  ASSERT_EQ(history.ReadAll(path, &read_names, &records), 0);
  EXPECT_EQ(read_names, names);
  ASSERT_EQ(records.size(), 100u);  // the newest as many as the limit
  EXPECT_EQ(records.back(), (std::vector<std::string>{"n2", "", "6", ""}));
  EXPECT_EQ(records[98][3], "say \"hi\"");
  std::vector<std::string> last;
  ASSERT_EQ(history.ReadLast(path, &read_names, &last), 0);
  EXPECT_EQ(last, records.back());
}

// A limit above the 199 records of the test before. The file may hold one record more than the
// limit, since the cut counts the old records only: header, 999 old and the new one make 1001
// lines.
TEST_F(CoreTest, MibLogWithAHistoryLimitOf999KeepsThe999NewestRecordsAndTheNewOne) {
  const std::string path = User("device.mbl");
  WriteFile(path, MibLog(999));
  const LogHistoryFile history(999);
  const std::vector<std::string> names = {"DATE", "CONNECTION_ERROR", "TOTAL_PAGE_COUNT"};
  for (int round = 0; round < 2; ++round) {
    ASSERT_EQ(history.Append(path, names, {"new", "", "0"}), 0);
    const auto lines = Lines(ReadFile(path));
    ASSERT_EQ(lines.size(), 1001u);
    // The first round drops nothing and still starts with d1. The second finds 1000 records, keeps
    // the newest 999 and so starts with d2.
    EXPECT_EQ(lines[1], "\"d" + std::to_string(1 + round) + "\",\"\",\"" + std::to_string(1 + round) + "\"");
  }
}

// A damaged MIB log is never rewritten without a copy: it is kept aside as it was, and the
// new log holds its sound records and the new one. A sound log is rewritten in place.
TEST_F(CoreTest, DamagedMibLogIsKeptAsideBeforeItIsRewritten) {
  const std::string path = User("device.mbl");
  const std::string sound = MibLog(2);
  // The first case is the control that must leave no copy. In the others the damage is in the
  // whole file, in the last record, in the header alone, or in one line of 300 KB; sound records
  // around it must come through.
  const struct {
    const char* what;
    std::string bytes;
    std::vector<std::string> kept;  // the old records in the new log
  } cases[] = {
      {"sound", sound, {"\"d1\",\"\",\"1\"", "\"d2\",\"\",\"2\""}},
      {"bytes of no text at all", std::string(300, '\x81'), {}},
      {"a record without its closing quote", sound + "\"d3\",\"\",\"3\r\n", {"\"d1\",\"\",\"1\"", "\"d2\",\"\",\"2\""}},
      {"a quote in the header", "DATE,\"TOTAL\r\n\"d1\",\"1\"\r\n", {"\"d1\",\"1\""}},
      {"a line longer than any line", sound + std::string(300 * 1024, 'x') + "\r\n", {"\"d1\",\"\",\"1\"", "\"d2\",\"\",\"2\""}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Copies left by the case before are removed first, since the check below collects every copy
    // in the folder. Comparing rfind from position 0 with 0 tests for a prefix.
    for (const auto& entry : std::filesystem::directory_iterator(User(""))) {
      if (entry.path().filename().string().rfind("device_damaged_", 0) == 0) std::filesystem::remove(entry.path());
    }
    WriteFile(path, c.bytes);
    ASSERT_EQ(LogHistoryFile(100).Append(path, {"DATE", "CONNECTION_ERROR", "TOTAL_PAGE_COUNT"}, {"new", "", "9"}), 0);
    // The header expected is always the one passed to Append, even where the old header was the
    // damaged part.
    std::vector<std::string> expected = {"DATE,CONNECTION_ERROR,TOTAL_PAGE_COUNT"};
    expected.insert(expected.end(), c.kept.begin(), c.kept.end());
    expected.push_back("\"new\",\"\",\"9\"");
    EXPECT_EQ(Lines(ReadFile(path)), expected);
    std::vector<std::string> kept_aside;
    for (const auto& entry : std::filesystem::directory_iterator(User(""))) {
      const std::string name = entry.path().filename().string();
      // Only the start and the extension of the copy's name are checked; what stands between them
      // is left open.
      if (name.rfind("device_damaged_", 0) == 0 && name.size() > 4 && name.substr(name.size() - 4) == ".mbl")
        kept_aside.push_back(ReadFile(entry.path().string()));
    }
    // Comparing whole lists checks the number of copies as well as the bytes: exactly one,
    // identical to the damaged file, or none for the sound one.
    EXPECT_EQ(kept_aside, c.bytes == sound ? std::vector<std::string>{} : std::vector<std::string>{c.bytes});
  }
}

TEST_F(CoreTest, MibLogValuesAreCutTo255CharactersWithoutSplittingACharacter) {
  const std::string path = User("device.mbl");
  // The limit counts characters, not bytes. The value has 254 + 2 characters in 258 bytes; a cut
  // at 255 bytes would leave half of the first two-byte character.
  std::string value(254, 'a');
  value += "\xc3\xa9\xc3\xa9";  // two two-byte characters: 256 characters in all
  ASSERT_EQ(LogHistoryFile(100).Append(path, {"DATE"}, {value}), 0);
  // 254 letters and one whole two-byte character remain, which is 255 characters in 256 bytes.
  EXPECT_EQ(Lines(ReadFile(path))[1], "\"" + std::string(254, 'a') + "\xc3\xa9\"");
  // A file that exists but cannot be read is left alone.
  ASSERT_EQ(LogHistoryFile(100).Append(User(""), {"DATE"}, {"x"}), -1);
  // A missing file reads as no records.
  std::vector<std::string> names;
  std::vector<std::vector<std::string>> records;
  EXPECT_EQ(LogHistoryFile(100).ReadAll(User("missing.mbl"), &names, &records), 0);
  EXPECT_TRUE(names.empty());
}

// ---- Quoted lines and status logs ----

TEST_F(CoreTest, QuotedLinesSplitAsWrittenAndNeverStall) {
  // A quote closes a field only before a comma or at the end of the line. In "a"x,"b" the quote
  // after a is followed by x and the one before b by b, so all of it is one field. A missing
  // closing quote takes the rest of the line, and a trailing comma adds an empty field.
  struct Case {
    const char* line;
    std::vector<std::string> fields;
  } cases[] = {
      {"", {}},
      {"\"\"", {""}},
      {"\"a\",\"b\"", {"a", "b"}},
      {"\"a\"\",\"\"b\",\"c\"", {"a\",\"b", "c"}},
      {"\"a\",", {"a", ""}},
      {"\"a\"x,\"b\"", {"a\"x,\"b"}},
      {"plain,\"q\"", {"plain", "q"}},
      {"\"unclosed", {"unclosed"}},
  };
  for (const Case& c : cases) EXPECT_EQ(jobledger::ParseQuotedLine(c.line), c.fields) << c.line;
}

TEST_F(CoreTest, StatusLogOfTheOlderLayoutLoadsLikeTheCurrentOneAndIsWrittenBackQuoted) {
  const TestDevice d = Device(7);
  mkdir(Group(1).c_str(), 0777);
  // The older layout quotes only some texts and leaves the other fields bare, but has the same 17
  // positions: serial number fifth, IP address sixth, MAC address thirteenth. The comma in "Room,
  // 2" shows that quoted fields are still respected.
  const std::string old_line = "\"Front desk\",Model X,\"Room, 2\",\"Ann\"," + d.serial + "," + d.ip +
                               ",,,,,,," + d.mac + ",,1,1.20,7";
  WriteFile(LogFile(1, d.Id(), ".sal"), old_line);
  {
    LogDevice device;
    device.SetFolder(Group(1));
    ASSERT_EQ(device.Init(d.Id(), 0), 0);
    EXPECT_EQ(device.name(), "Front desk");
    EXPECT_EQ(device.location(), "Room, 2");
    EXPECT_EQ(device.contact(), "Ann");
    EXPECT_EQ(device.serialNumber(), d.serial);
    EXPECT_EQ(device.ipAddress(), d.ip);
    EXPECT_EQ(device.macAddress(), d.mac);
    EXPECT_EQ(device.utf8Texts(), 1);
    EXPECT_EQ(device.romVersion(), "1.20");
    EXPECT_EQ(device.errorTableType(), 7);
  }
  // Read after the device is destroyed, so that a write made at the end of its life is seen as
  // well.
  const std::string written = ReadFile(LogFile(1, d.Id(), ".sal"));
  EXPECT_EQ(written, "\"Front desk\",\"Model X\",\"Room, 2\",\"Ann\",\"" + d.serial + "\",\"" + d.ip +
                         "\",\"\",\"\",\"\",\"\",\"\",\"\",\"" + d.mac + "\",\"\",\"1\",\"1.20\",\"7\"");
  // Both layouts must split into the same number of fields, or values would land in the wrong
  // members after the rewrite.
  EXPECT_EQ(jobledger::ParseStatusLine(written).size(), 17u);
  EXPECT_EQ(jobledger::ParseStatusLine(old_line).size(), 17u);
}

TEST_F(CoreTest, StatusLogWithoutAddressesIsNeverWritten) {
  mkdir(Group(1).c_str(), 0777);
  WriteFile(LogFile(1, "NOADDR", ".sal"), "\"name\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"0\",\"\",\"0\"");
  LogDevice device;
  device.SetFolder(Group(1));
  EXPECT_EQ(device.LoadStatuslog(), -1);
  EXPECT_EQ(device.SaveStatuslog(), -1);
}

// ---- Item tables ----

TEST_F(CoreTest, ItemTablesSortByTheFirstGroupCodeOrTakeTheUserTableWhole) {
  const std::string table = User("items.csv");
  // Five lines with content and one blank. They include a code that matches two groups, a code
  // that matches none, a line with two fields and a line with five.
  WriteFile(table, "STCM1,BOTH,Both,Both\r\n\r\nST01,STATUS1,Status 1,Status 1\r\n"
                   "XX01,OTHER,Other,Other\r\nCRD1,DRUM\r\nEH01,ERROR_HISTORY1,E,E,extra\r\n");
  jobledger::LogItemLists lists;
  ASSERT_EQ(jobledger::LGM_LogItem(false).Load(table, &lists), 0);
  ASSERT_EQ(lists[0].size(), 1u);
  EXPECT_EQ(lists[0][0].columnName, "BOTH");  // "CM" is tried before "ST"
  ASSERT_EQ(lists[1].size(), 1u);
  ASSERT_EQ(lists[3].size(), 1u);
  EXPECT_EQ(lists[3][0].caption, "");  // a short line: missing texts are empty
  ASSERT_EQ(lists[6].size(), 1u);
  EXPECT_EQ(lists[6][0].localCaption, "E");
  EXPECT_TRUE(lists[7].empty());
  // The same lists are loaded again on purpose: the second load must empty the seven group lists
  // filled by the first, not add to them.
  ASSERT_EQ(jobledger::LGM_LogItem(true).Load(table, &lists), 0);
  for (int l = 0; l < 7; ++l) EXPECT_TRUE(lists[l].empty()) << l;
  EXPECT_EQ(lists[7].size(), 5u);  // every line, the unknown code too
  // A missing table is reported as 1, not as the -1 used for failures elsewhere in these tests.
  EXPECT_EQ(jobledger::LGM_LogItem(false).Load(User("missing.csv"), &lists), 1);

  // A user table that is missing or empty does not count as in use; one with lines does.
  EXPECT_FALSE(jobledger::UsesUserLogItems(User("missing.csv")));
  WriteFile(User("empty.csv"), "");
  EXPECT_FALSE(jobledger::UsesUserLogItems(User("empty.csv")));
  EXPECT_TRUE(jobledger::UsesUserLogItems(table));
}

// ---- Collection and report tables ----

jobledger::CollectedLog Record(bool answered, const std::string& value) {
  // Builds what the fake SNMP side hands to Collect. An unanswered record has the same items as an
  // answered one with empty values, so the header of the log does not depend on whether the device
  // answered.
  jobledger::CollectedLog log;
  log.answered = answered ? 1 : 0;
  log.connectionError = answered ? 0 : 1;
  log.date = "Wed Jan 02 02:03:55 1980";
  log.location = "New room";
  log.contact = "Bob";
  log.firmwareVersion = "2.00";
  // One item in each group, numbered from 1, so that the header of a log shows which groups were
  // written.
  for (int g = 0; g < jobledger::kCollectedGroupCount; ++g)
    log.groups[g].push_back({"ITEM" + std::to_string(g + 1), answered ? value : ""});
  return log;
}

TEST_F(CoreTest, CollectAppendsAnsweredAndUnansweredRecordsUnderTheSameColumns) {
  const TestDevice d = Device(4);
  MakeStatusLog(1, d);
  LogDevice device;
  device.SetFolder(Group(1));
  device.SetHistoryLimit(100);
  ASSERT_EQ(device.Init(d.Id(), 0), 0);
  Fake().record = Record(true, "42");
  ASSERT_EQ(device.Collect(), 0);
  // The target the fake received proves that the device passed on the address and serial number of
  // its own status log.
  EXPECT_EQ(Fake().target.ipAddress, d.ip);
  EXPECT_EQ(Fake().target.serialNumber, d.serial);
  EXPECT_TRUE(device.saved());
  EXPECT_NE(ReadFile(LogFile(1, d.Id(), ".sal")).find("\"New room\",\"Bob\""), std::string::npos);
  // A device that does not answer is still a successful collection: Collect returns 0 and appends
  // a record with the "*" mark.
  Fake().record = Record(false, "");
  ASSERT_EQ(device.Collect(), 0);
  const auto lines = Lines(ReadFile(LogFile(1, d.Id(), ".mbl")));
  ASSERT_EQ(lines.size(), 3u);
  // The fake filled every group here too, but without extended items the header stops at ITEM6.
  EXPECT_EQ(lines[0], "DATE,CONNECTION_ERROR,ITEM1,ITEM2,ITEM3,ITEM4,ITEM5,ITEM6");
  EXPECT_EQ(lines[1], "\"Wed Jan 02 02:03:55 1980\",\"\",\"42\",\"42\",\"42\",\"42\",\"42\",\"42\"");
  EXPECT_EQ(lines[2], "\"Wed Jan 02 02:03:55 1980\",\"*\",\"\",\"\",\"\",\"\",\"\",\"\"");

  // With extended items the toner and coverage groups are written too.
  device.SetExtendedItems(true);
  Fake().record = Record(true, "7");
  ASSERT_EQ(device.Collect(), 0);
  // The header grows in the existing file, although the two records before it were written with
  // six items.
  EXPECT_EQ(Lines(ReadFile(LogFile(1, d.Id(), ".mbl")))[0],
            "DATE,CONNECTION_ERROR,ITEM1,ITEM2,ITEM3,ITEM4,ITEM5,ITEM6,ITEM7,ITEM8");
}

// A device's location, contact and error history may hold line breaks: every record of the
// status and MIB logs stays one line, and the texts read back as the device gave them.
TEST_F(CoreTest, DeviceTextsWithLineBreaksKeepEveryRecordOneLineAndReadBackUnchanged) {
  const TestDevice d = Device(6);
  MakeStatusLog(1, d);
  const std::string location = "Building 2\r\nFloor \"3\"\n";
  // The contact holds a quote followed by r and by n as plain text. A line break inside a logged
  // field is marked with those same characters, so reading back must tell the two apart.
  const std::string contact = "\rBob\n\n\"r and \"n\r";
  const std::string history = "Paper Jam\r\nTray 2";
  {
    LogDevice device;
    device.SetFolder(Group(1));
    device.SetHistoryLimit(100);
    ASSERT_EQ(device.Init(d.Id(), 0), 0);
    jobledger::CollectedLog log = Record(true, history);
    log.location = location;
    log.contact = contact;
    Fake().record = log;
    ASSERT_EQ(device.Collect(), 0);
    // The second append has to read a log that already holds marked breaks. If a break were taken
    // for the end of a line, the count below would not be three.
    ASSERT_EQ(device.Collect(), 0);
  }
  const std::string status = ReadFile(LogFile(1, d.Id(), ".sal"));
  EXPECT_EQ(status.find_first_of("\r\n"), std::string::npos) << status;
  const auto lines = Lines(ReadFile(LogFile(1, d.Id(), ".mbl")));
  ASSERT_EQ(lines.size(), 3u) << "the header and two records";
  for (const std::string& line : lines) EXPECT_EQ(line.find('\r'), std::string::npos) << line;

  // A new device, so that the texts compared come from the files and not from the memory of the
  // one that collected them.
  LogDevice reloaded;
  reloaded.SetFolder(Group(1));
  reloaded.SetHistoryLimit(100);
  ASSERT_EQ(reloaded.Init(d.Id(), 0), 0);
  std::vector<std::string> names, values;
  ASSERT_EQ(reloaded.GetDeviceColumns(&names, &values), 0);
  std::map<std::string, std::string> columns;
  for (size_t i = 0; i < names.size() && i < values.size(); ++i) columns[names[i]] = values[i];
  EXPECT_EQ(columns["LOCATION"], location);
  EXPECT_EQ(columns["CONTACT"], contact);
  // The address stands after location and contact in the status log, so it would be wrong if
  // either of them had split into extra fields.
  EXPECT_EQ(columns["IP_ADDRESS"], d.ip) << "no value shifted";
  std::vector<std::vector<std::string>> records;
  ASSERT_EQ(reloaded.ReadMibLog(&names, &records), 0);
  ASSERT_EQ(records.size(), 2u);
  for (const auto& record : records) {
    ASSERT_EQ(record.size(), names.size());
    // Every item was given the same history text, so the last value of the record must be that
    // text, breaks included.
    EXPECT_EQ(record.back(), history);
  }
  // For display on one line a CRLF pair becomes a single space, not two.
  EXPECT_EQ(jobledger::OnOneLine(history), "Paper Jam Tray 2");
}

TEST_F(CoreTest, CollectionThatCannotRunWritesNothingAndLeavesTheStatusLog) {
  const TestDevice d = Device(5);
  MakeStatusLog(1, d);
  const std::string status = ReadFile(LogFile(1, d.Id(), ".sal"));
  {
    LogDevice device;
    device.SetFolder(Group(1));
    ASSERT_EQ(device.Init(d.Id(), 0), 0);
    Fake().bindResult = -1;
    // Compared with a count taken just before, as the fake is shared and its counter need not
    // start at zero.
    const int before = Fake().collections;
    EXPECT_EQ(device.Collect(), -1);
    EXPECT_EQ(Fake().collections, before);
    // The failed bind must leave nothing waiting to be written, which the unchanged status log
    // below confirms.
    EXPECT_TRUE(device.saved());
    Fake().bindResult = 0;
  }
  EXPECT_FALSE(Exists(LogFile(1, d.Id(), ".mbl")));
  EXPECT_EQ(ReadFile(LogFile(1, d.Id(), ".sal")), status);
}

class TableTest : public CoreTest {
 protected:
  // Devices 1 and 2 in group 1 with MIB logs: device 1 answered twice, device 2 failed last.
  void SetUp() override {
    CoreTest::SetUp();
    MakeLogDevices({{1, Device(1)}, {1, Device(2)}});
    WriteFile(LogFile(1, Device(1).Id(), ".mbl"),
              "DATE,CONNECTION_ERROR,A\r\n\"d1\",\"\",\"1\"\r\n\"d2\",\"\",\"2\"\r\n");
    // The failed record of device 2 has only two of the three fields, so its value for A is
    // missing, not empty.
    WriteFile(LogFile(1, Device(2).Id(), ".mbl"),
              "DATE,CONNECTION_ERROR,A\r\n\"d1\",\"\",\"5\"\r\n\"d2\",\"*\"\r\n");
  }
};

TEST_F(TableTest, NetworkTableHoldsTheLastOrEveryRecordOfTheListedDevices) {
  LogDeviceManager manager;
  ASSERT_EQ(manager.Load(0), 0);
  jobledger::LogTable table;
  // Neither in list order nor unique: the table must have one row for each id asked for, in the
  // order given, so device 2 appears twice.
  const std::vector<std::string> ids = {Device(2).Id(), Device(1).Id(), Device(2).Id()};
  ASSERT_EQ(manager.BuildNetworkLogTable(ids, 1, &table), 0);
  ASSERT_EQ(table.size(), 3u);
  // The flag is 1 for device 2, whose last record is a connection error, and 0 for device 1.
  EXPECT_EQ(table[0].flag, 1);
  EXPECT_EQ(table[1].flag, 0);
  ASSERT_EQ(table[0].columns.size(), 11u);
  EXPECT_EQ(table[0].columns[0].name, "NAME");
  EXPECT_EQ(table[0].columns[0].values, std::vector<std::string>{"node2"});
  EXPECT_EQ(table[0].columns[10].name, "A");
  EXPECT_EQ(table[0].columns[10].values, std::vector<std::string>{""});  // a short record
  ASSERT_EQ(manager.BuildNetworkLogTable({Device(1).Id()}, 3, &table), 0);
  // With 3 instead of 1 the column holds one value for each record, oldest first, and not just the
  // last.
  EXPECT_EQ(table[0].columns[10].values, (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(table[0].flag, 0);
  // Asking for no device, or for one that is not listed, is a failure and not an empty table.
  EXPECT_EQ(manager.BuildNetworkLogTable({}, 1, &table), -1);
  EXPECT_EQ(manager.BuildNetworkLogTable({Device(9).Id()}, 1, &table), -1);
}

// The manager is never loaded here: the local table comes from "printer.dat" alone and does not
// need the device list.
TEST_F(TableTest, LocalTableHasAPlaceholderRowWhenThePrinterFileHoldsNoRecord) {
  LogDeviceManager manager;
  jobledger::LogTable table;
  EXPECT_EQ(manager.BuildLocalLogTable(&table), -1);  // no "printer.dat"
  mkdir(User("tally").c_str(), 0777);
  WriteFile(User("tally/printer.dat"), "PC,PRINTER,PAGES\r\n");
  ASSERT_EQ(manager.BuildLocalLogTable(&table), 0);
  ASSERT_EQ(table.size(), 1u);
  // The placeholder row carries the flag 1 and an empty value in each column, so the column names
  // can still be shown. Rows from real records have the flag 0.
  EXPECT_EQ(table[0].flag, 1);
  ASSERT_EQ(table[0].columns.size(), 3u);
  EXPECT_EQ(table[0].columns[2].values, std::vector<std::string>{""});
  // The first record has a comma inside a quoted value, and the second has one field of three; its
  // missing columns are filled with empty values.
  WriteFile(User("tally/printer.dat"), "PC,PRINTER,PAGES\r\n\"pc1\",\"p,1\",\"9\"\r\n\"pc2\"\r\n");
  ASSERT_EQ(manager.BuildLocalLogTable(&table), 0);
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[0].flag, 0);
  EXPECT_EQ(table[0].columns[1].values, std::vector<std::string>{"p,1"});
  EXPECT_EQ(table[1].columns[2].values, std::vector<std::string>{""});
  // A file without even a header gives no columns for a placeholder row, so it fails as a missing
  // file does.
  WriteFile(User("tally/printer.dat"), "");
  EXPECT_EQ(manager.BuildLocalLogTable(&table), -1);
}

TEST_F(TableTest, TallyServerIsThereWhenItsColumnFileIsInTheProgramFolder) {
  // The installation brings the column file (a link to the stage's): without it first.
  std::filesystem::remove(installation_->folder() + names::kTallyColumnDefinitionFile);
  LogDeviceManager manager;
  EXPECT_FALSE(manager.HasTallyDataFile());
  // The link was removed above, so this creates a plain file in the program folder. The same
  // manager must now answer differently, which means it looks for the file at each call and does
  // not remember the first answer.
  WriteFile(installation_->folder() + names::kTallyColumnDefinitionFile, "PC\r\n");
  EXPECT_TRUE(manager.HasTallyDataFile());
}

}  // namespace
}  // namespace ledger_test
