/*
 * Shows the tutorial's on-screen guides, a pointing hand, drawn lines and a highlighted spot, and
 * drives them from timelines. While a clip runs, its behaviour's ProcessFrame finds the guide
 * through the current TutorialController and pushes position and look into it each frame, and the
 * bound LevelSection, if there is one, lets coordinates follow the section's paper sheet and its
 * folding handles. Visibility is kept apart from position: flags on each guide guard its fades, so
 * repeated requests cost nothing. The fades go through GuideFader, which also scales the full
 * alpha down as the reverse view fades in. Hand and lines swap their animations with the cursor
 * mode, which they start to follow on their first Update in play. A small separate component at
 * the end fades a marking and sets a named condition with it.
 */
#include "game/story/tutorial_guides.h"

#include <array>
#include <cmath>

#include "engine/animation/sprite_animator.h"
#include "engine/base/time.h"
#include "engine/math/mathf.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/fading/animator_fading.h"
#include "game/fading/multiple_2d_render_fading.h"
#include "game/fading/sprite_fading.h"
#include "game/host/global_managers.h"
#include "game/input/controller_icon_components.h"
#include "game/input/input_manager.h"
#include "game/levels/level_section.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/bool_condition.h"
#include "game/story/bool_conditions_trigger.h"
#include "game/story/tutorial_controller.h"

PF_REGISTER_TYPE(TutorialHand, "Project.TutorialHand", engine::Component)
PF_REGISTER_TYPE(TutorialHandClip, "Project.TutorialHandClip", engine::PlayableAsset)
PF_REGISTER_TYPE(TutorialTrack, "Project.TutorialTrack", engine::TrackAsset)
PF_REGISTER_TYPE(TutorialHandMarker, "Project.TutorialHandMarker", engine::MarkerWithOptions)
PF_REGISTER_TYPE(TutorialLineRenderer, "Project.TutorialLineRenderer", engine::Component)
PF_REGISTER_TYPE(TutorialLineRendererClip, "Project.TutorialLineRendererClip", engine::PlayableAsset)
PF_REGISTER_TYPE(TutorialLineRendererMarker, "Project.TutorialLineRendererMarker", engine::MarkerWithOptions)
PF_REGISTER_TYPE(TutorialHighlight, "Project.TutorialHighlight", engine::Component)
PF_REGISTER_TYPE(HighlightClip, "Project.HighlightClip", engine::PlayableAsset)
PF_REGISTER_TYPE(HighlightTrack, "Project.HighlightTrack", engine::TrackAsset)
PF_REGISTER_TYPE(TutorialHighlightMarker, "Project.TutorialHighlightMarker", engine::MarkerWithOptions)
PF_REGISTER_TYPE(MarkingHighlighter, "Project.MarkingHighlighter", engine::Component)

namespace {

// Yields null as soon as a link is missing (no section, no sheet controller), so callers need to
// test only the final pointer.
PaperSheetUI* SheetUIOf(LevelSection* section) {
  PaperSheetController* sheet = section ? PaperSheetController::Of(section->levelSectionReference()) : nullptr;
  return sheet ? sheet->UI() : nullptr;
}

// Relative to the parent object, not the world; SetNodePosition adds it to the clip's own point.
engine::Vector2 LocalXY(const engine::Component* component) {
  const engine::Vector3 p = component->transform().localPosition;
  return {p.x, p.y};
}

// Without a reverse controller the fade counts as 0, which leaves the guides at their full alpha.
float ReverseFade() {
  const MapOfTheReverseController* reverse = MapOfTheReverseController::Current();
  return reverse ? reverse->currentFade() : 0.0f;
}

// False outside play, so the keyboard variant is the fallback.
bool UsingGamepadCursor() {
  const InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  return input && input->isUsingJoystickAsCursor();
}

}  // namespace

// ---- faders --------------------------------------------------------------------------------------------

void GuideFader::Set(RenderFading* fader) {
  // The remembered alphas belong to the old fader. Emptying them makes the next Dim read those of
  // the new one instead of scaling it by foreign values.
  m_Fader = engine::Ref<RenderFading>(fader);
  m_Authored.clear();
}

// Lets a holder change its fader field at any time, since each use compares it with the one held.
// Set must run only on a real change: clearing the alphas every frame would make Dim take its own
// dimmed result as authored, so at a factor of 0.5 an alpha of 1 would go to 0.5, then 0.25, and
// so on.
GuideFader& GuideFader::Follow(const engine::Ref<RenderFading>& authored) {
  if (m_Fader.Get() != authored.Get()) Set(authored.Get());
  return *this;
}

RenderFading* GuideFader::fader() const { return m_Fader.Get(); }

// The speed is set on each call because one fader serves both slow and fast fades.
void GuideFader::FadeIn(float speed) {
  if (RenderFading* fader = m_Fader.Get()) {
    fader->SetFadeSpeed(speed);
    fader->FadeIn();
  }
}

void GuideFader::FadeOut(float speed) {
  if (RenderFading* fader = m_Fader.Get()) {
    fader->SetFadeSpeed(speed);
    fader->FadeOut();
  }
}

