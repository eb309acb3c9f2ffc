// Device model descriptions against the shipped model files: the choice of a device's model
// file, the status type, pictures, firmware keys, error tables and the lists of a model.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <vector>

#include "catalog_test_support.h"

namespace {

using catalog_test::CatalogInstallation;
using catalog_test::MakeRecord;
using catalog_test::WriteCatalogFile;

class ModelCatalog : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(catalog_.ok()); }

  // The page numbers of a model, through the count and the list request.
  std::vector<int32_t> Pages(const char* id_text, const char* model, const char* firmware,
                             int kind, const uint8_t* conditions, const char* card, int* result) {
    auto count_of = catalog_.Export<DeviceInfoManager_GetNumOfPage_Fn>("DeviceInfoManager_GetNumOfPage");
    auto list_of = catalog_.Export<DeviceInfoManager_GetPageNumList_Fn>("DeviceInfoManager_GetPageNumList");
    int32_t count = -1;
    *result = count_of(id_text, model, firmware, kind, conditions, card, &count);
    if (*result != 0) return {};
    std::vector<int32_t> pages(count);
    *result = list_of(id_text, model, firmware, kind, conditions, card, count, pages.data());
    return pages;
  }

  // The help topic of page 1 names the file that describes a device.
  std::string HelpOfPage1(const char* id_text, const char* model, const char* firmware, int kind,
                          const char* card) {
    auto help = catalog_.Export<DeviceInfoManager_GetNameOfHelp_Fn>("DeviceInfoManager_GetNameOfHelp");
    char name[256] = {};
    int result = help(id_text, model, firmware, kind, card, 2, name);
    if (result != 0) {
      result = help(id_text, model, firmware, kind, card, 1, name);
      return result == 0 ? std::string("p1:") + name : "fail";
    }
    return name;
  }

  CatalogInstallation catalog_;
};

TEST_F(ModelCatalog, ChoiceOfTheModelFile) {
  struct Case {
    const char* id_text;
    const char* model;
    const char* firmware;
    int kind;
    const char* card;
    const char* help;  // help topic of page 2, or page 1 as "p1:..."
  } cases[] = {
      {"", "QP-2040dn", "2R7_2000.003.012", 1, "3", "device_settings"},        // encoded file
      {"", "Quenmar QM-4055ci", "2XD_S000.002.301", 1, "3", "device_settings"},
      {"", "QM-4055ci", "3.10", 1, "3", "p1:general_settings"},               // ROM 2.0,3.0
      {"", "QM-4055ci", "1.99", 1, "3", "p1:general_settings"},
      {"", "QM-4055ci", "x2.5", 1, "3", "p1:general_settings"},               // firmware 0
      {"MID QM4055;FID 2", "Unknown Name", "2.5", 1, "3", "device_settings"}, // by code
      {"MID QP2040", "", "2R7", 1, "3", "device_settings"},                      // first 6 characters
      {"", "QP-2040", "", 1, "3", "p1:general_settings"},                     // not a whole name
      {"", "QP-2040dn", "2R7", 1, "1027", "p1:parallel_port"},                   // parallel card
      {"", "QP-2040dn", "2R7", 1, "2048", "p1:parallel_port"},
      {"", "Quenmar QS-300", "", 2, "", "p1:print_server_general"},
      {"", "Unknown Server", "", 2, "", "p1:general_settings"},               // universal
      {"", "QP-2040dn", "", 4, "", "p1:general_settings"},                    // other kinds
      {"", "", "", 1, "", "p1:general_settings"},                             // nothing to go by
  };
  for (const Case& c : cases) {
    EXPECT_EQ(HelpOfPage1(c.id_text, c.model, c.firmware, c.kind, c.card), c.help)
        << c.id_text << "|" << c.model << "|" << c.firmware << "|" << c.kind << "|" << c.card;
  }
}

