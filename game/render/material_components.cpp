/*
 * Writes shader values for decorations through materials or property blocks that the components
 * own. ShaderFlicker gives each listed renderer a copy of its material and writes a running mean
 * of random samples into it each frame. The other two point a renderer at a block held inside the
 * component: one fills it once at start, the other refreshes it each frame from the boulder above
 * it. Since renderers hold plain pointers to this storage, each component takes its own pointer
 * back when it is disabled or destroyed.
 */
#include "game/render/material_components.h"

#include <algorithm>

#include "engine/render/shader_property.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/pushable_actor.h"
#include "game/render/decor_random.h"

PF_REGISTER_TYPE(ShaderFlicker, "Project.ShaderFlicker", engine::Component)
PF_DEFINE_TYPE(ColorGPUInstancingSupport, "Project.ColorGPUInstancingSupport", engine::Component)
PF_REGISTER_TYPE(BoulderRotatingMaterial, "Project.BoulderRotatingMaterial", engine::Component)

void ShaderFlicker::DeclareFields(engine::Fields<ShaderFlicker>& f) {
  f.Add("renderers", &ShaderFlicker::renderers)
      .Add("minIntensity", &ShaderFlicker::minIntensity)
      .Add("maxIntensity", &ShaderFlicker::maxIntensity)
      .Add("smoothing", &ShaderFlicker::smoothing);
}

void ShaderFlicker::ResetSamples() {
  m_Head = m_Count = 0;
  m_LastSum = 0;
}

void ShaderFlicker::Start() {
  // At least one slot, so the modulo in Update never divides by zero. The non-empty buffer also
  // tells Update that Start has run.
  m_Samples.assign(size_t(std::max(smoothing, 1)), 0.0f);
  ResetSamples();
  m_Materials.clear();
  for (const engine::Ref<engine::Drawable>& ref : renderers) {
    engine::Drawable* renderer = ref.Get();
    if (!renderer) continue;
    OwnMaterial entry;
    entry.renderer = renderer;
    entry.shared = renderer->material;
    // Copying the material keeps the opacity writes away from other renderers that share it. The
    // copy lives on the heap, so the pointer given to the renderer holds while the list grows.
    entry.own = renderer->material ? std::make_unique<engine::Material>(*renderer->material)
                                   : std::make_unique<engine::Material>();
    renderer->material = entry.own.get();
    m_Materials.push_back(std::move(entry));
  }
}

void ShaderFlicker::Update() {
  if (m_Samples.empty()) return;  // not started yet
  const size_t capacity = m_Samples.size();
  // Makes room by dropping the oldest sample from the ring and from the sum. With 5 slots, head 3
  // and count 5, slot 3 is dropped, leaving head 4 and count 4; the new sample then goes to (4 +
  // 4) % 5 = 3, the slot just freed.
  while (m_Count >= capacity) {
    m_LastSum -= m_Samples[m_Head];
    m_Head = (m_Head + 1) % capacity;
    --m_Count;
  }
  // A maximum authored below the minimum is raised to it, so the range is never reversed.
  const float sample = DecorRandom::Range(minIntensity, std::max(minIntensity, maxIntensity));
  m_Samples[(m_Head + m_Count) % capacity] = sample;
  ++m_Count;
  m_LastSum += sample;
  static const int kOpacity = engine::ShaderProperty::ToID("_Opacity");
  const float value = opacity();
  for (OwnMaterial& entry : m_Materials) entry.own->SetFloat(kOpacity, value);
}

void ShaderFlicker::OnDestroy() {
  // A renderer that outlives the flicker goes back to its shared material, never to a freed one.
  for (OwnMaterial& entry : m_Materials)
    if (engine::Drawable* renderer = entry.renderer.Get())
      if (renderer->material == entry.own.get()) renderer->material = entry.shared;
  // The copies are freed only after the loop above has taken them off the renderers.
  m_Materials.clear();
}

void ColorGPUInstancingSupport::Start() {
  m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();
  engine::SpriteRenderer* renderer = m_SpriteRenderer.Get();
  if (!renderer) return;
  static const int kColor = engine::ShaderProperty::ToID("_Color");
  // The colour is read once, here; later changes of the renderer's colour do not reach the block.
  m_Block.SetColor(kColor, renderer->color);
  // The sprite's texture is bound by the renderer's own draw (the sheet's texture lives on the
  // device), so the block carries the colour only.
  renderer->propertyBlock = &m_Block;
}

void ColorGPUInstancingSupport::OnDestroy() {
  // The test leaves alone a block that another component has set since.
  if (engine::SpriteRenderer* renderer = m_SpriteRenderer.Get())
    if (renderer->propertyBlock == &m_Block) renderer->propertyBlock = nullptr;
}

// ---- Boulder ------------------------------------------------------------------------------------

int BoulderRotatingMaterial::BoulderMatrixShaderID() {
  static const int s_BoulderMatrixShaderID = engine::ShaderProperty::ToID("_RotationMatrix");
  return s_BoulderMatrixShaderID;
}

void BoulderRotatingMaterial::DeclareFields(engine::Fields<BoulderRotatingMaterial>& f) {
  f.Add("m_Renderer", &BoulderRotatingMaterial::m_Renderer);
}

BoulderActor* BoulderRotatingMaterial::boulder() const { return m_BoulderActor.Get(); }

void BoulderRotatingMaterial::Awake() {
  m_BoulderActor = engine::Ref<BoulderActor>(gameObject()->GetComponentInParent<BoulderActor>());
  if (!m_Renderer) m_Renderer = engine::Ref<engine::Drawable>(GetComponent<engine::Drawable>());
}

// Drops values merged from another component's block during an earlier enabled spell.
void BoulderRotatingMaterial::OnEnable() { m_MaterialPropertyBlock.Clear(); }

void BoulderRotatingMaterial::OnDisable() {
  if (engine::Drawable* renderer = m_Renderer.Get())
    if (renderer->propertyBlock == &m_MaterialPropertyBlock) renderer->propertyBlock = nullptr;
}

void BoulderRotatingMaterial::Update() {
  engine::Drawable* renderer = m_Renderer.Get();
  const BoulderActor* actor = m_BoulderActor.Get();
  if (!renderer || !actor) return;
  // What another component put in the renderer's block is kept.
  if (renderer->propertyBlock && renderer->propertyBlock != &m_MaterialPropertyBlock)
    m_MaterialPropertyBlock = *renderer->propertyBlock;
  // Set after the copy above, which replaces the whole block and would wipe the matrix.
  m_MaterialPropertyBlock.SetMatrix(BoulderMatrixShaderID(), actor->boulderTextureMatrix.m);
  if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(renderer))
    if (const engine::Sprite* cell = sprite->CurrentSprite()) {
      static const int kSpriteRect = engine::ShaderProperty::ToID("_SpriteRect");
      const engine::Vector2 lo = cell->UvMin(), hi = cell->UvMax();
      // Sent as origin and size, not as two corners: a cell from (0.25, 0.5) to (0.5, 1) becomes
      // 0.25, 0.5, 0.25, 0.5.
      m_MaterialPropertyBlock.SetVector(kSpriteRect, lo.x, lo.y, hi.x - lo.x, hi.y - lo.y);
    }
  renderer->propertyBlock = &m_MaterialPropertyBlock;
}
