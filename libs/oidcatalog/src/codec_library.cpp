/*
 * Reaches the text and picture codecs through a library loaded at run time. LoadDecoder and
 * LoadEncoder share one module, loading it only if none is held, and Decode, DecodePicture and
 * Encode answer false until the matching load has succeeded.
 */
#include "codec_library.h"

#include <vector>

#include "common/library_utils.h"

namespace catalog {

CodecLibrary::~CodecLibrary() { Free(); }

// The function pointers lead into the module, so they are cleared together with it; a second call
// finds nothing to free.
void CodecLibrary::Free() {
  if (module_) Free_Library(module_);
  module_ = nullptr;
  decode_string_ = nullptr;
  decode_gif_file_ = nullptr;
  encode_string_ = nullptr;
}

bool CodecLibrary::LoadDecoder() {
  if (has_decoder()) return true;
  if (!module_) module_ = Load_Library(kCodecLibraryName);
  if (!module_) return false;
  decode_string_ = Get_LibraryFunction<DecodeStringFn>(module_, "DecodeString");
  decode_gif_file_ = Get_LibraryFunction<DecodeGifFileFn>(module_, "DecodeGifFile");
  // The decoder counts as loaded only with both functions, so one alone is given up along with the
  // module.
  if (!decode_string_ || !decode_gif_file_) {
    Free();
    return false;
  }
  return true;
}

bool CodecLibrary::LoadEncoder() {
  if (has_encoder()) return true;
  if (!module_) module_ = Load_Library(kCodecLibraryName);
  if (!module_) return false;
  encode_string_ = Get_LibraryFunction<EncodeStringFn>(module_, "EncodeString");
  if (!encode_string_) {
    Free();
    return false;
  }
  return true;
}

bool CodecLibrary::Decode(const std::string& encoded, size_t out_size,
                          std::string* plain) const {
  if (!decode_string_ || out_size == 0) return false;
  std::vector<char> out(out_size, '\0');
  if (decode_string_(encoded.c_str(), out.data(), static_cast<int>(out_size)) != 0) return false;
  // Ends the text inside the buffer whatever the codec wrote: with out_size 16, at most 15
  // characters come back.
  out.back() = '\0';
  plain->assign(out.data());
  return true;
}

bool CodecLibrary::DecodePicture(const std::string& encoded_path,
                                 const std::string& picture_path) const {
  return decode_gif_file_ &&
         decode_gif_file_(encoded_path.c_str(), picture_path.c_str()) == 0;
}

bool CodecLibrary::Encode(const std::string& plain, std::string* encoded) const {
  if (!encode_string_) return false;
  char out[512] = {};
  if (encode_string_(plain.c_str(), out, 511) != 0) return false;
  out[511] = '\0';
  encoded->assign(out);
  return true;
}

}  // namespace catalog
