// Raw input: held states carry over, edges last one frame, scripts drive it frame by frame.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "engine/base/log.h"

#include "engine/input/input_state.h"
#include "engine/input/scripted_input.h"

namespace engine {
namespace {

// Runs frames 0..last through the script, calling `check` after each frame's events.
template <class Check>
void RunFrames(ScriptedInput& script, InputState& input, uint64_t last, Check check) {
  // The last frame is included, so a table indexed by the frame needs last + 1 rows: six rows for
  // a last frame of 5.
  for (uint64_t frame = 0; frame <= last; ++frame) {
    input.BeginFrame();
    script.Apply(frame, input);
    // Checked before the next BeginFrame, which would drop the edges this frame's events set.
    check(frame);
  }
}

// What one key or button reports in a frame: `held` is the state, `down` and `up` are the changes
// into and out of it. The tests pick a row by its position, so rows must start at frame 0 and
// leave no frame out.
struct EdgeRow {
  uint64_t frame;
  bool held, down, up;
};

TEST(InputStateTest, KeyIsDownInItsFrameHeldAfterAndUpWhenReleased) {
  ScriptedInput script;
  // Down in frame 2 and up in frame 4 means held in frames 2 and 3. In the frame of the release
  // the key already counts as not held.
  script.KeyDown(2, Key::Space).KeyUp(4, Key::Space);
  const EdgeRow rows[] = {
      {0, false, false, false}, {1, false, false, false}, {2, true, true, false},
      {3, true, false, false},  {4, false, false, true},  {5, false, false, false},
  };
  InputState input;
  RunFrames(script, input, 5, [&](uint64_t frame) {
    const EdgeRow& r = rows[frame];
    EXPECT_EQ(input.GetKey(Key::Space), r.held) << "frame " << frame;
    EXPECT_EQ(input.GetKeyDown(Key::Space), r.down) << "frame " << frame;
    EXPECT_EQ(input.GetKeyUp(Key::Space), r.up) << "frame " << frame;
    EXPECT_FALSE(input.GetKey(Key::A));
  });
  EXPECT_TRUE(script.Finished());
}

TEST(InputStateTest, MouseButtonEdgesFollowTheSameRules) {
  ScriptedInput script;
  script.Click(1, {10, 20}, MouseButton::Right);  // down at 1, up at 2
  const EdgeRow rows[] = {
      {0, false, false, false}, {1, true, true, false}, {2, false, false, true}, {3, false, false, false}};
  InputState input;
  RunFrames(script, input, 3, [&](uint64_t frame) {
    const EdgeRow& r = rows[frame];
    EXPECT_EQ(input.GetMouseButton(MouseButton::Right), r.held) << "frame " << frame;
    EXPECT_EQ(input.GetMouseButtonDown(MouseButton::Right), r.down) << "frame " << frame;
    EXPECT_EQ(input.GetMouseButtonUp(MouseButton::Right), r.up) << "frame " << frame;
    EXPECT_FALSE(input.GetMouseButton(MouseButton::Left));
  });
  // The position set by the click stays after the button is up; only the edges are dropped with
  // their frame.
  EXPECT_EQ(input.MousePosition(), Vector2(10, 20));
}

TEST(InputStateTest, PressAndReleaseWithinOneFrameIsNotLost) {
  InputState input;
  input.BeginFrame();
  input.SetKey(Key::Return, true);
  input.SetKey(Key::Return, false);
  // The key ends the frame as it began it, not held, so comparing the held state of two frames
  // would find nothing. The edges have to be recorded as the events arrive.
  EXPECT_TRUE(input.GetKeyDown(Key::Return));
  EXPECT_TRUE(input.GetKeyUp(Key::Return));
  EXPECT_FALSE(input.GetKey(Key::Return));
  input.BeginFrame();
  EXPECT_FALSE(input.GetKeyDown(Key::Return));
  EXPECT_FALSE(input.GetKeyUp(Key::Return));
}

TEST(InputStateTest, RepeatedDownGivesOneEdgeAndUnknownKeysAreIgnored) {
  InputState input;
  // Pressed before BeginFrame, so the down edge belongs to the earlier frame and only the held
  // state carries over.
  input.SetKey(Key::W, true);
  input.BeginFrame();
  input.SetKey(Key::W, true);  // auto-repeat
  EXPECT_TRUE(input.GetKey(Key::W));
  EXPECT_FALSE(input.GetKeyDown(Key::W));
  // 9999 is no key at all, so both the setter and the getter have to turn it away before using it
  // to look anything up.
  input.SetKey(static_cast<Key>(9999), true);
  input.SetKey(Key::Unknown, true);
  EXPECT_FALSE(input.GetKey(static_cast<Key>(9999)));
  EXPECT_FALSE(input.GetKey(Key::Unknown));
}

TEST(InputStateTest, LosingFocusReleasesWhatIsHeld) {
  InputState input;
  input.SetKey(Key::LeftShift, true);
  input.SetMouseButton(MouseButton::Left, true);
  input.SetTouch(7, TouchPhase::Began, {1, 1});
  // Drops the edges of the presses above, so the up edges checked below can only come from
  // ReleaseAll.
  input.BeginFrame();
  input.ReleaseAll();
  EXPECT_FALSE(input.GetKey(Key::LeftShift));
  EXPECT_TRUE(input.GetKeyUp(Key::LeftShift));
  EXPECT_TRUE(input.GetMouseButtonUp(MouseButton::Left));
  // The finger is not simply forgotten: it stays listed as Canceled, so whoever follows it learns
  // that it did not end normally.
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Canceled);
}

TEST(InputStateTest, MouseDeltaScrollAndTextLastOneFrame) {
  InputState input;
  // Set before BeginFrame, which makes (100, 100) the position the next frame's movement is
  // measured from.
  input.SetMousePosition({100, 100});
  input.BeginFrame();
  input.SetMousePosition({110, 95});
  // Two moves in one frame count as one movement from the frame's start to the last position,
  // while the two scrolls below add up: 1 + 2 = 3.
  input.SetMousePosition({120, 90});
  input.AddScroll({0, 1});
  input.AddScroll({0, 2});
  input.AddText("h");
  // One character of two bytes; the text is gathered as UTF-8, so its length in bytes is not its
  // number of characters.
  input.AddText("\xC3\xA9");  // é
  EXPECT_EQ(input.MouseDelta(), Vector2(20, -10));  // (120 - 100, 90 - 100)
  EXPECT_EQ(input.MouseScrollDelta(), Vector2(0, 3));
  EXPECT_EQ(input.Text(), "h\xC3\xA9");
  input.BeginFrame();
  EXPECT_EQ(input.MouseDelta(), Vector2(0, 0));
  EXPECT_EQ(input.MouseScrollDelta(), Vector2(0, 0));
  EXPECT_EQ(input.Text(), "");
  EXPECT_EQ(input.MousePosition(), Vector2(120, 90));
}

TEST(InputStateTest, TouchGoesThroughItsPhasesAndIsDroppedAfterEnding) {
  ScriptedInput script;
  script.TouchAt(0, 5, TouchPhase::Began, {10, 10})
      .TouchAt(2, 5, TouchPhase::Moved, {15, 12})
      .TouchAt(3, 5, TouchPhase::Ended, {16, 12});
  struct Row {
    uint64_t frame;
    int count;
    TouchPhase phase;
    Vector2 position, delta;
  };
  // The delta is taken from the frame before: (15 - 10, 12 - 10) = (5, 2) in frame 2 and (16 - 15,
  // 12 - 12) = (1, 0) in frame 3. Frame 1 has no event, so the touch turns Stationary; frame 3
  // still lists the ended touch, and frame 4 no longer does.
  const Row rows[] = {
      {0, 1, TouchPhase::Began, {10, 10}, {0, 0}}, {1, 1, TouchPhase::Stationary, {10, 10}, {0, 0}},
      {2, 1, TouchPhase::Moved, {15, 12}, {5, 2}}, {3, 1, TouchPhase::Ended, {16, 12}, {1, 0}},
      {4, 0, TouchPhase::Ended, {}, {}},
  };
  InputState input;
  RunFrames(script, input, 4, [&](uint64_t frame) {
    const Row& r = rows[frame];
    // A failed ASSERT leaves only this lambda, so the later frames are still played and checked.
    ASSERT_EQ(input.TouchCount(), r.count) << "frame " << frame;
    // With no touch expected, the row's phase and positions are fillers and there is nothing to
    // look up.
    if (r.count == 0) return;
    const Touch* t = input.FindTouch(5);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->phase, r.phase) << "frame " << frame;
    EXPECT_EQ(t->position, r.position) << "frame " << frame;
    EXPECT_EQ(t->deltaPosition, r.delta) << "frame " << frame;
  });
}

