/*
 * Dialogue runs through one runner per level. LevelDialogue owns a runner and hands it to the
 * level instance, or adds its scripts to the one already there; the other components find it
 * through CurrentDialogueRunner. Markers reach DialogueRemoteInvoker, which starts nodes and
 * writes variables, while DialogueCommands answers commands that the running script issues.
 * LevelDialogue must have woken before DialogueCommands is enabled, since handlers are registered
 * only at that moment.
 */
#include "game/story/dialogue_commands.h"

#include "engine/audio/audio_middleware.h"
#include "engine/base/log.h"
#include "engine/runtime/particle_system.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/host/global_managers.h"
#include "game/levels/level_instance.h"
#include "game/levels/level_manager.h"

PF_REGISTER_TYPE(LevelDialogue, "Project.LevelDialogue", engine::Component)
PF_REGISTER_TYPE(DialogueInvokerMarker, "Project.DialogueInvokerMarker", engine::MarkerWithOptions)
PF_REGISTER_TYPE(DialogueValueMarker, "Project.DialogueValueMarker", engine::Marker)
PF_REGISTER_TYPE(DialogueRemoteInvoker, "Project.DialogueRemoteInvoker", CharacterDialogueInvoker)
PF_REGISTER_TYPE(DialogueCommands, "Project.DialogueCommands", engine::Component)

namespace {

// Without audio middleware the sound is skipped and the dialogue goes on.
void PostUISound(const char* name) {
  if (engine::AudioMiddleware* audio = engine::AudioMiddleware::instance()) audio->PostEvent(name);
}

}  // namespace

// Null when the level manager, the level instance or its runner is absent, so callers test the
// result. It is looked up afresh on each call, which follows a change of level.
engine::DialogueRunner* CurrentDialogueRunner() {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelInstance* instance = levels ? levels->levelInstance() : nullptr;
  return instance ? instance->dialogueRunner() : nullptr;
}

// --- LevelDialogue ------------------------------------------------------------------------------

void LevelDialogue::DeclareFields(engine::Fields<LevelDialogue>& f) { f.Add("scripts", &LevelDialogue::scripts); }

void LevelDialogue::Awake() {
  // The component's own runner gets the scripts first, even if it turns out below that another
  // runner serves the level.
  for (const std::string& script : scripts) m_Runner.LoadScript(script);
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelInstance* instance = levels ? levels->levelInstance() : nullptr;
  if (!instance) {
    engine::Log::Warning("LevelDialogue on '{0}': there is no level instance to give the dialogue to",
                         gameObject()->Name());
    return;
  }
  // Another scene of the level brought its dialogue first: these scripts join that runner, so
  // each additive scene may carry its own characters' lines.
  if (engine::DialogueRunner* runner = instance->dialogueRunner(); runner && runner != &m_Runner) {
    for (const std::string& script : scripts) runner->LoadScript(script);
    return;
  }
  // The instance receives the address of this component's member, which is why OnDestroy has to
  // take it back.
  instance->SetDialogueRunner(&m_Runner);
}

void LevelDialogue::OnDestroy() {
  m_Runner.Stop();
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelInstance* instance = levels ? levels->levelInstance() : nullptr;
  // Only the component whose runner is in use withdraws it. A scene that merely added scripts to
  // another runner must not silence the level when it unloads.
  if (instance && instance->dialogueRunner() == &m_Runner) instance->SetDialogueRunner(nullptr);
}

// --- markers ------------------------------------------------------------------------------------

void DialogueInvokerMarker::DeclareFields(engine::Fields<DialogueInvokerMarker>& f) {
  f.Add("node", &DialogueInvokerMarker::node);
}

void DialogueValueMarker::DeclareFields(engine::Fields<DialogueValueMarker>& f) {
  f.Add("variableName", &DialogueValueMarker::variableName).Add("value", &DialogueValueMarker::value);
}

// --- DialogueRemoteInvoker ------------------------------------------------------------------------

void DialogueRemoteInvoker::DeclareFields(engine::Fields<DialogueRemoteInvoker>& f) {
  f.Add("m_DefaultNode", &DialogueRemoteInvoker::m_DefaultNode)
      .Add("onStartDialogue", &DialogueRemoteInvoker::onStartDialogue)
      .Add("onEndDialogue", &DialogueRemoteInvoker::onEndDialogue)
      .Method("StartDialogue", &DialogueRemoteInvoker::StartDefaultDialogue);
}

