// The download of the update in a worker thread: httpkit fetches the file into the chosen
// place (without credentials for "/NEW", else with the user's proxy credentials), then its
// detached signature from the same address with ".sig" appended into a private temporary
// folder, and the signature is checked. The window learns the end from the progress block
// and from the outcome here.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>

namespace uploader {

struct DownloadOrder {
  std::string url;
  std::string save_path;
  bool no_credentials = false;
  std::string user;
  std::string password;
  std::string key_file;   // the installation's update-signing key
};

struct DownloadOutcome {
  std::atomic<bool> finished{false};
  std::atomic<int32_t> result{0};     // httpkit's result for the file (0: not asked)
  std::atomic<bool> saved{false};     // the file is complete where the user wanted it
  std::atomic<bool> verified{false};  // and its signature verifies
};

// Everything the worker does; returns when done (the caller runs it in its own thread).
// Without httpkit, its four functions or a socket start nothing is downloaded.
void RunDownload(const DownloadOrder& order, DownloadOutcome* outcome);

}  // namespace uploader
