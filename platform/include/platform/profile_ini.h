// Windows private-profile (INI) files: case-blind sections and keys, surrounding quotes
// stripped on read, the file created on first write, lines the writer does not touch kept
// as they were. Paths may use '\'.
#pragma once
#include <cstddef>
#include <string>

namespace plat {

// Returns the value, or def when the file, section or key is missing.
std::string GetProfileString(const std::string& section, const std::string& key,
                             const std::string& def, const std::string& file);
// GetPrivateProfileString form: copies at most size-1 characters; returns the count copied.
size_t GetProfileString(const char* section, const char* key, const char* def,
                        char* out, size_t size, const char* file);
// Leading decimal digits with optional sign ("12abc" is 12); def when missing or empty;
// a value that starts with no digit reads as 0, as on Windows.
int GetProfileInt(const std::string& section, const std::string& key, int def,
                  const std::string& file);
// Writes (creating file and section as needed). A null value deletes the key; a null key
// deletes the section. true on success.
bool WriteProfileString(const char* section, const char* key, const char* value,
                        const std::string& file);

}  // namespace plat
