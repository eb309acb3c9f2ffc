// paramtool as a process against the simulated fleet: exit codes, a page read with a table,
// a write with the guard, wait and no-answer objects, the SNMPv3 path and a read-modify-write
// round trip. Each test has its own installation; the catalog files copied into it get the
// few test items and pages these cases need.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "cache_file.h"
#include "platform/installation_access.h"
#include "tool_process.h"
#include "testsupport/device_lock.h"
#include "testsupport/fleet.h"

namespace paramtool {
namespace {

const char* const kPrinter = testfleet::AddressOf(1);
const char* const kMultifunction = testfleet::AddressOf(2);
const char* const kSilent = testfleet::SilentAddress();

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Catalog files may have CR LF line ends; added lines follow the file.
std::string WithLineEnds(const std::string& path, std::string lines) {
  if (ReadAll(path).find("\r\n") == std::string::npos) return lines;
  for (size_t p = lines.find('\n'); p != std::string::npos; p = lines.find('\n', p + 2)) {
    lines.insert(p, "\r");
  }
  return lines;
}

void Append(const std::string& path, const std::string& text) {
  const std::string lines = WithLineEnds(path, text);
  std::ofstream(path, std::ios::app) << lines;
}

// Inserts lines right after the first line that equals tag.
void InsertAfter(const std::string& path, const std::string& tag, const std::string& lines) {
  std::string text = ReadAll(path);
  const bool crlf = text.find("\r\n") != std::string::npos;
  const std::string end = crlf ? "\r\n" : "\n";
  const size_t at = text.find(tag + end);
  ASSERT_NE(at, std::string::npos) << path;
  const std::string added = WithLineEnds(path, lines);
  text.insert(at + tag.size() + end.size(), added);
  std::ofstream(path, std::ios::trunc) << text;
}

class ParamtoolProcess : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(install_.ok());
    user_ = install_.UserFolder();
    ::mkdir(user_.c_str(), plat::kInstallationFolderMode);
  }

  void RequireStack() {
    const std::string missing = tooltest::MissingLibrary(install_.folder());
    if (!missing.empty()) GTEST_SKIP() << missing << ".so is not staged yet";
  }

  // Test items in the copied catalog: a table page for network cards, guarded, waiting and
  // no-answer objects for devices.
  void AddTestCatalogItems() {
    const std::string catalog = install_.folder();
    Append(catalog + "DEVOID.dat",
           "<OID>\n9101,1.3.6.1.4.1.3791.2.3.4.6.4.0,6,0,13,0,0,testGuarded\nGuarded\n\n"
           "<OID>\n9102,1.3.6.1.4.1.3791.2.3.4.5.2.6.0,2,0,13,0,0,testWait\nWait\n\n"
           "<OID>\n9103,1.3.6.1.4.1.6947.2.4.4.3791.1.5.1.9.1,4,0,13,255,0,testNoAnswer\nNo answer\n\n"
           "<OID>\n9104,1.3.6.1.4.1.3791.2.3.4.2.3.0,2,0,13,0,0,testGuard\nGuard\n\n");
    InsertAfter(catalog + "nic/NIC4000.dat", "<Page>", "9,465,468\n");
  }

  // A cache file for a device that answered on IPv4 with SNMP version 1 (or SNMPv3).
  std::string WriteCache(int first_version, bool ipv4_reached, const char* model_text) {
    CacheFile cache;
    cache.firstVersion = static_cast<int16_t>(first_version);
    cache.blockSize = 10;
    cache.ipv4Reached = ipv4_reached ? 1 : 0;
    std::memcpy(cache.profile, profile_, sizeof(profile_));
    EXPECT_TRUE(cache.list.Allocate(4, 255));
    cache.list.itemIds() = {5014, 5001, 5018, 81};
    cache.list.kinds() = {0, 0, 0, 1};
    cache.list.statuses() = {0, 0, 0, 0};
    const char* values[] = {model_text, model_text, "", "4"};
    for (int i = 0; i < 4; ++i) {
      OidMessEntry& answer = cache.list.answers()[static_cast<size_t>(i)];
      std::strcpy(reinterpret_cast<char*>(answer.value), values[i]);
      answer.number = static_cast<int32_t>(std::strlen(values[i]));
      answer.type = SNMP_TYPE_OCTET_STRING;
    }
    const std::string name = "TMP_DEVOID_0001";
    EXPECT_EQ(WriteCacheFile(user_ + name, cache), 0);
    return name;
  }

