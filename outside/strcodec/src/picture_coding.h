// Encoded picture files: a 16-byte header ("SCPF", format 1, three zero bytes, the picture's
// length and CRC-32, both little-endian) followed by the scrambled picture bytes.
#pragma once

#include <string>

namespace strcodec {

enum class FileCodingResult { Done, CannotRead, NotEncoded, CannotWrite };

// Both write the target through a temporary file in its folder that then replaces the
// target, so a failure never leaves a half-written file under the target's name.
FileCodingResult EncodePictureFile(const std::string& picturePath, const std::string& encodedPath);
FileCodingResult DecodePictureFile(const std::string& encodedPath, const std::string& picturePath);

}  // namespace strcodec
