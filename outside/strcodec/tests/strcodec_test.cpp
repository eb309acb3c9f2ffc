// strcodec.so as the catalog readers use it: loaded by name from the program folder,
// DecodeString (text, out, size), EncodeString (text, out, 511) and DecodeGifFile
// (encoded path, picture path).
#include "strcodec_api.h"
#include "testsupport/stage_library.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

using testsupport::ExportedNames;
using testsupport::StageLibrary;

namespace fs = std::filesystem;

std::string ReadFile(const fs::path& path) {
  std::ifstream input(path, std::ios::binary);
  std::ostringstream buffer;
  // A file that cannot be opened reads as an empty string, so tests that care about a missing file
  // ask fs::exists instead.
  buffer << input.rdbuf();
  return buffer.str();
}

void WriteFile(const fs::path& path, const std::string& content) {
  // The temporary stream is closed at the end of the statement, so the content is on disk before
  // the library opens the file.
  std::ofstream(path, std::ios::binary | std::ios::trunc) << content;
}

std::string FromHex(const std::string& hex) {
  std::string bytes;
  // Two digits make one byte; a single digit left over at the end is ignored.
  for (std::size_t i = 0; i + 1 < hex.size(); i += 2) {
    bytes += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
  }
  return bytes;
}

// Loads the library for each test, binds its three functions and provides an empty folder that is
// removed afterwards. The functions are called through pointers, as a program using dlsym would
// call them.
class StrCodec : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fatal failure in SetUp keeps the test body from running, so the tests can use the pointers
    // without checking them again.
    ASSERT_TRUE(library_.Loaded()) << library_.Path() << ": " << dlerror();
    decode_ = library_.Bind<StrCodecDecodeStringFn>("DecodeString");
    encode_ = library_.Bind<StrCodecEncodeStringFn>("EncodeString");
    decodeGif_ = library_.Bind<StrCodecDecodeGifFileFn>("DecodeGifFile");
    ASSERT_NE(decode_, nullptr);
    ASSERT_NE(encode_, nullptr);
    ASSERT_NE(decodeGif_, nullptr);
    // The process id and the test name keep test runs at the same time apart. Clearing the folder
    // first removes what an aborted run with the same id may have left.
    folder_ = fs::temp_directory_path() /
              ("strcodec_test_" + std::to_string(getpid()) + "_" +
               ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  std::string Encode(const std::string& plain) {
    // The buffer is zeroed and one byte larger than the size passed on, so the returned text is
    // terminated even when encoding fails. EXPECT is used because ASSERT cannot stand in a
    // function that returns a value.
    char out[512] = {};
    EXPECT_EQ(encode_(plain.c_str(), out, 511), STRCODEC_OK) << plain;
    return out;
  }

  StageLibrary library_{"strcodec"};
  StrCodecDecodeStringFn decode_ = nullptr;
  StrCodecEncodeStringFn encode_ = nullptr;
  StrCodecDecodeGifFileFn decodeGif_ = nullptr;
  fs::path folder_;
};

TEST_F(StrCodec, ExportsExactlyItsThreeFunctions) {
  EXPECT_EQ(ExportedNames(library_.Path()),
            (std::set<std::string>{"DecodeString", "EncodeString", "DecodeGifFile"}));
  // This is the mangled C++ name of the internal EncodeText; finding it would mean that internal
  // symbols leak out of the library.
  EXPECT_EQ(library_.Bind<void*>("_ZN8strcodec10EncodeTextB5cxx11ESt17basic_string_viewIcSt11char_traitsIcEE"),
            nullptr);
}

// The encoded texts sit in installed catalog files; these must never change.
TEST_F(StrCodec, EncodedFormGoldenVectors) {
  // The empty text still carries its 4 check bytes, which take 6 base64url characters, or 9 with
  // the tag.
  EXPECT_EQ(Encode(""), "SC15UWVdQ");
  EXPECT_EQ(Encode("KV-5000"), "SC1v_f83A1S-0fIB3o");
  EXPECT_EQ(Encode("model.gif"), "SC1jj62Xu-iQftTqYazqA");
  EXPECT_EQ(Encode("\xc3\x84pfel \xe2\x82\xac"), "SC1-2EWRqewe6d0XVf-Nhw");
}

TEST_F(StrCodec, RoundTripTable) {
  std::string everyByte;
  // Counting starts at 1 because a NUL would end the C string passed to the library.
  for (int c = 1; c < 256; ++c) everyByte += static_cast<char>(c);
  const std::vector<std::string> texts = {
      "", "a", "KV-5000", "AB-100 series", "dev/pictures", "0,model_a.gif",
      "text, with \"quotes\" = and <tags>", "\xe3\x83\x97\xe3\x83\xaa\xe3\x83\xb3\xe3\x82\xbf",
      "\x82\xa0\x82\xa2 cp932", everyByte, std::string(376, 'x'), std::string(3000, 'y')};
  for (const auto& text : texts) {
    SCOPED_TRACE(text.size());
    // The longest text has 3000 bytes: with the check value 3004, as base64url 4006 characters,
    // with tag and NUL 4010 bytes.
    std::vector<char> encoded(8192);
    ASSERT_EQ(encode_(text.c_str(), encoded.data(), static_cast<int>(encoded.size())),
              STRCODEC_OK);
    const std::string form = encoded.data();
    // Safe in CSV and INI lines and as a file name.
    EXPECT_EQ(form.find_first_of(",.;=/\\<> \t\r\n\"'"), std::string::npos) << form;
    // The buffer has exactly the size of the text and its NUL, so each entry also tests the exact
    // fit.
    std::vector<char> decoded(text.size() + 1, '#');
    ASSERT_EQ(decode_(form.c_str(), decoded.data(), static_cast<int>(decoded.size())),
              STRCODEC_OK);
    EXPECT_EQ(std::string(decoded.data()), text);
  }
}

