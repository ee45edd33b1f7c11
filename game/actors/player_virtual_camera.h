#pragma once
// PlayerVirtualCamera: a scene object that takes the game camera away from the player without
// replacing it. While it is enabled it is connected to the player camera, which blends its own
// position, rotation, orthographic size and shake toward this object's by the weights held here.
// The weights are authored in the scene or written each frame by a timeline track
// (`PlayerVirtualCameraTrack`), whose clips carry target weights that the track's mixer blends by
// the clips' weights over the values the camera had when the timeline first ran.

#include <memory>

#include "engine/base/event.h"
#include "engine/base/subscriptions.h"
#include "engine/math/rect.h"
#include "engine/math/vector2.h"
#include "engine/scene/component.h"
#include "engine/timeline/playable.h"
#include "engine/timeline/timeline_asset.h"

namespace engine {
template <class C>
class Fields;
}  // namespace engine

class PlayerVirtualCamera : public engine::Component {
  PF_OBJECT(PlayerVirtualCamera, engine::Component)

 public:
  // Weights of this object's point, rotation and size difference in the camera's own.
  float positionPercentage = 0;
  float rotationPercentage = 0;
  float orthoSizeDiffPercentage = 0;
  // Weight of the target rectangle: moves this object's point to the rectangle's centre and the
  // size toward the rectangle's fit.
  float rectLerping = 0;
  float rectRotation = 0;  // degrees, about the rectangle's centre
  engine::Rect targetRect;
  // Jitter added to the camera's shake offset each frame.
  float shakeStrength = 0;
  bool possesOnEnable = true;
  // Added to both orthographic sizes at full weight.
  float orthographicSizeDiff = 0;

  engine::Vector2 targetPosition() const;
  // The rotation about the view axis, in radians.
  float targetRotation() const;
  engine::Rect targetRectRotated() const;
  engine::Vector2 rectSize() const { return targetRectRotated().size(); }
  engine::Vector2 recPosition() const { return targetRect.center(); }

  // Connects to the player camera, or as soon as it is created.
  void ConnectCamera();
  void DisconnectCamera();
  // The camera let this object go.
  void NotifyDisconnected() {}

  static void DeclareFields(engine::Fields<PlayerVirtualCamera>& f);

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void DelayedConnectCamera();
  // The camera's creation, heard while waiting for it.
  engine::Subscriptions m_CameraSubscriptions{this};
};

// ---- Timeline ----------------------------------------------------------------------------------

class PlayerVirtualCameraBehaviour : public engine::PlayableBehaviour {
 public:
  float positionPercentage = 0;
  float rotationPercentage = 0;
  float orthoSizeDiffPercentage = 0;
  float shakeStrength = 0;
  static void DeclareFields(engine::Fields<PlayerVirtualCameraBehaviour>& f);
};

class PlayerVirtualCameraClip : public engine::TemplatePlayableAsset<PlayerVirtualCameraBehaviour> {
  PF_OBJECT(PlayerVirtualCameraClip, engine::PlayableAsset)

 public:
  static void DeclareFields(engine::Fields<PlayerVirtualCameraClip>& f);
};

class PlayerVirtualCameraMixerBehaviour : public engine::PlayableBehaviour {
 public:
  void ProcessFrame(engine::Playable& playable, const engine::FrameData& info, engine::Object* playerData) override;
  void OnPlayableDestroy(engine::Playable& playable) override;

 private:
  float m_DefaultPositionPercentage = 0, m_DefaultRotationPercentage = 0, m_DefaultOrthoSizeDiffPercentage = 0,
        m_DefaultShakeAmount = 0;
  engine::Ref<PlayerVirtualCamera> m_TrackBinding;
  bool m_FirstFrameHappened = false;
};

class PlayerVirtualCameraTrack : public engine::TrackAsset {
  PF_OBJECT(PlayerVirtualCameraTrack, engine::TrackAsset)

 public:
  const engine::TypeInfo* bindingType() const override;
  bool Accepts(const engine::TypeInfo& clipType) const override;
  std::unique_ptr<engine::PlayableBehaviour> CreateTrackMixer(engine::PlayableDirector&, int inputCount) override;
  static void DeclareFields(engine::Fields<PlayerVirtualCameraTrack>& f);
};
