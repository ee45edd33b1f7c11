/*
 * Polls the managers once a frame and turns their state into fades and visibility for the HUD
 * elements. Clicks and save failures arrive between frames through subscriptions that last from
 * OnEnable to OnDisable; the failure handler only records what happened, and the next Update shows
 * it. Each manager and widget is looked up when needed and tested for null, so a missing one just
 * drops its part of the HUD.
 */
#include "game/ui/global_ui_elements_controller.h"

#include "engine/base/time.h"
#include "engine/runtime/application.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "game/host/game_manager.h"
#include "game/host/platform_manager.h"
#include "game/input/input_manager.h"
#include "game/levels/level_manager.h"
#include "game/save/save_manager.h"
#include "game/story/subtitles_display.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"

PF_REGISTER_TYPE(GlobalUIElementsController, "Project.GlobalUIElementsController", engine::Component)

void GlobalUIElementsController::DeclareFields(engine::Fields<GlobalUIElementsController>& f) {
  f.Add("m_PauseButton", &GlobalUIElementsController::m_PauseButton)
      .Add("m_SkipCinematicButton", &GlobalUIElementsController::m_SkipCinematicButton)
      .Add("m_PauseGroup", &GlobalUIElementsController::m_PauseGroup)
      .Add("m_LoadingImage", &GlobalUIElementsController::m_LoadingImage)
      .Add("m_VersionText", &GlobalUIElementsController::m_VersionText)
      .Add("m_SubtitlesDisplay", &GlobalUIElementsController::m_SubtitlesDisplay)
      .Add("m_SaveFailedSign", &GlobalUIElementsController::m_SaveFailedSign)
      .Add("m_SaveFailedLabel", &GlobalUIElementsController::m_SaveFailedLabel)
      .Method("SwitchPause", &GlobalUIElementsController::SwitchPause)
      .Method("SkipCinematic", &GlobalUIElementsController::SkipCinematic);
}

void GlobalUIElementsController::OnEnable() {
  if (engine::UIText* version = m_VersionText.Get()) version->SetText(engine::Application::version());
  if (MenuButton* b = m_PauseButton.Get()) m_Subscriptions.Add(b->onClick, [this] { SwitchPause(); });
  if (MenuButton* b = m_SkipCinematicButton.Get()) m_Subscriptions.Add(b->onClick, [this] { SkipCinematic(); });
  // Without a game manager the subtitles count as on, the same default Update uses.
  const GameManager* game = GlobalManagers::gameManager();
  EnableSubtitles(!game || game->subtitlesEnabled());
  m_Subscriptions.Add(GlobalManagers::saveManager(), &SaveManager::onSaveFailed,
                      [this](const std::string& line) { OnSaveFailed(line); });
  // Bound last, once the subtitle switch is set, and unbound first in OnDisable.
  SubtitleLine::Bind(this);
}

void GlobalUIElementsController::OnDisable() {
  SubtitleLine::Unbind(this);
  m_Subscriptions.Clear();
}

void GlobalUIElementsController::DisplaySubtitle(const std::string& captionTerm, float timeStamp, float duration) {
  SubtitlesDisplay* line = m_SubtitlesDisplay.Get();
  if (!line) return;
  // A clearing always goes through; a caption only while the line is on.
  if (m_SubtitlesOn || (captionTerm.empty() && duration <= 0)) line->DisplaySubtitle(captionTerm, timeStamp, duration);
}

void GlobalUIElementsController::EnableSubtitles(bool enabled) {
  m_SubtitlesOn = enabled;
  if (SubtitlesDisplay* line = m_SubtitlesDisplay.Get()) {
    // An empty term with no duration clears the line. This must come before the line is disabled,
    // so that no old caption is left to reappear when it is enabled again.
    if (!enabled && line->isShowing()) line->DisplaySubtitle({}, 0, 0);
    line->SetEnabled(enabled);
  }
}

void GlobalUIElementsController::SwitchPause() {
  // Does not touch the pause state itself; Update reads the result from the game manager.
  if (InputManager* input = GlobalManagers::inputManager()) input->Escape();
}

void GlobalUIElementsController::SkipCinematic() {
  MenuManager* menu = GlobalManagers::menuManager();
  if (!menu) return;
  // The accept action captures nothing and looks the level manager up when the answer comes, which
  // can be long after the click. Cancelling has no action of its own.
  menu->DisplayDialogueWindow(
      "Skip Title", "Skip Warning", "Skip", "Cancel",
      [] {
        if (LevelManager* levels = GlobalManagers::levelManager()) {
          levels->LoadNextGameplayLevelWithoutSave();
          levels->SaveAndNextGameFlow();
        }
      },
      nullptr);
}

void GlobalUIElementsController::OnSaveFailed(const std::string& line) {
  m_LastSaveFailure = line;
  // Each failure restarts the full time, so repeated failures keep the sign up without a gap.
  m_SaveFailedTimer = kSaveFailedSeconds;
  // The save manager marks a slot unreadable before it reports it.
  unsigned unreadable = 0;
  if (const SaveManager* save = GlobalManagers::saveManager())
    for (int i = 0; i < 3; ++i)  // the three slots
      if (save->GetSlotState(i) == SaveManager::SlotState::Unreadable) unreadable |= 1u << i;
  // Only a slot that was not in the last mask counts as new. With slot 1 known (mask 2) and slot 2
  // now unreadable too (mask 6), 6 & ~2 is 4, so the sign names an unreadable slot. A later
  // failure with mask 6 again gives 0 and shows the ordinary term.
  m_LastFailureUnreadable = (unreadable & ~m_UnreadableSlots) != 0;
  // The mask is replaced, not added to, so a slot that became readable in between is reported as
  // new if it fails again.
  m_UnreadableSlots = unreadable;
}

