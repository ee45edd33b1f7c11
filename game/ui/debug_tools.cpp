/*
 * Holds three scene components for trying things out by hand, each driven by its own per-frame
 * Update and independent of the other two. One looks at two objects and switches them so that one
 * is left active, remembering which it turned on last. One turns held keys into the animator's
 * direction bools. The text bench turns key presses into a seed, the seed into a language and a
 * term, and then shows that translation in the preview and in the bubble.
 */
#include "game/ui/debug_tools.h"

#include "engine/animation/sprite_animator.h"
#include "engine/input/input_state.h"
#include "engine/localization/localization_service.h"
#include "engine/runtime/frame_driver.h"
#include "engine/scene/game_object.h"
#include "engine/serialize/reflect.h"
#include "engine/ui/graphic.h"
#include "engine/ui/rect_transform.h"
#include "game/host/game_manager.h"
#include "game/host/global_managers.h"
#include "game/story/speech_bubble_view.h"
#include "game/ui/text_utils.h"

#include <random>

PF_REGISTER_TYPE(LiftActiveSwitcherEditor, "Project.LiftActiveSwitcherEditor", engine::Component)
PF_REGISTER_TYPE(PlayerAnimationDebugger, "Project.PlayerAnimationDebugger", engine::Component)
PF_REGISTER_TYPE(TestText, "Project.TestText", engine::Component)

void LiftActiveSwitcherEditor::DeclareFields(engine::Fields<LiftActiveSwitcherEditor>& f) {
  f.Add("targetObjectA", &LiftActiveSwitcherEditor::targetObjectA)
      .Add("targetObjectB", &LiftActiveSwitcherEditor::targetObjectB)
      .Add("lastActivation", &LiftActiveSwitcherEditor::lastActivation);
}

// The newcomer wins: say a goes off, so b is turned on and remembered. When something turns a on
// again, both are active, so the remembered b is turned off and a stays. The next step finds b off
// and remembers a.
void LiftActiveSwitcherEditor::Step() {
  engine::GameObject* a = targetObjectA.Get();
  engine::GameObject* b = targetObjectB.Get();
  if (!a || !b) return;
  if (!a->activeInHierarchy()) {
    b->SetActive(true);
    lastActivation = engine::Ref<engine::GameObject>(b);
  }
  // Reads the state again after the first test may have changed it. If both objects were off, b
  // has just been turned on, so this test normally fails and b is the one kept.
  if (!b->activeInHierarchy()) {
    a->SetActive(true);
    lastActivation = engine::Ref<engine::GameObject>(a);
  }
  engine::GameObject* last = lastActivation.Get();
  // Both can still be inactive here when SetActive had no effect in the hierarchy, as under an
  // inactive parent.
  if (!a->activeInHierarchy() && !b->activeInHierarchy() && last) last->SetActive(true);
  if (a->activeInHierarchy() && b->activeInHierarchy() && last) last->SetActive(false);
}

void PlayerAnimationDebugger::DeclareFields(engine::Fields<PlayerAnimationDebugger>& f) {
  f.Add("animator", &PlayerAnimationDebugger::animator).Add("direction", &PlayerAnimationDebugger::direction);
}

void PlayerAnimationDebugger::Awake() {
  // Replaces whatever the declared field held with the animator on this same object.
  animator = engine::Ref<engine::SpriteAnimator>(gameObject()->GetComponent<engine::SpriteAnimator>());
}

void PlayerAnimationDebugger::Update() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (!driver) return;
  const engine::InputState& input = driver->input();
  const std::pair<engine::Key, Direction> keys[] = {{engine::Key::A, Direction::Left},
                                                    {engine::Key::D, Direction::Right},
                                                    {engine::Key::W, Direction::Up},
                                                    {engine::Key::S, Direction::Down}};
  // Held keys are applied in table order and each call overwrites the last, so S beats W, W beats
  // D and D beats A. With A and W held, Left is set first and then Up, and only "Up" stays true.
  // With no key held the bools keep their values.
  for (const auto& [key, to] : keys)
    if (input.GetKey(key)) UpdateDirection(to);
}

void PlayerAnimationDebugger::UpdateDirection(Direction to) {
  engine::SpriteAnimator* a = animator.Get();
  if (!a) return;
  a->SetBool("Up", to == Direction::Up);
  a->SetBool("Down", to == Direction::Down);
  a->SetBool("Left", to == Direction::Left);
  a->SetBool("Right", to == Direction::Right);
}

// --- The text bench ---------------------------------------------------------------------------------

void TestText::DeclareFields(engine::Fields<TestText>& f) {
  // The lists terms and langs are not declared, since Awake fills them.
  f.Add("speechBubbleView", &TestText::speechBubbleView)
      .Add("previewText", &TestText::previewText)
      .Add("randVal", &TestText::randVal)
      .Add("textRect", &TestText::textRect);
}

void TestText::Awake() {
  terms = engine::LocalizationService::GetTermsList();
  langs = engine::LocalizationService::GetAllLanguagesCode();
}

std::pair<int, int> TestText::Pick(int seed, size_t languages, size_t termCount) {
  // The cast wraps negative seeds (-1 becomes 4294967295), so lowering the number below zero still
  // gives a valid, repeatable seed.
  std::mt19937 random(static_cast<uint32_t>(seed));
  auto draw = [&random](size_t count) {
    // An empty list gives -1 for Press to test; without this, count - 1 would wrap to the largest
    // size_t.
    return count == 0 ? -1 : int(std::uniform_int_distribution<size_t>(0, count - 1)(random));
  };
  // Both draws come from one generator, so their order is part of the result: swapping them, or
  // changing the size of a list, changes what a seed shows.
  const int language = draw(languages);
  const int term = draw(termCount);
  return {language, term};
}

void TestText::Press(int change) {
  randVal += change;
  // The seed has already moved by now, even if an empty list ends the press below.
  const auto [language, term] = Pick(randVal, langs.size(), terms.size());
  if (language < 0 || term < 0) return;
  m_Language = langs[size_t(language)];
  m_Term = terms[size_t(term)];
  if (GameManager* game = GlobalManagers::gameManager()) game->ChangeTextLanguage(m_Language);
  const std::string text = engine::LocalizationService::GetTranslation(m_Term, m_Language);
  if (engine::UIText* preview = previewText.Get()) {
    TextUtils::SetFont(preview, engine::LocalizationService::GetTranslatedFont("Font-Dialogue", m_Language));
    preview->SetText(text);
  }
  SpeechBubbleView* bubble = speechBubbleView.Get();
  engine::UIText* bubbleText = bubble ? bubble->bubbleText.Get() : nullptr;
  // Every character shown at once.
  if (bubbleText) bubbleText->SetText(text);
  // Fits the width to the new text and keeps the height.
  if (engine::RectTransform* rect = textRect.Get(); rect && bubbleText)
    rect->sizeDelta = {TextUtils::CalculateWidth(bubbleText, text, 6), rect->sizeDelta.y};
}

void TestText::Update() {
  engine::FrameDriver* driver = engine::FrameDriver::current();
  if (!driver || !driver->input().AnyKeyDown()) return;
  const engine::InputState& in = driver->input();
  int change = 0;
  if (in.GetKeyDown(engine::Key::RightArrow) || in.GetMouseButtonDown(engine::MouseButton::Left))
    change = 1;
  else if (in.GetKeyDown(engine::Key::LeftArrow) || in.GetMouseButtonDown(engine::MouseButton::Right))
    change = -1;
  // Any other key passes 0, which shows the current seed's pick again.
  Press(change);
}
