#pragma once
// Actors on the map tests' square level (sheet (-5, -5) to (5, 5), active): a box actor made in
// code on a node and side, with a footprint, a GUID and, when asked, a blocking map modifier.

#include <string>

#include "engine/scene/game_object.h"
#include "game/actors/actor_manager.h"
#include "game/actors/static_actor.h"
#include "game/map/map_modifier.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_point.h"
#include "game/paper/paper_sheet_ui.h"
#include "tests/game/map/square_map_test.h"

// An inactive object placed on a node and side, to be put together before it is activated: the
// actor wakes with its modifier beside it.
inline engine::GameObject* NewActorObject(const std::string& name, engine::Vector2Int node, WorldSide side,
                                          float rotation) {
  engine::GameObject* o = engine::GameObject::Create(name);
  o->SetActive(false);
  MapTransform* m = o->AddComponent<MapTransform>();
  m->SetMapPosition({node, side});
  m->SetRotationRounded(rotation);
  return o;
}

// A plain actor kind that is saved.
class SavedBoxActor : public GameActor {
  PF_OBJECT(SavedBoxActor, GameActor)

 public:
  bool ShouldSerialize() const override { return true; }
};

class ActorTestBed : public SquareMapTest {
 protected:
  template <class T = StaticActor>
  T* Box(const std::string& name, engine::Vector2Int node, WorldSide side = WorldSide::Paper,
         engine::RectInt footprint = {0, 0, 1, 1}, bool blocker = true, float rotation = 0) {
    engine::GameObject* o = NewActorObject(name, node, side, rotation);
    T* actor = o->AddComponent<T>();
    actor->SetGUIDString(name);
    actor->SetCollisionRect(footprint);
    if (blocker) o->AddComponent<MapModifier>()->SetIsBlocker(true);
    o->SetActive(true);
    return actor;
  }
  ActorManager& actors() const { return *GlobalManagers::actorManager(); }

  // The sheet's handle set, made once.
  PaperSheetUI* Handles() {
    PaperSheetUI* ui = sheet->gameObject()->GetComponent<PaperSheetUI>();
    if (!ui) {
      ui = sheet->gameObject()->AddComponent<PaperSheetUI>();
      Frame();
    }
    return ui;
  }
  // Commits a fold of the points as a release does (offsets, handles, the paper change), then the
  // late step of one frame rebuilds the map. An offset of (0, 0) unfolds.
  void Fold(std::initializer_list<int> points, engine::Vector2Int offset) {
    for (int p : points) {
      sheet->GetPointAt(p)->SetVisualPositionOffset(engine::Vector2(offset));
      sheet->GetPointAt(p)->SetGameplayPositionOffset(offset);
    }
    Handles()->RestoreStates();
    for (int p : points) GlobalManagers::paperManager()->NotifyChangePaperPoint(sheet, p);
    Frame();
  }
};
