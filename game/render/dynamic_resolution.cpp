/*
 * Feeds measured GPU frame times back into the size of the render buffers and can draw the outcome
 * as a debug label. Update runs Step, which pulls a timing through GetFrameStats, compares it with
 * the target frame time and hands a new factor through SetNewScale to the buffer manager. The
 * scale and the flags are static, while the measurements and the raise counter belong to the
 * component. The timing source has to be set before Start runs, or scaling is switched off.
 */
#include "game/render/dynamic_resolution.h"

#include <algorithm>
#include <cmath>

#include <iterator>

#include "engine/render/color_grading.h"
#include "engine/render/render_device.h"
#include "engine/runtime/screen.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "fmt/format.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"

PF_REGISTER_TYPE(DynamicResolution, "Project.DynamicResolution", engine::Drawable)

void DynamicResolution::DeclareFields(engine::Fields<DynamicResolution>&) {}

void DynamicResolution::Enable() {
  if (s_PlatformSupported) s_SystemEnabled = true;
}

// The reset is needed because Step stops resizing once the flag is off, so a lowered scale would
// otherwise stay.
void DynamicResolution::Disable() {
  if (!s_PlatformSupported) return;
  s_SystemEnabled = false;
  ResetScale();
}

void DynamicResolution::ResetScale() {
  s_CurrentScaleFactor = 1;
  s_BufferScale = 1;
  engine::ScalableBufferManager::ResizeBuffers(1, 1);
}

double DynamicResolution::GetTargetFramerate() {
  return s_TargetFramerateOverride != 0 ? s_TargetFramerateOverride : double(engine::Screen::targetFrameRate());
}

void DynamicResolution::SetTargetFramerate(double) { ResetScale(); }

void DynamicResolution::ResetStatics() {
  ResetScale();
  s_CanUpdate = false;
  s_SystemEnabled = true;
  s_PlatformSupported = true;
  s_Source = nullptr;
  s_TargetFramerateOverride = 0;
}

// A timer frequency of 0 counts as no support. Success leaves s_SystemEnabled alone, so an earlier
// Disable still holds.
void DynamicResolution::Start() {
  if (!s_Source || s_Source->CpuTimerFrequency() == 0 || s_Source->GpuTimerFrequency() == 0) {
    s_PlatformSupported = false;
    s_SystemEnabled = false;
    ResetScale();
  } else {
    s_PlatformSupported = true;
  }
  s_CanUpdate = true;
}

void DynamicResolution::OnDestroy() {
  if (s_SystemEnabled) ResetScale();
}

// The first call only counts itself. When no usable record is there, the previous figures stay in
// place.
void DynamicResolution::GetFrameStats() {
  if (m_FrameCount == 0) {
    m_FrameCount = 1;
    return;
  }
  FrameTiming timing;
  if (!s_Source || !s_Source->LatestTiming(timing)) return;
  // A record the GPU has not finished yet.
  if (timing.frameComplete < timing.presentCalled) return;
  m_FrameTiming = timing;
  // A delta needs two samples; a stored time of 0 means there is no earlier one.
  if (m_GPUFrameTime != 0) m_GPUTimeDelta = timing.gpuFrameTime - m_GPUFrameTime;
  m_GPUFrameTime = timing.gpuFrameTime;
  m_CPUFrameTime = timing.cpuFrameTime;
}

void DynamicResolution::SetNewScale() {
  // Maps the factor 0..1 onto a scale of 0.5..1 per axis: a factor of 0.8 gives 0.9.
  s_BufferScale = MinScaleFactor + (MaxScaleFactor - MinScaleFactor) * s_CurrentScaleFactor;
  engine::ScalableBufferManager::ResizeBuffers(s_BufferScale, s_BufferScale);
}

