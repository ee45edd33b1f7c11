#pragma once
// ActorManager: the registry of the live actors of the loaded level scenes and their shared
// settings (the default move duration, the pause between a character's lines). Actors register
// when they are created and leave when they are destroyed during play; others find them by GUID,
// by type, by type on one sheet and by type among those the camera sees. It also captures every
// preservable actor's state into a level's save record and restores it.
//
// GameActorReference: how components name the actor they act on, by its GUID text, resolved on
// use through the registry (actors never hold each other in saved data).

#include <string>
#include <vector>

#include "game/actors/game_actor.h"
#include "game/core/guid.h"
#include "game/core/save_records.h"
#include "game/host/global_managers.h"
#include "game/levels/level_actors.h"
#include "game/paper/paper_sheet.h"

namespace engine {
template <class C>
class Fields;
}

class ActorManager : public GlobalManagers::Manager, public LevelActors {
  PF_OBJECT(ActorManager, GlobalManagers::Manager)

 public:
  static constexpr float kDefaultMovementDuration = 0.2f;
  static constexpr float kDefaultNPCDialogueCooldown = 0.75f;

  static void DeclareFields(engine::Fields<ActorManager>& f);

  float defaultMovementDuration() const { return m_DefaultMovementDuration; }
  float NPCDialogueCooldown() const { return m_NPCDialogueCooldown; }
  // The material file of the actors' fold-collision outlines ("" for the default material).
  const std::string& visualCollisionMaterial() const { return m_VisualCollisionMaterial; }

  // No duplicate test; the first occurrence leaves.
  void Register(GameActor* actor);
  void Unregister(GameActor* actor);
  size_t actorCount() const { return m_GameActors.size(); }
  // The registered actor at index (null once destroyed).
  GameActor* GetActor(size_t index) const { return index < m_GameActors.size() ? m_GameActors[index].Get() : nullptr; }

  // The first registered T, in registration order, with that GUID; null for none and for the
  // empty GUID (an actor without an identity is never found by it).
  template <class T = GameActor>
  T* GetActorWithGUID(const Guid& guid) const {
    if (guid.empty()) return nullptr;
    for (const auto& ref : m_GameActors) {
      T* actor = As<T>(ref.Get());
      if (actor && actor->GUID() == guid) return actor;
    }
    return nullptr;
  }
  template <class T = GameActor>
  std::vector<T*> GetActorsOfType() const {
    std::vector<T*> out;
    for (const auto& ref : m_GameActors)
      if (T* actor = As<T>(ref.Get())) out.push_back(actor);
    return out;
  }
  // Those the camera sees (not precisely), without `ignore`.
  template <class T = GameActor>
  std::vector<T*> GetVisibleActors(const T* ignore = nullptr) const {
    std::vector<T*> out;
    for (const auto& ref : m_GameActors)
      if (T* actor = As<T>(ref.Get()); actor && actor->IsVisibleByCamera(false)) out.push_back(actor);
    RemoveFirst(out, ignore);
    return out;
  }
  // Those whose footprint's corner lies in the sheet's bounds, without `ignore`.
  template <class T = GameActor>
  std::vector<T*> GetActorsInPaper(const PaperSheet* sheet, const T* ignore = nullptr) const {
    std::vector<T*> out;
    if (!sheet) return out;
    for (const auto& ref : m_GameActors) {
      T* actor = As<T>(ref.Get());
      if (actor && sheet->boundsRect().Contains(actor->GetWorldRectPosition())) out.push_back(actor);
    }
    RemoveFirst(out, ignore);
    return out;
  }

  // Every preservable actor that wants saving, under its GUID (a later actor with the same GUID
  // replaces an earlier one).
  void CaptureSaveState(SaveRecords::LevelStateData& levelData) const override;
  // Each registered actor with a stored state is marked preservable and restored; then the map is
  // rebuilt once so the restored positions hold before the next frame.
  void RestoreSaveState(const SaveRecords::LevelStateData& levelData) override;

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  friend struct TestAccess;

  template <class T>
  static T* As(GameActor* actor) {
    if (!actor || !actor->IsA(T::StaticType())) return nullptr;
    return static_cast<T*>(actor);
  }
  template <class T>
  static void RemoveFirst(std::vector<T*>& list, const T* item) {
    if (!item) return;
    for (auto it = list.begin(); it != list.end(); ++it)
      if (*it == item) {
        list.erase(it);
        return;
      }
  }

  float m_DefaultMovementDuration = kDefaultMovementDuration;
  float m_NPCDialogueCooldown = kDefaultNPCDialogueCooldown;
  std::string m_VisualCollisionMaterial;
  std::vector<engine::Ref<GameActor>> m_GameActors;
};

class GameActorReference {
 public:
  GameActorReference() = default;
  explicit GameActorReference(std::string guidString) : m_GuidString(std::move(guidString)) {}
  static void DeclareFields(engine::Fields<GameActorReference>& f);

  const std::string& guidString() const { return m_GuidString; }
  Guid guid() const { return UniqueGUIDS::GetGUID(m_GuidString, m_Guid); }
  // The actor in the registry, null when it is not loaded.
  GameActor* gameActor() const;

 private:
  std::string m_GuidString;
  mutable Guid m_Guid;
};
