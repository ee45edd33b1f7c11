#pragma once
// Light beams: an emitter on the paper shines a beam in a straight line along the grid, cell by
// cell from the neighbour of its start point's cell. In each cell the first beam-aware owner of the
// cell's map modifiers that no fold covers and nothing moves decides: the beam actors of
// light_beam_actors.h and light_beam_pushables.h, and the character and the pushables, which stop
// it on their faces without being told (the puzzles know them by type, so the actors folder knows
// nothing of beams). Blockers end it on the face of the light's rectangle they meet, mirrors turn
// it by a quarter turn, omni portals carry it on from their paired portal in the same direction; a
// portal or a mirror met again in the same direction ends it, so facing portals and rings of
// mirrors cannot loop. Where nothing stops it, it runs 25 cells and is cut at the sheet's gameplay
// outline.
//
// The beam is traced again after every map rebuild (the map's late event), so a fold, a pushed
// mirror or the character walking into it changes it at once. The blocker and the mirrors passed
// are remembered between traces, so each is told once when the beam comes and once when it goes.
// LightBeamPath keeps the traced polyline as segments, reusing those that did not change so their
// growth does not restart, and feeds the LightBeamRenderer.

#include <string>
#include <utility>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/actors/game_actor.h"
#include "game/actors/remote_activable.h"
#include "game/map/map_types.h"
#include "game/puzzles/light_beam_renderer.h"

class LightBeamEmitterActor;

// How far each side of an actor's light rectangle moves from its collision rectangle, in
// hundredths of a cell: a positive left or bottom moves that side inward, a positive right or top
// outward.
struct LightBoundsOffset {
  int left = 0, right = 0, top = 0, bottom = 0;
  static void DeclareFields(engine::Fields<LightBoundsOffset>& f);
};

struct BeamRect {
  float xMin = 0, yMin = 0, xMax = 0, yMax = 0;
};

namespace LightBeams {
// An actor's collision rectangle as floats with the offsets applied.
BeamRect LightRect(const GameActor& actor, const LightBoundsOffset& offset);
// A mirror's quarter turn: (x, y) becomes (y, x) with the slope sign set, (-y, -x) without.
MapNodeDirection MirrorTurn(MapNodeDirection direction, bool slopeSign);
// The unit vector of v with each component rounded; the zero vector for a zero v.
engine::Vector2 NormalizedOrZero(engine::Vector2 v);
}  // namespace LightBeams

// Everything a beam can end on.
class ILightBeamBlocker {
 public:
  virtual GameActor* gameActor() = 0;
  virtual MapNodeDirectionFlag GetBeamBlockingSides() const = 0;
  virtual BeamRect GetWorldVisualLightCollisionsRect() const = 0;
  virtual bool CanBlockBeam(MapNodeDirection incommingDirection) const = 0;
  virtual void NotifyBeamBlocked(LightBeamEmitterActor* emitter, MapNodeDirection incommingDirection) = 0;
  virtual void NotifyBeamUnblocked(LightBeamEmitterActor* emitter, MapNodeDirection lostDirection) = 0;

 protected:
  ~ILightBeamBlocker() = default;
};

// The mirrors: a beam not stopped by one of their blocking faces leaves turned.
class ILightBeamReflector {
 public:
  virtual MapNodeDirection ReflectIncomingDir(MapNodeDirection direction) const = 0;
  // The direction is the one the beam leaves in.
  virtual void NotifyBeamReflection(LightBeamEmitterActor* emitter, MapNodeDirection direction) = 0;
  virtual void NotifyBeamInactive(LightBeamEmitterActor* emitter) = 0;

 protected:
  ~ILightBeamReflector() = default;
};

class LightBeamPath : public engine::Component {
  PF_OBJECT(LightBeamPath, engine::Component)

 public:
  static void DeclareFields(engine::Fields<LightBeamPath>& f);

  // Replaces the path with the polyline of the points (none, or at least two); segment k (from
  // point k - 1 to k) is a jump when jumps holds k. Unmoved segments keep their creation time.
  void SetPositions(const std::vector<engine::Vector2>& positions, const std::vector<int>& jumps);
  // The direction of the last segment; None for an empty path.
  MapNodeDirection GetEndDirection() const;
  void PopulateLightBeamRenderer();

  const std::vector<LightBeamSegment>& segments() const { return m_ListSegments; }
  LightBeamRenderer* renderer() const { return m_LightBeamRenderer.Get(); }
  void SetRenderer(LightBeamRenderer* renderer) { m_LightBeamRenderer = renderer; }

