/*
 * Offers a scene object's transform, rectangle and shake values to the game camera, and lets a
 * timeline animate some of them. The component connects to the camera held by PlayerManager, or
 * waits for onCameraCreated when there is none yet, and disconnects when disabled or destroyed. On
 * the timeline side the track creates a mixer, which each frame blends the clips' four values into
 * the bound component's fields. The mixer writes to the component and not to the camera, and puts
 * the earlier values back when its playable is destroyed.
 */
#include "game/actors/player_virtual_camera.h"

#include <cmath>

#include "engine/math/mathf.h"
#include "engine/math/quaternion.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "game/actors/player_camera.h"
#include "game/actors/player_manager.h"
#include "game/core/math_utils.h"

PF_REGISTER_TYPE(PlayerVirtualCamera, "Project.PlayerVirtualCamera", engine::Component)
PF_REGISTER_TYPE(PlayerVirtualCameraClip, "Project.PlayerVirtualCameraClip", engine::PlayableAsset)
PF_REGISTER_TYPE(PlayerVirtualCameraTrack, "Project.PlayerVirtualCameraTrack", engine::TrackAsset)

namespace {

// Looked up at each use and not kept, because SetPlayerCamera can replace the camera. Null means
// there is no playing manager or it holds no camera.
PlayerCamera* GameCamera() {
  PlayerManager* players = GlobalManagers::WhilePlaying<PlayerManager>();
  return players ? players->playerCamera() : nullptr;
}

}  // namespace

void PlayerVirtualCamera::DeclareFields(engine::Fields<PlayerVirtualCamera>& f) {
  f.Add("positionPercentage", &PlayerVirtualCamera::positionPercentage)
      .Add("rotationPercentage", &PlayerVirtualCamera::rotationPercentage)
      .Add("orthoSizeDiffPercentage", &PlayerVirtualCamera::orthoSizeDiffPercentage)
      .Add("rectLerping", &PlayerVirtualCamera::rectLerping)
      .Add("rectRotation", &PlayerVirtualCamera::rectRotation)
      .Add("targetRect", &PlayerVirtualCamera::targetRect)
      .Add("shakeStrength", &PlayerVirtualCamera::shakeStrength)
      .Add("possesOnEnable", &PlayerVirtualCamera::possesOnEnable)
      .Add("orthographicSizeDiff", &PlayerVirtualCamera::orthographicSizeDiff);
}

engine::Vector2 PlayerVirtualCamera::targetPosition() const {
  const engine::Vector3 p = transform().position();
  return {p.x, p.y};
}

float PlayerVirtualCamera::targetRotation() const {
  // For a pure turn by a about z, w = cos(a/2) and z = sin(a/2), so atan2(w, z) is pi/2 - a/2 and
  // the result is a, in radians. A quarter turn has w = z, giving pi - 2 * pi/4 = pi/2. The result
  // is not wrapped: the identity gives 0, but its negated quaternion, the same orientation, gives
  // 2 pi.
  const engine::Quaternion q = transform().rotation();
  // The turn about the view axis, kept the way the game camera's rotation is measured.
  return engine::Mathf::kPi - 2 * std::atan2(q.w, q.z);
}

engine::Rect PlayerVirtualCamera::targetRectRotated() const {
  // rectRotation is in degrees, unlike targetRotation, which returns radians: 90 becomes pi/2
  // here.
  return MathUtils::Rotate(targetRect, rectRotation * engine::Mathf::kPi / 180.0f);
}

void PlayerVirtualCamera::ConnectCamera() {
  if (PlayerCamera* camera = GameCamera()) {
    camera->ConnectVirtualCamera(this);
    return;
  }
  // Connecting again while still waiting must not add a second handler.
  if (m_CameraSubscriptions.Empty())
    m_CameraSubscriptions.Add(PlayerManager::onCameraCreated, [this] { DelayedConnectCamera(); });
}

void PlayerVirtualCamera::DelayedConnectCamera() {
  if (PlayerCamera* camera = GameCamera()) camera->ConnectVirtualCamera(this);
  // The wait is for one event only, so it ends here whether or not a camera was found.
  m_CameraSubscriptions.Clear();
}

void PlayerVirtualCamera::DisconnectCamera() {
  // Cleared before the camera lookup, so a pending wait ends even when no camera exists. The
  // handler captures this and the event is static, so a subscription left behind could call into a
  // destroyed component.
  m_CameraSubscriptions.Clear();
  if (PlayerCamera* camera = GameCamera()) camera->DisconnectVirtualCamera(this);
}

void PlayerVirtualCamera::OnEnable() {
  if (possesOnEnable) ConnectCamera();
}

