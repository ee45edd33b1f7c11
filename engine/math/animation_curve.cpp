/*
 * Stores keys sorted by time with no duplicate or NaN times, and evaluates the cubic between the
 * two keys around a given time. SetKeys and AddKey establish that order, and the constructors,
 * factories and MoveKey go through them. Evaluate depends on it for its binary search and for a
 * nonzero segment length.
 */
#include "engine/math/animation_curve.h"

#include <algorithm>
#include <cmath>

namespace engine {

AnimationCurve::AnimationCurve(std::initializer_list<Keyframe> keys) { SetKeys(std::vector<Keyframe>(keys)); }
AnimationCurve::AnimationCurve(std::vector<Keyframe> keys) { SetKeys(std::move(keys)); }

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
  // Both inner tangents equal the slope, which reduces the cubic to a line: (0, 0) to (2, 10)
  // gives 5. The outer tangents are never read by Evaluate.
  float slope = (v1 - v0) / (t1 - t0);
  return AnimationCurve{Keyframe(t0, v0, 0, slope), Keyframe(t1, v1, slope, 0)};
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  if (t0 == t1) return AnimationCurve{Keyframe(t0, v0)};
  return AnimationCurve{Keyframe(t0, v0, 0, 0), Keyframe(t1, v1, 0, 0)};
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float value) {
  if (t0 == t1) return AnimationCurve{Keyframe(t0, value)};
  return AnimationCurve{Keyframe(t0, value, 0, 0), Keyframe(t1, value, 0, 0)};
}

float AnimationCurve::Evaluate(float t) const {
  if (m_Keys.empty()) return 0;
  // A time that is not a number fits no segment: it is held at the first key like any time
  // before the curve.
  if (m_Keys.size() == 1 || !(t > m_Keys.front().time)) return m_Keys.front().value;
  if (t >= m_Keys.back().time) return m_Keys.back().value;
  // The first key strictly after t; the segment starts one before it.
  auto next =
      std::upper_bound(m_Keys.begin(), m_Keys.end(), t, [](float time, const Keyframe& k) { return time < k.time; });
  // The two early returns leave t strictly between the first and last times, so next is neither
  // begin nor end and both keys exist.
  const Keyframe& k1 = *next;
  const Keyframe& k0 = *(next - 1);
  float dt = k1.time - k0.time;
  if (!std::isfinite(k0.outTangent) || !std::isfinite(k1.inTangent)) return k0.value;
  float s = (t - k0.time) / dt;
  float s2 = s * s, s3 = s2 * s;
  // Hermite weights: at s = 0.5 they are 0.5, 0.125, 0.5 and -0.125. Tangents are slopes per unit
  // of time, so they are scaled by dt to fit s, which runs from 0 to 1.
  float h00 = 2 * s3 - 3 * s2 + 1;
  float h10 = s3 - 2 * s2 + s;
  float h01 = -2 * s3 + 3 * s2;
  float h11 = s3 - s2;
  return h00 * k0.value + h10 * dt * k0.outTangent + h01 * k1.value + h11 * dt * k1.inTangent;
}

int AnimationCurve::AddKey(Keyframe key) {
  if (std::isnan(key.time)) return -1;
  auto at = std::lower_bound(m_Keys.begin(), m_Keys.end(), key.time,
                             [](const Keyframe& k, float time) { return k.time < time; });
  if (at != m_Keys.end() && at->time == key.time) return -1;
  auto index = at - m_Keys.begin();
  m_Keys.insert(at, key);
  return static_cast<int>(index);
}

int AnimationCurve::MoveKey(int index, Keyframe key) {
  if (index < 0 || index >= length()) return -1;
  Keyframe old = m_Keys[static_cast<size_t>(index)];
  // Removed first so the key's own time does not count as taken. If the new time is refused, the
  // old key goes back to its former index.
  m_Keys.erase(m_Keys.begin() + index);
  int added = AddKey(key);
  if (added < 0) AddKey(old);
  return added;
}

void AnimationCurve::RemoveKey(int index) {
  if (index < 0 || index >= length()) return;
  m_Keys.erase(m_Keys.begin() + index);
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  // A key without a time has no place in the order, and the search by time relies on it.
  std::erase_if(keys, [](const Keyframe& k) { return std::isnan(k.time); });
  // Stability keeps equal times in the given order, so unique retains the first one supplied.
  std::stable_sort(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time < b.time; });
  keys.erase(
      std::unique(keys.begin(), keys.end(), [](const Keyframe& a, const Keyframe& b) { return a.time == b.time; }),
      keys.end());
  m_Keys = std::move(keys);
}

}  // namespace engine
