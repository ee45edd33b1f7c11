/*
 * Gives a scoped enum the bit operations of its underlying integer by converting, combining and
 * converting back.
 */
#pragma once
// Bitwise operators for enum classes used as flag sets: PF_FLAG_OPERATORS(PlayerLocksFlags).

#include <type_traits>

// Expand it at namespace scope beside the enum, so lookup by argument type finds the operators
// elsewhere. With 6 and 3, | gives 7, & gives 2 and Overlaps is true; an empty set overlaps
// nothing, itself included. ~ also sets bits that no enumerator names, so use it as a mask, as in
// a &= ~b.
#define PF_FLAG_OPERATORS(Enum)                                                       \
  constexpr Enum operator|(Enum a, Enum b) {                                          \
    using U = std::underlying_type_t<Enum>;                                           \
    return Enum(U(a) | U(b));                                                         \
  }                                                                                   \
  constexpr Enum operator&(Enum a, Enum b) {                                          \
    using U = std::underlying_type_t<Enum>;                                           \
    return Enum(U(a) & U(b));                                                         \
  }                                                                                   \
  constexpr Enum operator~(Enum a) { return Enum(~std::underlying_type_t<Enum>(a)); } \
  constexpr Enum& operator|=(Enum& a, Enum b) { return a = a | b; }                   \
  constexpr Enum& operator&=(Enum& a, Enum b) { return a = a & b; }                   \
  /* True when the two sets share at least one flag. */                               \
  constexpr bool Overlaps(Enum a, Enum b) { return std::underlying_type_t<Enum>(a & b) != 0; }
