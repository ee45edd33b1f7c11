// The line pictures: the points a polyline is drawn through, the section masks, the pool, and the
// stretches a source's path is drawn in on the front and, over a flap, reflected on the back.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/runtime/line_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "game/levels/level_manager.h"
#include "game/map/map_utils.h"
#include "game/puzzles/power_line_visuals.h"
#include "tests/game/puzzles/power_line_test_bed.h"

using engine::Vector2;
using engine::Vector3;

class PowerLineVisualsTest : public PowerLineTestBed {
 protected:
  void SetUp() override {
    PowerLineTestBed::SetUp();
    engine::GameObject* o = engine::GameObject::Create("Visuals");
    base = engine::GameObject::Create("Template", &o->transform())->AddComponent<engine::LineRenderer>();
    base->widthMultiplier = 0.2f;
    ground = o->AddComponent<engine::SpriteRenderer>();
    visuals = o->AddComponent<PowerLineVisuals>();
    visuals->SetRenderers(ground, base);
  }
  // The polylines drawn now: each pooled renderer that is enabled.
  std::vector<engine::LineRenderer*> Drawn() const {
    std::vector<engine::LineRenderer*> out;
    for (size_t i = 0; i < visuals->poolSize(); ++i)
      if (engine::LineRenderer* r = visuals->pooled(i); r && r->enabled()) out.push_back(r);
    return out;
  }

  engine::LineRenderer* base = nullptr;
  engine::SpriteRenderer* ground = nullptr;
  PowerLineVisuals* visuals = nullptr;
};

TEST_F(PowerLineVisualsTest, InteriorPointsGainATenthTowardEachNeighbourAndTheSheetPicksTheMask) {
  struct Case {
    const char* name;
    std::vector<Vector3> points;
    bool withSheet;
    std::vector<Vector2> drawn;
    uint32_t mask;
  };
  const Case cases[] = {
      {"two points stay as they are", {{0, 0, 0}, {2, 0, 0}}, false, {{0, 0}, {2, 0}}, 0xFFFFFFFFu},
      {"three points in, five out",
       {{0, 0, 0}, {2, 0, 0}, {2, 3, 0}},
       false,
       {{0, 0}, {1.8f, 0}, {2, 0}, {2, 0.3f}, {2, 3}},
       0xFFFFFFFFu},
      // The square level's one section is the first: its bit is 1 << 0.
      {"a reflected stretch draws only into its section", {{0, 0, 0}, {1, 1, 0}}, true, {{0, 0}, {1, 1}}, 1u},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::LineRenderer r;
    visuals->SetPointsToLineRenderer(r, c.points, c.withSheet ? sheet : nullptr);
    ASSERT_EQ(r.positions.size(), c.drawn.size());
    for (size_t i = 0; i < c.drawn.size(); ++i) {
      EXPECT_NEAR(r.positions[i].x, c.drawn[i].x, 1e-5f) << i;
      EXPECT_NEAR(r.positions[i].y, c.drawn[i].y, 1e-5f) << i;
    }
    EXPECT_EQ(r.renderingLayerMask, c.mask);
  }
}

TEST_F(PowerLineVisualsTest, ThePoolGrowsToWhatIsAskedAndHidesEveryLine) {
  EXPECT_FALSE(base->enabled()) << "the template is hidden";
  visuals->SetLineRendererSize(3);
  ASSERT_EQ(visuals->poolSize(), 3u);
  EXPECT_EQ(visuals->pooled(0)->widthMultiplier, 0.2f) << "copies wear the template's look";
  visuals->SetLineRendererSize(1);
  EXPECT_EQ(visuals->poolSize(), 3u) << "the pool only grows";
  EXPECT_EQ(visuals->linePoolAmount(), 1);
  EXPECT_TRUE(Drawn().empty());
}

// The source's path drawn each frame: on the front while unfolded; with the top-right corner
// folded over a back line that carries the path, the stretch on the flap is drawn reflected.
TEST_F(PowerLineVisualsTest, APathIsDrawnOnTheFrontAndReflectedWhereAFlapCarriesIt) {
  // The front line ends where the flap begins (x = -1); turned up by the fold, the back line
  // runs on from (-1.2, -0.5), cut at the flap's edge, to (0.5, -0.5).
  Line({{-3.5f, -0.5f}, {-1, -0.5f}});
  Line({{4.5f, 5.2f}, {4.5f, 3.5f}}, WorldSide::Back);
  PowerSourceActor* source = Source({-4, -1});
  source->SetLineVisuals(visuals);
  Rebuild();
  Frame(10);
  std::vector<engine::LineRenderer*> drawn = Drawn();
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_EQ(drawn[0]->renderingLayerMask, 0xFFFFFFFFu);
  const Vector3 start = MapUtils::GetWorldNodePosition({-3.5f, -0.5f}, WorldSide::Front, nullptr);
  EXPECT_NEAR(drawn[0]->positions.front().x, start.x, 1e-4f);
  EXPECT_NEAR(drawn[0]->positions.front().y, start.y, 1e-4f);

  Fold({0}, {-6, -6});
  Frame(10);
  drawn = Drawn();
  ASSERT_EQ(drawn.size(), 2u) << "the front stretch and the reflected one";
  EXPECT_EQ(drawn[0]->renderingLayerMask, 0xFFFFFFFFu);
  EXPECT_EQ(drawn[1]->renderingLayerMask, 1u << levels().GetLevelSectionIndex(Section("Beta_S1")));
  // The reflected stretch lies on the back line as authored, from the flap's edge, on the back side.
  const Vector3 back = MapUtils::GetWorldNodePosition({4.5f, 5}, WorldSide::Back, nullptr);
  EXPECT_NEAR(drawn[1]->positions.front().x, back.x, 1e-3f);
  EXPECT_NEAR(drawn[1]->positions.front().y, back.y, 1e-3f);

  source->SetPower(false);
  Frame();
  EXPECT_TRUE(Drawn().empty());
  EXPECT_FALSE(ground->enabled());
}