TEST(InputStateTest, TapWithinOneFrameIsSeenAsBeganThenEnded) {
  InputState input;
  input.BeginFrame();
  input.SetTouch(1, TouchPhase::Began, {5, 5});
  input.SetTouch(1, TouchPhase::Ended, {6, 5});
  ASSERT_EQ(input.TouchCount(), 1);
  // The end is held back for a frame; otherwise code that looks once per frame would never see the
  // touch begin.
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
  input.BeginFrame();
  ASSERT_EQ(input.TouchCount(), 1);
  // The end, with its position (6, 5), shows in the second frame, and only the third frame drops
  // the touch.
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Ended);
  EXPECT_EQ(input.Touches()[0].position, Vector2(6, 5));
  input.BeginFrame();
  EXPECT_EQ(input.TouchCount(), 0);
}

TEST(InputStateTest, StrayTouchEventsAreHandledSoundly) {
  InputState input;
  input.SetTouch(3, TouchPhase::Ended, {1, 1});  // never began: nothing to end
  EXPECT_EQ(input.TouchCount(), 0);
  input.SetTouch(4, TouchPhase::Moved, {2, 2});  // a move without its beginning starts the touch
  ASSERT_EQ(input.TouchCount(), 1);
  // Reported as Began and not as Moved, so a reader that starts following a finger on Began does
  // not miss this one.
  EXPECT_EQ(input.Touches()[0].phase, TouchPhase::Began);
}

