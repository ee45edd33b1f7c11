/*
 * Draws flat-coloured doubles of actors by copying the picture of a reference renderer onto a
 * second one. Awake waits for a gameplay level to load; that notice subscribes the picture
 * copying, and the level's unloading drops it again. The late steps do the rest: they place the
 * double, colour it from the shared table and turn its fader in or out by the high contrast
 * setting and the reverse map. Picture and placement thus come by separate paths, and the fader's
 * direction also decides whether simple and pushable doubles are moved at all.
 */
#include "game/render/game_silhouette.h"

#include "engine/base/log.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "game/actors/actor_mimic.h"
#include "game/actors/game_actor.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/player_actor.h"
#include "game/actors/player_animation_controller.h"
#include "game/actors/pushable_actor.h"
#include "game/fading/render_fading.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/map/map_utils.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_collisions.h"

PF_REGISTER_TYPE(GameSilhouette, "Project.GameSilhouette", engine::Component)
PF_REGISTER_TYPE(LateUpdateSilhouette, "Project.LateUpdateSilhouette", GameSilhouette)
PF_REGISTER_TYPE(SimpleActorSilhouette, "Project.SimpleActorSilhouette", LateUpdateSilhouette)
PF_REGISTER_TYPE(PushableActorSilhouette, "Project.PushableActorSilhouette", LateUpdateSilhouette)
PF_REGISTER_TYPE(PlayerActorSilhouette, "Project.PlayerActorSilhouette", GameSilhouette)

void GameSilhouette::DeclareFields(engine::Fields<GameSilhouette>& f) {
  f.Add("m_SilohuetteInfo", &GameSilhouette::m_SilohuetteInfo).Add("m_RenderFading", &GameSilhouette::m_RenderFading);
}
void LateUpdateSilhouette::DeclareFields(engine::Fields<LateUpdateSilhouette>& f) {
  f.Add("m_RefSpriteRenderer", &LateUpdateSilhouette::m_RefSpriteRenderer)
      .Add("m_SpriteRenderer", &LateUpdateSilhouette::m_SpriteRenderer);
}
void SimpleActorSilhouette::DeclareFields(engine::Fields<SimpleActorSilhouette>& f) {
  f.Add("m_GameActor", &SimpleActorSilhouette::m_GameActor)
      .Add("rotation", &SimpleActorSilhouette::rotation)
      .Add("debug", &SimpleActorSilhouette::debug);
}
void PushableActorSilhouette::DeclareFields(engine::Fields<PushableActorSilhouette>& f) {
  f.Add("m_PushableActor", &PushableActorSilhouette::m_PushableActor);
}
void PlayerActorSilhouette::DeclareFields(engine::Fields<PlayerActorSilhouette>& f) {
  f.Add("m_PlayerActor", &PlayerActorSilhouette::m_PlayerActor)
      .Add("m_SpriteRenderer", &PlayerActorSilhouette::m_SpriteRenderer)
      .Add("m_RefSpriteRenderer", &PlayerActorSilhouette::m_RefSpriteRenderer);
}

namespace {
// The offset at which a side of the paper lies in the world; zero for the paper side itself or
// without a paper manager, so callers can subtract it unconditionally.
engine::Vector2 SideOffset(WorldSide side) {
  const PaperManager* paper = GlobalManagers::paperManager();
  if (!paper || side == WorldSide::Paper) return {};
  return engine::Vector2(paper->GetPaperSideOffset(side == WorldSide::Back ? PaperSide::Back : PaperSide::Front));
}

void SetLayer(engine::GameObject& object, const char* name) {
  const int layer = engine::LayerMask::NameToLayer(name);
  // A name that has no layer gives a negative number, and the object then keeps the layer it has.
  if (layer >= 0 && object.layer != layer) object.layer = layer;
}

// The sprite's look: the same picture, flips and order; the silhouette keeps its own colour.
void CopySprite(engine::SpriteRenderer& to, engine::SpriteRenderer& from) {
  // Only the picture is handed over, and only when it differs; flipX is written by the late steps
  // that need it.
  const engine::Sprite* sprite = from.CurrentSprite();
  if (to.CurrentSprite() != sprite) to.SetSprite(sprite);
}
}  // namespace

