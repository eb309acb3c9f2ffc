// What a conversion says about the lines it could not take whole: each problem is one line
// on the report stream, naming the input file and its line.
#pragma once

#include <cstdio>
#include <string>

namespace sqlexport {

class ConversionReport {
 public:
  // stream: where the lines go (standard error in the program); null keeps them quiet.
  ConversionReport(std::FILE* stream, std::string input_name)
      : stream_(stream), input_(std::move(input_name)) {}

  void Say(long line, const char* problem) {
    ++count_;
    if (stream_ != nullptr) std::fprintf(stream_, "dbexport: %s line %ld: %s\n", input_.c_str(), line, problem);
  }
  int count() const { return count_; }

 private:
  std::FILE* stream_;
  std::string input_;
  int count_ = 0;
};

}  // namespace sqlexport
