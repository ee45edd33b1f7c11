#pragma once
// DominoStaticTileActor: a numbered domino tile printed on a side of the paper. It takes part in the
// links of the domino controller while enabled; a back tile answers the cell where the fold lays it
// on the paper, so folds bring it next to the tiles of the front. Linked, its map modifier starts to
// act on its cell (combined with the node's own) and its on sound plays; unlinked, the modifier is
// ignored again and the off sound plays (not while a level scene is being prepared). While the
// player holds the handle of the fold that carries a back tile, the tile cannot be linked, so the
// links through it drop during the drag and form again once the fold is put down.
//
// DraggableDominoTileActor: a numbered tile the player drags over the paper. It links as a printed
// tile does, but not while it is being dragged (a rebuild during the drag drops the links through
// it); it cannot be grabbed while a linked tile depends on it alone. Saved as a draggable.

#include <string>

#include "game/actors/draggable_actor.h"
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
  bool beingMovedByHandle() const { return m_BeingMovedByHandle; }
  void ValidateBlockedHandle(PaperSheet* sheet, int foldIndex) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool m_DominoActive = false;
  bool m_BeingMovedByHandle = false;
  bool m_Registered = false;
};

class DraggableDominoTileActor : public DraggableActor, public IDominoTile {
  PF_OBJECT(DraggableDominoTileActor, DraggableActor)

 public:
  static void DeclareFields(engine::Fields<DraggableDominoTileActor>& f);

  int m_TileNumber = 0;
  std::string m_OnSfx = "Gameplay/Domino/On";
  std::string m_OffSfx = "Gameplay/Domino/Off";

  bool dominoActive() const { return m_DominoActive; }

  // Not while a linked tile depends on this one alone.
  bool CanBeGrabbed() const override;
  bool dominoEnabled() const override { return enabled(); }
  int tileNumber() const override { return m_TileNumber; }
  GameActor* GetDominoActor() override { return this; }
  engine::Vector2Int GetDominoPosition() const override;
  bool CanBeLinked() const override { return IsNodeVisible() && !IsDragging(); }
  bool CanBeUnlinked() const override;
  void OnActivateDomino() override;
  void OnDeactivateDomino() override;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool m_DominoActive = false;
  bool m_Registered = false;
};
