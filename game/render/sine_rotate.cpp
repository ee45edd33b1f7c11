/*
 * Turns the object about z by a sine added to its starting angle. Start records that angle and a
 * random phase, and each fixed-rate step applies the pose and then advances a private clock. The
 * active-section event keeps the flag that can hold the motion still.
 */
#include "game/render/sine_rotate.h"

#include <cmath>
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/scene/scene.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(SineRotate, "Project.SineRotate", FixedFramerateBehaviour)

void SineRotate::DeclareFields(engine::Fields<SineRotate>& f) {
  f.Add("onlyInActivePaper", &SineRotate::onlyInActivePaper)
      .Add("angle", &SineRotate::angle)
      .Add("speed", &SineRotate::speed)
      .Add("invert", &SineRotate::invert);
}

void SineRotate::OnEnable() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  m_Subscriptions.Add(levels->onActiveSectionChange, [this] { CheckActiveSection(); });
  const engine::Scene* scene = gameObject()->scene();
  m_LevelSection =
      engine::Ref<LevelSectionReference>(scene ? levels->GetLevelSectionReferenceByName(scene->Name()) : nullptr);
  // Sets the flag now, since the event reports only later changes.
  CheckActiveSection();
}

void SineRotate::OnDisable() { m_Subscriptions.Clear(); }

void SineRotate::CheckActiveSection() {
  const LevelManager* levels = GlobalManagers::levelManager();
  m_IsActive = levels && m_LevelSection && levels->IsSectionActive(m_LevelSection.Get(), false);
}

void SineRotate::Start() {
  m_StartAngle = transform().localRotation.ZDegrees();
  m_RandomOffset = DecorRandom::Range(0.0f, 1.0f);
  Apply();
}

void SineRotate::Apply() {
  const float x = (m_Time + m_RandomOffset) * speed;
  // With a start angle of 10 and an angle of 20, the rotation swings between -10 and 30 degrees.
  const float sway = std::sin(x) * (invert ? -angle : angle);
  transform().localRotation = engine::Quaternion::AboutZ(sway + m_StartAngle);
}

void SineRotate::FixedFramerateUpdate() {
  // The clock stops too, so the sway resumes from the same pose without a jump.
  if (onlyInActivePaper && !m_IsActive) return;
  Apply();
  m_Time += 1.0f / FRAMES_PER_SECOND;
}
