/*
 * Answers catalog text lookups from the innermost memo alive on the calling thread, and from the
 * catalog itself when there is none. Constructor and destructor push and pop a per-thread chain
 * through outer_, so memos have to end in the reverse order of their creation, on the thread that
 * created them.
 */
#include "message_text_memo.h"

#include <cstring>

#include "common/message_manager.h"

namespace {

thread_local MessageTextMemo* g_current = nullptr;

// Enough for the longest text a catalog field holds (common/message_manager.h).
constexpr int kLongestText = 4097;

}  // namespace

MessageTextMemo::MessageTextMemo() : outer_(g_current) { g_current = this; }

MessageTextMemo::~MessageTextMemo() { g_current = outer_; }

int MessageTextMemo::GetMessage(const char* id, int32_t language, int size, char* out) {
  MessageTextMemo* memo = g_current;
  // Arguments outside these bounds go straight to the catalog and are not remembered, which also
  // caps the buffer allocated below at kLongestText bytes.
  if (memo == nullptr || id == nullptr || out == nullptr || size <= 0 || size > kLongestText) {
    return MessageManager_GetMessage(id, language, size, out);
  }
  Key key(id, language, size);
  auto found = memo->known_.find(key);
  if (found == memo->known_.end()) {
    Answer answer;
    std::string buffer(static_cast<size_t>(size), '\0');
    answer.result = MessageManager_GetMessage(id, language, size, buffer.data());
    answer.text.assign(buffer.c_str(), strnlen(buffer.c_str(), buffer.size()));
    found = memo->known_.emplace(std::move(key), std::move(answer)).first;
  }
  const std::string& text = found->second.text;
  std::memcpy(out, text.c_str(), text.size() + 1);
  return found->second.result;
}

std::string MessageTextMemo::Text(const char* id, int32_t language) {
  MessageTextMemo* memo = g_current;
  if (memo == nullptr || id == nullptr) return Get_MessageText(id, language);
  // Size 0 keeps these entries apart from GetMessage's, which are stored only for sizes of 1 and
  // more.
  Key key(id, language, 0);
  auto found = memo->known_.find(key);
  if (found == memo->known_.end()) {
    found = memo->known_.emplace(std::move(key), Answer{0, Get_MessageText(id, language)}).first;
  }
  return found->second.text;
}
