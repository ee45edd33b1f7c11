#pragma once
// SurfaceType: the sounds of a kind of ground, authored as an asset; a node's surfaceTypeID
// indexes the map manager's table of them.

#include <string>

#include "engine/assets/asset.h"

namespace engine {
template <class C>
class Fields;
}

class SurfaceType : public engine::Asset {
  PF_OBJECT(SurfaceType, engine::Asset)

 public:
  static void DeclareFields(engine::Fields<SurfaceType>& f);

  // Interim: the audio event names, until audio event references exist.
  std::string footStepSoundEvent;
  std::string draggSoundEvent;
};
