/*
 * Connects the video controls to the game manager and shows its current state in them. Awake
 * subscribes to the controls and to the screen-size event; opening the screen rebuilds the mode
 * lists first and then shows the values in use. Values are put into the controls with their change
 * event off, so a refresh does not come back as a new setting. A resolution or refresh-rate index
 * is a position in m_Resolutions or m_RefreshRates, so these lists and the dropdown options must
 * be filled together.
 */
#include "game/ui/video_settings_ui_screen.h"

#include <algorithm>
#include <bit>

#include "engine/base/format.h"
#include "engine/localization/localization_service.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/canvas.h"
#include "game/host/game_manager.h"
#include "game/ui/menu_manager.h"
#include "game/ui/menu_widgets.h"

PF_REGISTER_TYPE(VideoSettingsUIScreen, "Project.VideoSettingsUIScreen", SettingsScreenBase)

void VideoSettingsUIScreen::DeclareFields(engine::Fields<VideoSettingsUIScreen>& f) {
  f.Add("m_QualityDropdown", &VideoSettingsUIScreen::m_QualityDropdown)
      .Add("m_VsyncCheckbox", &VideoSettingsUIScreen::m_VsyncCheckbox)
      .Add("m_ResolutionDropdown", &VideoSettingsUIScreen::m_ResolutionDropdown)
      .Add("m_WindowModeDropdown", &VideoSettingsUIScreen::m_WindowModeDropdown)
      .Add("m_RefreshRateDropdown", &VideoSettingsUIScreen::m_RefreshRateDropdown)
      .Add("m_FrameRateDropdown", &VideoSettingsUIScreen::m_FrameRateDropdown);
}

namespace {
// The position is the quality level given to the game manager, 0 for low to 2 for high, so the
// order matters.
const char* const kQualityTerms[] = {"Quality Low", "Quality Medium", "Quality High"};
// The order has to match WindowModeIndex and FullScreenModeFor.
const char* const kWindowModeTerms[] = {"Full Screen", "Full Screen Window", "Windowed"};

// A term without a translation is shown as it is, so no option is blank.
std::string Word(const char* term) {
  std::string text = engine::LocalizationService::GetTranslation(term);
  return text.empty() ? term : text;
}

// The options without a change event, then the shown index.
void Fill(MenuDropdown* dropdown, std::vector<std::string> options) {
  if (!dropdown) return;
  // The chosen index is kept over the change of options, so new labels in another language leave
  // the choice alone.
  const int value = dropdown->value();
  dropdown->options = std::move(options);
  dropdown->SetValue(value, false);
  dropdown->RefreshShownValue();
}

void Show(MenuDropdown* dropdown, int index) {
  if (!dropdown) return;
  dropdown->SetValue(index, false);
  dropdown->RefreshShownValue();
}
}  // namespace

// For example, modes 1920x1080 at 60, 1920x1080 at 144 and 1280x720 at 60 with a current size of
// 1920x1080 give two sizes and the rates 60 and 144. With a 1000x700 window the sizes become
// three, the window's last, and the rates stay empty.
void VideoSettingsUIScreen::BuildChoices(const std::vector<engine::Resolution>& modes, engine::Vector2Int current,
                                         std::vector<engine::Vector2Int>& resolutions, std::vector<int>& refreshRates) {
  resolutions.clear();
  refreshRates.clear();
  for (const engine::Resolution& m : modes) {
    if (m.width <= 0 || m.height <= 0) continue;
    const engine::Vector2Int size{m.width, m.height};
    // The rate is looked at apart from the size check below, since a size already listed can still
    // bring a new rate.
    if (size == current && m.refreshRate > 0 &&
        std::find(refreshRates.begin(), refreshRates.end(), m.refreshRate) == refreshRates.end())
      refreshRates.push_back(m.refreshRate);
    if (std::find(resolutions.begin(), resolutions.end(), size) == resolutions.end()) resolutions.push_back(size);
  }
  if (current.x > 0 && current.y > 0 && std::find(resolutions.begin(), resolutions.end(), current) == resolutions.end())
    resolutions.push_back(current);
}

int VideoSettingsUIScreen::WindowModeIndex(int fullScreenMode) {
  if (fullScreenMode == int(engine::FullScreenMode::Windowed)) return 2;
  if (fullScreenMode == int(engine::FullScreenMode::MaximizedWindow)) return 0;
  // A mode number not known here also shows as index 0.
  return fullScreenMode == 1 ? 1 : 0;
}

