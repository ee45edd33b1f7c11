// The render pipeline on the null device: what each camera culls, the order and filters of its
// draws, custom passes at their points, command buffers and property lookups.
#include <gtest/gtest.h>

#include "engine/base/log.h"
#include "engine/render/mesh.h"
#include "engine/render/null_render_device.h"
#include "engine/render/render_pipeline.h"
#include "tests/engine/render/render_test_support.h"

namespace engine {
namespace {

using test::FakeRenderer;

// The returned vector is the caller's own: a test may erase from it without changing the list. The
// objects still belong to the list, which has to outlive the pointers.
std::vector<Renderable*> Pointers(test::FakeList& list) { return list.Pointers(); }

// Culls through the wide camera's planes, z unlimited.
void CullWideView(test::FakeList& list, CullingResults& results) {
  CullingParameters p;
  // Half-height 5 at aspect 2 sees x -10..10 and y -5..5, the same view that the frustum test
  // below checks at its edges.
  p.planes = CalculateFrustumPlanes({{0, 0}, 5}, 2.0f, -10, -1000, 1000);
  auto renderers = list.Pointers();
  results.Cull(p, renderers);
}

// A null entry is a renderer destroyed after it was culled, so it gets a label of its own instead
// of being dereferenced.
std::vector<std::string> Labels(const std::vector<Renderable*>& list) {
  std::vector<std::string> out;
  for (Renderable* r : list) out.emplace_back(r ? r->RenderLabel() : "(null)");
  return out;
}

// A box is kept when it overlaps the view or just touches it, and dropped once it lies wholly
// beyond one plane. The second number group in each row is the full size, so a box of size 1
// reaches 0.5 to each side of its centre.
TEST(CullingTest, BoxesAtTheFrustumEdges) {
  // The camera sees x -10..10, y -5..5 (aspect 2), z from -1000 to 1000 around its plane at -10.
  const FrustumPlanes planes = CalculateFrustumPlanes({{0, 0}, 5}, 2.0f, -10, -1000, 1000);
  struct Case {
    const char* what;
    Vector3 centre, size;
    bool inside;
  };
  // Centre -10.5 puts the box's right side exactly on the edge at -10, which counts as inside;
  // -10.51 puts it at -10.01, outside. The far plane is at -10 + 1000 = 990, and the box at z 995
  // starts at 994.5.
  const Case cases[] = {
      {"centre", {0, 0, 0}, {1, 1, 0}, true},
      {"touching the left edge from outside", {-10.5f, 0, 0}, {1, 1, 0}, true},
      {"just past the left edge", {-10.51f, 0, 0}, {1, 1, 0}, false},
      {"straddling the right edge", {10.2f, 0, 0}, {1, 1, 0}, true},
      {"past the right edge", {11, 0, 0}, {1, 1, 0}, false},
      {"touching the top", {0, 5.5f, 0}, {1, 1, 0}, true},
      {"above the top", {0, 5.6f, 0}, {1, 1, 0}, false},
      {"below the bottom", {0, -6, 0}, {1, 1, 0}, false},
      {"wider than the view", {0, 0, 0}, {100, 100, 0}, true},
      {"beyond the far plane", {0, 0, 995}, {1, 1, 1}, false},
      {"outside a corner only", {10.6f, 5.6f, 0}, {1, 1, 0}, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(TestPlanesAABB(planes, Bounds(c.centre, c.size)), c.inside) << c.what;
  }
}

// Two cameras share one renderer list but get different results: the first takes its aspect from
// the 200 x 100 frame, the second from its square target. The hidden layer and the disabled
// renderer are missing from both.
TEST(CullingTest, CameraCullingUsesTheTargetAspectAndLayerMask) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  test::FakeList list = {
      {"in", {9, 0}}, {"off-aspect", {9, 0}}, {"other layer", {0, 0}}, {"unbounded", {500, 500}}, {"disabled", {0, 0}}};
  // Layer 5 is the one bit cleared in the camera's mask below.
  list[2].objectLayer = 5;
  list[3].hasBounds = false;  // no box: never culled out
  list[4].enabled = false;
  RenderCamera camera = test::WideCamera();
  camera.cullingMask = ~(1u << 5);
  RenderTexture square(device, {50, 50});  // aspect 1: x -5..5, so x 9 is out
  RenderCamera squareCamera = camera;
  squareCamera.target = &square;
  // The higher depth renders second, so culled[1] is the square camera's list.
  squareCamera.depth = 1;
  const RenderCamera cameras[] = {camera, squareCamera};
  auto renderers = Pointers(list);
  renderers.erase(renderers.begin() + 1);  // "off-aspect" is the same box as "in"
  std::vector<std::vector<std::string>> culled;
  // The labels are copied inside the callback because the pipeline empties its results at the end
  // of the frame, as the last check shows.
  pipeline.onEndCameraRendering.Add(
      [&](RenderContext&, const CameraData& c) { culled.push_back(Labels(c.cullingResults->Visible())); });
  pipeline.Render(device, test::kFrame, cameras, renderers);
  ASSERT_EQ(culled.size(), 2u);
  EXPECT_EQ(culled[0], (std::vector<std::string>{"in", "unbounded"}));
  EXPECT_EQ(culled[1], (std::vector<std::string>{"unbounded"}));
  EXPECT_EQ(pipeline.LastCulledCount(0), 2u);
  EXPECT_EQ(pipeline.CameraResults(0)->Count(), 0u);  // emptied when the frame ended
}

// The order is decided by layer first, then by order within the layer, then by place in the list.
// A group takes part as one item at its own layer and order, and its members are only compared
// with each other.
TEST(SortingTest, MixedListOfLayersOrdersAndGroups) {
  // The layer names are shared by the whole process, so this test puts back the single Default
  // layer when it finishes.
  SortingLayers::Set({"Background", "Default", "Foreground"});
  NullRenderDevice device;
  RenderPipeline pipeline;
  test::FakeList list = {{"fg", {0, 0}},        {"default 5", {0, 0}},      {"default -1", {0, 0}},
                         {"bg 10", {0, 0}},     {"group A: 9", {0, 0}},     {"group A: -3", {0, 0}},
                         {"default 2", {0, 0}}, {"default 2 later", {0, 0}}};
  list[0].sortingLayer = SortingLayers::ValueOf("Foreground");
  list[1].sortingOrder = 5;
  list[2].sortingOrder = -1;
  list[3].sortingLayer = SortingLayers::ValueOf("Background");
  list[3].sortingOrder = 10;
  // A group at Default 3: its members sort as one item there, in their own order inside it,
  // even a member whose own layer is Foreground.
  for (int i : {4, 5}) list[static_cast<size_t>(i)].group = {0, 3, 77, {0, 0, 0}};
  // Taken alone, Foreground would move this member to the end of the frame. Inside the group, its
  // layer must not pull it away from the other member's place in Default.
  list[4].sortingOrder = 9;
  list[4].sortingLayer = SortingLayers::ValueOf("Foreground");
  list[5].sortingOrder = -3;
  list[6].sortingOrder = 2;
  // The same order as the entry before it: the tie has to keep list order, so "default 2" draws
  // before "default 2 later".
  list[7].sortingOrder = 2;
  const RenderCamera cameras[] = {test::WideCamera()};
  device.SetRecordCommands(true);
  pipeline.Render(device, test::kFrame, cameras, Pointers(list));
  // Background comes first despite its order of 10, because the layer outranks the order. In
  // Default the orders run -1, 2, 2, the group at 3, then 5, and Foreground closes the frame.
  EXPECT_EQ(device.DrawLabels(), (std::vector<std::string>{"bg 10", "default -1", "default 2", "default 2 later",
                                                           "group A: -3", "group A: 9", "default 5", "fg"}));
  SortingLayers::Set({"Default"});
}

// Sort is called directly on a context, without rendering a frame, so the order can be read
// without any draws.
TEST(SortingTest, DistanceAlongACustomAxisOrdersBackToFront) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  test::FakeList list = {{"low", {0, -2}}, {"high", {0, 3}}, {"middle", {0, 1}}};
  RenderContext context(device, pipeline);
  CullingResults results;
  CullWideView(list, results);
  DrawingSettings drawing;
  // The farthest along the axis comes first. With (0, 1, 0) the positions measure 3, 1 and -2,
  // giving high, middle, low; the reversed axis turns them into -3, -1 and 2, so low leads.
  drawing.criteria = SortingCriteria::CommonTransparent;
  drawing.sortAxis = {0, 1, 0};  // objects further up stand further back
  EXPECT_EQ(Labels(context.Sort(results, drawing, {})), (std::vector<std::string>{"high", "middle", "low"}));
  drawing.sortAxis = {0, -1, 0};
  EXPECT_EQ(Labels(context.Sort(results, drawing, {})), (std::vector<std::string>{"low", "middle", "high"}));
}

// A renderer passes the mask filter when it shares at least one bit with the filter, so one in two
// sections shows up in both lists. The layer range is a second filter, tested on its own at the
// end.
TEST(FilteringTest, RenderingLayerBitsAndSortingLayerRange) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  test::FakeList list = {{"section 0", {0, 0}},
                         {"section 1", {0, 0}},
                         {"sections 0 and 1", {0, 0}},
                         {"no section", {0, 0}},
                         {"section 32 shares bit 0", {0, 0}}};
  list[0].renderingLayerMask = 1u << 0;
  list[1].renderingLayerMask = 1u << 1;
  list[2].renderingLayerMask = (1u << 0) | (1u << 1);
  list[3].renderingLayerMask = 0;
  // 32 & 31 is 0, so section 32 wraps round to bit 0 and is drawn along with section 0.
  list[4].renderingLayerMask = 1u << (32 & 31);
  RenderContext context(device, pipeline);
  CullingResults results;
  CullWideView(list, results);
  DrawingSettings drawing;
  FilteringSettings section0, section1, everything;
  section0.renderingLayerMask = 1u << 0;
  section1.renderingLayerMask = 1u << 1;
  EXPECT_EQ(Labels(context.Sort(results, drawing, section0)),
            (std::vector<std::string>{"section 0", "sections 0 and 1", "section 32 shares bit 0"}));
  EXPECT_EQ(Labels(context.Sort(results, drawing, section1)),
            (std::vector<std::string>{"section 1", "sections 0 and 1"}));
  // A mask of 0 shares no bit even with the default filter, so 4 of the 5 renderers remain.
  EXPECT_EQ(context.Sort(results, drawing, everything).size(), 4u);  // "no section" never draws

