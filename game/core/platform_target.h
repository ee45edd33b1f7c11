#pragma once
// PlatformTarget: the platforms the game is built for, as a flag set; Mobile and Standalone name
// the groups, and a set with every bit on (-1) stands for all platforms.

#include <cstdint>
#include <iterator>
#include "engine/base/flags.h"

#include "game/core/flag_names.h"

enum class PlatformTarget : int32_t {
  StandaloneOSX = 2,
  StandaloneWindows = 4,
  iOS = 8,
  Android = 16,
  StandaloneLinux64 = 32,
  PS4 = 64,
  XboxOne = 128,
  Switch = 256,
  XboxSeries = 512,
  PS5 = 1024,
  Mobile = 24,
  Standalone = 38,
  All = -1,
};

PF_FLAG_OPERATORS(PlatformTarget)

inline constexpr FlagName kPlatformTargetNames[] = {
    {"StandaloneOSX", 2}, {"StandaloneWindows", 4}, {"iOS", 8},      {"Android", 16},     {"StandaloneLinux64", 32},
    {"PS4", 64},          {"XboxOne", 128},         {"Switch", 256}, {"XboxSeries", 512}, {"PS5", 1024},
    {"Mobile", 24},       {"Standalone", 38},       {"All", -1},
};

template <>
struct engine::Codec<PlatformTarget>
    : FlagSetCodec<PlatformTarget, kPlatformTargetNames, std::size(kPlatformTargetNames)> {};

// The platform the game runs on, from the engine's running platform (Linux when it names none we build for).
PlatformTarget RunningPlatformTarget();