TEST(InputStateTest, GamepadConnectsReportsButtonsAndAxesAndGoes) {
  ScriptedInput script;
  script.ConnectGamepad(0, 3, GamepadType::PS5, "Test Pad")
      .GamepadButtonDown(1, 3, GamepadButton::South)
      .GamepadAxisValue(1, 3, GamepadAxis::LeftX, 0.5f)
      .GamepadAxisValue(1, 3, GamepadAxis::LeftY, -3.0f)  // past the end: clamped to -1
      .GamepadAxisValue(1, 3, GamepadAxis::LeftTrigger, -0.5f)  // triggers do not go below 0
      .GamepadButtonUp(2, 3, GamepadButton::South)
      .GamepadButtonDown(3, 3, GamepadButton::East)
      .DisconnectGamepad(4, 3);
  InputState input;
  RunFrames(script, input, 5, [&](uint64_t frame) {
    // Looked up again in each frame, because the pad is absent once it has gone and an old pointer
    // must not be kept.
    const Gamepad* pad = input.FindGamepad(3);
    // Frame 3 has no case of its own: East goes down there and is still held when the pad is
    // disconnected in frame 4.
    switch (frame) {
      case 0:
        ASSERT_NE(pad, nullptr);
        EXPECT_TRUE(pad->connectedThisFrame);
        EXPECT_EQ(pad->name, "Test Pad");
        EXPECT_EQ(pad->type, GamepadType::PS5);
        break;
      case 1:
        ASSERT_NE(pad, nullptr);
        EXPECT_FALSE(pad->connectedThisFrame);
        EXPECT_TRUE(pad->GetButton(GamepadButton::South));
        EXPECT_TRUE(pad->GetButtonDown(GamepadButton::South));
        EXPECT_FLOAT_EQ(pad->GetAxis(GamepadAxis::LeftX), 0.5f);
        EXPECT_FLOAT_EQ(pad->GetAxis(GamepadAxis::LeftY), -1.0f);
        EXPECT_FLOAT_EQ(pad->GetAxis(GamepadAxis::LeftTrigger), 0.0f);
        break;
      case 2:
        ASSERT_NE(pad, nullptr);
        EXPECT_FALSE(pad->GetButton(GamepadButton::South));
        EXPECT_TRUE(pad->GetButtonUp(GamepadButton::South));
        break;
      case 4:
        // Still listed in the frame it went, with what it held let go of.
        ASSERT_NE(pad, nullptr);
        EXPECT_FALSE(pad->connected);
        EXPECT_TRUE(pad->GetButtonUp(GamepadButton::East));
        // LeftX was set to 0.5 in frame 1 and never set back by the script, so the disconnection
        // itself has to return it to 0.
        EXPECT_FLOAT_EQ(pad->GetAxis(GamepadAxis::LeftX), 0.0f);
        break;
      case 5: EXPECT_EQ(pad, nullptr); break;
      default: break;
    }
  });
  // Events for pads that are not there change nothing.
  input.SetGamepadButton(3, GamepadButton::South, true);
  EXPECT_TRUE(input.Gamepads().empty());
}

