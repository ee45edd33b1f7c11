// The mimics on the map tests' square level: the controller the host makes when play begins,
// the copies a reference's pool hands out as folds come and go (a front copy, a back copy per flap
// over it, mirrored across the fold line), their fades, the copiers and their registry, and the
// visibility test against the player camera. The top edge folded down by 4 lays its flap over
// rows y = 1 and 2 (fold line y = 3); the top-right corner folded by (-4, -4) lays its flap over
// the triangle (1, 1), (5, 1), (1, 5); the bottom-left one by (4, 4) over (-1, -1), (-5, -1),
// (-1, -5).

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/base/time.h"
#include "engine/runtime/drawable.h"
#include "engine/runtime/line_renderer.h"
#include "engine/runtime/mesh_renderer.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/scene/layer_mask.h"
#include "game/paper/paper_links.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet_collisions.h"
#include "game/render/mimic_components.h"
#include "game/render/mimic_object.h"
#include "game/render/mimic_reference.h"
#include "game/render/mimics_controller.h"
#include "tests/game/actors/actor_test_bed.h"

using engine::Vector2;
using engine::Vector2Int;

namespace {

const engine::Sprite kCell{"cell", {0, 0, 100, 100}, {0.5f, 0.5f}, 100, nullptr};

class MimicsTest : public ActorTestBed {
 protected:
  void SetUp() override {
    ActorTestBed::SetUp();
    Handles();
  }

  // A child drawing a cell-sized square over the object's cell.
  static engine::MeshRenderer* Picture(engine::GameObject& parent, const char* name = "Picture") {
    engine::GameObject* child = engine::GameObject::Create(name, &parent.transform());
    auto* mesh = child->AddComponent<engine::MeshRenderer>();
    mesh->points = {{0.1f, 0.1f}, {0.9f, 0.1f}, {0.9f, 0.9f}, {0.1f, 0.9f}};
    mesh->color = {0.4f, 0.3f, 0.2f, 1};
    mesh->PrepareForRender();  // its mesh, which the bounds measure (nothing draws in these tests)
    return mesh;
  }
  // Puts an authored reference (copied even out of the camera's view) on the inactive object,
  // then wakes it.
  MimicReference* Watch(engine::GameObject& o, bool front, bool back) {
    auto* reference = o.AddComponent<MimicReference>();
    reference->mimicOnlyVisible = false;
    reference->SetCreateFrontMimics(front);
    reference->SetCreateBackMimics(back);
    o.SetActive(true);
    o.GetComponent<MapTransform>()->UpdateTransform();
    Frame(2);
    return reference;
  }
  // A decoration on the paper drawing a picture.
  MimicReference* Decoration(Vector2Int node, bool front, bool back) {
    engine::GameObject* o = NewActorObject("Decoration", node, WorldSide::Paper, 0);
    Picture(*o);
    return Watch(*o, front, back);
  }
  static MimicObjectPool& Pool(const MimicReference* reference) {
    MimicObjectPool* pool = MimicsController::instance()->PoolOf(reference);
    EXPECT_NE(pool, nullptr);
    return *pool;
  }
  static int ActiveCopies(const MimicObjectPool& pool) {
    int n = 0;
    for (size_t i = 0; i < pool.copyCount(); ++i) n += pool.copy(i)->gameObject()->activeSelf() ? 1 : 0;
    return n;
  }
  // The copy of the reference's picture under a copy's root.
  static engine::MeshRenderer* CopiedPicture(const MimicObject& copy) {
    engine::Transform* child = copy.transform().Find("Picture");
    return child ? child->gameObject()->GetComponent<engine::MeshRenderer>() : nullptr;
  }
  uint32_t SectionBit() const { return uint32_t(1) << levels().GetLevelSectionIndex(Section("Beta_S1")); }
  // The fold's frame, and one more for the pools to hear of the actors' new coverage.
  void EdgeFold() {
    Fold({0, 1}, {0, -4});
    Frame();
  }
  void EdgeUnfold() {
    Fold({0, 1}, {0, 0});
    Frame();
  }
};

}  // namespace

