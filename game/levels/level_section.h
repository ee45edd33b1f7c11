#pragma once
// LevelSection: the root of a section scene, holding the section's two sides. It finds its
// always-loaded handle (the LevelSectionReference named after its scene) and links to it; a
// section scene that no loaded level refers to unloads itself. Its geometry places the sides and
// the camera over the section's sheet.

#include "engine/math/rect_int.h"
#include "engine/math/vector2.h"
#include "engine/math/vector3.h"
#include "engine/scene/component.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSectionReference;
class LevelSectionSide;

class LevelSection : public engine::Component {
  PF_OBJECT(LevelSection, engine::Component)

 public:
  // The handle bearing this scene's name, looked up once found and then cached.
  LevelSectionReference* levelSectionReference();
  bool linked() { return levelSectionReference() != nullptr; }
  LevelSectionSide* frontSide() const;
  LevelSectionSide* backSide() const;

  // The handle's sheet rectangle; empty while unlinked.
  engine::RectInt cameraRect();
  // The cell at the middle of the rectangle: its minimum corner plus half its size, each half
  // rounded to the nearest whole cell with halves to even (width 5 adds 2, width 7 adds 4).
  engine::Vector2Int paperPosition();
  // From the paper position to the rectangle's centre, at the camera's distance from the paper.
  engine::Vector3 cameraOffset();
  engine::Vector2 cameraSize();

  void UpdateComponents();
  // Links to the handle; without one during play, the section scene unloads itself.
  void ValidateComponents();

  void SetSides(LevelSectionSide* front, LevelSectionSide* back);

  static void DeclareFields(engine::Fields<LevelSection>& f);

 protected:
  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDestroy() override;

 private:
  engine::Ref<LevelSectionSide> m_FrontSide;
  engine::Ref<LevelSectionSide> m_BackSide;
  engine::Ref<LevelSectionReference> m_LevelSectionReference;
};
