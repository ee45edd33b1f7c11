#pragma once
// MimicsController: the one keeper of the mimics while play runs, on a persistent hidden object
// "[MimicsController]" made when play begins and destroyed when it ends. It holds one pool of
// copies per registered MimicReference and, late in every frame, first has each reference test
// its visibility and its pool decide and place its copies (the pre-mimic pass), then has every
// pool copy the references' visual state into them (the mimic pass), then steps the side fades.
// It is also what actors ask for a mimic reference their object was authored without.

#include <memory>
#include <utility>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/object.h"
#include "engine/scene/component.h"
#include "game/actors/actor_mimic.h"

class MimicReference;
class MimicObjectPool;

class MimicsController : public engine::Component, public ActorMimics {
  PF_OBJECT(MimicsController, engine::Component)

 public:
  static constexpr const char* kObjectName = "[MimicsController]";

  // Makes the persistent controller object (once) and returns its controller.
  static MimicsController* CreateInstance();
  static MimicsController* instance();
  // Destroys the controller's object, and with it every copy.
  static void DestroyInstance();

  engine::Event<> onPreMimicEvent;
  engine::Event<> onMimicEvent;

  // Registers a reference (once) with an empty pool.
  void AddMimicReference(MimicReference* reference);
  // Destroys the reference's copies and forgets it; nothing when it is not registered.
  void RemoveMimicReference(MimicReference* reference);
  size_t referenceCount() const { return m_MimicTable.size(); }
  // The pool of a registered reference, or null.
  MimicObjectPool* PoolOf(const MimicReference* reference) const;

  // The frame step (the late step): the pre-mimic pass, the mimic pass, the fades.
  void MimicStep(float dt);

  ActorMimic* MakeSureMimicReferenceExists(engine::GameObject& object, bool front, bool back) override;

  ~MimicsController() override;

 protected:
  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

 private:
  void Clear();

  std::vector<std::pair<engine::Ref<MimicReference>, std::unique_ptr<MimicObjectPool>>> m_MimicTable;
  static inline MimicsController* s_Instance = nullptr;
};
