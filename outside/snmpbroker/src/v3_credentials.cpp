/*
 * Checks an SNMPv3 settings block and turns it into user name, security level and keys.
 * BuildV3Credentials derives the level from which secrets are present, then either copies
 * localized keys or expands pass phrases to master keys through a process-wide cache.
 * V3SettingsUsable runs the same code and drops the result, so a block accepted there is judged by
 * the same rules when a request is made.
 */
#include "v3_credentials.h"

#include <net-snmp/net-snmp-config.h>
#include <net-snmp/net-snmp-includes.h>
#include <openssl/evp.h>

#include <cstring>
#include <map>
#include <mutex>

namespace snmpbroker {
namespace {

constexpr size_t kPassphraseExpansion = 1048576;  // RFC 3414: one megabyte of repeated text

// The text fields need not be terminated: a name that fills its whole array is taken at full size.
std::string BoundedText(const char* text, size_t size) {
    const void* end = std::memchr(text, '\0', size);
    return std::string(text, end == nullptr ? size : static_cast<size_t>(static_cast<const char*>(end) - text));
}

// The pass phrase must not be empty, because its length is the divisor below; AuthRequested and
// PrivRequested ensure this.
std::vector<uint8_t> ComputeMasterKey(const std::string& passphrase, bool sha1) {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestInit_ex(context, sha1 ? EVP_sha1() : EVP_md5(), nullptr);
    uint8_t block[64];
    size_t index = 0;
    // Runs 16384 times over 64 bytes. The index carries on across blocks, so "abc" gives
    // "abcabc..." without a break at block borders.
    for (size_t done = 0; done < kPassphraseExpansion; done += sizeof(block)) {
        for (uint8_t& byte : block) byte = static_cast<uint8_t>(passphrase[index++ % passphrase.size()]);
        EVP_DigestUpdate(context, block, sizeof(block));
    }
    uint8_t digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_DigestFinal_ex(context, digest, &length);
    EVP_MD_CTX_free(context);
    return std::vector<uint8_t>(digest, digest + length);
}

// Deriving a master key costs a megabyte of hashing; sessions repeat the same pass phrases,
// so the keys are kept for the life of the process (only the derived keys, never the text).
std::vector<uint8_t> MasterKey(const std::string& passphrase, bool sha1) {
    static std::mutex mutex;
    static std::map<std::vector<uint8_t>, std::vector<uint8_t>> cache;
    // The cache is looked up by the SHA-256 of the pass phrase plus one byte for the hash in use,
    // 33 bytes in all. The same phrase therefore has separate entries for MD5 and SHA-1.
    std::vector<uint8_t> lookup(EVP_MAX_MD_SIZE);
    unsigned int lookupLength = 0;
    EVP_Digest(passphrase.data(), passphrase.size(), lookup.data(), &lookupLength, EVP_sha256(), nullptr);
    lookup.resize(lookupLength);
    lookup.push_back(sha1 ? 1 : 0);
    {
        std::lock_guard<std::mutex> lock(mutex);
        auto found = cache.find(lookup);
        if (found != cache.end()) return found->second;
    }
    // Computed outside the lock so that other sessions need not wait. Two threads may derive the
    // same key at once; both get equal bytes and emplace keeps the first.
    std::vector<uint8_t> key = ComputeMasterKey(passphrase, sha1);
    std::lock_guard<std::mutex> lock(mutex);
    cache.emplace(lookup, key);
    return key;
}

// An algorithm without a secret counts as no authentication, not as an error.
bool AuthRequested(const SnmpV3Settings& s) {
    return (s.authAlgorithm == SNMPV3_AUTH_MD5 || s.authAlgorithm == SNMPV3_AUTH_SHA1) && s.authSecretLength > 0;
}

bool PrivRequested(const SnmpV3Settings& s) {
    return s.privacy == SNMPV3_PRIV_AES128 && s.privSecretLength > 0;
}

}  // namespace

bool V3SettingsUsable(const SnmpV3Settings& settings) {
    V3Credentials unused;
    return BuildV3Credentials(settings, unused) == 0;
}

int BuildV3Credentials(const SnmpV3Settings& s, V3Credentials& out) {
    out = V3Credentials{};
    out.userName = BoundedText(s.userName, sizeof(s.userName));
    out.contextName = BoundedText(s.contextName, sizeof(s.contextName));
    if (out.userName.empty()) return SNMP_RESULT_V3_SETTINGS;
    if (s.authAlgorithm > SNMPV3_AUTH_SHA1 || s.privacy > SNMPV3_PRIV_AES128) return SNMP_RESULT_V3_SETTINGS;
    // These limits must be checked before any secret is read, as the copies below rely on the
    // stated lengths.
    if (s.authSecretLength > sizeof(s.authSecret) || s.privSecretLength > sizeof(s.privSecret))
        return SNMP_RESULT_V3_SETTINGS;

    if (!AuthRequested(s)) {
        if (PrivRequested(s)) return SNMP_RESULT_V3_SETTINGS;  // privacy needs authentication
        out.securityLevel = SNMP_SEC_LEVEL_NOAUTH;
        return 0;
    }
    out.sha1 = s.authAlgorithm == SNMPV3_AUTH_SHA1;
    out.localizedKeys = s.secretKind != SNMPV3_SECRET_PASSPHRASE;
    out.securityLevel = PrivRequested(s) ? SNMP_SEC_LEVEL_AUTHPRIV : SNMP_SEC_LEVEL_AUTHNOPRIV;

    // SHA-1 keys have 20 bytes and MD5 keys 16. A longer localized secret is cut to that length, a
    // shorter one refused; privacy likewise takes exactly the 16 bytes of an AES-128 key.
    const size_t hashLength = out.sha1 ? 20 : 16;
    if (out.localizedKeys) {
        if (s.authSecretLength < hashLength) return SNMP_RESULT_V3_SETTINGS;
        out.authKey.assign(s.authSecret, s.authSecret + hashLength);
        if (out.securityLevel == SNMP_SEC_LEVEL_AUTHPRIV) {
            if (s.privSecretLength < 16) return SNMP_RESULT_V3_SETTINGS;
            out.privKey.assign(s.privSecret, s.privSecret + 16);
        }
        return 0;
    }
    std::string authText(reinterpret_cast<const char*>(s.authSecret), s.authSecretLength);
    out.authKey = MasterKey(authText, out.sha1);
    if (out.securityLevel == SNMP_SEC_LEVEL_AUTHPRIV) {
        std::string privText(reinterpret_cast<const char*>(s.privSecret), s.privSecretLength);
        // The privacy pass phrase is expanded with the authentication hash, as the user security
        // model prescribes, so this key also has 20 or 16 bytes.
        out.privKey = MasterKey(privText, out.sha1);
    }
    return 0;
}

}  // namespace snmpbroker
