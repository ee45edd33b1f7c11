#include "game/ui/debug_tools.h"

#include "engine/animation/sprite_animator.h"
#include "engine/input/input_state.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

PF_REGISTER_TYPE(LiftActiveSwitcherEditor, "Project.LiftActiveSwitcherEditor", engine::Component)
PF_REGISTER_TYPE(PlayerAnimationDebugger, "Project.PlayerAnimationDebugger", engine::Component)

void LiftActiveSwitcherEditor::DeclareFields(engine::Fields<LiftActiveSwitcherEditor>& f) {
  f.Add("targetObjectA", &LiftActiveSwitcherEditor::targetObjectA)
      .Add("targetObjectB", &LiftActiveSwitcherEditor::targetObjectB)
      .Add("lastActivation", &LiftActiveSwitcherEditor::lastActivation);
}

void LiftActiveSwitcherEditor::Step() {
  engine::GameObject* a = targetObjectA.Get();
  engine::GameObject* b = targetObjectB.Get();
  if (!a || !b) return;
  if (!a->activeInHierarchy()) {
    b->SetActive(true);
    lastActivation = engine::Ref<engine::GameObject>(b);
  }
  if (!b->activeInHierarchy()) {
    a->SetActive(true);
    lastActivation = engine::Ref<engine::GameObject>(a);
  }
  engine::GameObject* last = lastActivation.Get();
  if (!a->activeInHierarchy() && !b->activeInHierarchy() && last) last->SetActive(true);
  if (a->activeInHierarchy() && b->activeInHierarchy() && last) last->SetActive(false);
}

void PlayerAnimationDebugger::DeclareFields(engine::Fields<PlayerAnimationDebugger>& f) {
  f.Add("animator", &PlayerAnimationDebugger::animator).Add("direction", &PlayerAnimationDebugger::direction);
}

void PlayerAnimationDebugger::Awake() {
  animator = engine::Ref<engine::SpriteAnimator>(gameObject()->GetComponent<engine::SpriteAnimator>());
}

void PlayerAnimationDebugger::Update() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (!driver) return;
  const engine::InputState& input = driver->input();
  const std::pair<engine::Key, Direction> keys[] = {{engine::Key::A, Direction::Left},
                                                    {engine::Key::D, Direction::Right},
                                                    {engine::Key::W, Direction::Up},
                                                    {engine::Key::S, Direction::Down}};
  for (const auto& [key, to] : keys)
    if (input.GetKey(key)) UpdateDirection(to);
}

void PlayerAnimationDebugger::UpdateDirection(Direction to) {
  engine::SpriteAnimator* a = animator.Get();
  if (!a) return;
  a->SetBool("Up", to == Direction::Up);
  a->SetBool("Down", to == Direction::Down);
  a->SetBool("Left", to == Direction::Left);
  a->SetBool("Right", to == Direction::Right);
}