int VideoSettingsUIScreen::FullScreenModeFor(int index) {
  // Indexes 0 and 1 are the mode numbers themselves. Outside the menu's range, -1 becomes 0 and 5
  // becomes 1.
  return index == 2 ? int(engine::FullScreenMode::Windowed) : std::clamp(index, 0, 1);
}

int VideoSettingsUIScreen::FrameRateCapIndex(int cap, int startRate) {
  // A cap of 0 with a start rate of 60 looks for 60 and gives index 1. A cap of 75 is not in the
  // list and gives the last index, 4, which is also where -1 is found.
  const int wanted = cap == 0 ? startRate : cap;
  for (int i = 0; i < kFrameRateCapCount; ++i)
    if (kFrameRateCaps[i] == wanted) return i;
  return kFrameRateCapCount - 1;
}

void VideoSettingsUIScreen::Awake() {
  SettingsScreenBase::Awake();
  if (MenuDropdown* d = m_QualityDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetQuality(i); });
  if (MenuToggle* t = m_VsyncCheckbox.Get()) m_ControlEvents.Add(t->onValueChanged, [this](bool on) { SetVsync(on); });
  if (MenuDropdown* d = m_ResolutionDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetResolution(i); });
  if (MenuDropdown* d = m_RefreshRateDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetRefreshRate(i); });
  if (MenuDropdown* d = m_WindowModeDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetWindowMode(i); });
  if (MenuDropdown* d = m_FrameRateDropdown.Get())
    m_ControlEvents.Add(d->onValueChanged, [this](int i) { SetFrameRateCap(i); });
  // A new screen size changes which refresh rates apply and whether an extra size is listed, so
  // both lists are built again.
  m_ControlEvents.Add(GlobalManagers::gameManager(), &GameManager::onScreenSizeChange, [this] { UpdateResolutions(); });
  FillWordOptions();
}

void VideoSettingsUIScreen::OnDestroy() {
  // The handlers capture this, so they are dropped before the screen is torn down.
  m_ControlEvents.Clear();
  SettingsScreenBase::OnDestroy();
}

void VideoSettingsUIScreen::FillWordOptions() {
  std::vector<std::string> quality, modes, rates;
  for (const char* term : kQualityTerms) quality.push_back(Word(term));
  for (const char* term : kWindowModeTerms) modes.push_back(Word(term));
  // Only the -1 entry needs a word; the other caps are shown as plain numbers.
  for (int cap : kFrameRateCaps) rates.push_back(cap > 0 ? engine::Format("{0}", cap) : Word("Unlimited"));
  Fill(m_QualityDropdown.Get(), std::move(quality));
  Fill(m_WindowModeDropdown.Get(), std::move(modes));
  Fill(m_FrameRateDropdown.Get(), std::move(rates));
}

void VideoSettingsUIScreen::OnLocalizeEvent() {
  SettingsScreenBase::OnLocalizeEvent();
  // The resolution and refresh-rate options are numbers, so a change of language does not touch
  // them.
  FillWordOptions();
}

void VideoSettingsUIScreen::UpdateResolutions() {
  // The lists come first, because the index lookups below search them.
  BuildChoices(engine::Screen::resolutions(), {engine::Screen::width(), engine::Screen::height()}, m_Resolutions,
               m_RefreshRates);
  std::vector<std::string> sizes, rates;
  for (const engine::Vector2Int& r : m_Resolutions) sizes.push_back(engine::Format("{0} x {1}", r.x, r.y));
  for (int rate : m_RefreshRates) rates.push_back(engine::Format("{0}", rate));
  if (MenuDropdown* d = m_ResolutionDropdown.Get()) {
    d->options = std::move(sizes);
    Show(d, GetCurrentResolutionIndex());
  }
  if (MenuDropdown* d = m_RefreshRateDropdown.Get()) {
    d->options = std::move(rates);
    Show(d, GetCurrentFrameRateIndex());
    const GameManager* game = GlobalManagers::gameManager();
    const int mode = game ? game->fullScreenMode() : 0;
    // The rate can be chosen only in modes 0 and 2; in the full-screen window (1) and windowed (3)
    // the dropdown is shown but does not answer.
    d->SetInteractable(mode == 0 || mode == 2);
    d->gameObject()->SetActive(!m_RefreshRates.empty());
  }
}

