#include "engine/render/color_grading.h"

#include <yaml-cpp/yaml.h>

#include <algorithm>
#include <cmath>

#include "engine/base/format.h"
#include "engine/math/mathf.h"
#include "engine/render/render_device.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/render_texture.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

namespace {
const int kLUTSample = ShaderProperty::ToID("_LUTSample");
const int kLUTHasSample = ShaderProperty::ToID("_LUTHasSample");
}  // namespace

// ---- Table --------------------------------------------------------------------------------------

Color ColorGradingTable::Grade::Apply(Color c) const {
  float r = c.r * tint.r, g = c.g * tint.g, b = c.b * tint.b;
  // The lift fades out toward white, so shadows take its colour and highlights keep theirs.
  const float luma = 0.299f * r + 0.587f * g + 0.114f * b;
  const float dark = 1 - Mathf::Clamp01(luma);
  r += lift.r * dark, g += lift.g * dark, b += lift.b * dark;
  const float grey = 0.299f * r + 0.587f * g + 0.114f * b;
  r = grey + (r - grey) * saturation, g = grey + (g - grey) * saturation, b = grey + (b - grey) * saturation;
  r = (r - 0.5f) * contrast + 0.5f + brightness;
  g = (g - 0.5f) * contrast + 0.5f + brightness;
  b = (b - 0.5f) * contrast + 0.5f + brightness;
  return {Mathf::Clamp01(r), Mathf::Clamp01(g), Mathf::Clamp01(b), c.a};
}

ColorGradingTable::ColorGradingTable(std::string name, const Grade& grade)
    : m_Name(std::move(name)), m_Grade(grade), m_Pixels(size_t(kWidth) * kHeight * 4) {
  constexpr float kStep = 1.0f / float(kSize - 1);
  for (int b = 0; b < kSize; ++b)
    for (int g = 0; g < kSize; ++g)
      for (int r = 0; r < kSize; ++r) {
        const Color out = grade.Apply({float(r) * kStep, float(g) * kStep, float(b) * kStep, 1});
        uint8_t* px = &m_Pixels[(size_t(g) * kWidth + size_t(b) * kSize + size_t(r)) * 4];
        px[0] = uint8_t(std::lround(out.r * 255));
        px[1] = uint8_t(std::lround(out.g * 255));
        px[2] = uint8_t(std::lround(out.b * 255));
        px[3] = 255;
      }
}

ColorGradingTable::~ColorGradingTable() {
  if (m_Texture)
    if (RenderDevice* device = RenderDevice::FindLive(m_DeviceId)) device->DestroyTexture(m_Texture);
}

Color ColorGradingTable::Texel(int r, int g, int b) const {
  const uint8_t* px = &m_Pixels[(size_t(g) * kWidth + size_t(b) * kSize + size_t(r)) * 4];
  return {float(px[0]) / 255, float(px[1]) / 255, float(px[2]) / 255, 1};
}

Color ColorGradingTable::Lookup(Color c) const {
  // Linear along each of the three axes, as the shader's filtering and slice blend give it.
  // The fractions lie in [0, 1]: the clamped Color::Lerp leaves them as they are.
  auto split = [](float v, int& i, float& f) {
    const float x = Mathf::Clamp01(v) * float(kSize - 1);
    i = std::min(int(x), kSize - 2);
    f = x - float(i);
  };
  int r, g, b;
  float fr, fg, fb;
  split(c.r, r, fr);
  split(c.g, g, fg);
  split(c.b, b, fb);
  auto slice = [&](int bi) {
    const Color lo = Color::Lerp(Texel(r, g, bi), Texel(r + 1, g, bi), fr);
    const Color hi = Color::Lerp(Texel(r, g + 1, bi), Texel(r + 1, g + 1, bi), fr);
    return Color::Lerp(lo, hi, fg);
  };
  Color out = Color::Lerp(slice(b), slice(b + 1), fb);
  out.a = c.a;
  return out;
}

TextureHandle ColorGradingTable::Texture(RenderDevice& device) const {
  if (m_DeviceId == device.Id()) return m_Texture;
  if (m_Texture)
    if (RenderDevice* old = RenderDevice::FindLive(m_DeviceId)) old->DestroyTexture(m_Texture);
  m_DeviceId = device.Id();
  m_Texture = device.CreateTexture(kWidth, kHeight, m_Pixels, TextureFilter::Bilinear);
  return m_Texture;
}