// Scales the fader's full alpha by how far the reverse view is hidden. The product is taken from
// the remembered authored alpha, not from the current one, so it can be repeated and undone: an
// authored 0.8 becomes 0.6 at a reverse fade of 0.25 and returns to 0.8 at 0.
void GuideFader::Dim() {
  RenderFading* fader = m_Fader.Get();
  if (!fader) return;
  const float factor = 1 - ReverseFade();
  // An unchanged factor needs no work, but only once the alphas have been remembered; a new fader
  // must still get the factor even if it equals the last one.
  if (factor == m_Factor && !m_Authored.empty()) return;
  auto* group = dynamic_cast<Multiple2DRenderFading*>(fader);
  auto* sprite = dynamic_cast<SpriteFading*>(fader);
  // Read once per fader, before the first scaling. Full alphas changed on the fader afterwards are
  // overwritten at the next change of factor.
  if (m_Authored.empty()) {
    if (group) m_Authored = group->defaultAlphas;
    if (sprite) m_Authored = {sprite->defaultAlpha};
    if (m_Authored.empty()) m_Authored = {1};  // a fader of no alpha of its own: nothing to dim
  }
  m_Factor = factor;
  // Both sizes bound the loop, as the group's list may have grown or shrunk since its alphas were
  // remembered.
  if (group)
    for (size_t i = 0; i < group->defaultAlphas.size() && i < m_Authored.size(); ++i)
      group->defaultAlphas[i] = m_Authored[i] * factor;
  // Index 0 exists here, because the list is filled above whenever it was empty.
  if (sprite) sprite->defaultAlpha = m_Authored[0] * factor;
  // A shown picture follows its new full alpha.
  if ((group || sprite) && fader->isInOrOut()) fader->FadeIn();
}

// ---- hand ----------------------------------------------------------------------------------------------

void TutorialHand::DeclareFields(engine::Fields<TutorialHand>& f) {
  f.Add("m_MapTransform", &TutorialHand::m_MapTransform)
      .Add("m_SpriteFading", &TutorialHand::m_SpriteFading)
      .Add("m_SlowFadeSpeed", &TutorialHand::m_SlowFadeSpeed)
      .Add("m_FastFadeSpeed", &TutorialHand::m_FastFadeSpeed)
      .Add("m_Animator", &TutorialHand::m_Animator)
      .Add("m_KeyboardAnimatiorController", &TutorialHand::m_KeyboardAnimatiorController)
      .Add("m_GamepadAnimatiorController", &TutorialHand::m_GamepadAnimatiorController)
      .Add("m_PulseRing", &TutorialHand::m_PulseRing)
      .Add("m_PulsePeriod", &TutorialHand::m_PulsePeriod)
      .Method("SetActive", &TutorialHand::SetActive)
      .Method("SetPulsating", &TutorialHand::SetPulsating);
}

// SetNodePosition writes only the visual node position, so the map transform must be switched to
// use it. OnEnable does the same for a reference that was authored rather than set here.
void TutorialHand::SetMapTransform(MapTransform* map) {
  m_MapTransform = engine::Ref<MapTransform>(map);
  if (map) map->SetUseVisualPosition(true);
}

engine::Vector2 TutorialHand::nodePosition() const {
  const MapTransform* map = m_MapTransform.Get();
  return map ? map->visualNodePosition() : engine::Vector2{};
}

void TutorialHand::SetFading(RenderFading* fading) {
  m_SpriteFading = engine::Ref<RenderFading>(fading);
  m_Fading.Set(fading);
}

// Restores the ring to the pulsating state, starts out hidden and begins to watch the map.
void TutorialHand::OnEnable() {
  if (MapTransform* map = m_MapTransform.Get()) map->SetUseVisualPosition(true);
  if (engine::GameObject* ring = m_PulseRing.Get()) ring->SetActive(m_Pulsating);
  // Enabled hidden.
  FadeIn(true);
  // FadeOut returns at once while m_Visible is false, so the FadeIn before it raises that flag to
  // make the fade-out really reach the fader. On a hidden hand with m_Active false, both calls do
  // nothing.
  FadeOut(true);
  // A map change may bring the player onto the hand's node or away from it. The subscription lasts
  // while the component is enabled; OnDisable clears it so that enabling again does not add a
  // second one.
  m_MapChange.Add(GlobalManagers::WhilePlaying<MapManager>(), &MapManager::onEarlyMapChanged,
                  [this] { CheckPlayer(); });
}

void TutorialHand::OnDisable() { m_MapChange.Clear(); }

// m_Active is stored first because FadeIn refuses to show an inactive hand. With m_HideWhenNear
// set, CheckPlayer picks the direction, and it leaves the visibility as it is when there is no
// player to compare with.
void TutorialHand::SetActive(bool active) {
  m_Active = active;
  if (m_HideWhenNear && active)
    CheckPlayer();
  else if (active)
    FadeIn(false);
  else
    FadeOut(false);
}

