// IPv4 and IPv6 addresses (network order) and their text forms.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr size_t kIPv4TextSize = 16;
inline constexpr size_t kIPv6TextSize = 46;

// -1 for an address a device cannot be given (loopback, IPv4-compatible, IPv4-mapped,
// multicast, other addresses whose first three bits are zero except ::), else 0.
int Check_IPv6Reserved(const uint8_t address[16]);

// "%u.%u.%u.%u"; null when an argument is null or size < 16, else buffer.
char* Format_IPv4(const uint8_t address[4], char* buffer, size_t size);
// Upper-case groups, the first run of two or more zero groups as "::", special forms for
// ::, ::1, IPv4-compatible and IPv4-mapped; null when an argument is null or size < 46.
char* Format_IPv6(const uint8_t address[16], char* buffer, size_t size);

// Exactly four decimal numbers <= 255 separated by single dots. 0 or -1.
int Parse_IPv4(const char* text, uint8_t address[4]);
// A complete IPv6 text (one "::" at most, dotted IPv4 tail after six groups). 0 or -1.
int Parse_IPv6(const char* text, uint8_t address[16]);
