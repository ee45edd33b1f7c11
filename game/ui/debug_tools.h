#pragma once
// Small development components a scene may hold while levels are built and tested; none takes part
// in play unless a scene holds it.
//   DebugTrail               a log that drops everything (calls left in place cost nothing)
//   LiftActiveSwitcherEditor keeps one of two objects active: the one left when the other goes, the
//                            remembered one when neither is, and only it when both are
//   PlayerAnimationDebugger  the keys A, D, W and S set the animator's direction bools "Left",
//                            "Right", "Up", "Down", one at a time

#include <string_view>

#include "engine/scene/component.h"

namespace engine {
template <class T>
class Fields;
class GameObject;
class Object;
class SpriteAnimator;
}  // namespace engine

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
