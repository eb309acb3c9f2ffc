// The OID catalogue against the shipped "DEVOID.dat", "NICOID.dat" and "SYSOID.dat", and
// the shared block that processes share.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <vector>

#include "catalog_test_support.h"
#include "platform/process.h"
#include "platform/shared_block.h"

namespace {

using catalog_test::CatalogInstallation;
using catalog_test::WriteCatalogFile;

class OidCatalogue : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(catalog_.ok()); }

  std::string DevOid(int item) {
    auto size_of = catalog_.Export<Get_DevOidDataSize_Fn>("Get_DevOidDataSize");
    auto data_of = catalog_.Export<Get_DevOidData_Fn>("Get_DevOidData");
    int32_t size = 0;
    if (size_of(item, &size) != 0) return "-1";
    std::vector<char> text(size);
    int32_t a = 0, b = 0, c = 0;
    if (data_of(item, size, text.data(), &a, &b, &c) != 0) return "-1";
    return text.data();
  }

  // The answer of a second process for one device item.
  std::string ProbeDevOid(int item) {
    std::string result = catalog_.folder() + "probe.txt";
    plat::ProcessHandle process;
    if (plat::StartProcess({OIDCATALOG_PROBE, std::to_string(item), result}, &process) != 0) return "start";
    int code = -1;
    plat::WaitProcess(&process, 20000, &code);
    std::ifstream in(result);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }

  CatalogInstallation catalog_;
};

// Every item of the poll table, the short request lists and the log manager's identity list
// resolves to an object identifier short enough for a poll request entry.
TEST_F(OidCatalogue, PollItemsResolve) {
  const int device_items[] = {5008, 5000, 5007, 20031, 5001, 5014, 16, 5018, 5004, 5105,
                              5077, 5078, 5065, 5081, 20005, 5079, 5080, 5092, 5091, 5019,
                              5010, 5130, 5131, 5022, 5021, 20017, 5002, 5003, 5026, 5163,
                              5164, 5166, 5167, 5177, 5184, 5020, 204, 5316, 265, 296,
                              298, 322, 5344, 332, 153};
  const int card_items[] = {4,   12,  81,  3,   82,  432, 223, 264, 217, 218, 414, 431,
                            10,  5,   36,  49,  34,  22,  27,  51,  39,  58,  60,  83,
                            74,  222, 224, 246, 263, 266, 286, 289, 325, 341, 342, 401,
                            402, 374, 366, 386, 338, 421, 415, 422, 498, 497, 552, 533,
                            555, 566, 602, 612, 621, 625, 190, 630, 631};
  auto dev_size = catalog_.Export<Get_DevOidDataSize_Fn>("Get_DevOidDataSize");
  auto nic_size = catalog_.Export<Get_NicOidDataSize_Fn>("Get_NicOidDataSize");
  for (int item : device_items) {
    int32_t size = 0;
    EXPECT_EQ(dev_size(item, &size), 0) << item;
    EXPECT_GT(size, 1) << item;
    EXPECT_LE(size, 64) << item;
  }
  for (int id = 20065; id <= 20106; ++id) {
    int32_t size = 0;
    EXPECT_EQ(dev_size(id, &size), 0) << id;
  }
  for (int item : card_items) {
    int32_t size = 0;
    EXPECT_EQ(nic_size(item, &size), 0) << item;
    EXPECT_LE(size, 64) << item;
  }
}