  int Paramtool(std::vector<std::string> args) {
    args.insert(args.begin(), "paramtool.exe");
    return tooltest::RunTool(args);
  }

  plat::TestInstallation install_;
  std::string user_;
  uint8_t profile_[120] = {};
};

TEST_F(ParamtoolProcess, AnswersVersion) {
  // "-ver" wins over everything else on the line and needs no library.
  EXPECT_EQ(Paramtool({"-g", "-ver", "-f", "x"}), 0);
}

TEST_F(ParamtoolProcess, CommandLineExitCodes) {
  const struct {
    std::vector<std::string> args;
    int code;
  } cases[] = {
      {{"-pro", "-f", "r.dat", "-i", kPrinter}, -13},          // no -g / -s
      {{"-pro", "-g", "-f", "r.dat"}, -13},                     // no address
      {{"-pro", "-g", "-i", kPrinter}, -13},                    // no parameter file
      {{"-g", "-i", kPrinter}, 1},                              // the same without -pro
      {{"-pro", "-s", "-f", "missing.dat", "-i", kPrinter}, -12},
      {{"-s", "-f", "missing.dat", "-i", kPrinter}, 1},
      {{"-pro", "-s", "-f", "w.dat", "-i", kPrinter, "-p", "70736164"}, -13},  // inline secret
  };
  std::ofstream(user_ + "w.dat") << "16,9,0,x\n";
  for (const auto& c : cases) {
    EXPECT_EQ(Paramtool(c.args), c.code) << c.args[1] << " " << c.args[2];
  }
}

TEST_F(ParamtoolProcess, LibraryAndCacheFileExitCodes) {
  RequireStack();
  std::ofstream(user_ + "bad.x", std::ios::binary) << std::string("\xff\xfe", 2) << std::string(200, '\0');
  EXPECT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-x", "bad.x"}), -15);
  EXPECT_EQ(Paramtool({"-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-x", "bad.x"}), -15);
  EXPECT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-x", "none.x"}), -15);
  // A device the list does not know is reached as the protocol settings choose for a
  // device without a record: community access first.
  EXPECT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-id",
                       "QPA000000002501021ce0000001127000010001"}),
            0);
  EXPECT_EQ(Paramtool({"-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-id", "x"}), 0);
  const std::string cache = WriteCache(1, false, "Quenmar QP-2040dn");
  EXPECT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-x", cache}), -1);
}

TEST_F(ParamtoolProcess, PageReadWithMultiRowTable) {
  RequireStack();
  AddTestCatalogItems();
  const std::string cache = WriteCache(1, true, "Quenmar QM-4055ci");
  ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-np", "9", "-m", "2", "-i", kMultifunction,
                       "-x", cache}),
            0);
  EXPECT_EQ(ReadAll(user_ + "r.dat"),
            "465,0,1,office-net\n465,0,2,guest\n465,0,3,lab-adhoc\n"
            "468,0,1,6\n468,0,2,11\n468,0,3,36\n");
}

TEST_F(ParamtoolProcess, ReadModifyWriteRoundTrip) {
  RequireStack();
  const std::string cache = WriteCache(1, true, "Quenmar QP-2040dn");
  ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "before.dat", "-dp", "1", "-i", kPrinter, "-x", cache}), 0);
  const std::string before = ReadAll(user_ + "before.dat");
  ASSERT_NE(before.find("16,0,0,Floor 2\n"), std::string::npos) << before;

  std::ofstream(user_ + "send.dat") << "16,9,0,Room 4.12, east wing\n";
  ASSERT_EQ(Paramtool({"-pro", "-s", "-f", "send.dat", "-dp", "1", "-i", kPrinter, "-x", cache}), 0);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "16,0,0,Room 4.12, east wing\n");

  ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "after.dat", "-dp", "1", "-i", kPrinter, "-x", cache}), 0);
  EXPECT_NE(ReadAll(user_ + "after.dat").find("16,0,0,Room 4.12, east wing\n"), std::string::npos);
}

