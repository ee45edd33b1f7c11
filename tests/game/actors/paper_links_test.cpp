// The paper's links to the subsystems above it through the managers' own bindings, on the map
// tests' square level: the managers bind themselves while they play, a handle held while the map
// rebuilds is corrected by the map's late event, and a drag's sounds reach the audio middleware.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "game/actors/player_manager.h"
#include "game/input/gamepad_interaction.h"
#include "game/input/input_manager.h"
#include "game/map/map_manager.h"
#include "game/map/map_reverse_view.h"
#include "game/paper/paper_handle_corner.h"
#include "game/paper/paper_links.h"
#include "game/story/audio_manager.h"
#include "tests/game/actors/actor_test_bed.h"

namespace {

class PaperLinksTest : public ActorTestBed {
 protected:
  void SetUp() override {
    ActorTestBed::SetUp();
    paper = GlobalManagers::paperManager();
    map = GlobalManagers::mapManager();
    ASSERT_TRUE(paper && map);
    corner = Handles()->GetHandleCornerByIndex(0);
    ASSERT_TRUE(corner);
    paper->onPaperHandleDragging.Add([this](PaperSheet*, PaperHandle* h) {
      if (h == corner) ++dragNotices;
    });
    audio = dynamic_cast<engine::RecordingAudioMiddleware*>(engine::AudioMiddleware::instance());
    ASSERT_TRUE(audio);
  }
  // Takes the corner where it is drawn.
  void Grab() {
    const engine::Vector2 at = corner->handlePosition();
    const engine::Vector3 world = sheet->transform().TransformPoint(engine::Vector3(at.x, at.y, 0));
    corner->Grab({world.x, world.y});
  }
  // The map rebuilt at once, as after a move under the paper.
  void RebuildMap() {
    map->SetAllMapDirty();
    map->LateUpdate();
  }

  PaperManager* paper = nullptr;
  MapManager* map = nullptr;
  PaperHandleCorner* corner = nullptr;
  engine::RecordingAudioMiddleware* audio = nullptr;
  int dragNotices = 0;
};

TEST_F(PaperLinksTest, TheManagersBindWhatTheLowerSubsystemsAsk) {
  EXPECT_EQ(PaperMap::Bound(), static_cast<PaperMap*>(map));
  EXPECT_EQ(PaperPlayer::Bound(), static_cast<PaperPlayer*>(GlobalManagers::playerManager()));
  EXPECT_EQ(PaperInput::Bound(), static_cast<PaperInput*>(GlobalManagers::inputManager()));
  EXPECT_EQ(GamepadInteractionPlayer::Bound(), static_cast<GamepadInteractionPlayer*>(GlobalManagers::playerManager()));
  EXPECT_EQ(MapReverseView::Bound(), static_cast<MapReverseView*>(GlobalManagers::playerManager()));
  EXPECT_EQ(PaperLinks::PlayerCamera(), GlobalManagers::playerManager()->camera()) << "the player camera, one home";
}

TEST_F(PaperLinksTest, AHandleHeldWhileTheMapRebuildsIsCorrected) {
  RebuildMap();
  EXPECT_EQ(dragNotices, 0) << "nothing held";

  Grab();
  ASSERT_TRUE(corner->isHolding());
  const int before = dragNotices;
  RebuildMap();
  EXPECT_EQ(dragNotices, before + 1) << "the held handle's drag is corrected once per rebuild";
  RebuildMap();
  EXPECT_EQ(dragNotices, before + 2);

  corner->Release();
  const int released = dragNotices;
  RebuildMap();
  EXPECT_EQ(dragNotices, released) << "a released handle no longer listens";
}

TEST_F(PaperLinksTest, TheDragAndTheReleasePostTheirSoundsToTheAudio) {
  const std::string& drag = paper->paperDragEvent();
  const std::string& release = paper->paperReleaseEvent();
  ASSERT_FALSE(drag.empty());
  ASSERT_FALSE(release.empty());
  audio->postedEvents.clear();

  Grab();
  EXPECT_EQ(audio->postedEvents, std::vector<std::string>{drag});
  // A drag step sets the drag sound's pitch and volume from its speed (here a map correction).
  RebuildMap();
  const float* pitch = audio->parameterValue(drag, "Pitch");
  const float* volume = audio->parameterValue(drag, "Volume");
  ASSERT_TRUE(pitch && volume);
  EXPECT_GE(*pitch, 0.4f);
  EXPECT_LE(*pitch, 1.3f);
  EXPECT_GE(*volume, 0.0f);
  EXPECT_LE(*volume, 0.6f);
  EXPECT_TRUE(audio->stoppedEvents.empty());

  corner->Release();
  EXPECT_EQ(audio->stoppedEvents, std::vector<std::string>{drag});
  EXPECT_EQ(audio->postedEvents, (std::vector<std::string>{drag, release}));
}

}  // namespace