  // Layers -1 and 2 fall just outside the range 0..1 on either side. Entry 3 needs no layer, as
  // its empty mask already keeps it out.
  list[0].sortingLayer = -1, list[1].sortingLayer = 0, list[2].sortingLayer = 1, list[4].sortingLayer = 2;
  FilteringSettings band;
  band.sortingLayerRange = {0, 1};  // both ends included
  EXPECT_EQ(Labels(context.Sort(results, drawing, band)), (std::vector<std::string>{"section 1", "sections 0 and 1"}));
}

// Records where it ran, relative to the default draws.
class MarkerPass : public RenderPass {
 public:
  // The log is held by reference and shared between passes, so their entries appear in the order
  // they ran. It must outlive the pass.
  MarkerPass(std::string name, RenderPassEvent when, std::vector<std::string>& log)
      : RenderPass(std::move(name), when), m_Log(log) {}
  // The draw count is the device's running total for the frame, so it also includes draws by
  // cameras that rendered earlier.
  void Execute(RenderContext& context, const CameraData& camera) override {
    m_Log.push_back(Name() + " after " + std::to_string(context.Device().Stats().triangleCalls) + " draws, " +
                    std::to_string(camera.cullingResults->Count()) + " culled");
  }

 private:
  std::vector<std::string>& m_Log;
};

