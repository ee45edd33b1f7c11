#pragma once
// MimicReference: marks an object on the paper (an actor, a decoration) whose visual children are
// drawn into the paper's pictures through copies, the mimics: a front copy on the paper's front
// side, and a back copy for every flap of an active (or neighbouring) sheet that overlaps it,
// mirrored across the flap's fold line onto the back side, so the flap shows the object as the fold
// carries it. A copy's renderers carry its section's bit only (a back copy its flap's sheet's, a
// front copy the sheet it stands on's), so only that section's pictures draw it. The mimics
// controller keeps the copies; the reference says which are wanted (each side fading in or out over
// half a second when its flag changes), whether it is in the player camera's view (four points
// three cells round its node, then its bounds), and the rectangle it draws, measured when marked
// dirty and kept relative to the object.

#include "engine/base/object.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "game/actors/actor_mimic.h"
#include "game/map/map_transform.h"
#include "game/paper/paper_sheet.h"

namespace engine {
template <class C>
class Fields;
class GameObject;
}  // namespace engine

class MimicReference : public ActorMimic {
  PF_OBJECT(MimicReference, ActorMimic)

 public:
  static void DeclareFields(engine::Fields<MimicReference>& f);

  // Authored.
  bool mimicOnlyVisible = true;  // copies are made and updated only while in the player camera's view
  bool alwaysUpdateBounds = false;

  // Enabled and (copying even when out of view, or in view).
  bool isMimicking() const;
  MapTransform* mapTransform() const { return m_MapTransform.Get(); }
  engine::GameObject* visibleObject() const;
  PaperSheet* paperSheet() const { return m_PaperSheet.Get(); }
  bool isVisible() const { return m_Visible; }

  bool createFrontMimics() const override { return m_CreateFrontMimics; }
  void SetCreateFrontMimics(bool create) override;
  void SnapCreateFrontMimics(bool create) override;
  bool createBackMimics() const override { return m_CreateBackMimics; }
  void SetCreateBackMimics(bool create) override;
  float frontAlpha() const override { return m_FrontAlpha; }
  float backAlpha() const override { return m_BackAlpha; }
  // A side's copies are wanted while its flag is set or its alpha has not yet faded to 0.
  bool wantsFront() const { return m_CreateFrontMimics || m_FrontAlpha > 0; }
  bool wantsBack() const { return m_CreateBackMimics || m_BackAlpha > 0; }

  engine::Rect GetBoundsRect() const override;
  void SetBoundsDirty() override { m_BoundsDirty = true; }
  bool boundsDirty() const { return m_BoundsDirty; }
  // Measures the union of the enabled renderers under the visible object (zero when none).
  void CalculateBounds();
  // The visibility test the controller runs first each frame.
  void OnPreMimic();
  // One step of the running fades (the controller's, at the end of its frame step).
  void StepFades(float dt);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void Start() override;

 private:
  static void Fade(float& alpha, int direction, float dt);

  bool m_CreateFrontMimics = true;
  bool m_CreateBackMimics = true;
  engine::Ref<engine::GameObject> m_VisibleObject;

  engine::Ref<PaperSheet> m_PaperSheet;
  engine::Ref<MapTransform> m_MapTransform;
  bool m_Visible = false;
  bool m_BoundsDirty = false;
  engine::Rect m_BoundsRectCached;
  engine::Vector2 m_BoundsPositionCached;
  engine::Vector2 m_BoundsPositionOffsetCached;
  float m_BackAlpha = 0;
  float m_FrontAlpha = 0;
  // The fade running on each side: +1 in, -1 out, 0 none.
  int m_BackFade = 0;
  int m_FrontFade = 0;
};
