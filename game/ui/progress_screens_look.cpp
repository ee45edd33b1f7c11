/*
 * Builds the progress screens as object trees: a root that starts inactive, a dimmed backdrop, a
 * paper card, then the content with its references stored in the screen component. The templates
 * BuildScreen and Button carry the shared work, and the public functions add what differs between
 * the screens. A screen comes back inactive, and whoever shows it activates the root, which is
 * when its components wake. Positions are offsets from an anchor given as a fraction of the
 * parent, so {0.5f, 0} with a positive y measures up from the middle of the bottom edge.
 */
#include "game/ui/progress_screens_look.h"

#include <string>

#include "engine/scene/game_object.h"
#include "engine/ui/directed_navigation.h"
#include "engine/ui/graphic.h"
#include "engine/ui/image.h"
#include "engine/ui/layout.h"
#include "engine/ui/rect_transform.h"
#include "game/ui/menu_look.h"
#include "game/ui/menu_widgets.h"
#include "game/ui/origami_ui_screens.h"
#include "game/ui/save_slot_ui.h"
#include "game/ui/scrapbook_ui_screen.h"
#include "game/ui/world_select_ui_screen.h"

namespace {
using engine::Vector2;
using L = MenuLook;

// A closed screen filling `parent`: a dimmed backdrop and a paper card of `size` with its title.
template <class Screen>
Screen* BuildScreen(engine::Transform& parent, const char* name, const char* titleTerm, Vector2 size,
                    engine::RectTransform*& card) {
  // The root is switched off before a component is added. Everything built below it therefore
  // stays asleep, and callers may go on filling fields after this function returns.
  engine::RectTransform* root = L::CreateFill(parent, name);
  root->gameObject()->SetActive(false);
  engine::RectTransform* dim = L::CreateFill(root->transform(), "Dim");
  L::AddPanel(*dim->gameObject(), L::kDim, 0, 0, L::kInk);
  // The card is handed back through the reference parameter because callers hang their content on
  // it, not on the root, which the backdrop also fills.
  card = L::CreateRect(root->transform(), "Card", {0.5f, 0.5f}, {0, 0}, size);
  L::AddPanel(*card->gameObject(), L::kPaper, 24, 3, L::kInk);
  // The title is 80 narrower than the card, 40 at either side: on the 820 wide origami notice it
  // gets 740.
  engine::RectTransform* titleRect = L::CreateRect(card->transform(), "Title", {0.5f, 1}, {0, -58}, {size.x - 80, 72});
  engine::UIText* title = L::AddText(*titleRect->gameObject(), 47, engine::TextAnchor::MiddleCenter, L::kRingBlue);
  title->fontStyle = engine::UIText::UpperCase;
  auto* screen = root->gameObject()->AddComponent<Screen>();
  screen->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string(titleTerm));
  screen->m_TitleText = title;
  return screen;
}

engine::UIText* Text(engine::Transform& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size, float font,
                     engine::TextAnchor align = engine::TextAnchor::MiddleCenter, engine::Color color = L::kInk) {
  engine::RectTransform* rect = L::CreateRect(parent, name, anchor, at, size);
  return L::AddText(*rect->gameObject(), font, align, color);
}

// A paper button of type T (a MenuButton) with an ink label; `term` empty for a label set in code.
template <class T>
T* Button(engine::Transform& parent, const char* name, const std::string& term, Vector2 anchor, Vector2 at,
          Vector2 size) {
  engine::RectTransform* rt = L::CreateRect(parent, name, anchor, at, size);
  engine::GameObject& o = *rt->gameObject();
  // The object is off while the component is added and filled, so under an active parent the
  // button wakes at the SetActive below with its graphic, label and colours in place. The former
  // state is put back rather than forced on. Under an inactive screen the button's own flag is on
  // but it still sleeps until the screen opens.
  const bool wasActive = o.activeSelf();
  o.SetActive(false);
  engine::Image* back = L::AddPanel(o, L::kPaper, 14, 2.5f, L::kRingBlue);
  engine::RectTransform* labelRect = L::CreateFill(rt->transform(), "Label", 6);
  engine::UIText* label = L::AddText(*labelRect->gameObject(), 28, engine::TextAnchor::MiddleCenter, L::kInk);
  o.AddComponent<engine::DirectedNavigation>();
  T* button = o.AddComponent<T>();
  button->targetGraphic = back;
  button->textMesh = label;
  // An empty term goes with a caller that also clears m_LocalizeText and writes the text itself,
  // as the cards and the arrow buttons do.
  button->SetLocalizationTerm(term);
  button->m_TextScaleOptions = TextScaleOptions(TextLevel::Text);
  button->colors = L::ControlColors();
  button->textColor = L::LabelColors();
  o.SetActive(wasActive);
  return button;
}

