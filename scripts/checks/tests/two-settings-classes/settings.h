// The full reader of the same file, under the same name in the same namespace.
#pragma once
#include <string>

namespace store {
namespace {
struct Row {};
}  // namespace

class SettingsFile final {
 public:
  explicit SettingsFile(std::string path);
  bool Read(int key, std::string* out) const;

 private:
  std::string path_;
};

// Another namespace's class of the same name is another class.
namespace tally {
struct SettingsFile {};
}  // namespace tally

}  // namespace store
