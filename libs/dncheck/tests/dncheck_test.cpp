// dncheck as the configurator uses it: loaded by name from the staged installation.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "platform/library.h"
#include "testsupport/stage_library.h"

namespace {

// The library is loaded once for the suite and shared through a static handle, while gtest builds
// a new fixture for each test, so SetUp looks both functions up again.
class DncheckTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { module_ = plat::LoadLibraryByName(PELORIN_STAGE_DIR "/dncheck.so"); }
  static void TearDownTestSuite() {
    plat::FreeLibraryModule(module_);
    module_ = nullptr;
  }
  // A fatal assertion here keeps the test body from running, so neither check is called through a
  // null pointer.
  void SetUp() override {
    ASSERT_NE(module_, nullptr) << plat::LastLibraryError();
    // The lookup goes by name and cannot verify a signature; the cast has to match the extern "C"
    // definition in the library.
    dn_check_ = reinterpret_cast<int (*)(const char*)>(plat::GetLibraryExport(module_, "vk_ldap_dn_check"));
    user_check_ =
        reinterpret_cast<int (*)(const char*)>(plat::GetLibraryExport(module_, "vk_ldap_user_dn_check"));
    ASSERT_NE(dn_check_, nullptr);
    ASSERT_NE(user_check_, nullptr);
  }
  static void* module_;
  int (*dn_check_)(const char*) = nullptr;
  int (*user_check_)(const char*) = nullptr;
};
void* DncheckTest::module_ = nullptr;

TEST_F(DncheckTest, ExportsExactlyItsThreeNames) {
  const std::set<std::string> names = testsupport::ExportedNames(PELORIN_STAGE_DIR "/dncheck.so");
  // Comparing the whole set makes an additional export fail as well as a missing one.
  EXPECT_EQ(names, (std::set<std::string>{"Get_VersionInfo", "vk_ldap_dn_check", "vk_ldap_user_dn_check"}));
  double version = 0;
  auto get_version = reinterpret_cast<int (*)(double*)>(plat::GetLibraryExport(module_, "Get_VersionInfo"));
  ASSERT_NE(get_version, nullptr);
  EXPECT_EQ(get_version(&version), 0);
  EXPECT_DOUBLE_EQ(version, 1.38);
}

TEST_F(DncheckTest, Names) {
  // Where dn is 1, user is 1 too, because the user check accepts a DN before trying the other
  // forms; a row with 0 and 1 therefore exercises one of those forms.
  const struct {
    const char* text;
    int dn;
    int user;
  } cases[] = {
      {"CN=Print Admin,OU=Devices,DC=example,DC=com", 1, 1},
      {"cn=a\\,b,dc=example", 1, 1},        // escaped comma
      {"CN=x,=y", 0, 0},                     // attribute type missing
      {"no equals sign", 0, 0},
      {"admin@example.com", 0, 1},
      {"admin@example..com", 0, 0},
      {"admin@.example.com", 0, 0},
      {"admin@example.com.", 0, 0},
      {"@example.com", 0, 0},
      {"ad/min@example.com", 0, 0},
      {"admin@exa mple.com", 0, 0},
      {"first@second@example.com", 0, 0},    // the user part holds an at sign
      {"CORP\\admin", 0, 1},
      {"ABCDEFGHIJKLMNOP\\admin", 0, 0},     // 16 domain characters
      {"ABCDEFGHIJKLMNO\\admin", 0, 1},      // 15 domain characters
      {"CORP\\", 0, 0},
      {"CORP\\ad/min", 0, 0},
      {"\\admin", 0, 0},
      {"CO*RP\\admin", 0, 0},
      {"{CORP}~\\admin", 0, 1},
  };
  for (const auto& c : cases) {
    // EXPECT lets the remaining rows run after a mismatch, and the streamed text identifies the
    // failing row.
    EXPECT_EQ(dn_check_(c.text), c.dn) << c.text;
    EXPECT_EQ(user_check_(c.text), c.user) << c.text;
  }
  EXPECT_EQ(dn_check_(nullptr), 0);
  EXPECT_EQ(user_check_(nullptr), 0);
}

}  // namespace
