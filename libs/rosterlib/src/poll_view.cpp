#include "poll_view.h"

int32_t PollView::Length(int p) const {
  if (!Has(p) || set_->lengths == nullptr || set_->values == nullptr || set_->values[p] == nullptr) {
    return 0;
  }
  int32_t length = set_->lengths[p];
  if (length < 0) return 0;
  // A length beyond the value buffer is the caller's mistake; never read past the buffer.
  if (set_->bufferSize > 0 && length > set_->bufferSize) length = set_->bufferSize;
  return length;
}

std::string_view PollView::Value(int p) const {
  int32_t length = Length(p);
  if (length == 0) return {};
  return std::string_view(set_->values[p], static_cast<size_t>(length));
}

void PollView::FillAnswers(PollAnswer* answers) const {
  for (int p = 0; p < kPollPositions; ++p) {
    answers[p].requested = Requested(p);
    answers[p].error = Error(p);
    answers[p].value = Value(p);
  }
}
