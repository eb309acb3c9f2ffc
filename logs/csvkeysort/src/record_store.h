// The records of one log held in memory, in file order, so that each file is read once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace keysort {

class RecordStore {
 public:
  void Reserve(size_t bytes) { text_.reserve(bytes); }
  void Add(std::string_view record) {
    spans_.push_back({text_.size(), record.size()});
    text_.append(record);
  }
  size_t size() const { return spans_.size(); }
  bool empty() const { return spans_.empty(); }
  std::string_view operator[](size_t i) const {
    return std::string_view(text_).substr(spans_[i].offset, spans_[i].length);
  }

 private:
  struct Span {
    size_t offset;
    size_t length;
  };
  std::string text_;
  std::vector<Span> spans_;
};

}  // namespace keysort
