/*
 * Turns a captured exception into log text by rethrowing it and catching it by type.
 */
#include "engine/async/error_text.h"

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

}  // namespace engine
