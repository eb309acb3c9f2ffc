// The catalog files damaged in many ways (testsupport/file_mutations.h): the OID catalogue
// (in the shared block and read from the file), a model file, a network-card file and the
// log column items. Every request gives a clear result, fills no more than the room its
// count request asked for, never crashes or hangs, and leaves the file as it was.
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <iterator>
#include <vector>

#include "catalog_test_support.h"
#include "oidcatalog/log_column_items.h"
#include "platform/shared_block.h"
#include "testsupport/file_mutations.h"

namespace {

using testsupport::FileMutation;
using testsupport::CheckMutationsWithin;

// The time allowed for one run over the versions of a file. The catalogue test makes two such
// runs.
constexpr std::chrono::milliseconds kBudget(2000);

// The two results a request may give, success and failure. Any other number counts as a defect,
// whatever the damage to the file.
bool Clear(int result) { return result == 0 || result == -1; }

// A list request filled into exactly the room its count request gave (so that the
// sanitizer build sees any write past it).
void CountThenList(const std::string& what, const std::function<int(int32_t*)>& count_of,
                   const std::function<int(int32_t, int32_t*)>& list_of) {
  // A value no request should report. If a request returned success without writing its count, the
  // check for a negative count below would catch it.
  int32_t count = -7;
  const int counted = count_of(&count);
  EXPECT_TRUE(Clear(counted)) << what << " count: " << counted;
  // A refused count is a valid answer for a damaged file, and there is then no size to ask the
  // list with.
  if (counted != 0) return;
  ASSERT_GE(count, 0) << what;
  // The bound of 65536 is checked before the allocation, so a count read from damaged digits
  // cannot ask for a huge vector. A fatal failure here leaves this helper only; the caller goes on
  // with its next request.
  ASSERT_LE(count, 1 << 16) << what;
  // A count of 0 makes an empty vector whose data() may be null, so the list request must also
  // cope with no room at all.
  std::vector<int32_t> items(static_cast<size_t>(count));
  EXPECT_TRUE(Clear(list_of(count, items.data()))) << what << " list";
}

class CatalogMutations : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(installation_.ok()); }

  std::string Path(const std::string& name) const { return installation_.folder() + name; }
  std::string Read(const std::string& name) const {
    // A file that cannot be opened reads as an empty string, which is why the tests check that a
    // shipped seed is not empty.
    std::ifstream in(Path(name), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }
  void Write(const std::string& name, const std::string& bytes) const {
    unlink(Path(name).c_str());  // never write through a link into the stage
    // The stream is a temporary, so it is flushed and closed at the end of this statement. The
    // readers that follow see the whole file.
    std::ofstream(Path(name), std::ios::binary | std::ios::trunc) << bytes;
  }

  // Runs readers over every version of the file within the time budget.
  void CheckEveryMutation(const std::string& name, const std::string& seed,
                          const std::function<void(const std::string& what)>& readers) {
    // For each version the file is written, all requests are run on it, and it is read back. The
    // comparison is with the damaged bytes just written, not with the seed.
    const size_t tried = CheckMutationsWithin(seed, kBudget, [&](const FileMutation& m) {
      Write(name, m.bytes);
      readers(name + ", " + m.what);
      EXPECT_EQ(Read(name), m.bytes) << name << ", " << m.what << ": changed by a reader";
    });
    // Guards against a run that passes because the time ran out before much was tried.
    EXPECT_GE(tried, 3u) << name;
    // The undamaged file is put back, so a second run or a later request starts from good data.
    Write(name, seed);
  }

  template <class Fn>
  static Fn Export(void* module, const char* name) {
    return reinterpret_cast<Fn>(plat::GetLibraryExport(module, name));
  }

  // A fresh installation for each test, since GoogleTest builds a new fixture object every time.
  // Files damaged in one test do not reach the next.
  plat::TestInstallation installation_{PELORIN_STAGE_DIR};
};