TEST(ScriptedInputTest, EventsApplyInFrameOrderWhateverOrderTheyWereAdded) {
  ScriptedInput script;
  // Added in the order 5, 1, 5. If the first event in the list held up the others, frame 1 would
  // find nothing to play.
  script.KeyDown(5, Key::B).KeyDown(1, Key::A).KeyUp(5, Key::A);
  InputState input;
  script.Apply(1, input);
  EXPECT_TRUE(input.GetKey(Key::A));
  EXPECT_FALSE(input.GetKey(Key::B));
  // Frames 2..4 skipped: frame 5's events all arrive when it is applied.
  script.Apply(5, input);
  EXPECT_FALSE(input.GetKey(Key::A));
  EXPECT_TRUE(input.GetKey(Key::B));
  EXPECT_TRUE(script.Finished());
  EXPECT_EQ(script.LastFrame(), 5u);
}

TEST(ScriptedInputTest, EventAddedForAPlayedFrameGoesOutNext) {
  ScriptedInput script;
  script.KeyDown(3, Key::A);
  InputState input;
  script.Apply(3, input);
  script.KeyDown(1, Key::B);  // too late for frame 1
  // The script was finished after frame 3; the added event makes it unfinished again.
  EXPECT_FALSE(script.Finished());
  // The event is numbered 1 but goes out with frame 4, the next one applied, and is not lost.
  script.Apply(4, input);
  EXPECT_TRUE(input.GetKey(Key::B));
}

// A script written backwards plays in frame order, events of one frame in the order written; and
// a long one is put in order at once rather than by an insertion per event (400,000 events took
// minutes that way, past the test's time limit).
TEST(ScriptedInputTest, AScriptWrittenOutOfOrderPlaysInFrameOrder) {
  ScriptedInput script;
  std::string error;
  // An ASSERT, because the checks below index into the loaded events.
  ASSERT_TRUE(script.LoadFile(std::string(PF_FIXTURES_DIR) + "/bad_data/out_of_order.input", error)) << error;
  std::vector<std::pair<uint64_t, InputEventType>> order;
  for (const InputEvent& e : script.Events()) order.emplace_back(e.frame, e.type);
  using T = InputEventType;
  EXPECT_EQ(order, (std::vector<std::pair<uint64_t, InputEventType>>{
                       {1, T::Text}, {3, T::Key}, {3, T::Key}, {5, T::MouseMove}, {9, T::Key}}));
  // Both events of frame 3 are of type Key, so the list above cannot tell them apart; the key
  // shows which one comes first.
  EXPECT_EQ(script.Events()[1].key, Key::B);
  EXPECT_EQ(script.LastFrame(), 9u);

  ScriptedInput big;
  constexpr uint64_t kEvents = 400'000;
  // The frames count down from 400,000 to 1, so each new event belongs before all the earlier
  // ones, the worst case for sorted insertion.
  for (uint64_t i = 0; i < kEvents; ++i) big.KeyDown(kEvents - i, Key::A);
  EXPECT_EQ(big.Events().front().frame, 1u);
  EXPECT_EQ(big.LastFrame(), kEvents);
  InputState input;
  // Only the last frame is applied, so this one call has to hand out all 400,000 events.
  big.Apply(kEvents, input);
  EXPECT_TRUE(big.Finished());
}

