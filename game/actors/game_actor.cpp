/*
 * Keeps an actor in step with a foldable paper map: the cells it occupies, whether a fold covers
 * it, the paper handle it holds, and how it is drawn and saved. Enabling subscribes to map and
 * level events, and the section check then activates or deactivates the actor. While active, a
 * paper change only records a pending fold change; the next early map change settles coverage,
 * then draw layers, then mimics, an order needed because later steps read flags set earlier. Moves
 * are handed to the map transactions as a MoveInfo, and world rectangles are cached until
 * something marks them stale.
 */
#include "game/actors/game_actor.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/math/mathf.h"
#include "engine/runtime/drawable.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_manager.h"
#include "game/actors/actor_mimic.h"
#include "game/actors/actor_selection_area.h"
#include "game/actors/player_manager.h"
#include "game/actors/visual_actor_fold_collsions.h"
#include "game/core/math_utils.h"
#include "game/core/scene_object_utils.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_reference.h"
#include "game/map/map_manager.h"
#include "game/map/map_modifier.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_handle.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/paper/paper_sheet_ui.h"

PF_REGISTER_TYPE(GameActor, "Project.GameActor", MapActor)

namespace {

// Helper children are created again by Initialize, so they are flagged to stay out of saved scenes
// and out of the editor's reach.
constexpr engine::HideFlags kHelperChildFlags = engine::HideFlags::HideAndDontSave | engine::HideFlags::NotEditable;

MapGraph* LiveGraph() {
  MapManager* map = GlobalManagers::mapManager();
  return map ? map->mapGraph() : nullptr;
}

// Clears node first, so a caller without a map or graph gets null rather than a stale pointer. A
// true result guarantees a non-null node.
bool LiveNode(engine::Vector2Int p, MapNode*& node) {
  node = nullptr;
  MapGraph* graph = LiveGraph();
  return graph && graph->HasNode(p, node) && node;
}

}  // namespace

// ---- Saved record ---------------------------------------------------------------------------------

std::vector<StateField> GameActor::GameActorData::StateFields() {
  using Kind = StateField::Kind;
  // These names must match the keys used by WriteTo and ReadFrom, and the enum numbers must match
  // WorldSide, because the side is stored as its integer value.
  return {{"isCoveredByFold", Kind::Bool, {}},
          {"worldSide", Kind::Enum, {{"Front", 0}, {"Back", 1}, {"Paper", 2}}},
          {"xNodePosition", Kind::Int, {}},
          {"yNodePosition", Kind::Int, {}},
          {"rotation", Kind::Float, {}}};
}

namespace {
// The constant exists for the side effect of its initializer, which registers the record layout
// during static initialization, without an explicit call.
const bool kGameActorDataRegistered =
    StateTypes::RegisterRecord(GameActor::GameActorData::kTypeName, GameActor::GameActorData::StateFields());
}

// Integers and the float are widened to the record's int64 and double, and ReadFrom narrows them
// back. Fields already in the state under other names are not removed here; CaptureState empties
// the state beforehand.
void GameActor::GameActorData::WriteTo(SaveRecords::ActorState& state) const {
  state.type = kTypeName;
  state.Set("isCoveredByFold", isCoveredByFold);
  state.Set("worldSide", int64_t(worldSide));
  state.Set("xNodePosition", int64_t(xNodePosition));
  state.Set("yNodePosition", int64_t(yNodePosition));
  state.Set("rotation", double(rotation));
}

// Reads into a local record and copies it over at the end, so a missing field or a bad side leaves
// this object as it was.
bool GameActor::GameActorData::ReadFrom(const SaveRecords::ActorState& state) {
  GameActorData d;
  int64_t side = 0, x = 0, y = 0;
  double r = 0;
  if (!state.Get("isCoveredByFold", d.isCoveredByFold) || !state.Get("worldSide", side) ||
      !state.Get("xNodePosition", x) || !state.Get("yNodePosition", y) || !state.Get("rotation", r))
    return false;
  // The cast below would accept any integer, so a side outside Front to Paper rejects the whole
  // record. For example, 3 fails while 2 passes as Paper.
  if (side < int64_t(WorldSide::Front) || side > int64_t(WorldSide::Paper)) return false;
  d.worldSide = WorldSide(side);
  // Clamps instead of letting the cast wrap: a stored 3000000000 becomes 2147483647, not a
  // negative position.
  d.xNodePosition = int32_t(std::clamp<int64_t>(x, INT32_MIN, INT32_MAX));
  d.yNodePosition = int32_t(std::clamp<int64_t>(y, INT32_MIN, INT32_MAX));
  d.rotation = float(r);
  *this = d;
  return true;
}

// ---- Construction and fields -------------------------------------------------------------------

GameActor::GameActor() = default;

// The strings are the serialized keys, and they need not equal the member names: walkMask is bound
// to m_WalkMask. The collision rectangle also carries a size rule.
void GameActor::DeclareFields(engine::Fields<GameActor>& f) {
  f.Add("m_CollisionRect", &GameActor::m_CollisionRect, engine::kRectSizeRule)
      .Add("m_PaperCollidable", &GameActor::m_PaperCollidable)
      .Add("walkMask", &GameActor::m_WalkMask)
      .Add("m_PlayerInteractable", &GameActor::m_PlayerInteractable)
      .Add("m_CreateAudioReferenceObject", &GameActor::m_CreateAudioReferenceObject)
      .Add("m_VisualPivot", &GameActor::m_VisualPivot)
      .Add("m_BlocksFold", &GameActor::m_BlocksFold)
      .Add("m_ConsiderNeighbourSetActiveSection", &GameActor::m_ConsiderNeighbourSetActiveSection)
      .Add("m_AudioEvent", &GameActor::m_AudioEvent)
      .Add("m_MapModifier", &GameActor::m_MapModifier)
      .Add("m_MapTransform", &GameActor::m_MapTransform)
      .Add("m_CompleteFoldCovered", &GameActor::m_CompleteFoldCovered);
}

// Only the world rectangle needs a stale flag. The rotated local one notices the change itself,
// because its cache remembers the source rectangle it was built from.
void GameActor::SetCollisionRect(const engine::RectInt& rect) {
  m_CollisionRect = rect;
  m_WorldCollisionsRectNeedUpdate = true;
}

