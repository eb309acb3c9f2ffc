// Password digests and their tokens.
#include "store_fixture.h"

namespace {

using PasswordsTest = StoreTest;

// Writes the 16 digest bytes as 32 lower case digits, high half first, so 0x90 becomes "90".
std::string Hex(const unsigned char* d) {
  static const char k[] = "0123456789abcdef";
  std::string s;
  for (int i = 0; i < 16; ++i) s += {k[d[i] >> 4], k[d[i] & 15]};
  return s;
}

TEST_F(PasswordsTest, Md5OfKnownTexts) {
  // The cases cover a short text, the empty text and one of 80 characters, which is longer than a
  // 64 byte MD5 block and so runs the digest over more than one block.
  const std::pair<const char*, const char*> cases[] = {
      {"abc", "900150983cd24fb0d6963f7d28e17f72"},
      {"", "d41d8cd98f00b204e9800998ecf8427e"},
      {"12345678901234567890123456789012345678901234567890123456789012345678901234567890",
       "57edf4a22be3c955ac49da2e2107b67a"}};
  for (auto [text, digest] : cases) {
    unsigned char out[16];
    EXPECT_EQ(PREF(Make_MD5)(text, out), 0);
    EXPECT_EQ(Hex(out), digest) << text;
  }
}

// A wrong old password is not an error: the result stays 0 and changed alone tells the outcome.
// The password starts out empty, which is why "" is accepted as the old one.
TEST_F(PasswordsTest, AdministratorPasswordChangesOnlyWithTheOldOne) {
  int32_t changed = 9;
  EXPECT_EQ(PREF(Set_NewPassword)("wrong", "new", &changed), 0);
  EXPECT_EQ(changed, 0);
  EXPECT_EQ(PREF(Set_NewPassword)("", "new", &changed), 0);
  EXPECT_EQ(changed, 1);
  unsigned char digest[16];
  PREF(Make_MD5)("new", digest);
  // The file keeps the 16 raw digest bytes from offset 4, not the password text.
  EXPECT_EQ(ReadUser("ovp.dat").substr(4, 16), std::string(reinterpret_cast<char*>(digest), 16));
}

// Setting the password doesn't yet make discovery ask for it; a separate switch does. Once proved,
// the password yields a token that can stand in for it later.
TEST_F(PasswordsTest, DiscoveryPasswordAndItsToken) {
  auto need = PREF(Is_NeedDiscoverPassword);
  int32_t changed = 0, proved = 9, needed = 9;
  unsigned char token[16] = {}, again[16] = {};
  ASSERT_EQ(PREF(Set_DiscoverPassword)("disc", &changed), 0);
  EXPECT_EQ(changed, 1);

  EXPECT_EQ(need(nullptr, nullptr, "a", "b", token, &proved, &needed), 0);
  EXPECT_EQ(needed, 0);   // the switch is off
  ASSERT_EQ(PREF(Set_DiscoverPassEnable)(1), 0);
  EXPECT_EQ(need("bad", nullptr, "a", "b", token, &proved, &needed), 0);
  EXPECT_EQ(needed, 1);
  EXPECT_EQ(need("disc", nullptr, "a", "b", token, &proved, &needed), 0);
  EXPECT_EQ(proved, 1);
  EXPECT_EQ(needed, 0);
  // The token alone is enough, and the one handed back is identical, since it comes from the same
  // password and the same two texts.
  EXPECT_EQ(need(nullptr, token, "a", "b", again, &proved, &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(again), 16), std::string(reinterpret_cast<char*>(token), 16));
  // The token is bound to the texts it was made with, so changing one of them makes it worthless.
  EXPECT_EQ(need(nullptr, token, "other", "b", again, &proved, &needed), 0);
  EXPECT_EQ(needed, 1);
}

// The administrator's password is asked for when the request shares a bit with the stored mask:
// 0x2 & 0x4 is 0 and passes freely, 0x4 & 0x4 is not. The later calls use 0x2 again, so there the
// filter alone decides.
TEST_F(PasswordsTest, PasswordGateOverAdministratorAndFilterZero) {
  auto gate = PREF(Is_NeedPassword);
  int32_t filter_proved, admin_proved, needed;
  unsigned char filter_token[16], admin_token[16];
  ASSERT_EQ(PREF(Set_AdminPassRequest)(0x4), 0);
  // Request outside the mask: no password needed.
  EXPECT_EQ(gate(0x2, 0, 0, nullptr, nullptr, nullptr, nullptr, "a", "b", filter_token, admin_token,
                 &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(gate(0x4, 0, 0, nullptr, "wrong", nullptr, nullptr, "a", "b", filter_token, admin_token,
                 &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(needed, 1);
  EXPECT_EQ(gate(0x4, 0, 0, nullptr, "", nullptr, nullptr, "a", "b", filter_token, admin_token,
                 &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(admin_proved, 1);
  EXPECT_EQ(needed, 0);
  // Filter 0 not protected; a filter that does not exist (any more) asks for a password.
  EXPECT_EQ(gate(0x2, 1, 0, "x", nullptr, nullptr, nullptr, "a", "b", filter_token, admin_token,
                 &filter_proved, &admin_proved, &needed), 0);
  // Filter 0 has no password here, so the wrong text "x" does no harm.
  EXPECT_EQ(needed, 0);
  EXPECT_EQ(gate(0x2, 1, 7, "x", nullptr, nullptr, nullptr, "a", "b", filter_token, admin_token,
                 &filter_proved, &admin_proved, &needed), 0);
  EXPECT_EQ(filter_proved, 0);
  EXPECT_EQ(needed, 1);
}

// The address may arrive in either of the first two arguments, and null and empty text both count
// as no address. The last call has an address and fails just for its null output.
TEST_F(PasswordsTest, DevicePasswordBlockNeedsAnAddressAndAnOutput) {
  unsigned char block[64];
  EXPECT_EQ(PREF(Make_EncryptedPassword)(nullptr, nullptr, "pw", "key", block), -1);
  EXPECT_EQ(PREF(Make_EncryptedPassword)("", "", "pw", "key", block), -1);
  EXPECT_EQ(PREF(Make_EncryptedPassword)("127.0.0.1", nullptr, "pw", "key", nullptr), -1);
}

}  // namespace
