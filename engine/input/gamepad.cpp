/*
 * Turns gamepad buttons, axes and types into text and back, with one name table per enum serving
 * both directions.
 */
#include "engine/input/gamepad.h"

#include "engine/input/name_table.h"

namespace engine {

namespace {
// The position in the table is the enum value, so a new button needs its name at the same place:
// DpadUp is value 11 and reads index 11. Input map files spell their buttons through this table
// too, so renaming an entry breaks bindings that use it.
constexpr std::string_view kButtonNames[kGamepadButtonCount] = {
    "South",     "East",       "West",         "North",         "Back",    "Guide",    "Start",
    "LeftStick", "RightStick", "LeftShoulder", "RightShoulder", "DpadUp",  "DpadDown", "DpadLeft",
    "DpadRight", "Misc1",      "Paddle1",      "Paddle2",       "Paddle3", "Paddle4",  "Touchpad"};
constexpr std::string_view kAxisNames[kGamepadAxisCount] = {"LeftX",  "LeftY",       "RightX",
                                                            "RightY", "LeftTrigger", "RightTrigger"};
// GamepadType has no Count value, so nothing ties the length of this table to the enum. A type
// added there needs its name here at the same position.
constexpr std::string_view kTypeNames[] = {"Unknown",
                                           "Xbox360",
                                           "XboxOne",
                                           "PS3",
                                           "PS4",
                                           "PS5",
                                           "SwitchPro",
                                           "SwitchJoyConLeft",
                                           "SwitchJoyConRight",
                                           "SwitchJoyConPair",
                                           "Virtual",
                                           "AmazonLuna",
                                           "GoogleStadia",
                                           "NvidiaShield"};
}  // namespace

std::string_view GamepadButtonName(GamepadButton button) { return NameOf(kButtonNames, static_cast<int>(button)); }
std::string_view GamepadAxisName(GamepadAxis axis) { return NameOf(kAxisNames, static_cast<int>(axis)); }
std::string_view GamepadTypeName(GamepadType type) { return NameOf(kTypeNames, static_cast<int>(type)); }

bool ParseGamepadButton(std::string_view name, GamepadButton& out) { return ParseName(kButtonNames, name, out); }
bool ParseGamepadAxis(std::string_view name, GamepadAxis& out) { return ParseName(kAxisNames, name, out); }
bool ParseGamepadType(std::string_view name, GamepadType& out) { return ParseName(kTypeNames, name, out); }

}  // namespace engine
