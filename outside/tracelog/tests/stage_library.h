// Loads a staged shared library by its name, the way the programs load it, and lists the
// symbols it exports.
#pragma once

#include <dlfcn.h>

#include <cstdio>
#include <set>
#include <sstream>
#include <string>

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

  // Every symbol the library defines in its dynamic symbol table (what dlsym can find).
  std::set<std::string> DefinedExports() const {
    std::set<std::string> names;
    const std::string command = "nm -D --defined-only '" + path_ + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (pipe == nullptr) return names;
    char line[1024];
    while (std::fgets(line, sizeof line, pipe) != nullptr) {
      std::istringstream fields(line);
      std::string value, type, name;
      if (fields >> value >> type >> name) names.insert(name);
    }
    pclose(pipe);
    return names;
  }

 private:
  std::string path_;
  void* handle_;
};
