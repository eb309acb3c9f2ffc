// Exports of the password digests and the device password block.
#include <cstring>

#include "common/export_guard.h"
#include "config_file_manager.h"
#include "device_password_block.h"
#include "device_password_objects.h"
#include "filter_store.h"
#include "md5.h"
#include "password_digests.h"
#include "prefstore/prefstore_api.h"

using prefstore::ConfigFileManager;
using prefstore::ConfigFileRecord;
using prefstore::Md5Digest;

// Computes MD5 digests, changes the stored password digests and decides whether a password must
// still be asked for. Passwords are kept in the configuration record as 16-byte digests, which the
// exports reach through ConfigFileManager: Read for checks, Update for plain changes, Access where
// the change depends on what is stored. The checks accept a password or a token from the caller
// and, once proved, hand back a token. Make_EncryptedPassword stands apart: it reads from the
// device and leaves the configuration alone.
PREFSTORE_API int Make_MD5(const char* text, unsigned char* out_digest16) {
  return common::GuardExport(-1, [&]() -> int {
    if (out_digest16 == nullptr) return -1;
    const Md5Digest digest = prefstore::Md5Text(text);
    std::memcpy(out_digest16, digest.data(), 16);
    return 0;
  });
}

PREFSTORE_API int Set_NewPassword(const char* old_password, const char* new_password,
                                  int32_t* changed) {
  return common::GuardExport(-1, [&]() -> int {
    // Required here, because a wrong old password also returns 0 and only this flag shows that
    // nothing was changed.
    if (changed == nullptr) return -1;
    *changed = 0;
    // Compare and replace happen within one Access call, on the same record. A mismatch leaves
    // before write_back is set, so no save is requested.
    return ConfigFileManager().Access([&](ConfigFileRecord& r, bool& write_back) {
      const Md5Digest old_digest = prefstore::Md5Text(old_password);
      if (std::memcmp(old_digest.data(), r.adminPasswordDigest, 16) != 0) return 0;
      const Md5Digest new_digest = prefstore::Md5Text(new_password);
      std::memcpy(r.adminPasswordDigest, new_digest.data(), 16);
      write_back = true;
      *changed = 1;
      return 0;
    });
  });
}

PREFSTORE_API int Set_DiscoverPassword(const char* new_password, int32_t* changed) {
  return common::GuardExport(-1, [&]() -> int {
    if (changed != nullptr) *changed = 0;
    const int result = ConfigFileManager().Update([&](ConfigFileRecord& r) {
      const Md5Digest digest = prefstore::Md5Text(new_password);
      std::memcpy(r.discoveryPasswordDigest, digest.data(), 16);
    });
    // Set only after Update has reported success, so a 1 means that the new digest went through.
    // No old password is asked for, unlike in Set_NewPassword.
    if (result == 0 && changed != nullptr) *changed = 1;
    return result;
  });
}

PREFSTORE_API int Set_DiscoverPassEnable(int32_t on) {
  return common::GuardExport(-1, [&]() -> int {
    // The low 8 bits are stored, and Is_NeedDiscoverPassword treats any nonzero value as on.
    return ConfigFileManager().Update([&](ConfigFileRecord& r) { r.discoveryPasswordOn = uint8_t(on); });
  });
}

PREFSTORE_API int Is_NeedDiscoverPassword(const char* password, const unsigned char* token16,
                                          const char* first_text, const char* second_text,
                                          unsigned char* out_token16, int32_t* proved,
                                          int32_t* needed) {
  return common::GuardExport(-1, [&]() -> int {
    if (proved) *proved = 0;
    if (needed) *needed = 0;
    ConfigFileRecord r;
    // On this failure needed is still 0, so callers must look at the result before trusting the
    // flags.
    if (ConfigFileManager().Read(&r) != 0) return -1;
    // The proof is tried even when the discovery password is switched off, so a correct password
    // still yields proved and a token.
    const prefstore::PasswordProof proof = prefstore::ProvePassword(
        r.discoveryPasswordDigest, password, token16, first_text, second_text);
    if (proof.proved) {
      if (proved) *proved = 1;
      // The token buffer must hold 16 bytes and is written only on proof; without proof it keeps
      // its old content, unlike the buffers in Is_NeedPassword.
      if (out_token16) std::memcpy(out_token16, proof.token.data(), 16);
    }
    if (needed) *needed = (r.discoveryPasswordOn != 0 && !proof.proved) ? 1 : 0;
    return 0;
  });
}

