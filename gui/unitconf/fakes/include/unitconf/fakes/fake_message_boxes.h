// A MessageBoxes seam that answers from a list given in advance, in order, and keeps every
// box it was asked to show; an ask without an answer is cancelled and counted as unexpected.
#pragma once

#include <deque>
#include <mutex>
#include <string>
#include <vector>

#include "unitconf/shell/message_boxes.h"

namespace unitconf::fakes {

class FakeMessageBoxes : public MessageBoxes {
 public:
  struct Box {
    std::string messageId;
    std::u16string text;
    uint32_t style;
  };

  FakeMessageBoxes& Answer(int button) {
    std::lock_guard<std::mutex> lock(mutex_);
    answers_.push_back(button);
    return *this;
  }

  int Show(const std::u16string& text, uint32_t style, std::string_view message_id) override {
    std::lock_guard<std::mutex> lock(mutex_);
    shown_.push_back({std::string(message_id), text, style});
    if (answers_.empty()) {
      ++unexpected_;
      return kBoxCancelled;
    }
    const int button = answers_.front();
    answers_.pop_front();
    return button;
  }

  std::vector<Box> Shown() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return shown_;
  }
  std::vector<std::string> MessageIds() const {
    std::vector<std::string> ids;
    for (const Box& box : Shown()) ids.push_back(box.messageId);
    return ids;
  }
  int Unexpected() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return unexpected_;
  }

 private:
  mutable std::mutex mutex_;
  std::deque<int> answers_;
  std::vector<Box> shown_;
  int unexpected_ = 0;
};

}  // namespace unitconf::fakes