MapModifier* GameActor::mapModifier() const { return m_MapModifier.Get(); }
PaperHandle* GameActor::blockedPaperHandle() const { return m_BlockedPaperHandle.Get(); }
VisualActorFoldCollsions* GameActor::visualActorFoldCollsions() const { return m_VisualActorFoldCollsions.Get(); }
ActorSelectionArea* GameActor::selectionArea() const { return m_ActorSelectionArea.Get(); }
ActorMimic* GameActor::mimicReference() const { return m_MimicReference.Get(); }

// The mimic's bounds take precedence when there is a mimic; otherwise the visual selection
// rectangle stands for what is drawn.
engine::Rect GameActor::GetWorldDrawnRect() const {
  if (const ActorMimic* mimic = m_MimicReference.Get()) return mimic->GetBoundsRect();
  return GetWorldVisualSelectionRect();
}
engine::Transform* GameActor::GetVisualPivot() const {
  engine::GameObject* pivot = m_VisualPivot.Get();
  return pivot ? &pivot->transform() : nullptr;
}
PaperSheet* GameActor::activePaperSheet() const { return m_ActivePaperSheet.Get(); }

// Falls back to the actor's own object, so sounds still have something to play on before the
// reference is set or after it is gone.
engine::GameObject* GameActor::audioReferenceObject() const {
  engine::GameObject* o = m_AudioReferenceObject.Get();
  return o ? o : gameObject();
}

// Unlike the helper children, this component gets no hide flags, so it stays an ordinary part of
// the actor.
void GameActor::MakeSureMapTransformExists() {
  SceneObjectUtils::MakeSureComponentExists(*gameObject(), m_MapTransform, engine::HideFlags::None);
}

// ---- Life ------------------------------------------------------------------------------------------

void GameActor::Initialize() {
  // Later calls return at once, so an early caller can run this before Awake without creating the
  // helpers twice.
  if (m_Initialized) return;
  m_Initialized = true;
  // Comes first because the footprint marked dirty below is computed from the map transform's
  // position and rotation.
  MakeSureMapTransformExists();

  if (!m_MapModifier) m_MapModifier = engine::Ref<MapModifier>(GetComponent<MapModifier>());
  if (MapModifier* modifier = m_MapModifier.Get()) {
    modifier->TryInitialize();
    // A modifier that is already enabled and belongs to this actor affects the map now, so its
    // cells are marked dirty here instead of waiting for a later change.
    if (modifier->isActiveAndEnabled() && modifier->actor() == this) SetFootprintDirty();
  }

  engine::Transform& self = transform();
  // Without a separate audio object the reference is the actor itself. UpdateAudioRefereceObject
  // tests the same flag so that it does not move the actor.
  if (m_CreateAudioReferenceObject)
    SceneObjectUtils::MakeSureChildObjectWithNameExists(self, m_AudioReferenceObject, "[AudioReference]",
                                                        kHelperChildFlags);
  else
    m_AudioReferenceObject = engine::Ref<engine::GameObject>(gameObject());

  if (engine::GameObject* child = SceneObjectUtils::MakeSureChildObjectWithNameExists(
          self, m_VisualCollisionsObject, VisualActorFoldCollsions::kObjectName, kHelperChildFlags)) {
    // A project without a UI layer yields a negative index; the child then keeps the layer it has.
    const int ui = engine::LayerMask::NameToLayer("UI");
    if (ui >= 0) child->layer = ui;
    SceneObjectUtils::MakeSureComponentExists(*child, m_VisualActorFoldCollsions, kHelperChildFlags);
    if (VisualActorFoldCollsions* v = m_VisualActorFoldCollsions.Get()) v->SetOwner(this);
  }

  m_ActorSelectionArea = engine::Ref<ActorSelectionArea>(GetComponent<ActorSelectionArea>());
  // An actor authored without a mimic reference gets one, and says itself which copies it wants.
  m_MimicReference = engine::Ref<ActorMimic>(GetComponent<ActorMimic>());
  // m_OwnsMimicFlags becomes true only for a mimic obtained here. UpdateMimics checks it and
  // leaves the settings of an authored mimic alone.
  if (!m_MimicReference)
    if (ActorMimics* mimics = ActorMimics::Bound()) {
      m_MimicReference = engine::Ref<ActorMimic>(mimics->MakeSureMimicReferenceExists(*gameObject(), false, false));
      m_OwnsMimicFlags = m_MimicReference.Get() != nullptr;
    }
}

// Initialize runs before registration, so the actor manager receives an actor whose references are
// set up. The pivot's authored position is recorded as the base for later offsets.
void GameActor::Awake() {
  Initialize();
  if (ActorManager* actors = GlobalManagers::actorManager()) actors->Register(this);
  if (engine::Transform* pivot = GetVisualPivot())
    m_StartVisualOffset = engine::Vector2(pivot->localPosition.x, pivot->localPosition.y);
}

// Offsets are relative to the position recorded in Awake and do not add up. With a start of (0.5,
// 0.25), an offset of (1, 0) gives (1.5, 0.25) however often it is set. The depth is reset to 0.
void GameActor::SetVisualPivotOffset(engine::Vector2 offset) {
  if (engine::Transform* pivot = GetVisualPivot()) {
    const engine::Vector2 p = offset + m_StartVisualOffset;
    pivot->localPosition = engine::Vector3(p.x, p.y, 0);
  }
}

void GameActor::OnEnable() {
  // The world rectangle of a back-side actor depends on the folds, so a map change makes the
  // cached one stale even when the actor has not moved.
  m_EnabledSubscriptions.Add(GlobalManagers::mapManager(), &MapManager::onUpdateMapChanged,
                             [this] { m_WorldCollisionsRectNeedUpdate = true; });
  m_EnabledSubscriptions.Add(GlobalManagers::levelManager(), &LevelManager::onActiveSectionChange,
                             [this] { CheckActiveSection(); });
  // Snaps the drawn position to the logical node, dropping any offset left from a move that was
  // under way when the actor was disabled.
  if (MapTransform* m = mapTransform()) m->SetVisualNodePosition(engine::Vector2(m->mapPosition().nodePosition));
  // Called directly because the subscription above reports only later section changes; the current
  // section has to be examined now.
  CheckActiveSection();
  if (!m_AudioEvent.empty())
    if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
      audio->PostEventOn(m_AudioEvent, audioReferenceObject());
}