TEST(ScriptedInputTest, ParsesEveryKindOfLine) {
  ScriptedInput script;
  std::string error;
  // A # starts a comment except after `text`, which takes the rest of its line as it stands. A
  // pad's name may likewise be several words. `press Escape 3` stands for a key down at frame 4
  // and a key up at 4 + 3 = 7.
  ASSERT_TRUE(script.Parse(R"(# a comment line
0 mouse present
0 mouse move 100 200
1 mouse down Left   # trailing comment
2 mouse up
3 mouse click 5 6 Right
4 key down space
4 key press Escape 3
5 scroll 0 -1
6 touch began 2 30 40
7 pad connect 1 PS4 Wireless Controller
8 pad down 1 North
8 pad axis 1 RightTrigger 0.75
9 text hello # not a comment
)",
                           error))
      << error;
  InputState input;
  for (uint64_t f = 0; f <= 9; ++f) {
    input.BeginFrame();
    script.Apply(f, input);
    if (f == 1) {
      EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Left));
    }
    if (f == 3) {
      // `click` brings its own press, so no `mouse down` line is needed; it also moves the mouse,
      // which is why the final position is (5, 6) and not (100, 200).
      EXPECT_TRUE(input.GetMouseButtonDown(MouseButton::Right));
    }
    if (f == 4) {
      EXPECT_TRUE(input.GetKeyDown(Key::Escape));
    }
    if (f == 5) {
      EXPECT_EQ(input.MouseScrollDelta(), Vector2(0, -1));
    }
    if (f == 7) {
      EXPECT_TRUE(input.GetKeyUp(Key::Escape));  // pressed at 4 for 3 frames
    }
  }
  EXPECT_TRUE(input.MousePresent());
  EXPECT_EQ(input.MousePosition(), Vector2(5, 6));
  // Space and the finger were never released, so both are still there after frame 9, while the
  // text below is read before another BeginFrame can clear it.
  EXPECT_TRUE(input.GetKey(Key::Space));
  ASSERT_EQ(input.TouchCount(), 1);
  EXPECT_EQ(input.Touches()[0].position, Vector2(30, 40));
  const Gamepad* pad = input.FindGamepad(1);
  ASSERT_NE(pad, nullptr);
  EXPECT_EQ(pad->type, GamepadType::PS4);
  EXPECT_EQ(pad->name, "Wireless Controller");
  EXPECT_TRUE(pad->GetButton(GamepadButton::North));
  EXPECT_FLOAT_EQ(pad->GetAxis(GamepadAxis::RightTrigger), 0.75f);
  EXPECT_EQ(input.Text(), "hello # not a comment");
}

TEST(ScriptedInputTest, BadLinesAreReportedWithTheirNumberAndSkipped) {
  struct Row {
    const char* line;
    const char* message;
  };
  const Row rows[] = {
      {"x key down A", "Input script line 1: expected a frame number first"},
      {"1 key down NoSuchKey", "Input script line 1: unknown key 'NoSuchKey'"},
      {"1 key hold A", "Input script line 1: unknown key action 'hold'"},
      {"1 mouse move 3", "Input script line 1: expected 'mouse move <x> <y>'"},
      {"1 mouse down Thumb", "Input script line 1: unknown mouse button 'Thumb'"},
      {"1 touch pressed 1 2 3", "Input script line 1: unknown touch phase 'pressed'"},
      {"1 pad down 0 Z", "Input script line 1: unknown pad button 'Z'"},
      {"1 pad axis 0 LeftX lots", "Input script line 1: expected the axis value"},
      {"1 jump", "Input script line 1: unknown event 'jump'"},
      {"1 key down A B", "Input script line 1: unexpected words at the end of the line"},
  };
  for (const Row& r : rows) {
    // A new script for each row, so that its size shows what this one line added.
    ScriptedInput script;
    std::string error;
    EXPECT_FALSE(script.Parse(r.line, error)) << r.line;
    // The whole message is compared, so changing its wording means changing these rows as well.
    EXPECT_EQ(error, r.message) << r.line;
    // A line is taken whole or not at all: `1 key down A B` starts with a valid event but adds
    // nothing.
    EXPECT_EQ(script.Size(), 0u) << r.line;
  }
  // Good lines around a bad one still load; the number is the bad line's.
  ScriptedInput script;
  std::string error;
  EXPECT_FALSE(script.Parse("0 key down A\n\n2 key down Nope\n3 key up A\n", error));
  EXPECT_EQ(error, "Input script line 3: unknown key 'Nope'");
  EXPECT_EQ(script.Size(), 2u);
}

TEST(ScriptedInputTest, MissingFileIsAClearError) {
  ScriptedInput script;
  std::string error;
  EXPECT_FALSE(script.LoadFile("/nonexistent/input.txt", error));
  EXPECT_EQ(error, "Cannot read input script '/nonexistent/input.txt'");
}