// Through the shipped binding: the host's begin play makes the controller, which gives every actor
// authored without one a mimic reference; the actor wants its front copy while a fold covers it.
TEST_F(MimicsTest, AnActorGetsItsReferenceFromTheControllerAndAFoldOverItShowsItsFrontCopy) {
  MimicsController* controller = MimicsController::instance();
  ASSERT_NE(controller, nullptr);
  EXPECT_EQ(controller->gameObject()->Name(), "[MimicsController]");
  StaticActor* under = Box("Under", {0, 1});
  Picture(*under->gameObject());
  auto* reference = dynamic_cast<MimicReference*>(under->mimicReference());
  ASSERT_NE(reference, nullptr);
  reference->mimicOnlyVisible = false;
  Frame(2);
  MimicObjectPool& pool = Pool(reference);
  EXPECT_EQ(pool.currentActorCount(), 0) << "nothing covers it: the camera draws it";

  EdgeFold();
  ASSERT_TRUE(under->isDrawnUnderFold());
  EXPECT_EQ(pool.currentActorCount(), 1);
  ASSERT_EQ(pool.copyCount(), 1u);
  const MimicObject& copy = *pool.copy(0);
  EXPECT_TRUE(copy.gameObject()->activeSelf());
  EXPECT_EQ(copy.paperSide(), PaperSide::Front);
  EXPECT_EQ(copy.mapTransform()->mapPosition(), (MapPosition{{0, 1}, WorldSide::Front}));
  const Vector2Int front = GlobalManagers::paperManager()->GetPaperSideOffset(PaperSide::Front);
  const engine::Vector3 at = copy.transform().position();
  EXPECT_NEAR(at.x, under->transform().position().x + float(front.x), 1e-4f);
  EXPECT_NEAR(at.y, under->transform().position().y + float(front.y), 1e-4f);
  engine::MeshRenderer* picture = CopiedPicture(copy);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->points.size(), 4u);
  EXPECT_EQ(picture->renderingLayerMask, SectionBit()) << "only its section's front picture draws it";

  EdgeUnfold();
  EXPECT_EQ(pool.currentActorCount(), 0);
  EXPECT_EQ(pool.copyCount(), 1u) << "the copy goes back to the pool";
  EXPECT_FALSE(pool.copy(0)->gameObject()->activeSelf());

  engine::Destroy(under->gameObject());
  Frame();
  EXPECT_EQ(controller->PoolOf(reference), nullptr);
}

TEST_F(MimicsTest, AnActorOnAFlapShowsOnItThroughABackCopyMirroredAcrossTheFoldLine) {
  EdgeFold();
  StaticActor* onFlap = Box("On Flap", {0, 1});
  engine::MeshRenderer* source = Picture(*onFlap->gameObject());
  auto* reference = dynamic_cast<MimicReference*>(onFlap->mimicReference());
  ASSERT_NE(reference, nullptr);
  reference->mimicOnlyVisible = false;
  Frame(4);  // the back copies fade in over half a second
  ASSERT_FALSE(onFlap->isCoveredByFold());
  EXPECT_TRUE(reference->createBackMimics());
  EXPECT_FALSE(reference->createFrontMimics());
  MimicObjectPool& pool = Pool(reference);
  ASSERT_EQ(pool.currentActorCount(), 1);
  const MimicObject& copy = *pool.copy(0);
  EXPECT_EQ(copy.paperSide(), PaperSide::Back);
  EXPECT_EQ(copy.visualFoldIndex(), 0);
  EXPECT_EQ(copy.paperSheetCollisions(), sheet->collisions());
  // The cell (0, 1) mirrored across y = 3 is (0, 4), drawn on the back, flipped.
  EXPECT_EQ(copy.mapTransform()->mapPosition(), (MapPosition{{0, 4}, WorldSide::Back}));
  EXPECT_TRUE(copy.mapTransform()->flipX());
  engine::MeshRenderer* picture = CopiedPicture(copy);
  ASSERT_NE(picture, nullptr);
  EXPECT_EQ(picture->points, source->points);
  EXPECT_EQ(picture->color.r, source->color.r);
  EXPECT_EQ(picture->color.b, source->color.b);
  EXPECT_EQ(picture->renderingLayerMask, SectionBit()) << "only its flap's section's back picture draws it";

  // While the back copies fade out, each copy takes the colour's alpha times the back alpha.
  reference->SetCreateBackMimics(false);
  for (int i = 0; i < 3; ++i) {
    const float alpha = reference->backAlpha();
    Frame();
    EXPECT_FLOAT_EQ(picture->color.a, source->color.a * alpha) << i;
    EXPECT_LT(reference->backAlpha(), alpha);
  }
}