TEST_F(ParamtoolProcess, WriteWithGuardWaitAndUnsentLines) {
  RequireStack();
  AddTestCatalogItems();
  const std::string cache = WriteCache(1, true, "Quenmar QP-2040dn");
  std::ofstream(user_ + "send.dat") << "9101,9,0,7\n9102,9,0,1\n9101,9,0,\n77777,9,0,x\n9102,8,0,pw\n";
  ASSERT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kPrinter, "-x", cache}), 0);
  // Sent lines carry the result; an empty INTEGER and an unknown item keep their mode.
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9101,0,0,7\n9102,0,0,1\n9101,9,0,\n77777,9,0,x\n9102,8,0,pw\n");
  // A write that could send none of its lines is no success.
  std::ofstream(user_ + "send.dat", std::ios::trunc) << "9101,9,0,\n";
  ASSERT_EQ(Paramtool({"-s", "-ncd", "-f", "send.dat", "-i", kPrinter, "-x", cache}), 1);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9101,1,0,\n");  // without -pro: not sent is 1
  std::ofstream(user_ + "send.dat", std::ios::trunc) << "9101,9,0,\n";
  ASSERT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kPrinter, "-x", cache}), -16);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9101,9,0,\n");
}

TEST_F(ParamtoolProcess, NoAnswerAcceptedObject) {
  RequireStack();
  AddTestCatalogItems();
  const std::string cache = WriteCache(1, true, "Quenmar QP-2040dn");
  std::ofstream(user_ + "send.dat") << "9103,9,0,restart\n";
  ASSERT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kSilent, "-x", cache}), 0);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9103,0,0,restart\n");
  std::ofstream(user_ + "send.dat", std::ios::trunc) << "9101,9,0,5\n";
  EXPECT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kSilent, "-x", cache}), -1);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9101,-1,0,5\n");
}

// A device that refuses a value has answered: the refusal stands in the line (the agent's
// error status), the run ends as done, and the device is not taken for silent.
TEST_F(ParamtoolProcess, ARefusedSetIsARefusalNotSilence) {
  RequireStack();
  Append(install_.folder() + "DEVOID.dat",
         "<OID>\n9105,1.3.6.1.4.1.6947.2.4.3.6947.5.200.2.0,4,0,13,255,0,testReadOnly\nRead only\n\n");
  const std::string cache = WriteCache(1, true, "Quenmar QP-2040dn");
  std::ofstream(user_ + "send.dat") << "9105,9,0,changed\n";
  EXPECT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kPrinter, "-x", cache}), 0);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9105,2,0,changed\n");
  // Without a cache file too, in every access mode the device is asked in.
  std::ofstream(user_ + "send.dat", std::ios::trunc) << "9105,9,0,changed\n";
  EXPECT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kPrinter}), 0);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "9105,2,0,changed\n");
}

TEST_F(ParamtoolProcess, BadModeChangesNothing) {
  RequireStack();
  const std::string cache = WriteCache(1, true, "Quenmar QP-2040dn");
  std::ofstream(user_ + "send.dat") << "16,9,0,Elsewhere\n16,7,0,x\n";
  EXPECT_EQ(Paramtool({"-pro", "-s", "-ncd", "-f", "send.dat", "-i", kPrinter, "-x", cache}), -99);
  EXPECT_EQ(Paramtool({"-s", "-ncd", "-f", "send.dat", "-i", kPrinter, "-x", cache}), 0);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "16,9,0,Elsewhere\n16,7,0,x\n");
}

