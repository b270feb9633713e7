/*
 * Declares the one slot Qt Test runs for the intake runner.
 */
#pragma once

#include <QObject>

namespace zunvelo::app::testing {

class IntakeRunnerTest : public QObject {
    Q_OBJECT
private slots:
    void whatArrivesWhileAFileRunsIsRefusedOrWaits();
};

}  // namespace zunvelo::app::testing
