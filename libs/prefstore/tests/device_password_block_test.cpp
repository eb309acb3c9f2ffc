// The device password block: layout before encryption, checked by decrypting it again.
#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/sha.h>

#include <cstring>
#include <memory>
#include <string>

#include "device_password_block.h"
#include "platform/test_installation.h"

namespace {

// Builds password blocks from a fixed salt and compares the decrypted bytes with slices of the
// salt, the password and two SHA-1 digests. Sha1 supplies the expected digest bytes and, cut to 16
// bytes, the AES key for Decrypt. Each build's return value is the block's length, or -1 for a
// refusal.
std::string Sha1(const std::string& text) {
  unsigned char d[20];
  unsigned int n = 0;
  EVP_Digest(text.data(), text.size(), d, &n, EVP_sha1(), nullptr);
  return std::string(reinterpret_cast<char*>(d), 20);
}

std::string Decrypt(const unsigned char* block, int size, const std::string& key) {
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EVP_DecryptInit_ex(ctx, EVP_aes_128_ecb(), nullptr, reinterpret_cast<const unsigned char*>(key.data()), nullptr);
  // With padding on, EVP_DecryptUpdate would hold back the last 16 bytes for a final call that is
  // not made here. Size must therefore be a multiple of 16.
  EVP_CIPHER_CTX_set_padding(ctx, 0);
  std::string out(size, '\0');
  int n = 0;
  EVP_DecryptUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &n, block, size);
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

class DevicePasswordBlockTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(install_.ok()); }
  plat::TestInstallation install_;
  const std::string salt_ = "SSSSSSSSssssssss0123";   // 20 bytes
};

TEST_F(DevicePasswordBlockTest, SchemeZeroInterleavesSaltAndDigests) {
  unsigned char out[64];
  const uint8_t* salt = reinterpret_cast<const uint8_t*>(salt_.data());
  ASSERT_EQ(prefstore::BuildDevicePasswordBlock(0, salt, "secret", "keytext", out), 48);
  const std::string d = Sha1("secret"), k = Sha1("keytext");
  // Adds up to 8+8+8+8+4+4+4+4 = 48 bytes; the tail of the key text's digest stands twice, at
  // offsets 36 and 44.
  const std::string expected = salt_.substr(0, 8) + d.substr(0, 8) + salt_.substr(8, 8) + d.substr(8, 8) +
                               salt_.substr(16, 4) + k.substr(16, 4) + d.substr(16, 4) + k.substr(16, 4);
  EXPECT_EQ(Decrypt(out, 48, k.substr(0, 16)), expected);
}

TEST_F(DevicePasswordBlockTest, SchemeOneCarriesThePasswordAndItsLength) {
  unsigned char out[64];
  const uint8_t* salt = reinterpret_cast<const uint8_t*>(salt_.data());
  ASSERT_EQ(prefstore::BuildDevicePasswordBlock(1, salt, "pw12", "keytext", out), 64);
  const std::string k = Sha1("keytext");
  const std::string plain = Decrypt(out, 64, k.substr(0, 16));
  EXPECT_EQ(plain.substr(0, 8), salt_.substr(0, 8));
  EXPECT_EQ(plain.substr(8, 4), "pw12");
  EXPECT_EQ(plain.substr(36, 4), k.substr(16, 4));
  EXPECT_EQ(plain.substr(48, 4), salt_.substr(16, 4));
  // The length 4 fills each of the four bytes; a 32-bit integer would leave three of them zero.
  EXPECT_EQ(plain.substr(52, 4), std::string(4, '\x04'));
}

TEST_F(DevicePasswordBlockTest, UnknownSchemeOrOverlongPasswordIsRefused) {
  unsigned char out[64];
  const uint8_t* salt = reinterpret_cast<const uint8_t*>(salt_.data());
  EXPECT_EQ(prefstore::BuildDevicePasswordBlock(2, salt, "pw", "k", out), -1);
  // The temporary string lives until the call returns, so its pointer stays valid.
  EXPECT_EQ(prefstore::BuildDevicePasswordBlock(1, salt, std::string(33, 'p').c_str(), "k", out), -1);
}

}  // namespace
