/*
 * Checks a file against its detached signature with OpenSSL. SignatureVerifies() loads the key and
 * the signature first, then passes the file on whole or in pieces, as the key type requires. A
 * key, signature or file that cannot be opened gives false, and the deleters free the OpenSSL
 * objects on every return path.
 */
#include "signature_check.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cstdio>
#include <fstream>
#include <memory>
#include <vector>

#include "platform/folders.h"

namespace uploader {

namespace {

struct KeyDeleter {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct ContextDeleter {
  void operator()(EVP_MD_CTX* context) const { EVP_MD_CTX_free(context); }
};

std::unique_ptr<EVP_PKEY, KeyDeleter> ReadPublicKey(const std::string& path) {
  FILE* file = std::fopen(plat::NativePath(path).c_str(), "r");
  if (file == nullptr) return nullptr;
  EVP_PKEY* key = PEM_read_PUBKEY(file, nullptr, nullptr, nullptr);
  std::fclose(file);
  // When the PEM text does not parse, key is null and the result is an empty pointer, which the
  // callers test for.
  return std::unique_ptr<EVP_PKEY, KeyDeleter>(key);
}

bool ReadSignature(const std::string& path, std::vector<unsigned char>* signature) {
  std::ifstream in(plat::NativePath(path), std::ios::binary);
  if (!in) return false;
  signature->assign(std::istreambuf_iterator<char>(in), {});
  return !signature->empty() && signature->size() <= kLongestSignature;
}

// Ed25519 and Ed448 sign the message itself; the other kinds its SHA-256 digest.
bool SignsWholeMessage(EVP_PKEY* key) {
  const int type = EVP_PKEY_get_base_id(key);
  return type == EVP_PKEY_ED25519 || type == EVP_PKEY_ED448;
}

}  // namespace

std::string SigningKeyPath() { return plat::ProgramFolder() + kSigningKeyFile; }

bool SigningKeyReadable(const std::string& key_file) { return ReadPublicKey(key_file) != nullptr; }

bool SignatureVerifies(const std::string& file, const std::string& signature_file,
                       const std::string& key_file) {
  const auto key = ReadPublicKey(key_file);
  std::vector<unsigned char> signature;
  if (key == nullptr || !ReadSignature(signature_file, &signature)) return false;
  std::ifstream in(plat::NativePath(file), std::ios::binary);
  std::unique_ptr<EVP_MD_CTX, ContextDeleter> context(EVP_MD_CTX_new());
  if (!in || context == nullptr) return false;
  if (SignsWholeMessage(key.get())) {
    // These key types have no piecewise form in OpenSSL, so the whole file is held in memory and
    // no digest is named.
    const std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), {});
    return EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
           EVP_DigestVerify(context.get(), signature.data(), signature.size(), bytes.data(),
                            bytes.size()) == 1;
  }
  if (EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha256(), nullptr, key.get()) != 1) return false;
  std::vector<char> piece(1 << 16);
  // The last read usually falls short and fails, but gcount() still tells how much arrived: 70000
  // bytes come as 65536 and then 4464. Without that test the tail would be left out.
  while (in.read(piece.data(), static_cast<std::streamsize>(piece.size())) || in.gcount() > 0)
    if (EVP_DigestVerifyUpdate(context.get(), piece.data(), static_cast<size_t>(in.gcount())) != 1)
      return false;
  // OpenSSL returns 0 or a negative number on failure, so only 1 may count as valid.
  return EVP_DigestVerifyFinal(context.get(), signature.data(), signature.size()) == 1;
}

}  // namespace uploader
