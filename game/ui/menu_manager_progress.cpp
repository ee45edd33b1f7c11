// The menu manager's screens of the player's progress: the save slots, the world select, the
// origami collection and notices, and the scrapbook (OpenSaveSlotScreen is with the screens in
// menu_manager.cpp).
#include "engine/base/log.h"
#include "engine/scene/game_object.h"
#include "game/ui/menu_manager.h"
#include "game/ui/origami_ui_screens.h"
#include "game/ui/progress_screens_look.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/scrapbook_ui_screen.h"
#include "game/ui/world_select_ui_screen.h"

LoadGameUIScreen* MenuManager::loadGameScreen() const { return m_LoadGameUIScreen.Get(); }
WorldSelectUIScreen* MenuManager::worldSelectScreen() const { return m_WorldSelectUIScreen.Get(); }
OrigamiUIScreen* MenuManager::origamiScreen() const { return m_OrigamiUIScreen.Get(); }
OrigamiFoundUIScreen* MenuManager::origamiFoundScreen() const { return m_OrigamiFoundUIScreen.Get(); }
OrigamiUIPopup* MenuManager::origamiPopup() const { return m_OrigamiPopup.Get(); }
ScrapbookUIScreen* MenuManager::scrapbookScreen() const { return m_ScrapbookUIScreen.Get(); }

// A builder runs only while its reference is empty, so calling this again keeps the screens that
// exist and fills in just the missing ones under `root`.
void MenuManager::CreateProgressScreens(engine::Transform& root) {
  if (!m_LoadGameUIScreen.Get()) m_LoadGameUIScreen = ProgressScreensLook::BuildLoadGame(root);
  if (!m_WorldSelectUIScreen.Get()) m_WorldSelectUIScreen = ProgressScreensLook::BuildWorldSelect(root);
  if (!m_OrigamiUIScreen.Get()) m_OrigamiUIScreen = ProgressScreensLook::BuildCollection(root);
  if (!m_OrigamiFoundUIScreen.Get()) m_OrigamiFoundUIScreen = ProgressScreensLook::BuildOrigamiFound(root);
  if (!m_ScrapbookUIScreen.Get()) m_ScrapbookUIScreen = ProgressScreensLook::BuildScrapbook(root);
  if (!m_OrigamiPopup.Get()) m_OrigamiPopup = ProgressScreensLook::BuildOrigamiPopup(root);
}

// Nothing is closed here. A screen that is still open has to be closed by CloseProgressScreens
// first, because that method finds the screens through these same references. Afterwards the Open
// methods below do nothing until CreateProgressScreens has run again.
void MenuManager::ForgetProgressScreens() {
  m_LoadGameUIScreen = nullptr;
  m_WorldSelectUIScreen = nullptr;
  m_OrigamiUIScreen = nullptr;
  m_OrigamiFoundUIScreen = nullptr;
  m_OrigamiPopup = nullptr;
  m_ScrapbookUIScreen = nullptr;
}

// The screens are closed directly rather than through Back, so this loop asks no earlier screen to
// reopen. The origami popup is not in the list.
void MenuManager::CloseProgressScreens() {
  BaseUIScreen* screens[] = {m_LoadGameUIScreen.Get(), m_WorldSelectUIScreen.Get(), m_OrigamiUIScreen.Get(),
                             m_OrigamiFoundUIScreen.Get(), m_ScrapbookUIScreen.Get()};
  for (BaseUIScreen* screen : screens)
    if (screen && screen->isOpen()) screen->CloseScreen();
}

// With no screen built the call does nothing at all: OpenScreen is not reached, so `from` is left
// as it was.
void MenuManager::OpenWorldSelectScreen(BaseUIScreen* from) {
  if (WorldSelectUIScreen* s = m_WorldSelectUIScreen.Get()) OpenScreen(s, from);
}

void MenuManager::OpenOrigamiScreen(BaseUIScreen* from) {
  if (OrigamiUIScreen* s = m_OrigamiUIScreen.Get()) OpenScreen(s, from);
}

void MenuManager::OpenScrapbookScreen(BaseUIScreen* from) {
  if (ScrapbookUIScreen* s = m_ScrapbookUIScreen.Get()) OpenScreen(s, from);
}

// This calls the notice's own OpenScreen, not the manager's, so no `from` screen is closed for it
// and Back has nothing to return to.
void MenuManager::OpenOrigamiFoundScreen(const std::string& guid) {
  OrigamiFoundUIScreen* found = m_OrigamiFoundUIScreen.Get();
  // The identity is checked before opening, so an unknown one never brings up an empty notice.
  if (!found || !m_OrigamiInfo.isOrigami(guid)) return;
  found->OpenScreen();
  // Setup comes after opening and is skipped when the screen did not open.
  if (found->isOpen()) found->Setup(guid);
}

// The counts are filled in even when `guid` is no origami, so callers must look at isOrigami. The
// level's counts follow `level` alone; they are not looked up from `guid`.
CollectableNotice::OrigamiCounts MenuManager::CountOrigami(const std::string& guid, LevelEnum level) const {
  OrigamiCounts counts;
  counts.isOrigami = m_OrigamiInfo.isOrigami(guid);
  counts.levelCollected = m_OrigamiInfo.GetOrigamiCollectedCount(level);
  counts.levelTotal = m_OrigamiInfo.GetOrigamiCount(level);
  counts.collected = m_OrigamiInfo.GetTotalOrigamiCollectedCount();
  counts.total = m_OrigamiInfo.GetTotalOrigamiCount();
  return counts;
}

// The log line is written even when no popup has been built.
void MenuManager::NotifyCollectable(const std::string& guid) {
  if (!m_OrigamiInfo.isOrigami(guid)) return;
  engine::Log::Info("Origami found: '{0}' ({1} of {2})", guid, m_OrigamiInfo.GetTotalOrigamiCollectedCount(),
                    m_OrigamiInfo.GetTotalOrigamiCount());
  if (OrigamiUIPopup* popup = m_OrigamiPopup.Get()) popup->Open(guid);
}
