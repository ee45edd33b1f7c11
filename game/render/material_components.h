#pragma once
// Small authored helpers that write material values of decorations: a flicker of the "_Opacity" of
// some renderers' own materials, smoothed over the last few random draws, a per-renderer colour
// block so that sprites sharing a material keep their own colours, and a boulder's texture matrix
// handed to its sprite's shader. A helper that gives renderers their own material or property block
// owns it and hands the renderer back its shared one when it goes.

#include <memory>
#include <vector>

#include "engine/base/object.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {
class Drawable;
class SpriteRenderer;
template <class C>
class Fields;
}  // namespace engine

class ShaderFlicker : public engine::Component {
  PF_OBJECT(ShaderFlicker, engine::Component)

 public:
  std::vector<engine::Ref<engine::Drawable>> renderers;
  float minIntensity = 0;
  float maxIntensity = 1;
  int smoothing = 5;  // samples in the running mean; below 1 counts as 1

  // The opacity last written: the mean of the samples kept.
  float opacity() const { return m_Count > 0 ? m_LastSum / float(m_Count) : 0; }
  // Empties the samples (as resetting the component while authoring does).
  void ResetSamples();
  // The materials it writes, one per listed renderer that exists.
  size_t materialCount() const { return m_Materials.size(); }

  static void DeclareFields(engine::Fields<ShaderFlicker>& f);

 protected:
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  struct OwnMaterial {
    engine::Ref<engine::Drawable> renderer;
    const engine::Material* shared = nullptr;  // the renderer's material before it got its own
    std::unique_ptr<engine::Material> own;
  };
  // A ring of the last samples: m_Count of them from m_Head on.
  std::vector<float> m_Samples;
  size_t m_Head = 0, m_Count = 0;
  float m_LastSum = 0;
  std::vector<OwnMaterial> m_Materials;
};

// Gives its sprite renderer a property block with the renderer's "_Color" when it starts.
class ColorGPUInstancingSupport : public engine::Component {
  PF_OBJECT(ColorGPUInstancingSupport, engine::Component)

 public:
  const engine::MaterialPropertyBlock& block() const { return m_Block; }

 protected:
  void Start() override;
  void OnDestroy() override;

 private:
  engine::Ref<engine::SpriteRenderer> m_SpriteRenderer;
  engine::MaterialPropertyBlock m_Block;
};

class BoulderActor;

// On a visual child of a boulder: each frame its renderer's block (the values it already had, if
// any) gets the boulder's texture matrix as "_RotationMatrix", and, for a sprite, its cell's
// texture rectangle as "_SpriteRect", which the rolling sprite shader turns the picture by.
class BoulderRotatingMaterial : public engine::Component {
  PF_OBJECT(BoulderRotatingMaterial, engine::Component)

 public:
  engine::Ref<engine::Drawable> m_Renderer;  // authored; else the object's own
  static int BoulderMatrixShaderID();

  BoulderActor* boulder() const;
  const engine::MaterialPropertyBlock& block() const { return m_MaterialPropertyBlock; }
  static void DeclareFields(engine::Fields<BoulderRotatingMaterial>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Update() override;
  void OnDisable() override;

 private:
  engine::Ref<BoulderActor> m_BoulderActor;
  engine::MaterialPropertyBlock m_MaterialPropertyBlock;
};
