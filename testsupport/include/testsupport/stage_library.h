// Loads a staged shared library by its name, the way the programs load it, and lists the
// names a library exports.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

namespace testsupport {

namespace detail {
// The path as one shell word, whatever characters it holds.
inline std::string ShellQuoted(const std::string& text) {
  std::string quoted = "'";
  for (char c : text) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}
}  // namespace detail

// The names in the library's dynamic symbol table that dlsym can find: defined code and data
// (also weak, read-only and indirect ones), without their symbol versions. Version nodes and
// undefined references are left out. Empty when the library cannot be read.
inline std::set<std::string> ExportedNames(const std::string& so_path) {
  const std::string command =
      "nm -D --defined-only --without-symbol-versions " + detail::ShellQuoted(so_path);
  std::set<std::string> names;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return names;
  const std::string findable = "TDBRWViu";
  char line[1024];
  while (std::fgets(line, sizeof line, pipe) != nullptr) {
    std::istringstream fields(line);
    std::string value, type, name;
    if (fields >> value >> type >> name && type.size() == 1 &&
        findable.find(type[0]) != std::string::npos) {
      names.insert(name);
    }
  }
  pclose(pipe);
  return names;
}

// A library of the staged installation ("<stage>/<name>.so"), open while this object lives.
class StageLibrary {
 public:
  explicit StageLibrary(const std::string& name)
      : path_(std::string(PELORIN_STAGE_DIR) + "/" + name + ".so"),
        handle_(dlopen(path_.c_str(), RTLD_NOW | RTLD_LOCAL)) {}
  ~StageLibrary() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  StageLibrary(const StageLibrary&) = delete;
  StageLibrary& operator=(const StageLibrary&) = delete;

  bool Loaded() const { return handle_ != nullptr; }
  const std::string& Path() const { return path_; }

  template <typename Fn>
  Fn Bind(const char* exportName) const {
    return handle_ == nullptr ? nullptr : reinterpret_cast<Fn>(dlsym(handle_, exportName));
  }

 private:
  std::string path_;
  void* handle_;
};

}  // namespace testsupport
