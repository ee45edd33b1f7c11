#include "game/story/tutorial_guides.h"

#include <algorithm>
#include <cmath>

#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_section.h"
#include "game/map/map_manager.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_handle_edge.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"
#include "game/story/tutorial_controller.h"

PF_REGISTER_TYPE(TutorialHand, "Project.TutorialHand", engine::Component)
PF_REGISTER_TYPE(TutorialHandClip, "Project.TutorialHandClip", engine::PlayableAsset)
PF_REGISTER_TYPE(TutorialTrack, "Project.TutorialTrack", engine::TrackAsset)
PF_REGISTER_TYPE(TutorialHandMarker, "Project.TutorialHandMarker", engine::MarkerWithOptions)

namespace {

float Clamp01(float v) { return std::clamp(std::isfinite(v) ? v : 0.0f, 0.0f, 1.0f); }

PaperSheetUI* SheetUIOf(LevelSection* section) {
  PaperSheetController* sheet = section ? PaperSheetController::Of(section->levelSectionReference()) : nullptr;
  return sheet ? sheet->UI() : nullptr;
}

engine::Vector2 LocalXY(const engine::Component* component) {
  const engine::Vector3 p = component->transform().localPosition;
  return {p.x, p.y};
}

}  // namespace

// ---- hand ----------------------------------------------------------------------------------------------

void TutorialHand::DeclareFields(engine::Fields<TutorialHand>& f) {
  f.Add("m_MapTransform", &TutorialHand::m_MapTransform)
      .Add("m_Picture", &TutorialHand::m_Picture)
      .Add("m_PulseRing", &TutorialHand::m_PulseRing)
      .Add("m_PulsePeriod", &TutorialHand::m_PulsePeriod)
      .Method("SetActive", &TutorialHand::SetActive)
      .Method("SetPulsating", &TutorialHand::SetPulsating);
}

void TutorialHand::SetMapTransform(MapTransform* map) {
  m_MapTransform = engine::Ref<MapTransform>(map);
  if (map) map->SetUseVisualPosition(true);
}

engine::Vector2 TutorialHand::nodePosition() const {
  const MapTransform* map = m_MapTransform.Get();
  return map ? map->visualNodePosition() : engine::Vector2{};
}

void TutorialHand::OnEnable() {
  if (MapTransform* map = m_MapTransform.Get()) map->SetUseVisualPosition(true);
  // Enabled hidden.
  FadeIn(true);
  FadeOut(true);
  if (GlobalManagers::isPlaying())
    if (MapManager* map = GlobalManagers::mapManager())
      m_MapToken = map->onEarlyMapChanged.Add([this] { CheckPlayer(); }, this);
}

void TutorialHand::OnDisable() {
  if (GlobalManagers::isPlaying())
    if (MapManager* map = GlobalManagers::mapManager()) map->onEarlyMapChanged.Remove(m_MapToken);
}

void TutorialHand::SetActive(bool active) {
  m_Active = active;
  if (m_HideWhenNear && active)
    CheckPlayer();
  else if (active)
    FadeIn(false);
  else
    FadeOut(false);
}

void TutorialHand::SetPulsating(bool state) {
  m_Pulsating = state;
  m_PulseTime = 0;
  if (engine::GameObject* ring = m_PulseRing.Get()) ring->SetActive(m_Visible && state);
}

void TutorialHand::FadeIn(bool) {
  if (m_Visible || !m_Active) return;
  m_Visible = true;
  ShowPicture(true);
}

void TutorialHand::FadeOut(bool) {
  if (!m_Visible) {
    ShowPicture(false);
    return;
  }
  m_Visible = false;
  ShowPicture(false);
}

void TutorialHand::ShowPicture(bool shown) {
  if (engine::GameObject* picture = m_Picture.Get()) picture->SetActive(shown);
  if (engine::GameObject* ring = m_PulseRing.Get()) ring->SetActive(shown && m_Pulsating);
}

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

void TutorialHand::SetNodePosition(engine::Vector2 p, LevelSection* section, bool isRelative, float e, int ei, float c,
                                   int ci) {
  engine::Vector2 q = p;
  if (section && isRelative) {
    PaperSheetUI* ui = SheetUIOf(section);
    if (const PaperSheet* sheet = ui ? ui->paperSheet() : nullptr) {
      const engine::Vector2Int offset = sheet->paperOffset();
      q = p + engine::Vector2(float(offset.x), float(offset.y));
    }
    if (ui && ei >= 0)
      if (const PaperHandle* edge = ui->GetHandleEdgeByIndex(ei)) q = q + ((p + LocalXY(edge)) - q) * Clamp01(e);
    if (ui && ci >= 0)
      if (const PaperHandle* corner = ui->GetHandleCornerByIndex(ci)) q = q + ((p + LocalXY(corner)) - q) * Clamp01(c);
  }
  if (MapTransform* map = m_MapTransform.Get()) map->SetVisualNodePosition(q);
}

void TutorialHand::Update() {
  // A pulse: the ring grows and shrinks once a period.
  engine::GameObject* ring = m_PulseRing.Get();
  if (!ring || !m_Pulsating || !m_Visible || m_PulsePeriod <= 0) return;
  m_PulseTime = std::fmod(m_PulseTime + engine::Time::deltaTime(), m_PulsePeriod);
  const float s = 0.8f + 0.3f * std::sin(m_PulseTime / m_PulsePeriod * 6.2831853f);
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

void TutorialHandBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                         engine::Object* playerData) {
  TutorialController* controller = TutorialController::instance();
  TutorialHand* hand = controller ? controller->hand() : nullptr;
  if (!hand) return;
  engine::Vector2 p = nodePosition;
  if (move && playable.duration() > 0) {
    // Eased along the drag, slow at both ends as a finger moves.
    const float t = Clamp01(float(playable.time() / playable.duration()));
    p = p + (moveTo - p) * (t * t * (3 - 2 * t));
  }
  hand->SetNodePosition(p, dynamic_cast<LevelSection*>(playerData), isRelative, isEdgeRelative, edgeIndex,
                        isCornerRelative, cornerIndex);
  hand->SetHideWhenNear(hideWhenNear);
}

void TutorialHandClip::DeclareFields(engine::Fields<TutorialHandClip>& f) {
  f.Add("template", &TutorialHandClip::templateBehaviour);
}

const engine::TypeInfo* TutorialTrack::bindingType() const { return &engine::TypeOf<LevelSection>(); }

bool TutorialTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<TutorialHandClip>());
}

void TutorialHandMarker::DeclareFields(engine::Fields<TutorialHandMarker>& f) {
  f.Add("pulsating", &TutorialHandMarker::pulsating).Add("visible", &TutorialHandMarker::visible);
}
