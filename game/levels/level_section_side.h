#pragma once
// LevelSectionSide: the front or the back face of a level section, in the section scene. It sits at
// the paper manager's offset for its face over the section's paper position, and follows the level
// manager's section sets with its own active flag: active while its section is active or
// neighbouring, with an event when that changes. It links the face's authored map graph
// (`m_PaperSideMap`) and finds its renderer as a `LevelSectionSideRenderer`, the base the render's
// `PaperSideRenderer` derives from.

#include <string>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/scene/component.h"
#include "game/levels/paper_side.h"

namespace engine {
template <class C>
class Fields;
}
class LevelSection;

// LevelSectionSideRenderer: what a side knows of the renderer that draws it into its sheet's
// textures. The render's side renderer derives from it, so the levels find it without reaching up.
class LevelSectionSideRenderer : public engine::Component {
  PF_OBJECT(LevelSectionSideRenderer, engine::Component)

 protected:
  LevelSectionSideRenderer() = default;
};

class LevelSectionSide : public engine::Component {
  PF_OBJECT(LevelSectionSide, engine::Component)

 public:
  PaperSide side() const { return m_PaperSide; }
  void SetSide(PaperSide side) { m_PaperSide = side; }
  LevelSection* levelSection() const;
  void SetLevelSection(LevelSection* section);
  bool active() const { return m_Active; }
  // The authored map graph of this face (a PaperSideMap, which the map folder knows), or null.
  engine::Component* map() const { return m_PaperSideMap.Get(); }
  void SetMap(engine::Component* map) { m_PaperSideMap = engine::Ref<engine::Component>(map); }

  // Stores the flag and raises `onChangeActiveState`, only when it changes.
  void ChangeActiveStatus(bool active);
  void UpdateComponents();
  // Places the side over its section's paper position at its face's offset; an unlinked side
  // of the current level that the level does not load is reported.
  void UpdatePositionToCurrent();

  // The renderer that draws this side into its sheet's textures (found on the side's object or
  // below it), null when there is none.
  LevelSectionSideRenderer* paperRenderer() const;

  // Called by the side's renderer around drawing it.
  void StartRendering(LevelSectionSideRenderer* renderer);
  void EndRendering(LevelSectionSideRenderer* renderer);

  engine::Event<> onChangeActiveState;

  static void DeclareFields(engine::Fields<LevelSectionSide>& f);

 protected:
  void Awake() override;
  void OnEnable() override;
  void Start() override;
  void OnDestroy() override;

 private:
  void OnActiveSectionChange();

  PaperSide m_PaperSide = PaperSide::Back;
  engine::Ref<LevelSection> m_LevelSection;
  engine::Ref<engine::Component> m_PaperSideMap;
  bool m_RelativeLevelAssets = false;
  bool m_Active = true;
  engine::Subscriptions m_Subscriptions{this};
};
