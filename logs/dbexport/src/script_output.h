// Where the statement generators write a script. The text they hand over has line feeds;
// ScriptFile writes each as CR LF, as a text file of the system holds them, and the file
// replaces an earlier one of its name only once it is complete.
#pragma once

#include <string>
#include <string_view>

#include "platform/replace_file.h"

namespace sqlexport {

class ScriptSink {
 public:
  virtual ~ScriptSink() = default;
  virtual void Write(std::string_view text) = 0;
};

class ScriptFile : public ScriptSink {
 public:
  explicit ScriptFile(const std::string& path) : writer_(path) {}
  bool ok() const { return writer_.ok(); }
  void Write(std::string_view text) override;
  // true once the complete script stands under its name.
  bool Commit() { return writer_.Commit(); }

 private:
  plat::ReplacingFileWriter writer_;
};

class ScriptText : public ScriptSink {
 public:
  void Write(std::string_view text) override { text_.append(text); }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

}  // namespace sqlexport