int VideoSettingsUIScreen::GetCurrentResolutionIndex() const {
  const GameManager* game = GlobalManagers::gameManager();
  const engine::Resolution r = game ? game->resolution() : engine::Screen::currentResolution();
  for (size_t i = 0; i < m_Resolutions.size(); ++i)
    if (m_Resolutions[i] == engine::Vector2Int{r.width, r.height}) return int(i);
  // Without a match the result is one past the last entry, an index that SetResolution ignores.
  return int(m_Resolutions.size());
}

int VideoSettingsUIScreen::GetCurrentFrameRateIndex() const {
  const int rate = engine::Screen::currentResolution().refreshRate;
  for (size_t i = 0; i < m_RefreshRates.size(); ++i)
    if (m_RefreshRates[i] == rate) return int(i);
  // As with the sizes, no match gives the list's length, which SetRefreshRate ignores.
  return int(m_RefreshRates.size());
}

void VideoSettingsUIScreen::SetResolution(int index) {
  GameManager* game = GlobalManagers::gameManager();
  if (!game || index < 0 || index >= int(m_Resolutions.size())) return;
  const engine::Vector2Int size = m_Resolutions[size_t(index)];
  // Only the size changes; the display's current refresh rate is passed along with it.
  game->SetResolution({size.x, size.y, engine::Screen::currentResolution().refreshRate});
}

void VideoSettingsUIScreen::SetRefreshRate(int index) {
  GameManager* game = GlobalManagers::gameManager();
  if (!game || index < 0 || index >= int(m_RefreshRates.size())) return;
  // The size comes from the game manager, so choosing a rate keeps the resolution that was set
  // there.
  const engine::Resolution r = game->resolution();
  game->SetResolution({r.width, r.height, m_RefreshRates[size_t(index)]});
}

void VideoSettingsUIScreen::SetQuality(int index) {
  if (GameManager* game = GlobalManagers::gameManager()) game->SetQuality(std::clamp(index, 0, 2));
}

void VideoSettingsUIScreen::SetVsync(bool on) {
  if (GameManager* game = GlobalManagers::gameManager()) game->ChangeVsyncEnabled(on);
}

void VideoSettingsUIScreen::SetWindowMode(int index) {
  if (GameManager* game = GlobalManagers::gameManager()) game->ChangeFullScreenMode(FullScreenModeFor(index));
}

void VideoSettingsUIScreen::SetFrameRateCap(int index) {
  if (GameManager* game = GlobalManagers::gameManager())
    game->ChangeFrameRateCap(kFrameRateCaps[std::clamp(index, 0, kFrameRateCapCount - 1)]);
}

void VideoSettingsUIScreen::UpdateValues() {
  const GameManager* game = GlobalManagers::gameManager();
  if (!game) return;
  // Vertical sync is read from the screen itself, where a count above zero means on; the other
  // values come from the game manager.
  if (MenuToggle* t = m_VsyncCheckbox.Get()) t->SetIsOn(engine::Screen::vSyncCount() > 0, false);
  Show(m_QualityDropdown.Get(), game->quality());
  Show(m_WindowModeDropdown.Get(), WindowModeIndex(game->fullScreenMode()));
  Show(m_FrameRateDropdown.Get(), FrameRateCapIndex(game->frameRateCap(), game->GetStartTargetFrameRate()));
}

void VideoSettingsUIScreen::ResetToDefaults() {
  GameManager* game = GlobalManagers::gameManager();
  UpdateResolutions();
  SetWindowMode(0);
  if (game) {
    const uint32_t flag = uint32_t(int32_t(game->defaultQuality.GetValue()));
    // The default quality is a flag whose highest set bit gives the level: 1, 2 and 4 become 0, 1
    // and 2, since bit_width(4) is 3. Zero has no bit and is taken as level 0.
    game->SetQuality(flag ? std::bit_width(flag) - 1 : 0);
    game->ChangeFrameRateCap(0);
    game->SetShowFPS(false);
  }
  SetVsync(true);
}

void VideoSettingsUIScreen::OnOpenScreen() {
  // The lists and values are in place before the base class opens the screen.
  UpdateResolutions();
  UpdateValues();
  SettingsScreenBase::OnOpenScreen();
}

void VideoSettingsUIScreen::OnChangeInputDevice() {
  SettingsScreenBase::OnChangeInputDevice();
  // This runs after the base class, so the window mode dropdown is the last object selected.
  if (MenuDropdown* d = m_WindowModeDropdown.Get())
    if (MenuManager* menu = GlobalManagers::menuManager()) menu->SelectMenuObject(d->gameObject());
}
