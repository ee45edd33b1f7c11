/*
 * Emits particles at the positions of the active objects below this one, one at a time. Awake
 * collects and shuffles them and turns the emission rate into a wait, and Update counts that wait
 * down and moves on to the next emitter.
 */
#include "game/render/emit_particles_from_transforms.h"

#include <utility>
#include "engine/base/time.h"
#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(EmitParticlesFromTransforms, "Project.EmitParticlesFromTransforms", engine::Component)

namespace {
// An inactive child is skipped with everything below it; the parent itself is not added.
void CollectActive(engine::Transform& parent, std::vector<engine::Ref<engine::GameObject>>& out) {
  for (engine::Transform* child : parent.children()) {
    if (!child->gameObject()->activeInHierarchy()) continue;
    out.emplace_back(child->gameObject());
    CollectActive(*child, out);
  }
}
}  // namespace

void EmitParticlesFromTransforms::DeclareFields(engine::Fields<EmitParticlesFromTransforms>& f) {
  f.Add("m_SpawnVariance", &EmitParticlesFromTransforms::m_SpawnVariance);
}

void EmitParticlesFromTransforms::Awake() {
  m_Emitters.clear();
  CollectActive(transform(), m_Emitters);
  // Shuffles from the end down. Range must leave out its upper bound, or the first draw could
  // index past the list.
  for (size_t i = m_Emitters.size(); i > 1; --i)
    std::swap(m_Emitters[i - 1], m_Emitters[size_t(DecorRandom::Range(0, int(i)))]);
  m_ParticleSystem = GetComponent<engine::ParticleSystem>();
  const float perSecond = m_ParticleSystem ? m_ParticleSystem->emissionRate : 0;
  // Read once here: 4 particles per second give a wait of 0.25 s.
  m_Rate = perSecond > 0 ? 1 / perSecond : 0;
}

void EmitParticlesFromTransforms::OnEnable() {
  m_Wait = m_Rate;
  m_SkipFrame = false;
}

void EmitParticlesFromTransforms::Update() {
  engine::ParticleSystem* particles = m_ParticleSystem.Get();
  if (!particles || m_Emitters.empty() || !(m_Rate > 0)) return;
  if (m_SkipFrame) {
    m_SkipFrame = false;
    return;
  }
  m_Wait -= engine::Time::deltaTime();
  if (m_Wait > 0) return;
  if (m_ActiveEmitter >= m_Emitters.size()) m_ActiveEmitter = 0;
  // An emitter that is gone still uses up its turn and its wait.
  if (engine::GameObject* emitter = m_Emitters[m_ActiveEmitter].Get()) {
    const engine::Vector3 at = transform().InverseTransformPoint(emitter->transform().position());
    particles->EmitAt({at.x + DecorRandom::Range(-1.0f, 1.0f) * m_SpawnVariance.x,
                       at.y + DecorRandom::Range(-1.0f, 1.0f) * m_SpawnVariance.y, at.z});
  }
  m_ActiveEmitter = (m_ActiveEmitter + 1) % m_Emitters.size();
  // Overshoot is not carried over: with 0.1 s frames a wait of 0.25 s drops on the third frame,
  // and the fourth is skipped.
  m_Wait = m_Rate;
  m_SkipFrame = true;
}
