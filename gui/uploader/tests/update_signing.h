// Signing keys and detached signatures for the update program's tests, made with OpenSSL
// here (independently of the program's own check): an EC P-256 key signing SHA-256, or an
// Ed25519 key.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace uploadertest {

class SigningKey {
 public:
  explicit SigningKey(bool ed25519 = false) {
    EVP_PKEY_CTX* context = EVP_PKEY_CTX_new_id(ed25519 ? EVP_PKEY_ED25519 : EVP_PKEY_EC, nullptr);
    EVP_PKEY_keygen_init(context);
    if (!ed25519) EVP_PKEY_CTX_set_ec_paramgen_curve_nid(context, NID_X9_62_prime256v1);
    EVP_PKEY_keygen(context, &key_);
    EVP_PKEY_CTX_free(context);
    ed25519_ = ed25519;
  }
  ~SigningKey() { EVP_PKEY_free(key_); }
  SigningKey(const SigningKey&) = delete;
  SigningKey& operator=(const SigningKey&) = delete;

  // The public key as PEM into the file (the installation's update-signing key).
  bool WritePublicKey(const std::string& path) const {
    FILE* file = std::fopen(path.c_str(), "w");
    if (file == nullptr) return false;
    const bool written = PEM_write_PUBKEY(file, key_) == 1;
    std::fclose(file);
    return written;
  }
  // The raw signature over the bytes.
  std::string Sign(const std::string& bytes) const {
    EVP_MD_CTX* context = EVP_MD_CTX_new();
    EVP_DigestSignInit(context, nullptr, ed25519_ ? nullptr : EVP_sha256(), nullptr, key_);
    size_t size = 0;
    EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    std::string signature(size, '\0');
    EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                   reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    EVP_MD_CTX_free(context);
    signature.resize(size);
    return signature;
  }

 private:
  EVP_PKEY* key_ = nullptr;
  bool ed25519_ = false;
};

}  // namespace uploadertest