TEST_F(StrCodec, EncodeStringFitsTheLongestTextInto511) {
  // 376 characters is the longest plain text whose encoded form fits 511 bytes with NUL.
  char out[512];
  // 376 characters and 4 check bytes make 380 bytes, or 507 base64url characters. The tag brings
  // this to 510 and the NUL to 511.
  EXPECT_EQ(encode_(std::string(376, 'm').c_str(), out, 511), STRCODEC_OK);
  EXPECT_EQ(std::string(out).size(), 510u);
  std::memset(out, '#', sizeof out);
  // One character more gives 381 bytes, 508 base64url characters and 512 bytes in all. The marker
  // written before shows that the buffer stays untouched.
  EXPECT_EQ(encode_(std::string(377, 'm').c_str(), out, 511), STRCODEC_E_BUFFER);
  EXPECT_EQ(out[0], '#');
}

TEST_F(StrCodec, DecodeToleratesALineEnd) {
  char out[64] = {};
  ASSERT_EQ(decode_("SC1v_f83A1S-0fIB3o\r\n", out, sizeof out), STRCODEC_OK);
  EXPECT_STREQ(out, "KV-5000");
}

TEST_F(StrCodec, PlainAndDamagedTextsAreRejectedWithoutWriting) {
  const std::string good = Encode("KV-5000");
  std::string flipped = good;
  // Index 6 lies behind the three tag characters. The replacement always differs from the old
  // character and belongs to the base64url alphabet, so the damage is not simply an illegal
  // character.
  flipped[6] = flipped[6] == 'A' ? 'B' : 'A';
  // The tag is compared with its case, so the "sc1" entry fails there. "SC1" alone and "SC1A" are
  // too short to hold the four check bytes.
  const std::vector<std::string> bad = {
      "", "KV-5000", "<Model>", "SC1", "SC1A", "sc1v_f83A1S-0fIB3o",
      good.substr(0, good.size() - 1),   // cut short
      good + "A",                        // one character too many
      flipped,                           // one character changed: check value differs
      "SC1v_f83A1S-0fIB3o=",             // padding is not part of the form
      "SC1v_f83A1S+0fIB3o",              // standard base64 alphabet
      "SC1" + good.substr(3, 6) + " " + good.substr(9),
      Encode("") + "x",
  };
  for (const auto& text : bad) {
    SCOPED_TRACE(text);
    char out[64];
    std::memset(out, '#', sizeof out);
    EXPECT_NE(decode_(text.c_str(), out, sizeof out), STRCODEC_OK);
    EXPECT_EQ(out[0], '#');
  }
}

