#pragma once
// ErrorText: what an escaped exception says, for the "unhandled error" messages.

#include <exception>
#include <string>

namespace engine {

std::string ErrorText(std::exception_ptr error);

}  // namespace engine