// Cleared here and not in OnDisable: Update subscribes only once in the hand's life, so a hand
// that is disabled and enabled again would otherwise stop following the cursor.
void TutorialHand::OnDestroy() { m_CursorMode.Clear(); }

// Chooses the animations and size for the cursor in use. An empty path keeps the present
// controller, and an equal one is not assigned again. The scale is set outright, so one authored
// on the animator's object is replaced. Both flags are sent after the possible swap so that the
// animator agrees with the hand's state.
void TutorialHand::UpdateByCursorMode() {
  engine::SpriteAnimator* animator = m_Animator.Get();
  if (!animator) return;
  const bool pad = UsingGamepadCursor();
  const std::string& controller = pad ? m_GamepadAnimatiorController : m_KeyboardAnimatiorController;
  if (!controller.empty() && controller != animator->controllerPath()) animator->SetControllerPath(controller);
  const float scale = pad ? 0.9f : 0.75f;
  animator->transform().localScale = {scale, scale, 1};
  animator->SetBool("Pulsing", m_Pulsating);
  animator->SetBool("Visible", m_Visible);
}

// The pulse time restarts at 0, so each pulse begins from the middle of its swing.
void TutorialHand::SetPulsating(bool state) {
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Pulsing", state);
  m_Pulsating = state;
  m_PulseTime = 0;
  if (engine::GameObject* ring = m_PulseRing.Get()) ring->SetActive(state);
}

// The m_Active test keeps CheckPlayer from showing a switched-off hand when the player walks away
// from its node.
void TutorialHand::FadeIn(bool fast) {
  if (m_Visible || !m_Active) return;
  m_Visible = true;
  m_Fading.Follow(m_SpriteFading).FadeIn(fast ? m_FastFadeSpeed : m_SlowFadeSpeed);
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Visible", true);
}

// Needs no m_Active test: SetActive has already cleared that flag when it calls this to hide the
// hand.
void TutorialHand::FadeOut(bool fast) {
  if (!m_Visible) return;
  m_Visible = false;
  m_Fading.Follow(m_SpriteFading).FadeOut(fast ? m_FastFadeSpeed : m_SlowFadeSpeed);
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Visible", false);
}

// Hides the hand while the player stands on its node and shows it otherwise. The squared distance
// must be under 1e-10, that is about 0.00001 units: with the hand at (3, 2), a player on (3, 2)
// hides it, while one on (3, 3), at a squared distance of 1, lets it show. Repeated calls are
// harmless, as both fades return when the state already fits.
void TutorialHand::CheckPlayer() {
  if (!m_HideWhenNear || !GlobalManagers::isPlaying()) return;
  PlayerManager* players = GlobalManagers::playerManager();
  const PlayerActor* player = players ? players->playerActor() : nullptr;
  const MapTransform* playerMap = player ? player->mapTransform() : nullptr;
  if (!playerMap) return;
  const engine::Vector2Int node = playerMap->mapPosition().nodePosition;
  if ((engine::Vector2(float(node.x), float(node.y)) - nodePosition()).SqrMagnitude() < 1e-10f)
    FadeOut(false);
  else
    FadeIn(false);
}

// Turns a clip's point into the hand's position. Without a section, or when not relative, p is
// used as it is. Otherwise p is offset by the paper, and the weights e and c then pull the result
// towards p plus the edge's or corner's local position. For p (1, 0), a paper offset of (4, 2), an
// edge at (2, 3) and e 0.5, the way from (5, 2) to (3, 3) is halved, giving (4, 2.5).
void TutorialHand::SetNodePosition(engine::Vector2 p, LevelSection* section, bool isRelative, float e, int ei, float c,
                                   int ci) {
  engine::Vector2 q = p;
  if (section && isRelative) {
    PaperSheetUI* ui = SheetUIOf(section);
    if (const PaperSheet* sheet = ui ? ui->paperSheet() : nullptr) {
      const engine::Vector2Int offset = sheet->paperOffset();
      q = p + engine::Vector2(float(offset.x), float(offset.y));
    }
    // A weight that is not a finite number counts as none.
    if (!std::isfinite(e)) e = 0;
    if (!std::isfinite(c)) c = 0;
    // A negative index means no handle, and an index without a handle leaves q as it was.
    if (ui && ei >= 0)
      if (const PaperHandle* edge = ui->GetHandleEdgeByIndex(ei)) q = engine::Vector2::Lerp(q, p + LocalXY(edge), e);
    // Blended after the edge and starting from its result, so a corner weight of 1 replaces the
    // edge's share entirely.
    if (ui && ci >= 0)
      if (const PaperHandle* corner = ui->GetHandleCornerByIndex(ci))
        q = engine::Vector2::Lerp(q, p + LocalXY(corner), c);
  }
  if (MapTransform* map = m_MapTransform.Get()) map->SetVisualNodePosition(q);
}