// ---- Life -----------------------------------------------------------------------------------------

void GameSilhouette::Awake() {
  LevelManager* levels = GlobalManagers::levelManager();
  if (!levels) return;
  m_Levels = engine::Ref<LevelManager>(levels);
  m_LoadSubscription.Add(levels->onAfterLoadGameplayLevel, [this] { OnAfterLoadGameplayLevel(); });
}

void GameSilhouette::OnAfterLoadGameplayLevel() {
  LevelManager* levels = m_Levels.Get();
  if (!levels) return;
  // The load notice is taken once: with the subscription cleared, a later load does not subscribe
  // the animators and the unload callback a second time.
  m_LoadSubscription.Clear();
  SuscribeAnimators();
  m_Subscribed = true;
  m_UnloadSubscription.Add(levels->onBeforeUnloadLevel, [this] { OnUnloadLevel(); });
}

void GameSilhouette::OnUnloadLevel() {
  UnsuscribeAnimators();
  m_Subscribed = false;
}

// The callbacks capture this object, so each subscription has to go before it does.
void GameSilhouette::OnDestroy() {
  UnsuscribeAnimators();
  m_Subscribed = false;
  m_LoadSubscription.Clear();
  m_UnloadSubscription.Clear();
}

void GameSilhouette::SetSilhouetteColor(engine::SpriteRenderer& renderer, engine::Color color) {
  // The renderer's own alpha is kept, since writing the table's would overwrite the degree to
  // which the double is faded.
  const engine::Color c{color.r, color.g, color.b, renderer.color.a};
  if (!(renderer.color == c)) renderer.color = c;
}

// An index outside the table, or no bound table, gives the missing colour. The late steps ask
// again on each frame the double is shown, so the flag limits the warning to one per silhouette.
engine::Color GameSilhouette::silhouetteColor() {
  const SilhouetteColors* table = SilhouetteColors::Bound();
  if (table && m_SilohuetteInfo >= 0 && m_SilohuetteInfo < table->silhouetteColorCount())
    return table->GetSilhouetteColor(m_SilohuetteInfo);
  if (!m_ReportedMissingColor) {
    m_ReportedMissingColor = true;
    engine::Log::Warning("Silhouette '{0}': no silhouette colour {1} in the table ({2} entries)", gameObject()->Name(),
                         m_SilohuetteInfo, table ? table->silhouetteColorCount() : 0);
  }
  return kMissingColor;
}

void GameSilhouette::SetSilhouetteColor(engine::SpriteRenderer& renderer) {
  SetSilhouetteColor(renderer, silhouetteColor());
}

bool GameSilhouette::ReverseShowing() { return MapOfTheReverseController::IsShowingNow(); }

bool GameSilhouette::HighContrast() {
  const GameManager* game = GlobalManagers::gameManager();
  return game && game->highContrast();
}

// The late steps call this on every frame they want the double shown, so the fade is started only
// when the fader is not already turned in. FadeOut mirrors it.
void GameSilhouette::FadeIn() {
  if (RenderFading* f = m_RenderFading.Get(); f && !f->isInOrOut()) f->FadeIn();
}
void GameSilhouette::FadeOut() {
  if (RenderFading* f = m_RenderFading.Get(); f && f->isInOrOut()) f->FadeOut();
}
// Tells the fader's direction, not whether it is still moving: a finished fade in also counts.
// Without a fader it is false, and the simple and pushable doubles are then never placed.
bool GameSilhouette::fadingIn() const {
  const RenderFading* f = m_RenderFading.Get();
  return f && f->isInOrOut();
}

// ---- Followers of the late update ---------------------------------------------------------------

void LateUpdateSilhouette::SuscribeAnimators() {
  // The check for an empty subscription keeps a repeated call from copying the picture twice per
  // late update.
  if (m_LateUpdate.Empty()) m_LateUpdate.Add(GlobalManagers::onLateUpdate, [this] { OnUpdateAnimationValues(); });
}