void DialogueRemoteInvoker::StartDialogue(const std::string& node) {
  engine::DialogueRunner* runner = CurrentDialogueRunner();
  if (!runner) {
    engine::Log::Warning("DialogueRemoteInvoker on '{0}': the level has no dialogue runner to start '{1}'",
                         gameObject()->Name(), node);
    return;
  }
  // The runner is shared, so this also cuts off a dialogue started by another invoker. The earlier
  // subscription is dropped after the stop, leaving one listener per start.
  runner->Stop();
  m_DialogueEnd.Clear();
  // Listening before the start: a dialogue that ends at once (every line skipped) still ends here.
  m_DialogueEnd.Add(runner->onDialogueComplete, [this] { OnEndDialogue(); });
  PostUISound("UI/SpeechBubbleOpen");
  // Raised before the runner starts, so start handlers come before end handlers even when the
  // dialogue finishes inside StartDialogue.
  onStartDialogue.Raise();
  runner->StartDialogue(node);
  // A dialogue that already ended has emptied m_DialogueEnd through OnEndDialogue and is passed
  // over. For an unknown node the listener is removed; otherwise the end of some later dialogue on
  // the shared runner would raise this invoker's onEndDialogue.
  if (!runner->IsDialogueRunning() && !m_DialogueEnd.Empty() && !runner->NodeExists(node)) {
    // Nothing started (an unknown node, logged by the runner): nothing will end either.
    m_DialogueEnd.Clear();
  }
}

void DialogueRemoteInvoker::OnEndDialogue() {
  // Cleared before the event, because a handler may start the next dialogue through this invoker,
  // and clearing afterwards would drop that new subscription.
  m_DialogueEnd.Clear();
  PostUISound("UI/SpeechBubbleClose");
  onEndDialogue.Raise();
}

void DialogueRemoteInvoker::OnDestroy() { m_DialogueEnd.Clear(); }

void DialogueRemoteInvoker::SetVariable(const std::string& variableName, const std::string& value) {
  // With no runner the value is dropped silently, unlike StartDialogue, which logs a warning.
  if (engine::DialogueRunner* runner = CurrentDialogueRunner()) runner->variableStorage().SetValue(variableName, value);
}

void DialogueRemoteInvoker::OnNotify(engine::Playable*, const engine::INotification& notification, engine::Object*) {
  if (const auto* start = dynamic_cast<const DialogueInvokerMarker*>(&notification))
    StartDialogue(start->node);
  else if (const auto* set = dynamic_cast<const DialogueValueMarker*>(&notification))
    SetVariable(set->variableName, set->value);
}

// --- DialogueCommands -----------------------------------------------------------------------------

void DialogueCommands::DeclareFields(engine::Fields<DialogueCommands>& f) {
  f.Add("commandsName", &DialogueCommands::commandsName).Add("commandEvent", &DialogueCommands::commandEvent);
}

void DialogueCommands::OnEnable() {
  engine::DialogueRunner* runner = CurrentDialogueRunner();
  // Nothing is retried later: a component enabled before the level has a runner stays without
  // handlers until it is enabled again.
  if (!runner) return;
  // Kept so that OnDisable removes the handlers from the runner that received them, even if the
  // level's current runner has changed since.
  m_Runner = runner;
  // The first argument, or an empty string when the command came without any, so the handlers
  // never index an empty list.
  const auto argument = [](const std::vector<std::string>& a) { return a.empty() ? std::string() : a[0]; };
  m_Tokens.push_back(runner->AddCommandHandler(
      "playparticle", 1, [this, argument](const std::vector<std::string>& a) { PlayParticle(argument(a)); }, this));
  m_Tokens.push_back(runner->AddCommandHandler(
      "event", 1, [this, argument](const std::vector<std::string>& a) { ActivateEvent(argument(a)); }, this));
}

void DialogueCommands::OnDisable() {
  // The handlers capture this, so they must be gone before the component is.
  if (engine::DialogueRunner* runner = m_Runner.Get())
    for (uint64_t token : m_Tokens) runner->RemoveCommandHandler(token);
  // Emptied so that the next enable starts with fresh tokens and none is removed twice.
  m_Tokens.clear();
  m_Runner = nullptr;
}

void DialogueCommands::PlayParticle(const std::string& name) {
  // Each enabled component registers the same two commands, so this test decides which of them
  // react to a given name.
  if (!IsAddressed(name)) return;
  // The particle system is looked for on this component's own object; without one the command does
  // nothing.
  if (auto* particles = gameObject()->GetComponent<engine::ParticleSystem>()) particles->Play();
}

void DialogueCommands::ActivateEvent(const std::string& name) {
  if (IsAddressed(name)) commandEvent.Raise();
}
