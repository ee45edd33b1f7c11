/*
 * Turns the engine's runtime platform into one single-bit PlatformTarget, never a group such as
 * Mobile, so callers can test it against a flag set.
 */
#include "game/core/platform_target.h"

#include "engine/runtime/application.h"

PlatformTarget RunningPlatformTarget() {
  using engine::RuntimePlatform;
  switch (engine::Application::platform()) {
    case RuntimePlatform::Android: return PlatformTarget::Android;
    case RuntimePlatform::IPhonePlayer: return PlatformTarget::iOS;
    case RuntimePlatform::WindowsPlayer: return PlatformTarget::StandaloneWindows;
    case RuntimePlatform::OSXPlayer: return PlatformTarget::StandaloneOSX;
    case RuntimePlatform::Switch: return PlatformTarget::Switch;
    case RuntimePlatform::PS4: return PlatformTarget::PS4;
    case RuntimePlatform::PS5: return PlatformTarget::PS5;
    case RuntimePlatform::XboxOne: return PlatformTarget::XboxOne;
    // Leaves the switch for the shared Linux return, which a platform value without a case reaches
    // too.
    case RuntimePlatform::LinuxPlayer: break;
  }
  return PlatformTarget::StandaloneLinux64;
}
