#pragma once
// UTF-8 from the engine and the run, as the window shows it.

#include <QString>

#include <string_view>

namespace zunvelo::app {

inline QString fromUtf8(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

}  // namespace zunvelo::app
