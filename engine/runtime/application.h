#pragma once
// Application: facts about the running program (platform, folders, playing state) and the
// request to quit, which the frame driver honours at the end of the frame.

#include <string>

namespace engine {

enum class RuntimePlatform { LinuxPlayer, WindowsPlayer, OSXPlayer, Android, IPhonePlayer, Switch, PS4, PS5, XboxOne };

enum class SystemLanguage {
  English,
  French,
  German,
  Spanish,
  Italian,
  Portuguese,
  Russian,
  Japanese,
  Korean,
  ChineseSimplified,
  ChineseTraditional,
  Polish,
  Turkish,
  Dutch,
  Unknown
};

class Application {
 public:
  static bool isPlaying() { return s_IsPlaying; }
  static void SetPlaying(bool playing) { s_IsPlaying = playing; }

  static void Quit() { s_QuitRequested = true; }
  static bool quitRequested() { return s_QuitRequested; }
  static void ClearQuitRequest() { s_QuitRequested = false; }

  static RuntimePlatform platform() { return s_Platform; }
  static void SetPlatform(RuntimePlatform p) { s_Platform = p; }
  static bool isMobilePlatform() {
    return s_Platform == RuntimePlatform::Android || s_Platform == RuntimePlatform::IPhonePlayer;
  }

  // Whether the window has the keyboard focus (always, without a window); the platform sets it.
  static bool isFocused() { return s_IsFocused; }
  static void SetFocused(bool focused) { s_IsFocused = focused; }

  static const std::string& dataPath() { return s_DataPath; }
  static void SetDataPath(std::string path) { s_DataPath = std::move(path); }
  // Where settings and saves go: $XDG_DATA_HOME/paperfold, else ~/.local/share/paperfold.
  static const std::string& persistentDataPath();
  static void SetPersistentDataPath(std::string path) { s_PersistentDataPath = std::move(path); }

  static SystemLanguage systemLanguage() { return s_SystemLanguage; }
  static void SetSystemLanguage(SystemLanguage l) { s_SystemLanguage = l; }
  // Reads LANG/LC_ALL once at start-up.
  static SystemLanguage DetectSystemLanguage();

  static const std::string& version() { return s_Version; }

 private:
  static inline bool s_IsPlaying = false;
  static inline bool s_QuitRequested = false;
  static inline bool s_IsFocused = true;
  static inline RuntimePlatform s_Platform = RuntimePlatform::LinuxPlayer;
  static inline std::string s_DataPath;
  static inline std::string s_PersistentDataPath;
  static inline SystemLanguage s_SystemLanguage = SystemLanguage::English;
  static inline std::string s_Version = "0.1.0";
};

}  // namespace engine
