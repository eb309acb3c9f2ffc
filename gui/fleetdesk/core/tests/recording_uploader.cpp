// A stand-in of the update program for the console's tests, copied into a test
// installation as "uploader": it records its command line and the SHA-1 of what it reads
// from its standard input to the end (the proxy password), never the password itself, in the
// file named by PELORIN_STUB_LOG.
#include <fcntl.h>
#include <openssl/evp.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <iterator>
#include <string>

int main(int argc, char** argv) {
  const std::string line((std::istreambuf_iterator<char>(std::cin)), {});
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int size = 0;
  EVP_Digest(line.data(), line.size(), digest, &size, EVP_sha1(), nullptr);
  std::string record = "uploader";
  for (int i = 1; i < argc; ++i) record += std::string("\t") + argv[i];
  record += "\tsha1=";
  for (unsigned int i = 0; i < size; ++i) {
    char hex[3];
    std::snprintf(hex, sizeof hex, "%02x", digest[i]);
    record += hex;
  }
  record += "\n";
  const char* log = std::getenv("PELORIN_STUB_LOG");
  if (log == nullptr) return 1;
  const int fd = open(log, O_WRONLY | O_CREAT | O_APPEND, 0666);
  if (fd < 0) return 1;
  const bool written = write(fd, record.data(), record.size()) == static_cast<ssize_t>(record.size());
  close(fd);
  return written ? 0 : 1;
}
