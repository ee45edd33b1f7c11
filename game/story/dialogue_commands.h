#pragma once
// What starts the level's dialogues and what their scripts can do in the scene.
//
// `LevelDialogue` gives the current level instance its dialogue runner, with the scripts it names
// (paths under the data folder). `DialogueRemoteInvoker` starts a node of that runner, at a scene
// event's or a timeline marker's request; a `DialogueValueMarker` sets a dialogue variable as text.
// `DialogueCommands` answers the script commands "playparticle" and "event" addressed to its
// `commandsName` (or to no name).

#include <string>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/dialogue/dialogue_runner.h"
#include "engine/event/scene_event.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "game/actors/character_actor.h"

class LevelDialogue : public engine::Component {
  PF_OBJECT(LevelDialogue, engine::Component)

 public:
  std::vector<std::string> scripts;  // "Dialogue/Demo.dialogue"

  engine::DialogueRunner* runner() { return &m_Runner; }
  static void DeclareFields(engine::Fields<LevelDialogue>& f);

 protected:
  void Awake() override;
  void OnDestroy() override;

 private:
  engine::DialogueRunner m_Runner;
};

class DialogueInvokerMarker : public engine::MarkerWithOptions {
  PF_OBJECT(DialogueInvokerMarker, engine::MarkerWithOptions)

 public:
  std::string node;
  static void DeclareFields(engine::Fields<DialogueInvokerMarker>& f);
};

class DialogueValueMarker : public engine::Marker {
  PF_OBJECT(DialogueValueMarker, engine::Marker)

 public:
  std::string variableName;
  std::string value;
  int notificationFlags() const override { return 0; }
  static void DeclareFields(engine::Fields<DialogueValueMarker>& f);
};

class DialogueRemoteInvoker : public CharacterDialogueInvoker, public engine::INotificationReceiver {
  PF_OBJECT(DialogueRemoteInvoker, CharacterDialogueInvoker)

 public:
  engine::SceneEvent onStartDialogue;
  engine::SceneEvent onEndDialogue;

  const std::string& defaultNode() const { return m_DefaultNode; }
  void SetDefaultNode(std::string node) { m_DefaultNode = std::move(node); }

  // Stops the level's runner and starts it at `node`; nothing without a runner.
  void StartDialogue(const std::string& node);
  void StartDefaultDialogue() override { StartDialogue(m_DefaultNode); }
  void SetVariable(const std::string& variableName, const std::string& value);
  void OnNotify(engine::Playable* origin, const engine::INotification& notification, engine::Object* context) override;

  static void DeclareFields(engine::Fields<DialogueRemoteInvoker>& f);

 protected:
  void OnDestroy() override;

 private:
  void OnEndDialogue();

  std::string m_DefaultNode;
  // The end of the dialogue this started, heard until it comes.
  engine::Subscriptions m_DialogueEnd{this};
};

class DialogueCommands : public engine::Component {
  PF_OBJECT(DialogueCommands, engine::Component)

 public:
  std::string commandsName;
  engine::SceneEvent commandEvent;

  // The script commands, one optional argument: the name of the components that answer.
  void PlayParticle(const std::string& name);
  void ActivateEvent(const std::string& name);

  static void DeclareFields(engine::Fields<DialogueCommands>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool IsAddressed(const std::string& name) const { return name.empty() || name == commandsName; }

  engine::Ref<engine::DialogueRunner> m_Runner;
  std::vector<uint64_t> m_Tokens;
};

// The current level's dialogue runner; null outside a level or without one.
engine::DialogueRunner* CurrentDialogueRunner();
