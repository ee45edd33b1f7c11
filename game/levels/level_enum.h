#pragma once
// LevelEnum: the worlds of the game; a level reference says which one it belongs to, and
// analytics and save data name levels by it.

#include <cstdint>

enum class LevelEnum : int32_t {
  Other = 0,
  Village = 1,
  Cave = 2,
  Swamp = 3,
  Treetops = 4,
  Autumn = 5,
  Ruins = 6,
  Cathedral = 7,
  Ocean = 8,
  City = 9,
  Endgame = 10,
};

const char* ToString(LevelEnum level);
