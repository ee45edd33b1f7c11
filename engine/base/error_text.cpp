#include "engine/base/error_text.h"

#include "engine/base/log.h"

namespace engine {

std::string ErrorText(std::exception_ptr error) {
  if (!error) return "no error";
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

void ReportUnhandledError(std::string_view where, std::exception_ptr error) noexcept {
  try {
    Log::Error("Unhandled error in {0}: {1}", where, ErrorText(error));
  } catch (...) {
    // A log sink that throws cannot be told about it.
  }
}

}  // namespace engine