void TutorialHand::Update() {
  if (!m_CursorSubscribed && GlobalManagers::isPlaying()) {
    // After the first frame: the animations follow the cursor in use.
    m_CursorSubscribed = true;
    // The flag set above keeps this to one subscription however often Update runs.
    m_CursorMode.Add(GlobalManagers::inputManager(), &InputManager::onChangeCursorMode,
                     [this] { UpdateByCursorMode(); });
    // The event tells only of later changes, so the mode already in use is applied by hand.
    UpdateByCursorMode();
  }
  // Runs before the early return below, so the dimming also works for a hand that has no ring or
  // does not pulse.
  m_Fading.Follow(m_SpriteFading).Dim();
  // A pulse: the ring grows and shrinks once a period.
  engine::GameObject* ring = m_PulseRing.Get();
  // The period must be above zero because it is a divisor below. A hidden hand's pulse stands
  // still and goes on from the same point once shown.
  if (!ring || !m_Pulsating || !m_Visible || m_PulsePeriod <= 0) return;
  // Wrapping keeps the time below one period, so it does not lose precision over a long wait.
  m_PulseTime = std::fmod(m_PulseTime + engine::Time::deltaTime(), m_PulsePeriod);
  // Swings between 0.5 and 1.1 around 0.8: with a period of 2 seconds the ring is largest at 0.5
  // s, where the sine is 1, and smallest at 1.5 s.
  const float s = 0.8f + 0.3f * std::sin(m_PulseTime / m_PulsePeriod * (2 * engine::Mathf::kPi));
  ring->transform().localScale = {s, s, 1};
}

// ---- clips, track and marker ---------------------------------------------------------------------------

void TutorialHandBehaviour::DeclareFields(engine::Fields<TutorialHandBehaviour>& f) {
  f.Add("isRelative", &TutorialHandBehaviour::isRelative)
      .Add("isEdgeRelative", &TutorialHandBehaviour::isEdgeRelative)
      .Add("isCornerRelative", &TutorialHandBehaviour::isCornerRelative)
      .Add("cornerIndex", &TutorialHandBehaviour::cornerIndex)
      .Add("edgeIndex", &TutorialHandBehaviour::edgeIndex)
      .Add("nodePosition", &TutorialHandBehaviour::nodePosition)
      .Add("move", &TutorialHandBehaviour::move)
      .Add("moveTo", &TutorialHandBehaviour::moveTo)
      .Add("hideWhenNear", &TutorialHandBehaviour::hideWhenNear);
}

// Places the hand for one frame of a clip and does nothing without a controller or a hand. The
// hand keeps the last values it was given, as nothing here resets them when the clip ends.
void TutorialHandBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                         engine::Object* playerData) {
  TutorialController* controller = TutorialController::instance();
  TutorialHand* hand = controller ? controller->hand() : nullptr;
  if (!hand) return;
  engine::Vector2 p = nodePosition;
  // A clip with no length has no progress to divide out, so its hand stays at nodePosition.
  if (move && playable.duration() > 0) {
    // Eased along the drag, slow at both ends as a finger moves.
    // A progress that is not a finite number counts as the start.
    const float progress = float(playable.time() / playable.duration());
    // Clamping keeps the hand on the path from start to end. With the easing below, a quarter of
    // the time gives 0.0625 * 2.5 = 0.15625 of the way, and half the time gives exactly half; a
    // drag from x 0 to 4 is thus at 0.625 after the first quarter.
    const float t = engine::Mathf::Clamp01(std::isfinite(progress) ? progress : 0.0f);
    p = p + (moveTo - p) * (t * t * (3 - 2 * t));
  }
  // The cast yields null when the track has no section bound, and the point is then taken as
  // absolute even if isRelative is set.
  hand->SetNodePosition(p, dynamic_cast<LevelSection*>(playerData), isRelative, isEdgeRelative, edgeIndex,
                        isCornerRelative, cornerIndex);
  hand->SetHideWhenNear(hideWhenNear);
}

void TutorialHandClip::DeclareFields(engine::Fields<TutorialHandClip>& f) {
  // The data key is a C++ keyword, hence the longer member name.
  f.Add("template", &TutorialHandClip::templateBehaviour);
}

// The bound object arrives in ProcessFrame as playerData, where the hand and line behaviours cast
// it to this type.
const engine::TypeInfo* TutorialTrack::bindingType() const { return &engine::TypeOf<LevelSection>(); }

// Highlight clips may sit here as well as on a HighlightTrack, since their behaviour only asks
// that something is bound and does not look at its type.
bool TutorialTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<TutorialHandClip>()) || clipType.IsA(engine::TypeOf<TutorialLineRendererClip>()) ||
         clipType.IsA(engine::TypeOf<HighlightClip>());
}

void TutorialHandMarker::DeclareFields(engine::Fields<TutorialHandMarker>& f) {
  f.Add("pulsating", &TutorialHandMarker::pulsating).Add("visible", &TutorialHandMarker::visible);
}

// ---- guide lines ---------------------------------------------------------------------------------------

