// The exported C functions of strcodec.so.
#include "strcodec_api.h"

#include "picture_coding.h"
#include "text_coding.h"

#include <cstring>
#include <new>
#include <string>

namespace {

// Copies text with its NUL when it fits size bytes; otherwise leaves the buffer alone.
int CopyOut(const std::string& text, char* out, int size) {
  // The cast relies on the callers having refused sizes of zero and below; a negative size would
  // turn into a huge one. "KV-5000" has 7 characters and needs size 8.
  if (text.size() + 1 > static_cast<std::size_t>(size)) return STRCODEC_E_BUFFER;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return STRCODEC_OK;
}

}  // namespace

extern "C" {

__attribute__((visibility("default"))) int DecodeString(const char* encoded, char* decoded,
                                                        int decodedSize) {
  if (encoded == nullptr || decoded == nullptr || decodedSize <= 0) return STRCODEC_E_ARGUMENT;
  try {
    // The null check above has to come first, because building the string_view from the pointer
    // measures the text up to its NUL.
    const auto plain = strcodec::DecodeText(encoded);
    if (!plain) return STRCODEC_E_NOT_ENCODED;
    return CopyOut(*plain, decoded, decodedSize);
  } catch (const std::bad_alloc&) {
    // Running out of memory becomes a result code here, so that this exception does not pass into
    // C callers.
    return STRCODEC_E_MEMORY;
  }
}

__attribute__((visibility("default"))) int EncodeString(const char* plain, char* encoded,
                                                        int encodedSize) {
  if (plain == nullptr || encoded == nullptr || encodedSize <= 0) return STRCODEC_E_ARGUMENT;
  try {
    return CopyOut(strcodec::EncodeText(plain), encoded, encodedSize);
  } catch (const std::bad_alloc&) {
    return STRCODEC_E_MEMORY;
  }
}

__attribute__((visibility("default"))) int DecodeGifFile(const char* encodedPath,
                                                         const char* picturePath) {
  // An empty path counts as a bad argument, not as a read or write error.
  if (encodedPath == nullptr || picturePath == nullptr || *encodedPath == '\0' ||
      *picturePath == '\0') {
    return STRCODEC_E_ARGUMENT;
  }
  try {
    switch (strcodec::DecodePictureFile(encodedPath, picturePath)) {
      case strcodec::FileCodingResult::Done: return STRCODEC_OK;
      case strcodec::FileCodingResult::CannotRead: return STRCODEC_E_READ;
      case strcodec::FileCodingResult::NotEncoded: return STRCODEC_E_NOT_ENCODED;
      case strcodec::FileCodingResult::CannotWrite: return STRCODEC_E_WRITE;
    }
    // The four cases above return, so this line answers just for a value outside them and gives
    // every path a result.
    return STRCODEC_E_WRITE;
  } catch (const std::bad_alloc&) {
    return STRCODEC_E_MEMORY;
  }
}

}  // extern "C"
