#pragma once
// CrashReporterClient: what the SDK layer asks of the platform's crash-report client (submission
// endpoint, offline report database, breadcrumbs, attributes, a hook run before each report goes).
// No crash-report client ships for the desktop, so this one keeps its configuration and prepares
// the reports it is handed, and sends nothing.

#include <functional>
#include <map>
#include <string>

class CrashReporterClient {
 public:
  using Attributes = std::map<std::string, std::string>;
  struct Configuration {
    bool enabled = false;
    std::string submissionUrl;
    std::string databasePath;
    bool breadcrumbs = false;
    Attributes attributes;
  };

  explicit CrashReporterClient(Configuration configuration) : m_Configuration(std::move(configuration)) {}
  const Configuration& configuration() const { return m_Configuration; }
  void SetBeforeSend(std::function<void(Attributes&)> hook) { m_BeforeSend = std::move(hook); }
  // The attributes a report carries: the client's, the report's own, then what the hook adds.
  Attributes PrepareReport(const Attributes& reportAttributes) const;

 private:
  Configuration m_Configuration;
  std::function<void(Attributes&)> m_BeforeSend;
};