PREFSTORE_API int Is_NeedPassword(int32_t request_mask, int32_t check_filter, int32_t filter_number,
                                  const char* filter_password, const char* admin_password,
                                  const unsigned char* filter_token16,
                                  const unsigned char* admin_token16, const char* first_text,
                                  const char* second_text, unsigned char* out_filter_token16,
                                  unsigned char* out_admin_token16, int32_t* filter_proved,
                                  int32_t* admin_proved, int32_t* needed) {
  return common::GuardExport(-1, [&]() -> int {
    if (filter_proved) *filter_proved = 0;
    if (admin_proved) *admin_proved = 0;
    if (needed) *needed = 0;
    // Clears both tokens up front, so an unproved or failed check does not leave an old token in
    // the caller's buffer.
    if (out_filter_token16) std::memset(out_filter_token16, 0, 16);
    if (out_admin_token16) std::memset(out_admin_token16, 0, 16);

    ConfigFileRecord r;
    if (ConfigFileManager().Read(&r) != 0) return -1;
    // One common bit is enough: a stored mask of 6 covers request 2 but not request 1.
    const bool request_needs_admin = (r.adminPassRequestMask & request_mask) != 0;
    const prefstore::PasswordProof admin = prefstore::ProvePassword(
        r.adminPasswordDigest, admin_password, admin_token16, first_text, second_text);
    if (admin.proved) {
      if (admin_proved) *admin_proved = 1;
      if (out_admin_token16) std::memcpy(out_admin_token16, admin.token.data(), 16);
    }

    bool filter_protected = false;
    prefstore::FilterProof filter;
    // Without this check filter_protected stays false, and the decision below rests on the
    // administrator password alone.
    if (check_filter != 0) {
      const int lookup = prefstore::CheckFilterPassword(filter_number, filter_password, filter_token16,
                                                        first_text, second_text, &filter_protected,
                                                        &filter);
      // A failed lookup ends the call with its own code. The administrator outputs may already be
      // filled in by then, while needed is still 0.
      if (lookup != 0) return lookup;
      if (filter.proved) {
        if (filter_proved) *filter_proved = 1;
        if (out_filter_token16) std::memcpy(out_filter_token16, filter.token.data(), 16);
      }
    }
    bool need;
    // For a protected filter either proof is enough, and the request mask plays no part. Otherwise
    // a password is needed only when the mask covers the request and the administrator is not
    // proved. So a protected filter with no proof gives 1 even for a request outside the mask.
    if (filter_protected) {
      need = !admin.proved && !filter.proved;
    } else {
      need = request_needs_admin && !admin.proved;
    }
    if (needed) *needed = need ? 1 : 0;
    return 0;
  });
}

// The device's password scheme and salt come from the device itself; the block is built
// from them with cipherkit. A read that fails gives its negative result unchanged.
PREFSTORE_API int Make_EncryptedPassword(const char* ipv4_address, const char* ipv6_address,
                                         const char* password, const char* key_text,
                                         unsigned char* out_block64) {
  return common::GuardExport(-1, [&]() -> int {
    // Checked before the device is contacted, so a call without an output buffer costs no device
    // access.
    if (out_block64 == nullptr) return -1;
    prefstore::DevicePasswordObjects objects;
    const int read = prefstore::Read_DevicePasswordObjects(ipv4_address, ipv6_address, &objects);
    if (read != 0) return read;
    return prefstore::BuildDevicePasswordBlock(objects.scheme, objects.salt, password, key_text,
                                               out_block64);
  });
}
