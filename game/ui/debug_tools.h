#pragma once
// Small development components a scene may hold while levels are built and tested; none takes part
// in play unless a scene holds it.
//   DebugTrail               a log that drops everything (calls left in place cost nothing)
//   LiftActiveSwitcherEditor keeps one of two objects active: the one left when the other goes, the
//                            remembered one when neither is, and only it when both are
//   PlayerAnimationDebugger  the keys A, D, W and S set the animator's direction bools "Left",
//                            "Right", "Up", "Down", one at a time
//   TestText                 a bench for the speech bubbles' text fitting: each key (or click) shows
//                            another term in another language, picked by a generator seeded with a
//                            number the right arrow (or left button) raises and the left arrow (or
//                            right button) lowers, so going back shows the same pick again

#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/component.h"

namespace engine {
template <class T>
class Fields;
class GameObject;
class Object;
class SpriteAnimator;
class UIText;
class RectTransform;
}  // namespace engine
class SpeechBubbleView;

class DebugTrail {
 public:
  static void Log(std::string_view, const engine::Object* = nullptr, bool = false) {}
  static void LogWarning(std::string_view, const engine::Object* = nullptr, bool = false) {}
};

class LiftActiveSwitcherEditor : public engine::Component {
  PF_OBJECT(LiftActiveSwitcherEditor, engine::Component)

 public:
  engine::Ref<engine::GameObject> targetObjectA, targetObjectB;
  engine::Ref<engine::GameObject> lastActivation;

  // One frame's step (the frame step calls it).
  void Step();

  static void DeclareFields(engine::Fields<LiftActiveSwitcherEditor>& f);

 protected:
  void Update() override { Step(); }
};

class PlayerAnimationDebugger : public engine::Component {
  PF_OBJECT(PlayerAnimationDebugger, engine::Component)

 public:
  enum class Direction { Up = 0, Down = 1, Left = 2, Right = 3 };
  engine::Ref<engine::SpriteAnimator> animator;
  Direction direction = Direction::Up;  // not read

  // Only the given direction's bool is true.
  void UpdateDirection(Direction to);

  static void DeclareFields(engine::Fields<PlayerAnimationDebugger>& f);

 protected:
  void Awake() override;
  void Update() override;
};

class TestText : public engine::Component {
  PF_OBJECT(TestText, engine::Component)

 public:
  engine::Ref<SpeechBubbleView> speechBubbleView;
  engine::Ref<engine::UIText> previewText;
  std::vector<std::string> terms;
  std::vector<std::string> langs;
  int randVal = 0;
  engine::Ref<engine::RectTransform> textRect;

  // A key went down: +1 for the right arrow or the left button, -1 for the left arrow or the
  // right button, 0 for any other; then the pick of the seed is shown.
  void Press(int change);
  // The language and term indices the seed gives (language first).
  static std::pair<int, int> Pick(int seed, size_t languages, size_t terms);
  const std::string& shownLanguage() const { return m_Language; }
  const std::string& shownTerm() const { return m_Term; }

  static void DeclareFields(engine::Fields<TestText>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  std::string m_Language, m_Term;
};