void GameActor::OnDisable() {
  // Dropped first, so a section change raised during the rest of the shutdown cannot activate the
  // actor again.
  m_EnabledSubscriptions.Clear();
  if (m_ActiveBySection) {
    // Must be reset, or SetActiveBySection would see no change on the next enable and skip
    // Activate.
    m_ActiveBySection = false;
    Deactivate();
  }
  // A disabled actor no longer follows map changes, so a handle kept here would stay locked with
  // nothing left to release it.
  ReleaseFoldHandle();
  if (!m_AudioEvent.empty())
    if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance())
      audio->StopEventOn(m_AudioEvent, audioReferenceObject());
}

// The hook runs only if the actor still counts as active. OnDisable clears that flag, so a normal
// shutdown does not call the hook a second time.
void GameActor::OnDestroy() {
  if (m_ActiveBySection) {
    m_ActiveBySection = false;
    OnDeactivateBySection();
  }
  if (ActorManager* actors = GlobalManagers::WhilePlaying<ActorManager>()) actors->Unregister(this);
}

void GameActor::CheckActiveSection() {
  // Refreshed first because the decision below depends on the section of the sheet the actor
  // stands on now.
  UpdateActivePaperSheet();
  LevelManager* levels = GlobalManagers::levelManager();
  PaperSheet* sheet = m_ActivePaperSheet.Get();
  // No sheet, no level manager or no active section counts as inactive, so the actor is switched
  // off rather than left in its previous state.
  if (!sheet || !levels || !levels->GetActiveSection()) {
    if (m_ActiveBySection) {
      m_ActiveBySection = false;
      Deactivate();
    }
  } else {
    SetActiveBySection(levels->IsSectionActive(sheet->sectionReference(), m_ConsiderNeighbourSetActiveSection));
    UpdateAudioRefereceObject();
  }
  // Called on every check, even when the active state stays the same, unlike the activate and
  // deactivate hooks.
  OnChangeActiveSection();
}

// Acts on changes only, which keeps Activate and Deactivate paired and prevents duplicate
// subscriptions. The flag is set first, so the hooks already see the new state.
void GameActor::SetActiveBySection(bool value) {
  if (m_ActiveBySection == value) return;
  m_ActiveBySection = value;
  if (value)
    Activate();
  else
    Deactivate();
}

void GameActor::Activate() {
  m_SectionSubscriptions.Add(GlobalManagers::mapManager(), &MapManager::onEarlyMapChanged,
                             [this] { OnEarlyMapChanged(); });
  m_SectionSubscriptions.Add(GlobalManagers::paperManager(), &PaperManager::onPaperChange,
                             [this](PaperSheet* sheet, int point) { OnPaperChange(sheet, point); });
  // Token 0 means no provider is registered; the test keeps the actor from adding its outline
  // twice.
  if (m_PolylineToken == 0) {
    engine::Ref<GameActor> self(this);
    // The provider captures a Ref instead of the raw pointer and returns false when it no longer
    // resolves, so a late call does not touch a destroyed actor.
    m_PolylineToken = PaperSheetUI::AddPolylineProvider([self](PaperSheet* sheet, std::vector<engine::Vector2>& list) {
      GameActor* actor = self.Get();
      return actor && actor->CreatePolylineCollider(sheet, list);
    });
  }
  m_Preservable = true;
  OnActivateBySection();
}

void GameActor::UnsubscribeSectionEvents() {
  m_SectionSubscriptions.Clear();
  if (m_PolylineToken != 0) PaperSheetUI::RemovePolylineProvider(m_PolylineToken);
  // Back to 0 so the next Activate registers a provider again.
  m_PolylineToken = 0;
}

// Subscriptions go before the hook, so no map or paper event reaches the actor while it is winding
// down. Callers clear m_ActiveBySection themselves.
void GameActor::Deactivate() {
  UnsubscribeSectionEvents();
  OnDeactivateBySection();
}

// The cached sheet is keyed by node position alone, so changing side on the same node does not
// cause a new lookup. Without a map transform the previous sheet is kept.
void GameActor::UpdateActivePaperSheet() {
  const MapTransform* m = mapTransform();
  if (!m) return;
  const engine::Vector2Int n = m->mapPosition().nodePosition;
  // The node's sheet is looked up once; a node that had none (its section not loaded yet, say)
  // is looked up again next time.
  if (n.x == m_ActivePaperSheetCached_NodePosition_X && n.y == m_ActivePaperSheetCached_NodePosition_Y &&
      m_ActivePaperSheet.Get())
    return;
  m_ActivePaperSheetCached_NodePosition_X = n.x;
  m_ActivePaperSheetCached_NodePosition_Y = n.y;
  ++m_ActivePaperSheetLookups;
  m_ActivePaperSheet = engine::Ref<PaperSheet>(MapUtils::GetPaperSheetByNodePosition(engine::Vector2(n)));
}

void GameActor::UpdateAudioRefereceObject() {
  // With the flag off, the reference is the actor's own object, and positioning it would drag the
  // actor along.
  if (!m_CreateAudioReferenceObject) return;
  const MapTransform* m = mapTransform();
  engine::GameObject* audio = m_AudioReferenceObject.Get();
  if (!m || !audio) return;
  const engine::Vector2Int n = m->mapPosition().nodePosition;
  if (n.x == m_AudioReference_NodePosition_X && n.y == m_AudioReference_NodePosition_Y) return;
  m_AudioReference_NodePosition_X = n.x;
  m_AudioReference_NodePosition_Y = n.y;
  const engine::Vector2Int p = MapUtils::GetPaperVisualNodePosition(m->mapPosition());
  audio->transform().SetPosition(engine::Vector3(float(p.x), float(p.y), 0));
}

// While rendering is forced, sheets that the drawn rectangle reaches are asked to render,
// including neighbours of the actor's own sheet. Sheets outside the player camera's view are
// skipped.
void GameActor::Update() {
  if (!isForcingRender()) return;
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  const engine::Rect r = GetWorldDrawnRect();
  for (int i = 0; i < levels->levelSectionReferenceCount(); ++i) {
    LevelSectionReference* section = levels->GetLevelSectionReferenceByIndex(i);
    PaperSheet* sheet = section ? section->paperSheet() : nullptr;
    if (!sheet || !sheet->isVisibleByPlayerCamera()) continue;
    const MathUtils::SimpleRectInt& b = sheet->boundsRect();
    // Strict comparisons demand a real overlap. A rectangle spanning x 0 to 2 does not touch a
    // sheet that starts at 2, but one reaching 2.5 does.
    if (r.xMin() < float(b.xMax) && r.xMax() > float(b.xMin) && r.yMin() < float(b.yMax) && r.yMax() > float(b.yMin))
      sheet->ForceRender();
  }
}

