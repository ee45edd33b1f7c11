// A timeline file, read and, when it loads, played by a director: stepped by odd times, sought
// forward, back and past its ends, paused, resumed, looped and stopped.
#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/timeline/playable_director.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  fuzz::Driver();
  fuzz::WriteDataFile("Fuzz.timeline", data, size);
  std::string error;
  std::vector<std::string> warnings;
  // The director gets only a raw pointer to this asset, so the asset is held at function scope: it
  // outlives the Reset below, which destroys the director.
  auto asset = engine::TimelineAsset::Load(fuzz::DataRoot() + "/Fuzz.timeline", error, warnings, "Fuzz.timeline");
  if (asset) {
    engine::GameObject::Create("Target");
    engine::GameObject* o = engine::GameObject::Create("Fuzzed");
    auto* d = o->AddComponent<engine::PlayableDirector>();
    d->timeUpdateMode = engine::DirectorUpdateMode::Manual;
    d->SetPlayableAsset(asset.get());
    // An ordinary frame, a step back, no step, a huge one and NaN. The 0.25 comes last so that a
    // normal step follows the NaN.
    const double steps[] = {1.0 / 60, -0.5, 0, 1e30, std::numeric_limits<double>::quiet_NaN(), 0.25};
    for (engine::DirectorWrapMode mode :
         {engine::DirectorWrapMode::None, engine::DirectorWrapMode::Hold, engine::DirectorWrapMode::Loop}) {
      d->extrapolationMode = mode;
      d->Play();
      for (double dt : steps) d->Tick(dt);
      d->SetTime(asset->duration() / 2);
      d->Pause();
      d->SetTime(-1);
      d->Resume();
      d->SetSpeed(-2);
      d->Tick(0.5);
      d->SetSpeed(3);
      for (double dt : steps) d->Tick(dt);
      d->Evaluate();
      d->Stop();
    }
    // The rounds above played with no bindings set here. Now each track is bound to the one
    // object, and the graph is rebuilt before playing again.
    for (const auto& track : asset->tracks()) d->SetGenericBinding(track.get(), o);
    d->RebuildGraph();
    d->Play();
    // Longer than the whole timeline: 3 for a duration of 2. The wrap mode is still Loop, left by
    // the last round.
    d->Tick(asset->duration() + 1);
  }
  fuzz::Reset();
  return 0;
}