// Leaves the pause state out: Update adds that test. On a mobile target the button needs no input
// manager.
bool GlobalUIElementsController::PauseButtonAvailable() const {
  const MenuManager* menu = GlobalManagers::menuManager();
  const InputManager* input = GlobalManagers::inputManager();
  if (!menu || !menu->levelObjectsCreated() || fadePauseButton) return false;
  // Touch drives the cursor now, or did last (a finger lifted is still the device in use).
  const bool touch =
      input && (input->isUsingTouchAsCursor() || input->lastCursorMode() == InputManager::CursorMode::Touch);
  return PlatformManager::IsMobileTarget() || touch;
}

float GlobalUIElementsController::Toward(float from, float to, float step) {
  if (from < to) return from + step >= to ? to : from + step;
  return from - step <= to ? to : from - step;
}

void GlobalUIElementsController::Update() {
  const float dt = engine::Time::unscaledDeltaTime();
  // At 4 per second a full fade takes a quarter of a second, whatever the frame rate.
  const float step = dt * kFadeSpeed;
  const LevelManager* levels = GlobalManagers::levelManager();
  const GameManager* game = GlobalManagers::gameManager();
  const SaveManager* save = GlobalManagers::saveManager();
  const bool paused = game && game->paused();
  const bool inMenu = levels && levels->isInMenuScene();
  const bool inLevel = levels && (levels->isInGameplayLevel() || levels->isInCutsceneLevel());
  const bool sceneChanging = levels && (levels->isLoadingScene() || levels->isUnloadingScene());

  // 1-4: the loading indicator, and the version text fading out as it comes.
  m_Loading = save && save->isUsingDisk() && (inMenu || inLevel);
  float loadingAlpha = 0;
  if (engine::Image* image = m_LoadingImage.Get()) {
    image->color.a = Toward(image->color.a, m_Loading ? 1.f : 0.f, step);
    image->outlineColor.a = image->color.a;
    loadingAlpha = image->color.a;
  }
  if (engine::UIText* version = m_VersionText.Get()) {
    const engine::Image* image = m_LoadingImage.Get();
    // The version text fades four times as fast as the image comes in: an image alpha of 0.1
    // leaves it 0.6, and from 0.25 on it is gone. Below, it also takes the image's colour, or
    // keeps its own when there is no image.
    const float alpha = 1 - 4 * loadingAlpha;
    version->color =
        image ? engine::Color{image->color.r, image->color.g, image->color.b, alpha < 0 ? 0 : alpha} : version->color;
    version->SetEnabled(inMenu || (inLevel && paused));
  }

  // 8: the skip button, in a cutscene while it plays.
  if (MenuButton* skip = m_SkipCinematicButton.Get()) {
    const bool show = !sceneChanging && !paused && levels && levels->isInCutsceneLevel();
    // Compared first so that the object is switched only when the state changes, not every frame.
    if (skip->gameObject()->activeSelf() != show) skip->gameObject()->SetActive(show);
  }

  // 9: the pause button.
  m_PauseAvailable = PauseButtonAvailable() && !paused;
  if (engine::CanvasGroup* group = m_PauseGroup.Get()) {
    group->alpha = Toward(group->alpha, m_PauseAvailable ? 1.f : 0.f, step);
    // Input is cut at once while the alpha still fades, so a button on its way out cannot be
    // pressed.
    group->blocksRaycasts = group->interactable = m_PauseAvailable;
  }

  // The subtitle line follows the player's switch.
  if (const bool on = !game || game->subtitlesEnabled(); on != m_SubtitlesOn) EnableSubtitles(on);

  // The save-failure sign.
  if (m_SaveFailedTimer > 0) m_SaveFailedTimer -= dt;
  // A negative slot index means no current slot, so it is tested before the slot is asked about.
  const bool waiting = save && save->slotIndex() >= 0 && save->HasUnsavedChanges(save->slotIndex());
  m_SaveFailedShown = m_SaveFailedTimer > 0 || waiting;
  // Changes still waiting win over an unreadable slot. The comparison is by text, so the label is
  // localised again only when the term really changes.
  if (const char* term = m_LastFailureUnreadable && !waiting ? "Save Unreadable" : "Save Failed";
      term != m_SaveFailedTerm) {
    m_SaveFailedTerm = term;
    if (MenuLabel* label = m_SaveFailedLabel.Get()) {
      label->m_LocalizationTerm = PlatformSpecificValue<std::string>(m_SaveFailedTerm);
      label->UpdateLocalization();
    }
  }
  if (engine::CanvasGroup* sign = m_SaveFailedSign.Get()) {
    engine::GameObject* o = sign->gameObject();
    // Activated before the fade in and deactivated only after the fade out has reached 0;
    // switching it off with the flag would cut the fade short.
    if (m_SaveFailedShown && !o->activeSelf()) o->SetActive(true);
    sign->alpha = Toward(sign->alpha, m_SaveFailedShown ? 1.f : 0.f, step);
    // The sign only informs, so it lets clicks through to what lies under it.
    sign->blocksRaycasts = false;
    if (!m_SaveFailedShown && sign->alpha <= 0 && o->activeSelf()) o->SetActive(false);
  }
}
