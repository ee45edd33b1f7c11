#pragma once
// What the paper events need of the voice-overs: start one, and how long those started still play.
// Interim: until the audio manager keeps its voice-over queue, a start is only logged and nothing
// is pending, so the director never slows a timeline for a voice-over.

#include <string>

namespace PaperEventVoiceovers {

// `force` drops the queue and stops the current voice-over; otherwise the clip waits its turn.
void Play(const std::string& clipPath, bool force);
// Seconds of the playing voice-over and the queued ones still to be heard.
double RemainingSeconds();
// The length of a clip, 0 when it cannot be loaded.
double ClipLength(const std::string& clipPath);

}  // namespace PaperEventVoiceovers