TEST_F(OidCatalogue, ItemRequestsAndTheirEdgeCases) {
  EXPECT_EQ(DevOid(5000), "1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(DevOid(20075), "1.3.6.1.2.1.43.7.1.1.4.1.1");

  auto dev_size = catalog_.Export<Get_DevOidDataSize_Fn>("Get_DevOidDataSize");
  int32_t size = 99;
  EXPECT_EQ(dev_size(77777, &size), -1);
  EXPECT_EQ(size, 0);  // unknown items report the size 0

  // A buffer shorter than the text gets as much as fits, terminated.
  auto dev_data = catalog_.Export<Get_DevOidData_Fn>("Get_DevOidData");
  char small[6];
  int32_t kind = 0, levels = 0, type = 0;
  EXPECT_EQ(dev_data(5000, sizeof small, small, &kind, &levels, &type), 0);
  EXPECT_STREQ(small, "1.3.6");
  EXPECT_EQ(kind, 4);
  EXPECT_EQ(levels, 0);

  auto oid_type = catalog_.Export<Get_OidType_Fn>("Get_OidType");
  OidTypeInfo info{};
  EXPECT_EQ(oid_type(1, 465, &info), 0);
  EXPECT_EQ(info.itemId, 465u);
  EXPECT_EQ(info.secondNumber, 1);  // a table column: one index level
  EXPECT_EQ(oid_type(2, 465, &info), -1);
  EXPECT_EQ(oid_type(0, 465, &info), -1);  // a card item is not a device item

  auto sys_size = catalog_.Export<Get_SysOidDataSize_Fn>("Get_SysOidDataSize");
  auto sys_data = catalog_.Export<Get_SysOidData_Fn>("Get_SysOidData");
  EXPECT_EQ(sys_size(5, &size), 0);
  EXPECT_EQ(size, 18);
  char text[64] = {};
  int32_t number = 0;
  EXPECT_EQ(sys_data(5, sizeof text, text, &number), 0);
  EXPECT_STREQ(text, "1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(number, 4);
  EXPECT_EQ(sys_data(5, 10, text, &number), -1);  // does not fit: passed over
}

TEST_F(OidCatalogue, SettingTextsBySelector) {
  auto info_size = catalog_.Export<Get_SettingInfoSize_Fn>("Get_SettingInfoSize");
  auto info = catalog_.Export<Get_SettingInfo_Fn>("Get_SettingInfo");
  struct Case {
    int selector;
    int result;
    const char* text;
  } cases[] = {
      {0, 0, "5166,1.3.6.1.4.1.6947.2.4.3.6947.5.33.24.0,2,0,4,0,0,colourMode\r\n"},
      {1, 0, "5166,1.3.6.1.4.1.6947.2.4.3.6947.5.33.24.0,2,0,4,0,0,colourMode\r\n"},
      {2, 0, "Colour Mode,2,Monochrome,0,Colour,1\r\n"},
      {3, 0, "Colour Mode,2,Monochrome,0,Colour,1\r\n"},
      {4, 0, "\r\n"},  // no third line: CR LF alone
      {7, 0, "\r\n"},
      {8, -1, ""},
  };
  for (const Case& c : cases) {
    int32_t size = 0;
    EXPECT_EQ(info_size(0, 5166, c.selector, &size), c.result) << c.selector;
    if (c.result != 0) continue;
    EXPECT_EQ(size, static_cast<int32_t>(strlen(c.text) + 1)) << c.selector;
    std::vector<char> buffer(size);
    EXPECT_EQ(info(0, 5166, c.selector, size, buffer.data()), 0);
    EXPECT_STREQ(buffer.data(), c.text);
    EXPECT_EQ(info(0, 5166, c.selector, size - 1, buffer.data()), -1);  // one byte short
  }
}

TEST_F(OidCatalogue, ElementLists) {
  auto count_of = catalog_.Export<Get_NumOfElement_Fn>("Get_NumOfElement");
  auto list_of = catalog_.Export<Get_ListOfElement_Fn>("Get_ListOfElement");
  int32_t count = 0;
  EXPECT_EQ(count_of(1, 428, &count), 0);
  EXPECT_EQ(count, 4);
  ASSERT_EQ(list_of(1, 428, nullptr), 4);
  OidElementEntry entries[4] = {};
  EXPECT_EQ(list_of(1, 428, entries), 0);
  EXPECT_STREQ(entries[0].label, "Open System");
  EXPECT_EQ(entries[3].value, 17);
  EXPECT_STREQ(entries[3].valueText, "17");  // the last value stops at the line end
  EXPECT_STREQ(entries[3].label, "WPA2-Enterpr");  // labels keep 12 characters
  // A type without an element list.
  EXPECT_EQ(count_of(0, 5000, &count), -1);
  EXPECT_EQ(list_of(0, 5000, nullptr), -1);
}

// A type-4 item whose element text is x,2,A1,1,A2,2 has two elements.
TEST(OidCatalogueFiles, ElementTextOfTheTypeTable) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  WriteCatalogFile(installation.folder() + "DEVOID.dat",
                   "<OID>\n1,1.3.6.1.2.1.1.1.0,4,0,4,0,0,one\nx,2,A1,1,A2,2\n\n"
                   "<OID>\n2,1.3.6.1.2.1.1.2.0,4,0,34,0,0,two\nt,2,skip1,skip2,3,a,7,b,8,c,9\n\n"
                   "<OID>\n3,1.3.6.1.2.1.1.3.0,4,0,36,0,0,three\nt,1,skip,on,1,off,0\n"
                   "<OID>\n4,1.3.6.1.2.1.1.4.0,4,0,4,0,0,broken\nt,3,a,1,b\n\n"
                   "<OID>\n1,1.3.6.1.2.1.1.9.0,4,0,4,0,0,second copy\n\n");
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  ASSERT_NE(module, nullptr);
  auto list_of = reinterpret_cast<Get_ListOfElement_Fn>(plat::GetLibraryExport(module, "Get_ListOfElement"));
  auto dev_data = reinterpret_cast<Get_DevOidData_Fn>(plat::GetLibraryExport(module, "Get_DevOidData"));
  OidElementEntry e[3] = {};
  EXPECT_EQ(list_of(0, 1, nullptr), 2);
  EXPECT_EQ(list_of(0, 1, e), 0);
  EXPECT_STREQ(e[0].label, "A1");
  EXPECT_EQ(e[0].value, 1);
  EXPECT_STREQ(e[1].label, "A2");
  EXPECT_EQ(e[1].value, 2);
  EXPECT_EQ(list_of(0, 2, nullptr), 3);  // type 34: count after the skipped fields
  EXPECT_EQ(list_of(0, 2, e), 0);
  EXPECT_STREQ(e[2].label, "c");
  EXPECT_EQ(list_of(0, 3, nullptr), 2);  // type 36: always two
  EXPECT_EQ(list_of(0, 3, e), 0);
  EXPECT_STREQ(e[1].label, "off");
  EXPECT_EQ(list_of(0, 4, nullptr), 3);
  EXPECT_EQ(list_of(0, 4, e), -1);  // the third element is missing
  char text[64];
  int32_t a, b, c;
  EXPECT_EQ(dev_data(1, sizeof text, text, &a, &b, &c), 0);
  EXPECT_STREQ(text, "1.3.6.1.2.1.1.1.0");  // the first entry of an id wins
  plat::FreeLibraryModule(module);
}

// A second process with unchanged catalogue files uses the block as it is: it answers
// what the first process parsed even when a file's text changed without changing its size.
TEST_F(OidCatalogue, TwoProcessesShareOneBlock) {
  EXPECT_EQ(DevOid(5000), "1.3.6.1.2.1.1.5.0");
  std::ifstream in(catalog_.folder() + "DEVOID.dat", std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), {});
  size_t at = file.find("5000,1.3.6.1.2.1.1.5.0,");
  ASSERT_NE(at, std::string::npos);
  file.replace(at, 23, "5000,1.3.6.1.2.1.1.5.7,");  // same length, same entry count
  WriteCatalogFile(catalog_.folder() + "DEVOID.dat", "");
  std::ofstream(catalog_.folder() + "DEVOID.dat", std::ios::binary) << file;
  EXPECT_EQ(ProbeDevOid(5000), "1.3.6.1.2.1.1.5.0");

  // A file of another length with as many entries: the next process rebuilds the block,
  // and this process, which maps the same block, sees the new text too.
  file.replace(file.find("sysContact"), 10, "sysContactPerson");
  std::ofstream(catalog_.folder() + "DEVOID.dat", std::ios::binary | std::ios::trunc) << file;
  EXPECT_EQ(ProbeDevOid(5000), "1.3.6.1.2.1.1.5.7");
  EXPECT_EQ(DevOid(5000), "1.3.6.1.2.1.1.5.7");
}

