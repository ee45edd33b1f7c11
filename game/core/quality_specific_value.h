#pragma once
// QualitySpecificValue<T>: an authored setting with one alternative per group of quality levels,
// read as the value of the game manager's current quality level (the first element whose levels
// include it). A plain value converts into one element for every level.

#include <cstdint>
#include <iterator>
#include <vector>
#include "engine/base/flags.h"

#include "engine/serialize/reflect.h"
#include "game/core/flag_names.h"
#include "game/core/specific_value_selection.h"

// A quality level is the bit number of its flag: index 0 is Low, 1 Medium, 2 High.
enum class QualityTarget : int32_t {
  Low = 1,
  Medium = 2,
  High = 4,
  All = -1,
};

PF_FLAG_OPERATORS(QualityTarget)

inline constexpr FlagName kQualityTargetNames[] = {{"Low", 1}, {"Medium", 2}, {"High", 4}, {"All", -1}};

template <>
struct engine::Codec<QualityTarget> : FlagSetCodec<QualityTarget, kQualityTargetNames, std::size(kQualityTargetNames)> {
};

// 1 shifted left by the game manager's quality index; 0 while there is no game manager. Defined with
// the game manager, which holds the quality level.
int32_t CurrentQualityMask();

template <class T>
class QualitySpecificValue {
 public:
  struct TargetElement {
    QualityTarget qualityTarget = QualityTarget::All;
    T targetObject{};

    static void DeclareFields(engine::Fields<TargetElement>& f) {
      f.Add("qualityTarget", &TargetElement::qualityTarget).Add("targetObject", &TargetElement::targetObject);
    }
  };

  QualitySpecificValue() = default;
  // Every level takes the value, so a default given this way holds whatever the quality.
  QualitySpecificValue(T value) : m_Elements{TargetElement{QualityTarget::All, std::move(value)}} {}
  explicit QualitySpecificValue(std::vector<TargetElement> elements) : m_Elements(std::move(elements)) {}

  int elementCount() const { return static_cast<int>(m_Elements.size()); }
  // Selected anew on every read, so a quality change shows at the next read.
  const T& GetValue() const {
    return SelectTargetObject<T>(m_Elements, &TargetElement::qualityTarget, CurrentQualityMask());
  }
  operator const T&() const { return GetValue(); }

  static void DeclareFields(engine::Fields<QualitySpecificValue>& f) {
    f.Add("m_Elements", &QualitySpecificValue::m_Elements);
  }

 private:
  std::vector<TargetElement> m_Elements;
};