MenuButton* BackButton(engine::Transform& card) {
  return Button<MenuButton>(card, "Back", "Back", {0.5f, 0}, {0, 62}, {300, 70});
}

// A tile is decoration laid over a card or a popup that is itself a button. It takes no raycasts,
// otherwise it would catch the pointer in place of the button beneath.
engine::Image* Tile(engine::Transform& parent, const char* name, Vector2 anchor, Vector2 at, Vector2 size) {
  engine::RectTransform* rect = L::CreateRect(parent, name, anchor, at, size);
  engine::Image* image = L::AddPanel(*rect->gameObject(), L::kPaperShade, 18, 3, L::kInk);
  image->raycastTarget = false;
  return image;
}

// One save slot. The component gets its index and its screen here, then the two groups of texts
// and the three buttons. It can be filled after AddComponent because the panel hangs under a
// screen that is still inactive.
SaveSlotUI* BuildSlotPanel(engine::Transform& card, int index, float x, LoadGameUIScreen* screen) {
  engine::RectTransform* panel =
      L::CreateRect(card, "Slot " + std::to_string(index + 1), {0.5f, 0.5f}, {x, 0}, {440, 560});
  L::AddPanel(*panel->gameObject(), L::kPaperShade, 18, 2, L::kInk);
  engine::Transform& p = panel->transform();
  auto* ui = panel->gameObject()->AddComponent<SaveSlotUI>();
  ui->m_Index = index;
  ui->m_Screen = screen;
  ui->m_SlotTitle =
      Text(p, "Slot Title", {0.5f, 1}, {0, -38}, {400, 50}, 30, engine::TextAnchor::MiddleCenter, L::kRingBlue);
  // The filled and the empty group cover the same rectangle, so they are alternatives: both shown
  // together would print over each other.
  engine::RectTransform* filled = L::CreateRect(p, "Filled", {0.5f, 1}, {0, -175}, {400, 220});
  engine::Transform& f = filled->transform();
  ui->m_FiledSlotUI = filled->gameObject();
  ui->m_SaveLevelName = Text(f, "Level", {0.5f, 1}, {0, -22}, {400, 40}, 30);
  ui->m_SaveLevelSection = Text(f, "Checkpoint", {0.5f, 1}, {0, -62}, {400, 36}, 24);
  ui->m_SaveTime = Text(f, "Play Time", {0.5f, 1}, {0, -104}, {400, 36}, 26);
  ui->m_SaveDate = Text(f, "Date", {0.5f, 1}, {0, -144}, {400, 36}, 22);
  ui->m_SaveCollectables = Text(f, "Origami", {0.5f, 1}, {0, -184}, {400, 36}, 24);
  engine::RectTransform* empty = L::CreateRect(p, "Empty", {0.5f, 1}, {0, -175}, {400, 220});
  ui->m_EmptySlotUI = empty->gameObject();
  ui->m_EmptyText = Text(empty->transform(), "State", {0.5f, 0.5f}, {0, 0}, {380, 180}, 30);
  // The buttons are 74 apart and 62 high, which leaves a gap of 12 between them.
  ui->m_LoadButton = Button<MenuButton>(p, "Load", "Load", {0.5f, 0}, {0, 200}, {360, 62});
  ui->m_NewSaveButton = Button<MenuButton>(p, "New Game", "New Game", {0.5f, 0}, {0, 126}, {360, 62});
  ui->m_DeleteButton = Button<MenuButton>(p, "Delete", "Delete", {0.5f, 0}, {0, 52}, {360, 62});
  return ui;
}
}  // namespace

