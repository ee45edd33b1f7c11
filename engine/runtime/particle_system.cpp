/*
 * Simulates a pool of particles and draws each living one as a square. The living fill the first
 * m_Count slots of m_Particles: Emit appends there, Step closes gaps, and Draw and GetWorldBounds
 * read no further. Update advances by the frame's time and Simulate by short slices, both through
 * Step, so the two follow the same rules. Play, Pause and Stop mainly set flags that Update and
 * Step consult.
 */
#include "engine/runtime/particle_system.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/render/render_device.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"

namespace engine {

PF_REGISTER_TYPE(ParticleSystem, "Engine.ParticleSystem", Drawable)

void ParticleSystem::DeclareFields(Fields<ParticleSystem>& f) {
  f.Add("m_EmissionRate", &ParticleSystem::emissionRate)
      .Add("m_Lifetime", &ParticleSystem::lifetime)
      .Add("m_StartSpeed", &ParticleSystem::startSpeed)
      .Add("m_StartSize", &ParticleSystem::startSize)
      .Add("m_EndSize", &ParticleSystem::endSize)
      .Add("m_ConeAngle", &ParticleSystem::coneAngle)
      .Add("m_Gravity", &ParticleSystem::gravity)
      .Add("m_StartColor", &ParticleSystem::startColor)
      .Add("m_EndColor", &ParticleSystem::endColor)
      .Add("m_MaxParticles", &ParticleSystem::maxParticles)
      .Add("m_PlayOnAwake", &ParticleSystem::playOnAwake)
      .Add("m_Looping", &ParticleSystem::looping)
      .Add("m_Duration", &ParticleSystem::duration)
      .Add("m_RandomSeed", &ParticleSystem::randomSeed)
      .Add("m_SimulateInWorldSpace", &ParticleSystem::simulateInWorldSpace)
      .Add("m_SpriteSheet", &ParticleSystem::spriteSheet)
      .Add("m_Sprite", &ParticleSystem::spriteName);
}

void ParticleSystem::Awake() {
  // A zero state would stay zero through every xorshift round, so seed 0 becomes 1.
  m_Rng = randomSeed ? randomSeed : 1;
  EnsurePool();
  if (playOnAwake) Play();
}

void ParticleSystem::EnsurePool() {
  // Emit calls this too, so a changed maxParticles takes effect at the next emission; shrinking
  // drops the living particles past the new size. Draw needs four vertices and six indices for
  // each particle, hence the reserves.
  const size_t size = static_cast<size_t>(std::clamp(maxParticles, 0, 100000));
  if (m_Particles.size() == size) return;
  m_Particles.resize(size);
  m_Count = std::min(m_Count, size);
  m_Vertices.reserve(size * 4);
  m_Indices.reserve(size * 6);
}

float ParticleSystem::Random01() {
  // xorshift32: the same seed gives the same particles, run after run.
  m_Rng ^= m_Rng << 13;
  m_Rng ^= m_Rng >> 17;
  m_Rng ^= m_Rng << 5;
  // The top 24 bits fit a float exactly, so the result can be 0 but stays below 1.
  return float(m_Rng >> 8) / float(1u << 24);
}

void ParticleSystem::Play() {
  // While already emitting this only lifts a pause and keeps the clock. After Stop, or after a run
  // has finished, the clock restarts, but particles still alive stay.
  if (m_Playing && !m_Stopped) {
    m_Paused = false;
    return;
  }
  m_Playing = true;
  m_Paused = false;
  m_Stopped = false;
  m_Time = 0;
  m_EmitDebt = 0;
}

void ParticleSystem::Pause() {
  if (m_Playing) m_Paused = true;
}

void ParticleSystem::Stop(bool clear) {
  // m_Playing is left set, so Update keeps stepping and the remaining particles age and die;
  // lifting the pause keeps them from freezing.
  m_Stopped = true;
  m_Paused = false;
  if (clear) Clear();
}

void ParticleSystem::Clear() { m_Count = 0; }

void ParticleSystem::Simulate(float seconds, bool restart) {
  if (restart) {
    Clear();
    m_Rng = randomSeed ? randomSeed : 1;
    m_Playing = true;
    m_Stopped = false;
    m_Time = 0;
    m_EmitDebt = 0;
  }
  m_Paused = false;
  constexpr float kStep = 1.0f / 30.0f;
  // Short slices keep births and motion spread over the time: 0.05 s becomes steps of 0.0333 and
  // 0.0167. An infinite value is skipped, as subtracting from it would not bring the loop to an
  // end.
  while (seconds > 0 && std::isfinite(seconds)) {
    const float dt = std::min(seconds, kStep);
    Step(dt);
    seconds -= dt;
  }
}

void ParticleSystem::Emit(int count) {
  EnsurePool();
  const Transform& t = transform();
  const Vector3 origin = t.position();
  const Vector3 up3 = t.TransformVector(Vector3(0, 1, 0));
  Vector2 up{up3.x, up3.y};
  // Only the direction counts: normalising keeps the vector's length out of the launch speed. If
  // it has almost no length in the x-y plane, world up is used.
  up = up.Magnitude() > 1e-6f ? up.Normalized() : Vector2(0, 1);
  for (int i = 0; i < count && m_Count < m_Particles.size(); ++i) {
    // Maps 0..1 to an even spread either side of up: a draw of 0.75 with a cone of 30 gives +15
    // degrees, which is counter-clockwise.
    const float a = (Random01() * 2 - 1) * coneAngle * Mathf::kDeg2Rad;
    const Vector2 dir{up.x * std::cos(a) - up.y * std::sin(a), up.x * std::sin(a) + up.y * std::cos(a)};
    Particle& p = m_Particles[m_Count++];
    // In local mode the position is an offset from the object, and Draw adds the object's current
    // position, so living particles move along with it.
    p.position = simulateInWorldSpace ? Vector2(origin.x, origin.y) : Vector2(0, 0);
    p.velocity = dir * startSpeed;
    p.age = 0;
    // The floor keeps the division of age by life in Draw from dividing by zero.
    p.life = lifetime > 1e-4f ? lifetime : 1e-4f;
  }
}

void ParticleSystem::EmitAt(Vector3 localPosition) {
  EnsurePool();
  if (m_Count >= m_Particles.size()) return;
  // Emit appends at m_Count, so the slot is noted first; the room check above ensures that Emit(1)
  // really fills it before its position is replaced.
  const size_t at = m_Count;
  Emit(1);
  const Vector3 p = simulateInWorldSpace ? transform().TransformPoint(localPosition) : localPosition;
  m_Particles[at].position = {p.x, p.y};
}

void ParticleSystem::Step(float dt) {
  if (!(dt > 0)) return;
  m_Time += dt;
  // Age and move; the dead are replaced by the last living one (order does not matter).
  for (size_t i = 0; i < m_Count;) {
    Particle& p = m_Particles[i];
    p.age += dt;
    if (p.age >= p.life) {
      // The index is not advanced, because the particle moved into this slot still has to be aged
      // in this step.
      p = m_Particles[--m_Count];
      continue;
    }
    p.velocity += gravity * dt;
    p.position += p.velocity * dt;
    ++i;
  }
  // Emission follows the ageing loop, so newborns keep age 0 and their birth position until the
  // next step.
  const bool emitting = m_Playing && !m_Stopped && (looping || m_Time <= duration);
  if (emitting && emissionRate > 0) {
    // Fractions of a particle carry over: at rate 10 and dt 0.0625 the debt is 0.625 and none is
    // born, then 1.25 gives one and leaves 0.25. Births that find the pool full are dropped, not
    // owed.
    m_EmitDebt += emissionRate * dt;
    const int n = static_cast<int>(m_EmitDebt);
    m_EmitDebt -= float(n);
    Emit(n);
  }
  // A single run ends only once its last particle has died, so the final ones are still updated
  // after emission stops.
  if (!looping && m_Time > duration && m_Count == 0) m_Playing = false;
}

void ParticleSystem::Update() {
  if (!m_Playing || m_Paused) return;
  Step(Time::deltaTime());
}

Color ParticleSystem::ColorAt(float u) const {
  u = std::clamp(u, 0.0f, 1.0f);
  return {startColor.r + (endColor.r - startColor.r) * u, startColor.g + (endColor.g - startColor.g) * u,
          startColor.b + (endColor.b - startColor.b) * u, startColor.a + (endColor.a - startColor.a) * u};
}

void ParticleSystem::Draw(RenderDevice& device) {
  if (m_Count == 0) return;
  const Sprite* sprite =
      spriteSheet.empty() ? nullptr : m_Sprite.Resolve(spriteSheet, spriteName, gameObject()->Name());
  const Vector2 uv0 = sprite ? sprite->UvMin() : Vector2(0, 0), uv1 = sprite ? sprite->UvMax() : Vector2(1, 1);
  const Vector3 origin = transform().position();
  const Vector2 offset = simulateInWorldSpace ? Vector2(0, 0) : Vector2(origin.x, origin.y);
  m_Vertices.clear();
  m_Indices.clear();
  for (size_t i = 0; i < m_Count; ++i) {
    const Particle& p = m_Particles[i];
    const float u = p.age / p.life;
    const float size = endSize >= 0 ? startSize + (endSize - startSize) * u : startSize;
    const float h = size * 0.5f;
    const Color c = ColorAt(u);
    const Vector2 at = p.position + offset;
    const uint32_t b = static_cast<uint32_t>(m_Vertices.size());
    // The lower corners take uv1.y and the upper ones uv0.y, because v grows downwards in the
    // texture while y grows upwards in the world.
    m_Vertices.push_back({{at.x - h, at.y - h}, c, {uv0.x, uv1.y}});
    m_Vertices.push_back({{at.x + h, at.y - h}, c, {uv1.x, uv1.y}});
    m_Vertices.push_back({{at.x + h, at.y + h}, c, {uv1.x, uv0.y}});
    m_Vertices.push_back({{at.x - h, at.y + h}, c, {uv0.x, uv0.y}});
    m_Indices.insert(m_Indices.end(), {b, b + 1, b + 2, b, b + 2, b + 3});
  }
  device.DrawTriangles(m_Vertices, m_Indices,
                       sprite && sprite->sheet ? sprite->sheet->Texture(device) : TextureHandle{});
}

bool ParticleSystem::GetWorldBounds(Bounds& out) const {
  if (m_Count == 0) return false;
  const Vector3 origin = transform().position();
  const Vector2 offset = simulateInWorldSpace ? Vector2(0, 0) : Vector2(origin.x, origin.y);
  // The larger size covers growing and shrinking particles alike; with the default endSize of -1
  // it is the start size.
  const float pad = std::max(startSize, endSize);
  Vector2 p = m_Particles[0].position + offset;
  out.SetMinMax(Vector3(p.x, p.y, 0), Vector3(p.x, p.y, 0));
  for (size_t i = 1; i < m_Count; ++i) {
    p = m_Particles[i].position + offset;
    out.Encapsulate(Vector3(p.x, p.y, 0));
  }
  out.Expand(pad);
  return true;
}

}  // namespace engine
