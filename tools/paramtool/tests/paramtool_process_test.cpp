// paramtool as a process against the simulated fleet: exit codes, a page read with a table,
// a write with the guard, wait and no-answer objects, the SNMPv3 path, a read-modify-write
// round trip, and every catalog item of the complete devices read from and sent to the
// device's own object. Each test has its own installation; the catalog files copied into it
// get the few test items and pages these cases need.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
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
#include "testsupport/net_snmp.h"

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
  testsupport::DeviceLock lock(device.address);   // other tests change the card's address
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

// ---- The catalog's items against the objects the devices hold them in ----

// Where the complete devices hold each item of their catalog pages, as the simulator serves
// them (sim/personalities.py, sim/README.md): the object of a single value, or the column of a
// table, whose rows the read's row keys name. Written down here, not taken from the catalog,
// so that an item that points at another object of the device shows.
struct PageObjects {
  const char* personality;
  const char* family;
  const char* page;
  std::vector<std::pair<int, std::string>> objects;   // item, object
};

std::vector<PageObjects> CompleteDevicePages() {
  const std::string mib2 = "1.3.6.1.2.1.1", maker = "1.3.6.1.4.1.6947.2.4.3";
  const std::string settings = maker + ".6947.5", guard = settings + ".102", panel = settings + ".35";
  const std::string card = maker + ".3791.5", server = "1.3.6.1.4.1.3791.2.3.4";
  const std::vector<std::pair<int, std::string>> general = {
      {5000, mib2 + ".5.0"}, {16, mib2 + ".6.0"}, {5004, mib2 + ".4.0"}};
  const std::vector<std::pair<int, std::string>> device_settings = {
      {5166, settings + ".33.24.0"}, {204, settings + ".33.4.0"}, {265, settings + ".33.5.0"}};
  const std::vector<std::pair<int, std::string>> security = {{296, settings + ".33.6.0"}, {298, settings + ".33.7.0"}};
  std::vector<PageObjects> pages;
  for (const char* personality : {"fullprinter", "fullmfp"}) {
    const bool mfp = std::string(personality) == "fullmfp";
    auto first = general;
    if (mfp) first.push_back({20018, "1.3.6.1.4.1.6947.2.3.9.4.2.1.5.5.11.0"});   // the supply block
    pages.push_back({personality, "-dp", "1", first});
    pages.push_back({personality, "-dp", "2", device_settings});
    pages.push_back({personality, "-dp", "3", security});
    std::vector<std::pair<int, std::string>> mail = {{5250, maker + ".99.2.5.1.2.1"}, {5251, maker + ".99.2.5.1.2.2"}};
    if (mfp) mail.push_back({5260, settings + ".33.20.0"});   // the device clock
    pages.push_back({personality, "-dp", "4", mail});
    // The network card: address settings, protocols, 802.1x, mail, notifications, LDAP and
    // the IPv4 filter with the card's passwords.
    pages.push_back({personality, "-np", "1",
                     {{12, server + ".5.2.3.0"}, {13, server + ".5.2.4.0"}, {14, server + ".5.2.5.0"},
                      {15, server + ".5.2.6.0"}}});
    pages.push_back({personality, "-np", "2", {{341, card + ".2.6.0"}, {414, card + ".1.14.0"}}});
    pages.push_back({personality, "-np", "42",
                     {{1000, card + ".6.1.0"}, {1001, card + ".6.2.0"}, {1004, card + ".6.3.0"},
                      {1014, card + ".6.4.0"}, {1015, card + ".6.5.0"}, {568, card + ".6.6.0"}}});
    pages.push_back({personality, "-np", "4",
                     {{470, card + ".7.1.0"}, {480, card + ".7.10.0"}, {481, card + ".7.11.0"},
                      {482, card + ".7.12.0"}, {621, card + ".3.621.0"}}});
    pages.push_back({personality, "-np", "12",
                     {{65, card + ".3.65.0"}, {66, card + ".3.66.0"}, {67, card + ".3.67.0"}, {68, card + ".3.68.0"}}});
    pages.push_back({personality, "-np", "22", {{129, card + ".3.129.0"}, {130, card + ".3.130.0"}}});
    pages.push_back({personality, "-np", "37",
                     {{357, card + ".3.357.0"}, {353, card + ".3.353.0"}, {362, card + ".3.362.0"},
                      {363, card + ".3.363.0"}, {364, card + ".3.364.0"}, {365, card + ".3.365.0"}}});
    pages.push_back({personality, "-np", "38",
                     {{293, card + ".3.293.0"}, {294, card + ".3.294.0"}, {76, card + ".3.76.0"},
                      {79, card + ".3.79.0"}, {78, card + ".3.78.0"}}});
  }
  // The printer's user function guard (first generation) and its scanner form (third).
  pages.push_back({"fullprinter", "-dp", "13",
                   {{5186, guard + ".51.0"}, {5187, guard + ".52.0"}, {5188, guard + ".53.1"},
                    {5189, guard + ".54.1"}, {5190, guard + ".55.0"}, {5191, guard + ".56.1"},
                    {5192, guard + ".57.1"}, {5193, guard + ".58.1"}, {5194, guard + ".59.1"}}});
  pages.push_back({"fullprinter", "-dp", "29",
                   {{338, guard + ".92.0"}, {5219, guard + ".13.1"}, {336, guard + ".89.1"},
                    {282, guard + ".70.1"}, {284, guard + ".72.1"}, {335, guard + ".90.1"},
                    {337, guard + ".91.0"}, {299, guard + ".3.0"}, {289, guard + ".77.1"},
                    {290, guard + ".78.1"}, {291, guard + ".79.1"}, {292, guard + ".80.1"},
                    {293, guard + ".81.0"}}});
  // The multifunction device's operation panel, stored and secure jobs, its guard (second and
  // third generation) and its clock page.
  pages.push_back({"fullmfp", "-dp", "15",
                   {{5399, panel + ".2.0"}, {5398, panel + ".1.0"}, {5167, settings + ".33.17.0"},
                    {5400, panel + ".3.0"}, {5401, panel + ".4.0"}, {5402, panel + ".11.0"},
                    {5338, panel + ".5.0"}, {5339, panel + ".6.0"}, {20055, panel + ".7.0"}}});
  pages.push_back({"fullmfp", "-dp", "25", {{312, panel + ".10.0"}, {311, panel + ".9.0"}, {310, panel + ".8.0"}}});
  const std::vector<std::pair<int, std::string>> public_counters = {
      {5227, guard + ".20.0"}, {5228, guard + ".21.0"}, {5229, guard + ".22.0"}, {5230, guard + ".23.0"},
      {5231, guard + ".24.0"}, {5232, guard + ".25.0"}};
  const std::vector<std::pair<int, std::string>> counter_reset = {
      {5245, guard + ".39.0"}, {5247, guard + ".40.0"}, {5248, guard + ".41.0"}, {5246, guard + ".42.0"}};
  std::vector<std::pair<int, std::string>> second = {
      {5217, guard + ".11.0"}, {5218, guard + ".12.0"}, {5219, guard + ".13.1"}, {5220, guard + ".14.1"},
      {5221, guard + ".1.0"},  {5222, guard + ".15.1"}, {5223, guard + ".16.1"}, {5224, guard + ".17.1"},
      {5225, guard + ".18.1"}, {5226, guard + ".19.0"}, {5233, guard + ".26.1"}, {5234, guard + ".27.1"},
      {5235, guard + ".28.1"}, {5236, guard + ".29.1"}, {5237, guard + ".30.1"}, {5238, guard + ".31.1"},
      {5239, guard + ".32.0"}, {199, guard + ".33.0"},  {5240, guard + ".34.0"}, {5241, guard + ".35.1"},
      {5242, guard + ".36.1"}, {5243, guard + ".37.1"}, {200, guard + ".38.1"}};
  std::vector<std::pair<int, std::string>> third = {
      {301, guard + ".87.0"},  {5219, guard + ".13.1"}, {5220, guard + ".14.1"}, {282, guard + ".70.1"},
      {283, guard + ".71.1"},  {284, guard + ".72.1"},  {285, guard + ".73.1"},  {286, guard + ".74.1"},
      {287, guard + ".75.1"},  {288, guard + ".76.1"},  {294, guard + ".82.1"},  {295, guard + ".83.1"},
      {297, guard + ".2.0"},   {299, guard + ".3.0"},   {289, guard + ".77.1"},  {290, guard + ".78.1"},
      {342, guard + ".85.1"},  {5316, settings + ".101.1.0"}, {343, guard + ".86.0"}, {291, guard + ".79.1"},
      {309, guard + ".84.1"},  {5366, guard + ".88.1"}, {292, guard + ".80.1"},  {293, guard + ".81.0"}};
  for (auto* list : {&second, &third}) {
    list->insert(list->end(), public_counters.begin(), public_counters.end());
    list->insert(list->end(), counter_reset.begin(), counter_reset.end());
  }
  pages.push_back({"fullmfp", "-dp", "26", second});
  pages.push_back({"fullmfp", "-dp", "23", third});
  pages.push_back({"fullmfp", "-dp", "27",
                   {{63, settings + ".33.21.0"}, {5261, settings + ".33.22.0"}, {5263, settings + ".33.25.0"},
                    {5264, settings + ".33.26.0"}, {5262, settings + ".33.27.1"}}});
  // The wireless card.
  pages.push_back({"fullmfp", "-wp", "1", {{460, card + ".8.4.0"}}});
  pages.push_back({"fullmfp", "-wp", "2",
                   {{423, card + ".9.1.0"}, {424, card + ".9.2.0"}, {426, card + ".9.9.0"}, {428, card + ".9.3.0"},
                    {430, card + ".9.4.0"}, {425, card + ".9.5.0"}, {462, card + ".8.1.0"}, {611, card + ".9.13.0"},
                    {568, card + ".6.6.0"}, {2002, card + ".9.7.0"}, {2004, card + ".9.10.0"},
                    {2005, card + ".9.11.0"}, {2006, card + ".9.12.0"}}});
  pages.push_back({"fullmfp", "-wp", "5",
                   {{511, card + ".10.1.0"}, {512, card + ".10.2.0"}, {513, card + ".10.3.0"}, {515, card + ".10.4.0"},
                    {516, card + ".10.5.0"}, {518, card + ".10.6.0"}, {519, card + ".10.7.0"}, {521, card + ".10.8.0"},
                    {522, card + ".10.9.0"}, {2003, card + ".9.6.0"}, {607, card + ".9.8.0"}}});
  return pages;
}

