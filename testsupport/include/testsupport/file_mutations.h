// Damaged versions of a stored file, made from a small seed corpus of good files: cut
// short at every length (in steps for long files), single bytes changed, 32-bit words set to
// huge or negative counts and lengths, runs of random bytes. A reader of the file meets
// each version and must give a clear result without crashing, hanging or changing the file;
// the tests run them for a bounded time (the sanitizer build checks them for bad reads).
#pragma once

#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace testsupport {

struct FileMutation {
  std::string what;   // how it was made, for failure messages
  std::string bytes;
};

// Deterministic (a fixed random seed), at most `limit` versions per seed file.
inline std::vector<FileMutation> MutationsOf(const std::string& seed, size_t limit = 400) {
  std::vector<FileMutation> out;
  auto add = [&](std::string what, std::string bytes) {
    if (out.size() < limit) out.push_back(FileMutation{std::move(what), std::move(bytes)});
  };
  const size_t size = seed.size();
  // Cut short: every length of a short file, else about 40 lengths and the last bytes.
  const size_t step = size <= 64 ? 1 : size / 40;
  for (size_t cut = 0; cut < size; cut += step) add("cut at " + std::to_string(cut), seed.substr(0, cut));
  if (size > 0) add("cut at " + std::to_string(size - 1), seed.substr(0, size - 1));
  add("one byte more", seed + '\x01');
  // Counts and lengths: every 4-byte word of the first 512 bytes and a spread of the rest
  // set to values a reader must bound before it sizes anything.
  const uint32_t huge[] = {0xFFFFFFFFu, 0x7FFFFFFFu, 0x80000000u, 0x00010000u};
  std::vector<size_t> words;
  for (size_t at = 0; at + 4 <= size && at < 512; at += 4) words.push_back(at);
  for (size_t at = 512; at + 4 <= size; at += size / 16 + 4) words.push_back(at & ~size_t{3});
  for (size_t at : words) {
    for (uint32_t value : huge) {
      std::string bytes = seed;
      std::memcpy(&bytes[at], &value, 4);
      add("word at " + std::to_string(at) + " = " + std::to_string(value), std::move(bytes));
    }
  }
  // Random bytes: single bytes and short runs, texts without their ends included.
  std::mt19937 random(0x5eed);
  for (int n = 0; n < 60 && size > 0; ++n) {
    std::string bytes = seed;
    const size_t at = random() % size;
    const size_t run = n % 3 == 0 ? 1 : 1 + random() % 64;
    for (size_t i = at; i < size && i < at + run; ++i) bytes[i] = static_cast<char>(random());
    add("random run of " + std::to_string(run) + " at " + std::to_string(at), std::move(bytes));
  }
  add("empty", std::string());
  add("text", "not a file of this kind\r\n,,,\n");
  return out;
}

// A time budget for a mutation test: the versions it gets through within it are checked,
// so that the suite (and the slower sanitizer build) keeps its time. The first
// kMutationFloor versions are checked whatever the time, so that a busy machine, where the
// first reads wait for libraries and locks, still checks as many as a test asks for.
inline constexpr size_t kMutationFloor = 12;

class TimeBudget {
 public:
  explicit TimeBudget(std::chrono::milliseconds budget)
      : end_(std::chrono::steady_clock::now() + budget) {}
  // Asked once before each version: whether that version is checked.
  bool Left() { return ++asked_ <= kMutationFloor || std::chrono::steady_clock::now() < end_; }

 private:
  std::chrono::steady_clock::time_point end_;
  size_t asked_ = 0;
};

// Hands each version of the seed to check while the budget lasts; the number checked.
template <class Check>
size_t CheckMutationsWithin(const std::string& seed, std::chrono::milliseconds budget,
                            Check&& check) {
  TimeBudget left(budget);
  size_t tried = 0;
  for (const FileMutation& m : MutationsOf(seed)) {
    if (!left.Left()) break;
    ++tried;
    check(m);
  }
  return tried;
}

}  // namespace testsupport
