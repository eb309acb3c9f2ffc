// The conversion helpers of other libraries that value conversion calls: textconv's IPv6 and
// UTF-8 texts, the settings store's password block and byte scrambling, the device list
// store's character mapping. Each pointer may be missing; conversion then uses the same
// rules built in where they are plain (IPv6 text, UTF-8) and fails where they are not.
#pragma once

#include <cstdint>

namespace paramtool {

typedef int32_t (*Inet_PtoN6Fn)(const char* text, uint8_t* address16);
typedef int32_t (*Inet_NtoP6Fn)(const uint8_t* address16, char* text, int32_t size);
typedef int32_t (*Check_IPv6AddressFn)(const uint8_t* address16);
typedef int32_t (*MakeUTF8StringFn)(int32_t charset, const char* text, char* out, int32_t size);
typedef int32_t (*UTF8ToUnicodeFn)(const char* text, char* out, int32_t size);
typedef int32_t (*UTF8ToAnsiFn)(char* text, int32_t size);
typedef int32_t (*Make_EncryptedPasswordFn)(const char* ipv4, const char* second_address,
                                            const char* password, const char* current_password,
                                            unsigned char* out_block64);
typedef int32_t (*Make_ZWQRFn)(const char* bytes, int32_t count, char* out);
typedef int32_t (*CharacterMapFn)(uint8_t character, uint8_t* out);

struct ValueServices {
  Inet_PtoN6Fn Inet_PtoN6 = nullptr;
  Inet_NtoP6Fn Inet_NtoP6 = nullptr;
  Check_IPv6AddressFn Check_IPv6Address = nullptr;
  MakeUTF8StringFn MakeUTF8String = nullptr;
  UTF8ToUnicodeFn UTF8ToUnicode = nullptr;
  UTF8ToAnsiFn UTF8ToAnsi = nullptr;
  Make_EncryptedPasswordFn Make_EncryptedPassword = nullptr;
  Make_ZWQRFn Make_ZWQR = nullptr;
  CharacterMapFn Convert_Character = nullptr;
  CharacterMapFn Invert_Character = nullptr;
};

// Looks the helpers up in the loaded modules (any may be null).
void BindValueServices(void* textconv, void* prefstore, void* rosterlib, ValueServices* out);

}  // namespace paramtool
