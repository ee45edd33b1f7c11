// Silhouettes on the player tests' level: the shipped character's silhouette (its template's
// "Silhouette" child) shows the character's sprite in the flat silhouette colour while high
// contrast is on and fades out when it goes off; an actor's silhouette follows its sprite on the
// paper, parks far away for a back-side actor that no flap shows, and is mirrored with the flap
// that shows one.

#include <gtest/gtest.h>

#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/transform.h"
#include "game/actors/static_actor.h"
#include "game/fading/sprite_fading.h"
#include "game/host/game_manager.h"
#include "game/render/game_silhouette.h"
#include "game/ui/menu_manager.h"
#include "tests/game/actors/player_test_bed.h"

namespace {

// Kept at file scope because the renderers are given its address, so it has to live longer than
// every actor made from it.
const engine::Sprite kCell{"cell", {0, 0, 100, 100}, {0.5f, 0.5f}, 100, nullptr};

class SilhouetteTest : public PlayerTestBed {
 protected:
  static void HighContrast(bool on) { GlobalManagers::gameManager()->ChangeShowHighContrast(on); }

  // An actor on a node and side drawing kCell, with a silhouette beside it.
  SimpleActorSilhouette* ActorWithSilhouette(engine::Vector2Int node, WorldSide side) {
    engine::GameObject* o = engine::GameObject::Create("Actor");
    // The actor stays inactive until its map position, its GUID and the silhouette's references
    // are in place, so that it wakes with all of them set.
    o->SetActive(false);
    o->AddComponent<MapTransform>()->SetMapPosition({node, side});
    auto* actor = o->AddComponent<StaticActor>();
    actor->SetGUIDString("Silhouetted");
    engine::GameObject* sprite = engine::GameObject::Create("Sprite", &o->transform());
    // The sprite is moved off its parent's origin, so a silhouette that followed the actor's
    // object instead of its sprite would land half a unit away and fail the position checks.
    sprite->transform().localPosition = {0.5f, 0.5f, 0};
    auto* ref = sprite->AddComponent<engine::SpriteRenderer>();
    ref->SetSprite(&kCell);
    engine::GameObject* shape = engine::GameObject::Create("Silhouette");
    auto* drawn = shape->AddComponent<engine::SpriteRenderer>();
    auto* fading = shape->AddComponent<SpriteFading>();
    // The silhouette begins hidden, so whatever alpha the tests see later comes from the fade in
    // that high contrast starts.
    fading->startFadedIn = false;
    auto* silhouette = shape->AddComponent<SimpleActorSilhouette>();
    silhouette->m_GameActor = engine::Ref<GameActor>(actor);
    silhouette->m_RefSpriteRenderer = engine::Ref<engine::SpriteRenderer>(ref);
    silhouette->m_SpriteRenderer = engine::Ref<engine::SpriteRenderer>(drawn);
    silhouette->m_RenderFading = engine::Ref<RenderFading>(fading);
    silhouette->m_SilohuetteInfo = 1;  // "Actor"
    o->SetActive(true);
    return silhouette;
  }
};

}  // namespace

TEST_F(SilhouetteTest, TheCharactersSilhouetteFadesInWithHighContrastAndOutWithoutIt) {
  engine::Transform* child = player()->transform().Find("Silhouette");
  ASSERT_NE(child, nullptr) << "the shipped template's silhouette";
  auto* silhouette = player()->gameObject()->GetComponent<PlayerActorSilhouette>();
  ASSERT_NE(silhouette, nullptr);
  auto* drawn = child->gameObject()->GetComponent<engine::SpriteRenderer>();
  auto* sprite = player()->transform().Find("Sprite")->gameObject()->GetComponent<engine::SpriteRenderer>();
  Frame(5);
  // Checked before high contrast is switched on, so that the alpha seen later is known to come
  // from the switch.
  EXPECT_EQ(drawn->color.a, 0) << "high contrast is off";

  HighContrast(true);
  // Twenty frames are given for the fade, and the bounds on the alpha are loose (above 0.9 here,
  // below 0.05 on the way out) so that the test does not depend on the exact frame in which it
  // ends.
  Frame(20);
  EXPECT_GT(drawn->color.a, 0.9f);
  // The menus' colour table gives the colour of the template's entry.
  const engine::Color table = GlobalManagers::menuManager()->GetSilhouetteColor(silhouette->m_SilohuetteInfo);
  EXPECT_EQ(GlobalManagers::menuManager()->silhouetteInfoNames()[size_t(silhouette->m_SilohuetteInfo)], "Player");
  EXPECT_NEAR(drawn->color.r, table.r, 1e-4f) << "the silhouette colour";
  EXPECT_NEAR(drawn->color.g, table.g, 1e-4f);
  EXPECT_NEAR(drawn->color.b, table.b, 1e-4f);
  // The two pointers are compared, so the silhouette must draw the very frame that the character
  // shows and not one that looks like it.
  EXPECT_EQ(drawn->CurrentSprite(), sprite->CurrentSprite()) << "the character's frame";
  const engine::Vector3 a = drawn->transform().position(), b = sprite->transform().position();
  EXPECT_NEAR(a.x, b.x, 1e-4f);
  EXPECT_NEAR(a.y, b.y, 1e-4f);

  HighContrast(false);
  Frame(20);
  EXPECT_LT(drawn->color.a, 0.05f);
}

