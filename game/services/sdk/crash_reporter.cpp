/*
 * Works on a copy: the report's value replaces the client's for a shared key, before the hook
 * runs.
 */
#include "game/services/sdk/crash_reporter.h"

CrashReporterClient::Attributes CrashReporterClient::PrepareReport(const Attributes& reportAttributes) const {
  Attributes out = m_Configuration.attributes;
  for (const auto& [key, value] : reportAttributes) out[key] = value;
  if (m_BeforeSend) m_BeforeSend(out);
  return out;
}
