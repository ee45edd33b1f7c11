/*
 * Swaps listed sprite renderers between the sprites they had at wake-up and the cells of an atlas
 * read on demand, and separately scales a plane to its section's rectangle. Awake records the
 * first sprites and listens for atlas requests. LoadAssets starts a routine that reads the atlas
 * and hands it out; UnloadAssets puts the recorded sprites back and then frees it. The atlasActive
 * flag is set as the last step of loading and cleared as the last step of unloading, and both
 * entry points test it first.
 */
#include "game/render/load_sprite_atlas.h"

#include "engine/animation/sprite_animator.h"
#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/runtime/application.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_side.h"

PF_REGISTER_TYPE(LoadSpriteAtlas, "Project.LoadSpriteAtlas", engine::Component)
PF_REGISTER_TYPE(ScalePlaneToFitLevelSectionSide, "Project.ScalePlaneToFitLevelSectionSide", engine::Component)

void LoadSpriteAtlas::DeclareFields(engine::Fields<LoadSpriteAtlas>& f) {
  f.Add("spriteAtlasReference", &LoadSpriteAtlas::spriteAtlasReference)
      .Add("spriteAtlasTag", &LoadSpriteAtlas::spriteAtlasTag)
      .Add("animators", &LoadSpriteAtlas::animators)
      .Add("spriteRenderers", &LoadSpriteAtlas::spriteRenderers)
      .Method("LoadAssets", &LoadSpriteAtlas::LoadAssets)
      .Method("UnloadAssets", &LoadSpriteAtlas::UnloadAssets);
}

void LoadSpriteAtlas::Awake() {
  for (auto& a : animators)
    if (engine::SpriteAnimator* animator = a.Get()) animator->SetEnabled(false);
  // Taken before any swap, since a later load overwrites the renderers' sprites. A null sprite is
  // recorded too.
  for (auto& r : spriteRenderers)
    if (engine::SpriteRenderer* renderer = r.Get()) m_DefaultSprites.emplace_back(r, renderer->CurrentSprite());
  m_Subscriptions.Add(engine::SpriteAtlasManager::atlasRequested(),
                      [this](const std::string& tag, const engine::SpriteAtlasManager::Callback& callback) {
                        UpdateCallbacks(tag, callback);
                      });
}

void LoadSpriteAtlas::OnDestroy() {
  UnloadAssets();
  m_Subscriptions.Clear();
}

void LoadSpriteAtlas::UpdateCallbacks(const std::string&, const engine::SpriteAtlasManager::Callback& callback) {
  // Kept whatever the tag: every activation answers it again.
  m_Callbacks.push_back(callback);
  // A request made while the atlas is in gets its answer at once; an earlier one waits in the list
  // for OnAtlasActive.
  if (atlasActive && callback) callback(m_SpriteAtlas);
}

void LoadSpriteAtlas::LoadAssets() {
  if (!atlasActive) StartRoutine(LoadAssetAtlas(), this);
}

engine::Routine LoadSpriteAtlas::LoadAssetAtlas() {
  // The atlas is packed on the frame after the request, as a load finishing in the background is seen.
  co_await engine::NextFrame{};
  std::string file, error;
  std::unique_ptr<engine::SpriteAtlas> atlas;
  // If the path does not resolve or the load fails, atlas stays null. One error is logged and
  // atlasActive stays false, so a later LoadAssets tries again.
  if (engine::ResolveDataFile(engine::Application::dataPath(), spriteAtlasReference, file, error))
    atlas = engine::SpriteAtlas::Load(engine::Application::dataPath(), file, error);
  if (!atlas) {
    engine::Log::Error("Asset failed to load: {0} ({1})", spriteAtlasTag, error);
    co_return;
  }
  // The raw pointer stays good after the move below: only the ownership goes to the list, the
  // atlas itself keeps its address.
  m_SpriteAtlas = atlas.get();
  m_SpriteAtlasHandles.push_back(std::move(atlas));
  OnAtlasActive();
  atlasActive = true;
}

void LoadSpriteAtlas::OnAtlasActive() {
  for (auto& a : animators)
    if (engine::SpriteAnimator* animator = a.Get()) animator->SetEnabled(true);
  // A renderer shows the atlas's cell of the name it shows.
  for (auto& [r, sprite] : m_DefaultSprites) {
    engine::SpriteRenderer* renderer = r.Get();
    if (!renderer || !m_SpriteAtlas) continue;
    // A renderer that had no sprite is matched by its own spriteName instead. When the atlas has
    // no cell of that name, the renderer keeps what it shows.
    const std::string& name = sprite ? sprite->name : renderer->spriteName;
    if (const engine::Sprite* packed = m_SpriteAtlas->GetSprite(name)) renderer->SetSprite(packed);
  }
  for (const auto& callback : m_Callbacks)
    if (callback) callback(m_SpriteAtlas);
}

void LoadSpriteAtlas::UnloadAssets() {
  // Without an active atlas this does nothing, which lets OnDestroy call it in any state.
  if (!atlasActive) return;
  // The renderers let go of the atlas's cells before it goes.
  OnAtlasInactive();
  m_SpriteAtlasHandles.clear();
  atlasActive = false;
}

void LoadSpriteAtlas::OnAtlasInactive() {
  for (auto& a : animators)
    if (engine::SpriteAnimator* animator = a.Get()) animator->SetEnabled(false);
  // Matched through the recorded pairs, so a renderer that started without a sprite gets null
  // back.
  for (auto& [r, sprite] : m_DefaultSprites)
    if (engine::SpriteRenderer* renderer = r.Get()) renderer->SetSprite(sprite);
  m_SpriteAtlas = nullptr;
}

// ---- Plane --------------------------------------------------------------------------------------

void ScalePlaneToFitLevelSectionSide::DeclareFields(engine::Fields<ScalePlaneToFitLevelSectionSide>& f) {
  f.Add("sectionSide", &ScalePlaneToFitLevelSectionSide::sectionSide)
      .Add("zPosition", &ScalePlaneToFitLevelSectionSide::zPosition);
}

void ScalePlaneToFitLevelSectionSide::Awake() {
  transform().localPosition = {0, 0, zPosition};
  // An authored side wins; the search through the parents only fills an empty reference.
  if (!sectionSide) sectionSide = engine::Ref<LevelSectionSide>(gameObject()->GetComponentInParent<LevelSectionSide>());
}

void ScalePlaneToFitLevelSectionSide::Start() {
  if (sectionSide) Resize();
}

void ScalePlaneToFitLevelSectionSide::Resize() {
  LevelSectionSide* side = sectionSide.Get();
  LevelSection* section = side ? side->levelSection() : nullptr;
  if (!section) return;
  const engine::RectInt r = section->cameraRect();
  const float w = float(r.width), h = float(r.height);
  // The plane is 10 units across at scale 1, so a 40 by 20 rectangle gives the scale 4, 2, 2. The
  // height goes to both y and z.
  transform().localScale = {w / 10, h / 10, h / 10};
  transform().localPosition = {0, 0, zPosition};
}