// ---- Visibility ------------------------------------------------------------------------------------

engine::Vector2Int GameActor::GameplayNodePosition(int& foldIndex) const {
  // Set before the transform test, so callers read -1, meaning no fold, even when there is no
  // position to convert.
  foldIndex = -1;
  const MapTransform* m = mapTransform();
  return m ? MapUtils::GetPaperGameplayNodePosition(m->mapPosition(), foldIndex) : engine::Vector2Int();
}

// The cheap tests come first: coverage, then the sheet's visibility. Without precise the answer is
// about the sheet as a whole, so the actor itself may be off screen.
bool GameActor::IsVisibleByCamera(bool precise) const {
  if (m_CoveredByFold) return false;
  PaperSheet* sheet = m_ActivePaperSheet.Get();
  if (!sheet || !sheet->isVisibleByPlayerCamera()) return false;
  if (!precise) return true;
  // The precise test also wants the actor inside the player camera's view of the paper; a level
  // played without the player's camera (tests, tools) has only the node's visibility to go by.
  PlayerManager* player = GlobalManagers::playerManager();
  if (player && player->camera() && !player->GetCameraRect(WorldSide::Paper).Overlaps(GetWorldSelectionRect()))
    return false;
  return IsNodeVisible();
}

// Looks at the node where the actor ends up on the folded paper, which must exist and lie on the
// paper.
bool GameActor::IsNodeVisible() const {
  if (m_CoveredByFold) return false;
  int fold = -1;
  const engine::Vector2Int p = GameplayNodePosition(fold);
  MapNode* node = nullptr;
  if (!LiveNode(p, node) || node->isOutsidePaper) return false;
  const MapTransform* m = mapTransform();
  // The back of the paper shows only where it is folded over, so a back-side actor with no fold at
  // its position cannot be seen.
  return !(m && m->mapPosition().isBackPosition() && fold == -1);
}

// Relies on flags left by the last ValidateCoveredByFold and does not recompute them, so the
// answer is as fresh as the last early map change handled.
bool GameActor::IsNodeFullyVisible() const {
  if (m_CollisionRectCovered || m_PartiallyCollisionRectOutside) return false;
  return IsNodeVisible();
}

bool GameActor::IsPlayerInSection() const {
  if (m_CoveredByFold) return false;
  PaperSheet* mine = m_ActivePaperSheet.Get();
  LevelSectionReference* section = mine ? mine->sectionReference() : nullptr;
  // The player's placement is the one the map manager knows.
  MapManager* map = GlobalManagers::mapManager();
  const MapTransform* player = map ? map->playerTransform() : nullptr;
  PaperSheet* theirs =
      player ? MapUtils::GetPaperSheetByNodePosition(engine::Vector2(player->mapPosition().nodePosition)) : nullptr;
  LevelSectionReference* playerSection = theirs ? theirs->sectionReference() : nullptr;
  // Without this, an actor with no section and a player with no section would compare equal below
  // and count as being together.
  if (!playerSection) return false;
  LevelManager* levels = GlobalManagers::levelManager();
  LevelSectionGroup* group = nullptr;
  // Two different sections in one group count as the same place; otherwise the sections themselves
  // must be identical.
  if (levels && section && levels->IsSectionPartOfGroup(section, group) && group) {
    LevelSectionGroup* playerGroup = nullptr;
    if (levels->IsSectionPartOfGroup(playerSection, playerGroup) && playerGroup == group) return true;
  }
  return section == playerSection;
}

void GameActor::ValidateMatchingPlayerRotation() {
  MapManager* map = GlobalManagers::mapManager();
  const MapTransform* player = map ? map->playerTransform() : nullptr;
  const MapTransform* mine = mapTransform();
  if (!player || !mine) {
    m_MatchingPlayerRotation = false;
    return;
  }
  // Compares directions as unit vectors rather than raw angles, so turns that look alike match:
  // -90 and 270 degrees both give (0, -1). The tolerance absorbs rounding in sine and cosine.
  const float a = mine->rotationRounded(), b = player->rotationRounded();
  m_MatchingPlayerRotation = MathUtils::Approximately(engine::Vector2(std::cos(a), std::sin(a)),
                                                      engine::Vector2(std::cos(b), std::sin(b)), 0.001f);
}

// ---- Gamepad interaction prompt ------------------------------------------------------------------

engine::Vector2Int GameActor::interactionNodePosition() const {
  const MapTransform* m = mapTransform();
  return m ? m->mapPosition().nodePosition : engine::Vector2Int();
}

int GameActor::rotationRounded() const {
  const MapTransform* m = mapTransform();
  if (!m) return 0;
  // Converts radians to quarter turns in 0 to 3. The extra +4 is needed because % keeps the sign:
  // -90 degrees gives -1, then -1 + 4 = 3, while 450 degrees gives 5 and then 1.
  const int turns = int(std::lround(m->rotationRounded() / (engine::Mathf::kPi / 2)));
  return ((turns % 4) + 4) % 4;
}

bool GameActor::hasTransaction() const {
  MapManager* map = GlobalManagers::mapManager();
  const MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  return moves && moves->FindActorTransactionByActor(this, true);
}

// ---- Rectangles ----------------------------------------------------------------------------------

engine::RectInt GameActor::RotatedRect(float r) const {
  // Position and size are rotated as vectors and rounded back to whole cells. The offset from
  // MapUtils is then added to the position.
  const engine::Vector2Int p = MathUtils::RoundToInt(MathUtils::Rotate(engine::Vector2(m_CollisionRect.position()), r));
  const engine::Vector2Int s = MathUtils::RoundToInt(MathUtils::Rotate(engine::Vector2(m_CollisionRect.size()), r));
  const engine::Vector2Int o = MapUtils::WorldRotationOffset(r);
  // A rotated size can turn negative, meaning the rectangle extends left or down from its corner.
  // A 2 by 1 size turned into (-1, 2) shifts the corner by (-1, 0) and becomes 1 by 2, so width
  // and height stay non-negative.
  return {p + o + engine::Vector2Int(std::min(s.x, 0), std::min(s.y, 0)), {std::abs(s.x), std::abs(s.y)}};
}

