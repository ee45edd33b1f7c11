// A sprite animator file, read and, when it loads, played: its parameters written with odd values
// and its clips stepped forward, backward, by nothing and by ages, on the shipped sprite sheets.
#include <cmath>
#include <limits>
#include <string>

#include "engine/animation/sprite_animator.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Fuzz.animator", data, size);
  std::string error;
  auto controller = engine::SpriteAnimatorController::Load(fuzz::DataRoot() + "/Fuzz.animator", error, "Fuzz.animator");
  if (controller) {
    engine::GameObject* o = engine::GameObject::Create("Fuzzed");
    o->AddComponent<engine::SpriteRenderer>();
    auto* a = o->AddComponent<engine::SpriteAnimator>();
    a->SetController(controller.get());
    const float steps[] = {1.0f / 60, -0.5f, 0, 1e30f, std::numeric_limits<float>::quiet_NaN(), 0.25f};
    for (size_t i = 0; i < controller->parameters().size(); ++i) {
      const engine::AnimatorParameter& p = controller->parameters()[i];
      a->SetFloat(p.id, i % 2 ? -3.5f : 1e20f);
      a->SetInteger(p.id, int(i) - 1);
      a->SetBool(p.id, i % 2 == 0);
      a->SetTrigger(p.id);
    }
    for (float dt : steps) a->Advance(dt);
    for (const engine::SpriteAnimatorState& s : controller->states()) {
      a->Play(s.nameHash, 0.5f);
      a->speed = -a->speed;
      for (float dt : steps) a->Advance(dt);
    }
  }
  fuzz::Reset();
  return 0;
}
