#pragma once
// IPaperEventNotification: what a scene object bound to a paper event hears of it (the story's
// paper event listeners call it). Declared with the paper so that a sheet's own components, drawn
// by the render subsystem, can answer it without knowing the story.

class PaperSheet;
class PaperHandle;
namespace PaperEventTimeline {
class PaperEventBindings;
}

class IPaperEventNotification {
 public:
  using PaperEventBindings = PaperEventTimeline::PaperEventBindings;

  virtual void OnActivatedEvent(PaperEventBindings& eventBindings) = 0;
  virtual void OnDeactivatedEvent(PaperEventBindings& eventBindings) = 0;
  virtual void OnCompletedEvent(PaperEventBindings& eventBindings) = 0;
  virtual void OnUpdateEvent(PaperEventBindings& eventBindings) = 0;
  virtual void OnBeginFoldEvent(PaperEventBindings& eventBindings, PaperSheet* paperSheet, int paperPointIndex,
                                PaperHandle* paperHandle) = 0;
  virtual void OnEndFoldEvent(PaperEventBindings& eventBindings, PaperSheet* paperSheet, int paperPointIndex,
                              PaperHandle* paperHandle) = 0;

 protected:
  ~IPaperEventNotification() = default;
};
