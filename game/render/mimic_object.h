#pragma once
// The copies behind the mimics. MimicObjectPool: the copies one reference owns, made when a frame
// needs more than it has and never fewer; each frame it decides how many are wanted (a front copy,
// a back copy per flap over the reference), hands them out in order, parks the surplus inactive,
// places them and has their copiers copy. MimicObject: a copy's root, placed by its own map
// transform on the front side or mirrored across one flap onto the back. MimicSubObject: a copied
// child with the copiers of its reference child's visual components; the tree is built once, when
// the copy is made, keeping only children that draw something a copier knows.

#include <vector>

#include "engine/base/object.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/levels/level_section_reference.h"
#include "game/levels/paper_side.h"
#include "game/map/map_transform.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine
class IMimicComponent;
class MimicReference;
class MimicTransform;
class PaperSheetCollisions;
class MimicObject;

class MimicSubObject : public engine::Component {
  PF_OBJECT(MimicSubObject, engine::Component)

 public:
  MimicObject* mimicObject() const { return m_MimicObject; }
  engine::GameObject* refObject() const { return m_RefObject.Get(); }
  const std::vector<MimicSubObject*>& subObjects() const { return m_SubObjects; }
  const std::vector<IMimicComponent*>& mimicComponents() const { return m_MimicComponents; }

  // Binds to the copy and the reference child and builds the copiers and the children; false when
  // the child is not worth copying.
  bool Initialize(MimicObject& copy, engine::GameObject& refObject);
  // Worth copying: not on the "UI" layer, and it or an active descendant has a component with a
  // copier.
  static bool IsRefObjectWorthMimiking(const engine::GameObject& refObject);
  // Puts every copied child's object on the invisible layer, or back on its reference's.
  void SetInvisibleLayer(bool invisible);
  void OnMimicSubObject();

  // Builds the copied children of `copyParent` for the children of `refParent` (the copy's and every
  // sub-object's step).
  static void BuildSubObjects(MimicObject& copy, engine::Transform& copyParent, const engine::Transform& refParent,
                              std::vector<MimicSubObject*>& out);

 private:
  MimicObject* m_MimicObject = nullptr;
  engine::Ref<engine::GameObject> m_RefObject;
  std::vector<MimicSubObject*> m_SubObjects;
  std::vector<IMimicComponent*> m_MimicComponents;
  MimicTransform* m_MimicTransform = nullptr;
};

class MimicObject : public engine::Component {
  PF_OBJECT(MimicObject, engine::Component)

 public:
  PaperSide paperSide() const { return m_PaperSide; }
  MimicReference* mimicReference() const { return m_MimicReference.Get(); }
  PaperSheetCollisions* paperSheetCollisions() const { return m_PaperSheetCollisions; }
  LevelSectionReference* levelSectionReference() const { return m_LevelSectionReference.Get(); }
  int visualFoldIndex() const { return m_VisualFoldIndex; }
  MapTransform* mapTransform() const { return m_MapTransform.Get(); }
  const std::vector<MimicSubObject*>& subObjects() const { return m_SubObjects; }

  void Bind(MimicReference& reference);
  void SetState(PaperSide side, PaperSheetCollisions* collisions, LevelSectionReference* section, int foldIndex);
  // Builds the sub-object tree from the reference's children.
  void Validate();
  // Places the copy: on the front side as the reference stands, or mirrored across its flap.
  void OnPreMimic();
  // Runs every copier, depth first.
  void OnMimic();
  void SetInvisibleLayer(bool invisible);

 protected:
  void Awake() override;

 private:
  PaperSide m_PaperSide = PaperSide::Front;
  engine::Ref<MimicReference> m_MimicReference;
  PaperSheetCollisions* m_PaperSheetCollisions = nullptr;
  engine::Ref<LevelSectionReference> m_LevelSectionReference;
  int m_VisualFoldIndex = -1;
  engine::Ref<MapTransform> m_MapTransform;
  std::vector<MimicSubObject*> m_SubObjects;
};

class MimicObjectPool {
 public:
  // The copies go under `parent` (the controller's object).
  MimicObjectPool(MimicReference& reference, engine::Transform* parent);
  ~MimicObjectPool();
  MimicObjectPool(const MimicObjectPool&) = delete;
  MimicObjectPool& operator=(const MimicObjectPool&) = delete;

  // Decides the copies wanted this frame, hands them out and places them.
  void OnPreMimic();
  // Copies into every copy, active or not.
  void OnMimic();
  // Destroys every copy.
  void Dispose();

  MimicReference* reference() const { return m_Reference.Get(); }
  int currentActorCount() const { return m_CurrentActorCount; }
  size_t copyCount() const { return m_MimicObjectList.size(); }
  MimicObject* copy(size_t index) const { return m_MimicObjectList[index].Get(); }
  // The grown polygon round the reference's bounds that a flap must touch to carry a copy.
  static constexpr float kFoldMargin = 0.314f;

 private:
  struct FoldState {
    PaperSheetCollisions* collisions;
    int foldIndex;
  };
  void CreateCopy();
  void Resize(int count);

  engine::Ref<MimicReference> m_Reference;
  engine::Ref<engine::GameObject> m_Parent;
  std::vector<engine::Ref<MimicObject>> m_MimicObjectList;
  int m_CurrentActorCount = 0;
  // The frame's cursor, shared by every pool: the next copy to hand out.
  static inline int s_CurrentActorIndex = 0;
  // Reused from frame to frame, by every pool in turn.
  static inline std::vector<FoldState> s_FoldStates;
  static inline std::vector<PaperSheetCollisions*> s_Collisions;
  static inline std::vector<engine::Vector2> s_Polygon;
};
