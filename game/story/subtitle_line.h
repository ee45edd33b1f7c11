#pragma once
// SubtitleLine: where the audio manager sends the captions of the voice-overs it plays. The HUD of
// the menus holds the game's line and binds itself while it is enabled; it shows a caption only
// while the player's subtitles switch is on.

#include <string>

#include "game/core/bound_interface.h"

class SubtitleLine : public BoundInterface<SubtitleLine> {
 public:
  // Shows the caption term for `duration` seconds, `timeStamp` (0..1) of its span already gone; no
  // term and no duration clears the line.
  virtual void DisplaySubtitle(const std::string& captionTerm, float timeStamp, float duration) = 0;

 protected:
  ~SubtitleLine() = default;
};
