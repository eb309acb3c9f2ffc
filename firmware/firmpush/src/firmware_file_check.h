// Does a firmware file suit the device? Read from the file's content alone.
#pragma once

#include <cstdint>

namespace firmpush {

// 0 accepted, -1 refused. Print-server kinds: a file of at least 1024 bytes whose 128 bytes
// at offset 512 hold "H=" and the device kind in hexadecimal. Other kinds: a model text,
// and "@PJL ENTER LANGUAGE=PCL" in the first 128 bytes; kind 4096 needs "KV-5300" there,
// every other kind the model text in the window at 0, 107 or (model length + 108).
int32_t CheckFirmwareFile(const char* path, int32_t device_kind, const char* model_text);

}  // namespace firmpush