void TutorialLineRenderer::DeclareFields(engine::Fields<TutorialLineRenderer>& f) {
  f.Add("m_Animator", &TutorialLineRenderer::m_Animator)
      .Add("m_KeyboardAnimatiorController", &TutorialLineRenderer::m_KeyboardAnimatiorController)
      .Add("m_GamepadAnimatiorController", &TutorialLineRenderer::m_GamepadAnimatiorController)
      .Add("m_Multiple2DRenderFading", &TutorialLineRenderer::m_Multiple2DRenderFading)
      .Add("m_LineRenderer", &TutorialLineRenderer::m_LineRenderer)
      .Add("m_FadeSpeed", &TutorialLineRenderer::m_FadeSpeed)
      .Add("m_PulsePeriod", &TutorialLineRenderer::m_PulsePeriod)
      .Method("FadeIn", &TutorialLineRenderer::FadeIn)
      .Method("FadeOut", &TutorialLineRenderer::FadeOut)
      .Method("SetPulsating", &TutorialLineRenderer::SetPulsating);
}

void TutorialLineRenderer::OnEnable() {
  // Enabled hidden.
  FadeIn();
  // FadeOut returns at once on a line already marked as faded, so FadeIn first clears that mark.
  // Whatever the state before, the line ends up faded out with the animator's "FadeOut" trigger
  // set.
  FadeOut();
}

// Held until destruction because Update subscribes only once, as with the hand.
void TutorialLineRenderer::OnDestroy() { m_CursorMode.Clear(); }

void TutorialLineRenderer::FadeIn() {
  if (!m_Faded) return;
  m_Faded = false;
  m_Fading.Follow(m_Multiple2DRenderFading).FadeIn(m_FadeSpeed);
  if (engine::SpriteAnimator* animator = m_Animator.Get(); animator && animator->hasController()) {
    animator->SetTrigger("FadeIn");
    // A trigger stays set until a transition uses it. Dropping the opposite one keeps a left-over
    // "FadeOut" from hiding the line again right after it appears.
    animator->ResetTrigger("FadeOut");
  }
}

void TutorialLineRenderer::FadeOut() {
  if (m_Faded) return;
  m_Faded = true;
  m_Fading.Follow(m_Multiple2DRenderFading).FadeOut(m_FadeSpeed);
  if (engine::SpriteAnimator* animator = m_Animator.Get(); animator && animator->hasController()) {
    animator->ResetTrigger("FadeIn");
    animator->SetTrigger("FadeOut");
  }
}

// The animator's flag has the opposite sense: "Static" is true while the line does not pulse.
// Without a controller Update makes the pulse itself, from the time reset here.
void TutorialLineRenderer::SetPulsating(bool state) {
  m_Pulsating = state;
  m_PulseTime = 0;
  if (engine::SpriteAnimator* animator = m_Animator.Get(); animator && animator->hasController())
    animator->SetBool("Static", !state);
}

void TutorialLineRenderer::UpdateByCursorMode() {
  engine::SpriteAnimator* animator = m_Animator.Get();
  if (!animator) return;
  const std::string& controller = UsingGamepadCursor() ? m_GamepadAnimatiorController : m_KeyboardAnimatiorController;
  if (!controller.empty() && controller != animator->controllerPath()) animator->SetControllerPath(controller);
}

// Builds the line's points and decides whether they are world or local ones. Without a section, or
// when not relative, the given points are world positions. Otherwise a non-negative edge index
// comes first, then the corner index, then the sheet itself. A folded handle supplies world
// points; an unfolded one has the line's object moved to it, and the authored points stay local to
// that object.
void TutorialLineRenderer::SetPoints(const std::vector<engine::Vector2>& points, LevelSection* section, int ei, int ci,
                                     bool isRelative) {
  engine::LineRenderer* line = m_LineRenderer.Get();
  m_Points.clear();
  for (const engine::Vector2& p : points) m_Points.push_back({p.x, p.y, 0});
  bool world = true;
  if (isRelative && section) {
    world = false;
    PaperSheetUI* ui = SheetUIOf(section);
    const PaperSheet* sheet = ui ? ui->paperSheet() : nullptr;
    // Moves the line's object rather than the points, so they keep their authored shape around the
    // handle.
    const auto placeAt = [&](const PaperHandle& h) {
      const engine::Vector2 at = h.handlePosition();
      transform().SetPosition({at.x, at.y, 0});
    };
    if (ei >= 0) {
      if (const PaperHandleEdge* edge = ui ? ui->GetHandleEdgeByIndex(ei) : nullptr) {
        engine::Vector2 start, end;
        bool cut = false;
        // While folded, the edge's two ends replace the first and last points, and authored points
        // between them stay. With ends (2, 0) and (2, 3), the points (0, 0), (1, 1), (5, 5) become
        // (2, 0), (1, 1), (2, 3).
        if (edge->GetEdgeFoldedPoints(start, end, cut)) {
          // Two separate points are needed: with a single one, front and back would be the same
          // element and the end would overwrite the start.
          if (m_Points.empty()) m_Points.resize(2);
          if (m_Points.size() == 1) m_Points.push_back({});
          m_Points.front() = {start.x, start.y, 0};
          m_Points.back() = {end.x, end.y, 0};
          // A cut edge adds one more point after the end, so the line goes on to the start
          // position of the edge's non-active point.
          if (const PaperPoint* other = edge->nonActivePoint(); cut && other) {
            const engine::Vector2 at(other->startPosition());
            m_Points.push_back({at.x, at.y, 0});
          }
          // The fold's ends are world positions, so authored points left between them are read as
          // world positions too.
          world = true;
        } else {
          placeAt(*edge);
        }
      }
    } else if (ci >= 0) {
      if (const PaperHandleCorner* corner = ui ? ui->GetHandleCornerByIndex(ci) : nullptr) {
        std::array<engine::Vector2, 5> outline;
        // A folded corner brings its whole outline of five points, which replaces the authored
        // ones altogether.
        if (corner->GetCornerFoldedPoints(outline, 2)) {
          m_Points.clear();
          for (const engine::Vector2& p : outline) m_Points.push_back({p.x, p.y, 0});
          world = true;
        } else {
          placeAt(*corner);
        }
      }
    } else if (sheet) {
      // With no handle named, the points are relative to the paper's offset on the map.
      const engine::Vector2Int offset = sheet->paperOffset();
      transform().SetPosition({float(offset.x), float(offset.y), 0});
    }
  }
  // The points are stored and the object is placed even when there is no line to draw them.
  if (!line) return;
  line->useWorldSpace = world;
  line->positions.clear();
  for (const engine::Vector3& p : m_Points) line->positions.push_back({p.x, p.y});
}

