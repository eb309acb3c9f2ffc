// strcodec-tool: makes the encoded catalog files, texts and pictures of an installation,
// and turns them back into plain form for inspection.
#include "catalog_coding.h"
#include "common/program_start.h"
#include "picture_coding.h"
#include "program_usage.h"
#include "text_coding.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// 1 means that the work failed, 2 that the command line was not understood.
constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;
// File names longer than this cannot carry their encoded form (255 bytes) on Linux.
constexpr std::size_t kLongestPictureName = 185;

void PrintUsage() {
  std::cerr <<
      "usage: strcodec-tool COMMAND ARGUMENTS\n"
      "  encode-string TEXT...           print the encoded form of each text, one a line\n"
      "  decode-string TEXT...           print the plain form of each encoded text\n"
      "  encode-file PICTURE ENCODED     encode one picture file\n"
      "  decode-file ENCODED PICTURE     decode one picture file\n"
      "  encode-catalog PLAIN ENCODED    encode the <Model>, <Image> and <FirmKey> lines\n"
      "  decode-catalog ENCODED PLAIN    decode them again\n"
      "  encode-pictures SOURCE TARGET   encode every .gif file of folder SOURCE into folder\n"
      "                                  TARGET under its encoded name\n";
}

bool ReadWholeFile(const std::string& path, std::string& content) {
  std::ifstream input(path, std::ios::binary);
  if (!input) return false;
  std::ostringstream buffer;
  // For an empty file this sets the fail state of buffer, not of input, so the file still counts
  // as read.
  buffer << input.rdbuf();
  content = buffer.str();
  return !input.bad();
}

bool WriteWholeFile(const std::string& path, const std::string& content) {
  std::ofstream output(path, std::ios::binary | std::ios::trunc);
  output.write(content.data(), static_cast<std::streamsize>(content.size()));
  // Closing writes out what is still buffered, so the test of the stream below also covers an
  // error at that point, such as a full disk.
  output.close();
  return static_cast<bool>(output);
}

// Returns the exit code so that callers can report and leave in one statement.
int Fail(const std::string& message) {
  std::cerr << "strcodec-tool: " << message << "\n";
  return kExitFailure;
}

int CodeStrings(const std::vector<std::string>& texts, bool encode) {
  for (const auto& text : texts) {
    if (encode) {
      std::cout << strcodec::EncodeText(text) << "\n";
      continue;
    }
    const auto plain = strcodec::DecodeText(text);
    // The first text that does not decode ends the run; the lines printed before it remain.
    if (!plain) return Fail("not an encoded text: " + text);
    std::cout << *plain << "\n";
  }
  return 0;
}

int CodeFile(const std::string& from, const std::string& to, bool encode) {
  const auto result = encode ? strcodec::EncodePictureFile(from, to)
                             : strcodec::DecodePictureFile(from, to);
  switch (result) {
    case strcodec::FileCodingResult::Done: return 0;
    case strcodec::FileCodingResult::CannotRead: return Fail("cannot read " + from);
    case strcodec::FileCodingResult::NotEncoded: return Fail("not an encoded picture: " + from);
    case strcodec::FileCodingResult::CannotWrite: return Fail("cannot write " + to);
  }
  // Each result above returns; this covers a value outside the enumeration.
  return kExitFailure;
}

int CodeCatalog(const std::string& from, const std::string& to, bool encode) {
  std::string content;
  if (!ReadWholeFile(from, content)) return Fail("cannot read " + from);
  const auto direction = encode ? strcodec::CatalogDirection::Encode
                                : strcodec::CatalogDirection::Decode;
  // The source has been read and transformed completely before the target is opened and cut to
  // zero length, so both paths may name the same file.
  if (!WriteWholeFile(to, strcodec::TransformCatalogText(content, direction))) {
    return Fail("cannot write " + to);
  }
  return 0;
}

bool IsGifName(const std::string& name) {
  if (name.size() < 4) return false;
  std::string extension = name.substr(name.size() - 4);
  // tolower is defined for values of unsigned char and EOF, so a byte above 0x7F must not reach it
  // as a negative char.
  for (char& c : extension) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return extension == ".gif";
}

int EncodePictureFolder(const std::string& source, const std::string& target) {
  std::error_code error;
  // An error on opening the folder comes back in error. An error while moving through the entries
  // throws and is reported by main.
  fs::directory_iterator entries(source, error);
  if (error) return Fail("cannot list " + source);
  for (const auto& entry : entries) {
    const std::string name = entry.path().filename().string();
    if (!entry.is_regular_file() || !IsGifName(name)) continue;
    // 185 bytes and 4 check bytes make 189, or 252 base64url characters, and 255 with the tag. A
    // name of 186 bytes would need 257.
    if (name.size() > kLongestPictureName) return Fail("picture name too long: " + name);
    const std::string encodedPath = (fs::path(target) / strcodec::EncodeText(name)).string();
    // The first failure ends the run; pictures encoded before it stay in the target folder.
    if (const int status = CodeFile(entry.path().string(), encodedPath, true); status != 0) {
      return status;
    }
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (common::PrintUsageWhenAsked(argc, argv, kProgramUsage)) return 0;
  if (argc < 2) {
    PrintUsage();
    return kExitUsage;
  }
  const std::string command = argv[1];
  // argv + 2 is within the array because argc is at least 2 here; with exactly 2 the list is
  // empty.
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  try {
    if (command == "encode-string" || command == "decode-string") {
      // The string commands take any number of texts. With none they print nothing and return 0.
      return CodeStrings(arguments, command == "encode-string");
    }
    // A known command with another number of arguments falls through to the usage text, just like
    // an unknown one.
    if (arguments.size() == 2) {
      if (command == "encode-file") return CodeFile(arguments[0], arguments[1], true);
      if (command == "decode-file") return CodeFile(arguments[0], arguments[1], false);
      if (command == "encode-catalog") return CodeCatalog(arguments[0], arguments[1], true);
      if (command == "decode-catalog") return CodeCatalog(arguments[0], arguments[1], false);
      if (command == "encode-pictures") return EncodePictureFolder(arguments[0], arguments[1]);
    }
  } catch (const std::exception& failure) {
    // Errors thrown by the filesystem library or by a failed allocation end as a message and exit
    // code 1.
    return Fail(failure.what());
  }
  PrintUsage();
  return kExitUsage;
}
