// An older reader of a settings file: every member inline, so it leaves no strong symbol.
#pragma once
#include <string>

namespace store {
namespace {
struct Row {};  // file-local: never a second definition
}  // namespace

class SettingsFile {
 public:
  SettingsFile() = default;
  virtual ~SettingsFile() = default;
  const std::string& path() const { return path_; }

 private:
  std::string path_ = "settings.ini";
};

}  // namespace store
