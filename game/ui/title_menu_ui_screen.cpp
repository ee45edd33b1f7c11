/*
 * Runs the title menu: its five buttons continue a game, open the save slots, the settings or the
 * credits, or quit. Awake wires the buttons and builds the logo when it has none. Whether Continue
 * shows depends on the bound level save, which may know of no game until the slots have been read.
 * Opening the screen therefore decides once from what is known and, when the slots still want
 * reading, starts a task that corrects the button afterwards.
 */
#include "game/ui/title_menu_ui_screen.h"

#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/rect_transform.h"
#include "game/levels/level_save.h"
#include "game/save/save_manager.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/press_esc_to_quit.h"
#include "game/ui/settings_ui_screens.h"

PF_REGISTER_TYPE(TitleMenuUIScreen, "Project.TitleMenuUIScreen", BaseUIScreen)

void TitleMenuUIScreen::DeclareFields(engine::Fields<TitleMenuUIScreen>& f) {
  f.Add("m_ContinueButton", &TitleMenuUIScreen::m_ContinueButton)
      .Add("m_NewGameButton", &TitleMenuUIScreen::m_NewGameButton)
      .Add("m_SettingsButton", &TitleMenuUIScreen::m_SettingsButton)
      .Add("m_CreditsButton", &TitleMenuUIScreen::m_CreditsButton)
      .Add("m_QuitButton", &TitleMenuUIScreen::m_QuitButton)
      .Add("m_Logo", &TitleMenuUIScreen::m_Logo)
      .Add("m_LogoText", &TitleMenuUIScreen::m_LogoText)
      .Method("Continue", &TitleMenuUIScreen::Continue)
      .Method("NewGame", &TitleMenuUIScreen::NewGame)
      .Method("OpenSettings", &TitleMenuUIScreen::OpenSettings)
      .Method("OpenCredits", &TitleMenuUIScreen::OpenCredits)
      .Method("QuitGame", &TitleMenuUIScreen::QuitGame);
}

namespace {
using Handler = void (TitleMenuUIScreen::*)();
// Paired by index with the button array in Awake, so the two must keep the same order and length.
constexpr Handler kHandlers[] = {&TitleMenuUIScreen::Continue, &TitleMenuUIScreen::NewGame,
                                 &TitleMenuUIScreen::OpenSettings, &TitleMenuUIScreen::OpenCredits,
                                 &TitleMenuUIScreen::QuitGame};
}  // namespace

void TitleMenuUIScreen::Awake() {
  BaseUIScreen::Awake();
  MenuButton* buttons[] = {m_ContinueButton.Get(), m_NewGameButton.Get(), m_SettingsButton.Get(), m_CreditsButton.Get(),
                           m_QuitButton.Get()};
  // A button that is not set is skipped without shifting the others' handlers. The handler is
  // copied into the lambda, as the loop variable is gone by the time of a click.
  for (int i = 0; i < 5; ++i)
    if (buttons[i]) m_ButtonClicks.Add(buttons[i]->onClick, [this, h = kHandlers[i]] { (this->*h)(); });
  // A logo that already has children is kept, so the tiles are not built twice.
  if (engine::RectTransform* logo = m_Logo.Get(); logo && logo->transform().childCount() == 0)
    BuildLogo(logo->transform(), m_LogoText, logo->sizeDelta.y);
}

// The clicks call into this screen, so they are dropped before the base class is torn down.
void TitleMenuUIScreen::OnDestroy() {
  m_ButtonClicks.Clear();
  BaseUIScreen::OnDestroy();
}

// A negative slot index means no slot was saved last. Outside play, or with no save bound, the
// answer is no as well.
bool TitleMenuUIScreen::HasGameToContinue() {
  const LevelSave* save = GlobalManagers::isPlaying() ? LevelSave::Bound() : nullptr;
  return save && save->GetLastSaveSlotIndex() >= 0;
}

// Follows the button's real state rather than the save, so a hidden Continue is never picked. The
// result is null when New Game is wanted but not set.
MenuButton* TitleMenuUIScreen::firstButton() const {
  MenuButton* go = m_ContinueButton.Get();
  if (go && go->gameObject()->activeSelf()) return go;
  return m_NewGameButton.Get();
}

namespace {

// The slots read, Continue comes when one holds a game, and is the first answer then.
engine::Task<> ReadSlotsForContinue(engine::Ref<TitleMenuUIScreen> title) {
  // The title is held by a Ref because it may be destroyed while the slots are read. After the
  // wait everything is checked again: the game still plays, the screen is still there and open.
  // The selection moves only when Continue has to appear or vanish, so otherwise the player's
  // place in the menu stays.
  SaveManager* save = GlobalManagers::WhilePlaying<SaveManager>();
  if (!save) co_return;
  co_await save->RetrieveAllSaveSlots();
  TitleMenuUIScreen* t = title.Get();
  MenuButton* go = t && GlobalManagers::isPlaying() ? t->m_ContinueButton.Get() : nullptr;
  if (go && t->isOpen() && go->gameObject()->activeSelf() != TitleMenuUIScreen::HasGameToContinue())
    t->OnChangeInputDevice();
}

}  // namespace

void TitleMenuUIScreen::OnOpenScreen() {
  // Done before the base class opens the screen, so Continue is already shown or hidden when that
  // code runs.
  if (MenuButton* go = m_ContinueButton.Get()) go->gameObject()->SetActive(HasGameToContinue());
  BaseUIScreen::OnOpenScreen();
  // The first title of a run reads the slots, which nothing has read yet.
  if (const SaveManager* save = GlobalManagers::saveManager(); save && save->SlotsWantReading())
    ReadSlotsForContinue(this);
}

