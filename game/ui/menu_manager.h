#pragma once
// MenuManager: the manager that creates, owns and destroys every object of the menus and is the
// one way the rest of the game reaches them: the UI event system, the menus' canvas, the
// confirmation window and the cloud-save conflict window; the text sizes of the five text levels
// at the player's menu text-size step; the selection of menu objects; and the screens' history,
// so a screen opened from another goes back to it.
// It holds the HUD (for the whole run, under the screens), the pause menu and the settings screens
// over every level, and opens the pause menu on the player's escape in a level while no screen is
// open. The title leads through it to the save slots and the credits.
// It owns the reverse view of each level.
// While a level is loaded it holds the cell highlighter panel, on which pushables show their targets.
// Interim: the guide arrow and the speech-bubble template come with what uses them.

#include <string>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/color.h"
#include "game/actors/collectable_actor.h"
#include "game/actors/map_of_the_reverse_controller.h"
#include "game/actors/menu_highlights.h"
#include "game/core/platform_specific_value.h"
#include "game/host/global_managers.h"
#include "game/input/menu_selection.h"
#include "game/render/game_silhouette.h"
#include "game/save/save_account.h"
#include "game/story/hint_screen.h"
#include "game/ui/origami_table.h"
#include "game/ui/text_utils.h"

namespace engine {
class Canvas;
class EventSystem;
class GameObject;
class ObjectTemplate;
}  // namespace engine
class BaseUIScreen;
class DialogueUIScreen;
class DialogueSlotConflictUIScreen;
class PauseMenuUIScreen;
class SettingsUIScreen;
class AudioSettingsUIScreen;
class TextSettingsUIScreen;
class VideoSettingsUIScreen;
class InterfaceSettingsUIScreen;
class AccessibilitySettingsUIScreen;
class ControlsSettingsUIScreen;
class GlobalUIElementsController;
class CreditsUIScreen;
class RebindingGameUIScreen;
class RebindingMenuUIScreen;

class LoadGameUIScreen;
class WorldSelectUIScreen;
class OrigamiUIScreen;
class OrigamiFoundUIScreen;
class OrigamiUIPopup;
class ScrapbookUIScreen;
class UIHighlighterPanel;
class HintUIScreen;
class DebugSettingsUIScreen;
class DebugOverlays;

