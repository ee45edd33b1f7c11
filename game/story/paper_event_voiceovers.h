#pragma once
// What the paper events need of the voice-overs: start one, and how long those started still play,
// on the game's audio manager (nothing without one).

#include <string>

namespace PaperEventVoiceovers {

// `force` drops the queue and stops the current voice-over; otherwise the clip waits its turn.
void Play(const std::string& clipPath, bool force);
// Seconds of the playing voice-over and the queued ones still to be heard.
double RemainingSeconds();
// The length of a clip, 0 when it cannot be loaded.
double ClipLength(const std::string& clipPath);

}  // namespace PaperEventVoiceovers
