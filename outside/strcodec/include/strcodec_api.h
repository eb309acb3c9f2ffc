// The exports of strcodec.so as callers bind them with dlsym.
//
// strcodec turns catalog texts and pictures into their encoded installation form and back
// (format in README.md). Every function returns 0 on success and one of the negative codes
// below otherwise; an output buffer is left untouched on failure.
#pragma once

#ifdef __cplusplus
extern "C" {
#endif

enum {
  STRCODEC_OK = 0,
  STRCODEC_E_ARGUMENT = -1,     // null pointer or a buffer size of 0 or less
  STRCODEC_E_NOT_ENCODED = -2,  // the text or file is not in the encoded form, or is damaged
  STRCODEC_E_BUFFER = -3,       // the result does not fit the output buffer with its NUL
  STRCODEC_E_READ = -4,         // the encoded file cannot be opened or read
  STRCODEC_E_WRITE = -5,        // the picture file cannot be written
  STRCODEC_E_MEMORY = -6        // no memory for the work
};

// DecodeString(encoded text, out text, out size): writes the decoded text with its NUL.
// A line end (CR/LF) after the encoded text is ignored.
typedef int (*StrCodecDecodeStringFn)(const char* encoded, char* decoded, int decodedSize);

// EncodeString(plain text, out encoded text, out size): writes the encoded text with its
// NUL. The same plain text always gives the same encoded text.
typedef int (*StrCodecEncodeStringFn)(const char* plain, char* encoded, int encodedSize);

// DecodeGifFile(encoded file path, picture file path): writes the picture file (replacing
// one that is there). On failure no picture file is left behind.
typedef int (*StrCodecDecodeGifFileFn)(const char* encodedPath, const char* picturePath);

#ifdef __cplusplus
}
#endif
