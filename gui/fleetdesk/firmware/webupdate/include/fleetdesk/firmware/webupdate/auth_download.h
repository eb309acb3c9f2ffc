// One download of the check for program updates that answers the server's (401) or the
// proxy's (407) question for credentials: at most three prompts (CInputUserInfo), each
// answer sent again with server (mode 2) or proxy (mode 1) credentials.
#pragma once

#include <cstdint>
#include <string>

namespace fleetdesk::webupdate {

// The local download folder: whether it is there, and making it (0, or -1; the download
// then fails on its own).
bool FolderExists(const std::string& path);
int CreateFolder(const std::string& path);

class AuthDownload {
 public:
  static constexpr int kMaxPrompts = 3;

  AuthDownload() = default;
  ~AuthDownload();
  AuthDownload(const AuthDownload&) = delete;
  AuthDownload& operator=(const AuthDownload&) = delete;

  // The HTTP status of the download (200 on success); -1 when it failed, the credentials
  // were cancelled or still refused after three prompts; 0 when httpkit or one of its
  // exports is missing. A user name or password over 63 bytes (ANSI) is refused with
  // MES000210417 and asked again, never cut.
  int Fetch(const std::string& address, const std::string& folder, const std::string& file_name);

  std::u16string user_name;
  std::u16string password;
  int32_t credentials_valid = 0;
  int prompts = 0;   // how many times the user was asked
};

}  // namespace fleetdesk::webupdate
