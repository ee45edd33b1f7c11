#pragma once
// The mimic copiers: each copied child of a mimic (a MimicSubObject) carries one copier per
// visual component of the reference child it mirrors, and every frame the copier brings the copy's
// twin up to the reference component: only what its flags select (an options component on the
// reference child narrows them), and everything on its first copy. Copiers register statically,
// one per component type (PF_REGISTER_MIMIC_COPIER in the copier's source); MimicUtils finds the
// copier of a component's exact type, and a type without one is skipped (said once per type).

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/base/type_registry.h"
#include "engine/math/color.h"
#include "engine/math/quaternion.h"
#include "engine/math/vector3.h"
#include "engine/render/material.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
class LineRenderer;
class MeshRenderer;
class SortingGroup;
class SpriteMask;
class SpriteRenderer;
class Transform;
}  // namespace engine

class MimicSubObject;
class MimicObject;

// What the sub-object drives: copy now, and bind to a sub-object.
class IMimicComponent {
 public:
  virtual void Mimic() = 0;
  virtual void SetUp(MimicSubObject& owner) = 0;

 protected:
  ~IMimicComponent() = default;
};

// The registry of copiers and the three layers the copies use.
class MimicUtils {
 public:
  struct Registration {
    const engine::TypeInfo* componentType;
    const engine::TypeInfo* mimicComponentType;
  };
  // Adds a copier; a second one for the same component type is refused with an error.
  static bool Register(const engine::TypeInfo& componentType, const engine::TypeInfo& mimicComponentType);
  // The copier of exactly this type, or null.
  static const engine::TypeInfo* GetMimicComponentType(const engine::TypeInfo& componentType);
  static const std::vector<Registration>& registrations();
  // Says once per type that components of it are not copied.
  static void ReportSkipped(const engine::TypeInfo& componentType, std::string_view objectName);

  static int defaultLayer();
  static int invisibleLayer();
  static int uiLayer();
};

#define PF_REGISTER_MIMIC_COPIER(ComponentType, CopierType) \
  static const bool kMimicCopier_##CopierType =             \
      MimicUtils::Register(::engine::TypeOf<ComponentType>(), ::engine::TypeOf<CopierType>());

// The options component authors put on a reference child to narrow what is copied.
class MimicOptionsBase : public engine::Component {
  PF_OBJECT(MimicOptionsBase, engine::Component)

 public:
  // The copier type the options are for.
  virtual const engine::TypeInfo& copierType() const = 0;
  virtual int mimicFlags() const { return m_MimicFlags; }
  int m_MimicFlags = 0;
};

// The untyped half of every copier.
class MimicComponentBase : public engine::Component, public IMimicComponent {
  PF_OBJECT(MimicComponentBase, engine::Component)

 public:
  void Mimic() override;
  void SetUp(MimicSubObject& owner) override;
  bool initialized() const { return m_Initialized; }
  // The flags the next copy uses: the options' when the reference child has some, else the default.
  int mimicFlags() const;
  virtual int defaultFlags() const = 0;

 protected:
  virtual void OnMimic(bool forceAll) = 0;
  // Finds the reference component and makes sure the copy has its twin; true when both exist.
  virtual bool Validate() = 0;
  // The copy this copier works for, the reference's side alphas and the section of a back copy.
  const MimicObject* mimicObject() const;
  void SetReferenceBoundsDirty() const;

  MimicSubObject* m_MimicSubObject = nullptr;
  const MimicOptionsBase* m_MimicOptions = nullptr;
  bool m_Initialized = false;
  bool m_ForceNextMimicEval = true;
};

// A copier of components of type T: its own twin and the reference child's component.
template <class T>
class MimicComponent : public MimicComponentBase {
 public:
  T* component() const { return m_Component; }
  T* refComponent() const { return m_RefComponent; }

 protected:
  bool Validate() override;
  T* m_Component = nullptr;
  T* m_RefComponent = nullptr;
};

class MimicTransform : public MimicComponentBase {
  PF_OBJECT(MimicTransform, MimicComponentBase)

 public:
  enum MimicFlags { None = 0, Layer = 1, Scale = 2, Position = 4, Rotation = 8, Everything = 15 };
  int defaultFlags() const override { return Everything; }
  // The reference child's layer when Layer is selected, else 0.
  int mimicLayer() const;

