#pragma once
// GlobalManagers: the single host of the game's thirteen managers, a component on the persistent
// object "[Global Systems]". It finds one data asset per manager, begins play on them in a fixed
// order, drives them every frame (frame step, late step, pre-render step, each raising a static
// event) and ends play on them in another fixed order when it is destroyed. Every other part
// reaches a manager through its static properties; `isPlaying` tells teardown code whether
// managers may still be touched.
//
// What every subsystem reaches (the properties, the events, the manager base) is declared and
// defined here, low in the order. What must know every manager (finding them, beginning, driving
// and ending them, and starting the game: the members marked "game/boot") is defined by the
// composition root, declared last: game/boot/global_managers_boot.cpp.

#include <filesystem>
#include <type_traits>

#include "engine/assets/asset.h"
#include "engine/assets/asset_database.h"
#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/base/event.h"
#include "engine/base/log.h"
#include "engine/scene/component.h"
#include "engine/serialize/reflect.h"

class AnalyticsManager;
class BuildManager;
class PlatformManager;
class AudioManager;
class GameManager;
class InputManager;
class SaveManager;
class LevelManager;
class MenuManager;
class PaperManager;
class ActorManager;
class MapManager;
class PlayerManager;

class GlobalManagers : public engine::Component {
  PF_OBJECT(GlobalManagers, engine::Component)

 public:
  class Manager;

  // Creates the host unless a live one exists; every manager has begun play when it returns.
  // (game/boot)
  static void CreateInstance();
  static GlobalManagers* instance() { return s_Instance; }
  static bool isPlaying() { return s_IsPlaying; }
  static bool isValid() { return s_IsPlaying; }

  // Null before the host exists, after it is gone, and for a manager whose asset was not found.
  static BuildManager* buildManager();
  static PlatformManager* platformManager();
  static GameManager* gameManager();
  static InputManager* inputManager();
  static PlayerManager* playerManager();
  static AudioManager* audioManager();
  static MenuManager* menuManager();
  static PaperManager* paperManager();
  static SaveManager* saveManager();
  static LevelManager* levelManager();
  static ActorManager* actorManager();
  static MapManager* mapManager();
  static AnalyticsManager* analyticsManager();

  // The manager of class M while play lasts, else null: what scene components reach, since
  // their teardown may run after the managers have ended play.
  template <class M>
  static M* WhilePlaying();

  // Runs a routine on the host, so it outlives scene changes; managers run theirs here.
  engine::RoutineHandle DoRoutine(engine::Routine routine);

  // The loaded asset of manager class T, else the first one in the data folder "Managers".
  template <class T>
  static T* FindManager();

  // Fire-and-forget: once the online service is ready, starts the default game flow. (game/boot)
  static void StartGame();
  // Waits, a frame at a time, until the online service reports ready, then 1 ms. (game/boot)
  static engine::Routine ConfigureOstrel();

  static inline engine::Event<> onBeginPlay;
  static inline engine::Event<> onEarlyUpdate;
  static inline engine::Event<> onLateUpdate;
  static inline engine::Event<> onStartRender;
  static inline engine::Event<> onEndPlay;

 protected:
  // The start-up, frame steps and shutdown. (game/boot)
  void Awake() override;
  void Update() override;
  void LateUpdate() override;
  void OnPreRender() override;
  void OnDestroy() override;

 private:
  static engine::Routine StartGameRoutine();  // (game/boot)

  // A manager the start-up found: read through its own type, null once its asset is gone. Only
  // the start-up, which knows every manager's whole type, stores one; reading needs none.
  template <class T>
  class Found {
   public:
    Found& operator=(T* manager) {
      m_Asset = engine::Ref<engine::Object>(manager);
      m_Manager = manager;
      return *this;
    }
    T* Get() const { return m_Asset ? m_Manager : nullptr; }

   private:
    engine::Ref<engine::Object> m_Asset;
    T* m_Manager = nullptr;
  };

  Found<BuildManager> m_BuildManager;
  Found<PlatformManager> m_PlatformManager;
  Found<GameManager> m_GameManager;
  Found<MenuManager> m_MenuManager;
  Found<AudioManager> m_AudioManager;
  Found<InputManager> m_InputManager;
  Found<PlayerManager> m_PlayerManager;
  Found<PaperManager> m_PaperManager;
  Found<SaveManager> m_SaveManager;
  Found<LevelManager> m_LevelManager;
  Found<ActorManager> m_ActorManager;
  Found<MapManager> m_MapManager;
  Found<AnalyticsManager> m_AnalyticsManager;

  static inline bool s_IsPlaying = false;
  // Set from the start of the host's start-up until the end of its destruction, so end-play hooks
  // still reach the managers (a Ref would read null as soon as destruction begins).
  static inline GlobalManagers* s_Instance = nullptr;
};

// The base of every manager: a data asset whose settings are authored, alive for the whole run.
class GlobalManagers::Manager : public engine::Asset {
  PF_OBJECT(Manager, engine::Asset)

 public:
  bool isPlaying() const { return m_IsPlaying; }
  // Sets the playing flag, then runs OnBeginPlay.
  void BeginPlay();
  // Runs OnEndPlay, then clears the playing flag.
  void EndPlay();

 protected:
  Manager() = default;
  virtual void OnBeginPlay() {}
  virtual void OnEndPlay() {}

 private:
  bool m_IsPlaying = false;
};

template <class M>
M* GlobalManagers::WhilePlaying() {
  if (!s_IsPlaying) return nullptr;
  if constexpr (std::is_same_v<M, BuildManager>)
    return buildManager();
  else if constexpr (std::is_same_v<M, PlatformManager>)
    return platformManager();
  else if constexpr (std::is_same_v<M, GameManager>)
    return gameManager();
  else if constexpr (std::is_same_v<M, InputManager>)
    return inputManager();
  else if constexpr (std::is_same_v<M, PlayerManager>)
    return playerManager();
  else if constexpr (std::is_same_v<M, AudioManager>)
    return audioManager();
  else if constexpr (std::is_same_v<M, MenuManager>)
    return menuManager();
  else if constexpr (std::is_same_v<M, PaperManager>)
    return paperManager();
  else if constexpr (std::is_same_v<M, SaveManager>)
    return saveManager();
  else if constexpr (std::is_same_v<M, LevelManager>)
    return levelManager();
  else if constexpr (std::is_same_v<M, ActorManager>)
    return actorManager();
  else if constexpr (std::is_same_v<M, MapManager>)
    return mapManager();
  else if constexpr (std::is_same_v<M, AnalyticsManager>)
    return analyticsManager();
  else
    static_assert(sizeof(M) == 0, "not one of the thirteen managers");
}

template <class T>
T* GlobalManagers::FindManager() {
  engine::AssetDatabase& assets = engine::AssetDatabase::Get();
  if (std::vector<T*> loaded = assets.FindObjectsOfType<T>(); !loaded.empty()) return loaded.front();
  if (std::vector<T*> stored = assets.LoadAll<T>("Managers"); !stored.empty()) return stored.front();
  // Named after the file it would be (a missing one), or the one there that did not load (mistyped).
  const std::string file = assets.root() + "/Managers/" + engine::TypeOf<T>().shortName + ".asset";
  std::error_code ec;
  engine::Log::Error("Can't find, or is not loaded '{0}' in Resources: no asset of that type loads from {1} ({2} {3})",
                     engine::TypeOf<T>().fullName, assets.root() + "/Managers", file,
                     std::filesystem::exists(file, ec) ? "is not one" : "is missing");
  return nullptr;
}
