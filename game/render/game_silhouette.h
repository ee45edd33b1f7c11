#pragma once
// Silhouettes: a copy of an actor's sprite in a flat colour, faded in while the player's high
// contrast setting is on, so actors read against the paper. GameSilhouette follows the gameplay
// levels (it takes its sprite source once one has loaded and lets go as it unloads); the kinds:
// SimpleActorSilhouette follows any actor, also one on the back of the paper seen through a flap
// (mirrored with the flap; parked far away when no flap shows it); PushableActorSilhouette follows
// a pushable (a boulder's on the "UI" layer while its back copies show); PlayerActorSilhouette
// follows the character, and shows while the reverse view does too.
// The colours are the menus' silhouette table (SilhouetteColors, bound by the menu manager): a
// silhouette names its entry by index.

#include "engine/base/object.h"
#include "engine/base/subscriptions.h"
#include "engine/math/color.h"
#include "engine/scene/component.h"
#include "game/core/bound_interface.h"

namespace engine {
template <class C>
class Fields;
class SpriteRenderer;
}  // namespace engine
class GameActor;
class LevelManager;
class PlayerActor;
class PushableActor;
class RenderFading;

// The silhouette colour table (entries: a name and a colour), held by the menus.
class SilhouetteColors : public BoundInterface<SilhouetteColors> {
 public:
  virtual int silhouetteColorCount() const = 0;
  // The colour of entry `index`, which lies within the table.
  virtual engine::Color GetSilhouetteColor(int index) const = 0;

 protected:
  ~SilhouetteColors() = default;
};

class GameSilhouette : public engine::Component {
  PF_OBJECT(GameSilhouette, engine::Component)

 public:
  static void DeclareFields(engine::Fields<GameSilhouette>& f);

  // Authored: the entry of the silhouette colour table, and the fader of the silhouette's sprite.
  int m_SilohuetteInfo = 0;
  engine::Ref<RenderFading> m_RenderFading;
  // The colour when the table has no entry `m_SilohuetteInfo` (said once per silhouette).
  static constexpr engine::Color kMissingColor{0.1f, 0.1f, 0.12f, 1};

  // Sets the renderer's red, green and blue, keeping its alpha.
  static void SetSilhouetteColor(engine::SpriteRenderer& renderer, engine::Color color);
  // The same with the table's colour at m_SilohuetteInfo.
  void SetSilhouetteColor(engine::SpriteRenderer& renderer);
  engine::Color silhouetteColor();
  // The sprite source is followed between a gameplay level's load and its unload.
  bool isFollowingSprite() const { return m_Subscribed; }

 protected:
  void Awake() override;
  void OnDestroy() override;
  void LateUpdate() override { OnLateStep(); }

  virtual void OnAfterLoadGameplayLevel();
  virtual void OnUnloadLevel();
  virtual void SuscribeAnimators() = 0;
  virtual void UnsuscribeAnimators() = 0;
  virtual void OnLateStep() = 0;
  virtual void OnUpdateAnimationValues() = 0;

  static bool HighContrast();
  static bool ReverseShowing();
  void FadeIn();
  void FadeOut();
  bool fadingIn() const;

  bool m_Subscribed = false;
  bool m_ReportedMissingColor = false;

 private:
  engine::Ref<LevelManager> m_Levels;
  engine::Subscriptions m_LoadSubscription{this};  // until the first gameplay level has loaded
  engine::Subscriptions m_UnloadSubscription{this};  // from then on
};

// Follows its sprite through the global late update.
class LateUpdateSilhouette : public GameSilhouette {
  PF_OBJECT(LateUpdateSilhouette, GameSilhouette)

 public:
  static void DeclareFields(engine::Fields<LateUpdateSilhouette>& f);
  engine::Ref<engine::SpriteRenderer> m_RefSpriteRenderer;
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;

 protected:
  void SuscribeAnimators() override;
  void UnsuscribeAnimators() override;
  void OnUpdateAnimationValues() override;
  // The silhouette takes the reference sprite's world position and rotation, and its world scale as
  // its own local scale.
  void FollowSprite();

 private:
  engine::Subscriptions m_LateUpdate{this};
};

class SimpleActorSilhouette : public LateUpdateSilhouette {
  PF_OBJECT(SimpleActorSilhouette, LateUpdateSilhouette)

 public:
  static void DeclareFields(engine::Fields<SimpleActorSilhouette>& f);
  engine::Ref<GameActor> m_GameActor;
  float rotation = 0;  // radians: the flap's turn, rewritten each frame unless `debug`
  bool debug = false;
  int layer() const { return m_Layer; }
  // Where a back-side actor seen through no flap is parked.
  static constexpr float kParked = 1000;

 protected:
  void Start() override;
  void OnLateStep() override;

 private:
  int m_Layer = -1;
};

class PushableActorSilhouette : public LateUpdateSilhouette {
  PF_OBJECT(PushableActorSilhouette, LateUpdateSilhouette)

 public:
  static void DeclareFields(engine::Fields<PushableActorSilhouette>& f);
  engine::Ref<PushableActor> m_PushableActor;

 protected:
  void OnLateStep() override;
};

class PlayerActorSilhouette : public GameSilhouette {
  PF_OBJECT(PlayerActorSilhouette, GameSilhouette)

 public:
  static void DeclareFields(engine::Fields<PlayerActorSilhouette>& f);
  engine::Ref<PlayerActor> m_PlayerActor;
  // The silhouette's sprite, and the character's (its animation's) sprite.
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::Ref<engine::SpriteRenderer> m_RefSpriteRenderer;

 protected:
  void SuscribeAnimators() override;
  void UnsuscribeAnimators() override;
  void OnLateStep() override;
  void OnUpdateAnimationValues() override;

 private:
  engine::Subscriptions m_AnimationSubscription{this};
};