TEST_F(ModelCatalog, PagesWithConditionsAndTheirItems) {
  uint8_t conditions[64] = {};
  int result = 0;
  // Page 13: the first generation's user function guard; page 29 the third's scanner form.
  EXPECT_EQ(Pages("", "QP-2040dn", "2R7", 1, conditions, "3", &result), (std::vector<int32_t>{1, 2, 4, 13, 29}));
  EXPECT_EQ(result, 0);
  conditions[18] = 1;  // page 3 holds when byte 17 or 18 is 1
  EXPECT_EQ(Pages("", "QP-2040dn", "2R7", 1, conditions, "3", &result),
            (std::vector<int32_t>{1, 2, 3, 4, 13, 29}));
  conditions[18] = 2;  // only the value 1 counts
  EXPECT_EQ(Pages("", "QP-2040dn", "2R7", 1, conditions, "3", &result).size(), 5u);

  auto count_of = catalog_.Export<DeviceInfoManager_GetNumOfOidResource_Fn>("DeviceInfoManager_GetNumOfOidResource");
  auto list_of = catalog_.Export<DeviceInfoManager_GetOidResourceIdList_Fn>("DeviceInfoManager_GetOidResourceIdList");
  int32_t count = 0;
  EXPECT_EQ(count_of("", "QP-2040dn", "2R7", 1, "3", 3, &count), 0);
  EXPECT_EQ(count, 2);
  int32_t items[3] = {-7, -7, -7};
  EXPECT_EQ(list_of("", "QP-2040dn", "2R7", 1, "3", 1, 3, items), 0);
  EXPECT_EQ(items[0], 5000);
  EXPECT_EQ(items[2], 5004);
  int32_t two[3] = {-7, -7, -7};
  EXPECT_EQ(list_of("", "QP-2040dn", "2R7", 1, "3", 1, 2, two), -1);  // three items, room for two
  EXPECT_EQ(two[2], -7);
  EXPECT_EQ(count_of("", "QP-2040dn", "2R7", 1, "3", 9, &count), -1);  // no page 9

  auto rows_of = catalog_.Export<DeviceInfoManager_GetNumOfMultiResource_Fn>("DeviceInfoManager_GetNumOfMultiResource");
  count = 5;
  EXPECT_EQ(rows_of("", "QP-2040dn", "2R7", 1, "3", 9, &count), 0);  // no row 9: empty
  EXPECT_EQ(count, 0);
}