TEST_F(MimicsTest, APoolHandsOutAFrontCopyThenABackCopyPerFlapInOrderAndKeepsItsSurplus) {
  // A 3 x 3 decoration at (-1, -1) to (2, 2) reaches both corner flaps and the edge flap.
  engine::GameObject* o = NewActorObject("Wide", {-1, -1}, WorldSide::Paper, 0);
  engine::MeshRenderer* wide = Picture(*o);
  wide->points = {{0, 0}, {3, 0}, {3, 3}, {0, 3}};
  wide->PrepareForRender();
  MimicReference* reference = Watch(*o, true, true);
  MimicObjectPool& pool = Pool(reference);
  struct Case {
    const char* name;
    std::initializer_list<int> points;
    std::vector<Vector2Int> offsets;
    bool front;
    std::vector<PaperSide> sides;
  };
  const Case cases[] = {
      {"flat", {}, {}, true, {PaperSide::Front}},
      {"edge", {0, 1}, {{0, -4}, {0, -4}}, true, {PaperSide::Front, PaperSide::Back}},
      {"two corners", {0, 2}, {{-4, -4}, {4, 4}}, true, {PaperSide::Front, PaperSide::Back, PaperSide::Back}},
      {"two corners, no front", {0, 2}, {{-4, -4}, {4, 4}}, false, {PaperSide::Back, PaperSide::Back}},
  };
  size_t most = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (int p = 0; p < 4; ++p) {
      sheet->GetPointAt(p)->SetVisualPositionOffset({});
      sheet->GetPointAt(p)->SetGameplayPositionOffset({});
    }
    size_t k = 0;
    for (int p : c.points) {
      sheet->GetPointAt(p)->SetVisualPositionOffset(Vector2(c.offsets[k]));
      sheet->GetPointAt(p)->SetGameplayPositionOffset(c.offsets[k++]);
    }
    Handles()->RestoreStates();
    for (int p = 0; p < 4; ++p) GlobalManagers::paperManager()->NotifyChangePaperPoint(sheet, p);
    reference->SnapCreateFrontMimics(c.front);
    Frame(2);
    ASSERT_EQ(pool.currentActorCount(), int(c.sides.size()));
    most = std::max(most, c.sides.size());
    EXPECT_EQ(pool.copyCount(), most) << "the pool never shrinks";
    EXPECT_EQ(ActiveCopies(pool), int(c.sides.size())) << "the surplus is inactive";
    int fold = 0;
    for (size_t i = 0; i < c.sides.size(); ++i) {
      EXPECT_EQ(pool.copy(i)->paperSide(), c.sides[i]) << i;
      if (c.sides[i] == PaperSide::Back) {
        EXPECT_EQ(pool.copy(i)->visualFoldIndex(), fold++) << i;
      }
    }
  }
}

