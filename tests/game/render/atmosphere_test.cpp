// The level's atmosphere on the small game's real managers (level Alpha, two sections): moods set
// by hand and by their track at fixed times, handed through the LUT modifier to the registered
// paper material controller and on to each sheet's grade; the sprite and event observers; the paper
// materials' values, darkening, flash and tracks; the weather's transitions settling on their
// targets and its lightning.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/audio_middleware.h"
#include "engine/render/color_grading.h"
#include "engine/render/render_pipeline.h"
#include "engine/render/shader_property.h"
#include "engine/runtime/application.h"
#include "engine/runtime/render_assets.h"
#include "engine/runtime/sprite_renderer.h"
#include "engine/scene/game_object.h"
#include "engine/timeline/playable_director.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/paper/paper_manager.h"
#include "game/paper/paper_sheet.h"
#include "game/paper/paper_sheet_controller.h"
#include "game/render/enviroment_mood.h"
#include "game/render/paper_material.h"
#include "game/render/weather.h"
#include "tests/support/level_test_bed.h"

namespace {

// Both ids are resolved once and used to read back what a sheet wrote into its property block.
const int kDarken = engine::ShaderProperty::ToID("_Darken");
const int kSaturation = engine::ShaderProperty::ToID("_Saturation");

// Returns -1 for a property the block does not hold. The values these tests expect lie between 0
// and 1, so a value that was not written fails the comparison instead of passing as a 0.
float FloatIn(const engine::MaterialPropertyBlock& block, int id) {
  const engine::PropertyValue* v = block.Values().Find(id);
  return v ? v->v[0] : -1.0f;
}

// Puts the level on a data folder holding just the grades and materials written here, with a
// recording audio middleware in place of a real one. The object pointers stay null until LoadAlpha
// fills them, so a test calls that first.
class AtmosphereTest : public LevelTestBed {
 protected:
  void SetUp() override {
    LevelTestBed::SetUp();
    WriteFile("Grades/Dusk.yaml", "tint: [1, 0.7, 0.5]\n");
    WriteFile("Grades/Storm.yaml", "saturation: 0.3\nbrightness: -0.2\n");
    WriteFile("Materials/Paper.material", "shader: Sprite\nfloats: {_Darken: 0, _Dissolve: 0, _Saturation: 1}\n");
    WriteFile("Materials/PaperShadow.material", "shader: Sprite\ncolors: {_Color: [0, 0, 0, 1]}\n");
    // The middleware is a member of this fixture, so TearDown has to take the pointer back before
    // the fixture is destroyed.
    engine::AudioMiddleware::SetInstance(&audio);
    // The old path is kept before it is replaced, because TearDown restores it for the tests that
    // follow.
    m_OldData = engine::Application::dataPath();
    engine::Application::SetDataPath(Data().string());
    // Cleared once the path has changed and again in TearDown, so an asset cached from one data
    // folder is not handed out under the same relative path in another.
    engine::RenderAssets::Get().Clear();
  }
  void TearDown() override {
    director.reset();
    engine::AudioMiddleware::SetInstance(nullptr);
    engine::RenderAssets::Get().Clear();
    engine::Application::SetDataPath(m_OldData);
    LevelTestBed::TearDown();
  }

  // Level Alpha with the atmosphere object of a level: material controller, moods and their LUT
  // modifier. Each sheet has the material modifier its controller made; asked, they write their
  // grading values.
  void LoadAlpha(bool writeGrades = false) {
    // The level has to be loaded and settled before the sections are asked for their sheets, and
    // the sheets before their material modifiers, which the sheets' controllers make.
    Start();
    ASSERT_TRUE(levels().ChangeLevel(Level("Alpha")));
    ASSERT_TRUE(Settle());
    atmosphere = engine::GameObject::Create("Atmosphere");
    material = atmosphere->AddComponent<PaperMaterialController>();
    moods = atmosphere->AddComponent<EnviromentMoodController>();
    auto* lut = atmosphere->AddComponent<EnviromentMoodLUTModifier>();
    // The list is filled while the component is disabled, so the enabling that follows finds it
    // complete. The observers in the tests below are set up the same way.
    lut->SetEnabled(false);
    lut->modifiers = {{EnviromentMood("Dusk"), "Grades/Dusk.yaml"}, {EnviromentMood("Storm"), "Grades/Storm.yaml"}};
    lut->SetEnabled(true);
    s1 = Section("Alpha_S1")->paperSheet();
    s2 = Section("Alpha_S2")->paperSheet();
    m1 = s1->gameObject()->GetComponent<PaperMaterialModifier>();
    m2 = s2->gameObject()->GetComponent<PaperMaterialModifier>();
    ASSERT_TRUE(m1 && m2) << "a sheet's controller makes its material modifier";
    ASSERT_EQ(s1->controller()->materialModifier(), m1);
    // Set explicitly for both sheets, so a test that is not about grading gets none in its blocks.
    for (PaperMaterialModifier* m : {m1, m2}) m->modifyLUT = writeGrades;
  }

