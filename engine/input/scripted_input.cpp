/*
 * Plays a prepared list of input events into an InputState, frame by frame, in place of a real
 * device. The builder methods and the text parser both end in Add, which appends; Settle puts the
 * waiting events in frame order before they are read. m_Next divides the list: events before it
 * have been played, and only those after it may be reordered. Parse reads one event line at a time
 * through LineReader and ParseLine, and LoadFile checks the path before handing the text to Parse.
 */
#include "engine/input/scripted_input.h"

#include <algorithm>
#include <charconv>
#include <filesystem>

#include "engine/base/format.h"
#include "engine/input/name_table.h"
#include "engine/serialize/data_path.h"
#include "engine/serialize/scene_io.h"

namespace engine {

// Call it after InputState::BeginFrame, which would otherwise clear the edges, scroll and text fed
// here.
void ScriptedInput::Apply(uint64_t frame, InputState& input) {
  Settle();
  // Takes earlier frames too, so a skipped frame loses nothing: Apply(3) followed by Apply(6)
  // feeds the events of 4, 5 and 6 together.
  for (; m_Next < m_Events.size() && m_Events[m_Next].frame <= frame; ++m_Next) {
    const InputEvent& e = m_Events[m_Next];
    switch (e.type) {
      case InputEventType::Key: input.SetKey(e.key, e.down); break;
      case InputEventType::MousePresent: input.SetMousePresent(e.down); break;
      case InputEventType::MouseMove: input.SetMousePosition(e.position); break;
      case InputEventType::MouseButton: input.SetMouseButton(e.mouseButton, e.down); break;
      case InputEventType::Scroll: input.AddScroll(e.position); break;
      case InputEventType::Touch: input.SetTouch(e.id, e.phase, e.position); break;
      case InputEventType::GamepadConnect:
        // Ids are stored as 64 bits for the sake of finger ids; the builders take pad ids as
        // int32_t, so narrowing them back loses nothing.
        input.ConnectGamepad(static_cast<int32_t>(e.id), e.text, e.gamepadType);
        break;
      case InputEventType::GamepadDisconnect: input.DisconnectGamepad(static_cast<int32_t>(e.id)); break;
      case InputEventType::GamepadButton:
        input.SetGamepadButton(static_cast<int32_t>(e.id), e.gamepadButton, e.down);
        break;
      case InputEventType::GamepadAxis: input.SetGamepadAxis(static_cast<int32_t>(e.id), e.gamepadAxis, e.value); break;
      case InputEventType::Text: input.AddText(e.text); break;
    }
  }
}

void ScriptedInput::Clear() {
  m_Events.clear();
  m_Next = 0;
  m_Unsorted = false;
}

// Settles first, while m_Next still marks what has been played. Sorting after the reset would also
// move played events, and a late addition could then replay at another place than it first had.
void ScriptedInput::Rewind() {
  Settle();
  m_Next = 0;
}

ScriptedInput& ScriptedInput::Add(InputEvent event) {
  // Appended, and put in frame order once before the events are next read: an insertion in
  // place for each would make a long script written out of order quadratic. An event for a frame
  // already played is among those not yet applied, so it goes out with the next Apply.
  if (m_Events.size() > m_Next && event.frame < m_Events.back().frame) m_Unsorted = true;
  m_Events.push_back(std::move(event));
  return *this;
}

// Does nothing unless Add has seen a frame out of order, so Apply can call it each frame at little
// cost.
void ScriptedInput::Settle() const {
  if (!m_Unsorted) return;
  // Stable: events of one frame keep the order they were added in.
  std::stable_sort(m_Events.begin() + static_cast<std::ptrdiff_t>(m_Next), m_Events.end(),
                   [](const InputEvent& a, const InputEvent& b) { return a.frame < b.frame; });
  m_Unsorted = false;
}

namespace {
// Fills in what the builders share; each then sets the fields its own event type reads in Apply.
InputEvent Make(uint64_t frame, InputEventType type, int64_t id = 0, bool down = false) {
  InputEvent e;
  e.frame = frame;
  e.type = type;
  e.id = id;
  e.down = down;
  return e;
}
}  // namespace

ScriptedInput& ScriptedInput::AddKey(uint64_t frame, Key key, bool down) {
  InputEvent e = Make(frame, InputEventType::Key, 0, down);
  e.key = key;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::AddMouseButton(uint64_t frame, MouseButton button, bool down) {
  InputEvent e = Make(frame, InputEventType::MouseButton, 0, down);
  e.mouseButton = button;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::AddGamepadButton(uint64_t frame, int32_t id, GamepadButton button, bool down) {
  InputEvent e = Make(frame, InputEventType::GamepadButton, id, down);
  e.gamepadButton = button;
  return Add(std::move(e));
}

// For events that carry a point. Scroll uses the same field for its delta.
ScriptedInput& ScriptedInput::AddAt(uint64_t frame, InputEventType type, Vector2 position, int64_t id) {
  InputEvent e = Make(frame, type, id);
  e.position = position;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::KeyDown(uint64_t frame, Key key) { return AddKey(frame, key, true); }
ScriptedInput& ScriptedInput::KeyUp(uint64_t frame, Key key) { return AddKey(frame, key, false); }

// At least one frame lies between down and up, so the key is seen as held: frame 10 with 3 frames
// gives down at 10 and up at 13, and 0 frames counts as 1.
ScriptedInput& ScriptedInput::KeyPress(uint64_t frame, Key key, uint64_t frames) {
  return KeyDown(frame, key).KeyUp(frame + std::max<uint64_t>(frames, 1), key);
}

ScriptedInput& ScriptedInput::MousePresent(uint64_t frame, bool present) {
  return Add(Make(frame, InputEventType::MousePresent, 0, present));
}

ScriptedInput& ScriptedInput::MouseMove(uint64_t frame, Vector2 screen) {
  return AddAt(frame, InputEventType::MouseMove, screen);
}

ScriptedInput& ScriptedInput::MouseDown(uint64_t frame, MouseButton button) {
  return AddMouseButton(frame, button, true);
}
ScriptedInput& ScriptedInput::MouseUp(uint64_t frame, MouseButton button) {
  return AddMouseButton(frame, button, false);
}

// The move is added before the press in the same frame, and that order is kept, so the button goes
// down at the new position. The release comes one frame later.
ScriptedInput& ScriptedInput::Click(uint64_t frame, Vector2 screen, MouseButton button) {
  return MouseMove(frame, screen).MouseDown(frame, button).MouseUp(frame + 1, button);
}

ScriptedInput& ScriptedInput::Scroll(uint64_t frame, Vector2 delta) {
  return AddAt(frame, InputEventType::Scroll, delta);
}

ScriptedInput& ScriptedInput::TouchAt(uint64_t frame, int64_t fingerId, TouchPhase phase, Vector2 screen) {
  InputEvent e = Make(frame, InputEventType::Touch, fingerId);
  e.phase = phase;
  e.position = screen;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::ConnectGamepad(uint64_t frame, int32_t id, GamepadType type, std::string name) {
  InputEvent e = Make(frame, InputEventType::GamepadConnect, id);
  e.gamepadType = type;
  e.text = std::move(name);
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::DisconnectGamepad(uint64_t frame, int32_t id) {
  return Add(Make(frame, InputEventType::GamepadDisconnect, id));
}

ScriptedInput& ScriptedInput::GamepadButtonDown(uint64_t frame, int32_t id, GamepadButton button) {
  return AddGamepadButton(frame, id, button, true);
}
ScriptedInput& ScriptedInput::GamepadButtonUp(uint64_t frame, int32_t id, GamepadButton button) {
  return AddGamepadButton(frame, id, button, false);
}

ScriptedInput& ScriptedInput::GamepadAxisValue(uint64_t frame, int32_t id, GamepadAxis axis, float value) {
  InputEvent e = Make(frame, InputEventType::GamepadAxis, id);
  e.gamepadAxis = axis;
  e.value = value;
  return Add(std::move(e));
}

ScriptedInput& ScriptedInput::Text(uint64_t frame, std::string utf8) {
  InputEvent e = Make(frame, InputEventType::Text);
  e.text = std::move(utf8);
  return Add(std::move(e));
}

// ---- The text form ----

namespace {

// Reads a line from left to right, each call taking its part off the front of m_Rest. It holds a
// view, so the text must outlive it.
class LineReader {
 public:
  explicit LineReader(std::string_view line) : m_Rest(line) {}

  // False at the end of the line, with `out` left as it was; callers use this to keep a default
  // for an optional word.
  bool Word(std::string_view& out) {
    size_t start = m_Rest.find_first_not_of(" \t");
    if (start == std::string_view::npos) return false;
    size_t end = m_Rest.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = m_Rest.size();
    out = m_Rest.substr(start, end - start);
    m_Rest.remove_prefix(end);
    return true;
  }
  // When there is no '#', find gives npos and substr keeps the whole rest.
  void DropComment() { m_Rest = m_Rest.substr(0, m_Rest.find('#')); }
  bool HasMore() const { return m_Rest.find_first_not_of(" \t") != std::string_view::npos; }
  template <class T>
  bool Number(T& out) {
    std::string_view w;
    if (!Word(w)) return false;
    // The whole word has to be used up, so "12x" is refused instead of being read as 12. A value
    // out of range for T fails as well, and so does a minus sign for an unsigned T.
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
  }
  bool Point(Vector2& out) { return Number(out.x) && Number(out.y); }
  // The rest of the line after one separating blank, kept as written.
  std::string_view Rest() {
    std::string_view r = m_Rest;
    // Only one blank goes: after the word "text", two blanks and "hi" give " hi", with the second
    // blank kept.
    if (!r.empty() && (r.front() == ' ' || r.front() == '\t')) r.remove_prefix(1);
    m_Rest = {};
    return r;
  }

 private:
  std::string_view m_Rest;
};

// Also strips '\r', so lines ending in "\r\n" parse like those ending in "\n".
std::string_view Trim(std::string_view s) {
  size_t a = s.find_first_not_of(" \t\r");
  if (a == std::string_view::npos) return {};
  size_t b = s.find_last_not_of(" \t\r");
  return s.substr(a, b - a + 1);
}

bool ParseDownUp(std::string_view w, bool& down) {
  // The comma sets `down` and then returns true, so `down` is written only when the word matches.
  if (EqualsIgnoringCase(w, "down")) return down = true, true;
  if (EqualsIgnoringCase(w, "up")) return down = false, true;
  return false;
}

// One line into the script; the reason when it does not parse.
std::string ParseLine(std::string_view line, ScriptedInput& script) {
  // An empty string means success. Each branch reads its words in order, and what it leaves over
  // is caught by the check at the end.
  LineReader r(line);
  uint64_t frame = 0;
  if (!r.Number(frame)) return "expected a frame number first";
  std::string_view kind, word;
  if (!r.Word(kind)) return "expected an event after the frame";

  if (EqualsIgnoringCase(kind, "text")) {  // typed text may hold '#'
    script.Text(frame, std::string(r.Rest()));
    return {};
  }
  // After the text event has returned, so for every other kind '#' starts a comment, even inside a
  // pad's name.
  r.DropComment();
  if (EqualsIgnoringCase(kind, "key")) {
    Key key;
    std::string_view name;
    if (!r.Word(word) || !r.Word(name)) return "expected 'key down|up|press <Key>'";
    if (!ParseKey(name, key)) return Format("unknown key '{0}'", name);
    bool down;
    if (EqualsIgnoringCase(word, "press")) {
      // The count may be left out: "10 key press A" goes down at 10 and up at 11.
      uint64_t frames = 1;
      if (r.HasMore() && !r.Number(frames)) return "expected a number of frames after the key";
      script.KeyPress(frame, key, frames);
    } else if (ParseDownUp(word, down)) {
      down ? script.KeyDown(frame, key) : script.KeyUp(frame, key);
    } else {
      return Format("unknown key action '{0}'", word);
    }
  } else if (EqualsIgnoringCase(kind, "mouse")) {
    if (!r.Word(word)) return "expected a mouse action";
    Vector2 p;
    MouseButton button = MouseButton::Left;
    bool down;
    auto readButton = [&]() -> std::string {
      std::string_view name;
      // A missing name is no error and leaves the button at Left; only a word that names no button
      // is refused.
      if (r.Word(name) && !ParseMouseButton(name, button)) return Format("unknown mouse button '{0}'", name);
      return {};
    };
    if (EqualsIgnoringCase(word, "move")) {
      if (!r.Point(p)) return "expected 'mouse move <x> <y>'";
      script.MouseMove(frame, p);
    } else if (EqualsIgnoringCase(word, "click")) {
      if (!r.Point(p)) return "expected 'mouse click <x> <y> [Button]'";
      if (auto e = readButton(); !e.empty()) return e;
      script.Click(frame, p, button);
    } else if (EqualsIgnoringCase(word, "present") || EqualsIgnoringCase(word, "absent")) {
      script.MousePresent(frame, EqualsIgnoringCase(word, "present"));
    } else if (ParseDownUp(word, down)) {
      if (auto e = readButton(); !e.empty()) return e;
      down ? script.MouseDown(frame, button) : script.MouseUp(frame, button);
    } else {
      return Format("unknown mouse action '{0}'", word);
    }
  } else if (EqualsIgnoringCase(kind, "scroll")) {
    Vector2 d;
    if (!r.Point(d)) return "expected 'scroll <dx> <dy>'";
    script.Scroll(frame, d);
  } else if (EqualsIgnoringCase(kind, "touch")) {
    int64_t finger = 0;
    Vector2 p;
    TouchPhase phase;
    // The phase word is read first but looked up only once the numbers have parsed, so a malformed
    // line reports the expected form before an unknown phase.
    if (!r.Word(word) || !r.Number(finger) || !r.Point(p)) return "expected 'touch <phase> <finger> <x> <y>'";
    if (!ParseTouchPhase(word, phase)) return Format("unknown touch phase '{0}'", word);
    script.TouchAt(frame, finger, phase, p);
  } else if (EqualsIgnoringCase(kind, "pad")) {
    int32_t id = 0;
    if (!r.Word(word) || !r.Number(id)) return "expected 'pad <action> <id> ...'";
    bool down;
    if (EqualsIgnoringCase(word, "connect")) {
      GamepadType type = GamepadType::XboxOne;
      std::string_view typeName;
      // The first word after the id is always taken as the type, so a name can only follow a type.
      // With neither, the pad is an XboxOne with the default name.
      if (r.Word(typeName) && !ParseGamepadType(typeName, type)) return Format("unknown pad type '{0}'", typeName);
      // Takes all that is left, so a name may hold blanks: "0 pad connect 1 DualSense My pad" is
      // named "My pad".
      std::string_view name = Trim(r.Rest());
      script.ConnectGamepad(frame, id, type, name.empty() ? "Scripted Controller" : std::string(name));
    } else if (EqualsIgnoringCase(word, "disconnect")) {
      script.DisconnectGamepad(frame, id);
    } else if (ParseDownUp(word, down)) {
      std::string_view name;
      GamepadButton button;
      if (!r.Word(name)) return "expected a pad button";
      if (!ParseGamepadButton(name, button)) return Format("unknown pad button '{0}'", name);
      down ? script.GamepadButtonDown(frame, id, button) : script.GamepadButtonUp(frame, id, button);
    } else if (EqualsIgnoringCase(word, "axis")) {
      std::string_view name;
      GamepadAxis axis;
      float value = 0;
      if (!r.Word(name)) return "expected a pad axis";
      if (!ParseGamepadAxis(name, axis)) return Format("unknown pad axis '{0}'", name);
      if (!r.Number(value)) return "expected the axis value";
      script.GamepadAxisValue(frame, id, axis, value);
    } else {
      return Format("unknown pad action '{0}'", word);
    }
  } else {
    return Format("unknown event '{0}'", kind);
  }
  // The event is already in `script` by now, so the caller has to discard that script when a
  // reason comes back.
  if (r.HasMore()) return "unexpected words at the end of the line";
  return {};
}

}  // namespace

// Adds to the events already there and goes on after a bad line. The good lines are kept even when
// the result is false, so a caller wanting all or nothing must call Clear itself.
bool ScriptedInput::Parse(std::string_view script, std::string& error, const std::string& file) {
  error.clear();
  std::vector<std::string> errors;
  int lineNumber = 0;
  while (!script.empty()) {
    size_t end = script.find('\n');
    std::string_view line = script.substr(0, end);
    // The last line may lack a newline: find then gives npos, `line` is the whole rest, and all of
    // it is removed, which ends the loop.
    script.remove_prefix(end == std::string_view::npos ? script.size() : end + 1);
    // Counted before blank and comment lines are skipped, so the number in an error matches the
    // line in the file.
    ++lineNumber;
    line = Trim(line);
    if (line.empty() || line.front() == '#') continue;
    // A line's events count only once the whole line has parsed.
    ScriptedInput parsed;
    std::string reason = ParseLine(line, parsed);
    if (reason.empty()) {
      // Goes through Add, not straight into the vector, so that a line with an earlier frame marks
      // the list for sorting.
      for (InputEvent& e : parsed.m_Events) Add(std::move(e));
    } else if (file.empty()) {
      errors.push_back(Format("Input script line {0}: {1}", lineNumber, reason));
    } else {
      errors.push_back(Format("Input script '{0}' line {1}: {2}", file, lineNumber, reason));
    }
  }
  // A file of bad lines says what the first few are and how many more, not a line per line.
  if (!errors.empty()) error = JoinReadErrors(errors, file.empty() ? std::string("Input script") : file);
  return errors.empty();
}

bool ScriptedInput::LoadFile(const std::string& path, std::string& error) {
  // A folder opens as a stream that reads nothing: it would pass for an empty script.
  std::error_code ec;
  // With `ec` passed, a failed lookup returns false instead of throwing and falls through to the
  // checks below.
  if (std::filesystem::is_directory(path, ec)) {
    error = Format("Input script '{0}' is a folder, not a file", path);
    return false;
  }
  // Checked apart from the read, so a missing file gets its own message. Up to Parse, each failure
  // returns with the script's events unchanged.
  if (!std::filesystem::exists(path, ec)) {
    error = Format("Cannot read input script '{0}'", path);
    return false;
  }
  // A device or a pipe would be read for ever (or waited on); a huge file would fill the memory.
  std::string text, why;
  if (!ReadRegularFile(path, kMaxScriptBytes, text, why)) {
    error = Format("Input script '{0}' not read: {1}", path, why);
    return false;
  }
  // The path goes along so that errors name the file as well as the line.
  return Parse(text, error, path);
}

}  // namespace engine
