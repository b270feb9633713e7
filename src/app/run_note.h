#pragma once
// The "Note" column: which code page a file was read with, why it failed, and how many
// characters the output could not hold.

#include "run/formatting_run.h"

#include <QString>

namespace zunvelo::app {

QString runNote(const run::RunResult& result);

}  // namespace zunvelo::app