// Items whose objects the devices let a test write but that the configurator only reads:
// the capacities (user rows and entries) and the e-mail length switch the guard dialogs read,
// the mail test's and the wireless search's buttons, the update permission, whether the card
// allows ad hoc networks, and whether its wireless interface is on.
const std::set<int> kReadNotSent = {5190, 5221, 297, 299, 337, 343, 470, 462, 5316, 611, 460};

// The card's address, which every status check of the device takes the address of its record
// from: changed for a moment, a check that other tests run meanwhile would list the device
// under another address. It is sent with the rest of its page, but not changed.
const std::set<int> kSentUnchanged = {12};

// One line of a parameter file: item, mode, row key, value.
struct ParameterLine {
  std::string item, mode, row, value;
  std::string Text() const { return item + "," + mode + "," + row + "," + value; }
};

std::vector<ParameterLine> ParameterLines(const std::string& text) {
  std::vector<ParameterLine> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    ParameterLine p;
    std::istringstream fields(line);
    std::getline(fields, p.item, ',');
    std::getline(fields, p.mode, ',');
    std::getline(fields, p.row, ',');
    std::getline(fields, p.value);
    lines.push_back(p);
  }
  return lines;
}

// A device's records as the fleet serves them (records/device<number>.snmprec): object, the
// tag and the value or behaviour.
std::map<std::string, std::pair<std::string, std::string>> DeviceRecords(const testfleet::Device& device) {
  std::map<std::string, std::pair<std::string, std::string>> records;
  std::ifstream in(testfleet::StateFolder() + "/records/device" + std::to_string(device.number) + ".snmprec");
  for (std::string line; std::getline(in, line);) {
    const size_t a = line.find('|'), b = line.find('|', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    records[line.substr(0, a)] = {line.substr(a + 1, b - a - 1), line.substr(b + 1)};
  }
  return records;
}

// The values the device holds in the objects, read with net-snmp: octets as lower-case hex
// digits, other values as net-snmp prints them (an empty text for an object it has not).
std::map<std::string, std::string> DeviceHolds(const testfleet::Device& device, const std::vector<std::string>& oids) {
  std::map<std::string, std::string> held;
  for (size_t at = 0; at < oids.size(); at += 40) {
    const std::vector<std::string> some(oids.begin() + static_cast<std::ptrdiff_t>(at),
                                        oids.begin() + static_cast<std::ptrdiff_t>(std::min(at + 40, oids.size())));
    std::string out;
    EXPECT_EQ(testsupport::NetSnmp("snmpget", device, some, &out, "-Oqnx"), 0) << out;
    std::string oid, value;
    const auto keep = [&] {
      if (oid.empty()) return;
      const bool octets = value.size() >= 2 && value.front() == '"';
      std::string digits;
      for (char c : value) {
        if (octets && std::isxdigit(static_cast<unsigned char>(c))) digits += static_cast<char>(std::tolower(c));
      }
      held[oid.substr(1)] = octets ? digits : value.find("No Such") == std::string::npos ? value : "";
    };
    std::istringstream lines(out);
    for (std::string line; std::getline(lines, line);) {
      if (!line.empty() && line[0] == '.') {
        keep();
        const size_t blank = line.find(' ');
        oid = line.substr(0, blank);
        value = blank == std::string::npos ? "" : line.substr(blank + 1);
      } else {
        value += " " + line;   // a long octet string goes on over several lines
      }
    }
    keep();
  }
  return held;
}

std::string HexOf(const std::string& text) {
  std::string hex;
  char two[3];
  for (unsigned char c : text) {
    std::snprintf(two, sizeof two, "%02x", c);
    hex += two;
  }
  return hex;
}

// Whether a value of a parameter file is what the device holds: the same number or address,
// or the same octets, given as text or as hex digits.
bool Holds(const std::string& held, const std::string& value) {
  return held == value || held == HexOf(value);
}

// Another value of the object's type, of the same length for octets (a PIN stays four digits).
// The snmprec type of a record's tag: "2" INTEGER, "4" OCTET STRING, "64" IpAddress.
std::string TypeOf(const std::string& tag) { return tag.substr(0, tag.find_first_of(":x")); }

std::string ChangedValue(const std::string& tag, const std::string& held, const std::string& value) {
  const std::string type = TypeOf(tag);
  if (type == "2") return std::to_string(std::stoll(value) + 1);
  if (type == "64") {
    const size_t dot = value.rfind('.');
    return value.substr(0, dot + 1) + std::to_string((std::stoi(value.substr(dot + 1)) + 1) % 256);
  }
  if (value.empty()) return "z";
  std::string changed = value;
  char& last = changed.back();
  const bool hex = held == value;   // the file carries the octets as hex digits (never empty here)
  if (hex) {
    last = last == '0' ? '1' : '0';
  } else if (std::isdigit(static_cast<unsigned char>(last))) {
    last = static_cast<char>('0' + (last - '0' + 1) % 10);
  } else {
    last = last == 'z' ? 'y' : 'z';
  }
  return changed;
}

// Every item of every catalog page of the complete devices, read as the configurator reads it
// (one run a page), is what the device holds in the item's own object, row by row. Every item
// whose object the device lets write is sent with its page (the configurator sends only what a
// page's send order names): the device then holds the new value in that object, and again the
// old one once the page's first values are sent back.
TEST_F(ParamtoolProcess, EveryCatalogItemOfTheCompleteDevicesIsItsObjectOnTheDevice) {
  RequireStack();
  const testfleet::Fleet& fleet = testfleet::TestFleet();
  testsupport::DeviceLock lock_printer(fleet.Field("fullprinter").address);
  testsupport::DeviceLock lock_mfp(fleet.Field("fullmfp").address);
  for (const PageObjects& page : CompleteDevicePages()) {
    SCOPED_TRACE(std::string(page.personality) + " " + page.family + " " + page.page);
    const testfleet::Device& device = fleet.Field(page.personality);
    const auto records = DeviceRecords(device);
    const std::map<int, std::string> objects(page.objects.begin(), page.objects.end());
    const auto run = [&](const char* mode, const char* file) {
      return Paramtool({"-pro", mode, "-f", file, page.family, page.page, "-i", device.address, "-id", device.serial});
    };
    ASSERT_EQ(run("-g", "r.dat"), 0);
    const std::vector<ParameterLine> read = ParameterLines(ReadAll(user_ + "r.dat"));
    // The object of each line: the item's object, and below a table's column the row.
    std::vector<std::string> oids;
    for (const ParameterLine& line : read) {
      const int item = std::stoi(line.item);
      ASSERT_EQ(objects.count(item), 1u) << "an item the page does not have: " << line.Text();
      oids.push_back(objects.at(item) + (line.row == "0" ? "" : "." + line.row));
    }
    const auto held = DeviceHolds(device, oids);
    for (size_t i = 0; i < read.size(); ++i) {
      EXPECT_TRUE(Holds(held.at(oids[i]), read[i].value))
          << read[i].Text() << ": the device holds " << held.at(oids[i]) << " in " << oids[i];
    }
    // Every item the device lets write is in the page's send order, which the configurator
    // sends by (the first line of each, with another value).
    const std::string family = page.family;
    const std::string catalog = family == "-np"   ? "nic/NIC5100.dat"
                                : family == "-wp" ? "wnc/WNC0100.dat"
                                : std::string(page.personality) == "fullmfp" ? "dev/QM4055"
                                                                             : "dev/QP2040";
    const std::set<std::string> send_order = SendOrderItems(install_.folder() + catalog)[page.page];
    std::string sending, sent, restoring;
    std::vector<std::pair<std::string, std::string>> changed;   // object, value the device must hold
    std::set<int> done;
    for (size_t i = 0; i < read.size(); ++i) {
      const int item = std::stoi(read[i].item);
      const auto record = records.find(oids[i]);
      if (record == records.end() || record->second.second.rfind("mode=rw", 0) != 0) continue;
      if (kReadNotSent.count(item) != 0 || !done.insert(item).second) continue;
      EXPECT_EQ(send_order.count(read[i].item), 1u) << "item " << item << " of object " << oids[i] << " in " << catalog;
      const std::string value = kSentUnchanged.count(item) != 0
                                    ? read[i].value
                                    : ChangedValue(record->second.first, held.at(oids[i]), read[i].value);
      sending += ParameterLine{read[i].item, "9", read[i].row, value}.Text() + "\n";
      sent += ParameterLine{read[i].item, "0", read[i].row, value}.Text() + "\n";
      restoring += ParameterLine{read[i].item, "9", read[i].row, read[i].value}.Text() + "\n";
      // What the device must then hold: octets as hex digits, a number or address as it is.
      const bool octets = TypeOf(record->second.first) == "4";
      const bool hex = !read[i].value.empty() && held.at(oids[i]) == read[i].value;
      changed.emplace_back(oids[i], octets && !hex ? HexOf(value) : value);
    }
    if (sending.empty()) continue;
    std::ofstream(user_ + "send.dat", std::ios::trunc) << sending;
    ASSERT_EQ(run("-s", "send.dat"), 0);
    EXPECT_EQ(ReadAll(user_ + "send.dat"), sent) << "every line sent";
    std::vector<std::string> changed_oids;
    for (const auto& [oid, value] : changed) changed_oids.push_back(oid);
    auto now = DeviceHolds(device, changed_oids);
    for (const auto& [oid, value] : changed) EXPECT_EQ(now.at(oid), value) << oid;
    std::ofstream(user_ + "send.dat", std::ios::trunc) << restoring;
    ASSERT_EQ(run("-s", "send.dat"), 0);
    now = DeviceHolds(device, changed_oids);
    for (size_t i = 0, k = 0; i < read.size() && k < changed.size(); ++i) {
      if (oids[i] != changed[k].first) continue;
      EXPECT_TRUE(Holds(now.at(oids[i]), read[i].value)) << oids[i] << " is back at " << read[i].value;
      ++k;
    }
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
