/*
 * Keeps one replaceable set of player hooks, falling back to built-in defaults while none is
 * installed, so Get always returns a usable object.
 */
#include "game/input/gamepad_interaction_hooks.h"

namespace {
GamepadInteractionHooks s_Defaults;
GamepadInteractionHooks* s_Installed = nullptr;
}  // namespace

GamepadInteractionHooks& GamepadInteractionHooks::Get() { return s_Installed ? *s_Installed : s_Defaults; }

GamepadInteractionHooks* GamepadInteractionHooks::Install(GamepadInteractionHooks* hooks) {
  GamepadInteractionHooks* previous = s_Installed;
  s_Installed = hooks;
  return previous;
}