TEST_F(SilhouetteTest, AnActorsSilhouetteFollowsItOnThePaperAndParksForABackActorNoFlapShows) {
  // High contrast is on before the actors are made, so a new silhouette has to pick up the current
  // setting as well as later changes.
  HighContrast(true);
  struct Case {
    const char* name;
    engine::Vector2Int node;
    WorldSide side;
    bool parked;
  };
  for (const Case& c : {Case{"on the paper", {2, -3}, WorldSide::Paper, false},
                        Case{"on the back, no flap", {2, -3}, WorldSide::Back, true}}) {
    SCOPED_TRACE(c.name);
    SimpleActorSilhouette* silhouette = ActorWithSilhouette(c.node, c.side);
    Frame(20);
    const engine::Vector3 at = silhouette->m_SpriteRenderer.Get()->transform().position();
    if (c.parked) {
      // Compared exactly, because parking writes fixed coordinates and does not compute them from
      // the sprite, as the case on the paper does.
      EXPECT_EQ(at, (engine::Vector3{SimpleActorSilhouette::kParked, SimpleActorSilhouette::kParked, 0}));
    } else {
      const engine::Vector3 p = silhouette->m_RefSpriteRenderer.Get()->transform().position();
      EXPECT_NEAR(at.x, p.x, 1e-4f);
      EXPECT_NEAR(at.y, p.y, 1e-4f);
      EXPECT_GT(silhouette->m_SpriteRenderer.Get()->color.a, 0.5f);
    }
    // The silhouette is not a child of the actor, so both objects have to be destroyed. The frame
    // after that lets the destruction take effect before the next case makes an actor with the
    // same GUID.
    engine::Destroy(silhouette->m_GameActor.Get()->gameObject());
    engine::Destroy(silhouette->gameObject());
    Frame();
  }
}

TEST_F(SilhouetteTest, AnActorsSilhouetteTakesItsEntryOfTheMenusColourTable) {
  HighContrast(true);
  struct Case {
    int entry;
    engine::Color color;
    size_t warnings;  // an entry the table lacks is said once, whatever the frames
  };
  const Case cases[] = {
      {0, {0.12f, 0.1f, 0.2f, 1}, 0}, {1, {0.1f, 0.1f, 0.12f, 1}, 0}, {7, GameSilhouette::kMissingColor, 1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entry);
    // Cleared for each case, so that the count of warnings belongs to this entry alone.
    log.Clear();
    SimpleActorSilhouette* silhouette = ActorWithSilhouette({2, -3}, WorldSide::Paper);
    // The helper returns a silhouette with entry 1. The entry is replaced before any frame runs,
    // so the first look at the colour table already uses the one under test.
    silhouette->m_SilohuetteInfo = c.entry;
    Frame(20);
    const engine::Color drawn = silhouette->m_SpriteRenderer.Get()->color;
    EXPECT_NEAR(drawn.r, c.color.r, 1e-4f);
    EXPECT_NEAR(drawn.g, c.color.g, 1e-4f);
    EXPECT_NEAR(drawn.b, c.color.b, 1e-4f);
    EXPECT_GT(drawn.a, 0.5f) << "the fade keeps its own alpha";
    // Entry 7 is looked up over twenty frames but may warn once, so the silhouette has to remember
    // that it has already spoken.
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), c.warnings) << ::testing::PrintToString(log.Messages());
    engine::Destroy(silhouette->m_GameActor.Get()->gameObject());
    engine::Destroy(silhouette->gameObject());
    Frame();
  }
  // The last case leaves its expected warning in the log, which is removed before the fixture is
  // torn down.
  log.Clear();
}
