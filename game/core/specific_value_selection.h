#pragma once
// The selection shared by the platform- and quality-specific values: the first element whose
// target flags share a bit with the mask, else the value type's default.

#include <cstdint>
#include <vector>

template <class T, class Element, class Flags>
const T& SelectTargetObject(const std::vector<Element>& elements, Flags Element::*target, int32_t mask) {
  for (const Element& e : elements)
    if ((static_cast<int32_t>(e.*target) & mask) != 0) return e.targetObject;
  static const T kDefault{};
  return kDefault;
}