  // Builds a director from timeline text and reports a parse error or warning as a test failure. A
  // track's binding is the name of a game object, so the bound object must carry that name. The
  // director is given a raw pointer and the fixture keeps the asset: a second call in one test
  // would free the first director's timeline.
  engine::PlayableDirector* Director(const std::string& text) {
    std::string error;
    std::vector<std::string> warnings;
    timeline = engine::TimelineAsset::Parse(text, "Atmosphere.timeline", error, warnings);
    EXPECT_TRUE(timeline) << error;
    EXPECT_TRUE(warnings.empty()) << (warnings.empty() ? "" : warnings[0]);
    auto* d = engine::GameObject::Create("Director")->AddComponent<engine::PlayableDirector>();
    d->SetPlayableAsset(timeline.get());
    return d;
  }

  engine::RecordingAudioMiddleware audio;
  std::string m_OldData;
  // Owns the asset the director plays, which therefore lives as long as the fixture.
  std::unique_ptr<engine::TimelineAsset> timeline;
  std::unique_ptr<engine::PlayableDirector> director;
  engine::GameObject* atmosphere = nullptr;
  PaperMaterialController* material = nullptr;
  EnviromentMoodController* moods = nullptr;
  PaperSheet* s1 = nullptr;
  PaperSheet* s2 = nullptr;
  PaperMaterialModifier* m1 = nullptr;
  PaperMaterialModifier* m2 = nullptr;
};

TEST_F(AtmosphereTest, TheDominantMoodIsTheNearerOfTheTwoAndAChangeIsAnnouncedOnce) {
  LoadAlpha();
  int interpolations = 0, changes = 0;
  moods->onInterpolate.Add([&] { ++interpolations; });
  moods->onMoodChange.Add([&] { ++changes; });
  const EnviromentMood a("Day"), b("Night");
  // `changes` is the running total after the step. A blend below 0.5 leaves the first mood
  // dominant and exactly 0.5 already gives the second. Blends out of range are clamped: -2 acts as
  // 0 and keeps Day, 7 acts as 1 and brings Night.
  struct Step {
    float t;
    const char* dominant;
    int changes;
  };
  // The blend moves on; the dominant mood changes only when the nearer one does.
  const Step steps[] = {{0.2f, "Day", 1}, {0.49f, "Day", 1}, {0.5f, "Night", 2}, {0.9f, "Night", 2},
                        {0.3f, "Day", 3}, {-2, "Day", 3},    {7, "Night", 4}};
  for (size_t i = 0; i < std::size(steps); ++i) {
    moods->SetMood(a, b, steps[i].t);
    EXPECT_EQ(moods->dominantMood().name(), steps[i].dominant) << i;
    EXPECT_EQ(changes, steps[i].changes) << i;
    EXPECT_EQ(interpolations, int(i) + 1) << "every set interpolates";
    EXPECT_GE(moods->interpolation(), 0.0f);
    EXPECT_LE(moods->interpolation(), 1.0f);
  }
  // The step at 7 left Night dominant with four changes counted, so the fifth can come only from
  // this call. A single mood is held as the previous one, with the blend at 0.
  moods->SetMood(EnviromentMood("Night"));
  EXPECT_EQ(changes, 5) << "a single mood is always announced, even when already dominant";
  EXPECT_EQ(moods->interpolation(), 0);
  EXPECT_TRUE(EnviromentMood("Night") == moods->prevMood());
}

// The mood track through the shipped binding: its mixer sets the moods at each time, the LUT
// modifier hands the moods' tables to the registered material controller, and each sheet that
// writes its grading values is drawn through them (its grade and block, applied in its late step);
// one that does not stays ungraded, and the frame itself is never graded on top. A conserving
// track puts the moods back when it stops.
TEST_F(AtmosphereTest, AMoodTrackBlendsTheMoodsAndEachSheetsGradeFollowsAtFixedTimes) {
  LoadAlpha(true);
  // The second sheet is the control: it receives the same tables as the first but must not write
  // them.
  m2->modifyLUT = false;
  const int interpolation = engine::ShaderProperty::ToID("_LUTInterpolation");
  const int contribution = engine::ShaderProperty::ToID("_LUTContribution");
  ASSERT_EQ(PaperMaterialController::Registered(), material) << "the paper manager holds the level's controller";
  ASSERT_EQ(EnviromentMoodController::FindLevelController(), moods);
  engine::PlayableDirector* d = Director(R"(
tracks:
  - type: EnviromentMoodTrack
    binding: Atmosphere
    conserveState: true
    clips:
      - {type: EnviromentMoodClip, start: 0, duration: 2, template: {mood: {m_Name: Default}}}
      - {type: EnviromentMoodClip, start: 1, duration: 3, template: {mood: {m_Name: Dusk}}}
)");
  // Tables are compared by address below, so this lookup has to return the same object the LUT
  // modifier gets for that path.
  const engine::ColorGradingTable* dusk = FindColorGradingTable("Grades/Dusk.yaml");
  ASSERT_TRUE(dusk);
  struct Case {
    double time;
    const char *prev, *next;
    float t;
    const char* dominant;
  };
  // The clips overlap from 1 to 2, where the weight passes evenly from Default to Dusk. The
  // heavier clip gives the previous mood and the lighter one's weight is the blend: at 1.25
  // Default weighs 0.75 and Dusk 0.25; at 1.75 the two have swapped places and the blend is 0.25
  // again. Outside the overlap the other mood is still named, at blend 0.
  const Case cases[] = {
      {0.5, "Default", "Dusk", 0, "Default"},
      {1.25, "Default", "Dusk", 0.25f, "Default"},
      {1.75, "Dusk", "Default", 0.25f, "Dusk"},
      {3, "Dusk", "Default", 0, "Dusk"},
  };
  d->Play();
  for (const Case& c : cases) {
    // Setting the time and evaluating by hand puts the mixer at exactly this moment, independent
    // of the frame step.
    d->SetTime(c.time);
    d->Evaluate();
    EXPECT_EQ(moods->prevMood().name(), c.prev) << c.time;
    EXPECT_EQ(moods->nextMood().name(), c.next) << c.time;
    EXPECT_NEAR(moods->interpolation(), c.t, 1e-4) << c.time;
    EXPECT_EQ(moods->dominantMood().name(), c.dominant) << c.time;
    // Default has no table of its own: the controller's first table, none here.
    const engine::ColorGradingTable* prev = std::string(c.prev) == "Dusk" ? dusk : nullptr;
    const engine::ColorGradingTable* next = std::string(c.next) == "Dusk" ? dusk : nullptr;
    EXPECT_EQ(material->LUTSample, prev) << c.time;
    EXPECT_EQ(material->LUTAltSample, next) << c.time;
    // The sheets apply what changed in their late step.
    s1->UpdateMaterials(false);
    s2->UpdateMaterials(false);
    const engine::ColorGrade& grade = *m1->Grade();
    EXPECT_EQ(grade.table, prev) << c.time;
    EXPECT_EQ(grade.altTable, next) << c.time;
    EXPECT_NEAR(grade.interpolation, c.t, 1e-4) << c.time;
    EXPECT_EQ(grade.contribution, 1) << c.time;
    // A second table counts only once the blend leaves 0. At 0.5 the Dusk table is already handed
    // over but the grade is inactive; at 1.25 the same table at 0.25 makes it active.
    EXPECT_EQ(grade.Active(), prev || (next && c.t > 0)) << c.time << ": Default grades nothing";
    for (const engine::MaterialPropertyBlock* block : {&m1->frontBlock(), &m1->backBlock()}) {
      EXPECT_NEAR(FloatIn(*block, interpolation), c.t, 1e-4) << c.time;
      EXPECT_EQ(FloatIn(*block, contribution), 1) << c.time;
    }
    EXPECT_EQ(m2->lutAltSample(), next) << "it follows the controller all the same";
    EXPECT_FALSE(m2->Grade()->Active()) << c.time << ": a sheet that writes no grading values";
    EXPECT_FALSE(m2->frontBlock().Values().Has(interpolation));
    EXPECT_FALSE(engine::FrameGrading::current().Active()) << "the frame is not graded over the sheets";
  }
  // The test set no mood before Play, so what comes back is the state the controller had then:
  // Default at blend 1, unlike the last case, which left Dusk at 0.
  d->Stop();
  EXPECT_EQ(moods->prevMood().name(), "Default") << "the conserving track restored the moods it found";
  EXPECT_EQ(moods->interpolation(), 1);
  // The level's controller going unregisters it.
  engine::Destroy(atmosphere);
  // The registration is read after a whole frame, which leaves room for a destruction that is
  // deferred to the frame's end.
  Frame();
  EXPECT_EQ(PaperMaterialController::Registered(), nullptr);
}

TEST_F(AtmosphereTest, SpriteAndEventObserversFollowTheirMoods) {
  LoadAlpha();
  engine::GameObject* o = engine::GameObject::Create("Lamp");
  auto* sprite = o->AddComponent<engine::SpriteRenderer>();
  // White has to be in place before the modifier is enabled, since this is the default colour it
  // blends from and returns to.
  sprite->color = {1, 1, 1, 1};
  auto* tint = o->AddComponent<EnviromentMoodSpriteModifier>();
  tint->SetEnabled(false);
  tint->spriteModifiers = {{EnviromentMood("Dusk"), {1, 0.5f, 0, 1}}};
  tint->SetEnabled(true);
  int active = 0, inactive = 0, activeOnce = 0, inactiveOnce = 0;
  // Makes an events component for Dusk and counts its switches on and off. The counter subscribes
  // after the component is enabled and compares its state with the one seen at the last change, so
  // a mood change that leaves the state alone counts nothing. It writes to the test's locals by
  // reference, so no mood may be set once the test body has ended.
  auto events = [&](bool deactivate, int& on, int& off) {
    auto* e = engine::GameObject::Create("Events")->AddComponent<EnviromentMoodEvents>();
    e->SetEnabled(false);
    e->enviromentMood = EnviromentMood("Dusk");
    e->deactivate = deactivate;
    e->SetEnabled(true);
    moods->onMoodChange.Add([e, &on, &off, was = false]() mutable {
      if (e->moodIsActive() != was) (e->moodIsActive() ? on : off)++;
      was = e->moodIsActive();
    });
    return e;
  };
  events(true, active, inactive);
  events(false, activeOnce, inactiveOnce);
  // Only the next mood is listed: the colour blends from the captured default toward it.
  moods->SetMood(EnviromentMood("Default"), EnviromentMood("Dusk"), 0.25f);
  // Green runs from 1 to 0.5 and is at 0.875 after a quarter of the way; blue runs from 1 to 0 and
  // is at 0.75.
  EXPECT_NEAR(sprite->color.g, 1 - 0.5f * 0.25f, 1e-5);
  EXPECT_NEAR(sprite->color.b, 0.75f, 1e-5);
  // At 0.75 Dusk becomes dominant (first on), Storm ends it (first off), Dusk returns (second on)
  // and Default ends it again (second off). The component without `deactivate` switches on at the
  // first of these and stays on.
  moods->SetMood(EnviromentMood("Default"), EnviromentMood("Dusk"), 0.75f);
  moods->SetMood(EnviromentMood("Storm"));
  moods->SetMood(EnviromentMood("Dusk"));
  moods->SetMood(EnviromentMood("Default"));
  EXPECT_EQ(sprite->color.b, 1) << "a mood it does not list shows its default colour";
  EXPECT_EQ(active, 2);
  EXPECT_EQ(inactive, 2);
  EXPECT_EQ(activeOnce, 1) << "without deactivate an active component stays active";
  EXPECT_EQ(inactiveOnce, 0);
}

TEST_F(AtmosphereTest, APapersValuesFollowItsSectionItsWeightsAndTheSettings) {
  LoadAlpha();
  // The written darkening is a blend from the sheet's own amount to the controller's, by the
  // weight. With weight 0.5 and amount 0.2, S1 gets 0.5 x 0.2 + 0.5 x 0 = 0.1 and S2 gets 0.5 x
  // 0.2 + 0.5 x 1 = 0.6. High contrast takes the saturation to 0.
  struct Case {
    float weight, amount;
    bool highContrast;
    float darkenS1, darkenS2, saturation;
  };
  // S1 is active (darkens to 0 through the controller), S2 inactive (to the maximum, 1).
  const Case cases[] = {
      {1, 0.4f, false, 0, 1, 1},
      {0, 0.4f, false, 0.4f, 0.4f, 1},
      {0.5f, 0.2f, true, 0.1f, 0.6f, 0},
  };
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  for (const Case& c : cases) {
    for (PaperMaterialModifier* m : {m1, m2}) {
      m->darkenControllerWeight = c.weight;
      m->darkenAmount = c.amount;
      // The fields are written directly, so the sheet has to be told that its block must be
      // written again.
      m->SetDirty();
    }
    GlobalManagers::gameManager()->ChangeShowHighContrast(c.highContrast);
    // Long enough for the darkening to settle at its ends.
    Frame(40);
    EXPECT_EQ(m1->controllerDarkenAmount(), 0);
    EXPECT_EQ(m2->controllerDarkenAmount(), 1);
    EXPECT_NEAR(FloatIn(m1->frontBlock(), kDarken), c.darkenS1, 1e-5) << c.weight;
    EXPECT_NEAR(FloatIn(m2->frontBlock(), kDarken), c.darkenS2, 1e-5) << c.weight;
    EXPECT_EQ(FloatIn(m1->backBlock(), kSaturation), c.saturation);
  }
  EXPECT_FALSE(s1->isMaterialDirty()) << "a settled sheet stops asking for its materials";
}

// The easing aims 0.01 past the maximum. An exponential approach would not arrive at its target,
// but aiming at 1.01 lets it cross 1 in finite time and stop there. With a maximum of 0.5 it meets
// no such stop and comes to rest at 0.51.
TEST_F(AtmosphereTest, TheDarkeningEasesByItsOwnConstantAndStopsAtItsEnds) {
  LoadAlpha();
  levels().SetActiveSectionReference(Section("Alpha_S1"));
  Frame();
  m2->SetControllerDarkenAmount(0);
  // Called directly with its own time step, so the result does not depend on the frame's. From 0,
  // one step of 0.1 gives about 0.373.
  material->UpdateIndividualDarkenPapers(0.1f);
  // Toward 1.01 by 1 - e^(-4.6097808 x 0.1).
  EXPECT_NEAR(m2->controllerDarkenAmount(), 1.01f * (1 - std::exp(-4.6097808f * 0.1f)), 1e-5);
  material->maxDarkenAmount = 0.5f;
  for (int i = 0; i < 200; ++i) material->UpdateIndividualDarkenPapers(0.1f);
  EXPECT_NEAR(m2->controllerDarkenAmount(), 0.51f, 1e-4) << "a maximum below 1 settles just past it";
}

TEST_F(AtmosphereTest, ACompletedPaperEventPlaysItsSoundAndFlashesUnlessFlashingIsReduced) {
  LoadAlpha();
  // A coarse step keeps the number of frames needed to play out the flash small.
  dt = 0.1f;
  PaperManager* paper = GlobalManagers::paperManager();
  const float duration = paper->GetPaperEventFlashAnimationDuration();
  ASSERT_GT(duration, 0);
  // Sounds posted while the level loaded are dropped, so the list holds just what the event posts.
  audio.postedEvents.clear();
  m1->OnCompletedEvent();
  EXPECT_EQ(audio.postedEvents, std::vector<std::string>{"UI/FoldSuccess"});
  EXPECT_NEAR(m1->lutInterpolation(), paper->EvaluatePaperEventFlashAnimation(0), 1e-5) << "the flash starts at once";
  // The division is cut to whole frames, and the three extra ones carry the time past the end: a
  // flash of 0.75 s would get 7 + 3 frames, or 1 s.
  Frame(int(duration / dt) + 3);
  EXPECT_EQ(m1->lutInterpolation(), 0) << "the flash ends at 0";

  GlobalManagers::gameManager()->SetReducedFlashing(true);
  m1->OnActivatedEvent();
  m1->OnCompletedEvent();
  // The first completion left one sound in the list, so the two calls above together add exactly
  // one.
  EXPECT_EQ(audio.postedEvents.size(), 2u) << "the sound plays all the same";
  EXPECT_EQ(m1->lutInterpolation(), 0);
  Frame(3);
  EXPECT_EQ(m1->lutInterpolation(), 0);
}

TEST_F(AtmosphereTest, TheMaterialTracksMixTheirClipsAtFixedTimes) {
  LoadAlpha();
  // The modifier track below finds its sheet by this name.
  s1->gameObject()->SetName("SheetOne");
  WriteFile("Grades/A.yaml", "tint: [1, 0, 0]\n");
  WriteFile("Grades/B.yaml", "tint: [0, 1, 0]\n");
  // This table is in no clip. It shows up as the alternative once no later clip can supply one,
  // and it must be back after the stop.
  material->LUTAltSample = FindColorGradingTable("Grades/Storm.yaml");
  // A starting value other than 0 shows that a partly weighted clip blends with what the sheet had
  // before.
  m1->darkenAmount = 0.2f;
  engine::PlayableDirector* d = Director(R"(
tracks:
  - type: PaperMaterialControllerTrack
    binding: Atmosphere
    conserveState: true
    clips:
      - {type: PaperMaterialControllerClip, start: 0, duration: 2, easeOut: 1, template: {maxDarkenAmount: 0.5, LUTContribution: 1, LUTSample: Grades/A.yaml}}
      - {type: PaperMaterialControllerClip, start: 1, duration: 2, easeIn: 1, template: {maxDarkenAmount: 1, LUTContribution: 0.5, LUTSample: Grades/B.yaml}}
  - type: PaperMaterialModifierTrack
    binding: SheetOne
    clips:
      - {type: PaperMaterialModifierClip, start: 0, duration: 2, easeIn: 1, template: {dissolveAmount: 1, darkenAmount: 0.6, darkenControllerWeight: 0}}
)");
  const engine::ColorGradingTable* a = FindColorGradingTable("Grades/A.yaml");
  const engine::ColorGradingTable* b = FindColorGradingTable("Grades/B.yaml");
  const engine::ColorGradingTable* storm = FindColorGradingTable("Grades/Storm.yaml");
  // The heavier controller clip gives the primary table and the clip after it the alternative; B
  // has none after it, so at 1.7 the controller's own Storm table stands in. The interpolation is
  // the weight the primary lacks. Numbers are weighted sums: at 1.3 the maximum darkening is 0.7 x
  // 0.5 + 0.3 x 1 = 0.65. The modifier clip is half eased in at 0.5, which takes the darkening
  // from 0.2 to 0.4, midway to 0.6.
  struct Case {
    double time;
    const engine::ColorGradingTable *primary, *alternative;
    float interpolation, darken, contribution, dissolve, modifierDarken;
  };
  // At 1.3 the clips weigh 0.7 and 0.3; at 1.7, 0.3 and 0.7.
  const Case cases[] = {
      {0.5, a, b, 0, 0.5f, 1, 0.5f, 0.4f},
      {1.3, a, b, 0.3f, 0.65f, 0.85f, 1, 0.6f},
      {1.7, b, storm, 0.3f, 0.85f, 0.65f, 1, 0.6f},
  };
  d->Play();
  for (const Case& c : cases) {
    d->SetTime(c.time);
    d->Evaluate();
    EXPECT_EQ(material->LUTSample, c.primary) << c.time;
    EXPECT_EQ(material->LUTAltSample, c.alternative) << c.time;
    EXPECT_NEAR(material->LUTInterpolation, c.interpolation, 1e-4) << c.time;
    EXPECT_NEAR(material->maxDarkenAmount, c.darken, 1e-4) << c.time;
    EXPECT_NEAR(material->LUTContribution, c.contribution, 1e-4) << c.time;
    EXPECT_NEAR(m1->dissolveAmount, c.dissolve, 1e-4) << c.time;
    EXPECT_NEAR(m1->darkenAmount, c.modifierDarken, 1e-4) << c.time;
    // The synced sheets take the controller's tables.
    EXPECT_EQ(m2->lutSample(), c.primary) << c.time;
    EXPECT_TRUE(s1->isMaterialDirty());
  }
  d->Stop();
  EXPECT_EQ(material->LUTSample, nullptr) << "the conserving controller track restored its table";
  EXPECT_EQ(material->LUTAltSample, storm);
  EXPECT_NEAR(m1->darkenAmount, 0.2f, 1e-5) << "the modifier track conserves state by default";
}

// ---- Weather ------------------------------------------------------------------------------------

class WeatherTest : public AtmosphereTest {
 protected:
  // Adds the weather to the loaded level and runs one frame before a test changes it. The step of
  // 1/60 s lets the tests count time in frames, 60 to the second.
  GlobalWeather* Weather() {
    LoadAlpha();
    dt = 1.0f / 60;
    auto* w = atmosphere->AddComponent<GlobalWeather>();
    Frame();
    return w;
  }
};

TEST_F(WeatherTest, ATransitionSettlesOnItsTargetAndFeedsTheRainGlobal) {
  GlobalWeather* weather = Weather();
  const int rain = engine::ShaderProperty::ToID("_RainStrength");
  weather->SetRain(1);
  // 30 frames are 0.5 s, and one frame moves the rain by about 0.017, so the tolerance allows for
  // a little over two frames. The 40 frames that follow run past the end of the transition.
  Frame(30);
  EXPECT_NEAR(weather->rain, 0.5f, 0.04f) << "about halfway after half the duration";
  Frame(40);
  EXPECT_EQ(weather->rain, 1) << "the transition ends on its target, not short of it";
  EXPECT_EQ(engine::ShaderGlobals::GetFloat(rain), 1);
  weather->SetRain(0.25f);
  weather->transitionDuration = 0.5f;
  Frame(60);
  EXPECT_EQ(weather->rain, 0.25f);
  // The way down to 0 passes through small positive strengths; the last of them stays in the
  // global, which is why it is checked to be above 0 while the rain itself is exactly 0.
  weather->SetRain(0);
  Frame(90);
  EXPECT_EQ(weather->rain, 0);
  EXPECT_GT(engine::ShaderGlobals::GetFloat(rain), 0) << "at no rain the global is left as it was";
  EXPECT_EQ(weather->flashCount(), 0) << "no lightning, no flash";
}

TEST_F(WeatherTest, LightningFlashesWithinFiveSecondsAndReducedFlashingDimsThem) {
  GlobalWeather* weather = Weather();
  const int strength = engine::ShaderProperty::ToID("_LightningStrength");
  for (bool reduced : {false, true}) {
    GlobalManagers::gameManager()->SetReducedFlashing(reduced);
    weather->lightning = 0.8f;
    // The count keeps running through both passes, so a new flash is recognised by comparing with
    // the count from before the wait.
    const int before = weather->flashCount();
    float peak = 0;
    // Waits up to 360 frames, a second more than the longest expected pause, and stops at the
    // first flash.
    for (int i = 0; i < 60 * 6 && weather->flashCount() == before; ++i) Frame();
    ASSERT_GT(weather->flashCount(), before) << "a flash comes within five seconds";
    for (int i = 0; i < 60; ++i) {
      // The strength is read before the frame advances, so the value of the frame in which the
      // flash began is included in the peak.
      peak = std::max(peak, engine::ShaderGlobals::GetFloat(strength));
      Frame();
    }
    // With the lightning off no new flash should begin, and 70 frames give one still running time
    // to end before the global is read.
    weather->lightning = 0;
    Frame(70);
    EXPECT_EQ(engine::ShaderGlobals::GetFloat(strength), 0) << "a flash ends dark";
    // Reading once a frame can miss the exact top, hence the tolerance of 0.096: a full flash must
    // reach at least 0.704, and a dimmed one, aimed at 0.08, must stay below about 0.176.
    EXPECT_NEAR(peak, 0.8f * (reduced ? 0.1f : 1.0f), 0.8f * 0.12f) << reduced;
  }
}

TEST(RainParticles, DropsStartOnTheRectanglesPerimeter) {
  const engine::Vector2 sizes[] = {{4, 2}, {1, 6}, {10, 10}};
  // The points are random, so each rectangle is sampled 200 times.
  for (const engine::Vector2& s : sizes)
    for (int i = 0; i < 200; ++i) {
      const engine::Vector2 p = RainParticles::RandomPointOnPerimeter(s.x, s.y, {3, -1});
      // Distances from the centre (3, -1), which fold the four sides into one case.
      const float dx = std::fabs(p.x - 3), dy = std::fabs(p.y + 1);
      EXPECT_LE(dx, s.x / 2 + 1e-4f);
      EXPECT_LE(dy, s.y / 2 + 1e-4f);
      // Inside the half extents, a point is on the perimeter when at least one distance equals its
      // half extent. For the 4 by 2 rectangle, (5, -0.6) is 2 from the centre in x, so it lies on
      // the right side.
      EXPECT_TRUE(std::fabs(dx - s.x / 2) < 1e-4f || std::fabs(dy - s.y / 2) < 1e-4f) << p.x << "," << p.y;
    }
}

}  // namespace
