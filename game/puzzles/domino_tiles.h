#pragma once
// DominoStaticTileActor: a numbered domino tile printed on a side of the paper. It takes part in the
// links of the domino controller while enabled; a back tile answers the cell where the fold lays it
// on the paper, so folds bring it next to the tiles of the front. Linked, its map modifier starts to
// act on its cell (combined with the node's own) and its on sound plays; unlinked, the modifier is
// ignored again and the off sound plays (not while a level scene is being prepared).

#include <string>

#include "game/actors/game_actor.h"
#include "game/puzzles/domino_controller.h"

class DominoStaticTileActor : public GameActor, public IDominoTile {
  PF_OBJECT(DominoStaticTileActor, GameActor)

 public:
  static void DeclareFields(engine::Fields<DominoStaticTileActor>& f);

  int m_TileNumber = 0;
  std::string m_OnSfx = "Gameplay/Domino/On";
  std::string m_OffSfx = "Gameplay/Domino/Off";

  bool dominoActive() const { return m_DominoActive; }

  int priority() const override { return -1; }
  bool dominoEnabled() const override { return enabled(); }
  int tileNumber() const override { return m_TileNumber; }
  GameActor* GetDominoActor() override { return this; }
  engine::Vector2Int GetDominoPosition() const override;
  bool CanBeLinked() const override;
  bool CanBeUnlinked() const override;
  void OnActivateDomino() override;
  void OnDeactivateDomino() override;
  bool ShouldSerialize() const override { return false; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void SetModifierType(NodeModifierType type);

  bool m_DominoActive = false;
  bool m_Registered = false;
};
