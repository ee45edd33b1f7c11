#pragma once
// UIHighlighterPanel: the level object that shows a set of grid cells (a pushable's push and pull
// targets). Highlight fades the panel in and places one pooled NodeHighlighterTile on each cell;
// Hide (and Finish) fades it out and puts the tiles away. The fades run in scaled time, so they
// stand still while the game is paused, and a new fade replaces a running one. The pool only grows.
//
// NodeHighlighterTile: one highlighted cell. Its kind is the set of its highlighted neighbours
// (SpriteType), which chooses its picture: the tile draws the cell's outline on the sides that
// have no highlighted neighbour, so a group of cells shows one outline around it.

#include <vector>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"

namespace engine {
class LineRenderer;
class Transform;
}  // namespace engine
class MapTransform;
class UIHighlighterPanel;

class NodeHighlighterTile : public engine::Component {
  PF_OBJECT(NodeHighlighterTile, engine::Component)

 public:
  // The highlighted neighbours, as bits.
  enum SpriteType : int {
    Empty = 0,
    Up = 1,
    Down = 2,
    Vertical = 3,
    Left = 4,
    UpLeft = 5,
    DownLeft = 6,
    TRight = 7,
    Right = 8,
    UpRight = 9,
    DownRight = 10,
    TLeft = 11,
    Horizontal = 12,
    TDown = 13,
    TUp = 14,
    Cross = 15,
  };

  engine::Ref<UIHighlighterPanel> m_HighlighterPanel;

  void Setup(const std::vector<engine::Vector2Int>& positions, engine::Vector2Int node);
  void SetupSprite();
  SpriteType spriteType() const { return m_SpriteType; }
  // The picture its kind shows: a single neighbour shows the opposite piece.
  static SpriteType SpriteFor(SpriteType type);
  MapTransform* mapTransform() const;
  engine::LineRenderer* outline() const;

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<MapTransform> m_MapTransform;
  engine::Ref<engine::LineRenderer> m_Outline;
  SpriteType m_SpriteType = Empty;
  SpriteType m_Sprite = Empty;
};

class UIHighlighterPanel : public engine::Component {
  PF_OBJECT(UIHighlighterPanel, engine::Component)

 public:
  // The colour of the panel when shown (its alpha is the darkening).
  engine::Color m_Color{0.05f, 0.06f, 0.12f, 1};

  void Highlight(const std::vector<engine::Vector2Int>& positions, float time);
  void Show(float time);
  void Hide(float time);
  void Finish(float time) { Hide(time); }
  // Sets red, green and blue; the alpha becomes 1.
  void SetPanelColor(engine::Color color);
  void AddMaskRenderer(engine::LineRenderer* renderer);
  void RemoveMaskRenderer(engine::LineRenderer* renderer);

  // The panel's colour now (white while hidden), whether it shows, and how far it is faded in.
  engine::Color currentColor() const { return m_CurrentColor; }
  bool panelShown() const { return m_PanelShown; }
  float shown() const { return m_Shown; }
  const std::vector<engine::Ref<NodeHighlighterTile>>& cellsPool() const { return m_CellsPool; }
  const std::vector<engine::Ref<engine::LineRenderer>>& renderers() const { return m_Renderers; }
  // The tiles active now, in the pool's order.
  std::vector<NodeHighlighterTile*> ActiveTiles() const;

 protected:
  void OnDestroy() override;

 private:
  NodeHighlighterTile* CreateTile();
  engine::Routine FadeIn(float time);
  engine::Routine FadeOut(float time);
  void StartFade(engine::Routine routine);
  // The panel's colour, and how far the tiles' ink shows (0 hidden, 1 shown).
  void ApplyColor(engine::Color color, float shown);

  std::vector<engine::Ref<NodeHighlighterTile>> m_CellsPool;
  std::vector<engine::Ref<engine::LineRenderer>> m_Renderers;
  engine::RoutineHandle m_FadeCoroutine;
  engine::Color m_CurrentColor = engine::Color::white();
  float m_Shown = 0;
  bool m_PanelShown = false;
};
