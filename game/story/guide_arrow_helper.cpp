/*
 * Gathers a helper's fields into one target record, announces it through a static event, and keeps
 * a single pending wait that ends by showing the arrow. The target, the shown flag and the wait's
 * handle are static, so the helper that acted last decides what every helper reports. Both ways of
 * showing the arrow cancel the pending wait before they change anything.
 */
#include "game/story/guide_arrow_helper.h"

#include "engine/async/wait.h"
#include "engine/base/log.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/level_section.h"
#include "game/levels/level_section_reference.h"

PF_REGISTER_TYPE(GuideArrowHelper, "Project.GuideArrowHelper", engine::Component)

void GuideArrowHelper::DeclareFields(engine::Fields<GuideArrowHelper>& f) {
  f.Add("nodePosition", &GuideArrowHelper::nodePosition)
      .Add("levelSection", &GuideArrowHelper::levelSection)
      .Add("TargetSectionName", &GuideArrowHelper::TargetSectionName)
      .Add("defaultRotation", &GuideArrowHelper::defaultRotation)
      .Add("isRelative", &GuideArrowHelper::isRelative)
      .Method("SetIsRelative", &GuideArrowHelper::SetIsRelative)
      .Method("SubmitTargetPosition", &GuideArrowHelper::SubmitTargetPosition)
      .Method("ShowGuideArrowWithDelay", &GuideArrowHelper::ShowGuideArrowWithDelay)
      .Method("ShowGuideArrow", &GuideArrowHelper::ShowGuideArrow)
      .Method("StopGuideArrow", &GuideArrowHelper::StopGuideArrow);
}

void GuideArrowHelper::SetLevelSection(LevelSection* section) { levelSection = engine::Ref<LevelSection>(section); }

void GuideArrowHelper::OnEnable() {
  m_Subscriptions.Add(GlobalManagers::WhilePlaying<LevelManager>(), &LevelManager::onBeforeUnloadLevel,
                      [this] { StopGuideArrow(); });
}

void GuideArrowHelper::OnDisable() { m_Subscriptions.Clear(); }

// A section found by `TargetSectionName` wins over `levelSection`. When the name is not found the
// target is still sent, with `levelSection` as it is, which may be null.
void GuideArrowHelper::SubmitTargetPosition() {
  LevelSection* section = levelSection.Get();
  if (!TargetSectionName.empty()) {
    LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>();
    LevelSectionReference* reference = levels ? levels->GetLevelSectionReferenceByName(TargetSectionName) : nullptr;
    if (!reference)
      engine::Log::Error("{0} is not present in the level", TargetSectionName);
    else
      section = reference->levelSection();
  }
  // Stored before the event, so a listener that reads lastTarget() gets the same record it was
  // handed.
  s_LastTarget = {nodePosition, section, isRelative, defaultRotation};
  onSetTarget.Raise(s_LastTarget);
}

void GuideArrowHelper::Show(bool show) {
  s_Shown = show;
  onShow.Raise(show);
}

void GuideArrowHelper::CancelPending() {
  if (s_Pending.IsValid()) StopRoutine(s_Pending);
  s_Pending = {};
}

engine::Routine GuideArrowHelper::ShowAfter(float seconds) {
  co_await engine::WaitForSeconds{seconds};
  // Cleared before the arrow shows: a listener then sees no pending delay, and a CancelPending
  // from inside `onShow` does not try to stop the routine that is running it.
  s_Pending = {};
  Show(true);
}

void GuideArrowHelper::ShowGuideArrowWithDelay(float seconds) {
  CancelPending();
  GlobalManagers* host = GlobalManagers::instance();
  if (!host) return;
  // Only exactly 0 is replaced: 0 waits 30 seconds, 0.5 waits half a second.
  if (seconds == 0) seconds = kDefaultGuideArrowDelay;
  engine::Log::Info("ShowAfter called: {0}", seconds);
  // Hiding first lets listeners take the new target while the arrow is out of sight.
  Show(false);
  SubmitTargetPosition();
  // The wait belongs to the host, so the helper's own object may go meanwhile.
  s_Pending = host->DoRoutine(ShowAfter(seconds));
}

void GuideArrowHelper::ShowGuideArrow(bool value) {
  CancelPending();
  Show(value);
}

void GuideArrowHelper::StopGuideArrow() { CancelPending(); }
