/*
 * Prepares a review early and shows it late. Start requests the review info in the background;
 * RateAndReview waits for the transition to end and then starts LaunchReview, which uses the
 * stored info or requests it on the spot. The service's answers are polled frame by frame through
 * their done flag, and here they come back done at once.
 */
#include "game/services/review_prompt.h"

#include "engine/base/log.h"
#include "engine/base/subscriptions.h"
#include "engine/serialize/reflect.h"
#include "game/core/routine_starter.h"
#include "game/host/global_managers.h"
#include "game/levels/level_manager.h"
#include "game/levels/transition_controller.h"

PF_REGISTER_TYPE(AppRating, "Project.AppRating", engine::Component)

StoreReviewService::Result StoreReviewService::RequestReviewFlow() {
  requests.push_back("requestReviewInfo");
  engine::Log::Info("Store review: review info requested");
  if (failInfo) return {true, true, std::nullopt};
  return {true, false, ReviewInfo{s_NextInfo++}};
}

StoreReviewService::Result StoreReviewService::LaunchReviewFlow(const std::optional<ReviewInfo>& info) {
  requests.push_back("launchReviewFlow " + (info ? std::to_string(info->id) : std::string("none")));
  engine::Log::Info("Store review: review flow launched");
  // A launch without review info counts as an error, just like a forced failure.
  return {true, failLaunch || !info, std::nullopt};
}

void StoreReviewService::OpenURL(const std::string& url) {
  requests.push_back("openURL " + url);
  engine::Log::Info("Store review: opening {0}", url);
}

void StoreReviewService::Reset() {
  requests.clear();
  failInfo = failLaunch = false;
  // Ids start at 1 again, so the recorded requests are the same after each reset.
  s_NextInfo = 1;
}

void AppRating::Start() { m_InitRoutine = StartRoutine(InitReview(false), this); }

void AppRating::RateAndReview() { StartRoutine(WaitToReview(), this); }

engine::Routine AppRating::WaitToReview() {
  engine::Ref<AppRating> self(this);
  TransitionController* transitions = nullptr;
  if (LevelManager* levels = GlobalManagers::WhilePlaying<LevelManager>()) transitions = levels->transitionController();
  // Heard only while this wait lasts; a controller gone first is skipped.
  engine::Subscriptions transitionEnd(this);
  transitionEnd.Add(transitions, &TransitionController::onTransitionOutEnd, [this] { TransitionOutEnded(); });
  while (!transitionOutEnded) co_await engine::NextFrame{};
  transitionEnd.Clear();
  // Cleared for the next prompt, which would otherwise skip its wait.
  transitionOutEnded = false;
  engine::Log::Info("Rate and review prompt");
  StartRoutine(LaunchReview(), this);
}

// The request made in Start passes force as false: a failure there just leaves no info and shows
// the player nothing.
engine::Routine AppRating::InitReview(bool force) {
  StoreReviewService::Result request = StoreReviewService::RequestReviewFlow();
  while (!request.done) co_await engine::NextFrame{};
  if (!request.error)
    m_PlayReviewInfo = request.info;
  else if (force)
    DirectlyOpen();
}

engine::Routine AppRating::LaunchReview() {
  if (!m_PlayReviewInfo) {
    // The early request may still be running; it is stopped so that it cannot store its info
    // beside the new request.
    if (m_InitRoutine.IsValid()) StopRoutine(m_InitRoutine);
    m_InitRoutine = {};
    co_await InitReview(true);
  }
  StoreReviewService::Result launch = StoreReviewService::LaunchReviewFlow(m_PlayReviewInfo);
  while (!launch.done) co_await engine::NextFrame{};
  // Review info serves one launch, so the next prompt has to request its own.
  m_PlayReviewInfo.reset();
  if (launch.error) DirectlyOpen();
}

void AppRating::DirectlyOpen() { StoreReviewService::OpenURL(std::string(kStorePage) + kApplicationId); }
