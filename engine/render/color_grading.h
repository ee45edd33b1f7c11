#pragma once
// Colour grading: a lookup table gives every colour of the finished frame its graded colour. A
// table holds kSize^3 colours as a 2D strip, kSize slices of kSize x kSize side by side: blue picks
// the slice, red runs across it, green down it. A grade is built from a few authored values (a
// grade file in data/Grades/, format below) and baked into the table when read.
//
//   tint: [1, 0.9, 0.8]      # multiplies the colour
//   lift: [0.05, 0, 0.1]     # added where the colour is dark, fading out toward white
//   saturation: 0.8          # 0 grey, 1 as it is
//   contrast: 1.1            # about mid grey
//   brightness: -0.05        # added last
//
// The frame is graded through two tables at once: a blend from the first to the second by an
// interpolation, mixed over the ungraded colour by a contribution (`ColorGrade`). `FrameGrading`
// (made by the app beside the paper pass) draws a pipeline's cameras into a scene buffer and that
// buffer onto the frame through the grade, baked into one table (the blend of the two and the mix
// are linear in the stored colours, so the baked table looks up the same colours): one look-up a
// pixel, the table written again only when the grade changes. It does so only while its grade is
// active or the render scale is below 1; otherwise the cameras draw straight into the frame and
// nothing is spent. The same buffer is the scalable one (`ScalableBufferManager`), so a lowered
// render scale draws the scene at fewer pixels and stretches it over the frame.
//
// The game leaves the frame's grade inactive: its moods grade the paper, each sheet drawn through
// its own grade inside the paper shader (game/render/paper_material.h), with the baked tables
// shared through `BakedColorGrades::Shared()`.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/color.h"
#include "engine/math/vector2.h"
#include "engine/render/material.h"
#include "engine/render/render_types.h"

namespace engine {

class RenderDevice;
class RenderPipeline;
class RenderTexture;
class RenderContext;

class ColorGradingTable {
 public:
  static constexpr int kSize = 16;
  static constexpr int kWidth = kSize * kSize;
  static constexpr int kHeight = kSize;

  struct Grade {
    Color tint = Color::white();
    Color lift{0, 0, 0, 0};
    float saturation = 1;
    float contrast = 1;
    float brightness = 0;
    // The graded colour of one colour (alpha untouched).
    Color Apply(Color c) const;
  };

  ColorGradingTable(std::string name, const Grade& grade);
  ~ColorGradingTable();
  ColorGradingTable(const ColorGradingTable&) = delete;
  ColorGradingTable& operator=(const ColorGradingTable&) = delete;

  // Reads a grade file (a data path: messages name it). Null with the reason in `error`.
  static std::unique_ptr<ColorGradingTable> Load(const std::string& path, std::string& error);
  static std::unique_ptr<ColorGradingTable> Parse(std::string_view text, const std::string& file, std::string& error);

  const std::string& Name() const { return m_Name; }
  const Grade& grade() const { return m_Grade; }
  // RGBA, top row first, kWidth x kHeight.
  const std::vector<uint8_t>& Pixels() const { return m_Pixels; }
  // The table's look-up as the shader does it (linear between the stored colours).
  Color Lookup(Color c) const;
  // Its texture on `device`, made on first use (one device at a time, as a sprite sheet's).
  TextureHandle Texture(RenderDevice& device) const;

 private:
  Color Texel(int r, int g, int b) const;
  std::string m_Name;
  Grade m_Grade;
  std::vector<uint8_t> m_Pixels;
  mutable uint64_t m_DeviceId = 0;
  mutable TextureHandle m_Texture;
};

// The grade a frame is drawn with. A missing table grades nothing (the colour as it is).
struct ColorGrade {
  const ColorGradingTable* table = nullptr;
  const ColorGradingTable* altTable = nullptr;
  float interpolation = 0;  // 0 the first table, 1 the second
  float contribution = 0;  // 0 the ungraded frame, 1 fully graded

  // Whether it changes any colour: a table the blend does not reach (the second at interpolation
  // 0) grades nothing.
  bool Active() const { return contribution > 0 && ((table && interpolation < 1) || (altTable && interpolation > 0)); }
  Color Apply(Color c) const;
  // The grade as one table, laid out as a ColorGradingTable's: each stored colour graded as Apply
  // grades it (both tables, the interpolation and the contribution are linear in the stored
  // colours, so one look-up through it gives the same colours).
  void Bake(std::vector<uint8_t>& out) const;
  bool operator==(const ColorGrade&) const = default;
};

// Grades baked into one table each (ColorGrade::Bake) on a device, kept for the last few grades
// drawn: a grade met again is neither baked nor written again. What draws through a grade (the
// frame's, a paper sheet's) samples its table: one look-up a pixel.
class BakedColorGrades {
 public:
  static constexpr int kSlots = 8;
  BakedColorGrades() = default;
  ~BakedColorGrades();
  BakedColorGrades(const BakedColorGrades&) = delete;
  BakedColorGrades& operator=(const BakedColorGrades&) = delete;

  // The table of `grade` on `device`; none for a grade that grades nothing.
  TextureHandle Texture(RenderDevice& device, const ColorGrade& grade);
  // How many times a table was baked (a grade not met among the kept ones).
  uint64_t bakeCount() const { return m_Bakes; }
  // The one the game's drawing shares, kept for the whole run.
  static BakedColorGrades& Shared();

 private:
  struct Slot {
    ColorGrade grade;
    std::vector<uint8_t> pixels;
    TextureHandle texture;
    uint64_t device = 0;
    uint64_t used = 0;  // m_Clock when last asked for; 0 never
  };
  Slot m_Slots[kSlots];
  uint64_t m_Clock = 0, m_Bakes = 0;
};

// The scale of the buffers that follow the render scale, kept for the whole run.
class ScalableBufferManager {
 public:
  // Both scales are clamped to (0, 1].
  static void ResizeBuffers(float widthScale, float heightScale);
  static float widthScaleFactor() { return s_Width; }
  static float heightScaleFactor() { return s_Height; }
  // The pixels of a buffer of full size `size` at the current scale (at least 1 x 1).
  static Vector2Int ScaledSize(Vector2Int size);

 private:
  static inline float s_Width = 1, s_Height = 1;
};

class FrameGrading {
 public:
  // Hooks `pipeline` (which must outlive it) for as long as it lives.
  explicit FrameGrading(RenderPipeline& pipeline);
  ~FrameGrading();
  FrameGrading(const FrameGrading&) = delete;
  FrameGrading& operator=(const FrameGrading&) = delete;

  // The game's one grade, which every FrameGrading draws with.
  static ColorGrade& current() { return s_Grade; }
  // The buffer the cameras drew into this frame; null while the frame is drawn directly (no
  // grade and full scale).
  RenderTexture* sceneBuffer() const { return m_InUse ? m_Buffer.get() : nullptr; }

  static constexpr const char* kShader = "ColorGrading";

 private:
  void BeginFrame(RenderDevice& device, Vector2Int frameSize);
  void EndFrame(RenderDevice& device);
  RenderPipeline& m_Pipeline;
  std::unique_ptr<RenderTexture> m_Buffer;
  Material m_Material{"ColorGrading", kShader};
  MaterialPropertyBlock m_Block;
  std::vector<Vertex> m_Quad;
  BakedColorGrades m_Tables;
  bool m_InUse = false;
  // Last, so the frame handlers go before what they draw with.
  Subscriptions m_Subscriptions;
  static inline ColorGrade s_Grade;
};

}  // namespace engine
