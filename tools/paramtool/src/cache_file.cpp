/*
 * Converts the binary cache to and from a CacheFile through one block of bytes in memory. Reading
 * loads the file into a vector, then a ByteReader walks it front to back in the order in which
 * WriteCacheFile puts the fields, so a change of order or width has to be made in both functions.
 * DeviceInfoList::Allocate must accept the list header before items are read, because it sizes the
 * arrays they go into. A failed read can leave the CacheFile partly filled, so its content counts
 * only after a return of 0.
 */
#include "cache_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace paramtool {
namespace {

constexpr size_t kFixedPartSize = 2 + 2 + 2 + 2 + 120 + 2 + 2 + 2 + 28;

// A cursor over the file's bytes that never reads past their end.
class ByteReader {
 public:
  explicit ByteReader(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
  size_t left() const { return bytes_.size() - at_; }
  // All or nothing: when fewer than count bytes are left, neither out nor the position changes.
  bool Take(void* out, size_t count) {
    if (count > left()) return false;
    std::memcpy(out, bytes_.data() + at_, count);
    at_ += count;
    return true;
  }
  // The bytes FE FF give -2 here, which is why the magic is cast back to uint16_t before it is
  // compared. With too few bytes left, the zeroed buffer makes the result 0.
  int16_t Int16() {
    uint8_t b[2] = {};
    Take(b, 2);
    return static_cast<int16_t>(b[0] | (b[1] << 8));
  }
  int32_t Int32() {
    uint8_t b[4] = {};
    Take(b, 4);
    // Each byte is widened to unsigned before the shift, because a high byte moved up by 24 bits
    // would not fit a signed int.
    return static_cast<int32_t>(static_cast<uint32_t>(b[0]) | (static_cast<uint32_t>(b[1]) << 8) |
                                (static_cast<uint32_t>(b[2]) << 16) |
                                (static_cast<uint32_t>(b[3]) << 24));
  }

 private:
  // A reference, not a copy: the vector must outlive the reader and keep its size.
  const std::vector<uint8_t>& bytes_;
  size_t at_ = 0;
};

class ByteWriter {
 public:
  void Put(const void* data, size_t count) {
    const uint8_t* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + count);
  }
  // Keeps the low 16 bits, so the unsigned magic and the signed fields go through the same call;
  // 0xFFFE is stored as FE FF.
  void Int16(int32_t v) {
    const uint8_t b[2] = {static_cast<uint8_t>(v), static_cast<uint8_t>(v >> 8)};
    Put(b, 2);
  }
  void Int32(int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    const uint8_t b[4] = {static_cast<uint8_t>(u), static_cast<uint8_t>(u >> 8),
                          static_cast<uint8_t>(u >> 16), static_cast<uint8_t>(u >> 24)};
    Put(b, 4);
  }
  const std::vector<uint8_t>& bytes() const { return bytes_; }

 private:
  std::vector<uint8_t> bytes_;
};

// The largest file a valid header can describe; a longer file is read only this far.
size_t MaxFileSize() {
  // With 776-byte answers an item takes 10 + 257 + 776 = 1043 bytes, so 256 items and the 162
  // fixed bytes come to 267170.
  const size_t per_item = 4 + 4 + 1 + 1 + (kMaxDeviceInfoValueLength + 1) + sizeof(OidMessEntry);
  return kFixedPartSize + per_item * kMaxDeviceInfoItems;
}

bool ReadFileBytes(const std::string& path, std::vector<uint8_t>* bytes) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(std::fopen(path.c_str(), "rb"), &std::fclose);
  if (!file) return false;
  bytes->resize(MaxFileSize());
  const size_t got = std::fread(bytes->data(), 1, bytes->size(), file.get());
  bytes->resize(got);
  return true;
}

}  // namespace

int ReadCacheFile(const std::string& path, CacheFile* cache) {
  std::vector<uint8_t> bytes;
  // With the 162 fixed bytes known to be present, none of the reads up to the end of the list
  // header can run short.
  if (!ReadFileBytes(path, &bytes) || bytes.size() < kFixedPartSize) return -1;
  ByteReader in(bytes);
  if (static_cast<uint16_t>(in.Int16()) != kCacheFileMagic) return -1;
  cache->firstVersion = in.Int16();
  cache->secondVersion = in.Int16();
  cache->blockSize = in.Int16();
  if (cache->blockSize < 0 || cache->blockSize > 100) cache->blockSize = kDefaultBlockSize;
  in.Take(cache->profile, sizeof(cache->profile));
  cache->utf8 = in.Int16();
  cache->ipv4Reached = in.Int16();
  cache->ipxReached = in.Int16();
  if (cache->ipv4Reached < 0) return -1;
  const int32_t count = in.Int32();
  const int32_t value_length = in.Int32();
  for (int i = 0; i < 5; ++i) in.Int32();
  DeviceInfoList& list = cache->list;
  if (!list.Allocate(count, value_length)) return -1;
  const size_t n = static_cast<size_t>(count);
  // Ids, lengths, kinds and statuses take 4 + 4 + 1 + 1 bytes per item, so 3 items need 30.
  // Allocate has already bounded n, and the four reads below cannot run short.
  if (in.left() < n * 10) return -1;
  for (size_t i = 0; i < n; ++i) list.itemIds()[i] = in.Int32();
  for (size_t i = 0; i < n; ++i) list.lengths()[i] = in.Int32();
  in.Take(list.kinds().data(), n);
  in.Take(list.statuses().data(), n);
  for (int32_t i = 0; i < count; ++i) {
    // A stop here leaves at most 256 bytes, less than one answer, so the answer loop then ends at
    // once too. Records not reached keep the defaults from Allocate.
    if (!in.Take(list.value(i), static_cast<size_t>(value_length) + 1)) break;
    // The last byte comes from the file and may hold anything; the value must end in a zero.
    list.value(i)[value_length] = 0;
  }
  for (size_t i = 0; i < n; ++i) {
    if (!in.Take(&list.answers()[i], sizeof(OidMessEntry))) break;
  }
  return 0;
}

int WriteCacheFile(const std::string& path, CacheFile& cache) {
  ByteWriter out;
  out.Int16(kCacheFileMagic);
  out.Int16(cache.firstVersion);
  out.Int16(cache.secondVersion);
  out.Int16(cache.blockSize);
  out.Put(cache.profile, sizeof(cache.profile));
  out.Int16(cache.utf8);
  out.Int16(cache.ipv4Reached);
  out.Int16(cache.ipxReached);
  DeviceInfoList& list = cache.list;
  out.Int32(list.count());
  out.Int32(list.valueLength());
  for (int i = 0; i < 5; ++i) out.Int32(0);
  const size_t n = static_cast<size_t>(list.count());
  for (size_t i = 0; i < n; ++i) out.Int32(list.itemIds()[i]);
  for (size_t i = 0; i < n; ++i) out.Int32(list.lengths()[i]);
  out.Put(list.kinds().data(), n);
  out.Put(list.statuses().data(), n);
  for (int32_t i = 0; i < list.count(); ++i) {
    out.Put(list.value(i), static_cast<size_t>(list.valueLength()) + 1);
  }
  out.Put(list.answers().data(), n * sizeof(OidMessEntry));
  const int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
  if (fd < 0) return -1;
  // The mode given to open applies only when the file is created; this sets it on a file that
  // already existed, before any byte is written.
  fchmod(fd, 0600);
  const std::vector<uint8_t>& bytes = out.bytes();
  const bool written = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size());
  // close stands first in the condition so that the descriptor is released even when the write
  // fell short.
  return close(fd) == 0 && written ? 0 : -1;
}

}  // namespace paramtool