LoadGameUIScreen* ProgressScreensLook::BuildLoadGame(engine::Transform& parent) {
  engine::RectTransform* card = nullptr;
  auto* screen = BuildScreen<LoadGameUIScreen>(parent, "Load Game", "Load Game", {1500, 860}, card);
  // The three panels land at x -480, 0 and 480. Being 440 wide they leave gaps of 40 and reach
  // from -700 to 700, inside the 1500 wide card. Another slot would need a wider card or narrower
  // panels.
  for (int i = 0; i < 3; ++i)
    screen->m_SaveSlotUI.push_back(BuildSlotPanel(card->transform(), i, -480.0f + 480.0f * float(i), screen));
  screen->m_BackButton = BackButton(card->transform());
  return screen;
}

WorldSelectUIScreen* ProgressScreensLook::BuildWorldSelect(engine::Transform& parent) {
  engine::RectTransform* card = nullptr;
  auto* screen = BuildScreen<WorldSelectUIScreen>(parent, "World Select", "World Select", {1760, 960}, card);
  for (int i = 0; i < WorldSelectUIScreen::kWorldCount; ++i) {
    // Level values start at 1 here, so card i shows level i + 1 and value 0 gets no card.
    const LevelEnum level = LevelEnum(i + 1);
    // Five cards to a row, two rows. Card 7, for example, is in column 2 of the lower row, at x
    // -660 + 330 * 2 = 0 and y -175, and shows level 8. The steps of 330 and 360 leave gaps of 30
    // and 20 around cards of 300 by 340. An index of 10 or more would fall on top of the lower
    // row.
    const Vector2 at{-660.0f + 330.0f * float(i % 5), i < 5 ? 185.0f : -175.0f};
    auto* c = Button<WorldSelectUICard>(card->transform(), ToString(level), "", {0.5f, 0.5f}, at, {300, 340});
    c->m_Level = level;
    c->m_LocalizeText = false;
    // Button made the target graphic with AddPanel, which returns an Image, so this cast finds
    // one.
    c->m_Background = dynamic_cast<engine::Image*>(c->targetGraphic.Get());
    engine::Transform& t = c->transform();
    c->m_HeaderText =
        Text(t, "Header", {0.5f, 1}, {0, -34}, {280, 44}, 30, engine::TextAnchor::MiddleCenter, L::kRingBlue);
    c->m_Image = Tile(t, "Picture", {0.5f, 0.5f}, {0, 22}, {200, 150});
    c->m_Image.Get()->color = OrigamiTileColor(ToString(level));
    // The question mark takes the same rectangle as the picture and stands in its place.
    c->m_MissingIcon =
        Text(t, "Missing", {0.5f, 0.5f}, {0, 22}, {200, 150}, 96, engine::TextAnchor::MiddleCenter, L::kPaperShade);
    c->m_MissingIcon.Get()->SetText("?");
    c->m_LevelsText = Text(t, "Levels", {0.5f, 0}, {0, 74}, {280, 40}, 20);
    c->m_InfoText = Text(t, "Origami", {0.5f, 0}, {0, 34}, {280, 36}, 24);
    // The outline is as large as the card itself and is drawn without a fill, so the contents stay
    // visible through it.
    c->m_Outline = Tile(t, "Outline", {0.5f, 0.5f}, {0, 0}, {300, 340});
    c->m_Outline.Get()->outlineOnly = true;
    c->m_Outline.Get()->color = L::kInk;
    // The header replaces the label Button made as the text the button works with. This is still
    // in time, because the card sleeps until the screen is opened.
    c->textMesh = c->m_HeaderText;
    screen->m_Cards[size_t(i)] = c;
  }
  screen->m_DescriptionText = Text(card->transform(), "Description", {0.5f, 0}, {0, 130}, {1500, 40}, 24);
  screen->m_BackButton = BackButton(card->transform());
  return screen;
}

