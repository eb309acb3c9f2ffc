// The log files the console opens: the network log, the selected-device log and the tally
// log, written by the exports as the console calls them and read back with Python's csv
// module.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <filesystem>

#include "log_report_writer.h"
#include "report_fixture.h"

namespace ledger_test {
namespace {

class LogFileTest : public ReportTest {
 protected:
  void SetUp() override {
    ReportTest::SetUp();
    Load();
  }
  void SetStyle(int style) {
    auto m = LoadedManager();
    m->ChangeSettings(jobledger::SettingKeySet().set(static_cast<int>(jobledger::SettingKey::kLogOutputStyle)),
                      [&](jobledger::LogSettings& s) { s.outputStyle = style; });
    ASSERT_EQ(m->SaveLogSettings(), 0);
  }
  // Two records a device: page counts 10n and 10n + 1.
  void MakeHistoryDevices(int count) {
    std::vector<std::pair<int, TestDevice>> listed;
    for (int n = 1; n <= count; ++n) listed.push_back({1 + n % 5, Device(n)});
    MakeLogDevices(listed);
    for (int n = 1; n <= count; ++n)
      MakeMibLog(1 + n % 5, Device(n),
                 {{{"DATE", "d1"}, {"CONNECTION_ERROR", ""}, {"TOTAL_PAGE_COUNT", std::to_string(10 * n)}},
                  {{"DATE", "d2"}, {"CONNECTION_ERROR", ""}, {"TOTAL_PAGE_COUNT", std::to_string(10 * n + 1)}}});
  }
  int DownloadLog(const char* path, const std::vector<TestDevice>& devices, int style) {
    std::vector<LogDeviceEntry> entries(devices.size());
    for (size_t i = 0; i < devices.size(); ++i)
      std::snprintf(entries[i].deviceId, sizeof entries[i].deviceId, "%s", devices[i].Id().c_str());
    return Fn<Download_Log_C_fn>("Download_Log_C")(path, static_cast<int32_t>(entries.size()),
                                                    entries.data(), style);
  }
  int RewriteNetwork(const char* path = nullptr) {
    return Fn<Rewrite_NetworkLogfile_fn>("Rewrite_NetworkLogfile")(path);
  }
  int RewriteTally(const char* path = nullptr) {
    return Fn<Rewrite_TallyLogfile_fn>("Rewrite_TallyLogfile")(path);
  }
};

TEST_F(LogFileTest, SelectedDevicesAreNumberedFromOneAndTheNetworkLogGoes) {
  MakeHistoryDevices(5);
  WriteFile(Devlog("printlog.csv"), "old");
  ASSERT_EQ(DownloadLog(nullptr, {Device(4), Device(2)}, 2), 0);
  EXPECT_FALSE(Exists(Devlog("printlog.csv")));
  const std::string text = ReadFile(User("deviceslog.csv"));
  EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 3);
  EXPECT_EQ(std::count(text.begin(), text.end(), '\r'), 3);  // CR LF lines
  const Records table = ReadBack("csv", User("deviceslog.csv"));
  ASSERT_EQ(table.size(), 3u);
  EXPECT_EQ(table[0][0], "No.");
  EXPECT_EQ(table[1][0], "1");
  EXPECT_EQ(table[1][1], Device(4).name);
  EXPECT_EQ(table[2][0], "2");
  EXPECT_EQ(table[2][1], Device(2).name);
}

// A log the user saves into a folder of their own is theirs, made as the umask says; one in
// the user folder is the installation's.
TEST_F(LogFileTest, ALogSavedIntoAFolderOfTheUsersOwnFollowsTheUmask) {
  MakeHistoryDevices(2);
  char own[] = "/tmp/pelorin-own-folder-XXXXXX";
  ASSERT_NE(mkdtemp(own), nullptr);
  const mode_t mask = umask(022);
  const struct {
    std::string path;
    mode_t mode;
  } cases[] = {{std::string(own) + "/deviceslog.csv", 0644}, {User("chosen.csv"), 0660}};
  for (const auto& c : cases) {
    EXPECT_EQ(DownloadLog(c.path.c_str(), {Device(1)}, 2), 0) << c.path;
    EXPECT_EQ(ModeOf(c.path), c.mode) << c.path;
    const std::string old_layout = c.path + ".old";
    EXPECT_EQ(Fn<Download_OldVer_Log_fn>("Download_OldVer_Log")(old_layout.c_str()), 0) << c.path;
    EXPECT_EQ(ModeOf(old_layout), c.mode) << old_layout;
  }
  umask(mask);
  std::filesystem::remove_all(own);
}

TEST_F(LogFileTest, HistoryLayoutNumbersEachDevicesRecordsFromOne) {
  MakeHistoryDevices(3);
  SetStyle(1);
  WriteFile(User("deviceslog.csv"), "old");
  ASSERT_EQ(RewriteNetwork(), 0);
  EXPECT_FALSE(Exists(User("deviceslog.csv")));
  const Records lines = ReadBack("csv", Devlog("printlog.csv"));
  ASSERT_EQ(lines.size(), 3u * 6);
  for (int d = 0; d < 3; ++d) {
    const Records block(lines.begin() + 6 * d, lines.begin() + 6 * d + 6);
    EXPECT_EQ(block[2], std::vector<std::string>{"Log History"});
    EXPECT_EQ(block[3].at(0), "No.");
    EXPECT_EQ(block[4].at(0), "1");
    EXPECT_EQ(block[5].at(0), "2");
    // The devices in list order: groups 2, 3 and 4 hold devices 1, 2 and 3.
    EXPECT_EQ(block[1].at(0), Device(d + 1).name);
    const auto& captions = block[3];
    const size_t pages = std::find(captions.begin(), captions.end(), "Total Page Count") - captions.begin();
    EXPECT_EQ(block[5].at(pages), std::to_string(10 * (d + 1) + 1));
  }
}

TEST_F(LogFileTest, NoLogDeviceLeavesNeitherFile) {
  WriteFile(Devlog("printlog.csv"), "old");
  WriteFile(User("deviceslog.csv"), "old");
  EXPECT_EQ(RewriteNetwork(), -1);
  EXPECT_FALSE(Exists(Devlog("printlog.csv")));
  EXPECT_FALSE(Exists(User("deviceslog.csv")));
}

TEST_F(LogFileTest, ARelativePathIsDeletedAndWrittenInTheUserFolder) {
  MakeHistoryDevices(2);
  // A file of that name in the current (program) folder is none of the library's business.
  WriteFile(installation_->folder() + "mine.csv", "keep");
  WriteFile(User("mine.csv"), "old");
  ASSERT_EQ(RewriteNetwork("mine.csv"), 0);
  EXPECT_EQ(ReadFile(installation_->folder() + "mine.csv"), "keep");
  EXPECT_EQ(ReadBack("csv", User("mine.csv")).size(), 3u);
  EXPECT_FALSE(Exists(Devlog("printlog.csv")));
}

TEST_F(LogFileTest, TallyLogFromPrinterDat) {
  WriteFile(User("tally/printer.dat"), "NAME,IP_ADDRESS\r\n");
  ASSERT_EQ(RewriteTally(), 0);
  const std::string heading = ReadFile(User("tally/tallywaylog.csv"));
  EXPECT_EQ(std::count(heading.begin(), heading.end(), '\n'), 1);  // the heading line alone
  EXPECT_EQ(heading.substr(heading.size() - 2), "\r\n");
  WriteFile(User("tally/printer.dat"), "NAME,IP_ADDRESS\r\n\"=cmd\",\"127.0.0.9\"\r\n");
  ASSERT_EQ(RewriteTally(), 0);
  const Records table = ReadBack("csv", User("tally/tallywaylog.csv"));
  ASSERT_EQ(table.size(), 2u);
  EXPECT_EQ(table[1].at(0), "1");
  EXPECT_EQ(table[1].at(1), "'=cmd");  // shown as text, never run as a formula
  EXPECT_EQ(table[1].at(3), "127.0.0.9");
  unlink(User("tally/printer.dat").c_str());
  EXPECT_EQ(RewriteTally(), -1);
  EXPECT_FALSE(Exists(User("tally/tallywaylog.csv")));
}

// The log files are written while their tables are read, a part at a time (devices and
// tally rows in parts): across the parts each file is the text of its whole table, the
// history blocks and the row numbers running on, with CR LF lines.
TEST_F(LogFileTest, FilesWrittenInPartsAreTheTextsOfTheirWholeTables) {
  MakeHistoryDevices(70);
  SetStyle(1);
  std::string tally = "NAME,IP_ADDRESS\r\n";
  for (int r = 0; r < 2500; ++r) tally += "\"pc" + std::to_string(r) + "\",\"127.0.0.9\"\r\n";
  WriteFile(User("tally/printer.dat"), tally);
  ASSERT_EQ(RewriteNetwork(), 0);
  ASSERT_EQ(RewriteTally(), 0);

  auto m = LoadedManager();
  const jobledger::LogSettings& s = m->settings();
  const jobledger::OutputFlags flags = {s.outputSt, s.outputPc, s.outputCrd,
                                        s.outputCrc, s.outputJc, s.outputEh};
  const int form = m->GetFileReportForm();
  ASSERT_TRUE(jobledger::FormHasAllRecords(form));
  jobledger::LogReportWriter writer;
  writer.SetUseUserItems(m->usesUserLogItems());
  auto with_cr_lf = [](const std::string& text) {
    std::string lines;
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
  };
  jobledger::LogTable network, local;
  ASSERT_EQ(m->BuildNetworkLogTable(m->LogDeviceIds(), form, &network), 0);
  ASSERT_EQ(network.size(), 70u);
  EXPECT_EQ(ReadFile(Devlog("printlog.csv")),
            with_cr_lf(writer.NetworkLogText(flags, form, m->logItems(), network)));
  ASSERT_EQ(m->BuildLocalLogTable(&local), 0);
  ASSERT_EQ(local.size(), 2500u);
  const std::string tally_log = ReadFile(User("tally/tallywaylog.csv"));
  EXPECT_EQ(tally_log, with_cr_lf(writer.LocalLogText(flags, form & 1, m->logItems(), local)));
  EXPECT_NE(tally_log.find("\"2500\""), std::string::npos);
}

// Damaged and odd stored lines: doubled, stray and missing quotes, line-break marks, a CR
// inside a field, empty and missing fields, fields past 255 characters (multi-byte ones
// too), bytes of other code pages, formula texts, blank lines, records shorter and longer
// than their header, repeated header names, logs without records, empty or missing logs.
const std::vector<std::string>& OddRecordLines() {
  static const std::vector<std::string> lines = {
      "\"a\"\"b\",\"\",\"=1+2\",\"-5\",\"-x\",\"+y\",\"@z\",\"\ttab\",\"x\"ry\"nz\",\"stray\"q\"",
      "unquoted,\"\",,\"" + std::string(300, 'L') + "\",\"\xe9\xe8\",\"" + [] {
        std::string e;
        for (int i = 0; i < 200; ++i) e += "\xc3\xa9";
        return e;
      }() + "\"",
      "\"only one field",
      "",
      "\"cr\rinside\",\"lf\"n\",\"both\"r\"n\",\"\"\"\"",
      ",,,,",
      "\"" + [] {
        std::string q;
        for (int i = 0; i < 120; ++i) q += "q\"\"";
        return q;
      }() + "\"",
      "\"x\"" + [] {
        std::string more;
        for (int i = 0; i < 40; ++i) more += ",\"v" + std::to_string(i) + "\"";
        return more;
      }(),
      // Lines copied as they stand: values across the blocks the copy reads, of 255
      // characters, fewer fields than the header, a comma inside a value.
      "\"" + std::string(62, 'a') + "\",\"" + std::string(64, 'b') + "\",\"" +
          std::string(255, 'c') + "\",\"\",\"d,e\",\"\",\"\",\"f\",\"g\",\"h\",\"i\",\"j\"",
      "\"short\",\"\"",
      "\"" + std::string(256, 'm') + "\",\"n\"",
  };
  return lines;
}

// Written from the read lines, the log files are the texts the writer makes of the tables
// of the same files, byte for byte, for every odd line as well.
TEST_F(LogFileTest, OddStoredLinesGiveTheFilesOfTheirTables) {
  const int kDevices = 40;
  MakeHistoryDevices(kDevices);
  std::string odd;
  for (const std::string& line : OddRecordLines()) odd += line + "\r\n";
  const std::string header =
      "DATE,CONNECTION_ERROR,STATUS1,STATUS2,STATUS3,STATUS4,STATUS5,STATUS6,STATUS7,STATUS8";
  const std::vector<std::string> mib_logs = {
      header + "\r\n" + odd,
      header + "\r\n",                                           // no record
      "",                                                        // empty
      "DATE,NAME,DATE,STATUS1,,STATUS2,ID\r\n" + odd + "\"last\"",  // repeated names, no end
      "NODATE,STATUS1\r\n\"1\",\"2\"\r\n",                      // no DATE column
      header + "\n" + odd + odd + odd + "\n\n",                  // LF lines, blank lines
  };
  for (int n = 1; n <= static_cast<int>(mib_logs.size()); ++n)
    WriteFile(LogFile(1 + n % 5, Device(n).Id(), ".mbl"), mib_logs[n - 1]);
  unlink(LogFile(1 + 7 % 5, Device(7).Id(), ".mbl").c_str());  // missing
  std::string tally = "NAME,IP_ADDRESS,LOCATION,CONTACT,STATUS1,STATUS2,STATUS3,STATUS4,"
                      "STATUS5,STATUS6,NAME,,TOTAL_PAGE_COUNT\r\n" + odd;
  for (int r = 0; r < 1500; ++r) tally += "\"pc" + std::to_string(r) + "\",\"127.0.0.9\"\r\n";
  tally += std::string(300000, 'x') + "\r\n\"a\",\"b\"\r\r\n\"tail\"";  // a line past the limit
  WriteFile(User("tally/printer.dat"), tally);

  auto m = LoadedManager();
  const jobledger::LogSettings& s = m->settings();
  const jobledger::OutputFlags flags = {s.outputSt, s.outputPc, s.outputCrd,
                                        s.outputCrc, s.outputJc, s.outputEh};
  auto with_cr_lf = [](const std::string& text) {
    std::string lines;
    for (char c : text) lines += c == '\n' ? std::string("\r\n") : std::string(1, c);
    return lines;
  };
  // With another separator the fields of a line copied as it stands are copied one by one.
  for (const char* separator : {";", ","}) {
    plat::RegSetString(plat::Hive::LocalMachine, LogKey(), "CsvSeparatorCustom", separator);
    jobledger::LogReportWriter writer;
    writer.SetUseUserItems(m->usesUserLogItems());
    for (int style : {1, 2}) {
      SetStyle(style);
      m = LoadedManager();
      ASSERT_EQ(RewriteNetwork(), 0);
      const int form = m->GetFileReportForm();
      jobledger::LogTable network;
      ASSERT_EQ(m->BuildNetworkLogTable(m->LogDeviceIds(), form, &network), 0);
      EXPECT_EQ(ReadFile(Devlog("printlog.csv")),
                with_cr_lf(writer.NetworkLogText(flags, form, m->logItems(), network)))
          << "style " << style << ", separator " << separator;
    }
    ASSERT_EQ(RewriteTally(), 0);
    jobledger::LogTable local;
    ASSERT_EQ(m->BuildLocalLogTable(&local), 0);
    EXPECT_EQ(ReadFile(User("tally/tallywaylog.csv")),
              with_cr_lf(writer.LocalLogText(flags, m->GetFileReportForm() & 1, m->logItems(),
                                             local)))
        << "separator " << separator;
  }
  const std::string tally_log = ReadFile(User("tally/tallywaylog.csv"));
  // What the odd fields become where a spreadsheet reads them.
  for (const char* field : {"\"a\"\"b\"", "\"'=1+2\"", "\"-5\"", "\"'-x\"", "\"'@z\"",
                            "\"stray\"\"q\"", "\"only one field\"", "\"cr inside\""})
    EXPECT_NE(tally_log.find(field), std::string::npos) << field;
  EXPECT_NE(tally_log.find("\"" + std::string(255, 'L') + "\""), std::string::npos);
  EXPECT_EQ(std::count(tally_log.begin(), tally_log.end(), '\n'),
            std::count(tally_log.begin(), tally_log.end(), '\r'));
  SetStyle(1);
  ASSERT_EQ(RewriteNetwork(), 0);
  const std::string history = ReadFile(Devlog("printlog.csv"));
  EXPECT_NE(history.find("\"x y z\""), std::string::npos);  // stored breaks as blanks
  EXPECT_NE(history.find("\"lf \",\"both \""), std::string::npos);
}

struct SeparatorFile {
  const char* name;
  const char* stored;
  const char* python;
};
void PrintTo(const SeparatorFile& c, std::ostream* out) { *out << c.name; }


class SeparatorFileTest : public LogFileTest, public ::testing::WithParamInterface<SeparatorFile> {};

TEST_P(SeparatorFileTest, EveryLogFileUsesTheRegistrySeparator) {
  plat::RegSetString(plat::Hive::LocalMachine, LogKey(), "CsvSeparatorCustom", GetParam().stored);
  MakeHistoryDevices(2);
  WriteFile(User("tally/printer.dat"), "NAME,IP_ADDRESS\r\n\"pc1\",\"127.0.0.1\"\r\n");
  const std::string separator = GetParam().python;
  auto expect_split = [&](const std::string& file) {
    const Records table = ReadBack("csv", file, separator);
    EXPECT_GE(table.size(), 2u) << file;
    // Split at the separator, not at commas.
    EXPECT_GT(table.empty() ? 0u : table[0].size(), 5u) << file;
    return table;
  };
  ASSERT_EQ(RewriteNetwork(), 0);
  expect_split(Devlog("printlog.csv"));
  ASSERT_EQ(RewriteTally(), 0);
  expect_split(User("tally/tallywaylog.csv"));
  ASSERT_EQ(DownloadLog(nullptr, {Device(1)}, 1), 0);  // style 1: the history layout
  const Records history = expect_split(User("deviceslog.csv"));
  ASSERT_EQ(history.size(), 6u);
  EXPECT_GT(history[3].size(), 10u);
  EXPECT_EQ(history[5].at(0), "2");
}

INSTANTIATE_TEST_SUITE_P(Registry, SeparatorFileTest,
                         ::testing::Values(SeparatorFile{"Semicolon", ";", ";"},
                                           SeparatorFile{"Tab", "\\t", "TAB"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LogFileTest, FileFormFollowsStyleAndColumnWithoutTheReflectFlags) {
  const int cases[][3] = {{1, 1, 2}, {1, 2, 3}, {2, 1, 0}, {2, 2, 1}, {3, 1, 0}, {1, 0, 0}};
  for (const auto& c : cases) {
    auto m = LoadedManager();
    Change(*m, [&](jobledger::LogSettings& s) {
      s.outputStyle = c[0];
      s.outputColumn = c[1];
      s.reflectStyle = 0;
      s.reflectColumn = 0;
    });
    EXPECT_EQ(m->GetFileReportForm(), c[2]) << c[0] << "," << c[1];
  }
}

}  // namespace
}  // namespace ledger_test