// The preview camera goes through culling, drawing and the camera events, but the custom passes
// skip it. The passes are added in the reverse of their running order, so the log shows that their
// event decides, not the order of AddPass.
TEST(RenderPassTest, PassesRunAtTheirPointsAndNotForPreviewCameras) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  std::vector<std::string> log;
  MarkerPass after("after transparents", RenderPassEvent::AfterRenderingTransparents, log);
  MarkerPass before("before transparents", RenderPassEvent::BeforeRenderingTransparents, log);
  MarkerPass first("before rendering", RenderPassEvent::BeforeRendering, log);
  pipeline.AddPass(after);
  pipeline.AddPass(before);
  pipeline.AddPass(first);
  std::vector<std::string> begun;
  pipeline.onBeginCameraRendering.Add([&](RenderContext&, const CameraData& c) { begun.emplace_back(c.camera->name); });

  Material opaque("Opaque", "Default");
  // The opaque queue draws before the transparent point. That is why one more draw, 3 instead of
  // 2, has happened when the "before transparents" pass runs.
  opaque.renderQueue = kOpaqueQueue;
  test::FakeList list = {{"transparent", {0, 0}}, {"opaque", {1, 0}}};
  list[1].material = &opaque;
  RenderCamera main = test::WideCamera();
  RenderCamera preview = main;
  preview.name = "Preview";
  preview.type = CameraType::Preview;
  // A lower depth than the main camera's makes the preview render first, although it is second in
  // the array.
  preview.depth = -1;
  const RenderCamera cameras[] = {main, preview};
  pipeline.Render(device, test::kFrame, cameras, Pointers(list));
  EXPECT_EQ(begun, (std::vector<std::string>{"Preview", "Main"}));
  // The preview camera drew its two renderers first (counts run on through the frame).
  EXPECT_EQ(log, (std::vector<std::string>{"before rendering after 2 draws, 2 culled",
                                           "before transparents after 3 draws, 2 culled",
                                           "after transparents after 4 draws, 2 culled"}));
  pipeline.RemovePass(before);
  EXPECT_EQ(pipeline.Passes().size(), 2u);
}

