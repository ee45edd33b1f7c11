/*
 * Builds the menu's widgets and windows in code, with one set of colours and measures. Small
 * builders make a rectangle, a filling rectangle, a panel or a text; CreateButton and BuildCard
 * combine them, and the window builders place the results and hand them to the screen component's
 * fields. A window's root is switched off before its contents are added, so it is put together
 * unseen and stays closed until something opens it. New objects belong to the scene or parent they
 * were created under; the returned pointers are for further set-up.
 */
#include "game/ui/menu_look.h"

#include "engine/scene/game_object.h"
#include "engine/ui/canvas.h"
#include "engine/ui/canvas_render_pass.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/dialogue_ui_screen.h"
#include "game/ui/menu_widgets.h"

// The colours tint the graphic by multiplication, so white in the normal state shows its own
// colour unchanged.
engine::ColorBlock MenuLook::ControlColors() {
  engine::ColorBlock c;
  c.normalColor = engine::Color::white();
  c.highlightedColor = {0.62f, 0.68f, 0.88f, 1};
  c.selectedColor = {0.3f, 0.36f, 0.62f, 1};
  c.pressedColor = {0.2f, 0.25f, 0.5f, 1};
  c.disabledColor = {0.85f, 0.85f, 0.85f, 0.6f};
  return c;
}

// Ink times paper over ink gives paper, so a selected label turns from dark to light on the blue
// control. The components go above 1, so the tint must not be clamped there, and no component of
// kInk may be 0.
engine::ColorBlock MenuLook::LabelColors() {
  // Multipliers of the ink: paper over ink is about (4.4, 4.9, 5.4).
  const engine::Color onBlue{kPaper.r / kInk.r, kPaper.g / kInk.g, kPaper.b / kInk.b, 1};
  engine::ColorBlock c;
  c.normalColor = c.highlightedColor = engine::Color::white();
  c.selectedColor = c.pressedColor = onBlue;
  c.disabledColor = {1, 1, 1, 0.5f};
  return c;
}

engine::GameObject* MenuLook::CreateCanvas(const std::string& name, int sortingOrder, engine::Scene* scene) {
  engine::GameObject* o = engine::GameObject::Create(name, scene);
  o->AddComponent<engine::RectTransform>();
  o->AddComponent<engine::Canvas>()->sortingOrder = sortingOrder;
  // Lets pointer input find the graphics on this canvas.
  o->AddComponent<engine::GraphicRaycaster>();
  return o;
}

