#pragma once
// SaveSerializer: the save records as UTF-8 YAML text and back (the text rules are SaveYaml's).
// A slot must be of the current format version; a text that is too big, not UTF-8, not YAML, of
// another version or holding a value its field can't take is refused with one line naming the
// source and what is wrong, and the caller still has the bytes it gave.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "game/core/save_records.h"

struct SaveSerializer {
  // Texts above this many bytes are refused unread.
  static constexpr size_t kMaxTextBytes = 16u << 20;

  // The record's text; what had to be mended to write it (a NaN written as 0, a state of a type
  // nobody registered left out) is added to `warnings`.
  static std::string Write(const SaveRecords::SaveSlot& slot, std::vector<std::string>& warnings);
  static std::string Write(const SaveRecords::GameSettings& settings, std::vector<std::string>& warnings);

  // A fresh record read from the text (NUL bytes around it are dropped); false with the reason in
  // `error`, "<source>: <what>". A slot of another version comes back as read, with `valid` false.
  // Values mended on the way are added to `warnings`.
  static bool Read(std::string_view text, const std::string& source, SaveRecords::SaveSlot& out, std::string& error,
                   std::vector<std::string>& warnings);
  static bool Read(std::string_view text, const std::string& source, SaveRecords::GameSettings& out, std::string& error,
                   std::vector<std::string>& warnings);
};
