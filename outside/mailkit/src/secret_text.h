// A password held only as long as a call needs it, and wiped from memory afterwards.
#pragma once

#include <openssl/crypto.h>

#include <string>

namespace mailkit {

class SecretText {
 public:
  SecretText() = default;
  explicit SecretText(const char* text) : text_(text == nullptr ? "" : text) {}
  SecretText(const SecretText&) = delete;
  SecretText& operator=(const SecretText&) = delete;
  SecretText(SecretText&& other) noexcept : text_(std::move(other.text_)) {}
  SecretText& operator=(SecretText&& other) noexcept {
    Wipe();
    text_ = std::move(other.text_);
    return *this;
  }
  ~SecretText() { Wipe(); }

  const std::string& text() const { return text_; }
  const char* c_str() const { return text_.c_str(); }
  bool empty() const { return text_.empty(); }

 private:
  void Wipe() {
    if (!text_.empty()) OPENSSL_cleanse(text_.data(), text_.size());
    text_.clear();
  }
  std::string text_;
};

}  // namespace mailkit
