// The requests of the two card families (network card and wireless settings), written once
// for either family's manager. Every request builds one manager, makes one request for the
// card the arguments name and destroys the manager again; which file describes the card
// and how its lists are read stays with the family's manager.
#pragma once

#include <cstdint>
#include <string>

#include "depend_lists.h"
#include "export_guard.h"
#include "nic_identity.h"

namespace catalog {

// The card as the exports receive it. The identity is made inside the request's guard
// because copying the texts may fail for want of memory.
struct CardArgs {
  const char* description;
  const char* card_text;
  const char* version_text;  // may be null
  int32_t kind;

  NicIdentity Identity() const {
    return NicIdentity::FromArgs(description, card_text, version_text, kind);
  }
};

// A request the family's manager answers itself: manager.request(identity, args...).
template <class Manager, class... Params, class... Args>
int32_t AskCard(const CardArgs& card, int (Manager::*request)(const NicIdentity&, Params...),
                Args... args) {
  return Guard([&] {
    NicIdentity id = card.Identity();
    return (Manager().*request)(id, args...);
  });
}

// A request on the card's own file: -1 when the family has no file for the card. A count
// is cleared first, so that a caller who ignores the result still sees no entries.
template <class Manager, class Read>
int32_t ReadCardFile(const CardArgs& card, int32_t* count, Read&& read) {
  return Guard([&] {
    if (count) *count = 0;
    std::string path;
    if (Manager().FileForRequest(card.Identity(), &path) < 0) return -1;
    return read(path);
  });
}

// The dependent selections and validity lists of the card's file.

template <class Manager>
int32_t GetNumOfTwoDimDependSelectOid(const CardArgs& card, int32_t* count) {
  return ReadCardFile<Manager>(card, count, [&](const std::string& path) {
    return CountTwoDimSelectBlocks(path, count);
  });
}

template <class Manager>
int32_t GetTwoDimDependSelectOid(const CardArgs& card, int32_t max, int32_t* item_ids,
                                 int32_t* parent_ids) {
  return ReadCardFile<Manager>(card, nullptr, [&](const std::string& path) {
    return ListTwoDimSelectBlocks(path, max, item_ids, parent_ids);
  });
}

template <class Manager>
int32_t GetNumOfTwoDimDependSelectOidValue(const CardArgs& card, int32_t item_id,
                                           int32_t parent_value, int32_t parent_id,
                                           int32_t* count) {
  return ReadCardFile<Manager>(card, count, [&](const std::string& path) {
    return TwoDimSelectValues(path, item_id, parent_value, parent_id, 0, nullptr, count);
  });
}

template <class Manager>
int32_t GetTwoDimDependSelectOidValue(const CardArgs& card, int32_t item_id,
                                      int32_t parent_value, int32_t parent_id, int32_t max,
                                      int32_t* values) {
  return ReadCardFile<Manager>(card, nullptr, [&](const std::string& path) {
    return TwoDimSelectValues(path, item_id, parent_value, parent_id, max, values, nullptr);
  });
}

template <class Manager>
int32_t GetNumOfThreeDimDependSelectOid(const CardArgs& card, int32_t* count) {
  return ReadCardFile<Manager>(card, count, [&](const std::string& path) {
    return CountThreeDimSelectBlocks(path, count);
  });
}

template <class Manager>
int32_t GetThreeDimDependSelectOid(const CardArgs& card, int32_t max, int32_t* item_ids,
                                   int32_t* first_parent_ids, int32_t* second_parent_ids) {
  return ReadCardFile<Manager>(card, nullptr, [&](const std::string& path) {
    return ListThreeDimSelectBlocks(path, max, item_ids, first_parent_ids, second_parent_ids);
  });
}

template <class Manager>
int32_t GetNumOfThreeDimDependSelectOidValue(const CardArgs& card, int32_t item_id,
                                             int32_t first_parent_value, int32_t first_parent_id,
                                             int32_t second_parent_value,
                                             int32_t second_parent_id, int32_t* count) {
  return ReadCardFile<Manager>(card, count, [&](const std::string& path) {
    return ThreeDimSelectValues(path, item_id, first_parent_value, first_parent_id,
                                second_parent_value, second_parent_id, 0, nullptr, count);
  });
}

template <class Manager>
int32_t GetThreeDimDependSelectOidValue(const CardArgs& card, int32_t item_id,
                                        int32_t first_parent_value, int32_t first_parent_id,
                                        int32_t second_parent_value, int32_t second_parent_id,
                                        int32_t max, int32_t* values) {
  return ReadCardFile<Manager>(card, nullptr, [&](const std::string& path) {
    return ThreeDimSelectValues(path, item_id, first_parent_value, first_parent_id,
                                second_parent_value, second_parent_id, max, values, nullptr);
  });
}

template <class Manager>
int32_t GetNumOfTwoDimDependValid(const CardArgs& card, int32_t item_id, int32_t parent_id,
                                  int32_t* count) {
  return ReadCardFile<Manager>(card, count, [&](const std::string& path) {
    return CountValidValues(path, item_id, parent_id, count);
  });
}

template <class Manager>
int32_t GetTwoDimDependValidList(const CardArgs& card, int32_t item_id, int32_t parent_id,
                                 int32_t max, int32_t* values) {
  return ReadCardFile<Manager>(card, nullptr, [&](const std::string& path) {
    return ListValidValues(path, item_id, parent_id, max, values);
  });
}

}  // namespace catalog
