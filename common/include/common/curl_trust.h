// How every HTTPS connection the suite makes through libcurl checks its peer: the peer's
// certificate and host name against the system's trusted store, plus the certificates of the
// file named by PELORIN_HTTP_EXTRA_CA (a setting for test servers; without it nothing changes).
// Header-only, so that users which already link libcurl and OpenSSL need nothing more.
#pragma once

#include <curl/curl.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>

#include <cstdlib>
#include <string>

namespace common {

inline std::string ExtraTrustFile() {
  const char* path = std::getenv("PELORIN_HTTP_EXTRA_CA");
  return path != nullptr ? path : "";
}

namespace curl_trust_detail {

// Adds the certificates of the extra trust file to the connection's store, after the
// system's own.
inline CURLcode AddExtraTrust(CURL*, void* ssl_context, void* trust_file) {
  X509_STORE* store = SSL_CTX_get_cert_store(static_cast<SSL_CTX*>(ssl_context));
  BIO* file = BIO_new_file(static_cast<const char*>(trust_file), "r");
  if (file == nullptr) return CURLE_SSL_CACERT_BADFILE;
  while (X509* certificate = PEM_read_bio_X509(file, nullptr, nullptr, nullptr)) {
    X509_STORE_add_cert(store, certificate);
    X509_free(certificate);
  }
  BIO_free(file);
  return CURLE_OK;
}

}  // namespace curl_trust_detail

// Sets the peer checks on a transfer. trust_file (usually ExtraTrustFile()) must outlive the
// transfer: libcurl keeps only the pointer.
inline void VerifyPeer(CURL* curl, const std::string& trust_file) {
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  if (!trust_file.empty()) {
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_FUNCTION, curl_trust_detail::AddExtraTrust);
    curl_easy_setopt(curl, CURLOPT_SSL_CTX_DATA, trust_file.c_str());
  }
}

}  // namespace common
