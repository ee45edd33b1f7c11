#pragma once
// A silent 16-bit mono WAV file of a given length, for tests that need sounds of known lengths.

#include <cstdint>
#include <string>

inline std::string SilentWav(float seconds, uint32_t rate = 8000) {
  const uint32_t bytes = uint32_t(seconds * float(rate)) * 2;
  std::string w = "RIFF";
  auto u32 = [&](uint32_t v) {
    for (int i = 0; i < 4; ++i) w.push_back(char(v >> (8 * i) & 0xff));
  };
  auto u16 = [&](uint16_t v) {
    w.push_back(char(v & 0xff));
    w.push_back(char(v >> 8));
  };
  u32(36 + bytes);
  w += "WAVEfmt ";
  u32(16), u16(1), u16(1), u32(rate), u32(rate * 2), u16(2), u16(16);
  w += "data";
  u32(bytes);
  w.append(bytes, '\0');
  return w;
}