void TutorialLineRenderer::Update() {
  if (!m_Subscribed && GlobalManagers::isPlaying()) {
    // After the first frame: the animations follow the cursor mode.
    m_Subscribed = true;
    // Subscribed once for the component's life, then applied by hand for the mode already in use.
    m_CursorMode.Add(GlobalManagers::inputManager(), &InputManager::onChangeCursorMode,
                     [this] { UpdateByCursorMode(); });
    UpdateByCursorMode();
  }
  m_Fading.Follow(m_Multiple2DRenderFading).Dim();
  engine::LineRenderer* line = m_LineRenderer.Get();
  engine::SpriteAnimator* animator = m_Animator.Get();
  // With an animator controller in place the width is left alone here, so the two do not both
  // drive the line.
  if (!line || (animator && animator->controller())) return;
  // Without animations, a pulsing line swells once a period.
  if (m_Width < 0) m_Width = line->widthMultiplier;
  // Restores the remembered width, so a pulse stopped halfway does not leave the line thick or
  // thin. It also keeps a period of zero from reaching the division below.
  if (!m_Pulsating || m_PulsePeriod <= 0) {
    line->widthMultiplier = m_Width;
    return;
  }
  m_PulseTime = std::fmod(m_PulseTime + engine::Time::deltaTime(), m_PulsePeriod);
  line->widthMultiplier = m_Width * (1.15f + 0.35f * std::sin(m_PulseTime / m_PulsePeriod * (2 * engine::Mathf::kPi)));
}

void TutorialLineRendererBehaviour::DeclareFields(engine::Fields<TutorialLineRendererBehaviour>& f) {
  f.Add("isRelative", &TutorialLineRendererBehaviour::isRelative)
      .Add("edgeIndex", &TutorialLineRendererBehaviour::edgeIndex)
      .Add("cornerIndex", &TutorialLineRendererBehaviour::cornerIndex)
      .Add("lineName", &TutorialLineRendererBehaviour::lineName)
      .Add("positions", &TutorialLineRendererBehaviour::positions);
}

// Finds its line by name among the controller's lines; a name that matches none makes the clip do
// nothing.
void TutorialLineRendererBehaviour::ProcessFrame(engine::Playable&, const engine::FrameData&,
                                                 engine::Object* playerData) {
  TutorialController* controller = TutorialController::instance();
  TutorialLineRenderer* line = controller ? controller->GetLine(lineName) : nullptr;
  if (line) line->SetPoints(positions, dynamic_cast<LevelSection*>(playerData), edgeIndex, cornerIndex, isRelative);
}

void TutorialLineRendererClip::DeclareFields(engine::Fields<TutorialLineRendererClip>& f) {
  f.Add("template", &TutorialLineRendererClip::templateBehaviour);
}

void TutorialLineRendererMarker::DeclareFields(engine::Fields<TutorialLineRendererMarker>& f) {
  f.Add("lineName", &TutorialLineRendererMarker::lineName)
      .Add("pulsating", &TutorialLineRendererMarker::pulsating)
      .Add("visible", &TutorialLineRendererMarker::visible);
}

// Gives a marker without a line name the name from the clip it sits on in the same track. A name
// that was authored is kept.
void TutorialLineRendererMarker::OnInitialize(engine::TrackAsset* parent) {
  if (!lineName.empty() || !parent) return;
  for (const engine::TimelineClip& clip : parent->clips()) {
    // Both ends count as inside. A marker at 2 between clips lasting from 0 to 2 and from 2 to 4
    // therefore belongs to whichever comes first in the track's list.
    if (clip.start > time || time > clip.end()) continue;
    if (const auto* asset = dynamic_cast<const TutorialLineRendererClip*>(clip.asset.get()))
      lineName = asset->templateBehaviour.lineName;
    // The first clip covering the marker decides, even one of another kind, in which case the name
    // stays empty.
    return;
  }
}

