#pragma once
// AppRating: asks the store's in-app review service for its rating dialog once the screen
// transition after a finished world (or the whole game) has ended, and opens the game's store
// page when the service reports an error. StoreReviewService is the review service of this build:
// a stand-in that shows nothing and records each request (and logs it), so the prompt's road can
// be followed; `failInfo` and `failLaunch` make it report errors.

#include <optional>
#include <string>
#include <vector>

#include "engine/async/routine.h"
#include "engine/async/routine_runner.h"
#include "engine/scene/component.h"

class StoreReviewService {
 public:
  struct ReviewInfo {
    int id = 0;
  };
  struct Result {
    bool done = false;
    bool error = false;
    std::optional<ReviewInfo> info;
  };

  static Result RequestReviewFlow();
  static Result LaunchReviewFlow(const std::optional<ReviewInfo>& info);
  static void OpenURL(const std::string& url);

  // What was asked, in order: "requestReviewInfo", "launchReviewFlow <info id or none>",
  // "openURL <address>".
  static inline std::vector<std::string> requests;
  static inline bool failInfo = false;
  static inline bool failLaunch = false;
  static void Reset();

 private:
  static inline int s_NextInfo = 1;
};

class AppRating : public engine::Component {
  PF_OBJECT(AppRating, engine::Component)

 public:
  static constexpr const char* kStorePage = "https://store.ostrel.games/app/";
  static constexpr const char* kApplicationId = "games.ostrel.paperfold";

  static AppRating* Instance() { return s_Instance.Get(); }

  // Waits for the end of the next screen transition, then launches the review.
  void RateAndReview();
  engine::Routine WaitToReview();
  engine::Routine InitReview(bool force);
  engine::Routine LaunchReview();
  void TransitionOutEnded() { transitionOutEnded = true; }
  void DirectlyOpen();

  bool hasReviewInfo() const { return m_PlayReviewInfo.has_value(); }

  bool transitionOutEnded = false;

 protected:
  void Awake() override { s_Instance = this; }
  void Start() override;

 private:
  std::optional<StoreReviewService::ReviewInfo> m_PlayReviewInfo;
  engine::RoutineHandle m_InitRoutine;
  static inline engine::Ref<AppRating> s_Instance;
};