// Records what each run saw: the camera, the target and its size.
class WherePass : public RenderPass {
 public:
  WherePass(std::string name, RenderPassEvent when, std::vector<std::string>& log)
      : RenderPass(std::move(name), when), m_Log(log) {}
  // A null render target on the device means the frame itself. The camera's y tells which view is
  // set on the device, which may differ from what the camera passed in would suggest.
  void Execute(RenderContext& context, const CameraData& camera) override {
    RenderDevice& device = context.Device();
    const Vector2Int size = device.ViewportSize();
    m_Log.push_back(Name() + " " + std::string(camera.camera->name) + " into " +
                    (device.RenderTarget() ? device.RenderTarget()->Name() : std::string("the frame")) + " " +
                    std::to_string(size.x) + "x" + std::to_string(size.y) + " at y " +
                    std::to_string(int(device.Camera().position.y)));
  }

 private:
  std::vector<std::string>& m_Log;
};

// What draws at the overlay point (the canvases) draws once a frame into the frame itself, at its
// full size and through the last frame camera's own view, after the scene buffer of a lowered
// render scale was drawn onto the frame; while the passes after rendering run per camera, into the
// buffer the camera was redirected to.
TEST(RenderPassTest, TheOverlayDrawsOnceIntoTheFrameAtFullSizeAfterTheSceneBufferIsDrawn) {
  // The same cameras run twice, once straight into the frame and once through the half-size
  // buffer. Only the target of the frame cameras and the extra blit entry may differ; the overlay
  // line must be the same both times.
  for (const bool scaled : {false, true}) {
    SCOPED_TRACE(scaled ? "into a half-size scene buffer" : "straight into the frame");
    NullRenderDevice device;
    RenderPipeline pipeline;
    std::vector<std::string> log;
    WherePass overlay("overlay", RenderPassEvent::Overlay, log);
    WherePass after("after", RenderPassEvent::AfterRendering, log);
    pipeline.AddPass(overlay);
    pipeline.AddPass(after);
    // Half of 200 x 100 is 100 x 50, the size expected in the scaled log.
    RenderTexture buffer(device, {test::kFrame.x / 2, test::kFrame.y / 2}, "SceneBuffer");
    RenderTexture side(device, {64, 64}, "Side");
    // The redirect is set as the frame begins, before the cameras pick their targets, and is
    // needed again for each frame because the end hook removes it.
    pipeline.onBeginFrameRendering.Add(
        [&](RenderDevice&, Vector2Int) { pipeline.SetFrameBuffer(scaled ? &buffer : nullptr); });
    pipeline.onEndFrameRendering.Add([&](RenderDevice& d) {
      if (!pipeline.frameBuffer()) return;
      // The redirect is lifted before the blit, so the overlay that follows draws into the frame
      // and not into the buffer.
      pipeline.SetFrameBuffer(nullptr);
      d.Blit(buffer, nullptr);
      log.emplace_back("scene buffer drawn onto the frame");
    });
    // Each camera gets its own y, so the log can tell whose view was on the device: 1 for Back, 2
    // for Front, 0 for Mirror.
    RenderCamera back = test::WideCamera(), front = back, mirror = back;
    back.name = "Back", back.depth = 0, back.view.position.y = 1;
    front.name = "Front", front.depth = 2, front.view.position.y = 2;
    mirror.name = "Mirror", mirror.depth = 5, mirror.target = &side;  // the last, but not into the frame
    // Deliberately out of depth order: the cameras must render by depth, as 0, 2, 5.
    const RenderCamera cameras[] = {front, mirror, back};
    test::FakeList list = {{"paper", {0, 0}}};
    pipeline.Render(device, test::kFrame, cameras, Pointers(list));
    const std::string frameTarget = scaled ? "SceneBuffer 100x50" : "the frame 200x100";
    std::vector<std::string> want = {"after Back into " + frameTarget + " at y 1",
                                     "after Front into " + frameTarget + " at y 2",
                                     "after Mirror into Side 64x64 at y 0"};
    if (scaled) want.emplace_back("scene buffer drawn onto the frame");
    // Mirror renders last but into a texture, so the overlay takes its view from Front, the last
    // camera that draws into the frame, and runs only once for three cameras.
    want.emplace_back("overlay Front into the frame 200x100 at y 2");
    EXPECT_EQ(log, want);
  }
}

