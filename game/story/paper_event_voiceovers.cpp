#include "game/story/paper_event_voiceovers.h"

#include "engine/base/log.h"

namespace PaperEventVoiceovers {

void Play(const std::string& clipPath, bool force) {
  engine::Log::Info("Paper event voice-over '{0}' ({1})", clipPath, force ? "forced" : "queued");
}

double RemainingSeconds() { return 0; }

double ClipLength(const std::string&) { return 0; }

}  // namespace PaperEventVoiceovers