engine::RectTransform* MenuLook::CreateRect(engine::Transform& parent, const std::string& name, engine::Vector2 anchor,
                                            engine::Vector2 position, engine::Vector2 size) {
  engine::GameObject* o = engine::GameObject::Create(name, &parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  // With both anchors on one point the sizeDelta is the plain size, and the position is measured
  // from that point of the parent.
  rt->anchorMin = rt->anchorMax = anchor;
  rt->anchoredPosition = position;
  rt->sizeDelta = size;
  return rt;
}

engine::RectTransform* MenuLook::CreateFill(engine::Transform& parent, const std::string& name, float inset) {
  engine::GameObject* o = engine::GameObject::Create(name, &parent);
  auto* rt = o->AddComponent<engine::RectTransform>();
  rt->anchorMin = {0, 0};
  rt->anchorMax = {1, 1};
  // The anchors span the parent, so sizeDelta is what is added to its size. An inset of 6 in a
  // button of 260 by 80 leaves a label of 248 by 68.
  rt->sizeDelta = {-2 * inset, -2 * inset};
  return rt;
}

engine::Image* MenuLook::AddPanel(engine::GameObject& object, engine::Color color, float cornerRadius,
                                  float outlineWidth, engine::Color outline) {
  auto* image = object.AddComponent<engine::Image>();
  image->color = color;
  image->cornerRadius = cornerRadius;
  image->outlineWidth = outlineWidth;
  image->outlineColor = outline;
  return image;
}

engine::UIText* MenuLook::AddText(engine::GameObject& object, float size, engine::TextAnchor alignment,
                                  engine::Color color) {
  auto* text = object.AddComponent<engine::UIText>();
  text->fontSize = size;
  text->alignment = alignment;
  text->color = color;
  // Text takes no pointer hits, so a label lying over a button does not catch the click meant for
  // it.
  text->raycastTarget = false;
  return text;
}

MenuButton* MenuLook::CreateButton(engine::Transform& parent, const std::string& name, const std::string& term,
                                   engine::Vector2 size) {
  engine::RectTransform* rt = CreateRect(parent, name, {0.5f, 0.5f}, {0, 0}, size);
  engine::GameObject& o = *rt->gameObject();
  // The size is given twice: as the rectangle's own for a parent without layout, such as a slot's
  // choice row, and as the preferred size for a layout group like ButtonRow.
  auto* element = o.AddComponent<engine::LayoutElement>();
  element->m_PreferredWidth = size.x;
  element->m_PreferredHeight = size.y;
  engine::Image* back = AddPanel(o, kPaper, 14, 2.5f, kRingBlue);
  engine::RectTransform* labelRect = CreateFill(rt->transform(), "Label", 6);
  engine::UIText* label = AddText(*labelRect->gameObject(), 30, engine::TextAnchor::MiddleCenter, kInk);
  o.AddComponent<engine::DirectedNavigation>();
  auto* button = o.AddComponent<MenuButton>();
  // The panel is the graphic that the button's state colours tint; the label is a separate child.
  button->targetGraphic = back;
  button->textMesh = label;
  button->SetLocalizationTerm(term);
  button->m_TextScaleOptions = TextScaleOptions(TextLevel::Text);
  return button;
}

namespace {
// The card of a window: a dimmed screen under a paper card of this size, with its title.
engine::RectTransform* BuildCard(engine::Transform& root, engine::Vector2 size, engine::UIText*& title) {
  // Made before the card, so that as the earlier sibling it is drawn beneath it.
  engine::RectTransform* dim = MenuLook::CreateFill(root, "Dim");
  MenuLook::AddPanel(*dim->gameObject(), MenuLook::kDim, 0, 0, MenuLook::kInk);
  engine::RectTransform* card = MenuLook::CreateRect(root, "Card", {0.5f, 0.5f}, {0, 0}, size);
  MenuLook::AddPanel(*card->gameObject(), MenuLook::kPaper, 22, 3, MenuLook::kInk);
  // Hangs from the card's top edge, with 40 left free on each side: a card 960 wide has a title
  // 880 wide.
  engine::RectTransform* titleRect =
      MenuLook::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -60}, {size.x - 80, 70});
  title = MenuLook::AddText(*titleRect->gameObject(), 47, engine::TextAnchor::MiddleCenter, MenuLook::kRingBlue);
  title->fontStyle = engine::UIText::UpperCase;
  return card;
}

engine::RectTransform* ButtonRow(engine::Transform& card, engine::Vector2 size) {
  engine::RectTransform* row = MenuLook::CreateRect(card, "Buttons", {0.5f, 0}, {0, 70}, size);
  auto* group = row->gameObject()->AddComponent<engine::HorizontalLayoutGroup>();
  group->spacing = 30;
  group->childAlignment = engine::TextAnchor::MiddleCenter;
  // Without forced expansion the buttons keep their width and stay grouped in the middle. Three of
  // 260 with two gaps of 30 take 840 of the dialogue's 880 row.
  group->childForceExpandWidth = group->childForceExpandHeight = false;
  return row;
}
}  // namespace

DialogueUIScreen* MenuLook::BuildDialogueWindow(engine::Transform& parent) {
  engine::RectTransform* root = CreateFill(parent, "Dialogue Window");
  root->gameObject()->SetActive(false);
  // Filled in by BuildCard through its reference parameter.
  engine::UIText* title = nullptr;
  engine::RectTransform* card = BuildCard(root->transform(), {960, 480}, title);
  engine::RectTransform* textRect = CreateRect(card->transform(), "Description", {0.5f, 0.5f}, {0, 10}, {860, 170});
  engine::UIText* description = AddText(*textRect->gameObject(), 30, engine::TextAnchor::MiddleCenter, kInk);
  engine::RectTransform* row = ButtonRow(card->transform(), {880, 90});
  MenuButton* accept = CreateButton(row->transform(), "Accept", "Accept", {260, 80});
  MenuButton* other = CreateButton(row->transform(), "Other", "", {260, 80});
  MenuButton* cancel = CreateButton(row->transform(), "Cancel", "Cancel", {260, 80});
  // The screen is added once its widgets exist, and its fields are set while the root is still
  // inactive.
  auto* screen = root->gameObject()->AddComponent<DialogueUIScreen>();
  screen->m_TitleText = title;
  screen->m_DescriptionText = description;
  screen->m_AcceptButton = accept;
  screen->m_OtherButton = other;
  screen->m_CancelButton = cancel;
  return screen;
}

