#pragma once
// Sprite atlases and section planes. LoadSpriteAtlas keeps an atlas (packed when read, see
// engine/render/sprite_atlas.h) out of memory until authored triggers ask for it: loaded, it answers
// the late-bound sprites that asked for its tag, shows its cells on the listed sprite renderers and
// runs the listed animators; unloaded, it releases the atlas, stops the animators and gives the
// renderers their first sprites back. ScalePlaneToFitLevelSectionSide stretches a plane 10 units
// across over its section's rectangle.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/base/subscriptions.h"
#include "engine/render/sprite_atlas.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class SpriteAnimator;
class SpriteRenderer;
struct Sprite;
}  // namespace engine

class LevelSectionSide;

class LoadSpriteAtlas : public engine::Component {
  PF_OBJECT(LoadSpriteAtlas, engine::Component)

 public:
  std::string spriteAtlasReference;  // the atlas file (data path)
  std::string spriteAtlasTag;
  std::vector<engine::Ref<engine::SpriteAnimator>> animators;
  std::vector<engine::Ref<engine::SpriteRenderer>> spriteRenderers;
  bool atlasActive = false;

  void LoadAssets();
  void UnloadAssets();
  const engine::SpriteAtlas* spriteAtlas() const { return m_SpriteAtlas; }
  size_t callbackCount() const { return m_Callbacks.size(); }
  void UpdateCallbacks(const std::string& tag, const engine::SpriteAtlasManager::Callback& callback);

  static void DeclareFields(engine::Fields<LoadSpriteAtlas>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::Routine LoadAssetAtlas();
  void OnAtlasActive();
  void OnAtlasInactive();

  const engine::SpriteAtlas* m_SpriteAtlas = nullptr;
  std::vector<std::pair<engine::Ref<engine::SpriteRenderer>, const engine::Sprite*>> m_DefaultSprites;
  std::vector<engine::SpriteAtlasManager::Callback> m_Callbacks;
  std::vector<std::unique_ptr<engine::SpriteAtlas>> m_SpriteAtlasHandles;
  engine::Subscriptions m_Subscriptions{this};
};

class ScalePlaneToFitLevelSectionSide : public engine::Component {
  PF_OBJECT(ScalePlaneToFitLevelSectionSide, engine::Component)

 public:
  engine::Ref<LevelSectionSide> sectionSide;
  float zPosition = 10;
  void Resize();
  static void DeclareFields(engine::Fields<ScalePlaneToFitLevelSectionSide>& f);

 protected:
  void Awake() override;
  void Start() override;
};