 protected:
  void OnMimic(bool forceAll) override;
  bool Validate() override;

 private:
  engine::GameObject* m_RefObject = nullptr;
  engine::Vector3 m_LastScale{0, 0, 0};
  engine::Vector3 m_LastPosition{0, 0, 0};
  engine::Quaternion m_LastRotation{0, 0, 0, 0};
};

class MimicSpriteRenderer : public MimicComponent<engine::SpriteRenderer> {
  PF_OBJECT(MimicSpriteRenderer, MimicComponentBase)

 public:
  enum MimicFlags {
    None = 0,
    ComponentEnableState = 1,
    Sprite = 2,
    Material = 4,
    Color = 8,
    Flip = 16,
    DrawMode = 32,
    Mask = 64,
    RenderingOrder = 128,
    Default = 187,
    Everything = 255
  };
  int defaultFlags() const override { return Everything; }

 protected:
  void OnMimic(bool forceAll) override;

 private:
  engine::Color m_LastColor{0, 0, 0, 0};
  std::optional<engine::MaterialPropertyBlock> m_PropertyBlock;
};

class MimicSpriteMask : public MimicComponent<engine::SpriteMask> {
  PF_OBJECT(MimicSpriteMask, MimicComponentBase)

 public:
  enum MimicFlags {
    None = 0,
    ComponentEnableState = 1,
    Sprite = 2,
    AlphaCutOff = 4,
    RenderingOrder = 8,
    Everything = 15
  };
  int defaultFlags() const override { return Everything; }

 protected:
  void OnMimic(bool forceAll) override;
};

class MimicSortingGroup : public MimicComponent<engine::SortingGroup> {
  PF_OBJECT(MimicSortingGroup, MimicComponentBase)

 public:
  enum MimicFlags { None = 0, SortingLayer = 1, OrderInLayer = 2, Everything = 3 };
  int defaultFlags() const override { return Everything; }

 protected:
  void OnMimic(bool forceAll) override;
};

class MimicLineRenderer : public MimicComponent<engine::LineRenderer> {
  PF_OBJECT(MimicLineRenderer, MimicComponentBase)

 public:
  enum MimicFlags { None = 0, Positions = 1, Sorting = 2, Materials = 4, Everything = 7 };
  int defaultFlags() const override { return Everything; }

 protected:
  void OnMimic(bool forceAll) override;
};

// Meshes: the authored outline (or, on the first copy, a mesh filled by code), tinted by the side's
// alpha like a sprite.
class MimicMeshRenderer : public MimicComponent<engine::MeshRenderer> {
  PF_OBJECT(MimicMeshRenderer, MimicComponentBase)

 public:
  enum MimicFlags {
    None = 0,
    ComponentEnableState = 1,
    Mesh = 2,
    Material = 4,
    Color = 8,
    RenderingOrder = 16,
    Everything = 31
  };
  int defaultFlags() const override { return Everything; }

 protected:
  void OnMimic(bool forceAll) override;

 private:
  engine::Color m_LastColor{0, 0, 0, 0};
};

// The authored options of each copier kind (there are none for line renderers).
template <class Copier>
class MimicOptions : public MimicOptionsBase {
 public:
  const engine::TypeInfo& copierType() const override { return engine::TypeOf<Copier>(); }
};

class MimicTransformOptions : public MimicOptions<MimicTransform> {
  PF_OBJECT(MimicTransformOptions, MimicOptionsBase)

 public:
  static void DeclareFields(engine::Fields<MimicTransformOptions>& f);
};
class MimicSpriteRendererOptions : public MimicOptions<MimicSpriteRenderer> {
  PF_OBJECT(MimicSpriteRendererOptions, MimicOptionsBase)

 public:
  static void DeclareFields(engine::Fields<MimicSpriteRendererOptions>& f);
};
class MimicSpriteMaskOptions : public MimicOptions<MimicSpriteMask> {
  PF_OBJECT(MimicSpriteMaskOptions, MimicOptionsBase)

 public:
  static void DeclareFields(engine::Fields<MimicSpriteMaskOptions>& f);
};
class MimicSortingGroupOptions : public MimicOptions<MimicSortingGroup> {
  PF_OBJECT(MimicSortingGroupOptions, MimicOptionsBase)

 public:
  static void DeclareFields(engine::Fields<MimicSortingGroupOptions>& f);
};
