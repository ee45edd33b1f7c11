#pragma once
// Section and visibility filters: small components that say which sections a side's renderers
// belong to and stop work on sheets the player does not see.
//   OnlyRenderInLevelSection          every renderer below it: its section's bit only
//   OnlyRenderInVisibleLevelSections  its renderers: a bit per section whose sheet they overlap
//   OnlyActiveWithPaperVisibility     its object: active while its sheet is seen
//   DisableParticlesWithPaperVisibility  its particles: playing while its sheet is seen
//   DisableComponentsWhenNotVisible   a list of components: enabled while its renderer is
//   DisableSpriteSkin                 the skins below it: deforming while its section is active
//   EnableSpriteSkinOnRender          its skin: deforming while a camera sees its renderer
// The section bit is 1 << (section index & 31): a level tells at most 32 sections apart.

#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/bounds.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class Drawable;
class ParticleSystem;
class SpriteSkin;
}  // namespace engine

class LevelSectionSide;
class LevelSectionReference;
class PaperSheet;

// The rendering-layer bit of the section at that index (none for -1).
uint32_t SectionRenderingLayerBit(int index);

class OnlyRenderInLevelSection : public engine::Component {
  PF_OBJECT(OnlyRenderInLevelSection, engine::Component)

 public:
  int index() const { return m_Index; }
  bool isDirty() const { return m_ComponentsDirty; }
  void UpdateComponents();
  void ValidateInstance();
  void UpdateLayerMasks();
  void SetComponentsDirty() { m_ComponentsDirty = true; }

 protected:
  void OnEnable() override { UpdateComponents(); }
  void Start() override;

 private:
  std::vector<engine::Ref<engine::Drawable>> m_Renderers;
  engine::Ref<LevelSectionSide> m_LevelSectionSide;
  int m_Index = -1;
  bool m_ComponentsDirty = true;
};

class OnlyRenderInVisibleLevelSections : public engine::Component {
  PF_OBJECT(OnlyRenderInVisibleLevelSections, engine::Component)

 public:
  const engine::Bounds& bounds() const { return m_Bounds; }

 protected:
  void Start() override;

 private:
  engine::Ref<LevelSectionSide> m_LevelSectionSide;
  engine::Bounds m_Bounds;
};

// The shared half of the two visibility filters: the sheet of its side, heard while it lives.
class PaperVisibilityFilter : public engine::Component {
  PF_OBJECT(PaperVisibilityFilter, engine::Component)

 public:
  bool visible() const { return m_Visible; }
  PaperSheet* paperSheet() const { return m_PaperSheet.Get(); }
  void CheckPaperSheet(PaperSheet* sheet, int pointIndex);

 protected:
  // Finds the sheet and subscribes; false (reported) outside a section side.
  bool ValidateComponents(const char* what);
  virtual void OnVisibilityChanged() = 0;
  void OnDestroy() override;

  bool m_Visible = false;

 private:
  engine::Ref<PaperSheet> m_PaperSheet;
  engine::Subscriptions m_Subscriptions{this};
};

class OnlyActiveWithPaperVisibility : public PaperVisibilityFilter {
  PF_OBJECT(OnlyActiveWithPaperVisibility, PaperVisibilityFilter)

 protected:
  void Start() override;
  void OnVisibilityChanged() override;

 private:
  bool m_Started = false;
};

class DisableParticlesWithPaperVisibility : public PaperVisibilityFilter {
  PF_OBJECT(DisableParticlesWithPaperVisibility, PaperVisibilityFilter)

 protected:
  void Awake() override;
  void OnVisibilityChanged() override;

 private:
  engine::Ref<engine::ParticleSystem> m_ParticleSystem;
};

class DisableComponentsWhenNotVisible : public engine::Component {
  PF_OBJECT(DisableComponentsWhenNotVisible, engine::Component)

 public:
  std::vector<engine::Ref<engine::Component>> components;
  bool isVisible = false;
  static void DeclareFields(engine::Fields<DisableComponentsWhenNotVisible>& f);

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Drawable> m_Renderer;
};

class DisableSpriteSkin : public engine::Component {
  PF_OBJECT(DisableSpriteSkin, engine::Component)

 public:
  bool skinsEnabled() const { return m_Enabled; }
  void UpdateComponents();
  void OnChangeActiveSection();
  void EnableSpriteSkins(bool on);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<LevelSectionReference> m_LevelSection;
  std::vector<engine::Ref<engine::SpriteSkin>> m_SpriteSkins;
  bool m_Enabled = false;
  engine::Subscriptions m_Subscriptions{this};
};

class EnableSpriteSkinOnRender : public engine::Component {
  PF_OBJECT(EnableSpriteSkinOnRender, engine::Component)

 protected:
  void Awake() override;
  void Update() override;

 private:
  engine::Ref<engine::Drawable> m_Renderer;
  engine::Ref<engine::SpriteSkin> m_SpriteSkin;
};
