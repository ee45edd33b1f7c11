// An input map file (data/Input/InputBinder.yaml's kind), read and, when it loads, given to a
// mapper, which is stepped over a frame of every key and pad button held.
#include <string>

#include "engine/input/input_map_template.h"
#include "engine/input/input_mapper.h"
#include "engine/input/input_state.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  engine::InputMapTemplate map;
  std::string error;
  if (engine::InputMapTemplate::Parse(std::string(reinterpret_cast<const char*>(data), size), "Fuzz.yaml", map,
                                      error)) {
    engine::InputMapper mapper;
    mapper.Initialize(map);
    engine::InputState input;
    input.ConnectGamepad(1, "Fuzz Pad", engine::GamepadType::XboxOne);
    for (int k = 1; k < engine::kKeyCount; ++k) input.SetKey(engine::Key(k), true);
    for (int b = 0; b < int(engine::GamepadButton::Count); ++b)
      input.SetGamepadButton(1, engine::GamepadButton(b), true);
    for (int frame = 0; frame < 2; ++frame) {
      mapper.AssignJoysticksByTemplate(input);
      mapper.Update(input);
      if (engine::InputPlayer* player = mapper.GetPlayer(0))
        for (const engine::InputAction& a : map.actions) player->GetAxis(a.id), player->GetButtonDown(a.id);
      input.BeginFrame();
    }
  }
  return 0;
}