TEST_F(ModelCatalog, SelectionsSendOrdersAndHelp) {
  auto n_sel = catalog_.Export<DeviceInfoManager_GetNumOfSelectedOid_Fn>("DeviceInfoManager_GetNumOfSelectedOid");
  auto sel = catalog_.Export<DeviceInfoManager_GetSelectedOid_Fn>("DeviceInfoManager_GetSelectedOid");
  auto n_val = catalog_.Export<DeviceInfoManager_GetNumOfSelectedOidValue_Fn>("DeviceInfoManager_GetNumOfSelectedOidValue");
  auto val = catalog_.Export<DeviceInfoManager_GetSelectedOidValue_Fn>("DeviceInfoManager_GetSelectedOidValue");
  auto n_send = catalog_.Export<DeviceInfoManager_GetNumOfSendOrderOids_Fn>("DeviceInfoManager_GetNumOfSendOrderOids");
  auto send = catalog_.Export<DeviceInfoManager_GetSendOrderOids_Fn>("DeviceInfoManager_GetSendOrderOids");
  const char* m = "QM-4055ci";
  const char* fw = "2XD_S000.002.301";
  int32_t count = 0;
  EXPECT_EQ(n_sel("", m, fw, 1, "3", &count), 0);
  EXPECT_EQ(count, 3);
  int32_t ids[4] = {};
  EXPECT_EQ(sel("", m, fw, 1, "3", 3, ids), 0);
  EXPECT_EQ(ids[2], 5316);
  EXPECT_EQ(sel("", m, fw, 1, "3", 4, ids), -1);  // the next tag line is no entry
  EXPECT_EQ(n_val("", m, fw, 1, "3", 204, &count), 0);
  EXPECT_EQ(count, 3);
  int32_t values[3] = {};
  EXPECT_EQ(val("", m, fw, 1, "3", 204, 3, values), 0);
  EXPECT_EQ(values[2], 2);
  EXPECT_EQ(n_val("", m, fw, 1, "3", 999, &count), -1);

  EXPECT_EQ(n_send("", m, fw, 1, "3", 2, 'B', &count), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(n_send("", m, fw, 1, "3", 2, 'A', &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(send("", m, fw, 1, "3", 2, 'A', 2, ids), 0);
  EXPECT_EQ(ids[0], 204);
  EXPECT_EQ(ids[1], 265);
  EXPECT_EQ(n_send("", m, fw, 1, "3", 3, 'B', &count), -1);
}

TEST_F(ModelCatalog, StatusTypeByRulesAndErrorRows) {
  auto status = catalog_.Export<DeviceInfoManager_GetDeviceStatusType_Fn>("DeviceInfoManager_GetDeviceStatusType");
  struct Case {
    uint8_t kind;
    const char* model;
    int32_t code, device, printer;
    uint8_t bits;
    int32_t type, sub_type;
  } cases[] = {
      {3, "", 0, 3, 3, 0x20, 1, 9},             // warning, low toner
      {3, "", 0, 3, 3, 0x28, 0, 12},            // door open decides first
      {3, "", 0, 2, 4, 0x00, 2, 10},            // printing
      {3, "", 0, 2, 1, 0x00, 2, 3},
      {3, "", 0, 5, 5, 0x00, 2, 5},             // warming up
      {3, "", 0, 5, 3, 0x40, 0, 8},             // down, no paper
      {4, "", 0, 1, 3, 0x00, 0, 1},             // not ready
      {1, "QM-4055ci", 1101, 2, 3, 0x00, 1, 20},  // the model's own row
      {1, "QM-4055ci", 4206, 2, 3, 0x00, 0, 11},
      {1, "QM-4055ci", 7, 3, 3, 0x20, 1, 9},    // built-in rules of kind 1
      {1, "QP-2040dn", 0, 5, 3, 0x21, 0, 14},   // service requested
      {2, "Quenmar QS-300", 0, 3, 0, 0x00, 1, 0},  // -2: device status alone
      {2, "Quenmar QS-300", 0, 5, 0, 0x00, 0, 0},
  };
  for (const Case& c : cases) {
    auto record = MakeRecord(c.kind, c.model, "", "2XD_S000.002.301", "3");
    record->itemValue20017 = c.code;
    record->itemValue5002 = c.device;
    record->itemValue5003 = c.printer;
    record->itemOctets5026[0] = c.bits;
    int32_t type = -9, sub_type = -9;
    EXPECT_EQ(status(record.get(), &type, &sub_type), 0) << c.model << c.code;
    EXPECT_EQ(type, c.type) << c.kind << c.model << c.code;
    EXPECT_EQ(sub_type, c.sub_type) << c.kind << c.model << c.code;
  }
}

TEST_F(ModelCatalog, ErrorTableAndFirmwareKeys) {
  auto table = catalog_.Export<DeviceInfoManager_GetErrStrTableType_Fn>("DeviceInfoManager_GetErrStrTableType");
  auto qp = MakeRecord(1, "QP-2040dn", "", "2R7", "3");
  int32_t number = -1;
  table(qp.get(), &number);
  EXPECT_EQ(number, 1);
  auto other = MakeRecord(1, "Nothing Like It", "", "", "3");
  other->itemValue5131 = 2;
  table(other.get(), &number);
  EXPECT_EQ(number, 4);  // from the printer class
  other->itemValue5131 = 3;
  other->settingBytes[39] = 1;
  table(other.get(), &number);
  EXPECT_EQ(number, 2);
  auto kind3 = MakeRecord(3, "QP-2040dn");
  kind3->itemValue5131 = 2;
  table(kind3.get(), &number);
  EXPECT_EQ(number, 0);

  auto count_of = catalog_.Export<DeviceInfoManager_GetNumOfFirmKey_Fn>("DeviceInfoManager_GetNumOfFirmKey");
  auto key_of = catalog_.Export<DeviceInfoManager_GetDeviceFirmKey_Fn>("DeviceInfoManager_GetDeviceFirmKey");
  int32_t count = 0;
  uint8_t found = 0;
  EXPECT_EQ(count_of(qp.get(), &count, &found), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(found, 1);
  char key[256] = {};
  EXPECT_EQ(key_of(qp.get(), key, 0, &found), 0);
  EXPECT_STREQ(key, "2R7");  // decoded from the encoded file
  EXPECT_EQ(key_of(qp.get(), key, 2, &found), -1);  // two keys only
  auto qm = MakeRecord(1, "QM-4055ci", "", "2XD_S000.002.301", "3");
  EXPECT_EQ(count_of(qm.get(), &count, &found), 0);
  EXPECT_EQ(count, 1);
  EXPECT_EQ(key_of(qm.get(), key, 1, &found), -1);
}

TEST_F(ModelCatalog, PicturesAreDecodedOnceAndChosenByState) {
  auto image = catalog_.Export<DeviceInfoManager_GetDeviceImageInfo_Fn>("DeviceInfoManager_GetDeviceImageInfo");
  auto qm = MakeRecord(1, "QM-4055ci", "", "2XD_S000.002.301", "3");
  qm->itemValue5002 = 2;
  qm->itemValue5003 = 3;
  char path[261] = {}, name[261] = {};
  EXPECT_EQ(image(qm.get(), path, name), 0);
  EXPECT_STREQ(path, "./image/qm4055/colour.gif");  // ready: the model's own picture
  EXPECT_STREQ(name, "colour");
  struct stat st {};
  EXPECT_EQ(stat((catalog_.folder() + "image/qm4055/colour.gif").c_str(), &st), 0);
  qm->itemValue20017 = 1101;  // the model's row: sub-type 20
  EXPECT_EQ(image(qm.get(), path, name), 0);
  EXPECT_STREQ(path, "./image/qm4055/toner.gif");

  auto other = MakeRecord(4, "Nordvik LX-710");
  other->itemValue5002 = 2;
  other->itemValue5003 = 3;
  EXPECT_EQ(image(other.get(), path, name), 0);
  EXPECT_STREQ(path, "./image/universal/printer.gif");
  other->itemValue5002 = 1;  // not ready: sub-type 1
  EXPECT_EQ(image(other.get(), path, name), 0);
  EXPECT_STREQ(name, "offline");
  EXPECT_EQ(image(nullptr, path, name), -1);
}

TEST_F(ModelCatalog, ShortcutsTakeTheIdentityFromTheAnswers) {
  auto count_of = catalog_.Export<Get_NumOfDevOidResource_Fn>("Get_NumOfDevOidResource");
  auto list_of = catalog_.Export<Get_DevOidResourceIdList_Fn>("Get_DevOidResourceIdList");
  std::string texts[] = {"", "QM-4055ci", "2XD_S000.002.301", "3", ""};
  catalog_test::ValueSet answers(texts, 5);
  int32_t count = 0;
  EXPECT_EQ(count_of(answers.get(), 1, 4, &count), 0);
  EXPECT_EQ(count, 3);
  int32_t items[3] = {};
  EXPECT_EQ(list_of(answers.get(), 1, 4, 3, items), 0);
  EXPECT_EQ(items[1], 5251);
  EXPECT_EQ(items[2], 5260);  // the device clock
  auto send_count = catalog_.Export<Get_NumOfDevSendOrderOids_Fn>("Get_NumOfDevSendOrderOids");
  EXPECT_EQ(send_count(answers.get(), 1, 1, 'A', &count), 0);
  EXPECT_EQ(count, 3);
}

// Edge cases of the file format on a model file of the test's own.
TEST(ModelFileFormat, EdgeCasesOfSectionsAndRanges) {
  plat::TestInstallation installation(PELORIN_STAGE_DIR);
  ASSERT_TRUE(installation.ok());
  WriteCatalogFile(installation.folder() + "dev/AB100.dat",
                   "  <Model>\nAB-100 series\n<ROM>\n1.10,2.00\n<Page>\n4[2|7],100,101\n"
                   "5[x],102\n6,103\n<SendOrder>\n3,B,10,11\n<Select>\n");
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  ASSERT_NE(module, nullptr);
  auto count_of = reinterpret_cast<DeviceInfoManager_GetNumOfPage_Fn>(
      plat::GetLibraryExport(module, "DeviceInfoManager_GetNumOfPage"));
  auto send = reinterpret_cast<DeviceInfoManager_GetNumOfSendOrderOids_Fn>(
      plat::GetLibraryExport(module, "DeviceInfoManager_GetNumOfSendOrderOids"));
  auto selected = reinterpret_cast<DeviceInfoManager_GetNumOfSelectedOid_Fn>(
      plat::GetLibraryExport(module, "DeviceInfoManager_GetNumOfSelectedOid"));
  uint8_t conditions[64] = {};
  int32_t count = 0;
  // A malformed condition makes the count fail; the model is found (a blank before the
  // "<Model>" tag does not hide it) and the ROM range holds 1.10 and 1.99.
  EXPECT_EQ(count_of("", "AB-100", "1.10", 1, conditions, "3", &count), -1);
  EXPECT_EQ(send("", "AB-100", "1.99", 1, "3", 3, 'B', &count), 0);
  EXPECT_EQ(count, 2);
  EXPECT_EQ(send("", "AB-100", "1.99", 1, "3", 3, 'A', &count), -1);
  // Firmware 2.00 and 1.09 are outside the range: universal.dat has no group 3.
  EXPECT_EQ(send("", "AB-100", "2.00", 1, "3", 3, 'B', &count), -1);
  EXPECT_EQ(send("", "AB-100", "1.09", 1, "3", 3, 'B', &count), -1);
  // "AB-1000" is another model.
  EXPECT_EQ(send("", "AB-1000", "1.5", 1, "3", 3, 'B', &count), -1);
  // A section whose tag line is the last line of the file ends with the file: -1.
  EXPECT_EQ(selected("", "AB-100", "1.5", 1, "3", &count), -1);
  plat::FreeLibraryModule(module);
}

}  // namespace
