/*
 * Marks a set of grid cells with inked outlines that fade in and out together. The panel keeps a
 * pool of tiles, switches on as many as there are cells, and a tile hands its line to the panel
 * when it is enabled, so a single fade routine can recolour the registered lines. The progress in
 * m_Shown is shared: a new fade begins from it, and a line that joins midway takes its ink from
 * it. A tile must know its panel before it is enabled, or its line is not registered and misses
 * the fades.
 */
#include "game/ui/ui_highlighter_panel.h"

#include <algorithm>

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/base/time.h"
#include "engine/runtime/line_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/map/map_transform.h"

PF_DEFINE_TYPE(NodeHighlighterTile, "Project.NodeHighlighterTile", engine::Component)
PF_DEFINE_TYPE(UIHighlighterPanel, "Project.UIHighlighterPanel", engine::Component)

namespace {
// The ink of a highlighted cell, a little inside the cell so neighbours' outlines stay apart.
constexpr engine::Color kCellInk{0.98f, 0.86f, 0.35f, 1};
constexpr float kInset = 0.08f;
constexpr float kLineWidth = 0.07f;

// Blends all four channels without clamping t, so callers keep it between 0 and 1.
engine::Color Mix(engine::Color a, engine::Color b, float t) {
  return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// The cells' ink, as far shown as the panel is.
engine::Color Ink(float shown) { return {kCellInk.r, kCellInk.g, kCellInk.b, kCellInk.a * shown}; }
}  // namespace

// --- Tile ---

void NodeHighlighterTile::Awake() {
  m_MapTransform = gameObject()->GetComponent<MapTransform>();
  if (!m_MapTransform.Get()) m_MapTransform = gameObject()->AddComponent<MapTransform>();
  m_Outline = gameObject()->GetComponent<engine::LineRenderer>();
  if (!m_Outline.Get()) {
    engine::GameObject* o = engine::GameObject::Create("Outline", &transform());
    auto* line = o->AddComponent<engine::LineRenderer>();
    // The corners are in the tile's local space, so the outline follows when Setup moves the tile.
    line->useWorldSpace = false;
    line->loop = true;
    line->widthMultiplier = kLineWidth;
    line->positions = {{kInset, kInset}, {1 - kInset, kInset}, {1 - kInset, 1 - kInset}, {kInset, 1 - kInset}};
    m_Outline = line;
  }
}

void NodeHighlighterTile::OnEnable() {
  // A tile without a panel stays out of the fades.
  if (UIHighlighterPanel* panel = m_HighlighterPanel.Get()) panel->AddMaskRenderer(m_Outline.Get());
}

void NodeHighlighterTile::OnDisable() {
  if (UIHighlighterPanel* panel = m_HighlighterPanel.Get()) panel->RemoveMaskRenderer(m_Outline.Get());
}

MapTransform* NodeHighlighterTile::mapTransform() const { return m_MapTransform.Get(); }
engine::LineRenderer* NodeHighlighterTile::outline() const { return m_Outline.Get(); }

// The neighbour bits add up to the kind. With cells (0,0), (0,1) and (1,0), the tile at (0,0)
// finds Up (1) and Right (8), which gives 9, UpRight.
void NodeHighlighterTile::Setup(const std::vector<engine::Vector2Int>& positions, engine::Vector2Int node) {
  if (MapTransform* t = m_MapTransform.Get()) t->SetMapPosition(MapPosition(node, WorldSide::Paper));
  auto has = [&](engine::Vector2Int p) { return std::find(positions.begin(), positions.end(), p) != positions.end(); };
  int type = Empty;
  if (has(node + engine::Vector2Int(0, 1))) type |= Up;
  if (has(node + engine::Vector2Int(0, -1))) type |= Down;
  if (has(node + engine::Vector2Int(-1, 0))) type |= Left;
  if (has(node + engine::Vector2Int(1, 0))) type |= Right;
  m_SpriteType = SpriteType(type);
  SetupSprite();
}

NodeHighlighterTile::SpriteType NodeHighlighterTile::SpriteFor(SpriteType type) {
  switch (type) {
    case Up: return Down;
    case Down: return Up;
    case Left: return Right;
    case Right: return Left;
    default: return type;
  }
}

void NodeHighlighterTile::SetupSprite() { m_Sprite = SpriteFor(m_SpriteType); }

// --- Panel ---

void UIHighlighterPanel::OnDestroy() {
  // The fade works on the panel's members, so it is stopped before they go.
  if (m_FadeCoroutine.IsValid()) StopRoutine(m_FadeCoroutine);
  m_CellsPool.clear();
}

// FadeIn reads m_Color at each step, so a running fade in turns towards the new colour; a panel
// already fully shown keeps the old one until the next Show.
void UIHighlighterPanel::SetPanelColor(engine::Color color) { m_Color = {color.r, color.g, color.b, 1}; }

void UIHighlighterPanel::AddMaskRenderer(engine::LineRenderer* renderer) {
  if (!renderer) return;
  m_Renderers.push_back(renderer);
  // A line that joins when the panel is 0.4 shown starts with ink alpha 0.4 instead of flashing at
  // full strength.
  renderer->colorGradient.keys = {{0, Ink(m_Shown)}};
}

void UIHighlighterPanel::RemoveMaskRenderer(engine::LineRenderer* renderer) {
  // References whose renderer is gone are swept out in the same pass.
  std::erase_if(m_Renderers,
                [renderer](const engine::Ref<engine::LineRenderer>& r) { return !r.Get() || r.Get() == renderer; });
}

std::vector<NodeHighlighterTile*> UIHighlighterPanel::ActiveTiles() const {
  std::vector<NodeHighlighterTile*> tiles;
  for (const auto& ref : m_CellsPool)
    if (NodeHighlighterTile* tile = ref.Get(); tile && tile->gameObject()->activeSelf()) tiles.push_back(tile);
  return tiles;
}

NodeHighlighterTile* UIHighlighterPanel::CreateTile() {
  engine::GameObject* o = engine::GameObject::Create("Cell Highlight", &transform());
  // The object is inactive while the tile is added, so m_HighlighterPanel is set before the tile
  // is enabled.
  o->SetActive(false);
  auto* tile = o->AddComponent<NodeHighlighterTile>();
  tile->m_HighlighterPanel = this;
  m_CellsPool.push_back(tile);
  return tile;
}

void UIHighlighterPanel::Highlight(const std::vector<engine::Vector2Int>& positions, float time) {
  if (!m_PanelShown) engine::Log::Debug("Cell highlights: {0} cells", positions.size());
  Show(time);
  while (m_CellsPool.size() < positions.size()) CreateTile();
  // With three pooled tiles, five cells create two more; a later call with two cells switches the
  // last three off.
  for (size_t i = 0; i < m_CellsPool.size(); ++i) {
    NodeHighlighterTile* tile = m_CellsPool[i].Get();
    if (!tile) continue;
    if (i < positions.size()) {
      // Activation comes before Setup, which needs the MapTransform that the tile's Awake
      // provides.
      tile->gameObject()->SetActive(true);
      tile->Setup(positions, positions[i]);
    } else if (tile->gameObject()->activeSelf()) {
      tile->gameObject()->SetActive(false);
    }
  }
}

void UIHighlighterPanel::StartFade(engine::Routine routine) {
  // Two fades at once would both write the colour and m_Shown.
  if (m_FadeCoroutine.IsValid()) StopRoutine(m_FadeCoroutine);
  m_FadeCoroutine = StartRoutine(std::move(routine), this);
}

void UIHighlighterPanel::Show(float time) { StartFade(FadeIn(time)); }
void UIHighlighterPanel::Hide(float time) { StartFade(FadeOut(time)); }

void UIHighlighterPanel::ApplyColor(engine::Color color, float shown) {
  m_CurrentColor = color;
  m_Shown = std::clamp(shown, 0.f, 1.f);
  const engine::Color ink = Ink(m_Shown);
  for (const auto& ref : m_Renderers)
    if (engine::LineRenderer* line = ref.Get()) line->colorGradient.keys = {{0, ink}};
}

engine::Routine UIHighlighterPanel::FadeIn(float time) {
  m_PanelShown = true;
  const engine::Color start = m_CurrentColor;
  const float startShown = m_Shown;
  for (float t = 0;; t += engine::Time::deltaTime()) {
    // A time of zero or less ends here on the first pass, before the division below.
    if (t >= time) {
      ApplyColor(m_Color, 1);
      co_return;
    }
    const float f = t / time;
    // The fade covers only what is left: started at 0.4, it stands at 0.7 halfway.
    ApplyColor(Mix(start, m_Color, f), startShown + (1 - startShown) * f);
    co_await engine::NextFrame{};
  }
}

engine::Routine UIHighlighterPanel::FadeOut(float time) {
  const engine::Color start = m_CurrentColor;
  const float startShown = m_Shown;
  for (float t = 0; t < time; t += engine::Time::deltaTime()) {
    const float f = t / time;
    ApplyColor(Mix(start, engine::Color::white(), f), startShown * (1 - f));
    co_await engine::NextFrame{};
  }
  ApplyColor(engine::Color::white(), 0);
  // The tiles stay active until their ink has reached zero. A Show that replaces this fade earlier
  // leaves them on. The loop walks the pool because disabling a tile removes its line from
  // m_Renderers.
  m_PanelShown = false;
  for (const auto& ref : m_CellsPool)
    if (NodeHighlighterTile* tile = ref.Get(); tile && tile->gameObject()->activeSelf())
      tile->gameObject()->SetActive(false);
}
