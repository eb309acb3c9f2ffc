// The two libraries an agent command loads for the report conversion: textconv's UTF8ToAnsi
// and rosterlib's Convert_Character, bound by name from the program folder and freed when
// the command ends. ConvertTextToAnsi turns a text of an error history into the system's
// code page with them.
#pragma once

#include <cstdint>
#include <string>

#include "common/scoped_library.h"

namespace tally {

class ReportLibraries {
 public:
  ReportLibraries();

  // Texts of at most 4096 bytes: converted by UTF8ToAnsi when the system's OEM code page is a
  // double-byte one (932, 936, 949, 950), else byte by byte through Convert_Character; used
  // unchanged when either export is missing.
  std::string ConvertTextToAnsi(const std::string& text) const;

 private:
  using Utf8ToAnsiFn = int (*)(char* buffer, int size);
  using ConvertCharacterFn = int32_t (*)(uint8_t character, uint8_t* out);

  ScopedLibrary textconv_;
  ScopedLibrary rosterlib_;
  Utf8ToAnsiFn utf8_to_ansi_ = nullptr;
  ConvertCharacterFn convert_character_ = nullptr;
};

}  // namespace tally
