/*
 * Puts controller icons on sprites and into text, and raises a scene event for a key. The inline
 * text, ButtonDisplay and ControllerIconSpriteAction look icons up through LibraryEntry, while
 * FollowPlayer asks ControllerIconMapping by action name. The sprite components subscribe to
 * changes and then refresh once themselves, so they don't have to wait for the first change to
 * show an icon. The inline text is formatted in Awake and subscribes to nothing, so it doesn't
 * follow later changes of device or language.
 */
#include "game/input/controller_icon_components.h"

#include "engine/localization/localization_service.h"
#include "engine/render/sprite_sheet.h"
#include "engine/runtime/frame_driver.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/inline_sprite_text.h"
#include "game/host/global_managers.h"
#include "game/input/controller_icon_mapping.h"
#include "game/input/gamepad_interaction.h"
#include "game/input/input_manager.h"

PF_DEFINE_TYPE(InlineTextIconReplacement, "Project.InlineTextIconReplacement", engine::Component)
PF_REGISTER_TYPE(ButtonDisplay, "Project.ButtonDisplay", engine::Component)
PF_REGISTER_TYPE(ControllerIconSpriteAction, "Project.ControllerIconSpriteAction", engine::Component)
PF_REGISTER_TYPE(FollowPlayer, "Project.FollowPlayer", engine::Component)
PF_REGISTER_TYPE(KeyboardInputEvent, "Project.KeyboardInputEvent", engine::Component)

namespace {

// Null covers a missing library, a missing input manager or mapper, and an action without an icon;
// callers treat these alike.
const engine::ControllerIconEntry* LibraryEntry(const std::string& action, int playerId) {
  engine::ControllerIconLibrary* library = engine::ControllerIconLibrary::instance();
  InputManager* input = GlobalManagers::inputManager();
  engine::InputMapper* mapper = input ? input->inputMapper() : nullptr;
  return library && mapper ? library->GetHardwareInput(*mapper, action, playerId) : nullptr;
}

}  // namespace

// ---- InlineTextIconReplacement ------------------------------------------------------------------

engine::InlineSpriteText* InlineTextIconReplacement::uiText() const { return m_UIText.Get(); }

void InlineTextIconReplacement::Awake() {
  // A text that is a term shows its translation, its action tokens replaced.
  m_UIText = GetComponent<engine::InlineSpriteText>();
  if (engine::InlineSpriteText* text = m_UIText.Get()) {
    // The authored string is copied first, so a text that is not a term is still formatted as it
    // stands.
    std::string shown = text->text;
    if (engine::LocalizationService::HasTerm(shown)) engine::LocalizationService::TryGetTranslation(text->text, shown);
    text->SetText(FormatText(shown));
  }
}

void InlineTextIconReplacement::GetMapping(const std::string& text, Mapping& out) {
  out.clear();
  const std::string_view token = ControllerIconMapping::kActionToken;
  InputManager* input = GlobalManagers::inputManager();
  const int playerId = input && input->inputPlayer() ? input->inputPlayerId() : 0;
  std::string work = text;
  // Each round cuts the token it has read out of the working copy, so a search from the start
  // finds the next one. For "Hold {action:Interact}" p is 5 and close is 21: the action is the 8
  // letters from 13 on, and 17 characters are erased.
  for (size_t p; (p = work.find(token)) != std::string::npos;) {
    const size_t close = work.find('}', p + token.size());
    const size_t end = close == std::string::npos ? work.size() : close;
    std::string action = work.substr(p + token.size(), end - p - token.size());
    bool known = false;
    // A repeated action is listed once, since FormatText replaces all its occurrences together.
    for (const auto& [a, e] : out) known = known || a == action;
    if (!known) out.emplace_back(action, LibraryEntry(action, playerId));
    if (close == std::string::npos) break;
    work.erase(p, close - p + 1);
  }
}

std::string InlineTextIconReplacement::FormatText(std::string text) {
  Mapping mapping;
  GetMapping(text, mapping);
  for (const auto& [action, entry] : mapping) {
    // The sheet is set on the whole text, so with several icons the sheet of the last entry found
    // stays in force.
    if (entry)
      if (engine::InlineSpriteText* ui = m_UIText.Get()) ui->SetSpriteSheet(entry->textSpriteSheet);
    const std::string token = std::string(ControllerIconMapping::kActionToken) + action + "}";
    const std::string replacement = entry ? "<sprite index=" + std::to_string(entry->textSpriteIndex) + ">" : "Error";
    // Moving on by the length of the replacement keeps the search from rereading what was just
    // inserted.
    for (size_t at = 0; (at = text.find(token, at)) != std::string::npos; at += replacement.size())
      text.replace(at, token.size(), replacement);
  }
  return text;
}

// ---- ButtonDisplay ------------------------------------------------------------------------------

void ButtonDisplay::DeclareFields(engine::Fields<ButtonDisplay>& f) {
  f.Add("actionName", &ButtonDisplay::actionName).Add("m_SpriteRenderer", &ButtonDisplay::m_SpriteRenderer);
}

void ButtonDisplay::OnEnable() {
  if (!m_SpriteRenderer) m_SpriteRenderer = GetComponent<engine::SpriteRenderer>();  // none authored: its own
  m_Subscriptions.Add(GlobalManagers::inputManager(), &InputManager::onChangeInputDevice,
                      [this] { UpdateLocalization(); });
  UpdateLocalization();
}

