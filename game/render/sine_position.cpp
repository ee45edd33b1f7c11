/*
 * Moves the object around a stored centre by a sine of the game time. Nothing moves until Setup
 * has taken that centre, normally when the level manager reports a loaded gameplay level.
 */
#include "game/render/sine_position.h"

#include <cmath>
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(SinePosition, "Project.SinePosition", FixedFramerateBehaviour)

void SinePosition::DeclareFields(engine::Fields<SinePosition>& f) {
  f.Add("distance", &SinePosition::distance)
      .Add("speed", &SinePosition::speed)
      .Add("moveX", &SinePosition::moveX)
      .Add("moveY", &SinePosition::moveY);
}

void SinePosition::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onAfterLoadGameplayLevel, [this] { Setup(); });
  // An object disabled before Setup may have missed the load event while unsubscribed, so it takes
  // its centre on the next enable.
  if (m_HasBeenDisabled && !m_Loaded) Setup();
}

void SinePosition::OnDisable() {
  m_HasBeenDisabled = true;
  m_Subscriptions.Clear();
}

void SinePosition::Setup() {
  m_Loaded = true;
  m_StartPosition = transform().position();
  m_RandomOffset = DecorRandom::Range(0.0f, 1.0f);
}

void SinePosition::FixedFramerateUpdate() {
  if (!m_Loaded) return;
  const float wave = std::sin((float(engine::Time::time()) + m_RandomOffset) * speed) * distance;
  const engine::Vector3 p = transform().position();
  // An axis that is switched off is held at its start value, while z keeps whatever other code
  // gave it.
  transform().SetPosition({moveX ? m_StartPosition.x + wave : m_StartPosition.x,
                           moveY ? m_StartPosition.y + wave : m_StartPosition.y, p.z});
}