// The catalogue is taken into the shared block when the library is loaded, so each
// version is read by a fresh load; the same requests then run on the file alone once a
// block cannot be made (the network-card catalogue missing).
TEST_F(CatalogMutations, OidCatalogue) {
  const int items[] = {16, 153, 204, 265, 296, 297, 298, 5000, 99999};
  // One full round of requests: load the library, ask about each item, unload it. The unload
  // matters as much as the load, because a library left mapped would go on answering from the
  // version it took in first.
  auto read_all = [&](const std::string& what) {
    void* module = plat::LoadLibraryByName("oidcatalog.dll");
    ASSERT_NE(module, nullptr) << what;
    auto size_of = Export<Get_DevOidDataSize_Fn>(module, "Get_DevOidDataSize");
    auto data_of = Export<Get_DevOidData_Fn>(module, "Get_DevOidData");
    auto type_of = Export<Get_OidType_Fn>(module, "Get_OidType");
    auto setting_size = Export<Get_SettingInfoSize_Fn>(module, "Get_SettingInfoSize");
    auto setting = Export<Get_SettingInfo_Fn>(module, "Get_SettingInfo");
    auto elements = Export<Get_NumOfElement_Fn>(module, "Get_NumOfElement");
    auto element_list = Export<Get_ListOfElement_Fn>(module, "Get_ListOfElement");
    for (int item : items) {
      const std::string at = what + ", item " + std::to_string(item);
      int32_t size = 0;
      // A size of 0 or a failure means there is no text to fetch, so the data request is left out.
      if (size_of(item, &size) == 0 && size > 0) {
        // The size comes from the damaged file, so it is held against the limit the interface
        // declares before it is used to allocate.
        ASSERT_LE(size, OIDCATALOG_OID_TEXT_SIZE) << at;
        std::vector<char> text(static_cast<size_t>(size));
        int32_t a = 0, b = 0, c = 0;
        EXPECT_TRUE(Clear(data_of(item, size, text.data(), &a, &b, &c))) << at;
        // strnlen returns the full buffer length when it finds no end mark. A smaller result shows
        // that the text is terminated inside the room asked for.
        EXPECT_LT(strnlen(text.data(), text.size()), text.size()) << at;
      }
      OidTypeInfo info{};
      EXPECT_TRUE(Clear(type_of(0, item, &info))) << at;
      for (int selector = 0; selector < 8; ++selector) {
        int32_t setting_bytes = 0;
        // Selectors without a setting text are passed over; for the others the same size, fetch
        // and terminator checks apply as for the item text.
        if (setting_size(0, item, selector, &setting_bytes) != 0 || setting_bytes <= 0) continue;
        ASSERT_LE(setting_bytes, OIDCATALOG_SETTING_TEXT_SIZE) << at;
        std::vector<char> text(static_cast<size_t>(setting_bytes));
        EXPECT_TRUE(Clear(setting(0, item, selector, setting_bytes, text.data()))) << at;
        EXPECT_LT(strnlen(text.data(), text.size()), text.size()) << at;
      }
      // A caller sizes the element list by either count.
      int32_t counted = -1;
      // A failed count becomes -1 and is then skipped by the check on the room below.
      const int by_count = elements(0, item, &counted) == 0 ? counted : -1;
      // With a null list the request fills nothing and returns the number of elements as its
      // result, so here the return value is a count and not a status.
      const int by_list = element_list(0, item, nullptr);
      for (int room : {by_count, by_list}) {
        if (room <= 0) continue;
        ASSERT_LE(room, 99999) << at;
        std::vector<OidElementEntry> list(static_cast<size_t>(room));
        // The list request is not told how much room there is. It must therefore fill no more than
        // either count promised, and both sizes are tried because the two counts are worked out by
        // separate requests.
        EXPECT_TRUE(Clear(element_list(0, item, list.data()))) << at;
      }
    }
    plat::FreeLibraryModule(module);
  };
  // Taken before any damage is done, and used for both runs below.
  const std::string seed = Read("DEVOID.dat");
  ASSERT_FALSE(seed.empty());
  CheckEveryMutation("DEVOID.dat", seed, read_all);
  // Kept in memory because the file is removed next. It is written back at the end of the test.
  const std::string cards = Read("NICOID.dat");
  // Without this file the shared block cannot be made, so the second run sends the same requests
  // down the path that reads DEVOID.dat itself.
  unlink(Path("NICOID.dat").c_str());
  // The suffix in the label tells a failure of this run from one of the run through the shared
  // block.
  CheckEveryMutation("DEVOID.dat", seed, [&](const std::string& what) { read_all(what + " (file)"); });
  Write("NICOID.dat", cards);
}

