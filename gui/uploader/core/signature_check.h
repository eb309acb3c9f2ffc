// Whether a downloaded program may be opened: its detached signature (the raw signature
// bytes over the whole file) must be valid under the installation's update-signing public
// key, "update-signing.pem" in the program folder (docs/platform.md, "Downloaded programs").
#pragma once

#include <string>

namespace uploader {

inline constexpr char kSigningKeyFile[] = "update-signing.pem";
inline constexpr size_t kLongestSignature = 8192;

// The installation's key: kSigningKeyFile in the program folder.
std::string SigningKeyPath();
// true when the file holds a public key that a signature can be checked with.
bool SigningKeyReadable(const std::string& key_file);

// true only when the key can be read, the signature file exists and is at most 8 KiB, and
// the signature over the file verifies (SHA-256 with RSA or EC keys, Ed25519 as it is).
bool SignatureVerifies(const std::string& file, const std::string& signature_file,
                       const std::string& key_file);

}  // namespace uploader
