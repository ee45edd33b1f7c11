#pragma once
// SurfaceType: the sounds of a kind of ground, authored as an asset; a node's surfaceTypeID
// indexes the map manager's table of them.

#include "engine/assets/asset.h"
#include "engine/audio/audio_event_ref.h"

namespace engine {
template <class C>
class Fields;
}

class SurfaceType : public engine::Asset {
  PF_OBJECT(SurfaceType, engine::Asset)

 public:
  static void DeclareFields(engine::Fields<SurfaceType>& f);

  engine::AudioEventRef footStepSoundEvent;
  engine::AudioEventRef draggSoundEvent;
};
