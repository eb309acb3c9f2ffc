// The SNMP community names: one read community (GET) and one write community (SET) for every
// device, taken from the community file that the console's community dialog saves, else from
// the product key's values "Get Community" and "Set Community", else from the installation's
// default communities.
//
// The defaults are a setting of the installation, not of the program: the file
// "snmpdefaults.ini" in the installation folder, section "Community", keys "Read" and
// "Write". Without that file (or with an invalid name in it) there is no default.
#pragma once

#include <cstddef>
#include <cstdint>

inline constexpr char kCommunityFileName[] = "user\\community\\communityname.dat";
inline constexpr char kCommunityFolderName[] = "user\\community";
inline constexpr char kGetCommunityValue[] = "Get Community";
inline constexpr char kSetCommunityValue[] = "Set Community";
inline constexpr char kSnmpDefaultsFileName[] = "snmpdefaults.ini";
inline constexpr char kSnmpDefaultsCommunitySection[] = "Community";
inline constexpr char kSnmpDefaultsReadKey[] = "Read";
inline constexpr char kSnmpDefaultsWriteKey[] = "Write";

inline constexpr size_t kMaxCommunityLength = 32;
inline constexpr size_t kCommunityBufferSize = 260;   // what opsbridge hands to its callers
inline constexpr size_t kCommunityFileLineLimit = 513;

// Fills both names by precedence: the community file when both its lines are valid names
// and at least one is not empty; else each name from its registry value when that is a
// valid name that fits, otherwise from the default. 1 when both names are set; 0 when the
// product key cannot be opened or a default is missing or does not fit.
int Read_CommunityNames(uint32_t write_size, char* write_community, uint32_t read_size,
                        char* read_community);

// Reads line 1 (read community) and line 2 (write community) of the community file into
// the buffers. true when the file was read and both lines are valid names that fit; a
// missing second line counts as an empty name.
bool Read_CommunityFile(char* read_community, size_t read_size, char* write_community,
                        size_t write_size);

// Writes the community file anew (the folder is made when missing): the read community and
// the write community, each on its own line. Each name ends at its first line break, so a
// name can never add a line to the file. The file is replaced in one step; true when the
// new file is in place.
bool Write_CommunityFile(const char* read_community, const char* write_community);

// 1 and the text copied into out when it is a valid name shorter than out_size; else 0
// and nothing copied. A valid name has at most 32 characters, each 0x20..0x7E.
int Check_CommunityName(const char* text, size_t out_size, char* out);

// The installation's default communities; 1 when copied, 0 when the buffer is too small
// or the installation has no valid default.
int Get_DefaultReadCommunity(size_t size, char* out);
int Get_DefaultWriteCommunity(size_t size, char* out);

// The community file's full native path (in the user folder of the installation).
void Get_CommunityFilePath(char* out, size_t size);