// Also called by the slot read once its result changes Continue. The button is switched before
// firstButton is asked, since that looks at whether Continue is active; the other order could
// select a button about to be hidden.
void TitleMenuUIScreen::OnChangeInputDevice() {
  BaseUIScreen::OnChangeInputDevice();
  if (MenuButton* go = m_ContinueButton.Get(); go && go->gameObject()->activeSelf() != HasGameToContinue())
    go->gameObject()->SetActive(HasGameToContinue());
  MenuManager* menu = GlobalManagers::menuManager();
  if (MenuButton* first = firstButton(); menu && first) menu->SelectMenuObject(first->gameObject());
}

// Continue goes straight on in the slot saved last; with none (or none readable) it offers the slots.
void TitleMenuUIScreen::Continue() {
  // The slot index is used only after HasGameToContinue has ruled out a negative one.
  SaveManager* save = GlobalManagers::saveManager();
  if (save && HasGameToContinue()) {
    save->LoadLastSaveInSlotAndRunGameflow(save->GetLastSaveSlotIndex());
    return;
  }
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenSaveSlotScreen(this);
}

// Starts nothing itself: the slot is chosen on the screen this opens, the same one Continue falls
// back to.
void TitleMenuUIScreen::NewGame() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenSaveSlotScreen(this);
}

void TitleMenuUIScreen::OpenSettings() {
  MenuManager* menu = GlobalManagers::menuManager();
  if (menu && menu->settingsScreen()) menu->OpenScreen(menu->settingsScreen(), this);
}

void TitleMenuUIScreen::OpenCredits() {
  if (MenuManager* menu = GlobalManagers::menuManager()) menu->OpenCreditsScreen(this);
}

void TitleMenuUIScreen::QuitGame() {
  MenuManager* menu = GlobalManagers::menuManager();
  // With no window to ask in, the game quits without a question.
  if (!menu || !menu->dialogueWindow()) {
    PressEscToQuit::QuitNow();
    return;
  }
  // The answer comes after this call has returned, so the cancel handler holds a Ref and reopens
  // the title only if it still exists. The title closes before the question shows, and cancelling
  // is what brings it back.
  engine::Ref<TitleMenuUIScreen> self = this;
  CloseScreen();
  menu->DisplayDialogueWindow(
      "Quit Game Title", "Quit Warning", "Quit", "Return", [] { PressEscToQuit::QuitNow(); },
      [self] {
        if (TitleMenuUIScreen* title = self.Get()) title->OpenScreen();
      });
}

void TitleMenuUIScreen::UpdateTextSize() {
  BaseUIScreen::UpdateTextSize();
  // The letters keep the size of their tiles: the name is a picture, not a text to read larger.
}

// Lays the tiles out evenly about the logo's centre. Height 100 gives tiles of 80 and a step of
// 83.2; five letters then start at -83.2 x 4 / 2 = -166.4 and end at +166.4. Each byte of the text
// makes one tile, so the name has to be plain ASCII. An empty name or a height of zero or less
// builds nothing.
void TitleMenuUIScreen::BuildLogo(engine::Transform& logo, const std::string& text, float height) {
  const int count = static_cast<int>(text.size());
  if (count == 0 || height <= 0) return;
  const float tile = height * 0.8f;
  const float step = tile * 1.04f;
  const float left = -step * float(count - 1) / 2;
  for (int i = 0; i < count; ++i) {
    // A strip folded like a fan: every other tile stands higher and lies in the fold's shade.
    const bool shaded = i % 2 == 1;
    // At height 100 the even tiles stand 6 above the middle and the odd ones 6 below.
    const engine::Vector2 at{left + step * float(i), shaded ? -height * 0.06f : height * 0.06f};
    const std::string name = std::string("Letter ") + text[size_t(i)];
    engine::RectTransform* shadow =
        MenuLook::CreateRect(logo, name + " Shadow", {0.5f, 0.5f}, {at.x + 6, at.y - 8}, {tile, tile});
    MenuLook::AddPanel(*shadow->gameObject(), {0, 0, 0, 0.28f}, 10, 0, MenuLook::kInk)->raycastTarget = false;
    engine::RectTransform* card = MenuLook::CreateRect(logo, name, {0.5f, 0.5f}, at, {tile, tile});
    MenuLook::AddPanel(*card->gameObject(), shaded ? MenuLook::kPaperShade : MenuLook::kPaper, 10, 3, MenuLook::kInk)
        ->raycastTarget = false;
    // The crease down the fold's side.
    engine::RectTransform* crease =
        MenuLook::CreateRect(card->transform(), "Crease", {shaded ? 0.f : 1.f, 0.5f}, {0, 0}, {3, tile * 0.86f});
    // An even tile has its crease on the right edge and an odd one on the left, so the two creases
    // of a pair face each other.
    MenuLook::AddPanel(*crease->gameObject(), MenuLook::kInk, 0, 0, MenuLook::kInk)->raycastTarget = false;
    engine::RectTransform* letterRect = MenuLook::CreateFill(card->transform(), "Letter");
    engine::UIText* letter = MenuLook::AddText(*letterRect->gameObject(), tile * 0.72f,
                                               engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
    // Like the panels, the letter takes no pointer hits, so the logo cannot catch a click.
    letter->raycastTarget = false;
    letter->SetText(std::string(1, text[size_t(i)]));
  }
}