// Disconnects whatever possesOnEnable says, since ConnectCamera may also have been called
// directly.
void PlayerVirtualCamera::OnDisable() { DisconnectCamera(); }

void PlayerVirtualCamera::OnDestroy() { DisconnectCamera(); }

// ---- Timeline ----------------------------------------------------------------------------------

void PlayerVirtualCameraBehaviour::DeclareFields(engine::Fields<PlayerVirtualCameraBehaviour>& f) {
  f.Add("positionPercentage", &PlayerVirtualCameraBehaviour::positionPercentage)
      .Add("rotationPercentage", &PlayerVirtualCameraBehaviour::rotationPercentage)
      .Add("orthoSizeDiffPercentage", &PlayerVirtualCameraBehaviour::orthoSizeDiffPercentage)
      .Add("shakeStrength", &PlayerVirtualCameraBehaviour::shakeStrength);
}

void PlayerVirtualCameraClip::DeclareFields(engine::Fields<PlayerVirtualCameraClip>& f) {
  // The field's name is a C++ keyword, so the member has to be called something else.
  f.Add("template", &PlayerVirtualCameraClip::templateBehaviour);
}

void PlayerVirtualCameraTrack::DeclareFields(engine::Fields<PlayerVirtualCameraTrack>&) {}

const engine::TypeInfo* PlayerVirtualCameraTrack::bindingType() const { return &engine::TypeOf<PlayerVirtualCamera>(); }

bool PlayerVirtualCameraTrack::Accepts(const engine::TypeInfo& clipType) const {
  return clipType.IsA(engine::TypeOf<PlayerVirtualCameraClip>());
}

std::unique_ptr<engine::PlayableBehaviour> PlayerVirtualCameraTrack::CreateTrackMixer(engine::PlayableDirector&, int) {
  return std::make_unique<PlayerVirtualCameraMixerBehaviour>();
}

void PlayerVirtualCameraMixerBehaviour::ProcessFrame(engine::Playable& playable, const engine::FrameData&,
                                                     engine::Object* playerData) {
  auto* binding = dynamic_cast<PlayerVirtualCamera*>(playerData);
  if (!binding) return;
  m_TrackBinding = engine::Ref<PlayerVirtualCamera>(binding);
  // The defaults must be read before the first write below; later frames would read back the
  // mixer's own output.
  if (!m_FirstFrameHappened) {
    m_DefaultPositionPercentage = binding->positionPercentage;
    m_DefaultRotationPercentage = binding->rotationPercentage;
    m_DefaultOrthoSizeDiffPercentage = binding->orthoSizeDiffPercentage;
    m_DefaultShakeAmount = binding->shakeStrength;
    m_FirstFrameHappened = true;
  }
  float weight = 0, position = 0, rotation = 0, size = 0, shake = 0;
  for (int i = 0; i < playable.inputCount(); ++i) {
    const float w = playable.GetInputWeight(i);
    const auto* b = playable.GetInput(i)->GetBehaviour<PlayerVirtualCameraBehaviour>();
    // An input without this behaviour adds no weight, so its share goes to the defaults.
    if (!b) continue;
    weight += w;
    position += w * b->positionPercentage;
    rotation += w * b->rotationPercentage;
    size += w * b->orthoSizeDiffPercentage;
    shake += w * b->shakeStrength;
  }
  // The defaults fill whatever weight the clips leave. One clip at weight 0.25 with value 1 over a
  // default of 0.2 gives 0.25 + 0.75 * 0.2 = 0.4; with no clip active the default returns
  // unchanged.
  binding->positionPercentage = position + (1 - weight) * m_DefaultPositionPercentage;
  binding->rotationPercentage = rotation + (1 - weight) * m_DefaultRotationPercentage;
  binding->orthoSizeDiffPercentage = size + (1 - weight) * m_DefaultOrthoSizeDiffPercentage;
  binding->shakeStrength = shake + (1 - weight) * m_DefaultShakeAmount;
}

void PlayerVirtualCameraMixerBehaviour::OnPlayableDestroy(engine::Playable&) {
  // Reset even when the component is already gone, so that a later first frame captures fresh
  // defaults.
  m_FirstFrameHappened = false;
  PlayerVirtualCamera* binding = m_TrackBinding.Get();
  if (!binding) return;
  binding->positionPercentage = m_DefaultPositionPercentage;
  binding->rotationPercentage = m_DefaultRotationPercentage;
  binding->orthoSizeDiffPercentage = m_DefaultOrthoSizeDiffPercentage;
  binding->shakeStrength = m_DefaultShakeAmount;
}