// Every entry takes a record of the shared block whatever its length, so a catalogue of
// more entries than the block takes is answered from its file rather than sizing the block.
TEST_F(CatalogMutations, CatalogueOfTooManyEntriesIsAnsweredFromItsFile) {
  // The text is built with CR LF line ends and a blank line after each entry. The entry's number
  // is also the next-to-last part of its OID, so the expected answer for any entry can be worked
  // out.
  std::string huge;
  for (int item = 1; item <= 16385; ++item)
    huge += "<OID>\r\n" + std::to_string(item) + ",1.3.6.1.2.1.1." + std::to_string(item) +
            ".0,4,0,1,255,4,x\r\n\r\n";
  // Written before the load, because it is at load time that the library decides whether to make
  // the block.
  Write("DEVOID.dat", huge);
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  ASSERT_NE(module, nullptr);
  // The block is looked up by name from outside the library; null shows that none was made.
  plat::SharedBlock* block = plat::OpenSharedBlock(OIDCATALOG_SHARED_BLOCK_NAME);
  EXPECT_EQ(block, nullptr);
  // If a block does turn up, the expectation has already failed, but the handle is still given
  // back.
  if (block != nullptr) plat::CloseSharedBlock(block);
  auto size_of = Export<Get_DevOidDataSize_Fn>(module, "Get_DevOidDataSize");
  int32_t size = 0;
  // The last entry is asked for, so the answer shows that the whole file is searched and not just
  // a part that would have fitted the block.
  EXPECT_EQ(size_of(16385, &size), 0);
  // The size counts the terminating zero: 1.3.6.1.2.1.1.16385.0 has 21 characters, so 22 is
  // expected.
  EXPECT_EQ(size, static_cast<int32_t>(std::string("1.3.6.1.2.1.1.16385.0").size()) + 1);
  plat::FreeLibraryModule(module);
}

