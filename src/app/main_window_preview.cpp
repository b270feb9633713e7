// The preview beside the rules: it follows every control, shows the file an intake
// formatted last, or one chosen for it alone.
#include "app/file_intake.h"
#include "app/main_window.h"
#include "app/open_dialog.h"
#include "app/preview_panel.h"

#include <QFileInfo>

namespace zunvelo::app {

// The rules the preview computes with are compiled exactly as the next intake compiles
// them: the texts compiled last, then the boxes over them.
void MainWindow::updatePreview() {
    m_preview->setConfiguration(configuration(), m_preferences, boxTexts());
}

// A box the preview could not compile gets the same red frame an intake gives it; its
// message stands under the preview instead of in a box, which would stop the typing.
void MainWindow::markPreviewErrors(const std::vector<engine::PatternError>& errors) {
    framePatternBoxes(errors);
}

void MainWindow::previewLastFormatted() {
    if (m_lastFormattedPath.isEmpty()) return;
    m_preview->setSourceFile(toFileSystemPath(m_lastFormattedPath), m_lastFormattedCodePage,
                             QFileInfo(m_lastFormattedPath).fileName());
    m_lastFormattedPath.clear();
}

void MainWindow::previewFile() {
    if (m_intake->isRunning()) return;  // the list and the preview are the intake's
    OpenDialog dialog(this);
    if (dialog.run() != QDialog::Accepted || dialog.selectedPath().isEmpty()) return;
    const QString path = dialog.selectedPath();
    m_preview->setSourceFile(toFileSystemPath(path), dialog.selectedCodePage(),
                             QFileInfo(path).fileName());
    setPreviewShown(true);
}

}  // namespace zunvelo::app