// A process whose catalogue has more entries than the block that others hold must not
// write past the block: it answers from its files, and the block stays intact.
TEST_F(OidCatalogue, BlockTooSmallForNewerFilesIsLeftAlone) {
  EXPECT_EQ(DevOid(5000), "1.3.6.1.2.1.1.5.0");
  std::ifstream in(catalog_.folder() + "DEVOID.dat", std::ios::binary);
  std::string file((std::istreambuf_iterator<char>(in)), {});
  file.replace(file.find("5000,1.3.6.1.2.1.1.5.0,"), 23, "5000,1.3.6.1.2.1.1.5.7,");
  for (int i = 0; i < 50; ++i) {
    file += "<OID>\r\n" + std::to_string(90000 + i) + ",1.3.6.1.4.1.6947.9." + std::to_string(i) +
            ",2,0,13,0,0,extra\r\nExtra\r\n\r\n";
  }
  WriteCatalogFile(catalog_.folder() + "DEVOID.dat", "");
  std::ofstream(catalog_.folder() + "DEVOID.dat", std::ios::binary | std::ios::trunc) << file;
  EXPECT_EQ(ProbeDevOid(90049), "1.3.6.1.4.1.6947.9.49");
  EXPECT_EQ(ProbeDevOid(5000), "1.3.6.1.2.1.1.5.7");
  // This process still answers from the intact block.
  EXPECT_EQ(DevOid(5000), "1.3.6.1.2.1.1.5.0");
  EXPECT_EQ(DevOid(90049), "-1");
}

}  // namespace
