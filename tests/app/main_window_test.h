#pragma once

#include <QObject>

namespace zunvelo::app::testing {

class MainWindowTest : public QObject {
    Q_OBJECT
private slots:
    void firstStartShowsTheDefaults();
    void storedValuesAreLoaded_data();
    void storedValuesAreLoaded();
    void savedSettingsThatCannotBeUsedAreToldOnceAtStart_data();
    void savedSettingsThatCannotBeUsedAreToldOnceAtStart();
    void everyWayOfClosingSavesTheSameValues_data();
    void everyWayOfClosingSavesTheSameValues();
    void theSavedPatternIsTheRulesText();
    void aTypedPatternThatDidNotCompileComesBackAtTheNextStart_data();
    void aTypedPatternThatDidNotCompileComesBackAtTheNextStart();
    void controlsKeepTheirOrderAndTabOrder();
};

}  // namespace zunvelo::app::testing
