// The name that a running test shell claims as the one copy of its user.
#pragma once

#include <string_view>

namespace shell {

inline constexpr std::string_view kSingleCopyName = "QUIVORA";

}  // namespace shell
