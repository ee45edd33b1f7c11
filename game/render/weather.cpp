/*
 * Drives rain, lightning and wind sway. SetRain and SetLightning start routines that slide
 * GlobalWeather's amounts towards a target, while two endless loops begun in Start turn those
 * amounts into shader globals and flashes. ChangeWeatherByActiveSection reaches the setters
 * through GlobalWeather::Instance(), and RainGlobal reads the rain amount from the same instance.
 * RainParticles and the two wind components don't use those amounts; the wind components start
 * their phase from the object's x, so neighbours at different x don't move in step.
 */
#include "game/render/weather.h"

#include <cmath>

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_manager.h"
#include "game/core/routine_starter.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/level_section_side.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(GlobalWeather, "Project.GlobalWeather", engine::Component)
PF_REGISTER_TYPE(ChangeWeatherByActiveSection, "Project.ChangeWeatherByActiveSection", engine::Component)
PF_REGISTER_TYPE(RainGlobal, "Project.RainGlobal", engine::Component)
PF_REGISTER_TYPE(RainParticles, "Project.RainParticles", engine::Component)
PF_REGISTER_TYPE(RotateWithWind, "Project.RotateWithWind", FixedFramerateBehaviour)
PF_REGISTER_TYPE(MoveInCircleWithWind, "Project.MoveInCircleWithWind", FixedFramerateBehaviour)

namespace {
const int kRainStrength = engine::ShaderProperty::ToID("_RainStrength");
const int kLightningStrength = engine::ShaderProperty::ToID("_LightningStrength");
// The engine's fixed step: the wind's phase moves by it every frame, whatever the frame's length.
constexpr float kFixedTimeStep = 0.02f;
constexpr float kFlashDuration = 1;
constexpr float kLongestLightningWait = 5;
}  // namespace

// ---- Global weather -----------------------------------------------------------------------------

void GlobalWeather::DeclareFields(engine::Fields<GlobalWeather>& f) {
  f.Add("lightning", &GlobalWeather::lightning)
      .Add("rain", &GlobalWeather::rain)
      .Add("transitionDuration", &GlobalWeather::transitionDuration, engine::kDurationRule)
      .Method("SetRain", &GlobalWeather::SetRain)
      .Method("SetLightning", &GlobalWeather::SetLightning);
}

void GlobalWeather::Awake() { s_Instance = engine::Ref<GlobalWeather>(this); }

void GlobalWeather::Start() {
  engine::ShaderGlobals::SetFloat(kLightningStrength, 0);
  StartRoutine(LightningLoop(), this);
  StartRoutine(RainLoop(), this);
}

void GlobalWeather::OnDestroy() {
  // Shader globals belong to no object, so a flash cut off here would otherwise leave its last
  // brightness set.
  engine::ShaderGlobals::SetFloat(kLightningStrength, 0);
  // Rain ends with the level that had it.
  engine::ShaderGlobals::SetFloat(kRainStrength, 0);
}

void GlobalWeather::SetRain(float target) { StartRoutine(Transition(&GlobalWeather::rain, target), this); }

void GlobalWeather::SetLightning(float target) { StartRoutine(Transition(&GlobalWeather::lightning, target), this); }

// The member pointer lets one routine serve both amounts. Rain going from 0.2 to 1 over 1 second
// stands at 0.6 after half a second. A duration of zero or less skips the loop and sets the target
// at once.
engine::Routine GlobalWeather::Transition(float GlobalWeather::*amount, float target) {
  const float start = this->*amount;
  float elapsed = 0;
  while (elapsed < transitionDuration) {
    this->*amount = engine::Mathf::Lerp(start, target, elapsed / transitionDuration);
    co_await engine::NextFrame{};
    elapsed += engine::Time::deltaTime();
  }
  // The last step of the loop falls short of the duration: the target itself is the end.
  this->*amount = target;
}

engine::Routine GlobalWeather::RainLoop() {
  for (;;) {
    if (rain > 0) engine::ShaderGlobals::SetFloat(kRainStrength, rain);
    co_await engine::NextFrame{};
  }
}

engine::Routine GlobalWeather::LightningLoop() {
  for (;;) {
    if (lightning > 0) {
      // A new wait of 0 to 5 seconds is drawn before each flash. If the lightning fades to 0
      // meanwhile, the flash still starts and is counted, but stays dark because Flash multiplies
      // by the current amount.
      co_await engine::WaitForSeconds{DecorRandom::Range(0.0f, kLongestLightningWait)};
      lightningFlashRoutine = StartRoutine(Flash(), this);
    }
    co_await engine::NextFrame{};
  }
}