// Gives the cells for a supplied rotation and node, without caches, folds or the actor's current
// placement. The fold solvers iterate over this result.
engine::RectInt GameActor::GetCollisionsRect(float rotationRounded, engine::Vector2Int nodePosition) const {
  engine::RectInt r = RotatedRect(rotationRounded);
  r.SetPosition(r.position() + nodePosition);
  return r;
}

// Despite the shared name, this overload is relative to the actor's node and does not add its
// position. The cache is rebuilt when the rotation or the source rectangle differs, so no setter
// has to invalidate it.
engine::RectInt GameActor::GetCollisionsRect() const {
  const MapTransform* m = mapTransform();
  const float r = m ? m->rotationRounded() : 0.0f;
  if (!m_CollisionRectCacheValid || r != m_CollisionRectCache_Rotation ||
      !(m_CollisionRect == m_CollisionRectCache_Source)) {
    m_CollisionRectCache_Rect = RotatedRect(r);
    m_CollisionRectCache_Rotation = r;
    m_CollisionRectCache_Source = m_CollisionRect;
    m_CollisionRectCacheValid = true;
  }
  return m_CollisionRectCache_Rect;
}

// Uses the raw node position without following folds. For a back-side actor the result is
// therefore still a back position, which ValidateCoveredByFold reflects itself.
engine::Vector2Int GameActor::GetWorldRectPosition() const {
  const MapTransform* m = mapTransform();
  if (!m) return GetCollisionsRect().position();
  return m->mapPosition().nodePosition + GetCollisionsRect().position();
}

// The counterpart for drawing: it takes the visual position and rotation, which can differ from
// the logical ones during a move.
engine::Vector2Int GameActor::GetWorldRectVisualPosition() const {
  const MapTransform* m = mapTransform();
  if (!m) return RotatedRect(0).position();
  return MathUtils::RoundToInt(m->visualNodePosition()) + RotatedRect(m->visualRotationRounded()).position();
}

engine::RectInt GameActor::GetWorldCollisionsRect(bool forceUpdate) const {
  // The cached value is reused until a map change, an issued transaction or a new collision
  // rectangle sets the flag, or the caller forces an update.
  if (!m_WorldCollisionsRectNeedUpdate && !forceUpdate) return m_WorldCollisionsRectCached;
  engine::RectInt r = GetCollisionsRect();
  const MapTransform* m = mapTransform();
  if (m && m->mapPosition().isBackPosition()) {
    int fold = -1;
    const engine::Vector2Int p = MapUtils::GetPaperGameplayNodePosition(m->mapPosition(), fold);
    // A back-side actor with no fold at its position occupies nothing on the playable side, hence
    // an empty rectangle. Otherwise the local rectangle is moved to the folded position: local (0,
    // 0) at (5, 3) lands on (5, 3).
    r = fold == -1 ? engine::RectInt() : engine::RectInt(r.position() + p, r.size());
  } else if (m) {
    r.SetPosition(r.position() + m->mapPosition().nodePosition);
  }
  m_WorldCollisionsRectNeedUpdate = false;
  m_WorldCollisionsRectCached = r;
  return r;
}

// Computed afresh on each call because the visual position can change between map changes. A
// front-side actor follows its visual position, whereas a back-side one is placed from its logical
// map position through the fold.
engine::Rect GameActor::GetWorldVisualCollisionsRect() const {
  const engine::RectInt c = GetCollisionsRect();
  engine::Rect r(engine::Vector2(c.position()), engine::Vector2(c.size()));
  const MapTransform* m = mapTransform();
  if (!m) return r;
  if (m->mapPosition().isBackPosition()) {
    int fold = -1;
    const engine::Vector2Int p = MapUtils::GetPaperVisualNodePosition(m->mapPosition(), fold);
    if (fold == -1) return engine::Rect();
    r.x += float(p.x);
    r.y += float(p.y);
  } else {
    r.x += m->visualNodePosition().x;
    r.y += m->visualNodePosition().y;
  }
  return r;
}

// A selection area component overrides the collision rectangle, so the selectable region can
// differ from the blocked cells.
engine::Rect GameActor::GetWorldSelectionRect() const {
  if (const ActorSelectionArea* area = m_ActorSelectionArea.Get()) return area->GetWorldSelectionRect();
  const engine::RectInt r = GetWorldCollisionsRect(false);
  return {engine::Vector2(r.position()), engine::Vector2(r.size())};
}

engine::Rect GameActor::GetWorldVisualSelectionRect() const {
  if (const ActorSelectionArea* area = m_ActorSelectionArea.Get()) return area->GetWorldVisualSelectionRect();
  return GetWorldVisualCollisionsRect();
}

namespace {
// Includes the lower edges and excludes the upper ones, so touching rectangles never claim the
// same point. For x from 2 to 4, both 2 and 3.9 are inside and 4 is outside.
bool InRect(const engine::RectInt& r, engine::Vector2 p) {
  return p.x >= float(r.xMin()) && p.x < float(r.xMax()) && p.y >= float(r.yMin()) && p.y < float(r.yMax());
}
}  // namespace

bool GameActor::OverlapsSelectionMapPosition(engine::Vector2 position) const {
  if (const ActorSelectionArea* area = m_ActorSelectionArea.Get()) return area->OverlapsNodePosition(position);
  return InRect(GetWorldCollisionsRect(false), position);
}

// Tests the occupied cells and ignores any selection area, unlike OverlapsSelectionMapPosition.
bool GameActor::OverlapsMapPosition(engine::Vector2 position) const {
  return InRect(GetWorldCollisionsRect(false), position);
}

// ---- Moves -----------------------------------------------------------------------------------------

float GameActor::GetDefaultMovementDuration() const {
  ActorManager* actors = GlobalManagers::actorManager();
  return actors ? actors->defaultMovementDuration() : ActorManager::kDefaultMovementDuration;
}