class MenuManager : public GlobalManagers::Manager,
                    public SaveConflictWindow,
                    public MapOfTheReverseOwner,
                    public SilhouetteColors,
                    public MenuSelection,
                    public CollectableNotice,
                    public MenuHighlights,
                    public HintScreen {
  PF_OBJECT(MenuManager, GlobalManagers::Manager)

 public:
  struct SilhouetteInfo {
    std::string name;
    engine::Color color = engine::Color::white();
    static void DeclareFields(engine::Fields<SilhouetteInfo>& f);
  };

  MenuManager();
  ~MenuManager() override;
  static void DeclareFields(engine::Fields<MenuManager>& f);

  // Raised when a text size changes (a text-size step, or the screen's size).
  engine::Event<> onTextScaleChange;
  // A screen opened or closed (raised by the screen itself as it activates and deactivates).
  engine::Event<BaseUIScreen*> onScreenOpened, onScreenClosed;

  // --- Text sizes ---
  float menuTextScale() const;
  float fontStepScale() const { return m_FontStepScale; }
  float H1FontSize() const { return m_H1FontSize * menuTextScale(); }
  float H2FontSize() const { return m_H2FontSize * menuTextScale(); }
  float H3FontSize() const { return m_H3FontSize * menuTextScale(); }
  float textFontSize() const { return m_TextFontSize * menuTextScale(); }
  float subtextFontSize() const { return m_SubtextFontSize * menuTextScale(); }
  float speechBubbleTextScale() const;
  float subtitleTextSize() const;
  // The level's base size times the menu text scale, truncated; 0 for a value that is no level.
  int GetFontSize(TextLevel level) const;
  // The same at the default sizes and step 0, for texts sized while no menu manager runs.
  static int DefaultFontSize(TextLevel level);
  void NotifyTextSizeChanged();

  // --- Selection ---
  // Selects the object in the event system (null clears) unless a selection is being made, and
  // moves the UI cursor onto an object with a rectangle.
  void SelectMenuObject(engine::GameObject* object);
  bool IsSelectingCanvasItem() const override;
  // MenuSelection: the input's release over a paused menu.
  void ClearMenuSelection() override { SelectMenuObject(nullptr); }
  // The open screen in front (the conflict window while it is up); null when none is open.
  BaseUIScreen* FrontScreen() const;

  // --- Screens ---
  // Opens `next` from the open screen `from` (closed first, and reopened by `Back`); with no
  // `from`, the history starts again at `next`.
  void OpenScreen(BaseUIScreen* next, BaseUIScreen* from = nullptr);
  // Closes the screen; when it was opened from another, that one opens again. False when it was
  // not in the history (the screen then only closes).
  bool Back(BaseUIScreen* screen);
  // Closes every screen of the history and forgets it.
  void CloseAll();
  const std::vector<engine::Ref<BaseUIScreen>>& screenHistory() const { return m_ScreenHistory; }
  // The screens open now, as they opened (a screen reports itself as it activates and deactivates).
  void ScreenOpened(BaseUIScreen* screen);
  void ScreenClosing(BaseUIScreen* screen);
  // Another screen than `screen` is open: the pause and the menu controls stay while it is.
  bool AnyOtherScreenOpen(const BaseUIScreen* screen) const;

  // --- Windows ---
  void DisplayDialogueWindow(const std::string& title, const std::string& description, const std::string& accept,
                             const std::string& cancel, std::function<void()> onAccept, std::function<void()> onCancel);
  void DisplayDialogueWindow(const std::string& title, const std::string& description, const std::string& accept,
                             const std::string& cancel, const std::string& other, std::function<void()> onAccept,
                             std::function<void()> onCancel, std::function<void()> onOther);
  // SaveConflictWindow: the conflict window, over any screen.
  void DisplayDialogueSlotWindow(const SaveRecords::SaveSlot& slotA, const SaveRecords::SaveSlot& slotB,
                                 const std::string& labelA, const std::string& labelB,
                                 std::function<void(int)> choose) override;

  // The conflict window is up over `screen`, which then hears no escape or back.
  bool IsCoveredByWindow(const BaseUIScreen* screen) const;
  DialogueUIScreen* dialogueWindow() const;
  PauseMenuUIScreen* pauseMenuScreen() const;
  DebugSettingsUIScreen* debugSettingsScreen() const;
  DebugOverlays* debugOverlays() const;
  SettingsUIScreen* settingsScreen() const;
  AudioSettingsUIScreen* audioSettingsScreen() const;
  TextSettingsUIScreen* textSettingsScreen() const;
  VideoSettingsUIScreen* videoSettingsScreen() const;
  InterfaceSettingsUIScreen* interfaceSettingsScreen() const;
  AccessibilitySettingsUIScreen* accessibilitySettingsScreen() const;
  ControlsSettingsUIScreen* controlsSettingsScreen() const;
  // The HUD, over every scene for the whole run.
  GlobalUIElementsController* hud() const;
  // The hub or one of its screens is open.
  bool IsSettingsScreenOpen() const;
  // The escape of a level: opens the pause menu unless a scene is loading or unloading, no level
  // is up, or a screen already holds the pause. True when it opened.
  bool OpenPauseMenu();
  DialogueSlotConflictUIScreen* dialogueSaveConflictWindow() const;
  engine::EventSystem* eventSystem() const;
  // The menus' own canvas (the windows are drawn on it, over every other).
  engine::Canvas* canvas() const;

  // --- Credits, rebinding and development screens ---
  // Opens the credits from `from` (back returns to it); with no `from`, over whatever is up.
  void OpenCreditsScreen(BaseUIScreen* from);
  // The credits at the end of the game: the game slows to a stop behind them, and their end leads
  // to the start menu.
  void OpenEndgameCredits();
  CreditsUIScreen* creditsScreen() const;
  RebindingGameUIScreen* rebindingGameScreen() const;
  RebindingMenuUIScreen* rebindingMenuScreen() const;

  // --- Level and the rest ---
  bool levelObjectsCreated() const { return m_LevelObjectsCreated; }
  bool showHints() const { return m_ShowHints; }
  void SetShowHints(bool show) { m_ShowHints = show; }
  void SetHintSystemEnabled(bool enabled) { m_ShowHints = enabled; }
  bool useHighlighterPanel() const { return m_UseHighlighterPanel; }
  void SetUseHighlighterPanel(bool use) { m_UseHighlighterPanel = use; }
  // The hint screen; HintScreen: the level's hint system opens and closes it with the hint.
  HintUIScreen* hintUIScreen() const;
  void OpenHintScreen() override;
  void CloseHintScreen() override;
  // The level's cell highlighter panel (made before a gameplay or cutscene level loads, gone after
  // it unloads).
  UIHighlighterPanel* highlighterPanel() const;
  // MenuHighlights: a pushable's targets on the panel (only while the panel is in use), and their
  // fade-out (always).
  void HighlightPaperPositions(const std::vector<engine::Vector2Int>& positions) override;
  void ClearHighlightPaperPositions() override;
  // The mark of a chosen (or refused) cell from its template when the asset names one, and the tap
  // on the player character.
  void InvokeCellHighlight(const MapPosition& position) override;
  void InvokeCellFailedHighlight(const MapPosition& position);
  float defaultGuideArrowDelay() const { return m_DefaultGuideArrowDelay; }
  float defaultHintSystemDelay() const { return m_DefaultHintSystemDelay; }
  std::vector<std::string> silhouetteInfoNames() const;
  // The colour of a silhouette entry; white, with a warning, for an index outside the table.
  engine::Color GetSilhouetteColor(int index) const override;
  int silhouetteColorCount() const override { return int(m_SilhouetteInfo.size()); }
  const std::string& sfxUISelect() const { return SFX_UISelect; }
  const std::string& sfxUISubmit() const { return SFX_UISubmit; }
  // Leaves the game to the start menu (everything unloaded first), reporting the exit to analytics.
  void QuitGame();

  // --- Reverse view ---
  // Made on its UI object before each gameplay or cutscene level loads, gone after it unloads.
  MapOfTheReverseController* mapOfTheReverse() const override { return m_MapOfTheReverse.Get(); }

  // --- The player's progress: save slots, world select, origami collection and notices, scrapbook ---
  // The origami catalogue (authored in the menu manager's asset).
  const OrigamiTable& origamiTable() const { return m_OrigamiInfo; }
  LoadGameUIScreen* loadGameScreen() const;
  WorldSelectUIScreen* worldSelectScreen() const;
  OrigamiUIScreen* origamiScreen() const;
  OrigamiFoundUIScreen* origamiFoundScreen() const;
  OrigamiUIPopup* origamiPopup() const;
  ScrapbookUIScreen* scrapbookScreen() const;
  // Opens the save slots over `from` (its back returns there); picking a slot is what selects the
  // slot the game saves into.
  void OpenSaveSlotScreen(BaseUIScreen* from);
  void OpenWorldSelectScreen(BaseUIScreen* from);
  void OpenOrigamiScreen(BaseUIScreen* from);
  void OpenScrapbookScreen(BaseUIScreen* from);
  // The modal notice of one origami of the catalogue (nothing for another identity).
  void OpenOrigamiFoundScreen(const std::string& guid);
  // CollectableNotice: the catalogue's counts, and the popup of a found origami (play goes on).
  OrigamiCounts CountOrigami(const std::string& guid, LevelEnum level) const override;
  void NotifyCollectable(const std::string& guid) override;

 protected:
  void OnBeginPlay() override;
  void OnEndPlay() override;

 private:
  void CreateEventSystem();
  // After the frame's input reached the UI: the front screen remembers its selection, and a
  // navigation or interact press while nothing is selected selects the screen's key selection
  // (the press only selects: a held key goes on from there after the repeat delay).
  void KeepASelectionForTheKeys();
  void CreateWindows();
  void OnGameplayLevelLoading();
  void OnGameplayLevelUnloading();
  void InvokeCellMark(engine::ObjectTemplate* mark, const MapPosition& position);
  // A level unloading takes its pause with it: the menus over it close.
  void CloseLevelScreens();
  engine::GameObject* Persistent(engine::GameObject* object) const;
  // The reverse view's part of begin and end play.
  void BeginMapOfTheReverse();
  void EndMapOfTheReverse();
  void CreateMapOfTheReverse();
  void DestroyMapOfTheReverse();
  void CreateProgressScreens(engine::Transform& root);
  void ForgetProgressScreens();
  void CloseProgressScreens();

  float m_H1FontSize = 34, m_H2FontSize = 30, m_H3FontSize = 24, m_TextFontSize = 22, m_SubtextFontSize = 18;
  float m_FontStepScale = 0.4f;
  PlatformSpecificValue<float> m_SpeechBubbleTextScale{1.0f};
  float m_DefaultGuideArrowDelay = 30;
  float m_DefaultHintSystemDelay = 420;
  std::vector<SilhouetteInfo> m_SilhouetteInfo;
  std::string SFX_Tap = "UI/Tap", SFX_UISelect = "UI/Tap", SFX_UISubmit = "UI/Tap";
  bool m_UseHighlighterPanel = true;
  bool m_ShowHints = false;
  bool m_LevelObjectsCreated = false;
  engine::Ref<engine::ObjectTemplate> m_EventSystemsPrefab;
  engine::Ref<engine::ObjectTemplate> m_CellHighlightPrefab, m_CellFailedHighlightPrefab;
  engine::Ref<UIHighlighterPanel> m_UIHighlighterPanel;
  engine::Ref<HintUIScreen> m_HintUIScreen;
  // Without a template: build the event system (the game's UI input module on it) in code.
  bool m_CreateEventSystem = false;

  engine::Ref<engine::GameObject> m_EventSystemObject, m_CanvasObject;
  engine::Ref<DialogueUIScreen> m_DialogueWindow;
  engine::Ref<DialogueSlotConflictUIScreen> m_DialogueSaveConflictWindow;
  engine::Ref<PauseMenuUIScreen> m_PauseMenuUIScreen;
  engine::Ref<SettingsUIScreen> m_SettingsUIScreen;
  engine::Ref<AudioSettingsUIScreen> m_AudioSettingsUIScreen;
  engine::Ref<TextSettingsUIScreen> m_TextSettingsUIScreen;
  engine::Ref<VideoSettingsUIScreen> m_VideoSettingsUIScreen;
  engine::Ref<InterfaceSettingsUIScreen> m_InterfaceSettingsUIScreen;
  engine::Ref<AccessibilitySettingsUIScreen> m_AccessibilitySettingsUIScreen;
  engine::Ref<ControlsSettingsUIScreen> m_ControlsSettingsUIScreen;
  engine::Ref<engine::GameObject> m_HUDObject;
  engine::Ref<GlobalUIElementsController> m_HUD;
  OrigamiTable m_OrigamiInfo;
  engine::Ref<LoadGameUIScreen> m_LoadGameUIScreen;
  engine::Ref<WorldSelectUIScreen> m_WorldSelectUIScreen;
  engine::Ref<OrigamiUIScreen> m_OrigamiUIScreen;
  engine::Ref<OrigamiFoundUIScreen> m_OrigamiFoundUIScreen;
  engine::Ref<OrigamiUIPopup> m_OrigamiPopup;
  engine::Ref<ScrapbookUIScreen> m_ScrapbookUIScreen;
  engine::Ref<CreditsUIScreen> m_CreditsUIScreen;
  engine::Ref<RebindingGameUIScreen> m_RebindingGameUIScreen;
  engine::Ref<RebindingMenuUIScreen> m_RebindingMenuUIScreen;
  engine::Ref<DebugSettingsUIScreen> m_DebugSettingsUIScreen;
  engine::Ref<DebugOverlays> m_DebugOverlays;
  std::vector<engine::Ref<BaseUIScreen>> m_ScreenHistory;
  std::vector<engine::Ref<BaseUIScreen>> m_OpenScreens;
  engine::Ref<MapOfTheReverseController> m_MapOfTheReverse;
  // The navigation keys were past the dead zone last frame.
  bool m_NavigationHeld = false;
  // Escape, the frame's late step and the level loads and unloads the screens follow, heard while
  // playing.
  engine::Subscriptions m_PlaySubscriptions{this};
  // The level loads and unloads that make and take the reverse view.
  engine::Subscriptions m_ReverseSubscriptions{this};
  // The game's text size, heard until the very end of play.
  engine::Subscriptions m_TextSizeSubscription{this};
};