engine::Routine GlobalWeather::Flash() {
  ++m_FlashCount;
  float t = 0;
  while (t < kFlashDuration) {
    GameManager* game = GlobalManagers::gameManager();
    // Read again each frame, so a changed setting takes effect within a flash. With lightning at
    // 0.5, the curve's peak of 1 at 0.1 seconds gives 0.5, or 0.05 with reduced flashing.
    const float reduced = game && game->reducedFlashing() ? 0.1f : 1.0f;
    engine::ShaderGlobals::SetFloat(kLightningStrength, lightningCurve.Evaluate(t) * lightning * reduced);
    co_await engine::NextFrame{};
    t += engine::Time::deltaTime();
  }
  // The loop ends before the curve's final 0 is written, so darkness is set explicitly.
  engine::ShaderGlobals::SetFloat(kLightningStrength, 0);
}

// ---- By section ---------------------------------------------------------------------------------

void ChangeWeatherByActiveSection::DeclareFields(engine::Fields<ChangeWeatherByActiveSection>& f) {
  f.Add("levelSection", &ChangeWeatherByActiveSection::levelSection)
      .Add("lightning", &ChangeWeatherByActiveSection::lightning)
      .Add("rain", &ChangeWeatherByActiveSection::rain);
}

void ChangeWeatherByActiveSection::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onActiveSectionChange,
                      [this] { OnActiveSectionChange(); });
}

void ChangeWeatherByActiveSection::OnDisable() { m_Subscriptions.Clear(); }

void ChangeWeatherByActiveSection::OnActiveSectionChange() {
  LevelManager* levels = GlobalManagers::levelManager();
  GlobalWeather* weather = GlobalWeather::Instance();
  // Only a component whose section is active sets the weather. Leaving a section changes nothing
  // by itself: its weather lasts until the setters are called again.
  if (!levels || !weather || !levels->IsSectionActive(levelSection.Get(), false)) return;
  weather->SetLightning(lightning);
  weather->SetRain(rain);
}

// ---- Rain ---------------------------------------------------------------------------------------

void RainGlobal::DeclareFields(engine::Fields<RainGlobal>& f) {
  f.Add("offset", &RainGlobal::offset).Add("worldSide", &RainGlobal::worldSide);
}

void RainGlobal::Start() {
  engine::ParticleSystem* ps = GetComponent<engine::ParticleSystem>();
  m_ParticleSystem = engine::Ref<engine::ParticleSystem>(ps);
  if (!ps) {
    engine::Log::Warning("RainGlobal on '{0}' has no particle system", gameObject()->Name());
    return;
  }
  // The emitter's own rate becomes the rate at full rain; the drops are emitted here, across the view.
  startEmissionRate = ps->emissionRate;
  ps->emissionRate = 0;
}

void RainGlobal::Update() {
  engine::ParticleSystem* ps = m_ParticleSystem.Get();
  PlayerManager* player = GlobalManagers::playerManager();
  if (!ps || !player) return;
  const engine::Rect view = player->GetCameraRect(worldSide);
  const engine::Vector2 c = view.center();
  // The emitter sits three half-heights above the view's centre, one full view height above its
  // top edge: centre 0 and top 5 give 15, plus the offset.
  transform().SetPosition({c.x + offset.x, c.y + 3 * (view.yMax() - c.y) + offset.y, 0});
  m_ShapeRadius = 1.5f * view.width;
  startPositionSet = true;
  GlobalWeather* weather = GlobalWeather::Instance();
  const float rate = startEmissionRate * (weather ? weather->rain : 0.0f);
  m_Pending += rate * engine::Time::deltaTime();
  // A rain that stopped owes nothing.
  if (rate <= 0) m_Pending = 0;
  // Whole drops are emitted and the fraction is carried: 30 drops a second over 0.02-second frames
  // owes 0.6, then 1.2, which emits one and keeps 0.2. A view 10 wide gives a radius of 15 and x
  // from -7.5 to 7.5.
  for (; m_Pending >= 1; m_Pending -= 1) ps->EmitAt({DecorRandom::Range(-m_ShapeRadius, m_ShapeRadius) * 0.5f, 0, 0});
}

void RainParticles::DeclareFields(engine::Fields<RainParticles>& f) {
  f.Add("emissionRate", &RainParticles::emissionRate).Add("m_size", &RainParticles::m_size);
}

void RainParticles::Awake() {
  m_ParticleSystem = engine::Ref<engine::ParticleSystem>(GetComponent<engine::ParticleSystem>());
  StartRoutine(Spawn(), this);
}