// Makes a card on its own, apart from BuildCollection, so the grid may already be active. In that
// case Button has enabled the card before it returns. Switching it off and on again makes its
// enabling run once more, this time with the picture and the name set.
OrigamiUICard* ProgressScreensLook::BuildOrigamiCard(engine::Transform& grid) {
  auto* card = Button<OrigamiUICard>(grid, "Origami", "", {0.5f, 0.5f}, {0, 0}, {220, 250});
  card->gameObject()->SetActive(false);
  card->m_LocalizeText = false;
  card->m_CustomBlock = L::ControlColors();
  engine::Transform& t = card->transform();
  card->m_Image = Tile(t, "Picture", {0.5f, 0.5f}, {0, 24}, {160, 150});
  card->m_HeaderText = Text(t, "Name", {0.5f, 0}, {0, 34}, {210, 44}, 22);
  card->textMesh = card->m_HeaderText;
  card->gameObject()->SetActive(true);
  return card;
}

OrigamiUIScreen* ProgressScreensLook::BuildCollection(engine::Transform& parent) {
  engine::RectTransform* card = nullptr;
  auto* screen = BuildScreen<OrigamiUIScreen>(parent, "Collection", "Collection", {1400, 940}, card);
  engine::Transform& c = card->transform();
  // The switcher has its own component on this strip, and the screen keeps a reference to it. The
  // arrows are anchored to opposite ends, 40 inwards, so they follow the edges if the strip's
  // width changes.
  engine::RectTransform* switcherRect = L::CreateRect(c, "Worlds", {0.5f, 1}, {0, -140}, {900, 70});
  auto* switcher = switcherRect->gameObject()->AddComponent<LevelSelectionUIController>();
  engine::Transform& s = switcherRect->transform();
  switcher->m_PrevButton = Button<MenuButton>(s, "Previous", "", {0, 0.5f}, {40, 0}, {70, 64});
  switcher->m_NextButton = Button<MenuButton>(s, "Next", "", {1, 0.5f}, {-40, 0}, {70, 64});
  // The arrow labels are plain signs and not terms to translate, so localization is turned off
  // before they are written.
  switcher->m_PrevButton.Get()->m_LocalizeText = switcher->m_NextButton.Get()->m_LocalizeText = false;
  switcher->m_PrevButton.Get()->textMesh.Get()->SetText("<");
  switcher->m_NextButton.Get()->textMesh.Get()->SetText(">");
  switcher->m_CustomBlock = L::ControlColors();
  switcher->m_LevelNameText =
      Text(s, "World", {0.5f, 0.5f}, {-40, 0}, {520, 64}, 34, engine::TextAnchor::MiddleCenter, L::kRingBlue);
  switcher->m_CollectableText = Text(s, "Found", {1, 0.5f}, {-170, 0}, {150, 64}, 28);
  screen->m_LevelSelectionUI = switcher;
  engine::RectTransform* gridRect = L::CreateRect(c, "Grid", {0.5f, 0.5f}, {0, 40}, {1200, 520});
  auto* grid = gridRect->gameObject()->AddComponent<engine::GridLayoutGroup>();
  // The cell has the size BuildOrigamiCard gives its cards; change the two together. Five columns
  // need 5 * 220 + 4 * 20 = 1180 of the 1200 width, and two rows need 2 * 250 + 20 = 520, the full
  // height. Ten cards therefore fit, and an eleventh would start a row below the grid's rectangle.
  grid->cellSize = {220, 250};
  grid->spacing = {20, 20};
  grid->childAlignment = engine::TextAnchor::UpperCenter;
  screen->m_GridContainer = gridRect->gameObject();
  screen->m_OrigamiNameText =
      Text(c, "Name", {0.5f, 0}, {0, 190}, {1200, 44}, 30, engine::TextAnchor::MiddleCenter, L::kRingBlue);
  screen->m_DescriptionText = Text(c, "Description", {0.5f, 0}, {0, 140}, {1200, 44}, 22);
  screen->m_BackButton = BackButton(c);
  return screen;
}

