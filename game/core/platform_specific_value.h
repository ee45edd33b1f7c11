#pragma once
// PlatformSpecificValue<T>: an authored setting with one alternative per group of platforms, read
// as the value of the platform the game runs on (the first element whose platforms include it).
// A plain value converts into one element for every platform.

#include <vector>

#include "engine/serialize/reflect.h"
#include "game/core/platform_target.h"
#include "game/core/specific_value_selection.h"

template <class T>
class PlatformSpecificValue {
 public:
  struct TargetElement {
    PlatformTarget platformTarget = PlatformTarget::All;
    T targetObject{};

    static void DeclareFields(engine::Fields<TargetElement>& f) {
      f.Add("platformTarget", &TargetElement::platformTarget).Add("targetObject", &TargetElement::targetObject);
    }
  };

  PlatformSpecificValue() = default;
  PlatformSpecificValue(T value) : m_Elements{TargetElement{PlatformTarget::All, std::move(value)}} {}
  explicit PlatformSpecificValue(std::vector<TargetElement> elements) : m_Elements(std::move(elements)) {}

  int elementCount() const { return static_cast<int>(m_Elements.size()); }
  // Selected anew on every read; T's default when no element matches.
  const T& GetValue() const {
    return SelectTargetObject<T>(m_Elements, &TargetElement::platformTarget, int32_t(RunningPlatformTarget()));
  }
  operator const T&() const { return GetValue(); }

  static void DeclareFields(engine::Fields<PlatformSpecificValue>& f) {
    f.Add("m_Elements", &PlatformSpecificValue::m_Elements);
  }

 private:
  std::vector<TargetElement> m_Elements;
};
