#include "password_digests.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "common/locks.h"
#include "config_file_manager.h"
#include "store_folder.h"

namespace prefstore {
namespace {

constexpr char kFilterFileName[] = "filter.dat";
constexpr char kFilterFileLock[] = "Web_Pel_Orin_FilterAccess_Mutex_Object";
constexpr size_t kFilterHeaderSize = 320;

int32_t ReadInt32(const uint8_t* p) {
  return int32_t(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24);
}

int LookupStoredFilter(int filter_number, bool* is_protected, uint8_t digest[16]) {
  GlobalLockGuard lock(kFilterFileLock);
  if (!lock.held()) return -1;
  FILE* f = OpenUserFile(kFilterFileName, "rb");
  if (f == nullptr) return -1;
  int result = -1;
  uint8_t header[kFilterHeaderSize];
  while (std::fread(header, 1, sizeof header, f) == sizeof header) {
    const int32_t body_length = ReadInt32(header + 60);
    if (ReadInt32(header) == filter_number) {
      *is_protected = ReadInt32(header + 36) == 1;
      std::memcpy(digest, header + 40, 16);
      result = 0;
      break;
    }
    if (body_length < 0 || std::fseek(f, body_length, SEEK_CUR) != 0) break;
  }
  std::fclose(f);
  return result;
}

}  // namespace

Md5Digest PasswordToken(const uint8_t stored[16], const char* first, const char* second) {
  Md5Digest digest;
  std::memcpy(digest.data(), stored, 16);
  std::string material = first ? first : "";
  material += second ? second : "";
  material += Md5Hex(digest);
  return Md5(material.data(), material.size());
}

PasswordProof ProvePassword(const uint8_t stored[16], const char* password, const uint8_t* token,
                            const char* first, const char* second) {
  PasswordProof proof;
  const Md5Digest expected = PasswordToken(stored, first, second);
  if (token != nullptr) {
    if (std::memcmp(expected.data(), token, 16) == 0) {
      proof.proved = true;
      proof.token = expected;
      return proof;
    }
  }
  if (password != nullptr) {
    const Md5Digest digest = Md5Text(password);
    if (std::memcmp(digest.data(), stored, 16) == 0) {
      proof.proved = true;
      proof.token = expected;
    }
  }
  return proof;
}

int LookupFilterPassword(int filter_number, bool* is_protected, uint8_t digest[16]) {
  if (filter_number != 0) return LookupStoredFilter(filter_number, is_protected, digest);
  ConfigFileRecord record;
  if (ConfigFileManager().Read(&record) != 0) return -1;
  *is_protected = record.filterZeroPasswordOn != 0;
  std::memcpy(digest, record.filterZeroPasswordDigest, 16);
  return 0;
}

}  // namespace prefstore
