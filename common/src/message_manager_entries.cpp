// The C entries of the message catalog over the program's one instance. Without an
// instance (not initialised, or its Init failed) each call makes a temporary one that
// works from the file.
#include <memory>

#include "common/message_manager.h"

namespace {

// Owned through a raw pointer: MessageManager_Init creates the object and MessageManager_Exit
// deletes it.
MessageManager* g_manager = nullptr;

// The global instance, or a temporary one held by `temporary` for one call.
MessageManager* Instance(std::unique_ptr<MessageManager>* temporary) {
  // A temporary belongs to the caller's unique_ptr and dies when that entry returns, so the
  // returned pointer must not be kept beyond the call.
  if (g_manager != nullptr) return g_manager;
  temporary->reset(new MessageManager);
  return temporary->get();
}

}  // namespace

// Exit runs first, so a second Init replaces the instance instead of leaking it. When loading
// fails the new object is dropped again, which leaves the pointer null and sends later calls to
// the temporary path.
int MessageManager_Init(int column) {
  MessageManager_Exit();
  g_manager = new MessageManager;
  if (g_manager->Init(column) != 0) {
    MessageManager_Exit();
    return -1;
  }
  return 0;
}

void MessageManager_Exit() {
  delete g_manager;
  // Resetting the pointer makes a second Exit harmless, as deleting null does nothing.
  g_manager = nullptr;
}

int MessageManager_GetMessage(const char* id, int column, int size, char* out) {
  std::unique_ptr<MessageManager> temporary;
  return Instance(&temporary)->GetMessage(id, column, size, out);
}

// Reports the length plus one: a message of 12 gives 13, and a failed lookup gives 1.
int MessageManager_GetMessageSize(const char* id, int column, int* size) {
  if (size == nullptr) return -1;
  *size = 0;
  std::unique_ptr<MessageManager> temporary;
  int result = Instance(&temporary)->GetMessageSize(id, column, size);
  // Whatever a failed lookup left here is discarded, so the size after a failure is exactly 1.
  if (result != 0) *size = 0;
  *size += 1;  // room for the caller's terminator, also on failure
  return result;
}

int MessageManager_GetMessageW(const char16_t* id, int column, int size, char16_t* out) {
  std::unique_ptr<MessageManager> temporary;
  return Instance(&temporary)->GetMessageW(id, column, size, out);
}

int MessageManager_GetMessageSizeW(const char16_t* id, int column, int* size) {
  if (size == nullptr) return -1;
  *size = 0;
  std::unique_ptr<MessageManager> temporary;
  int result = Instance(&temporary)->GetMessageSizeW(id, column, size);
  if (result != 0) *size = 0;
  *size += 1;
  return result;
}

// Unlike the message size entries, this one adds no room for a terminator and does not clear the
// size beforehand.
int MessageManager_GetLanguageInfoSize(int column, int* size) {
  if (size == nullptr) return -1;
  std::unique_ptr<MessageManager> temporary;
  return Instance(&temporary)->GetLanguageInfoSize(column, 1, size);
}

int MessageManager_GetLanguageInfoSize2(int column, int* size) {
  return MessageManager_GetLanguageInfoSize(column, size);
}

bool MessageManager_IsAvailable() { return true; }

// Asks for the size, reads into a zero-filled string of that size, then cuts it at the first
// terminator to drop the extra room. Either call failing gives an empty string, which looks the
// same as an empty message.
std::string Get_MessageText(const char* id, int column) {
  int size = 0;
  if (MessageManager_GetMessageSize(id, column, &size) != 0) return std::string();
  std::string text(static_cast<size_t>(size), '\0');
  if (MessageManager_GetMessage(id, column, size, text.data()) != 0) return std::string();
  text.resize(std::char_traits<char>::length(text.c_str()));
  return text;
}

std::u16string Get_MessageTextW(const char16_t* id, int column) {
  int size = 0;
  if (MessageManager_GetMessageSizeW(id, column, &size) != 0) return std::u16string();
  // The size counts char16_t units, not bytes, both for this buffer and in the call below.
  std::u16string text(static_cast<size_t>(size), u'\0');
  if (MessageManager_GetMessageW(id, column, size, text.data()) != 0) return std::u16string();
  text.resize(std::char_traits<char16_t>::length(text.c_str()));
  return text;
}