// A pass that culls on its own with a narrow view and draws one section through a command buffer.
class SectionPass : public RenderPass {
 public:
  // The target is held by reference, so the texture must outlive the pass.
  SectionPass(RenderTexture& target)
      : RenderPass("Section", RenderPassEvent::BeforeRenderingTransparents), m_Target(target) {}
  void Execute(RenderContext& context, const CameraData&) override {
    CullingParameters p;
    // Sees only x 99..101 and y -1..1. The camera's own view ends at x 10, so these renderers are
    // missing from its results and the pass has to cull for itself.
    p.planes = CalculateFrustumPlanes({{100, 0}, 1}, 1.0f, -10, -1000, 1000);
    context.Cull(p, m_Results);
    // The buffer is reused on each run; without clearing it, the commands of earlier runs would be
    // played again.
    m_Buffer.Clear();
    m_Buffer.SetRenderTarget(&m_Target);
    m_Buffer.ClearRenderTarget(true, true, Color::black());
    m_Buffer.SetView({{100, 0}, 1});
    FilteringSettings filter;
    // Culling finds whatever is in the view; this mask then narrows the draw to section 3.
    filter.renderingLayerMask = 1u << 3;
    m_Buffer.DrawRenderers(m_Results, {}, filter);
    // Puts the camera's target and view back. Without these two commands the transparent draws
    // after this pass would land in the side texture, seen through the narrow view.
    m_Buffer.SetCameraTarget();
    m_Buffer.SetCameraView();
    m_Buffer.SetGlobalTexture(ShaderProperty::ToID("_TargetTexture"), m_Target);
    // Up to here the commands were only recorded; this call runs them on the device.
    context.ExecuteCommandBuffer(m_Buffer);
  }
  CullingResults m_Results;  // kept: drawn again later in the frame
  CommandBuffer m_Buffer{"Section"};

 private:
  RenderTexture& m_Target;
};

// Two renderers stand at x 100 in different sections and one stands in the camera's view. Sorting
// the recorded draws by target shows that each went to the right place and that the frame was
// taken back after the pass.
TEST(RenderPassTest, APassCullsDrawsIntoATextureAndSetsAGlobal) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  RenderTexture side(device, {64, 64}, "Side");
  SectionPass pass(side);
  pipeline.AddPass(pass);
  test::FakeList list = {{"near", {0, 0}}, {"side, section 3", {100, 0}}, {"side, section 1", {100, 0.5f}}};
  list[1].renderingLayerMask = 1u << 3;
  list[2].renderingLayerMask = 1u << 1;
  const RenderCamera cameras[] = {test::WideCamera()};
  device.SetRecordCommands(true);
  pipeline.Render(device, test::kFrame, cameras, Pointers(list));
  std::vector<std::string> intoSide, intoFrame;
  for (const auto& c : device.Commands()) {
    if (c.kind != NullRenderDevice::CommandKind::Triangles) continue;
    (c.target == side.TargetId() ? intoSide : intoFrame).push_back(c.label);
  }
  EXPECT_EQ(intoSide, (std::vector<std::string>{"side, section 3"}));
  EXPECT_EQ(intoFrame, (std::vector<std::string>{"near"}));
  // Both renderers at x 100 were culled in, though only one passed the section filter. The pass
  // owns these results, so they are still filled after the frame, unlike the pipeline's own.
  EXPECT_EQ(pass.m_Results.Count(), 2u);
  const PropertyValue* global = device.Globals().Find(ShaderProperty::ToID("_TargetTexture"));
  ASSERT_NE(global, nullptr);
  EXPECT_EQ(global->texture, side.ColorTexture());
}

