#pragma once
// Designer events of the handles: scene components that turn what the player does with one
// handle, several handles or a whole sheet into authored scene events, without code.
//   PaperHandleEvents        grab, fold and unfold of one handle;
//   PaperHandleOffsetEvents  the progress of one handle toward a target offset, and arrival there;
//   PaperHandleJoinEvents    several handles brought to one spot;
//   PaperHandleFoldEvents    a sheet completely unfolded or not;
//   AccumulateHandleOffsets  the mean progress of several offset components.
// A component names its handle by section, type and point index: a corner by its point, an edge
// by the edge that ends at the point (from the previous point, wrapping). The sheet is the
// section's; a component without a section takes the sheet it sits under. No handle: silent.

#include <functional>
#include <vector>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/event/scene_event.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "game/paper/paper_handle.h"

class LevelSection;
class PaperSheetUI;

// The scene event of a fold. The engine's scene events carry no vector argument, so bindings get
// no offset; code reads it from the handle.
using FoldEvent = engine::SceneEvent;

namespace paper_handle_events {
// The handle set of the section's sheet, else of the sheet above `self`.
PaperSheetUI* FindHandleSet(LevelSection* section, const engine::Component& self);
PaperHandle* FindHandle(LevelSection* section, const engine::Component& self, PaperHandleType type, int pointIndex);
}  // namespace paper_handle_events

class PaperHandleEvents : public engine::Component {
  PF_OBJECT(PaperHandleEvents, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PaperHandleEvents>& f);
  FoldEvent onFold;
  engine::SceneEvent onUnfold, onGrab, onStartGrab, onHighlighted;
  PaperHandle* paperHandle() const { return m_PaperHandle.Get(); }
  LevelSection* levelSection() const;
  void SetHandle(PaperHandleType type, int pointIndex) { m_HandleType = type, m_PointIndex = pointIndex; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  engine::Ref<LevelSection> m_LevelSection;
  PaperHandleType m_HandleType = PaperHandleType::Corner;
  int m_PointIndex = 0;
  engine::Ref<PaperHandle> m_PaperHandle;
  engine::Subscriptions m_Subscriptions{this};
};

class PaperHandleOffsetEvents : public engine::Component {
  PF_OBJECT(PaperHandleOffsetEvents, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PaperHandleOffsetEvents>& f);
  engine::Vector2 startVisualOffset;
  bool invertTime = false;
  engine::SceneEvent onPlace, onRelease;
  engine::SceneEventOf<float> onMovedOffset;
  // Raised at every drawn offset change of the handle.
  engine::Event<> onMoved;

  engine::Vector2Int fireOffset() const { return m_FireOffset; }
  PaperHandle* paperHandle() const { return m_PaperHandle.Get(); }
  LevelSection* levelSection() const;
  bool isOnPlace() const { return m_OnPlace; }
  float evalTime() const { return m_LastEvalTime; }
  int pointIndex() const { return m_PointIndex; }
  PaperHandleType handleType() const { return m_HandleType; }
  void SetHandle(PaperHandleType type, int pointIndex, engine::Vector2Int fireOffset) {
    m_HandleType = type, m_PointIndex = pointIndex, m_FireOffset = fireOffset;
  }
  // The progress report of a drawn offset (also what the handle's changes run).
  void OnPaperHandleVisualFoldChange(engine::Vector2 offset);
  // The last progress reported through onMovedOffset, ends included (for code listeners).
  float lastReported() const { return m_LastReported; }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPaperHandleFold(engine::Vector2Int offset);
  void ReportMoved(float progress);

  engine::Ref<LevelSection> m_LevelSection;
  PaperHandleType m_HandleType = PaperHandleType::Corner;
  int m_PointIndex = 0;
  engine::Vector2Int m_FireOffset;
  bool m_OnPlace = false;
  engine::Ref<PaperHandle> m_PaperHandle;
  float m_LastEvalTime = 0;
  float m_LastReported = 0;
  engine::Subscriptions m_Subscriptions{this};
};

class PaperHandleJoinEvents : public engine::Component {
  PF_OBJECT(PaperHandleJoinEvents, engine::Component)

 public:
  struct SerializedPaperHandle {
    PaperHandleType handleType = PaperHandleType::Corner;
    int pointIndex = 0;
    static void DeclareFields(engine::Fields<SerializedPaperHandle>& f);
  };
  static void DeclareFields(engine::Fields<PaperHandleJoinEvents>& f);
  engine::SceneEvent onJoined, onReleased;
  LevelSection* levelSection() const;
  bool joined() const { return m_Joined; }
  void SetJoined(bool value);
  // For components made in code: the handles, resolved when it wakes.
  void SetHandles(std::vector<SerializedPaperHandle> handles, float minOffsetDistance);

 protected:
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  void Resolve();
  void OnPaperHandleVisualOffsetChange(int i);

  engine::Ref<LevelSection> m_LevelSection;
  std::vector<SerializedPaperHandle> m_PaperHandleDesc{SerializedPaperHandle{}};
  float m_MinOffsetDistance = 0;
  bool m_Joined = false;
  std::vector<engine::Ref<PaperHandle>> m_PaperHandles;
  std::vector<engine::Vector2> m_Positions;
  engine::Subscriptions m_Subscriptions{this};
};

class PaperHandleFoldEvents : public engine::Component {
  PF_OBJECT(PaperHandleFoldEvents, engine::Component)

 public:
  static void DeclareFields(engine::Fields<PaperHandleFoldEvents>& f);
  engine::SceneEvent onUnfolded, onFold;
  PaperSheetUI* paperSheetUI() const { return m_PaperSheetUI.Get(); }

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  void OnPaperChange(bool uniqueEvent);

  engine::Ref<LevelSection> m_LevelSection;
  bool m_Unfolded = false;
  bool m_Awaken = false;
  engine::Ref<PaperSheetUI> m_PaperSheetUI;
  engine::Subscriptions m_Subscriptions{this};
};

class AccumulateHandleOffsets : public engine::Component {
  PF_OBJECT(AccumulateHandleOffsets, engine::Component)

 public:
  static void DeclareFields(engine::Fields<AccumulateHandleOffsets>& f);
  engine::SceneEventOf<float> onMovedOffset;
  void AddOffsetEvents(PaperHandleOffsetEvents* events) { m_OffsetEvents.emplace_back(events); }
  // The mean of the components' last progress; 0 for none (and missing components count 0).
  float EvaluateEvents() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;

 private:
  std::vector<engine::Ref<PaperHandleOffsetEvents>> m_OffsetEvents;
  bool m_EventsDirty = true;
  engine::Subscriptions m_Subscriptions{this};
};