TEST_F(MimicsTest, SideFadesTakeHalfASecondAndAFadedOutSideIsReleasedTheFrameAfter) {
  EdgeFold();
  MimicReference* reference = Decoration({0, 1}, true, true);
  MimicObjectPool& pool = Pool(reference);
  ASSERT_EQ(pool.currentActorCount(), 2);
  EXPECT_FLOAT_EQ(reference->backAlpha(), 1) << "authored flags show their copies at once";

  // A side fades by twice the frame time a frame, and its copies stay until it reaches 0.
  const float step = 2 * engine::Time::deltaTime();
  ASSERT_GT(step, 0);
  reference->SetCreateBackMimics(false);
  int frames = 0;
  while (reference->backAlpha() > 0 && frames < 100) {
    Frame();
    ++frames;
    EXPECT_EQ(pool.currentActorCount(), 2) << "still fading, frame " << frames;
  }
  EXPECT_EQ(frames, int(std::ceil(1 / step - 1e-3f)));
  EXPECT_EQ(reference->backAlpha(), 0);
  Frame();
  EXPECT_EQ(pool.currentActorCount(), 1) << "the frame after the fade ends";
  EXPECT_EQ(ActiveCopies(pool), 1);

  // Turned back on while fading out: fades in from where it was.
  reference->SetCreateFrontMimics(false);
  Frame(2);
  const float faded = reference->frontAlpha();
  EXPECT_NEAR(faded, 1 - 2 * step, 1e-4f);
  reference->SetCreateFrontMimics(true);
  Frame();
  EXPECT_NEAR(reference->frontAlpha(), faded + step, 1e-4f);
  EXPECT_EQ(pool.currentActorCount(), 1);
}