TEST_F(ParamtoolProcess, ReadResultFileIsOwnerOnly) {
  RequireStack();
  const std::string cache = WriteCache(1, true, "Quenmar QP-2040dn");
  ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-dp", "1", "-i", kPrinter, "-x", cache}), 0);
  struct stat info = {};
  ASSERT_EQ(stat((user_ + "r.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 077, 0u);
}

// The configurator reads and sends its pages without a cache file: the device's identity is
// then read from the device in the layout of the page's family. Every catalogued page of the
// fleet's devices that serve the whole catalog reads, the card's addresses as dotted text.
struct PageRead {
  const char* name;
  const char* personality;
  const char* family;   // "-dp", "-np", "-wp"
  const char* page;
  std::vector<std::string> items;   // item ids of the result lines, in order
};

void PrintTo(const PageRead& page, std::ostream* out) { *out << page.name; }

class CatalogPageRead : public ParamtoolProcess, public ::testing::WithParamInterface<PageRead> {};

TEST_P(CatalogPageRead, EveryItemOfThePageReads) {
  RequireStack();
  const PageRead& c = GetParam();
  const testfleet::Device& device = testfleet::TestFleet().Field(c.personality);
  ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", c.family, c.page, "-i", device.address, "-id",
                       device.serial}),
            0);
  std::vector<std::string> items;
  std::istringstream lines(ReadAll(user_ + "r.dat"));
  for (std::string line; std::getline(lines, line);) {
    items.push_back(line.substr(0, line.find(',')));
    EXPECT_EQ(line.substr(line.find(',') + 1, 2), "0,") << line;   // read, row 0
    if (items.back() == "12") {
      EXPECT_EQ(line, "12,0,0," + device.address);
    }
    if (items.back() == "13") {
      EXPECT_EQ(line, "13,0,0,255.0.0.0");
    }
  }
  EXPECT_EQ(items, c.items);
}

INSTANTIATE_TEST_SUITE_P(
    CompleteDevices, CatalogPageRead,
    ::testing::Values(
        PageRead{"PrinterPage1", "fullprinter", "-dp", "1", {"5000", "16", "5004"}},
        PageRead{"PrinterPage2", "fullprinter", "-dp", "2", {"5166", "204", "265"}},
        PageRead{"PrinterPage3", "fullprinter", "-dp", "3", {"296", "298"}},
        PageRead{"PrinterPage4", "fullprinter", "-dp", "4", {"5250", "5251"}},
        PageRead{"MultifunctionPage2", "fullmfp", "-dp", "2", {"5166", "204", "265"}},
        PageRead{"CardPage1", "fullmfp", "-np", "1", {"12", "13", "14", "15"}},
        PageRead{"CardPage2", "fullmfp", "-np", "2", {"414"}},
        PageRead{"CardPage4", "fullmfp", "-np", "4", {"470", "480", "481", "482"}},
        PageRead{"CardPage42", "fullmfp", "-np", "42", {"1000", "1001", "1004", "1014", "1015", "568"}},
        PageRead{"WirelessPage1", "fullmfp", "-wp", "1", {"460"}},
        PageRead{"WirelessPage2", "fullmfp", "-wp", "2",
                 {"423", "424", "426", "428", "430", "425", "462", "611", "568", "2002", "2004", "2005", "2006"}},
        PageRead{"WirelessPage5", "fullmfp", "-wp", "5",
                 {"511", "512", "513", "515", "516", "518", "519", "521", "522", "2003", "607"}}),
    [](const ::testing::TestParamInfo<PageRead>& info) { return std::string(info.param.name); });

// A page sent as the configurator sends it (no cache file) reaches the device: the next read
// gives the new values. Before, a device page other than 1 was looked up with the card
// list's answers, found no model file and sent nothing.
TEST_F(ParamtoolProcess, PagesSentAsTheConfiguratorSendsThemChangeTheDevice) {
  RequireStack();
  const struct {
    const char* personality;
    const char* family;
    const char* page;
    const char* lines;
  } cases[] = {
      {"fullprinter", "-dp", "2", "204,9,0,15\n265,9,0,0\n"},
      {"fullprinter", "-dp", "3", "296,9,0,1\n"},
      {"fullmfp", "-wp", "2", "423,9,0,lab-net\n428,9,0,1\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.personality) + " " + c.family + " " + c.page);
    const testfleet::Device& device = testfleet::TestFleet().Field(c.personality);
    testsupport::DeviceLock lock(device.address);  // other suites write these settings too
    std::ofstream(user_ + "send.dat", std::ios::trunc) << c.lines;
    ASSERT_EQ(Paramtool({"-pro", "-s", "-f", "send.dat", c.family, c.page, "-i", device.address,
                         "-id", device.serial}),
              0);
    std::string sent = c.lines;
    for (size_t at = sent.find(",9,"); at != std::string::npos; at = sent.find(",9,", at)) {
      sent.replace(at, 3, ",0,");
    }
    EXPECT_EQ(ReadAll(user_ + "send.dat"), sent);
    ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", c.family, c.page, "-i", device.address,
                         "-id", device.serial}),
              0);
    const std::string read = ReadAll(user_ + "r.dat");
    std::istringstream lines(sent);
    for (std::string line; std::getline(lines, line);) {
      EXPECT_NE(read.find(line + "\n"), std::string::npos) << line << "\n" << read;
    }
  }
}