// One random length is walked up the left edge, along the top, up the right edge, then along the
// bottom, so longer sides get more drops. With width 4 and height 2, a length of 7 passes the left
// edge (ends at 2) and the top (ends at 6) and lands on the right edge at (2, 0).
engine::Vector2 RainParticles::RandomPointOnPerimeter(float w, float h, engine::Vector2 origin) {
  const float r = DecorRandom::Range(0.0f, 2 * w + 2 * h);
  engine::Vector2 p;
  if (r < h)
    p = {-w / 2, r - h / 2};
  else if (r < w + h)
    p = {r - h - w / 2, h / 2};
  else if (r < w + 2 * h)
    p = {w / 2, r - h - w - h / 2};
  else
    p = {r - 2 * h - w - w / 2, -h / 2};
  return origin + p;
}

engine::Routine RainParticles::Spawn() {
  float timer = 0;
  for (;;) {
    timer += engine::Time::deltaTime();
    // A rate of zero or less gives an interval of 0, which the test below takes as no drops, and
    // avoids dividing by zero.
    const float interval = emissionRate > 0 ? 1 / emissionRate : 0;
    if (interval > 0 && timer >= interval) {
      if (engine::ParticleSystem* ps = m_ParticleSystem.Get()) {
        const engine::Vector2 p = RandomPointOnPerimeter(m_size.x, m_size.y, {0, 0});
        ps->EmitAt({p.x, p.y, 0});
      }
      // Subtracting keeps the time left over for the next drop, where resetting to 0 would lose it
      // and lower the rate.
      timer -= interval;
    }
    co_await engine::NextFrame{};
  }
}

// ---- Wind ---------------------------------------------------------------------------------------

void RotateWithWind::DeclareFields(engine::Fields<RotateWithWind>& f) {
  f.Add("angle", &RotateWithWind::angle).Add("speed", &RotateWithWind::speed);
}

void RotateWithWind::Awake() { m_StartRotation = transform().rotation(); }

void RotateWithWind::OnEnable() {
  // The sheet is found by climbing from side to section to reference; a gap anywhere leaves
  // m_PaperSheet empty.
  LevelSectionSide* side = gameObject()->GetComponentInParent<LevelSectionSide>();
  LevelSection* section = side ? side->levelSection() : nullptr;
  LevelSectionReference* reference = section ? section->levelSectionReference() : nullptr;
  m_PaperSheet = engine::Ref<PaperSheet>(reference ? reference->paperSheet() : nullptr);
  if (!side) engine::Log::Warning("{0} is missing levelSectionSide reference", gameObject()->Name());
  m_Subscriptions.Add(GlobalManagers::paperManager(), &PaperManager::onPaperVisiblityChange,
                      [this](PaperSheet* sheet, int index) { CheckPaperSheet(sheet, index); });
  // Without a sheet to watch it stays still.
  m_IsActive = m_PaperSheet && m_PaperSheet->isVisibleByPlayerCamera();
}

void RotateWithWind::OnDisable() { m_Subscriptions.Clear(); }

void RotateWithWind::CheckPaperSheet(PaperSheet* sheet, int) {
  // A null sheet must be refused first: it would equal an empty m_PaperSheet and then be
  // dereferenced.
  if (sheet && sheet == m_PaperSheet.Get()) m_IsActive = sheet->isVisibleByPlayerCamera();
}

void RotateWithWind::Update() {
  if (!m_IsActive) return;
  const float x = transform().position().x;
  // The turn swings between -angle and +angle and is applied to the start rotation, so turns don't
  // add up. The phase advances only while active, so the sway resumes where it stopped.
  const float turn = std::sin(speed * (time + x)) * angle;
  transform().SetRotation(engine::Quaternion::AngleAxis(turn, {0, 0, 1}) * m_StartRotation);
  time += kFixedTimeStep;
}

void MoveInCircleWithWind::DeclareFields(engine::Fields<MoveInCircleWithWind>& f) {
  f.Add("speed", &MoveInCircleWithWind::speed).Add("radius", &MoveInCircleWithWind::radius);
}

void MoveInCircleWithWind::Start() {
  const engine::Vector3 p = transform().position();
  m_Centre = {p.x, p.y};
  m_Angle = p.x;
}

void MoveInCircleWithWind::Update() {
  Tick();
  // The angle follows the frame's real length; at the default 2 radians a second a circle takes
  // about 3.14 seconds.
  m_Angle += speed * engine::Time::deltaTime();
}

void MoveInCircleWithWind::FixedFramerateUpdate() {
  transform().SetPosition({m_Centre.x + std::cos(m_Angle) * radius, m_Centre.y + std::sin(m_Angle) * radius, 0});
}
