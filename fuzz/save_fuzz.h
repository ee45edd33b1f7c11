#pragma once
// What the save readers' targets share: a text the reader accepts must write out and read back to
// the same record (a text the game writes must always be one it can read).

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/save/save_serializer.h"

namespace fuzz {

template <class Record>
int ReadWriteRead(const uint8_t* data, size_t size, const std::string& source) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  Record record;
  std::string error;
  std::vector<std::string> warnings;
  if (!SaveSerializer::Read(text, source, record, error, warnings)) return 0;
  const std::string written = SaveSerializer::Write(record, warnings);
  Record again;
  if (!SaveSerializer::Read(written, source, again, error, warnings) || !(again == record)) std::abort();
  return 0;
}

}  // namespace fuzz
