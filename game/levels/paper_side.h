#pragma once
// PaperSide: the face of a level section, front or back; each face has its own authored map and
// renderer. The map's world sides convert from it member by member (Back to Back, else Front).

#include <cstdint>

enum class PaperSide : int32_t { Front = 0, Back = 1 };

inline const char* ToString(PaperSide side) { return side == PaperSide::Front ? "Front" : "Back"; }