void ButtonDisplay::OnDisable() { m_Subscriptions.Clear(); }

void ButtonDisplay::UpdateLocalization() {
  const engine::Sprite* sprite = nullptr;
  InputManager* input = GlobalManagers::inputManager();
  // Without a set-up input and a real player id the sprite stays null and is still handed to the
  // renderer, so an icon chosen earlier doesn't linger.
  if (input && input->isSetUp() && input->inputPlayerId() != -1)
    sprite = ControllerIconMapping::ResolveSprite(LibraryEntry(actionName, input->inputPlayerId()));
  if (engine::SpriteRenderer* renderer = m_SpriteRenderer.Get()) renderer->SetSprite(sprite);
}

// ---- ControllerIconSpriteAction -----------------------------------------------------------------

void ControllerIconSpriteAction::DeclareFields(engine::Fields<ControllerIconSpriteAction>& f) {
  f.Add("playerId", &ControllerIconSpriteAction::playerId)
      .Add("actionName", &ControllerIconSpriteAction::actionName)
      .Add("notFoundSpriteSheet", &ControllerIconSpriteAction::notFoundSpriteSheet)
      .Add("notFoundSprite", &ControllerIconSpriteAction::notFoundSprite);
}

void ControllerIconSpriteAction::Awake() { m_SpriteRenderer = GetComponent<engine::SpriteRenderer>(); }

void ControllerIconSpriteAction::Start() {
  InputManager* input = GlobalManagers::inputManager();
  // This subscription lasts until OnDestroy; unlike those of the other sprites here, it isn't
  // dropped on disable. With no mapper at this point, only the single UpdateUI below runs.
  if (engine::InputMapper* mapper = input ? input->inputMapper() : nullptr)
    m_Subscriptions.Add(mapper->onInputUpdate, [this] { UpdateUI(); });
  UpdateUI();
}

void ControllerIconSpriteAction::OnDestroy() { m_Subscriptions.Clear(); }

void ControllerIconSpriteAction::UpdateUI() {
  // The early returns come before m_Chosen is set, so a call made too soon leaves the choice open
  // for the next input update.
  if (!engine::ControllerIconLibrary::instance()) return;
  engine::SpriteRenderer* renderer = m_SpriteRenderer.Get();
  if (!renderer) return;
  InputManager* input = GlobalManagers::inputManager();
  engine::InputPlayer* player = input && input->inputMapper() ? input->inputMapper()->GetPlayer(playerId) : nullptr;
  const engine::InputController* last = player ? player->lastActiveController() : nullptr;
  const engine::ControllerType type = last ? last->type : engine::ControllerType::Keyboard;
  const engine::HardwareFamily family = last ? last->family : engine::HardwareFamily::Generic;
  // Runs after every input update: only a change of controller looks the icon up again.
  if (m_Chosen && type == m_ChosenType && family == m_ChosenFamily) return;
  // A flag of its own is needed because Keyboard and Generic are both the initial values and the
  // ones used when no controller has been active. Without it the first call could match them and
  // return with no sprite set. A change of actionName alone doesn't trigger a new lookup.
  m_Chosen = true;
  m_ChosenType = type;
  m_ChosenFamily = family;
  const engine::Sprite* sprite = ControllerIconMapping::ResolveSprite(LibraryEntry(actionName, playerId));
  // The substitute is tried only when the action yields no sprite; a sheet that isn't found leaves
  // the sprite null.
  if (!sprite && !notFoundSpriteSheet.empty())
    if (const engine::SpriteSheet* sheet = engine::RenderAssets::Get().FindSpriteSheet(notFoundSpriteSheet))
      sprite = sheet->Find(notFoundSprite);
  renderer->SetSprite(sprite);
}

// ---- FollowPlayer -------------------------------------------------------------------------------

void FollowPlayer::DeclareFields(engine::Fields<FollowPlayer>& f) {
  f.Add("actionName", &FollowPlayer::actionName)
      .Add("actionType", &FollowPlayer::actionType)
      .Add("offset", &FollowPlayer::offset)
      .Add("m_SpriteRenderer", &FollowPlayer::m_SpriteRenderer);
}

void FollowPlayer::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::inputManager(), &InputManager::onChangeInputDevice, [this] { Localize(); });
  Localize();
}

void FollowPlayer::OnDisable() { m_Subscriptions.Clear(); }

void FollowPlayer::Localize() {
  // Only the authored renderer is used; unlike ButtonDisplay, none is looked up on the object.
  if (engine::SpriteRenderer* renderer = m_SpriteRenderer.Get())
    renderer->SetSprite(ControllerIconMapping::GetSpriteOfAction(actionName, actionType));
}

void FollowPlayer::LateUpdate() {
  engine::Vector3 player;
  const GamepadInteractionPlayer* players = GamepadInteractionPlayer::Bound();
  // While no player position is available, the icon keeps its last place.
  if (players && players->playerWorldPosition(player)) transform().SetPosition(player + offset);
}

// ---- KeyboardInputEvent -------------------------------------------------------------------------

void KeyboardInputEvent::DeclareFields(engine::Fields<KeyboardInputEvent>& f) {
  f.Add("keyCode", &KeyboardInputEvent::keyCode).Add("keyEvent", &KeyboardInputEvent::keyEvent);
}

void KeyboardInputEvent::Update() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  // Without a current frame driver there is no input to read, so nothing is raised.
  if (driver && driver->input().GetKeyDown(keyCode)) keyEvent.Raise();
}
