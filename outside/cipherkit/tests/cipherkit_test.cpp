// cipherkit.so as its callers use it: loaded by name from the program folder, bound by
// export name, called with the argument orders of the settings store and the mail
// settings (key size, input, output, blocks, key, key length).
#include "cipherkit_api.h"
#include "testsupport/stage_library.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

using testsupport::ExportedNames;
using testsupport::StageLibrary;

// Writes the high half of each byte first, so 0x0a becomes "0a" and the text is always twice as
// long as the data.
std::string ToHex(const unsigned char* bytes, std::size_t count) {
  static const char kDigits[] = "0123456789abcdef";
  std::string text;
  for (std::size_t i = 0; i < count; ++i) {
    text += kDigits[bytes[i] >> 4];
    text += kDigits[bytes[i] & 15];
  }
  return text;
}

// Reads two digits per byte, so "0f10" gives 15 and 16. An odd last digit is dropped, and
// std::stoi throws on a pair that does not begin with a hexadecimal digit.
std::vector<unsigned char> FromHex(const std::string& text) {
  std::vector<unsigned char> bytes;
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    bytes.push_back(static_cast<unsigned char>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return bytes;
}

// Binds the three exports afresh for each test, since GoogleTest builds a new fixture object every
// time. A fatal failure in SetUp skips the test body, so the tests call the pointers without
// checking them.
class CipherKit : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(library_.Loaded()) << library_.Path() << ": " << dlerror();
    sha1_ = library_.Bind<CipherKitSha1Fn>("SHA1");
    encrypt_ = library_.Bind<CipherKitAesEcbFn>("EncryptAES_ECB");
    decrypt_ = library_.Bind<CipherKitAesEcbFn>("DecryptAES_ECB");
    ASSERT_NE(sha1_, nullptr);
    ASSERT_NE(encrypt_, nullptr);
    ASSERT_NE(decrypt_, nullptr);
  }

  // Passes the size explicitly, so data with embedded NUL bytes would be hashed whole. A failed
  // call is reported here and leaves the digest zeros to be compared.
  std::string Sha1Hex(const std::string& data) {
    unsigned char digest[20] = {};
    EXPECT_EQ(sha1_(data.data(), static_cast<int>(data.size()), digest), CIPHERKIT_OK);
    return ToHex(digest, sizeof digest);
  }

  StageLibrary library_{"cipherkit"};
  CipherKitSha1Fn sha1_ = nullptr;
  CipherKitAesEcbFn encrypt_ = nullptr;
  CipherKitAesEcbFn decrypt_ = nullptr;
};

// Compares whole sets, so an additional export fails the test just as a missing one does.
TEST_F(CipherKit, ExportsExactlyItsThreeFunctions) {
  EXPECT_EQ(ExportedNames(library_.Path()),
            (std::set<std::string>{"SHA1", "EncryptAES_ECB", "DecryptAES_ECB"}));
  // Our own helpers must stay inside the library.
  EXPECT_EQ(library_.Bind<void*>("_ZJ7jethddvvf16DdfiJzdEpuSKYllPLv7soweaIaQk99WL"), nullptr);
}