std::unique_ptr<ColorGradingTable> ColorGradingTable::Parse(std::string_view text, const std::string& file,
                                                            std::string& error) {
  auto fail = [&](const std::string& why) {
    error = Format("Colour grade '{0}' not loaded: {1}", file, why);
    return nullptr;
  };
  YAML::Node root;
  std::string why;
  if (!ParseYaml(std::string(text), file, root, why)) return fail(why);
  if (!root.IsMap()) return fail("the file is not a map of fields");
  Grade grade;
  try {
    for (const auto& entry : root) {
      const std::string key = entry.first.as<std::string>();
      const YAML::Node& v = entry.second;
      auto color = [&](Color& out) {
        if (!v.IsSequence() || v.size() != 3) throw std::runtime_error(Format("'{0}' must be three numbers", key));
        out = {v[0].as<float>(), v[1].as<float>(), v[2].as<float>(), 1};
      };
      auto number = [&](float& out, float low, float high) {
        out = v.as<float>();
        if (!(out >= low && out <= high))
          throw std::runtime_error(Format("'{0}' must be from {1} to {2}", key, low, high));
      };
      if (key == "tint")
        color(grade.tint);
      else if (key == "lift")
        color(grade.lift);
      else if (key == "saturation")
        number(grade.saturation, 0, 4);
      else if (key == "contrast")
        number(grade.contrast, 0, 4);
      else if (key == "brightness")
        number(grade.brightness, -1, 1);
      else
        return fail(Format("unknown field '{0}'", key));
    }
  } catch (const YAML::Exception& e) {
    return fail(e.what());
  } catch (const std::runtime_error& e) {
    return fail(e.what());
  }
  return std::make_unique<ColorGradingTable>(file, grade);
}

std::unique_ptr<ColorGradingTable> ColorGradingTable::Load(const std::string& path, std::string& error) {
  std::string text, why;
  if (!ReadRegularFile(path, kDataFileMaxBytes, text, why)) {
    error = Format("Colour grade '{0}' not loaded: {1}", path, why);
    return nullptr;
  }
  return Parse(text, path, error);
}

Color ColorGrade::Apply(Color c) const {
  const Color a = table ? table->Lookup(c) : c;
  const Color b = altTable ? altTable->Lookup(c) : c;
  return Color::Lerp(c, Color::Lerp(a, b, interpolation), contribution);
}

void ColorGrade::Bake(std::vector<uint8_t>& out) const {
  // A missing table stands for the ungraded colour.
  constexpr int kSize = ColorGradingTable::kSize, kWidth = ColorGradingTable::kWidth;
  constexpr float kStep = 1.0f / float(kSize - 1);
  const float t = Mathf::Clamp01(interpolation), k = Mathf::Clamp01(contribution);
  out.resize(size_t(kWidth) * ColorGradingTable::kHeight * 4);
  auto texel = [](const ColorGradingTable* from, size_t at, Color ungraded) {
    if (!from) return ungraded;
    const uint8_t* px = &from->Pixels()[at];
    return Color{float(px[0]) / 255, float(px[1]) / 255, float(px[2]) / 255, 1};
  };
  for (int b = 0; b < kSize; ++b)
    for (int g = 0; g < kSize; ++g)
      for (int r = 0; r < kSize; ++r) {
        const size_t at = (size_t(g) * kWidth + size_t(b) * kSize + size_t(r)) * 4;
        const Color c{float(r) * kStep, float(g) * kStep, float(b) * kStep, 1};
        const Color graded = Color::Lerp(c, Color::Lerp(texel(table, at, c), texel(altTable, at, c), t), k);
        out[at + 0] = uint8_t(std::lround(Mathf::Clamp01(graded.r) * 255));
        out[at + 1] = uint8_t(std::lround(Mathf::Clamp01(graded.g) * 255));
        out[at + 2] = uint8_t(std::lround(Mathf::Clamp01(graded.b) * 255));
        out[at + 3] = 255;
      }
}

// ---- Baked grades -------------------------------------------------------------------------------

BakedColorGrades::~BakedColorGrades() {
  for (Slot& s : m_Slots)
    if (s.texture)
      if (RenderDevice* device = RenderDevice::FindLive(s.device)) device->DestroyTexture(s.texture);
}

BakedColorGrades& BakedColorGrades::Shared() {
  // Never destroyed: drawing that outlives the function statics (a level torn down at exit)
  // still finds it.
  static auto* s_Shared = new BakedColorGrades();
  return *s_Shared;
}

TextureHandle BakedColorGrades::Texture(RenderDevice& device, const ColorGrade& grade) {
  if (!grade.Active()) return {};
  ++m_Clock;
  for (Slot& s : m_Slots)
    if (s.used && s.grade == grade && s.texture && s.device == device.Id()) {
      s.used = m_Clock;
      return s.texture;
    }
  // The slot holding this grade for another device, else an empty one, else the one asked for
  // longest ago.
  Slot* slot = &m_Slots[0];
  for (Slot& s : m_Slots) {
    if (s.used && s.grade == grade) {
      slot = &s;
      break;
    }
    if (s.used < slot->used) slot = &s;
  }
  grade.Bake(slot->pixels);
  ++m_Bakes;
  slot->grade = grade;
  slot->used = m_Clock;
  constexpr int kWidth = ColorGradingTable::kWidth, kHeight = ColorGradingTable::kHeight;
  if (slot->texture && slot->device == device.Id() &&
      device.UpdateTexture(slot->texture, kWidth, kHeight, slot->pixels))
    return slot->texture;
  if (slot->texture)
    if (RenderDevice* old = RenderDevice::FindLive(slot->device)) old->DestroyTexture(slot->texture);
  slot->device = device.Id();
  slot->texture = device.CreateTexture(kWidth, kHeight, slot->pixels, TextureFilter::Bilinear);
  return slot->texture;
}

