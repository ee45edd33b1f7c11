/*
 * Works out from scratch, at each update, which tiles are linked: it indexes the eligible tiles by
 * cell, links equal non-zero numbers, spreads those links through adjoining blanks, then tells the
 * tiles whose state changed. The table and the order list hold indices into the tile vector, so a
 * removal makes them stale until the next solve. The queries read the result of the last solve.
 */
#include "game/puzzles/domino_controller.h"

#include <algorithm>

#include "game/host/global_managers.h"

using engine::Vector2Int;

namespace {

constexpr Vector2Int kNeighbours[] = {{0, 1}, {0, -1}, {1, 0}, {-1, 0}};

std::pair<int, int> Key(Vector2Int p) { return {p.x, p.y}; }

bool Has(const std::vector<IDominoTile*>& list, const IDominoTile* tile) {
  return std::find(list.begin(), list.end(), tile) != list.end();
}

}  // namespace

DominoController& DominoController::Instance() {
  static DominoController s_Controller;
  return s_Controller;
}

void DominoController::Subscribe() {
  MapManager* map = GlobalManagers::WhilePlaying<MapManager>();
  // Registration comes here each time, so an unchanged map must not gain a second callback. A
  // different map drops the old subscription before taking the new one.
  if (m_SubscribedMap.Get() == map) return;
  Unsubscribe();
  if (!map) return;
  m_SubscribedMap = map;
  m_Subscriptions.Add(map->onStartLateMapChanged, [this] { UpdateDominoStates(); });
}

void DominoController::Unsubscribe() {
  m_Subscriptions.Clear();
  m_SubscribedMap = nullptr;
}

void DominoController::Register(IDominoTile* tile) {
  if (!tile) return;
  m_DominoTiles.push_back({tile, tile->GetDominoPosition(), false, {}});
  Subscribe();
}

void DominoController::Unregister(IDominoTile* tile) {
  auto it = std::find_if(m_DominoTiles.begin(), m_DominoTiles.end(),
                         [tile](const DominoData& d) { return d.dominoTile == tile; });
  if (it == m_DominoTiles.end()) return;
  // The tile gets its off call while its entry still exists; the solve below no longer knows it
  // and could not tell it.
  if (it->active) tile->OnDeactivateDomino();
  m_DominoTiles.erase(it);
  // The table's indices are stale now: solve again at once.
  UpdateDominoStates();
  if (m_DominoTiles.empty()) Unsubscribe();
}

const DominoController::DominoData* DominoController::At(Vector2Int position) const {
  auto it = m_LookupTable.find(Key(position));
  return it == m_LookupTable.end() ? nullptr : &m_DominoTiles[it->second];
}

void DominoController::UpdateDominoStates() {
  for (DominoData& d : m_DominoTiles) d.dependencies.clear();
  m_LookupTable.clear();
  m_Order.clear();
  for (size_t i = 0; i < m_DominoTiles.size(); ++i) {
    DominoData& d = m_DominoTiles[i];
    d.position = d.dominoTile->GetDominoPosition();
    // The first enabled, linkable tile at a position takes part; the others there do not.
    if (d.dominoTile->dominoEnabled() && d.dominoTile->CanBeLinked() &&
        m_LookupTable.emplace(Key(d.position), i).second)
      m_Order.push_back(i);
  }
  // Numbered tiles go first, and their links come out mutual: two 3s at (1,0) and (2,0) list each
  // other, while a 3 beside a 4 lists nothing.
  for (size_t index : m_Order) {
    DominoData& t = m_DominoTiles[index];
    const int number = t.dominoTile->tileNumber();
    if (number == 0) continue;
    for (Vector2Int n : kNeighbours)
      if (const DominoData* other = At(t.position + n); other && other->dominoTile->tileNumber() == number)
        t.dependencies.push_back(other->dominoTile);
  }
  // This pass needs the numbered links finished, because a blank is seeded just by numbered
  // neighbours that already have a link. A blank at (3,0) beside the linked 3 at (2,0) lists that
  // 3, but the 3 does not list the blank.
  for (size_t index : m_Order) {
    const DominoData& b = m_DominoTiles[index];
    if (b.dominoTile->tileNumber() != 0) continue;
    for (Vector2Int n : kNeighbours)
      if (const DominoData* other = At(b.position + n);
          other && other->dominoTile->tileNumber() != 0 && !other->dependencies.empty())
        RecursiveAddBlankDependencies(b.position, other->dominoTile);
  }
  for (DominoData& d : m_DominoTiles) {
    const bool shouldBeActive = !d.dependencies.empty() && At(d.position) == &d;
    // A tile that stays linked through a solve hears nothing. The callbacks must not register or
    // unregister tiles, as that would change the vector this loop is walking.
    if (shouldBeActive != d.active) {
      d.active = shouldBeActive;
      if (shouldBeActive)
        d.dominoTile->OnActivateDomino();
      else
        d.dominoTile->OnDeactivateDomino();
    }
  }
}

// Gives the blank at the position one more dependency, then enters adjoining blanks that do not
// list it yet, passing itself on. That test ends the recursion. With blanks A and B side by side
// and A next to a linked 3, A gets the 3, B gets A, A gets B, and there it stops.
void DominoController::RecursiveAddBlankDependencies(Vector2Int position, IDominoTile* dependency) {
  auto it = m_LookupTable.find(Key(position));
  if (it == m_LookupTable.end()) return;
  DominoData& blank = m_DominoTiles[it->second];
  blank.dependencies.push_back(dependency);
  for (Vector2Int n : kNeighbours) {
    auto found = m_LookupTable.find(Key(position + n));
    if (found == m_LookupTable.end()) continue;
    const DominoData& m = m_DominoTiles[found->second];
    if (m.dominoTile->tileNumber() == 0 && !Has(m.dependencies, blank.dominoTile))
      RecursiveAddBlankDependencies(m.position, blank.dominoTile);
  }
}

// The result points into the tile list, so it must not be held across a registration or removal,
// and the next solve refills it.
const std::vector<IDominoTile*>* DominoController::GetDependenciesOf(const IDominoTile* tile) const {
  const DominoData* d = At(tile->GetDominoPosition());
  return d && d->dominoTile == tile ? &d->dependencies : nullptr;
}

bool DominoController::CanBeUnlinked(const IDominoTile* tile) const {
  const DominoData* d = At(tile->GetDominoPosition());
  if (!d || d->dominoTile != tile) return true;
  if (!tile->CanBeUnlinked()) return false;
  for (IDominoTile* dependency : d->dependencies) {
    if (dependency == tile || dependency->CanBeUnlinked()) continue;
    return IsLinkedWithout(dependency, tile);
  }
  return true;
}

// True when the tile does not depend on the other, or has a further link: dependencies {A, B}
// without A still leave B, while {A} alone gives false.
bool DominoController::IsLinkedWithout(const IDominoTile* tile, const IDominoTile* other) const {
  const DominoData* d = At(tile->GetDominoPosition());
  if (!d || !Has(d->dependencies, other)) return true;
  return std::any_of(d->dependencies.begin(), d->dependencies.end(),
                     [other](const IDominoTile* t) { return t != other; });
}