TEST_F(MimicsTest, CopiersCopyEverythingFirstThenOnlyWhatTheirFlagsSelect) {
  struct Case {
    const char* name;
    int spriteFlags;  // -1: no options component
    bool colorFollows, flipFollows, orderFollows;
  };
  const Case cases[] = {
      {"no options", -1, true, true, true},
      {"options select none", MimicSpriteRenderer::None, false, false, false},
      {"colour only", MimicSpriteRenderer::Color, true, false, false},
      {"default", MimicSpriteRenderer::Default, true, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    engine::GameObject* o = NewActorObject("Sprite Decoration", {-3, -3}, WorldSide::Paper, 0);
    engine::GameObject* child = engine::GameObject::Create("Sprite", &o->transform());
    auto* sprite = child->AddComponent<engine::SpriteRenderer>();
    sprite->SetSprite(&kCell);
    sprite->color = {1, 0, 0, 1};
    sprite->sortingOrder = 3;
    sprite->flipX = true;
    if (c.spriteFlags >= 0) child->AddComponent<MimicSpriteRendererOptions>()->m_MimicFlags = c.spriteFlags;
    MimicReference* reference = Watch(*o, true, false);
    MimicObjectPool& pool = Pool(reference);
    ASSERT_EQ(pool.currentActorCount(), 1);
    engine::Transform* t = pool.copy(0)->transform().Find("Sprite");
    ASSERT_NE(t, nullptr);
    auto* copied = t->gameObject()->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(copied, nullptr);
    // The first copy takes everything, whatever the flags.
    EXPECT_EQ(copied->CurrentSprite(), &kCell);
    EXPECT_EQ(copied->color, sprite->color);
    EXPECT_TRUE(copied->flipX);
    EXPECT_EQ(copied->sortingOrder, 3);

    sprite->color = {0, 1, 0, 0.5f};
    sprite->flipX = false;
    sprite->sortingOrder = 7;
    Frame();
    EXPECT_EQ(copied->color == sprite->color, c.colorFollows);
    EXPECT_EQ(copied->flipX == sprite->flipX, c.flipFollows);
    EXPECT_EQ(copied->sortingOrder == 7, c.orderFollows);
    engine::Destroy(o);
    Frame();
  }
}

TEST_F(MimicsTest, EachComponentTypeHasOneCopierAndWhatHasNoneIsSkippedWithOneLine) {
  const std::pair<const engine::TypeInfo*, const engine::TypeInfo*> expected[] = {
      {&engine::TypeOf<engine::SpriteRenderer>(), &engine::TypeOf<MimicSpriteRenderer>()},
      {&engine::TypeOf<engine::SpriteMask>(), &engine::TypeOf<MimicSpriteMask>()},
      {&engine::TypeOf<engine::SortingGroup>(), &engine::TypeOf<MimicSortingGroup>()},
      {&engine::TypeOf<engine::LineRenderer>(), &engine::TypeOf<MimicLineRenderer>()},
      {&engine::TypeOf<engine::MeshRenderer>(), &engine::TypeOf<MimicMeshRenderer>()},
  };
  for (const auto& [component, copier] : expected) {
    SCOPED_TRACE(component->fullName);
    EXPECT_EQ(MimicUtils::GetMimicComponentType(*component), copier);
  }
  // Exact types only: a base of a copied type has no copier.
  EXPECT_EQ(MimicUtils::GetMimicComponentType(engine::TypeOf<engine::Drawable>()), nullptr);
  EXPECT_FALSE(MimicUtils::Register(engine::TypeOf<engine::SpriteRenderer>(), engine::TypeOf<MimicMeshRenderer>()));
  EXPECT_EQ(MimicUtils::GetMimicComponentType(engine::TypeOf<engine::SpriteRenderer>()),
            &engine::TypeOf<MimicSpriteRenderer>());
  EXPECT_TRUE(log.Contains("A second mimic copier"));

  // A child on the "UI" layer, and one with nothing a copier knows, get no copied child.
  std::string error;
  ASSERT_TRUE(engine::LayerMask::SetLayerTable({"Default", "UI", "Paper", "Actors", "UnderFold"}, error)) << error;
  engine::GameObject* o = NewActorObject("Mixed", {-3, -3}, WorldSide::Paper, 0);
  Picture(*o);
  Picture(*o, "Outline")->gameObject()->layer = engine::LayerMask::NameToLayer("UI");
  engine::GameObject::Create("Camera Only", &o->transform())->AddComponent<engine::Camera>();
  MimicReference* reference = Watch(*o, true, false);
  MimicObjectPool& pool = Pool(reference);
  ASSERT_EQ(pool.copyCount(), 1u);
  const engine::Transform& copy = pool.copy(0)->transform();
  EXPECT_NE(copy.Find("Picture"), nullptr);
  EXPECT_EQ(copy.Find("Outline"), nullptr);
  EXPECT_EQ(copy.Find("Camera Only"), nullptr);
  engine::LayerMask::ResetTable();
}

TEST_F(MimicsTest, AReferenceIsVisibleOnlyWhenASamplePointAndItsBoundsAreInThePlayerCamerasView) {
  engine::Camera* camera = PaperLinks::PlayerCamera();
  if (!camera) camera = engine::GameObject::Create("Camera")->AddComponent<engine::Camera>();
  engine::GameObject* cameraObject = camera->gameObject();
  struct Case {
    const char* name;
    Vector2 cameraAt;
    float orthographicSize;
    Vector2 pictureOffset;
    bool visible;
  };
  const Case cases[] = {
      {"in view", {0, 0}, 5, {0, 0}, true},
      // Every sample point three cells off diagonally is out of a small view, though the picture is in it.
      {"samples out of view", {0.5f, 0.5f}, 1, {0, 0}, false},
      {"picture out of view", {0, 0}, 5, {40, 0}, false},
  };
  engine::GameObject* o = NewActorObject("Watched", {0, 0}, WorldSide::Paper, 0);
  engine::MeshRenderer* picture = Picture(*o);
  auto* reference = o->AddComponent<MimicReference>();
  o->SetActive(true);
  o->GetComponent<MapTransform>()->UpdateTransform();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    cameraObject->transform().localPosition = {c.cameraAt.x, c.cameraAt.y, -10};
    camera->orthographicSize = c.orthographicSize;
    picture->transform().localPosition = {c.pictureOffset.x, c.pictureOffset.y, 0};
    picture->PrepareForRender();
    reference->SetBoundsDirty();
    Frame(2);
    ASSERT_TRUE(sheet->isVisibleByPlayerCamera());
    EXPECT_EQ(reference->isVisible(), c.visible);
    EXPECT_EQ(reference->isMimicking(), c.visible);
  }
}

TEST_F(MimicsTest, ThePoolDoesNotGrowOverAThousandFoldsAndUnfolds) {
  MimicReference* reference = Decoration({0, 1}, true, true);
  MimicObjectPool& pool = Pool(reference);
  for (int i = 0; i < 1000; ++i) {
    EdgeFold();
    ASSERT_EQ(pool.currentActorCount(), 2) << i;
    EdgeUnfold();
    ASSERT_EQ(pool.currentActorCount(), 1) << i;
  }
  EXPECT_EQ(pool.copyCount(), 2u);
}