SaveSlotConflictUI* MenuLook::BuildSlotPanel(engine::Transform& parent, const std::string& name, float x) {
  engine::RectTransform* panel = CreateRect(parent, name, {0.5f, 0.5f}, {x, -40}, {420, 300});
  AddPanel(*panel->gameObject(), kPaperShade, 16, 2, kInk);
  auto* ui = panel->gameObject()->AddComponent<SaveSlotConflictUI>();
  engine::RectTransform* info = CreateRect(panel->transform(), "Summary", {0.5f, 1}, {0, -90}, {400, 160});
  // The whole block of lines is one object, so a slot's details can be switched on or off
  // together. The text for an empty slot is its sibling and not part of it.
  ui->m_SlotInfo = info->gameObject();
  auto line = [&](const char* lineName, float y, float size) {
    engine::RectTransform* r = CreateRect(info->transform(), lineName, {0.5f, 1}, {0, y}, {400, 32});
    return AddText(*r->gameObject(), size, engine::TextAnchor::MiddleCenter, kInk);
  };
  ui->m_SaveLevelName = line("Level", -16, 28);
  ui->m_SaveLevelSection = line("Checkpoint", -48, 22);
  ui->m_SaveTime = line("Play Time", -80, 24);
  ui->m_SaveDate = line("Date", -112, 22);
  ui->m_SaveCollectables = line("Origami", -144, 22);
  // Centred on the same point as the summary, so the two overlap and are meant to be shown one at
  // a time.
  engine::RectTransform* emptyRect = CreateRect(panel->transform(), "Empty", {0.5f, 1}, {0, -90}, {380, 140});
  ui->m_EmptyText = AddText(*emptyRect->gameObject(), 26, engine::TextAnchor::MiddleCenter, kInk);
  // As large as the button, which sits in its centre; there is no layout group here to place it.
  engine::RectTransform* buttonRow = CreateRect(panel->transform(), "Choice", {0.5f, 0}, {0, 60}, {300, 80});
  ui->m_SelectButton = CreateButton(buttonRow->transform(), "Keep", "", {300, 80});
  return ui;
}

DialogueSlotConflictUIScreen* MenuLook::BuildConflictWindow(engine::Transform& parent) {
  engine::RectTransform* root = CreateFill(parent, "Cloud Conflict Window");
  root->gameObject()->SetActive(false);
  engine::UIText* title = nullptr;
  engine::RectTransform* card = BuildCard(root->transform(), {1100, 620}, title);
  engine::RectTransform* textRect = CreateRect(card->transform(), "Description", {0.5f, 1}, {0, -140}, {1000, 80});
  engine::UIText* description = AddText(*textRect->gameObject(), 26, engine::TextAnchor::MiddleCenter, kInk);
  // The panels are 420 wide, so centres at -240 and 240 put them at -450 to -30 and 30 to 450.
  // That leaves a gap of 60 between them and 100 to each edge of the 1100 wide card.
  SaveSlotConflictUI* a = BuildSlotPanel(card->transform(), "Slot A", -240);
  SaveSlotConflictUI* b = BuildSlotPanel(card->transform(), "Slot B", 240);
  auto* screen = root->gameObject()->AddComponent<DialogueSlotConflictUIScreen>();
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string("Cloud Conflict Title"));
  screen->m_TitleText = title;
  screen->m_DescriptionText = description;
  screen->m_SlotA = a;
  screen->m_SlotB = b;
  return screen;
}
