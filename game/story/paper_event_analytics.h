#pragma once
// PaperEventAnalytics: what the paper event director reports of a completed event, to the analytics
// manager, which is declared after the story and binds itself while it plays.

#include <string>

#include "game/core/bound_interface.h"

class PaperEventAnalytics : public BoundInterface<PaperEventAnalytics> {
 public:
  // "paperTimelineEvent": the event as "<sheet's section>*<event>", the whole seconds it was active
  // and the handles released meanwhile.
  virtual void PushCompletePaperTimelineEventEvent(const std::string& paperSheet, int playTime, int foldCount) = 0;

 protected:
  ~PaperEventAnalytics() = default;
};
