// An input script: parsed, then played frame by frame into an input state.
#include <string_view>
#include <vector>

#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  engine::ScriptedInput script;
  std::string error;
  script.Parse(std::string_view(reinterpret_cast<const char*>(data), size), error);
  // Only the frames that have events are played, so a script for frame 10^18 takes a few steps.
  std::vector<uint64_t> frames;
  for (const engine::InputEvent& e : script.Events())
    if (frames.empty() || frames.back() != e.frame) frames.push_back(e.frame);
  engine::InputState input;
  for (uint64_t frame : frames) {
    input.BeginFrame();
    script.Apply(frame, input);
  }
  if (!script.Finished()) __builtin_trap();  // every event was due by the last frame played
  return 0;
}