TEST(KeyTest, NamesRoundTrip) {
  // A sample from different groups of keys: a letter, a digit, a function key, the keypad and a
  // modifier.
  for (Key k : {Key::A, Key::Alpha0, Key::Space, Key::F12, Key::KeypadEnter, Key::RightCommand}) {
    Key parsed = Key::Unknown;
    ASSERT_TRUE(ParseKey(KeyName(k), parsed)) << KeyName(k);
    EXPECT_EQ(parsed, k);
  }
  Key k;
  EXPECT_FALSE(ParseKey("Hyper", k));
  // A value that is no key still gets a printable name, so messages can name it.
  EXPECT_EQ(KeyName(static_cast<Key>(300)), "Unknown");
}

}  // namespace
}  // namespace engine

// ---- Hostile hosts and scripts -------------------------------------------------------------------

namespace engine {
namespace {
std::string BadDataPath(const char* name) { return std::string(PF_FIXTURES_DIR) + "/bad_data/" + name; }
}  // namespace

// Every finger and pad is looked up one by one each frame, so their numbers are bounded: past the
// bound the rest are refused with one line each kind, not one per finger.
TEST(InputStateTest, FingersAndPadsPastTheBoundAreRefusedWithOneLineEach) {
  ScriptedInput script;
  std::string error;
  ASSERT_TRUE(script.LoadFile(BadDataPath("many_fingers_and_pads.input"), error)) << error;
  InputState input;
  LogCapture log;
  input.BeginFrame();
  script.Apply(1, input);
  // Exactly the bound is reached: fingers up to 32 and pads up to 16 are taken, and 33 and 17 are
  // the first ones refused.
  EXPECT_EQ(input.TouchCount(), InputState::kMaxTouches);
  EXPECT_EQ(int(input.Gamepads().size()), InputState::kMaxGamepads);
  // The whole list of warnings is compared, so a second line about fingers or pads would fail the
  // test.
  EXPECT_EQ(log.Messages(LogLevel::Warning),
            (std::vector<std::string>{
                "Input: more than 32 fingers down at once; finger 33 and any further are ignored",
                "Input: more than 16 game controllers connected; 'Pad 17' and any further are ignored"}));
  EXPECT_EQ(input.FindTouch(33), nullptr);
  EXPECT_EQ(input.FindGamepad(17), nullptr);
  input.SetGamepadButton(17, GamepadButton::South, true);  // a refused pad's input goes nowhere
  EXPECT_EQ(input.FindGamepad(17), nullptr);
  // Room again once a lifted finger is gone (its end shows for a frame): the next finger is taken.
  input.SetTouch(1, TouchPhase::Ended, {});
  // Finger 1 began and ended within one frame, so the first BeginFrame shows its end and the
  // second drops it. Only then is there a free place for finger 50.
  input.BeginFrame();
  input.BeginFrame();
  input.SetTouch(50, TouchPhase::Began, {});
  EXPECT_NE(input.FindTouch(50), nullptr);
}

// A script of bad lines names its file, shows the first ten and counts the rest; a device or a pipe
// given as a script is refused at once (it would fill the memory, or wait for ever).
TEST(ScriptedInputTest, BadScriptsAreNamedCountedAndOnlyRegularFilesRead) {
  ScriptedInput script;
  std::string error;
  const std::string file = BadDataPath("many_bad_lines.input");
  EXPECT_FALSE(script.LoadFile(file, error));
  // Ten errors and the closing count make eleven lines, which are parted by ten line breaks.
  EXPECT_EQ(std::count(error.begin(), error.end(), '\n'), 10) << error;
  // Searching backwards from position 0 can only match at the very start, so this asks that the
  // text begins with the file's name and its first bad line.
  EXPECT_EQ(error.rfind("Input script '" + file + "' line 2: unknown key 'NoSuchKey1'", 0), 0u) << error;
  EXPECT_NE(error.find("\n" + file + ": 3 more errors"), std::string::npos) << error;

  // The process id keeps test processes running side by side from meeting at the same path; mkfifo
  // fails if the path already exists.
  const std::string fifo = std::filesystem::temp_directory_path() / ("pf_fifo_" + std::to_string(getpid()));
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // Opening a pipe for reading blocks until someone opens it for writing, and nobody does here.
  // The kind of file therefore has to be checked before it is opened, or the test would hang.
  for (const std::string& path : {std::string("/dev/zero"), fifo}) {
    EXPECT_FALSE(script.LoadFile(path, error)) << path;
    EXPECT_EQ(error, "Input script '" + path + "' not read: " + path + ": not a regular file");
  }
  // The pipe lies outside the test's own objects, so nothing else would take it away.
  std::filesystem::remove(fifo);
}

}  // namespace engine