// The item ids of each page's send orders in a catalog file: {page, {item ids}}.
std::map<std::string, std::set<std::string>> SendOrderItems(const std::string& path) {
  std::map<std::string, std::set<std::string>> items;
  std::istringstream lines(ReadAll(path));
  bool in_section = false;
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (!line.empty() && line[0] == '<') {
      in_section = line == "<SendOrder>";
      continue;
    }
    if (!in_section || line.empty()) continue;
    std::istringstream fields(line);
    std::string page, letter;
    std::getline(fields, page, ',');
    std::getline(fields, letter, ',');
    for (std::string id; std::getline(fields, id, ',');) items[page].insert(id);
  }
  return items;
}

// Every send order of the network card's and the wireless settings' pages, sent to the
// device that serves its whole catalog with the values read from it, as the configurator
// sends them: every item is accepted. A send order's group goes to the device in one
// request, so one item whose object the device does not serve, or serves read-only, fails
// the whole group.
TEST_F(ParamtoolProcess, EverySendOrderOfTheCardAndWirelessPagesIsAccepted) {
  RequireStack();
  const testfleet::Device& device = testfleet::TestFleet().Field("fullmfp");
  testsupport::DeviceLock lock(device.address);  // other suites write these settings too
  const struct {
    const char* family;
    const char* file;
  } families[] = {{"-np", "nic/NIC5100.dat"}, {"-wp", "wnc/WNC0100.dat"}};
  for (const auto& f : families) {
    const auto orders = SendOrderItems(install_.folder() + f.file);
    size_t pages_sent = 0;
    for (const auto& [page, ids] : orders) {
      SCOPED_TRACE(std::string(f.file) + " page " + page);
      ASSERT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", f.family, page, "-i", device.address, "-id",
                           device.serial}),
                0);
      std::string sent, sending;
      std::istringstream lines(ReadAll(user_ + "r.dat"));
      for (std::string line; std::getline(lines, line);) {
        const size_t mode = line.find(',') + 1;
        ASSERT_EQ(line.substr(mode, 2), "0,") << line;
        if (ids.count(line.substr(0, mode - 1)) == 0) continue;
        sent += line + "\n";
        sending += line.replace(mode, 1, "9") + "\n";
      }
      // An item the card's capabilities leave off its page (341 of page 2) is not shown.
      if (sending.empty()) continue;
      ++pages_sent;
      std::ofstream(user_ + "send.dat", std::ios::trunc) << sending;
      ASSERT_EQ(Paramtool({"-pro", "-s", "-f", "send.dat", f.family, page, "-i", device.address, "-id",
                           device.serial}),
                0);
      EXPECT_EQ(ReadAll(user_ + "send.dat"), sent);
    }
    EXPECT_GE(pages_sent, 2u) << f.file;
  }
}

// A write of a page the device's model does not have sends none of its lines: that is no
// success, and the file stays as it was.
TEST_F(ParamtoolProcess, WriteOfAPageWithoutItemsIsNoSuccess) {
  RequireStack();
  const testfleet::Device& device = testfleet::TestFleet().Field("fullprinter");
  std::ofstream(user_ + "send.dat") << "204,9,0,1\n";
  EXPECT_EQ(Paramtool({"-pro", "-s", "-f", "send.dat", "-dp", "9", "-i", device.address}), -16);
  EXPECT_EQ(Paramtool({"-s", "-f", "send.dat", "-dp", "9", "-i", device.address}), 1);
  EXPECT_EQ(ReadAll(user_ + "send.dat"), "204,9,0,1\n");
  // A read of such a page has nothing to report.
  EXPECT_EQ(Paramtool({"-pro", "-g", "-f", "r.dat", "-dp", "9", "-i", device.address}), 0);
  EXPECT_EQ(ReadAll(user_ + "r.dat"), "");
}

}  // namespace
}  // namespace paramtool