 private:
  engine::Ref<LightBeamRenderer> m_LightBeamRenderer;
  std::vector<LightBeamSegment> m_ListSegments;
  std::vector<LightBeamSegment> m_Previous;  // reused scratch of the update
};

class LightBeamEmitterActor : public GameActor, public ILightBeamBlocker, public IRemoteActivable {
  PF_OBJECT(LightBeamEmitterActor, GameActor)

 public:
  // Cells a beam runs when nothing stops it.
  static constexpr float kOpenLength = 25.0f;

  static void DeclareFields(engine::Fields<LightBeamEmitterActor>& f);

  MapNodeDirection m_LightDirection = MapNodeDirection::Up;
  MapNodeDirectionFlag m_BlockedIncomingDirectionFlag = MapNodeDirectionFlag::None;
  LightBoundsOffset m_LightBoundsOffset;
  std::string m_OnSfx, m_OffSfx;

  bool isBeamActive() const { return m_IsBeamActive; }
  LightBeamPath* linePath() const { return m_LinePath.Get(); }
  void SetLinePath(LightBeamPath* path) { m_LinePath = path; }
  const std::vector<engine::Vector2>& lightPositions() const { return m_LightPositions; }
  const std::vector<int>& positionJumps() const { return m_PositionJumps; }
  GameActor* lightBeamBlocker() const { return m_LightBeamBlocker.Get(); }

  void SetBeam(bool value);
  void SwitchBeam() { SetBeam(!m_IsBeamActive); }
  void OnRemoteQuickActivate() override { SetBeam(true); }
  void OnRemoteQuickDeactivate() override { SetBeam(false); }
  void OnRemoteActivate() override { SetBeam(true); }
  void OnRemoteDeactivate() override { SetBeam(false); }

  MapNodeDirection GetPathEndDirection() const;
  engine::Vector2 GetStartPosition(MapNodeDirection direction) const;
  // The trace after a map rebuild: fills the light positions and tells the actors met.
  void OnLateMapChanged();
  void FindLightPath();
  // The first beam-aware actor from the cell after start's, walking in direction; null at a cell
  // missing from the live graph, outside the sheet's bounds or outside the paper.
  GameActor* FindBlockerFromToDir(engine::Vector2 start, MapNodeDirection direction);

  // ILightBeamBlocker
  GameActor* gameActor() override { return this; }
  MapNodeDirectionFlag GetBeamBlockingSides() const override { return m_BlockedIncomingDirectionFlag; }
  BeamRect GetWorldVisualLightCollisionsRect() const override;
  bool CanBlockBeam(MapNodeDirection) const override { return true; }
  void NotifyBeamBlocked(LightBeamEmitterActor*, MapNodeDirection) override {}
  void NotifyBeamUnblocked(LightBeamEmitterActor*, MapNodeDirection) override {}

  bool UpdateMapModifier() override;
  bool ShouldSerialize() const override { return false; }

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool m_IsBeamActive = false;

 private:
  void NotifyUnblocked(MapNodeDirection direction);
  void SetBlocker(GameActor* blocker, MapNodeDirection direction);
  engine::Vector2 OpenEnd(engine::Vector2 p, MapNodeDirection direction) const;
  void FinishTrace();

  engine::Ref<LightBeamPath> m_LinePath;
  engine::Ref<GameActor> m_LightBeamBlocker;
  std::vector<engine::Ref<GameActor>> m_LightBeamReflectors;
  std::vector<engine::Ref<GameActor>> m_Passed;  // this trace's reflectors (reused)
  std::vector<engine::Vector2> m_LightPositions;
  std::vector<int> m_PositionJumps;
  std::vector<MapModifier*> m_Modifiers;  // reused by the search
  std::vector<std::pair<const GameActor*, MapNodeDirection>> m_Visited;  // portals and mirrors met, reused
  // The late map change, heard while enabled in play.
  engine::Subscriptions m_Subscriptions{this};
};

// Any actor a beam can meet: the beam actors themselves, and the character and the pushables, whose
// faces (every face of the character, a pushable's authored ones) stop a beam without being told.
namespace LightBeams {
bool IsBeamAware(const GameActor* actor);
MapNodeDirectionFlag BlockingSides(GameActor* actor);
BeamRect LightRect(GameActor* actor);
bool CanBlock(GameActor* actor, MapNodeDirection direction);
void NotifyBlocked(GameActor* actor, LightBeamEmitterActor* emitter, MapNodeDirection direction);
void NotifyUnblocked(GameActor* actor, LightBeamEmitterActor* emitter, MapNodeDirection direction);
ILightBeamReflector* AsReflector(GameActor* actor);
}  // namespace LightBeams