// Describes a straight move that keeps the current rotation. The logical start is the actor's
// node, while the visual start and initial velocity come from its present motion, so a move begun
// during another continues from what is on screen.
MoveInfo GameActor::GetMoveInfo(engine::Vector2Int nodePosition) const {
  const float d = GetDefaultMovementDuration();
  const MapTransform* m = mapTransform();
  MoveInfo info;
  info.moveType = MoveType::Lineal;
  info.underFold = false;
  info.startPosition = m ? m->mapPosition().nodePosition : engine::Vector2Int();
  info.targetPosition = nodePosition;
  info.startRotation = info.targetRotation = m ? m->rotationRounded() : 0.0f;
  info.visualStartPosition = m ? m->visualNodePosition() : engine::Vector2();
  info.visualStartRotation = m ? m->visualRotation() : 0.0f;
  info.isMainActorTransaction = false;
  info.specialEvalTime = false;
  // Shorter than the full duration: a default of 0.4 gives 0.3 here.
  info.issueDuration = 0.75f * d;
  info.duration = d;
  info.acceleration = 1;
  info.initialVelocity = visualFacingDirection() * visualVelocity();
  // One node per duration, so 0.4 gives a speed of 2.5. A zero duration gives 0 instead of
  // dividing by zero.
  info.targetSpeed = d > 0 ? 1.0f / d : 0.0f;
  return info;
}

MoveInfo GameActor::GetMoveInfo() const {
  const MapTransform* m = mapTransform();
  return GetMoveInfo(m ? m->mapPosition().nodePosition : engine::Vector2Int());
}

// Returns null when there is no map manager or transaction list, so callers must check before
// using the transaction.
ActorTransaction* GameActor::MoveToPosition(engine::Vector2Int nodePosition) {
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  return moves ? moves->IssueActorChange(this, GetMoveInfo(nodePosition)) : nullptr;
}

// Starts from the ordinary move description and overrides the type, duration and target rotation.
// The rotation has to be given because GetMoveInfo would keep the current one.
ActorTransaction* GameActor::TeleportToPosition(engine::Vector2Int nodePosition, float rotation) {
  MapManager* map = GlobalManagers::mapManager();
  MapTransactions* moves = map ? map->mapTransactions() : nullptr;
  if (!moves) return nullptr;
  MoveInfo info = GetMoveInfo(nodePosition);
  info.moveType = MoveType::Teleport;
  info.duration = 0;
  info.targetRotation = rotation;
  return moves->IssueActorChange(this, info);
}

void GameActor::OnTransactionStarted(ActorTransaction&) {
  m_TransactionActive = true;
  // UpdateMimics reads m_TransactionActive, so the flag must change before this call; the same
  // holds for the cancel and completion callbacks.
  UpdateMimics();
}
void GameActor::OnTransactionCanceled(ActorTransaction&) {
  m_TransactionActive = false;
  UpdateMimics();
}
void GameActor::OnTransactionCompleted(ActorTransaction&) {
  m_TransactionActive = false;
  UpdateMimics();
}

// The rectangle, audio object and sheet depend on the logical node, so they are refreshed when the
// change is issued instead of when the movement finishes.
void GameActor::OnTransactionIssued(ActorTransaction&) {
  m_WorldCollisionsRectNeedUpdate = true;
  UpdateAudioRefereceObject();
  UpdateActivePaperSheet();
}

// Listeners are notified before the flag changes, so they still see the previous state; the mimics
// are updated after it. OnEndUserMoved follows the same order.
void GameActor::OnStartUserMoved() {
  onStartUserMove.Raise();
  m_UserMoving = true;
  UpdateMimics();
}

void GameActor::OnEndUserMoved() {
  onEndUserMove.Raise();
  m_UserMoving = false;
  UpdateMimics();
}

// Without a map manager no step is allowed. The actor's own walk mask decides which nodes it may
// enter.
bool GameActor::CanMoveFromTo(engine::Vector2Int from, engine::Vector2Int to) const {
  const MapManager* map = GlobalManagers::mapManager();
  return map && map->CanMoveFromTo(from, to, m_WalkMask, gameObject());
}

// ---- Fold coverage and the handle it holds ------------------------------------------------------

void GameActor::SetFootprintDirty() const {
  // Marks the cells of the current world rectangle. For a back-side actor with no fold at its
  // position, that rectangle is empty.
  if (MapManager* map = GlobalManagers::mapManager()) map->SetMapDirty(GetWorldCollisionsRect(false), true);
}

// Drops the reference whether or not a handle is held, so callers need not check first. The log
// line appears only for fold-blocking actors, the same ones for which ValidateBlockedHandle takes
// a lock and logs it.
void GameActor::ReleaseFoldHandle() {
  if (PaperHandle* handle = m_BlockedPaperHandle.Get()) {
    handle->UnlockByActor(this);
    if (m_BlocksFold)
      engine::Log::Info("Actor '{0}' lets go of the handle of point {1}", gameObject()->Name(),
                        handle->paperPointIndex());
  }
  m_BlockedPaperHandle = {};
}

// Only notes what kind of change happened to the actor's own sheet; CheckForFoldChange applies it
// once the node is examined. A first change while no handle is held counts as new, or as restoring
// during level preparation. A change at the held handle's own point is recorded as HadFold.
void GameActor::OnPaperChange(PaperSheet* sheet, int paperPointIndex) {
  if (!sheet || sheet != m_ActivePaperSheet.Get()) return;
  PaperHandle* blocked = m_BlockedPaperHandle.Get();
  if (!blocked && m_FoldChange == FoldChangeType::None) {
    LevelManager* levels = GlobalManagers::levelManager();
    m_FoldChange = levels && levels->isPreparingLevelScene() ? FoldChangeType::Restoring : FoldChangeType::NewFold;
  } else if (blocked && paperPointIndex == blocked->paperPointIndex() && blocked->paperSheet() == sheet) {
    m_FoldChange = FoldChangeType::HadFold;
  }
}

// Coverage must be settled first: UpdateDrawnUnderFold reads the coverage flags, and UpdateMimics
// in turn reads m_DrawnUnderFold.
void GameActor::OnEarlyMapChanged() {
  if (m_ActiveBySection && !m_ActivePaperSheet) UpdateActivePaperSheet();
  ValidateCoveredByFold();
  UpdateDrawnUnderFold();
  UpdateMimics();
  ValidateMatchingPlayerRotation();
  const MapTransform* m = mapTransform();
  if (m && m->mapPosition().isBackPosition()) UpdateAudioRefereceObject();
}

