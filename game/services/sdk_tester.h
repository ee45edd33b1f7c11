#pragma once
// SdkTester: the development panel's page of SDK calls. Each action calls the Ostrel SDK layer and
// shows what came back as text (`text`, shortened past kShowPayloadLength characters); the results
// of asynchronous calls arrive through the SDK's response queue on the main thread. The panel that
// draws the buttons calls these.

#include <functional>
#include <string>
#include <vector>

class SdkTester {
 public:
  static constexpr const char* TEST_SLOT_ID = "highscores";
  static constexpr size_t kShowPayloadLength = 200;
  static constexpr size_t kRandomPayloadLength = 768000;
  // The players GetPlayerIdentities asks for: three of the test service and one it does not know.
  static const std::vector<std::string>& TestPlayerIds();

  // The text as shown: past 200 characters, the first 200, " ...(", the full length and ")".
  static std::string Shorten(const std::string& text);

  void ShowOstrelUi();
  void HideOstrelUi();
  void SetLocale();
  void SaveSlot();
  void ReadSlot();
  void DeleteSlot();
  void ResolveConflict();
  void GetSlotIds();
  // Twenty passes of saving a growing score into the test slot and reading it back.
  void SaveReadLoop();
  void GetCurrentPlayer();
  void GetPlayerIdentities();
  void SendInGameEvents();
  // Throws, to exercise the crash reporter (the panel catches it, logs it and hands it on).
  void RaiseException();
  void GetSdkVersion();
  void CheckSupportedFeatures() { Show("TODO"); }
  void SetEditorCurrentProfile() { Show("SetEditorCurrentProfile is not supported on this platform"); }

  const std::string& text() const { return m_Text; }

 private:
  void Show(const std::string& message) { m_Text = Shorten(message); }
  // Shows the text on the main thread, whatever thread the result completed on.
  void ShowLater(std::string message);

  std::string m_Text;
};
