// The outside string codec "strcodec.dll": decodes the encoded lines and pictures of the
// catalog files and encodes print-server model names. A manager loads it for the span of
// one request and frees it with itself.
#pragma once

#include <string>

namespace catalog {

class CodecLibrary {
 public:
  CodecLibrary() = default;
  ~CodecLibrary();
  CodecLibrary(const CodecLibrary&) = delete;
  CodecLibrary& operator=(const CodecLibrary&) = delete;

  // Loads the library with DecodeString and DecodeGifFile. false (library freed again)
  // when the library or either function is missing.
  bool LoadDecoder();
  // Loads the library with EncodeString; false (library freed again) when missing.
  bool LoadEncoder();
  bool has_decoder() const { return decode_string_ != nullptr; }
  bool has_encoder() const { return encode_string_ != nullptr; }

  // The decoded text of one encoded line; false when the codec refuses it.
  bool Decode(const std::string& encoded, size_t out_size, std::string* plain) const;
  // Writes the picture of an encoded picture file. true when written.
  bool DecodePicture(const std::string& encoded_path, const std::string& picture_path) const;
  // The encoded form of a text (at most 511 characters). false when refused.
  bool Encode(const std::string& plain, std::string* encoded) const;

 private:
  void Free();

  typedef int (*DecodeStringFn)(const char* text, char* out, int size);
  typedef int (*DecodeGifFileFn)(const char* encoded_path, const char* picture_path);
  typedef int (*EncodeStringFn)(const char* text, char* out, int size);

  void* module_ = nullptr;
  DecodeStringFn decode_string_ = nullptr;
  DecodeGifFileFn decode_gif_file_ = nullptr;
  EncodeStringFn encode_string_ = nullptr;
};

// Name under which the codec library is loaded.
inline constexpr char kCodecLibraryName[] = "strcodec.dll";

}  // namespace catalog