// Recording touches nothing; the calls reach the device when the context executes the buffer
// inside a frame. The device's command list is then compared entry by entry.
TEST(CommandBufferTest, RecordedCallsRunInOrder) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  RenderContext context(device, pipeline);
  RenderTexture a(device, {8, 8}, "A"), b(device, {8, 8}, "B");
  Mesh quad;
  // Four corners triangulate into 2 triangles, which is the count of 6 indices expected for the
  // draw.
  const Vector2 square[] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  quad.SetOutline(square, Color::white());
  Material tinted("Tinted", "Default");
  CommandBuffer buffer("Test");
  buffer.SetRenderTarget(&a);
  buffer.ClearRenderTarget(true, true, Color::red());
  // Setting a global adds no entry to the device's list. It shows up only as a value seen by the
  // draw after it, so its place before DrawMesh matters.
  buffer.SetGlobalFloat(ShaderProperty::ToID("_Fade"), 0.25f);
  buffer.DrawMesh(quad, Matrix4x4::Translate({2, 0, 0}), &tinted);
  buffer.Blit(a, &b);
  buffer.Blit(b, nullptr);
  device.SetRecordCommands(true);
  device.BeginFrame(test::kFrame, Color::black());
  context.ExecuteCommandBuffer(buffer);
  device.EndFrame();
  using K = NullRenderDevice::CommandKind;
  const auto& c = device.Commands();
  // Seven calls were recorded but the global leaves no entry: target, clear, draw and two blits
  // make 5, and giving the frame back makes 6.
  ASSERT_EQ(c.size(), 6u);  // the last is the frame taken back at the end
  EXPECT_EQ(c[0].kind, K::SetTarget);
  EXPECT_EQ(c[0].target, a.TargetId());
  EXPECT_EQ(c[1].kind, K::Clear);
  EXPECT_EQ(c[1].color, Color::red());
  EXPECT_EQ(c[2].kind, K::Triangles);
  EXPECT_EQ(c[2].material, "Tinted");
  // A mesh drawn from a command buffer carries the buffer's name as its label.
  EXPECT_EQ(c[2].label, "Test");
  EXPECT_EQ(c[2].count, 6u);
  ASSERT_NE(c[2].Value("_Fade"), nullptr);
  EXPECT_FLOAT_EQ(c[2].Value("_Fade")->v[0], 0.25f);
  EXPECT_EQ(c[3].kind, K::Blit);
  EXPECT_EQ(c[3].source, a.TargetId());
  EXPECT_EQ(c[3].target, b.TargetId());
  EXPECT_EQ(c[4].kind, K::Blit);
  EXPECT_EQ(c[4].target, 0u);  // the frame
  EXPECT_EQ(c[5].kind, K::SetTarget);
  buffer.Clear();
  EXPECT_EQ(buffer.Size(), 0u);
}

// A value is looked up in the renderer's block first, then in its material, then in the device's
// globals. _Darken is set at all three levels, and each other property at one, so each draw shows
// which level answered.
TEST(PropertyBlockTest, BlockOverMaterialOverGlobals) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  const int darken = ShaderProperty::ToID("_Darken"), dissolve = ShaderProperty::ToID("_Dissolve"),
            tint = ShaderProperty::ToID("_Color"), blend = ShaderProperty::ToID("_TargetBlend");
  Material paper("Paper", "Default");
  paper.SetFloat(darken, 0.5f);
  paper.SetFloat(dissolve, 0.1f);
  MaterialPropertyBlock block;
  block.SetFloat(darken, 0.9f);
  block.SetColor(tint, Color::red());
  test::FakeList list = {{"plain", {0, 0}}, {"with block", {1, 0}}};
  list[0].material = &paper;
  list[1].material = &paper;
  list[1].propertyBlock = &block;
  // Fixes the draw order, so draws[1] is sure to be the one with the block.
  list[1].sortingOrder = 1;
  device.SetRecordCommands(true);
  device.SetGlobalFloat(blend, 0.3f);
  device.SetGlobalFloat(darken, 0.0f);  // a material's own value hides the global
  const RenderCamera cameras[] = {test::WideCamera()};
  pipeline.Render(device, test::kFrame, cameras, Pointers(list));
  // These point into the device's own record, so nothing more may be recorded while they are in
  // use.
  std::vector<const NullRenderDevice::CommandRecord*> draws;
  for (const auto& c : device.Commands())
    if (c.kind == NullRenderDevice::CommandKind::Triangles) draws.push_back(&c);
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_FLOAT_EQ(draws[0]->Value("_Darken")->v[0], 0.5f);
  // Both renderers share one material, so a colour here would mean that the block of one had
  // leaked into the other.
  EXPECT_EQ(draws[0]->Value("_Color"), nullptr);
  // The block's 0.9 wins over the material's 0.5 and the global 0. _Dissolve is not in the block
  // and falls through to the material, and _TargetBlend falls through to the global.
  EXPECT_FLOAT_EQ(draws[1]->Value("_Darken")->v[0], 0.9f);
  EXPECT_FLOAT_EQ(draws[1]->Value("_Dissolve")->v[0], 0.1f);
  EXPECT_EQ(draws[1]->Value("_Color")->AsColor(), Color::red());
  EXPECT_FLOAT_EQ(draws[1]->Value("_TargetBlend")->v[0], 0.3f);
  // The material itself is untouched by the block.
  EXPECT_FLOAT_EQ(paper.Values().Find(darken)->v[0], 0.5f);
}

