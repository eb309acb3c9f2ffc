// The catalog texts one export asks for, each looked up once. A process without the message
// catalog's shared block (a script, the log run's mailed device list) reads "string.csv"
// for every lookup, and an export asks for the same few texts ("Unknown model", "Not
// responding", the connection kinds) in many of its rows.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <tuple>

// While one lives, the lookups below made on its thread are answered from it (the first of
// each from the catalog). Without one they go to the catalog every time. Memos nest: the
// innermost answers.
class MessageTextMemo {
 public:
  MessageTextMemo();
  ~MessageTextMemo();
  MessageTextMemo(const MessageTextMemo&) = delete;
  MessageTextMemo& operator=(const MessageTextMemo&) = delete;

  // MessageManager_GetMessage's answer, the same result and text.
  static int GetMessage(const char* id, int32_t language, int size, char* out);
  // Get_MessageText's answer.
  static std::string Text(const char* id, int32_t language);

 private:
  struct Answer {
    int result = 0;
    std::string text;
  };
  // id, language, buffer size (0 for Text): a smaller buffer may fail where a larger fits.
  using Key = std::tuple<std::string, int32_t, int>;
  std::map<Key, Answer> known_;
  MessageTextMemo* outer_;
};