// The 56-character message is a padding edge: with the marker byte and the 8-byte length it needs
// 65 bytes, one more than a 64-byte block. The million-byte message runs through many blocks.
TEST_F(CipherKit, Sha1MatchesTheStandardVectors) {
  EXPECT_EQ(Sha1Hex(""), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
  EXPECT_EQ(Sha1Hex("abc"), "a9993e364706816aba3e25717850c26c9cd0d89d");
  EXPECT_EQ(Sha1Hex("abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq"),
            "84983e441c3bd26ebaae4aa1f95129e5e54670f1");
  EXPECT_EQ(Sha1Hex(std::string(1000000, 'a')), "34aa973cd4c4daa4f61eeb2bdbad27316534016f");
}

// The 0xEE fill makes any write to the digest visible. The successful call has to come last
// because it overwrites that fill.
TEST_F(CipherKit, Sha1RejectsBadArgumentsWithoutWriting) {
  unsigned char digest[20];
  std::memset(digest, 0xEE, sizeof digest);
  EXPECT_EQ(sha1_("abc", 3, nullptr), CIPHERKIT_E_ARGUMENT);
  EXPECT_EQ(sha1_(nullptr, 3, digest), CIPHERKIT_E_ARGUMENT);
  EXPECT_EQ(sha1_("abc", -1, digest), CIPHERKIT_E_ARGUMENT);
  for (unsigned char byte : digest) EXPECT_EQ(byte, 0xEE);
  // No data at all is the empty message.
  EXPECT_EQ(sha1_(nullptr, 0, digest), CIPHERKIT_OK);
  EXPECT_EQ(ToHex(digest, 20), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
}

// A published vector proves that a 16-byte key skips the derivation; a round trip alone would also
// pass if both directions derived the key in the same way.
TEST_F(CipherKit, SixteenByteKeyIsUsedAsGiven_Fips197) {
  const auto key = FromHex("000102030405060708090a0b0c0d0e0f");
  const auto plain = FromHex("00112233445566778899aabbccddeeff");
  unsigned char cipher[16] = {};
  ASSERT_EQ(encrypt_(128, plain.data(), cipher, 1, key.data(), 16), CIPHERKIT_OK);
  EXPECT_EQ(ToHex(cipher, 16), "69c4e0d86a7b0430d8cdb78070b4c55a");
  unsigned char back[16] = {};
  ASSERT_EQ(decrypt_(128, cipher, back, 1, key.data(), 16), CIPHERKIT_OK);
  EXPECT_EQ(ToHex(back, 16), "00112233445566778899aabbccddeeff");
}

// Stored settings files (mail credentials) were written with this derivation; the vector
// must never change.
TEST_F(CipherKit, KeyTextDerivationGoldenVector) {
  const std::string keyText = "QAV_KRWE_HIXOLN";  // 15 characters: derived
  unsigned char plain[48] = {};
  // Exactly 16 characters are copied, without a terminator, and the same goes for the third block.
  // The middle block stays zero, so the vector covers three different blocks.
  std::memcpy(plain, "user@example.com", 16);
  std::memcpy(plain + 32, "second block....", 16);
  unsigned char cipher[48] = {};
  ASSERT_EQ(encrypt_(128, plain, cipher, 3, keyText.data(), static_cast<int>(keyText.size())),
            CIPHERKIT_OK);
  EXPECT_EQ(ToHex(cipher, 48),
            "c68e5eb9b464870a34085eedf738ad0da80620c4ed39d030d78eb2917fbdca67"
            "7e0a482ad24923f76843e5f4df1d3365");

  // The derived key of "x" used directly as a 16-byte key gives the same cipher text.
  const auto derivedX = FromHex("7926b3a62fdb3f8162fa7370c874d20e");
  // Pins the derivation separately from the cipher: a one-character key text and its 16 derived
  // bytes must encrypt the first block identically.
  unsigned char viaText[16] = {}, viaKey[16] = {};
  ASSERT_EQ(encrypt_(128, plain, viaText, 1, "x", 1), CIPHERKIT_OK);
  ASSERT_EQ(encrypt_(128, plain, viaKey, 1, derivedX.data(), 16), CIPHERKIT_OK);
  EXPECT_EQ(ToHex(viaText, 16), ToHex(viaKey, 16));
}

// Covers key texts shorter and longer than 16 bytes, one of exactly 16 that is used directly, and
// one holding a NUL and high bytes, which shows that keyLength counts and not a terminator.
TEST_F(CipherKit, RoundTripsForKeysOfEveryShape) {
  const std::vector<std::string> keys = {"QARN_VELOSK", "DRIL_KOFMUNTA", "QAV_KRWE_ZINTEBAC",
                                         "0123456789abcdef", std::string(100, 'k'),
                                         std::string("\0\x01\xff", 3)};
  std::array<unsigned char, 256> plain{};
  // As 7 is odd, i * 7 modulo 256 takes every byte value once, so the 16 plain blocks all differ.
  for (std::size_t i = 0; i < plain.size(); ++i) plain[i] = static_cast<unsigned char>(i * 7);
  for (const auto& key : keys) {
    SCOPED_TRACE(key);
    std::array<unsigned char, 256> cipher{}, back{};
    ASSERT_EQ(encrypt_(128, plain.data(), cipher.data(), 16, key.data(),
                       static_cast<int>(key.size())),
              CIPHERKIT_OK);
    // Guards against a transform that merely copies, which the round trip below would not notice.
    EXPECT_NE(cipher, plain);
    ASSERT_EQ(decrypt_(128, cipher.data(), back.data(), 16, key.data(),
                       static_cast<int>(key.size())),
              CIPHERKIT_OK);
    EXPECT_EQ(back, plain);
  }
}

// Encrypts into a separate buffer first, as the plain text is gone once the in-place call has run.
TEST_F(CipherKit, EncryptsInPlace) {
  const std::string key = "comdata-key-16by";
  // The text has 30 characters and the rest of the array is zero, so decryption also restores the
  // terminator that EXPECT_STREQ relies on.
  unsigned char buffer[32] = "in place secret block of 32 b.";
  unsigned char expected[32];
  ASSERT_EQ(encrypt_(128, buffer, expected, 2, key.data(), 16), CIPHERKIT_OK);
  ASSERT_EQ(encrypt_(128, buffer, buffer, 2, key.data(), 16), CIPHERKIT_OK);
  EXPECT_EQ(std::memcmp(buffer, expected, 32), 0);
  ASSERT_EQ(decrypt_(128, buffer, buffer, 2, key.data(), 16), CIPHERKIT_OK);
  EXPECT_STREQ(reinterpret_cast<char*>(buffer), "in place secret block of 32 b.");
}

// Equal plain blocks giving equal cipher blocks is what marks ECB; a chaining mode would make the
// second half differ.
TEST_F(CipherKit, EcbEncryptsEqualBlocksEqually) {
  unsigned char plain[32] = {};
  std::memset(plain, 'A', 32);
  unsigned char cipher[32] = {};
  ASSERT_EQ(encrypt_(128, plain, cipher, 2, "k", 1), CIPHERKIT_OK);
  EXPECT_EQ(std::memcmp(cipher, cipher + 16, 16), 0);
}

// The null buffers in the second call pass only because the zero-block check comes before the
// buffer check. Key size and key are still validated, hence the real values for them.
TEST_F(CipherKit, ZeroBlocksIsANoOp) {
  unsigned char output[16];
  std::memset(output, 0xEE, sizeof output);
  EXPECT_EQ(encrypt_(128, "", output, 0, "key", 3), CIPHERKIT_OK);
  EXPECT_EQ(decrypt_(128, nullptr, nullptr, 0, "key", 3), CIPHERKIT_OK);
  for (unsigned char byte : output) EXPECT_EQ(byte, 0xEE);
}

// Each case spoils one argument and keeps the others valid, so the expected code can come only
// from that argument.
TEST_F(CipherKit, BadArgumentsFailAndLeaveTheOutputAlone) {
  unsigned char input[16] = {};
  struct Case {
    const char* what;
    int keyBits;
    const void* input;
    // False passes a null output; the buffer itself is created anew for each call.
    bool output;
    int blocks;
    const void* key;
    int keyLength;
    int expected;
  };
  const Case cases[] = {
      {"key size 192", 192, input, true, 1, "key", 3, CIPHERKIT_E_KEYSIZE},
      {"key size 0", 0, input, true, 1, "key", 3, CIPHERKIT_E_KEYSIZE},
      {"null input", 128, nullptr, true, 1, "key", 3, CIPHERKIT_E_ARGUMENT},
      {"null output", 128, input, false, 1, "key", 3, CIPHERKIT_E_ARGUMENT},
      {"negative blocks", 128, input, true, -1, "key", 3, CIPHERKIT_E_ARGUMENT},
      {"null key", 128, input, true, 1, nullptr, 3, CIPHERKIT_E_ARGUMENT},
      {"empty key", 128, input, true, 1, "key", 0, CIPHERKIT_E_ARGUMENT},
      {"negative key length", 128, input, true, 1, "key", -5, CIPHERKIT_E_ARGUMENT},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Both directions must reject alike, each starting from a freshly filled buffer.
    for (CipherKitAesEcbFn run : {encrypt_, decrypt_}) {
      unsigned char output[16];
      std::memset(output, 0xEE, sizeof output);
      EXPECT_EQ(run(c.keyBits, c.input, c.output ? output : nullptr, c.blocks, c.key,
                    c.keyLength),
                c.expected);
      for (unsigned char byte : output) EXPECT_EQ(byte, 0xEE);
    }
  }
}

}  // namespace