void GameActor::ValidateCoveredByFold() {
  MapModifier* modifier = m_MapModifier.Get();
  // Holding a handle requires a modifier that blocks its node, so losing that gives the handle up
  // before anything else is decided.
  if (!modifier || !modifier->IsBlockingNode()) ReleaseFoldHandle();
  // Reset here because the solver for partial coverage only ever sets it to true.
  m_CollisionRectCovered = false;
  engine::Vector2Int p = GetWorldRectPosition();
  int fold = -1;
  PaperSheet* sheet = m_ActivePaperSheet.Get();
  PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
  const MapTransform* m = mapTransform();
  if (!sheet || !collisions || !m) {
    ReleaseFoldHandle();
    UpdateMapModifier();
    return;
  }
  if (m_CoveredByFold) ReleaseFoldHandle();
  if (m->mapPosition().isBackPosition()) {
    // For the back side, a fold index means the back is turned up at this position. Without one
    // the actor cannot be covered, so the state is released.
    fold = collisions->GetGameplayFoldIndexOfBackNodePosition(p, -0.1f);
    if (fold == -1) {
      ReleaseCoveredByFold();
    } else {
      // From here on p is the node on the playable side where the actor shows, which the node
      // lookup below needs.
      p = collisions->ReflectGameplayFoldNodePosition(p, fold);
      SolveRectOutsideBack(sheet);
    }
  } else {
    SolveFoldCoveredAndOutside(sheet, fold);
    if (fold == -1) ReleaseCoveredByFold();
  }
  ValidateBlockedHandle(sheet, fold);
  MapNode* node = nullptr;
  if (LiveNode(p, node)) {
    CheckForFoldChange(*node);
    // Repeated because CheckForFoldChange may have just marked the actor as covered, and a covered
    // actor must not keep a handle.
    if (m_CoveredByFold) ReleaseFoldHandle();
    ValidateBlockedHandleAfterFoldChange(sheet, fold);
  }
  UpdateMapModifier();
}

void GameActor::UpdateDrawnUnderFold() {
  const MapTransform* m = mapTransform();
  // An actor whose own node lies on a flap (the character walked onto it) stands on that flap,
  // not under it, unless the fold came over it.
  MapNode* node = nullptr;
  const bool onFlap = LiveNode(GetWorldRectPosition(), node) && node->hasFold();
  // Full coverage is enough by itself; a merely covered rectangle counts only when the actor is
  // not standing on a flap. Back-side actors are never moved to the under-fold layer.
  const bool under =
      (m_CoveredByFold || (m_CollisionRectCovered && !onFlap)) && m && !m->mapPosition().isBackPosition();
  // Acts only when the state flips, so the saved layers are the original ones and not the
  // under-fold layer.
  if (under == m_DrawnUnderFold) return;
  m_DrawnUnderFold = under;
  if (!under) {
    // Returns objects to the layers recorded on the way in, passing over those destroyed in the
    // meantime.
    for (auto& [object, layer] : m_UnderFoldObjects)
      if (engine::GameObject* o = object.Get()) o->layer = layer;
    m_UnderFoldObjects.clear();
    return;
  }
  const int underFold = engine::LayerMask::NameToLayer(kUnderFoldLayerName);
  // If the project lacks this layer, nothing is moved and the list stays empty, so the later
  // switch back has nothing to restore.
  if (underFold < 0) return;
  std::vector<engine::Drawable*> drawn;
  gameObject()->GetComponentsInChildren(drawn, true);
  const int ui = engine::LayerMask::NameToLayer("UI");
  for (engine::Drawable* d : drawn) {
    engine::GameObject* o = d->gameObject();
    // The fold outlines warn about the flap over the actor: they stay on top.
    if (o->layer == ui || o->layer == underFold) continue;
    // An object with two drawables turns up twice. On the second visit it is already on the
    // under-fold layer and is skipped, so its original layer is recorded once and not overwritten.
    m_UnderFoldObjects.emplace_back(engine::Ref<engine::GameObject>(o), o->layer);
    o->layer = underFold;
  }
}

void GameActor::UpdateMimics() {
  ActorMimic* mimic = m_MimicReference.Get();
  if (!mimic || !m_OwnsMimicFlags) return;
  // The covered actor is seen only through its front copy: it must be in the next picture at once.
  if (mimic->createFrontMimics() != m_DrawnUnderFold) mimic->SnapCreateFrontMimics(m_DrawnUnderFold);
  MapNode* node = nullptr;
  const bool onFlap = LiveNode(GetWorldRectPosition(), node) && node->hasFold();
  // Back copies are wanted while the actor moves, since it may cross a fold, and while it stands
  // uncovered on a flap.
  const bool back = m_UserMoving || m_TransactionActive || (onFlap && !m_CoveredByFold);
  if (mimic->createBackMimics() != back) mimic->SetCreateBackMimics(back);
}

void GameActor::SolveRectOutsideBack(PaperSheet* sheet) {
  m_PartiallyCollisionRectOutside = false;
  PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
  const MapTransform* m = mapTransform();
  if (!collisions || !m) return;
  // Tests the actor's cells one by one: a cell must have a fold and reflect onto a live node on
  // the paper. The first that fails settles the answer.
  const engine::RectInt cells = GetCollisionsRect(m->rotationRounded(), m->mapPosition().nodePosition);
  for (engine::Vector2Int c : cells.allPositionsWithin()) {
    const int f = collisions->GetGameplayFoldIndexOfBackNodePosition(c, -0.1f);
    MapNode* node = nullptr;
    if (f == -1 || !LiveNode(collisions->ReflectGameplayFoldNodePosition(c, f), node) || node->isOutsidePaper) {
      m_PartiallyCollisionRectOutside = true;
      return;
    }
  }
}