// ---- highlight -----------------------------------------------------------------------------------------

void TutorialHighlight::DeclareFields(engine::Fields<TutorialHighlight>& f) {
  f.Add("m_MapTransform", &TutorialHighlight::m_MapTransform)
      .Add("m_SpriteObject", &TutorialHighlight::m_SpriteObject)
      .Add("m_HoverObject", &TutorialHighlight::m_HoverObject)
      .Add("m_SlowFadeSpeed", &TutorialHighlight::m_SlowFadeSpeed)
      .Add("m_FastFadeSpeed", &TutorialHighlight::m_FastFadeSpeed)
      .Method("SetActive", &TutorialHighlight::SetActive)
      .Method("SetInactive", &TutorialHighlight::SetInactive);
}

// Collects what the two child objects carry. Either object, or a component on it, may be absent:
// GuideFader ignores a null fader, and the other uses test their pointer first.
void TutorialHighlight::Awake() {
  if (engine::GameObject* sprite = m_SpriteObject.Get()) {
    m_Animator = engine::Ref<engine::SpriteAnimator>(sprite->GetComponent<engine::SpriteAnimator>());
    m_SpriteFading.Set(sprite->GetComponent<RenderFading>());
  }
  if (engine::GameObject* hover = m_HoverObject.Get()) {
    m_HoverFading.Set(hover->GetComponent<RenderFading>());
    if (const auto* icon = hover->GetComponent<ControllerIconSpriteAction>()) m_HoverAction = icon->actionName;
  }
  if (MapTransform* map = m_MapTransform.Get()) map->SetUseVisualPosition(true);
}

void TutorialHighlight::Start() {
  // Shown only once a marker asks.
  m_Active = true;
  // SetInactive does nothing on an inactive highlight, so the flag is raised first to make both
  // fade-outs run.
  SetInactive();
}

engine::Vector2 TutorialHighlight::nodePosition() const {
  const MapTransform* map = m_MapTransform.Get();
  return map ? map->visualNodePosition() : engine::Vector2{};
}

void TutorialHighlight::SetNodePosition(engine::Vector2 position) {
  if (MapTransform* map = m_MapTransform.Get()) map->SetVisualNodePosition(position);
}

// Offsets and scales go to the child objects, not to this one, so picture and prompt can be
// shifted apart while the node position stays put.
void TutorialHighlight::SetVisualOffset(engine::Vector3 offset) {
  if (engine::GameObject* sprite = m_SpriteObject.Get()) sprite->transform().localPosition = offset;
}
void TutorialHighlight::SetVisualScale(engine::Vector3 scale) {
  if (engine::GameObject* sprite = m_SpriteObject.Get()) sprite->transform().localScale = scale;
}
void TutorialHighlight::SetHoverVisualOffset(engine::Vector3 offset) {
  if (engine::GameObject* hover = m_HoverObject.Get()) hover->transform().localPosition = offset;
}
void TutorialHighlight::SetHoverVisualScale(engine::Vector3 scale) {
  if (engine::GameObject* hover = m_HoverObject.Get()) hover->transform().localScale = scale;
}

// The running clip calls this each frame, so a path already in use is not assigned again and an
// empty one keeps the current controller.
void TutorialHighlight::SetAnimatorController(const std::string& controller) {
  if (engine::SpriteAnimator* animator = m_Animator.Get(); animator && !controller.empty())
    if (controller != animator->controllerPath()) animator->SetControllerPath(controller);
}

// Keeps the icon and m_HoverAction in step, as the latter tells Update whether there is a prompt
// to show. An empty action turns hovering off; without an icon neither changes.
void TutorialHighlight::SetSpriteAction(const std::string& action) {
  engine::GameObject* hover = m_HoverObject.Get();
  auto* icon = hover ? hover->GetComponent<ControllerIconSpriteAction>() : nullptr;
  if (!icon) return;
  icon->actionName = action;
  m_HoverAction = action;
}

// The hover area is authored relative to the node: a rect at (-1, -1) sized 2 by 2 on node (5, 3)
// becomes one at (4, 2) of the same size.
engine::Rect TutorialHighlight::GetRectOverride() const {
  const engine::Vector2 at = nodePosition();
  return {m_RectOverride.x + at.x, m_RectOverride.y + at.y, m_RectOverride.width, m_RectOverride.height};
}

void TutorialHighlight::SetActive() {
  if (m_Active) return;
  m_Active = true;
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Active", true);
  m_SpriteFading.FadeIn(m_SlowFadeSpeed);
}

// Fades both picture and prompt, since either may be the one on show at this moment.
void TutorialHighlight::SetInactive() {
  if (!m_Active) return;
  m_Active = false;
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Active", false);
  m_SpriteFading.FadeOut(m_SlowFadeSpeed);
  m_HoverFading.FadeOut(m_SlowFadeSpeed);
}