TEST_F(CatalogMutations, ModelFile) {
  // A small file of the test's own, so that its sections and the requests below can be matched
  // line by line. A section added here needs a request below to have any effect on the test.
  const std::string seed = catalog_test::CrLf(
      "<Model>\nAB-100\n<Code>\nAB100\n<ROM>\n1.10,2.00\n<Image>\n./image/ab100\n0,printer.gif\n"
      "1,offline.gif\n<FirmKey>\nAB1\nAB2\n<Error>\n-1,0,0\n5,1,2\n<Page>\n1,5000,16,5004\n"
      "2[3],204,265\n3,296,298\n<Multiple>\n1,16,5004\n2,204\n<Help>\n1,general_settings\n"
      "2,paper\n<Select>\n204,0,1,5\n265,0,1\n<SendOrder>\n1,A,5000,16,5004\n2,B,204,265\n"
      "<End>\n");
  // Loaded once for all versions, unlike in the catalogue test. The requests therefore meet a file
  // that changes between calls within one load.
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  ASSERT_NE(module, nullptr);
  // The identity that leads to the seed: the model AB-100 is its <Model> line, and version 1.5
  // lies between the two <ROM> figures 1.10 and 2.00.
  const char* const id[] = {"", "AB-100", "1.5"};
  const char* card = "3";
  uint8_t conditions[64] = {};
  // The seed's line for page 2 starts with "2[3]", and this sets the byte of that index to 1.
  conditions[3] = 1;
  // The same model, version and card as above, in the form needed by the requests that take a
  // record.
  auto record = catalog_test::MakeRecord(1, "AB-100", "", "1.5", "3");
  auto n_page = Export<DeviceInfoManager_GetNumOfPage_Fn>(module, "DeviceInfoManager_GetNumOfPage");
  auto pages = Export<DeviceInfoManager_GetPageNumList_Fn>(module, "DeviceInfoManager_GetPageNumList");
  auto n_res = Export<DeviceInfoManager_GetNumOfOidResource_Fn>(module, "DeviceInfoManager_GetNumOfOidResource");
  auto res = Export<DeviceInfoManager_GetOidResourceIdList_Fn>(module, "DeviceInfoManager_GetOidResourceIdList");
  auto n_multi = Export<DeviceInfoManager_GetNumOfMultiPage_Fn>(module, "DeviceInfoManager_GetNumOfMultiPage");
  auto multi = Export<DeviceInfoManager_GetMultiPageList_Fn>(module, "DeviceInfoManager_GetMultiPageList");
  auto n_mres = Export<DeviceInfoManager_GetNumOfMultiResource_Fn>(module, "DeviceInfoManager_GetNumOfMultiResource");
  auto mres = Export<DeviceInfoManager_GetMultiResourceIdList_Fn>(module, "DeviceInfoManager_GetMultiResourceIdList");
  auto help = Export<DeviceInfoManager_GetNameOfHelp_Fn>(module, "DeviceInfoManager_GetNameOfHelp");
  auto n_sel = Export<DeviceInfoManager_GetNumOfSelectedOid_Fn>(module, "DeviceInfoManager_GetNumOfSelectedOid");
  auto sel = Export<DeviceInfoManager_GetSelectedOid_Fn>(module, "DeviceInfoManager_GetSelectedOid");
  auto n_val = Export<DeviceInfoManager_GetNumOfSelectedOidValue_Fn>(module, "DeviceInfoManager_GetNumOfSelectedOidValue");
  auto val = Export<DeviceInfoManager_GetSelectedOidValue_Fn>(module, "DeviceInfoManager_GetSelectedOidValue");
  auto n_send = Export<DeviceInfoManager_GetNumOfSendOrderOids_Fn>(module, "DeviceInfoManager_GetNumOfSendOrderOids");
  auto send = Export<DeviceInfoManager_GetSendOrderOids_Fn>(module, "DeviceInfoManager_GetSendOrderOids");
  auto status = Export<DeviceInfoManager_GetDeviceStatusType_Fn>(module, "DeviceInfoManager_GetDeviceStatusType");
  auto n_key = Export<DeviceInfoManager_GetNumOfFirmKey_Fn>(module, "DeviceInfoManager_GetNumOfFirmKey");
  auto key = Export<DeviceInfoManager_GetDeviceFirmKey_Fn>(module, "DeviceInfoManager_GetDeviceFirmKey");
  auto image = Export<DeviceInfoManager_GetDeviceImageInfo_Fn>(module, "DeviceInfoManager_GetDeviceImageInfo");
  auto err_table = Export<DeviceInfoManager_GetErrStrTableType_Fn>(module, "DeviceInfoManager_GetErrStrTableType");
  CheckEveryMutation("dev/AB100.dat", seed, [&](const std::string& what) {
    // Both lambdas must pass the same identity and conditions. The list is given exactly the
    // counted room, so a difference between the two requests would make the check meaningless.
    CountThenList(what + ", pages",
                  [&](int32_t* n) { return n_page(id[0], id[1], id[2], 1, conditions, card, n); },
                  [&](int32_t max, int32_t* out) {
                    return pages(id[0], id[1], id[2], 1, conditions, card, max, out);
                  });
    CountThenList(what + ", rows",
                  [&](int32_t* n) { return n_multi(id[0], id[1], id[2], 1, conditions, card, n); },
                  [&](int32_t max, int32_t* out) {
                    return multi(id[0], id[1], id[2], 1, conditions, card, max, out);
                  });
    // The number serves as page, as row and as send-order group. The seed has three pages but only
    // two rows, two help topics and two send-order groups, so 3 also tries numbers that have no
    // line.
    for (int page = 1; page <= 3; ++page) {
      CountThenList(what + ", page items",
                    [&](int32_t* n) { return n_res(id[0], id[1], id[2], 1, card, page, n); },
                    [&](int32_t max, int32_t* out) {
                      return res(id[0], id[1], id[2], 1, card, page, max, out);
                    });
      CountThenList(what + ", row items",
                    [&](int32_t* n) { return n_mres(id[0], id[1], id[2], 1, card, page, n); },
                    [&](int32_t max, int32_t* out) {
                      return mres(id[0], id[1], id[2], 1, card, page, max, out);
                    });
      std::vector<char> name(256);
      EXPECT_TRUE(Clear(help(id[0], id[1], id[2], 1, card, page, name.data()))) << what;
      // Checked whether or not the request succeeded. The buffer starts as zeros, so a failure
      // that leaves it alone passes, while text filling all 256 bytes does not.
      EXPECT_LT(strnlen(name.data(), name.size()), name.size()) << what;
      // The seed has the lines "1,A" and "2,B". The other combinations of group and letter have no
      // line even in the undamaged file.
      for (int letter : {'A', 'B'}) {
        CountThenList(what + ", send order",
                      [&](int32_t* n) { return n_send(id[0], id[1], id[2], 1, card, page, letter, n); },
                      [&](int32_t max, int32_t* out) {
                        return send(id[0], id[1], id[2], 1, card, page, letter, max, out);
                      });
      }
    }
    CountThenList(what + ", selections",
                  [&](int32_t* n) { return n_sel(id[0], id[1], id[2], 1, card, n); },
                  [&](int32_t max, int32_t* out) { return sel(id[0], id[1], id[2], 1, card, max, out); });
    // In the seed item 204 has the three values 0, 1 and 5, and item 265 has the two values 0 and
    // 1.
    for (int item : {204, 265}) {
      CountThenList(what + ", values",
                    [&](int32_t* n) { return n_val(id[0], id[1], id[2], 1, card, item, n); },
                    [&](int32_t max, int32_t* out) {
                      return val(id[0], id[1], id[2], 1, card, item, max, out);
                    });
    }
    int32_t type = 0, sub_type = 0, number = 0, keys = 0;
    uint8_t found = 0;
    EXPECT_TRUE(Clear(status(record.get(), &type, &sub_type))) << what;
    err_table(record.get(), &number);
    // The number of keys is used only when the request reports success.
    if (n_key(record.get(), &keys, &found) == 0) {
      // A damaged count may be far too large, so at most 64 keys are fetched. A negative count
      // skips the loop.
      for (int32_t k = 0; k < keys && k < 64; ++k) {
        std::vector<char> text(256);
        key(record.get(), text.data(), k, &found);
        EXPECT_LT(strnlen(text.data(), text.size()), text.size()) << what;
      }
    }
    // Two separate heap buffers, so a path or name that runs past its own end does not land
    // unnoticed in the other.
    std::vector<char> picture_path(261), picture_name(261);
    image(record.get(), picture_path.data(), picture_name.data());
    EXPECT_LT(strnlen(picture_path.data(), picture_path.size()), picture_path.size()) << what;
    EXPECT_LT(strnlen(picture_name.data(), picture_name.size()), picture_name.size()) << what;
  });
  plat::FreeLibraryModule(module);
}

