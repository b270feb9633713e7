#pragma once
// The text of --help, from which the manual page and the bash completion are made too.

#include <string>

namespace zunvelo::cli {

std::string usageText();

}  // namespace zunvelo::cli