// A draw may destroy another renderer that was already culled and is still waiting to draw. Its
// slot in the results must turn null, and the draw loop must pass over it.
TEST(RendererListsTest, ARendererDestroyedMidFrameIsSkipped) {
  NullRenderDevice device;
  RenderPipeline pipeline;
  auto victim = std::make_unique<FakeRenderer>("victim", Vector2{0, 0});
  // Makes the victim draw after the killer; the other way round it would already have drawn before
  // it was destroyed.
  victim->sortingOrder = 1;
  // Destroys the victim when drawn; the victim sorts after it.
  class Killer : public FakeRenderer {
   public:
    using FakeRenderer::FakeRenderer;
    std::unique_ptr<FakeRenderer>* target = nullptr;
    // Draws itself first, then frees the victim in the middle of the pipeline's loop.
    void Render(RenderDevice& d) override {
      FakeRenderer::Render(d);
      target->reset();
    }
  } killer("killer", {0, 0});
  killer.target = &victim;
  // After the killer has drawn, the second pointer here dangles, so the list must not be used
  // again once Render has run.
  std::vector<Renderable*> renderers = {&killer, victim.get()};
  const RenderCamera cameras[] = {test::WideCamera()};
  bool nulled = false;
  // Checked in the camera's end event, while the results are still filled. The slot is kept and
  // set to null, not removed, so the victim is still found at index 1.
  pipeline.onEndCameraRendering.Add(
      [&](RenderContext&, const CameraData& c) { nulled = c.cullingResults->Visible().at(1) == nullptr; });
  pipeline.Render(device, test::kFrame, cameras, renderers);
  EXPECT_EQ(killer.draws, 1);
  // Only the killer's draw reached the device.
  EXPECT_EQ(device.Stats().triangleCalls, 1u);
  EXPECT_TRUE(nulled);
}

// SetOutline returns whether the shape changed, and the triangulation count shows that an
// unchanged outline costs no new work. This matters for callers that set the same outline every
// frame.
TEST(MeshTest, AnOutlineIsTriangulatedOnlyWhenItChanges) {
  Mesh mesh;
  std::vector<Vector2> l = {{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}};
  EXPECT_TRUE(mesh.SetOutline(l, Color::white()));
  EXPECT_FALSE(mesh.SetOutline(l, Color::white()));
  EXPECT_EQ(mesh.TriangulationCount(), 1u);
  // A simple polygon of 6 points gives 6 - 2 = 4 triangles, so 12 indices.
  EXPECT_EQ(mesh.Indices(0).size(), 12u);
  // Floats just above 1 are about 1.2e-7 apart, so adding 1e-6 really changes the stored value.
  // The outline has to be compared exactly, not with a tolerance.
  l[3].x += 1e-6f;  // below what Vector2's == would notice, still a new shape
  EXPECT_TRUE(mesh.SetOutline(l, Color::white()));
  EXPECT_EQ(mesh.TriangulationCount(), 2u);
  // The outline spans 0..2 on both axes. Moving it by 10 in x puts the left side at 10 and leaves
  // the top at 2.
  const Bounds world = mesh.WorldBounds(Matrix4x4::Translate({10, 0, 0}));
  EXPECT_FLOAT_EQ(world.min().x, 10);
  EXPECT_FLOAT_EQ(world.max().y, 2);
}

}  // namespace
}  // namespace engine
