// The cutscene glue on the small game's real managers: an active-section clip holds its section
// while it plays (a pause keeps it) and leaves none at its end in a cutscene level; the cutscene-end
// marker marks the next gameplay level for a reset through the section receiver, and only records
// that it played through the gameplay receiver outside a cutscene; the shipped-style timeline file
// with every story piece reads without a warning.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/game_object.h"
#include "engine/timeline/playable_director.h"
#include "game/levels/level_section_reference.h"
#include "game/story/cutscene_timeline.h"
#include "tests/support/level_test_bed.h"

namespace {

class CutsceneTimelineTest : public LevelTestBed {
 protected:
  engine::PlayableDirector* Director(const std::string& text) {
    std::string error;
    std::vector<std::string> warnings;
    asset = engine::TimelineAsset::Parse(text, "Cutscene.timeline", error, warnings);
    EXPECT_TRUE(asset) << error;
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings[0]);
    engine::GameObject* o = engine::GameObject::Create("Director");
    o->AddComponent<ActivePaperPlayableReciever>();
    gameplay = o->AddComponent<PlayableDirectorGameplayReciever>();
    auto* d = o->AddComponent<engine::PlayableDirector>();
    d->SetPlayableAsset(asset.get());
    return d;
  }

  std::unique_ptr<engine::TimelineAsset> asset;
  PlayableDirectorGameplayReciever* gameplay = nullptr;
};

TEST_F(CutsceneTimelineTest, AnActiveSectionClipHoldsItsSectionWhileItPlays) {
  Start();
  ASSERT_TRUE(levels().ChangeLevel(Level("Intro")));
  ASSERT_TRUE(Settle());
  levels().SetActiveSectionReference(static_cast<LevelSectionReference*>(nullptr));
  engine::PlayableDirector* d = Director(R"(
tracks:
  - type: ActivePaperTrack
    clips:
      - {type: ActivePaperPlayableAsset, start: 0, duration: 1, template: {m_Notification: {sceneReference: Scenes/Intro_S1}}}
)");
  EXPECT_EQ(asset->tracks()[0]->clips()[0].displayName, "Active Section");
  d->Play();
  Frame();
  EXPECT_TRUE(levels().playableActive);
  EXPECT_EQ(levels().GetActiveSection(), Section("Intro_S1"));
  d->Pause();
  Frame(3);
  EXPECT_TRUE(levels().playableActive) << "a pause in the middle of the clip keeps it";
  EXPECT_EQ(levels().GetActiveSection(), Section("Intro_S1"));
  d->Resume();
  for (int i = 0; i < 100 && d->state() == engine::DirectorState::Playing; ++i) Frame();
  EXPECT_EQ(d->state(), engine::DirectorState::Stopped);
  EXPECT_FALSE(levels().playableActive);
  EXPECT_EQ(levels().GetActiveSection(), nullptr) << "a clip that ends in a cutscene leaves no active section";
}

TEST_F(CutsceneTimelineTest, TheCutsceneEndAdvancesThroughTheSectionReceiverOnly) {
  Start();
  ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
  ASSERT_TRUE(Settle());
  levels().CancelLoadNextGameplayLevelWithoutSave();  // a fresh mark, whatever the load left
  engine::PlayableDirector* d = Director("markers:\n  - {type: CompleteCutsceneMarker, time: 0.5}\n");
  EXPECT_EQ(asset->markers()[0]->notificationFlags(), 7);
  d->Play();
  for (int i = 0; i < 100 && !gameplay->played(); ++i) Frame();
  EXPECT_TRUE(levels().skippingLevelSave()) << "the section receiver moves a gameplay level's flow on too";
  EXPECT_TRUE(gameplay->played());
  EXPECT_TRUE(gameplay->CaptureState().played);

  // Played once, a gameplay timeline is not started again by its receiver after a load.
  d->Stop();
  gameplay->PlayDirector();
  EXPECT_EQ(d->state(), engine::DirectorState::Stopped);
  gameplay->RestoreState({false});
  gameplay->PlayDirector();
  EXPECT_EQ(d->state(), engine::DirectorState::Playing);
  gameplay->Skip();
  d->Stop();
  gameplay->PlayDirector();
  EXPECT_EQ(d->state(), engine::DirectorState::Stopped);
}

TEST(CutsceneTimelineFileTest, EveryStoryPieceReads) {
  engine::LogCapture log;
  std::string error;
  std::vector<std::string> warnings;
  auto asset = engine::TimelineAsset::Load(std::string(PF_FIXTURES_DIR) + "/timeline/cutscene.timeline", error,
                                           warnings, "cutscene.timeline");
  ASSERT_TRUE(asset) << error;
  for (const std::string& w : warnings) ADD_FAILURE() << w;
  EXPECT_DOUBLE_EQ(asset->duration(), 4);
  ASSERT_EQ(asset->markers().size(), 3u);
  const auto* place = dynamic_cast<const PlayerPositioningMarker*>(asset->markers()[0].get());
  ASSERT_TRUE(place);
  EXPECT_EQ(place->position, engine::Vector2Int(2, 3));
  EXPECT_EQ(place->rotation, 90);
  EXPECT_EQ(asset->tracks()[1]->markers()[0]->notificationFlags(), 1 | 2);
}

}  // namespace