OrigamiFoundUIScreen* ProgressScreensLook::BuildOrigamiFound(engine::Transform& parent) {
  engine::RectTransform* card = nullptr;
  auto* screen = BuildScreen<OrigamiFoundUIScreen>(parent, "Origami Found", "Origami Found", {820, 760}, card);
  engine::Transform& c = card->transform();
  screen->m_Origami = Tile(c, "Picture", {0.5f, 0.5f}, {0, 110}, {260, 220});
  screen->m_NameText =
      Text(c, "Name", {0.5f, 0.5f}, {0, -40}, {740, 50}, 34, engine::TextAnchor::MiddleCenter, L::kRingBlue);
  screen->m_DescriptionText = Text(c, "Description", {0.5f, 0.5f}, {0, -110}, {740, 80}, 24);
  screen->m_SeeCollectionButton =
      Button<MenuButton>(c, "See Collection", "See Collection", {0.5f, 0}, {-170, 70}, {300, 70});
  // Continue is stored as the back button, so it leaves the notice in the way any screen's back
  // button does. The two buttons sit 340 apart and are 300 wide, which leaves 40 between them.
  screen->m_BackButton = Button<MenuButton>(c, "Continue", "Continue", {0.5f, 0}, {170, 70}, {300, 70});
  return screen;
}

// The popup does not go through Button: it needs no centred label or directed navigation, so it
// gets a bare MenuButton, with the popup component beside it on the same object.
OrigamiUIPopup* ProgressScreensLook::BuildOrigamiPopup(engine::Transform& parent) {
  engine::RectTransform* rect = L::CreateRect(parent, "Origami Popup", {0.5f, 1}, {0, 0}, {560, 130});
  // With the pivot on its top edge and an offset of 0, the popup hangs flush from the top of its
  // parent.
  rect->pivot = {0.5f, 1};
  engine::GameObject& o = *rect->gameObject();
  // Off before the components are added, and left off at the end, so neither the button nor the
  // popup wakes until something activates the object.
  o.SetActive(false);
  engine::Image* back = L::AddPanel(o, L::kPaper, 0, 3, L::kInk);
  auto* button = o.AddComponent<MenuButton>();
  button->targetGraphic = back;
  button->m_LocalizeText = false;
  button->colors = L::ControlColors();
  auto* popup = o.AddComponent<OrigamiUIPopup>();
  popup->m_Button = button;
  popup->m_Origami = Tile(rect->transform(), "Picture", {0, 0.5f}, {75, -6}, {90, 90});
  popup->m_TitleText = Text(rect->transform(), "Title", {0.5f, 0.5f}, {60, -6}, {400, 90}, 34,
                            engine::TextAnchor::MiddleCenter, L::kRingBlue);
  popup->m_TitleLocalizationTerm = PlatformSpecificValue<std::string>(std::string("Origami Found"));
  // Both curves rise from 0 to 1 in half a second, the one for hiding as well.
  popup->m_AppearAnimation = engine::AnimationCurve::EaseInOut(0, 0, 0.5f, 1);
  popup->m_HideAnimation = engine::AnimationCurve::EaseInOut(0, 0, 0.5f, 1);
  // Hidden until it is shown.
  return popup;
}

ScrapbookUIScreen* ProgressScreensLook::BuildScrapbook(engine::Transform& parent) {
  engine::RectTransform* card = nullptr;
  auto* screen = BuildScreen<ScrapbookUIScreen>(parent, "Scrapbook", "Scrapbook", {1500, 860}, card);
  engine::Transform& c = card->transform();
  screen->m_EmptyText = Text(c, "Empty", {0.5f, 0.5f}, {0, 40}, {1200, 120}, 30);
  screen->m_DescriptionText = Text(c, "Description", {0.5f, 0}, {0, 230}, {1200, 44}, 24);
  screen->m_PlayButton = Button<MenuButton>(c, "Play", "Play", {0.5f, 0}, {-170, 62}, {300, 70});
  // BackButton would centre the button, where it would overlap Play, so this one is placed by hand
  // to the right of it.
  screen->m_BackButton = Button<MenuButton>(c, "Back", "Back", {0.5f, 0}, {170, 62}, {300, 70});
  screen->m_BaseBlock = L::ControlColors();
  // The selected look starts as a copy of the base and differs only in the normal colour, so a
  // selected entry stands out at rest while its other states look the same.
  screen->m_SelectedBlock = L::ControlColors();
  screen->m_SelectedBlock.normalColor = {0.62f, 0.68f, 0.88f, 1};
  return screen;
}