// ---- Scale --------------------------------------------------------------------------------------

void ScalableBufferManager::ResizeBuffers(float widthScale, float heightScale) {
  auto clamp = [](float s) { return s > 0 && s <= 1 ? s : (s > 1 ? 1.0f : 0.01f); };
  s_Width = clamp(widthScale);
  s_Height = clamp(heightScale);
}

Vector2Int ScalableBufferManager::ScaledSize(Vector2Int size) {
  // Rounded up, but a float's last bit (720 x 0.6 = 432.00002) adds no pixel.
  auto scaled = [](int n, float s) { return std::max(1, int(std::ceil(float(n) * s - 1e-3f))); };
  return {scaled(size.x, s_Width), scaled(size.y, s_Height)};
}

// ---- Frame --------------------------------------------------------------------------------------

FrameGrading::FrameGrading(RenderPipeline& pipeline) : m_Pipeline(pipeline), m_Quad(4) {
  m_Subscriptions.Add(pipeline.onBeginFrameRendering,
                      [this](RenderDevice& device, Vector2Int size) { BeginFrame(device, size); });
  m_Subscriptions.Add(pipeline.onEndFrameRendering, [this](RenderDevice& device) { EndFrame(device); });
}

FrameGrading::~FrameGrading() {
  if (m_Pipeline.frameBuffer() == m_Buffer.get()) m_Pipeline.SetFrameBuffer(nullptr);
}

void FrameGrading::BeginFrame(RenderDevice& device, Vector2Int frameSize) {
  const bool scaled = ScalableBufferManager::widthScaleFactor() < 1 || ScalableBufferManager::heightScaleFactor() < 1;
  m_InUse = false;
  // Nothing to grade and nothing to scale: the cameras draw straight into the frame, at no cost.
  if ((!s_Grade.Active() && !scaled) || frameSize.x <= 0 || frameSize.y <= 0 || !device.HasShader(kShader)) {
    m_Pipeline.SetFrameBuffer(nullptr);
    return;
  }
  const Vector2Int size = ScalableBufferManager::ScaledSize(frameSize);
  if (m_Buffer && RenderDevice::FindLive(device.Id()) && m_Buffer->IsCreated()) {
    if (m_Buffer->Size() != size) m_Buffer->Resize(size.x, size.y);
  } else {
    RenderTextureDescriptor d;
    d.width = size.x;
    d.height = size.y;
    m_Buffer = std::make_unique<RenderTexture>(device, d, "SceneBuffer");
  }
  if (!m_Buffer->IsCreated()) {
    m_Pipeline.SetFrameBuffer(nullptr);
    return;
  }
  m_InUse = true;
  m_Pipeline.SetFrameBuffer(m_Buffer.get());
}

void FrameGrading::EndFrame(RenderDevice& device) {
  if (!m_InUse) return;
  m_Pipeline.SetFrameBuffer(nullptr);
  device.SetRenderTarget(nullptr);
  // A view one unit high over the whole frame, whatever its aspect.
  const Vector2Int frame = device.FrameSize();
  const float aspect = frame.y > 0 ? float(frame.x) / float(frame.y) : 1.0f;
  device.SetCamera(Camera2D{{0, 0}, 0.5f});
  const float hw = aspect * 0.5f;
  const Color white = Color::white();
  m_Quad[0] = {{-hw, -0.5f}, white, {0, 1}};
  m_Quad[1] = {{hw, -0.5f}, white, {1, 1}};
  m_Quad[2] = {{hw, 0.5f}, white, {1, 0}};
  m_Quad[3] = {{-hw, 0.5f}, white, {0, 0}};
  static constexpr uint32_t kIndices[] = {0, 1, 2, 0, 2, 3};
  m_Block.Clear();
  // Without a grade (a lowered scale alone) the buffer is only stretched over the frame.
  const TextureHandle table = m_Tables.Texture(device, s_Grade);
  m_Block.SetTexture(kLUTSample, table);
  m_Block.SetFloat(kLUTHasSample, table ? 1.0f : 0.0f);
  device.SetMaterial(&m_Material, &m_Block);
  device.SetDrawLabel("ColorGrading");
  device.DrawTriangles(m_Quad, kIndices, m_Buffer->ColorTexture());
  device.SetMaterial(nullptr);
}

}  // namespace engine
