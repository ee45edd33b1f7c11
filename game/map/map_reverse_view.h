#pragma once
// MapReverseView: whether the reverse view shows, which pauses the map's moves; the player manager
// binds itself while it plays. Nothing bound: the view never shows.

#include "game/core/bound_interface.h"

class MapReverseView : public BoundInterface<MapReverseView> {
 public:
  virtual ~MapReverseView() = default;
  virtual bool isReverseViewShowing() const = 0;
};
