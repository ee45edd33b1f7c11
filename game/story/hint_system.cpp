/*
 * Each frame looks up the active section's description, runs its wait down and raises an offer
 * once it becomes visible; the toggle then opens or closes the hint. While a hint is open, no wait
 * runs and no offer is made. Opening and closing both set the flag first, then raise the event,
 * then tell the bound screen, so listeners already read the new state.
 */
#include "game/story/hint_system.h"

#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_manager.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section_group.h"
#include "game/levels/level_section_reference.h"
#include "game/story/hint_paper_step_description.h"
#include "game/story/hint_screen.h"

PF_REGISTER_TYPE(HintSystem, "Project.HintSystem", engine::Component)

void HintSystem::DeclareFields(engine::Fields<HintSystem>& f) {
  f.Method("ToggleHintSystem", &HintSystem::ToggleHintSystem)
      .Method("CloseHint", &HintSystem::CloseHint)
      .Method("SetHintSystemEnabled", &HintSystem::SetHintSystemEnabled);
}

void HintSystem::OnEnable() {
  s_Current = this;
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<InputManager>(), &InputManager::onFoldHint,
                      [this] { ToggleHintSystem(); });
  // A hint open over a section follows the player to the next: the new section's, or none.
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<LevelManager>(), &LevelManager::onActiveSectionChange, [this] {
    if (m_Open && !ActiveDescription()) CloseHint();
  });
}

void HintSystem::OnDisable() {
  // A system enabled after this one has taken the place by now and must keep it.
  if (s_Current == this) s_Current = nullptr;
  // Closing here lets the listeners and the screen hear of it; nothing happens when no hint is
  // open.
  CloseHint();
  m_Subscriptions.Clear();
}

HintPaperStepDescription* HintSystem::ActiveDescription() const {
  LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
  LevelSectionReference* section = levels ? levels->GetActiveSection() : nullptr;
  if (!section) return nullptr;
  HintPaperStepDescription* description = section->gameObject()->GetComponent<HintPaperStepDescription>();
  // A section of a group shows the group's hint, even when the group has none.
  if (LevelSectionGroup* group = levels->GetLevelSectionGroup())
    description = group->gameObject()->GetComponent<HintPaperStepDescription>();
  if (description) return description;
  const std::string& scene = section->sceneReference();
  // The name is compared with the end of the scene reference, so "Forest_02" serves
  // "Levels/Forest_02". Every string ends with an empty one, hence the test that skips unnamed
  // descriptions. The first match in enabling order wins.
  for (HintPaperStepDescription* d : HintPaperStepDescription::enabledDescriptions())
    if (!d->sectionName().empty() && scene.ends_with(d->sectionName())) return d;
  return nullptr;
}

bool HintSystem::HintIsVisible() const {
  const HintPaperStepDescription* description = ActiveDescription();
  if (!description || !description->isVisible()) return false;
  GameManager* game = GlobalManagers::gameManager();
  // A pause stops a hint from being offered or opened, but one already open still counts as
  // visible.
  if (!m_Open && game && game->paused()) return false;
  PlayerManager* player = GlobalManagers::playerManager();
  // All the bits of DialogueRunning must be set; a lock that shares only some of them does not
  // hide the hint. Without a player manager no dialogue is assumed.
  return !(player && (player->locks() & PlayerLocksFlags::DialogueRunning) == PlayerLocksFlags::DialogueRunning);
}

void HintSystem::Update() {
  if (!m_ShowHints || m_Open) return;
  HintPaperStepDescription* description = ActiveDescription();
  if (!description) return;
  // Scaled time: the wait stands still while the game is paused.
  description->ConsumeTime(engine::Time::deltaTime());
  // Remembering the description last offered keeps the event from being raised again on every
  // frame.
  if (description != m_Offered && HintIsVisible()) {
    m_Offered = description;
    engine::Log::Info("Hint offered: '{0}'", description->gameObject()->Name());
    onHintOffered.Raise(description);
  }
}

void HintSystem::ToggleHintSystem() {
  if (m_Open) {
    CloseHint();
    return;
  }
  // The toggle asks only whether a hint is offered: a tutorial's lock hides the offer and stops the
  // wait, but a hint already available still opens.
  if (!HintIsVisible()) return;
  m_Open = true;
  ++m_HintsOpened;
  // The description needs no null check, as HintIsVisible has just found one.
  engine::Log::Info("Hint opened: '{0}'", ActiveDescription()->gameObject()->Name());
  onOpenScreen.Raise();
  if (HintScreen* screen = HintScreen::Bound()) screen->OpenHintScreen();
}

void HintSystem::CloseHint() {
  if (!m_Open) return;
  m_Open = false;
  engine::Log::Info("Hint closed");
  onCloseScreen.Raise();
  if (HintScreen* screen = HintScreen::Bound()) screen->CloseHintScreen();
}