void LateUpdateSilhouette::UnsuscribeAnimators() { m_LateUpdate.Clear(); }

void LateUpdateSilhouette::OnUpdateAnimationValues() {
  engine::SpriteRenderer* to = m_SpriteRenderer.Get();
  engine::SpriteRenderer* from = m_RefSpriteRenderer.Get();
  if (to && from) CopySprite(*to, *from);
}

void LateUpdateSilhouette::FollowSprite() {
  engine::SpriteRenderer* to = m_SpriteRenderer.Get();
  engine::SpriteRenderer* from = m_RefSpriteRenderer.Get();
  if (!to || !from) return;
  to->transform().SetPosition(from->transform().position());
  to->transform().SetRotation(from->transform().rotation());
  // The world scale is written as a local one, so the sizes agree as long as the double's own
  // parents are unscaled.
  to->transform().localScale = from->transform().lossyScale();
}

// ---- Any actor ------------------------------------------------------------------------------------

void SimpleActorSilhouette::Start() {
  const GameActor* actor = m_GameActor.Get();
  const MapTransform* m = actor ? actor->mapTransform() : nullptr;
  // The layer is picked once, from the side the actor stands on at the start; without an actor or
  // a map transform it is the one under the fold.
  m_Layer = engine::LayerMask::NameToLayer(m && m->mapPosition().isBackPosition() ? "InsideFold" : "UnderFold");
}

void SimpleActorSilhouette::OnLateStep() {
  GameActor* actor = m_GameActor.Get();
  engine::SpriteRenderer* to = m_SpriteRenderer.Get();
  engine::SpriteRenderer* from = m_RefSpriteRenderer.Get();
  if (!actor || !to || !from || !actor->IsVisibleByCamera(false)) {
    FadeOut();
    return;
  }
  // Placing happens only while the fader is turned in, so a double that is fading out stays where
  // it was last put.
  if (fadingIn()) {
    if (m_Layer >= 0 && to->gameObject()->layer != m_Layer) to->gameObject()->layer = m_Layer;
    const MapTransform* m = actor->mapTransform();
    engine::Transform& t = to->transform();
    const engine::Transform& ref = from->transform();
    const engine::Vector3 p = ref.position();
    if (m && m->mapPosition().isBackPosition()) {
      // Starts at -1 so that a lookup that sets no fold fails the range test below, and the double
      // is parked out of the way instead of indexing the folds.
      int fold = -1;
      const engine::Vector2 seen = MapUtils::GetPaperVisualPosition(m->mapPosition(), fold);
      PaperSheet* sheet = MapUtils::GetPaperSheetByNodePosition(seen);
      const PaperSheetCollisions* collisions = sheet ? sheet->collisions() : nullptr;
      if (fold < 0 || !collisions || fold >= int(collisions->visualCollisionFolds->size())) {
        t.SetPosition({kParked, kParked, 0});
      } else {
        // Mirroring across a line at angle a equals a flip in x followed by a turn of 2a - pi. An
        // upright fold, a = pi/2, gives 0: the flip alone. At a = 3pi/4 the turn is pi/2. With
        // debug set the authored rotation, in radians, is used instead.
        if (!debug) rotation = 2 * (*collisions->visualCollisionFolds)[size_t(fold)].foldAngle() - engine::Mathf::kPi;
        // Half the turn is the direction square to the fold, and e is the length of the half-cell
        // step (0.5, 0.5) along it. For an upright fold h = 0 and e = 0.5, which shifts by (0.5,
        // 0); for a turn of pi/2, c, s and e are each about 0.707, which shifts by (0.5, 0.5).
        const float h = rotation / 2, c = std::cos(h), s = std::sin(h), e = 0.5f * c + 0.5f * s;
        const engine::Vector2 shift = seen - engine::Vector2(m->mapPosition().nodePosition) -
                                      SideOffset(WorldSide::Back) + engine::Vector2(c * e, s * e);
        t.SetPosition({p.x + shift.x, p.y + shift.y, p.z});
        // In a mirror image the actor's own turn runs the other way, hence the inverse here and
        // the opposite flipX below; changing one without the other breaks the reflection.
        t.SetRotation(ref.rotation().Inverse() * engine::Quaternion::AboutZ(rotation * engine::Mathf::kRad2Deg));
        to->flipX = !from->flipX;
      }
    } else {
      // An actor not on the back needs no mirroring: taking its side's offset away brings the
      // double to the matching place on the paper. Without a map transform it counts as on the
      // paper and is not shifted.
      const engine::Vector2 offset = SideOffset(m ? m->mapPosition().worldSide : WorldSide::Paper);
      t.SetPosition({p.x - offset.x, p.y - offset.y, p.z});
      t.SetRotation(ref.rotation());
      to->flipX = from->flipX;
    }
    t.localScale = ref.lossyScale();
  }
  // While the reverse map shows, this double is hidden even in high contrast; the character's
  // double follows a different rule.
  if (HighContrast() && !ReverseShowing()) {
    SetSilhouetteColor(*to);
    FadeIn();
  } else {
    FadeOut();
  }
}

