#pragma once
// ProgressScreensLook: builds in code, in the menus' own look, the screens of the player's progress
// the menu manager holds: the save slots, the world select, the collection with its cards, the
// origami-found notice and popup, and the scrapbook. Each screen is built closed (inactive), so
// its wake-up finds its fields set.

namespace engine {
class Transform;
}
class LoadGameUIScreen;
class WorldSelectUIScreen;
class OrigamiUIScreen;
class OrigamiUICard;
class OrigamiFoundUIScreen;
class OrigamiUIPopup;
class ScrapbookUIScreen;

class ProgressScreensLook {
 public:
  static LoadGameUIScreen* BuildLoadGame(engine::Transform& parent);
  static WorldSelectUIScreen* BuildWorldSelect(engine::Transform& parent);
  static OrigamiUIScreen* BuildCollection(engine::Transform& parent);
  // One card of the collection's grid, awake and active under `grid`.
  static OrigamiUICard* BuildOrigamiCard(engine::Transform& grid);
  static OrigamiFoundUIScreen* BuildOrigamiFound(engine::Transform& parent);
  static OrigamiUIPopup* BuildOrigamiPopup(engine::Transform& parent);
  static ScrapbookUIScreen* BuildScrapbook(engine::Transform& parent);
};
