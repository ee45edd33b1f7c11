#pragma once
// ScreenTransitionType: the style of the transition that hides a scene change.

#include <cstdint>

enum class ScreenTransitionType : int32_t { Diamond = 0, Fade = 1, Fold = 2, None = 3 };