// ---- Pushables ------------------------------------------------------------------------------------

void PushableActorSilhouette::OnLateStep() {
  PushableActor* pushable = m_PushableActor.Get();
  engine::SpriteRenderer* to = m_SpriteRenderer.Get();
  if (!pushable || !to || !pushable->IsVisibleByCamera(false)) {
    FadeOut();
    return;
  }
  if (fadingIn()) {
    // Boulders alone change layer as they go, by how visible their mimic's back is: a back alpha
    // of 0.6 puts the double on the UI layer, while 0.5 exactly, or no mimic, leaves it under the
    // fold.
    if (dynamic_cast<BoulderActor*>(pushable)) {
      const ActorMimic* mimic = pushable->mimicReference();
      SetLayer(*to->gameObject(), mimic && mimic->backAlpha() > 0.5f ? "UI" : GameActor::kUnderFoldLayerName);
    }
    FollowSprite();
  }
  if (HighContrast() && !ReverseShowing()) {
    SetSilhouetteColor(*to);
    FadeIn();
  } else {
    FadeOut();
  }
}

// ---- The character --------------------------------------------------------------------------------

void PlayerActorSilhouette::SuscribeAnimators() {
  // The character's picture is taken when its animation controller announces new values, not at
  // the global late update. Without a player or controller nothing is subscribed.
  PlayerActor* player = m_PlayerActor.Get();
  PlayerAnimationController* animation = player ? player->animationController() : nullptr;
  if (!animation || !m_AnimationSubscription.Empty()) return;
  m_AnimationSubscription.Add(animation->onUpdateAnimationValues, [this] { OnUpdateAnimationValues(); });
}

void PlayerActorSilhouette::UnsuscribeAnimators() { m_AnimationSubscription.Clear(); }

void PlayerActorSilhouette::OnUpdateAnimationValues() {
  engine::SpriteRenderer* to = m_SpriteRenderer.Get();
  engine::SpriteRenderer* from = m_RefSpriteRenderer.Get();
  if (to && from) CopySprite(*to, *from);
}

void PlayerActorSilhouette::OnLateStep() {
  engine::SpriteRenderer* to = m_SpriteRenderer.Get();
  engine::SpriteRenderer* from = m_RefSpriteRenderer.Get();
  if (!m_PlayerActor.Get() || !to || !from) {
    FadeOut();
    return;
  }
  // The character is made as its level loads, after that load's notice: its frame is taken here
  // too until the next level's load hands it the animation's updates.
  if (!m_Subscribed) CopySprite(*to, *from);
  // Unlike the other doubles, this one is moved on every step whichever way its fader is turned,
  // and without asking whether the camera sees the actor. Its scale is left as authored.
  to->transform().SetPosition(from->transform().position());
  to->transform().SetRotation(from->transform().rotation());
  to->flipX = from->flipX;
  // Either condition is enough here: the reverse map brings out the character's double even
  // without high contrast.
  if (HighContrast() || ReverseShowing()) {
    SetSilhouetteColor(*to);
    FadeIn();
  } else {
    FadeOut();
  }
}