TEST_F(StrCodec, BadArgumentsAndShortBuffers) {
  char out[8];
  std::memset(out, '#', sizeof out);
  EXPECT_EQ(decode_(nullptr, out, 8), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(decode_("SC15UWVdQ", nullptr, 8), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(decode_("SC15UWVdQ", out, 0), STRCODEC_E_ARGUMENT);
  // A negative size has to be refused before it is converted to an unsigned type, where it would
  // look like a very large buffer.
  EXPECT_EQ(decode_("SC15UWVdQ", out, -4), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(encode_(nullptr, out, 8), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(encode_("x", nullptr, 8), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(encode_("x", out, 0), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(encode_("", out, 8), STRCODEC_E_BUFFER);  // needs 10 bytes
  // "KV-5000" needs 8 bytes with its NUL: 7 is one short, 8 fits exactly.
  EXPECT_EQ(decode_("SC1v_f83A1S-0fIB3o", out, 7), STRCODEC_E_BUFFER);
  EXPECT_EQ(out[0], '#');
  EXPECT_EQ(decode_("SC1v_f83A1S-0fIB3o", out, 8), STRCODEC_OK);
  EXPECT_STREQ(out, "KV-5000");
  // The empty text decodes into a single byte.
  char one = '#';
  // Size 1 leaves room for just the NUL, which is all the empty text needs.
  EXPECT_EQ(decode_("SC15UWVdQ", &one, 1), STRCODEC_OK);
  EXPECT_EQ(one, '\0');
}

// Golden picture file: ten bytes 00..09 in the encoded picture form.
constexpr char kGoldenPictureHex[] =
    "53435046010000000a00000046d76c45e54d856dacfb4a882070";

TEST_F(StrCodec, DecodesAGoldenPictureFile) {
  const fs::path encoded = folder_ / "SC1jj62Xu-iQftTqYazqA";
  const fs::path picture = folder_ / "model.gif";
  WriteFile(encoded, FromHex(kGoldenPictureHex));
  ASSERT_EQ(decodeGif_(encoded.c_str(), picture.c_str()), STRCODEC_OK);
  // The length is given because the literal starts with a NUL. \10 and \11 are octal for 8 and 9.
  EXPECT_EQ(ReadFile(picture), std::string("\0\1\2\3\4\5\6\7\10\11", 10));
  EXPECT_TRUE(fs::exists(encoded));  // removing it is the caller's business
}

TEST_F(StrCodec, PictureRoundTripThroughTheTool) {
  std::string picture = "GIF89a";
  // The product alone would repeat every 256 bytes; the shifted term changes the pattern every 128
  // bytes. The cast keeps the low 8 bits.
  for (int i = 0; i < 200000; ++i) picture += static_cast<char>((i * 31) ^ (i >> 7));
  const fs::path original = folder_ / "photo.gif";
  const fs::path encoded = folder_ / "encoded";
  const fs::path decoded = folder_ / "decoded.gif";
  WriteFile(original, picture);
  // This command goes through a shell, so the paths are put in single quotes.
  const std::string command = std::string(PELORIN_STAGE_DIR) + "/strcodec-tool encode-file '" +
                              original.string() + "' '" + encoded.string() + "'";
  ASSERT_EQ(std::system(command.c_str()), 0);
  EXPECT_NE(ReadFile(encoded).find("GIF89a"), 0u);
  WriteFile(decoded, "old picture");  // replaced
  ASSERT_EQ(decodeGif_(encoded.c_str(), decoded.c_str()), STRCODEC_OK);
  EXPECT_EQ(ReadFile(decoded), picture);
  // Accounts other than the owner must be able to read the decoded picture.
  EXPECT_EQ(fs::status(decoded).permissions() & fs::perms::others_read, fs::perms::others_read);
}

TEST_F(StrCodec, DamagedPictureFilesLeaveNoPicture) {
  const std::string golden = FromHex(kGoldenPictureHex);
  std::string flippedBody = golden;
  // The "header only" case cuts at 16 bytes, so index 20 is the fifth byte of the picture data.
  flippedBody[20] ^= 0x01;
  std::string wrongFormat = golden;
  wrongFormat[4] = 2;
  struct Case {
    const char* what;
    std::string content;
    int expected;
  };
  const std::vector<Case> cases = {
      {"empty file", "", STRCODEC_E_NOT_ENCODED},
      {"plain gif", "GIF89a\1\0\1\0\0\0\0;", STRCODEC_E_NOT_ENCODED},
      {"cut short", golden.substr(0, golden.size() - 1), STRCODEC_E_NOT_ENCODED},
      {"extra byte", golden + "x", STRCODEC_E_NOT_ENCODED},
      {"changed byte", flippedBody, STRCODEC_E_NOT_ENCODED},
      {"unknown format", wrongFormat, STRCODEC_E_NOT_ENCODED},
      {"header only", golden.substr(0, 16), STRCODEC_E_NOT_ENCODED},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path encoded = folder_ / "damaged";
    const fs::path picture = folder_ / "out.gif";
    // Each case overwrites the same input and checks the same output path, so a picture left by
    // one case would also show up in the next.
    WriteFile(encoded, c.content);
    EXPECT_EQ(decodeGif_(encoded.c_str(), picture.c_str()), c.expected);
    EXPECT_FALSE(fs::exists(picture));
  }
  // The one entry allowed is the input file "damaged"; anything else would be left over from
  // decoding.
  EXPECT_EQ(std::distance(fs::directory_iterator(folder_), fs::directory_iterator()), 1)
      << "no temporary file may stay behind";
}

TEST_F(StrCodec, PictureFileErrors) {
  const fs::path encoded = folder_ / "SC1jj62Xu-iQftTqYazqA";
  WriteFile(encoded, FromHex(kGoldenPictureHex));
  EXPECT_EQ(decodeGif_(nullptr, "x"), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(decodeGif_(encoded.c_str(), nullptr), STRCODEC_E_ARGUMENT);
  // The empty path is an argument error, while a path that names no file is a read error.
  EXPECT_EQ(decodeGif_("", "x"), STRCODEC_E_ARGUMENT);
  EXPECT_EQ(decodeGif_((folder_ / "missing").c_str(), (folder_ / "a.gif").c_str()),
            STRCODEC_E_READ);
  // A folder in place of the encoded file must also end as a read error.
  EXPECT_EQ(decodeGif_(folder_.c_str(), (folder_ / "a.gif").c_str()), STRCODEC_E_READ);
  // The input is the golden file here, so the missing target folder is what makes the call fail.
  EXPECT_EQ(decodeGif_(encoded.c_str(), (folder_ / "no_folder" / "a.gif").c_str()),
            STRCODEC_E_WRITE);
  EXPECT_FALSE(fs::exists(folder_ / "a.gif"));
}

}  // namespace
