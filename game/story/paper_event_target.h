#pragma once
// The fold goals: move chosen handles of a sheet to chosen offsets (PaperEventTarget), or bring
// chosen handles together at a chosen place (PaperEventJoin). Both recompute their progress each
// time any handle of their sheet changes its visual offset, while they are active.

#include <vector>

#include "engine/base/subscriptions.h"
#include "engine/math/vector2.h"
#include "game/paper/paper_handle.h"
#include "game/story/paper_event.h"

namespace PaperEventTimeline {

// Names one handle of a sheet: the corner of a point, or the edge between a point and the one
// before it.
struct SerializedPaperHandle {
  PaperHandleType handleType = PaperHandleType::Corner;
  int pointIndex = 0;
  static void DeclareFields(engine::Fields<SerializedPaperHandle>& f);
};

// What the target and the join share: the handles they describe, the sheet's handles, corners
// first, and the progress handler on each of them while active.
class PaperHandlesEvent : public PaperEvent {
  PF_OBJECT(PaperHandlesEvent, PaperEvent)

 public:
  void StartManaged() override;
  void DestroyManaged() override;
  const std::vector<engine::Ref<PaperHandle>>& paperHandles() const { return m_PaperHandles; }
  // The description that names the handle at this index of paperHandles(), or -1.
  int DescriptionIndex(int handleIndex) const;

  static void DeclareFields(engine::Fields<PaperHandlesEvent>& f);

 protected:
  void OnBeginDragEvent(int, PaperHandle*) override {}
  void OnEndDragEvent(int, PaperHandle*) override {}
  void OnDeactivatedEvent() override;
  // Listens to every handle and measures once.
  void ListenToHandles();
  virtual void ComputeProgress() = 0;
  // Whether the event's own authored lists fit its descriptions; says what is wrong otherwise.
  virtual bool CheckAuthoredLists() { return true; }

  // The undescribed handles' share: the sum of their offsets over their fold distances, and how many
  // count (none when other handles are ignored; a visually blocked one never counts).
  struct OtherHandles {
    float offsets = 0;
    int count = 0;
    // The progress lowered by the other handles' folds.
    float Apply(float progress) const { return count > 0 ? (1 - offsets / float(count)) * progress : progress; }
  };
  // Walks the sheet's handles in order: `described(handle, description index)` for each described
  // one, the others into `others`; `held` tells whether any of them is held.
  template <class Described>
  void WalkHandles(Described described, OtherHandles& others, bool& held) const;

  std::vector<SerializedPaperHandle> m_PaperHandleDesc{SerializedPaperHandle{}};
  bool m_IgnoreOtherHandles = false;
  std::vector<engine::Ref<PaperHandle>> m_PaperHandles;

 private:
  PaperHandle* FindDescribedHandle(const SerializedPaperHandle& desc) const;
  void StopListening();

  std::vector<int> m_DescriptionOfHandle;
  engine::Subscriptions m_HandleSubscriptions{this};
};

class PaperEventTarget : public PaperHandlesEvent {
  PF_OBJECT(PaperEventTarget, PaperHandlesEvent)

 public:
  void StartManaged() override;
  const std::vector<engine::Vector2>& startOffsets() const { return m_StartOffsets; }

  static void DeclareFields(engine::Fields<PaperEventTarget>& f);

 protected:
  void OnActivatedEvent() override;
  void ComputeProgress() override;
  bool CheckAuthoredLists() override;

 private:
  std::vector<engine::Vector2Int> m_TargetOffsets{engine::Vector2Int{}};
  bool m_OverrideStartOffsets = true;
  std::vector<engine::Vector2> m_StartOffsets{engine::Vector2{}};
  bool m_WeightedProgress = false;
  std::vector<float> m_TargetDistances{0.0f};
};

class PaperEventJoin : public PaperHandlesEvent {
  PF_OBJECT(PaperEventJoin, PaperHandlesEvent)

 public:
  static void DeclareFields(engine::Fields<PaperEventJoin>& f);

 protected:
  void OnActivatedEvent() override;
  void ComputeProgress() override;

 private:
  engine::Vector2Int m_JoinPosition;
  float m_MinDistance = 0;
};

}  // namespace PaperEventTimeline
