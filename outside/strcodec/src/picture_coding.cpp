/*
 * Turns a picture into a header plus scrambled bytes, and back. Encoding reads the whole picture,
 * computes its check value, scrambles it in place and writes it out; decoding checks the header
 * against the file size, then unscrambles and writes one chunk at a time. In both directions the
 * CRC covers the plain bytes, and the target is replaced only by the final Commit.
 */
#include "picture_coding.h"

#include "crc32.h"
#include "scrambler.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/replace_file.h"

namespace strcodec {
namespace {

constexpr char kMagic[4] = {'S', 'C', 'P', 'F'};
constexpr std::uint8_t kFormat = 1;
constexpr std::size_t kHeaderSize = 16;
constexpr std::size_t kChunkSize = 64 * 1024;
// This limit also keeps the size well within the header's 32-bit length field, so the cast in
// EncodePictureFile loses nothing.
constexpr long long kLargestPicture = 256ll * 1024 * 1024;

struct PictureHeader {
  std::uint32_t length = 0;
  std::uint32_t crc = 0;
};

void PutLittleEndian32(std::uint8_t* at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::uint32_t GetLittleEndian32(const std::uint8_t* at) {
  std::uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(at[i]) << (8 * i);
  return value;
}

std::array<std::uint8_t, kHeaderSize> MakeHeader(const PictureHeader& header) {
  // Starts out all zero, which gives bytes 5 to 7 the zeros ParseHeader insists on.
  std::array<std::uint8_t, kHeaderSize> bytes{};
  std::memcpy(bytes.data(), kMagic, sizeof kMagic);
  bytes[4] = kFormat;
  PutLittleEndian32(bytes.data() + 8, header.length);
  PutLittleEndian32(bytes.data() + 12, header.crc);
  return bytes;
}

bool ParseHeader(const std::uint8_t* bytes, PictureHeader& header) {
  if (std::memcmp(bytes, kMagic, sizeof kMagic) != 0 || bytes[4] != kFormat ||
      bytes[5] != 0 || bytes[6] != 0 || bytes[7] != 0) {
    return false;
  }
  header.length = GetLittleEndian32(bytes + 8);
  header.crc = GetLittleEndian32(bytes + 12);
  return true;
}

// A read-only descriptor that closes itself.
class InputFile {
 public:
  explicit InputFile(const std::string& path)
      : descriptor_(open(path.c_str(), O_RDONLY | O_CLOEXEC)) {}
  ~InputFile() {
    if (descriptor_ >= 0) close(descriptor_);
  }
  InputFile(const InputFile&) = delete;
  InputFile& operator=(const InputFile&) = delete;

  bool IsOpen() const { return descriptor_ >= 0; }

  // Size of a regular file; -1 for anything else.
  long long Size() const {
    struct stat info {};
    if (fstat(descriptor_, &info) != 0 || !S_ISREG(info.st_mode)) return -1;
    return static_cast<long long>(info.st_size);
  }

  // Reads exactly count bytes; false on an error or a short file.
  bool ReadExactly(void* into, std::size_t count) {
    char* next = static_cast<char*>(into);
    while (count > 0) {
      const ssize_t got = read(descriptor_, next, count);
      // A signal interrupted the call before anything was read, so it is simply repeated.
      if (got < 0 && errno == EINTR) continue;
      // A return of 0 means the file ended before count bytes arrived, which callers treat like a
      // read error.
      if (got <= 0) return false;
      next += got;
      count -= static_cast<std::size_t>(got);
    }
    return true;
  }

 private:
  int descriptor_;
};

}  // namespace

FileCodingResult EncodePictureFile(const std::string& picturePath, const std::string& encodedPath) {
  // Pictures are small; reading one whole keeps the check value and the bytes consistent.
  InputFile input(picturePath);
  const long long size = input.IsOpen() ? input.Size() : -1;
  if (size < 0 || size > kLargestPicture) return FileCodingResult::CannotRead;
  std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
  if (!input.ReadExactly(bytes.data(), bytes.size())) return FileCodingResult::CannotRead;

  Crc32 crc;
  crc.Add(bytes.data(), bytes.size());
  // The header has to be made before the next line, because Scramble overwrites the plain bytes
  // the CRC is taken from.
  const auto header = MakeHeader({static_cast<std::uint32_t>(size), crc.Value()});
  Scrambler().Scramble(bytes.data(), bytes.size());

  // The installation's pictures are readable by every account, written only by their owner.
  plat::ReplacingFileWriter output(encodedPath, plat::FileAccess::kPublicRead);
  // The chain stops at the first failure, so Commit is reached only after both header and picture
  // were written.
  const bool written = output.Write(header.data(), header.size()) &&
                       output.Write(bytes.data(), bytes.size()) && output.Commit();
  return written ? FileCodingResult::Done : FileCodingResult::CannotWrite;
}

FileCodingResult DecodePictureFile(const std::string& encodedPath, const std::string& picturePath) {
  InputFile input(encodedPath);
  if (!input.IsOpen()) return FileCodingResult::CannotRead;
  const long long size = input.Size();
  if (size < 0) return FileCodingResult::CannotRead;

  std::array<std::uint8_t, kHeaderSize> headerBytes{};
  PictureHeader header;
  // The order matters: the size test comes before the read, and header.length is used only once
  // ParseHeader has filled it. The file must match exactly, so a picture of 100 bytes needs a file
  // of 116; missing or extra bytes at the end make it NotEncoded.
  if (size < static_cast<long long>(kHeaderSize) ||
      !input.ReadExactly(headerBytes.data(), headerBytes.size()) ||
      !ParseHeader(headerBytes.data(), header) ||
      size != static_cast<long long>(kHeaderSize) + header.length) {
    return FileCodingResult::NotEncoded;
  }

  plat::ReplacingFileWriter output(picturePath, plat::FileAccess::kPublicRead);
  if (!output.ok()) return FileCodingResult::CannotWrite;
  std::array<std::uint8_t, kChunkSize> chunk{};
  // One Scrambler and one Crc32 serve all chunks, because encoding handled the picture as a single
  // run.
  Scrambler scrambler;
  Crc32 crc;
  // A picture of 150,000 bytes goes through as 65,536, 65,536 and 18,928 bytes. An empty one skips
  // the loop, and its header must then hold a CRC of 0.
  for (std::uint32_t left = header.length; left > 0;) {
    const std::size_t count = left < kChunkSize ? left : kChunkSize;
    if (!input.ReadExactly(chunk.data(), count)) return FileCodingResult::CannotRead;
    scrambler.Unscramble(chunk.data(), count);
    crc.Add(chunk.data(), count);
    if (!output.Write(chunk.data(), count)) return FileCodingResult::CannotWrite;
    left -= static_cast<std::uint32_t>(count);
  }
  // The check value is known only after the last chunk has been written, so this test must stay
  // before Commit; otherwise a damaged picture would replace the target.
  if (crc.Value() != header.crc) return FileCodingResult::NotEncoded;
  return output.Commit() ? FileCodingResult::Done : FileCodingResult::CannotWrite;
}

}  // namespace strcodec
