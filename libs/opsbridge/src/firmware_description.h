// Firmware description files (".djf"): a few lines of text of which the first that begins
// with "DATA=" names the firmware file to load.
#pragma once
#include <string>

namespace opsbridge {

// True when the path ends in ".djf", in any case.
bool IsFirmwareDescriptionPath(const char* path);

// The firmware name of a description file: the text after "DATA=" of the first such line
// among the first 10 lines (each at most 511 characters), 1 to 255 characters. Lines count
// once a line ending with a line feed has been read, so a first line without one is passed
// over. Empty when the path is no description file or names no firmware.
std::string ReadFirmwareName(const char* path);

}  // namespace opsbridge
