/*
 * Turns the program's arguments and the bytes of its standard input into plain values.
 * ParseUploaderArguments resets the result and hands each argument to TakeArgument, which
 * recognises the switch through SwitchValue and stores its value through Take or TakePort; the
 * first unusable value ends the parse with a reason. The password switch only raises a flag, and
 * the bytes that follow on input are decoded separately by DecodeInputPassword.
 */
#include "uploader_command_line.h"

#include <strings.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "platform/text.h"

namespace uploader {

namespace {

// The value after the switch name when the argument is that switch; null otherwise.
const char* SwitchValue(const std::string& argument, const char* name) {
  if (argument.size() < 2 || (argument[0] != '/' && argument[0] != '-')) return nullptr;
  const size_t length = std::strlen(name);
  if (strncasecmp(argument.c_str() + 1, name, length) != 0) return nullptr;
  return argument.c_str() + 1 + length;
}

bool Take(const char* value, size_t limit, const char* name, std::string* field, std::string* error) {
  // A value of exactly limit bytes still passes; a longer one leaves the field untouched.
  if (std::strlen(value) > limit) {
    *error = std::string(name) + " is longer than " + std::to_string(limit) + " characters";
    return false;
  }
  *field = value;
  return true;
}

bool TakePort(const char* value, int32_t* port, std::string* error) {
  char* end = nullptr;
  errno = 0;
  const long number = std::strtol(value, &end, 10);
  // An empty value needs its own test, because strtol then leaves end at the terminator just as
  // after a full number. "80x" stops at the "x"; errno reports a number too large for long, and
  // INT32_MAX guards the cast where long is wider.
  if (*value == '\0' || *end != '\0' || errno != 0 || number < 0 || number > INT32_MAX) {
    *error = "PXP: is not a decimal number";
    return false;
  }
  *port = static_cast<int32_t>(number);
  return true;
}

bool TakeArgument(const std::string& argument, UploaderCommandLine* out, std::string* error) {
  if (const char* v = SwitchValue(argument, "URL:")) return Take(v, kLongestAddress, "URL:", &out->url, error);
  if (const char* v = SwitchValue(argument, "UN:")) return Take(v, kLongestUserName, "UN:", &out->user, error);
  if (SwitchValue(argument, "PW:") != nullptr) {
    // Never from the command line, where every user of the machine could read it.
    out->password_on_input = true;
    return true;
  }
  if (const char* v = SwitchValue(argument, "PXS:")) {
    if (!Take(v, kLongestProxyServer, "PXS:", &out->proxy_server, error)) return false;
    // An empty "/PXS:" is accepted but means no proxy, even after an earlier one named a server.
    out->use_proxy = !out->proxy_server.empty();
    return true;
  }
  if (const char* v = SwitchValue(argument, "PXP:")) return TakePort(v, &out->proxy_port, error);
  // This name has no colon to end it, so "/NEWER" matches too; requiring an empty rest keeps it
  // out.
  if (const char* v = SwitchValue(argument, "NEW"); v != nullptr && *v == '\0') out->no_credentials = true;
  return true;
}

}  // namespace

// When a switch is repeated the last one wins. After a failure *out still holds what was read
// before the bad argument.
bool ParseUploaderArguments(const std::vector<std::string>& args, UploaderCommandLine* out,
                            std::string* error) {
  *out = UploaderCommandLine{};
  for (const std::string& argument : args)
    if (!TakeArgument(argument, out, error)) return false;
  return true;
}

bool DecodeInputPassword(const std::string& utf16le, std::string* password) {
  std::u16string text;
  for (size_t i = 0; i + 1 < utf16le.size(); i += 2) {
    // Low byte first. The casts to uint8_t stop a byte such as 0xE4 from being sign-extended: E4
    // 00 gives 0x00E4.
    const char16_t unit = static_cast<char16_t>(static_cast<uint8_t>(utf16le[i]) |
                                                static_cast<uint8_t>(utf16le[i + 1]) << 8);
    if (unit == u'\0') break;
    if (i == 0 && unit == u'\xFEFF') continue;
    text.push_back(unit);
  }
  // Counts UTF-16 units, without the skipped byte-order mark; a character outside the basic plane
  // counts as two. *password is left alone on failure.
  if (text.size() > kLongestPassword) return false;
  *password = plat::FromUtf16(text);
  return true;
}

}  // namespace uploader
