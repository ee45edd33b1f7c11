#pragma once
// AnimationCurve: a value over time given by keys, cubic Hermite between neighbouring keys and
// held flat before the first and after the last. Designers author curves for eases and fades.

#include <cstddef>
#include <initializer_list>
#include <vector>

namespace engine {

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;  // slope arriving at the key
  float outTangent = 0;  // slope leaving the key

  constexpr Keyframe() = default;
  constexpr Keyframe(float time_, float value_) : time(time_), value(value_) {}
  constexpr Keyframe(float time_, float value_, float in, float out)
      : time(time_), value(value_), inTangent(in), outTangent(out) {}
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  AnimationCurve() = default;
  AnimationCurve(std::initializer_list<Keyframe> keys);
  explicit AnimationCurve(std::vector<Keyframe> keys);

  // A straight line from (t0, v0) to (t1, v1); one key when the times are equal.
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  // Flat tangents at both ends: a smooth start and stop.
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float value);

  // 0 with no keys, the key's value with one; clamped to the end keys outside their times (a time
  // that is not a number reads as the first key's).
  // An infinite tangent holds the left key's value up to the next key (a step).
  float Evaluate(float t) const;

  // Inserts in time order; returns the new key's index, or -1 when a key already sits at that time
  // or the time is not a number.
  int AddKey(Keyframe key);
  int AddKey(float time, float value) { return AddKey(Keyframe(time, value)); }
  // Replaces the key at index and re-sorts; returns its new index, or -1 for a bad index or a
  // time taken by another key.
  int MoveKey(int index, Keyframe key);
  void RemoveKey(int index);

  const std::vector<Keyframe>& keys() const { return m_Keys; }
  // Replaces every key; they are sorted by time (later duplicates of a time, and keys whose time is
  // not a number, are dropped).
  void SetKeys(std::vector<Keyframe> keys);
  int length() const { return static_cast<int>(m_Keys.size()); }
  const Keyframe& operator[](int index) const { return m_Keys[static_cast<size_t>(index)]; }

  bool operator==(const AnimationCurve&) const = default;

 private:
  std::vector<Keyframe> m_Keys;
};

}  // namespace engine