void DynamicResolution::Step() {
  // Timings are still read while scaling is off, which keeps the label's figures current.
  if (!s_SystemEnabled) {
    if (s_PlatformSupported) GetFrameStats();
    return;
  }
  if (!s_CanUpdate) return;
  const double rate = GetTargetFramerate();
  // A target of 0 frames per second has no frame time to keep to: no scaling.
  if (rate == 0) return;
  const double target = 1000.0 / rate;
  GetFrameStats();
  const double headroom = target - m_GPUFrameTime;
  double factor;
  // An overrun lowers the factor by its share of the target: at 60 frames per second the target is
  // 16.67 ms, so a 20 ms frame takes off 3.33 / 16.67 = 0.2.
  if (headroom < 0) {
    m_ScaleRaiseCounter = 0;
    factor = s_CurrentScaleFactor + headroom / target;
  } else if (m_GPUTimeDelta > headroom) {
    // The frame still fits, but another rise of the same size would not: going from 10 to 14 ms
    // leaves 2.67 ms, so 4 / 16.67 = 0.24 comes off.
    m_ScaleRaiseCounter = 0;
    factor = s_CurrentScaleFactor - m_GPUTimeDelta / target;
  } else {
    // Falling GPU time reaches the limit of 360 in 36 frames, steady headroom in 120. A frame that
    // meets neither condition keeps the count.
    if (m_GPUTimeDelta < 0)
      m_ScaleRaiseCounter += ScaleRaiseCounterBigIncrement;
    else if (headroom > target * HeadroomThreshold && m_GPUTimeDelta < target * DeltaThreshold)
      m_ScaleRaiseCounter += ScaleRaiseCounterSmallIncrement;
    if (m_ScaleRaiseCounter < ScaleRaiseCounterLimit) return;
    m_ScaleRaiseCounter = 0;
    // t places the headroom between 10% and 50% of the target: 30% gives 0.5, and the factor rises
    // by 0.035 * 0.625, about 0.022.
    const double t =
        (std::clamp(headroom / target, ScaleHeadroomClampMin, ScaleHeadroomClampMax) - ScaleHeadroomClampMin) /
        (ScaleHeadroomClampMax - ScaleHeadroomClampMin);
    factor = s_CurrentScaleFactor +
             ScaleIncreaseBasis * (ScaleIncreaseSmallFactor + (ScaleIncreaseBigFactor - ScaleIncreaseSmallFactor) * t);
  }
  s_CurrentScaleFactor = float(std::clamp(factor, 0.0, 1.0));
  SetNewScale();
}

void DynamicResolution::FormatLabel(std::string& out, int screenWidth, int screenHeight) const {
  out.clear();
  fmt::format_to(std::back_inserter(out),
                 "Enabled: {}\nResolution: {} x {}\nScaleFactor: {:.3f}\nGPU: {:.3f} CPU: {:.3f}",
                 s_SystemEnabled ? "True" : "False", int(std::ceil(s_BufferScale * float(screenWidth))),
                 int(std::ceil(s_BufferScale * float(screenHeight))), s_BufferScale, m_GPUFrameTime, m_CPUFrameTime);
}

std::string DynamicResolution::DebugText(int screenWidth, int screenHeight) const {
  std::string text;
  FormatLabel(text, screenWidth, screenHeight);
  return text;
}

engine::GameObject* DynamicResolution::Create(engine::FrameTimingSource* timings) {
  SetTimingSource(timings);
  engine::GameObject* o = engine::GameObject::Create("[DynamicResolution]");
  engine::DontDestroyOnLoad(o);
  o->AddComponent<DynamicResolution>()->sortingOrder = 32000;  // over everything else
  return o;
}

void DynamicResolution::Draw(engine::RenderDevice& device) {
  GameManager* game = GlobalManagers::gameManager();
  // The frame's pixels, not the scene buffer's: at a lowered scale the buffer is stretched over the
  // frame, and the label keeps its size on the screen.
  const engine::Vector2Int viewport = device.FrameSize();
  if (!game || !game->debugMode() || viewport.x <= 0 || viewport.y <= 0) return;
  // The label is laid out in pixels at the top left of the view.
  const engine::Camera2D& view = device.Camera();
  // World units per frame pixel, since the view is twice orthographicSize high: size 5 over 1000
  // pixels gives 0.01.
  const float pixel = 2 * view.orthographicSize / float(viewport.y);
  const float left = view.position.x - float(viewport.x) * 0.5f * pixel, top = view.position.y + view.orthographicSize;
  FormatLabel(m_Label, engine::Screen::width(), engine::Screen::height());
  const float x0 = left + 8 * pixel, x1 = left + 330 * pixel, y0 = top - 8 * pixel, y1 = top - 112 * pixel;
  m_Box.assign({{x0, y1}, {x1, y1}, {x1, y0}, {x0, y0}});
  device.DrawPolygon(m_Box, engine::Color(0, 0, 0, 0.65f));
  device.DrawText(m_Label, {x0 + 8 * pixel, (y0 + y1) * 0.5f}, 20 * pixel, engine::Color::white(),
                  engine::TextAnchor::MiddleLeft);
}
