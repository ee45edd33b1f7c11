#pragma once
// Dominoes: numbered tiles on the paper that link with a neighbour of the same number (up, down,
// right, left; never diagonally). A blank (0) next to a linked tile joins the link, and so does
// every blank connected to it through other blanks. Folding brings tiles printed on the back next
// to those on the front, so links form and break with the folds. DominoController keeps every
// enabled tile and, subscribed to the map's start-late event while tiles are registered, solves the
// links again after each map rebuild (after the tiles' fold state is refreshed in the early one); a
// tile hears when it becomes linked and when it stops.

#include <map>
#include <utility>
#include <vector>

#include "engine/base/object.h"
#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "game/map/map_manager.h"

class GameActor;

class IDominoTile {
 public:
  virtual bool dominoEnabled() const = 0;
  virtual int tileNumber() const = 0;
  virtual GameActor* GetDominoActor() = 0;
  virtual engine::Vector2Int GetDominoPosition() const = 0;
  virtual bool CanBeLinked() const = 0;
  virtual bool CanBeUnlinked() const = 0;
  virtual void OnActivateDomino() = 0;
  virtual void OnDeactivateDomino() = 0;

 protected:
  ~IDominoTile() = default;
};

class DominoController {
 public:
  struct DominoData {
    IDominoTile* dominoTile = nullptr;
    engine::Vector2Int position;
    bool active = false;
    std::vector<IDominoTile*> dependencies;
  };

  // The controller of the running game.
  static DominoController& Instance();

  // Nothing changes until the next update.
  void Register(IDominoTile* tile);
  // An active tile is switched off at once and the rest solved again; an unknown tile is ignored.
  void Unregister(IDominoTile* tile);
  void UpdateDominoStates();

  // The tiles the one at the tile's position is linked through; null when the position is not in
  // the table or belongs to another tile.
  const std::vector<IDominoTile*>* GetDependenciesOf(const IDominoTile* tile) const;
  bool CanBeUnlinked(const IDominoTile* tile) const;
  bool IsLinkedWithout(const IDominoTile* tile, const IDominoTile* other) const;
  size_t tileCount() const { return m_DominoTiles.size(); }

 private:
  void Subscribe();
  void Unsubscribe();
  const DominoData* At(engine::Vector2Int position) const;
  void RecursiveAddBlankDependencies(engine::Vector2Int position, IDominoTile* dependency);

  std::vector<DominoData> m_DominoTiles;
  std::map<std::pair<int, int>, size_t> m_LookupTable;
  std::vector<size_t> m_Order;  // table entries in the order they were added
  // The map whose late change starts the states' update, while some tile is registered.
  engine::Ref<MapManager> m_SubscribedMap;
  engine::Subscriptions m_Subscriptions;
};