TEST_F(CatalogMutations, NetworkCardFile) {
  // The seed is the shipped file, so the damage falls on real sections, including the dependent
  // selections and validity lists asked for below.
  const std::string seed = Read("nic/NIC5200.dat");
  ASSERT_FALSE(seed.empty());
  void* module = plat::LoadLibraryByName("oidcatalog.dll");
  ASSERT_NE(module, nullptr);
  const char* const id[] = {"", "3", "2.5"};
  // One array serves as page conditions and as the capability list of the items. Being all zeros
  // it has no 0xFF end mark, so the item requests also run on a list that is never closed.
  uint8_t conditions[255] = {};
  auto n_page = Export<NICInfoManager_GetNumOfPage_Fn>(module, "NICInfoManager_GetNumOfPage");
  auto pages = Export<NICInfoManager_GetPageNumList_Fn>(module, "NICInfoManager_GetPageNumList");
  auto n_res = Export<NICInfoManager_GetNumOfOidResource_Fn>(module, "NICInfoManager_GetNumOfOidResource");
  auto res = Export<NICInfoManager_GetOidResourceIdList_Fn>(module, "NICInfoManager_GetOidResourceIdList");
  auto help = Export<NICInfoManager_GetNameOfHelp_Fn>(module, "NICInfoManager_GetNameOfHelp");
  auto n_sel = Export<NICInfoManager_GetNumOfSelectedOid_Fn>(module, "NICInfoManager_GetNumOfSelectedOid");
  auto sel = Export<NICInfoManager_GetSelectedOid_Fn>(module, "NICInfoManager_GetSelectedOid");
  auto n_send = Export<NICInfoManager_GetNumOfSendOrderOids_Fn>(module, "NICInfoManager_GetNumOfSendOrderOids");
  auto send = Export<NICInfoManager_GetSendOrderOids_Fn>(module, "NICInfoManager_GetSendOrderOids");
  auto n_dep = Export<NICInfoManager_GetNumOfTwoDimDependSelectOid_Fn>(module, "NICInfoManager_GetNumOfTwoDimDependSelectOid");
  auto dep = Export<NICInfoManager_GetTwoDimDependSelectOid_Fn>(module, "NICInfoManager_GetTwoDimDependSelectOid");
  auto n_two = Export<NICInfoManager_GetNumOfTwoDimDependSelectOidValue_Fn>(
      module, "NICInfoManager_GetNumOfTwoDimDependSelectOidValue");
  auto two = Export<NICInfoManager_GetTwoDimDependSelectOidValue_Fn>(
      module, "NICInfoManager_GetTwoDimDependSelectOidValue");
  auto n_valid = Export<NICInfoManager_GetNumOfTwoDimDependValid_Fn>(module, "NICInfoManager_GetNumOfTwoDimDependValid");
  auto valid = Export<NICInfoManager_GetTwoDimDependValidList_Fn>(module, "NICInfoManager_GetTwoDimDependValidList");
  CheckEveryMutation("nic/NIC5200.dat", seed, [&](const std::string& what) {
    CountThenList(what + ", pages",
                  [&](int32_t* n) { return n_page(id[0], id[1], id[2], 1, conditions, n); },
                  [&](int32_t max, int32_t* out) {
                    return pages(id[0], id[1], id[2], 1, conditions, max, out);
                  });
    for (int page = 1; page <= 3; ++page) {
      CountThenList(what + ", page items",
                    [&](int32_t* n) { return n_res(id[0], id[1], id[2], 1, conditions, page, n); },
                    [&](int32_t max, int32_t* out) {
                      return res(id[0], id[1], id[2], 1, conditions, page, max, out);
                    });
      std::vector<char> name(256);
      EXPECT_TRUE(Clear(help(id[0], id[1], id[2], 1, page, name.data()))) << what;
      EXPECT_LT(strnlen(name.data(), name.size()), name.size()) << what;
      CountThenList(what + ", send order",
                    [&](int32_t* n) { return n_send(id[0], id[1], id[2], 1, page, 'A', n); },
                    [&](int32_t max, int32_t* out) {
                      return send(id[0], id[1], id[2], 1, page, 'A', max, out);
                    });
    }
    CountThenList(what + ", selections",
                  [&](int32_t* n) { return n_sel(id[0], id[1], id[2], 1, n); },
                  [&](int32_t max, int32_t* out) { return sel(id[0], id[1], id[2], 1, max, out); });
    int32_t count = 0;
    // This request fills two arrays at once, so it cannot go through CountThenList. The same
    // bounds are checked by hand before the count is used for allocation.
    if (n_dep(id[0], id[1], id[2], 1, &count) == 0 && count >= 0 && count <= (1 << 16)) {
      std::vector<int32_t> items(static_cast<size_t>(count)), parents(static_cast<size_t>(count));
      EXPECT_TRUE(Clear(dep(id[0], id[1], id[2], 1, count, items.data(), parents.data()))) << what;
    }
    // The values of item 1001 while item 1000 is 5. card_catalog_test.cpp expects four of them for
    // the same card and version in the undamaged installation.
    CountThenList(what + ", dependent values",
                  [&](int32_t* n) { return n_two(id[0], id[1], id[2], 1, 1001, 5, 1000, n); },
                  [&](int32_t max, int32_t* out) {
                    return two(id[0], id[1], id[2], 1, 1001, 5, 1000, max, out);
                  });
    CountThenList(what + ", valid values",
                  [&](int32_t* n) { return n_valid(id[0], id[1], id[2], 1, 1004, 1000, n); },
                  [&](int32_t max, int32_t* out) {
                    return valid(id[0], id[1], id[2], 1, 1004, 1000, max, out);
                  });
  });
  plat::FreeLibraryModule(module);
}

TEST_F(CatalogMutations, LogColumnItems) {
  const std::string seed = Read("logcolitem.dat");
  ASSERT_FALSE(seed.empty());
  // These two functions are called directly and not looked up in a loaded library, so this test
  // has no module to load or free.
  CheckEveryMutation("logcolitem.dat", seed, [&](const std::string& what) {
    uint16_t count = 0;
    EXPECT_TRUE(Clear(GetNumOfLogColumnItem(&count))) << what;
    // The loop does not depend on the count just read. It runs over a fixed range starting at 0,
    // so numbers the file does not hold are asked for as well.
    for (uint16_t item = 0; item <= 30; ++item) {
      uint8_t found = 0, flag = 0;
      // The name has 13 bytes of room, terminator included; the 8 more are spare. A slightly
      // longer text stays inside the array and is reported by the check below.
      char name[13 + 8] = {};
      EXPECT_TRUE(Clear(GetLogColumnItemInfo(item, &found, name, &flag))) << what;
      // The search covers all 21 bytes but must end before the 13th, so a name of 12 characters is
      // the longest that passes.
      EXPECT_LT(strnlen(name, sizeof name), 13u) << what << ", item " << item;
    }
  });
}

}  // namespace