// Swaps the picture for the prompt at the fast speed. The animator's "Active" flag goes off, but
// m_Active stays true, because the highlight is still in use and HoverInactive needs it to swap
// back.
void TutorialHighlight::HoverActive() {
  if (m_Hovering || !m_Active) return;
  m_Hovering = true;
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Active", false);
  m_SpriteFading.FadeOut(m_FastFadeSpeed);
  m_HoverFading.FadeIn(m_FastFadeSpeed);
}

void TutorialHighlight::HoverInactive() {
  if (!m_Hovering || !m_Active) return;
  m_Hovering = false;
  if (engine::SpriteAnimator* animator = m_Animator.Get()) animator->SetBool("Active", true);
  m_SpriteFading.FadeIn(m_FastFadeSpeed);
  m_HoverFading.FadeOut(m_FastFadeSpeed);
}

// Compares the cursor with the hover area each frame. No Follow is needed before Dim, because the
// fader is taken from the child object in Awake and not from a field of its own.
void TutorialHighlight::Update() {
  m_SpriteFading.Dim();  // the prompt is not dimmed
  const InputManager* input = GlobalManagers::WhilePlaying<InputManager>();
  const bool over = m_Active && m_HoverObject.Get() && input && !m_HoverAction.empty() &&
                    GetRectOverride().Contains(input->cursorWorldPosition());
  // Called every frame, but the guards in both methods let only a change of state through.
  over ? HoverActive() : HoverInactive();
}

void HighlightBehaviour::DeclareFields(engine::Fields<HighlightBehaviour>& f) {
  f.Add("nodePosition", &HighlightBehaviour::nodePosition)
      .Add("animatorController", &HighlightBehaviour::animatorController)
      .Add("visualOffset", &HighlightBehaviour::visualOffset)
      .Add("visualScale", &HighlightBehaviour::visualScale)
      .Add("hoverCollision", &HighlightBehaviour::hoverCollision)
      .Add("hoverAction", &HighlightBehaviour::hoverAction)
      .Add("hoverVisualOffset", &HighlightBehaviour::hoverVisualOffset)
      .Add("hoverVisualScale", &HighlightBehaviour::hoverVisualScale);
}

// Copies all the clip's settings to the highlight every frame, so values set from elsewhere do not
// last while the clip runs. Visibility is not touched here. Something must be bound to the track,
// though its type does not matter.
void HighlightBehaviour::ProcessFrame(engine::Playable&, const engine::FrameData&, engine::Object* playerData) {
  TutorialController* controller = TutorialController::instance();
  TutorialHighlight* highlight = controller ? controller->highlight() : nullptr;
  if (!playerData || !highlight) return;
  highlight->SetNodePosition(nodePosition);
  highlight->SetVisualOffset(visualOffset);
  highlight->SetVisualScale(visualScale);
  highlight->SetAnimatorController(animatorController);
  highlight->SetHoverRect(hoverCollision);
  highlight->SetHoverVisualOffset(hoverVisualOffset);
  highlight->SetHoverVisualScale(hoverVisualScale);
  highlight->SetSpriteAction(hoverAction);
}

void HighlightClip::DeclareFields(engine::Fields<HighlightClip>& f) {
  f.Add("template", &HighlightClip::templateBehaviour);
}

// Bound to the controller and not to a section: the highlight's position is taken as an absolute
// node position, without any paper offset.
const engine::TypeInfo* HighlightTrack::bindingType() const { return &engine::TypeOf<TutorialController>(); }

bool HighlightTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<HighlightClip>());
}

void TutorialHighlightMarker::DeclareFields(engine::Fields<TutorialHighlightMarker>& f) {
  f.Add("active", &TutorialHighlightMarker::active);
}

// ---- markings ------------------------------------------------------------------------------------------

void MarkingHighlighter::DeclareFields(engine::Fields<MarkingHighlighter>& f) {
  f.Add("m_BoolConditionsEvents", &MarkingHighlighter::m_BoolConditionsEvents)
      .Add("m_ConditionName", &MarkingHighlighter::m_ConditionName)
      .Method("SetActive", &MarkingHighlighter::SetActive);
}

// The condition's name is hashed once here, so changing m_ConditionName later has no effect on
// SetActive.
void MarkingHighlighter::Awake() {
  m_FadeAnimation = engine::Ref<FadeSpriteAnimation>(GetComponent<FadeSpriteAnimation>());
  m_ConditionHash = uint32_t(ConditionNameHash(m_ConditionName));
}

void MarkingHighlighter::SetActive(bool active) {
  // Fade and trigger are independent: a marking without the animation still sets its condition,
  // and one without a trigger still fades.
  if (FadeSpriteAnimation* fade = m_FadeAnimation.Get()) active ? fade->FadeIn() : fade->FadeOut();
  if (BoolConditionsTrigger* trigger = m_BoolConditionsEvents.Get())
    trigger->SetCondition(int(m_ConditionHash), active);
}