// Finds the fold over a front actor in one of two modes. Say it occupies (4, 0) and (5, 0) and a
// fold covers only (5, 0): the complete mode reports uncovered with index -1, while the other
// reports covered with the fold at (5, 0).
void GameActor::SolveFoldCoveredAndOutside(PaperSheet* sheet, int& foldIndex) {
  m_PartiallyCollisionRectOutside = false;
  PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
  const MapTransform* m = mapTransform();
  if (!collisions || !m) return;
  const engine::RectInt cells = GetCollisionsRect(m->rotationRounded(), m->mapPosition().nodePosition);
  if (m_CompleteFoldCovered) {
    // Assumes coverage and lets the first uncovered cell disprove it. Cells outside the paper are
    // noted and do not count against it.
    m_CollisionRectCovered = true;
    for (engine::Vector2Int c : cells.allPositionsWithin()) {
      MapNode* node = nullptr;
      if (LiveNode(c, node) && node->isOutsidePaper) {
        m_PartiallyCollisionRectOutside = true;
        continue;
      }
      foldIndex = collisions->GetGameplayFoldIndexOfFrontNodePosition(c);
      if (foldIndex == -1) {
        m_CollisionRectCovered = false;
        return;
      }
    }
    return;
  }
  for (engine::Vector2Int c : cells.allPositionsWithin()) {
    MapNode* node = nullptr;
    if (LiveNode(c, node) && node->isOutsidePaper) {
      m_PartiallyCollisionRectOutside = true;
      continue;
    }
    // One covered cell is enough, and the search stops there. Cells after it are not examined, so
    // the outside flag reflects only those visited so far.
    const int f = collisions->GetGameplayFoldIndexOfFrontNodePosition(c);
    if (f != -1) {
      m_CollisionRectCovered = true;
      foldIndex = f;
      return;
    }
  }
}

void GameActor::ValidateBlockedHandle(PaperSheet* sheet, int foldIndex) {
  if (foldIndex == -1 || !sheet) return;
  const MapTransform* m = mapTransform();
  if (!m || m->mapPosition().isBackPosition()) return;
  PaperSheetUI* ui = PaperSheetController::UIOf(sheet);
  PaperHandle* h = ui ? ui->GetHandleByGameplayFoldIndex(foldIndex) : nullptr;
  // If the fold now belongs to another handle, the old one is released before a new one can be
  // taken, so an actor holds one at most.
  if (m_BlockedPaperHandle.Get() != h) ReleaseFoldHandle();
  // Front-side actors never hold a handle.
  if (m->mapPosition().isFrontPosition()) return;
  if (!m_BlockedPaperHandle && !m_CoveredByFold) {
    m_BlockedPaperHandle = engine::Ref<PaperHandle>(h);
    // The handle is remembered even when the actor does not block folds, because OnPaperChange
    // compares against it; the lock itself needs m_BlocksFold.
    if (m_BlocksFold && h) {
      h->LockByActor(this);
      engine::Log::Info("Actor '{0}' holds the handle of point {1} of '{2}'", gameObject()->Name(),
                        h->paperPointIndex(), PaperManager::SheetName(sheet));
    }
  }
}

void GameActor::CheckForFoldChange(const MapNode& node) {
  if (m_FoldChange == FoldChangeType::None) return;
  const MapTransform* m = mapTransform();
  // A node counts as covering the actor when a fold lies on it or it has left the paper, except
  // for an actor on the back side.
  const bool covered = (node.hasFold() || node.isOutsidePaper) && !(m && m->mapPosition().isBackPosition());
  // A new fold sets the flag either way. A fold the actor already had can clear the flag but not
  // raise it: with covered true and the flag false, the first gives true and the second false.
  // Restoring leaves the loaded flag untouched.
  if (m_FoldChange == FoldChangeType::NewFold)
    m_CoveredByFold = covered;
  else if (m_FoldChange == FoldChangeType::HadFold)
    m_CoveredByFold = covered && m_CoveredByFold;
  // The change is used up, so later map updates keep the result until another paper change
  // arrives.
  m_FoldChange = FoldChangeType::None;
  SetFootprintDirty();
}

bool GameActor::UpdateMapModifier() { return m_MapModifier.Get() != nullptr; }

// The footprint is marked dirty only if the flag really changes, so repeated calls for an
// uncovered actor cause no map work. The handle is released in both cases.
void GameActor::ReleaseCoveredByFold() {
  if (m_CoveredByFold) {
    m_CoveredByFold = false;
    SetFootprintDirty();
  }
  ReleaseFoldHandle();
}

// Called through the provider registered in Activate. False means nothing was added: the actor is
// not collidable, is on the back, or belongs to another sheet.
bool GameActor::CreatePolylineCollider(PaperSheet* sheet, std::vector<engine::Vector2>& polyline) {
  const MapTransform* m = mapTransform();
  if (!m_PaperCollidable || !m || m->mapPosition().isBackPosition() || !sheet || sheet != m_ActivePaperSheet.Get())
    return false;
  MapUtils::RectIntToPolyline(GetWorldCollisionsRect(false), polyline, -0.1f);
  return true;
}

// ---- Save state ------------------------------------------------------------------------------------

bool GameActor::FillActorData(GameActorData& d) const {
  const MapTransform* m = mapTransform();
  if (!m) return false;
  d.isCoveredByFold = m_CoveredByFold;
  d.worldSide = m->mapPosition().worldSide;
  d.xNodePosition = m->mapPosition().nodePosition.x;
  d.yNodePosition = m->mapPosition().nodePosition.y;
  d.rotation = m->rotationRounded();
  return true;
}

// The target state is cleared only after the data has been gathered, so a failed capture leaves it
// unchanged and a successful one carries no leftover fields.
bool GameActor::CaptureState(SaveRecords::ActorState& state) const {
  GameActorData d;
  if (!FillActorData(d)) return false;
  state = {};
  d.WriteTo(state);
  return true;
}

void GameActor::RestoreState(const SaveRecords::ActorState& state) {
  GameActorData d;
  if (!d.ReadFrom(state)) {
    engine::Log::Warning("Actor state of '{0}' is not a plain actor's record, ignoring...", gameObject()->Name());
    return;
  }
  // A fold change still pending from before the load would overwrite the restored coverage at the
  // next map change.
  m_FoldChange = FoldChangeType::None;
  RestoreActorData(d);
}

void GameActor::RestoreActorData(const GameActorData& d) {
  m_CoveredByFold = d.isCoveredByFold;
  // The side is set directly because the move description built for the teleport is given only a
  // position and a rotation. It precedes the teleport, so the actor is on its restored side when
  // the change is issued.
  if (MapTransform* m = mapTransform()) m->SetSide(d.worldSide);
  TeleportToPosition(d.nodePosition(), d.rotation);
}
