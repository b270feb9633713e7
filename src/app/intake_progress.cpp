/*
 * Lays a progress row over its anchor widget and updates it by polling. begin resets the counts
 * and starts the timer; each tick copies them to the label and the bar, and shows the row once
 * enough time has passed. The thread that runs a file only stores its share in an atomic; the
 * widgets and other fields stay with the window's thread. end stops the timer and hides the row
 * until the next begin.
 */
#include "app/intake_progress.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>

namespace zunvelo::app {
namespace {

// Often enough to look smooth, seldom enough to cost nothing beside a run.
constexpr int kRefreshMs = 100;
constexpr int kBarSteps = 1000;

}  // namespace

IntakeProgress::IntakeProgress(QWidget* anchor)
    : QWidget(anchor->parentWidget()),
      m_anchor(anchor),
      m_filesLabel(new QLabel(this)),
      m_fileBar(new QProgressBar(this)),
      m_cancelButton(new QPushButton(tr("キャンセル"), this)) {
    setObjectName(QStringLiteral("intakeProgress"));
    m_filesLabel->setObjectName(QStringLiteral("intakeFilesLabel"));
    m_fileBar->setObjectName(QStringLiteral("intakeFileBar"));
    m_cancelButton->setObjectName(QStringLiteral("intakeCancelButton"));
    m_fileBar->setRange(0, kBarSteps);
    // The button must not take Enter, which is the window's OK command.
    m_cancelButton->setAutoDefault(false);
    m_cancelButton->setFocusPolicy(Qt::NoFocus);
    setAutoFillBackground(true);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->addWidget(m_filesLabel);
    layout->addWidget(m_fileBar, 1);
    layout->addWidget(m_cancelButton);

    connect(m_cancelButton, &QPushButton::clicked, this, &IntakeProgress::cancelRequested);
    connect(&m_refreshTimer, &QTimer::timeout, this, &IntakeProgress::refresh);
    m_refreshTimer.setInterval(kRefreshMs);
    m_anchor->installEventFilter(this);
    hide();
}

void IntakeProgress::begin(int fileCount) {
    m_fileCount = fileCount;
    m_filesDone = 0;
    m_fileShare.store(0, std::memory_order_relaxed);
    m_cancelButton->setEnabled(true);
    m_sinceBegin.start();
    m_refreshTimer.start();
    refresh();
}

void IntakeProgress::setFilesDone(int done) {
    m_filesDone = done;
    // The stored share is that of the file just done; without the reset the next file would start
    // with a full bar.
    m_fileShare.store(0, std::memory_order_relaxed);
}

void IntakeProgress::showCancelling() { m_cancelButton->setEnabled(false); }

void IntakeProgress::end() {
    m_refreshTimer.stop();
    hide();
}

void IntakeProgress::refresh() {
    m_filesLabel->setText(tr("整形したファイル：%1 / %2").arg(m_filesDone).arg(m_fileCount));
    // Relaxed order is enough, as the share stands alone and announces no other data. The cast
    // drops the fraction: 0.4567 shows as 456 of 1000.
    m_fileBar->setValue(static_cast<int>(m_fileShare.load(std::memory_order_relaxed) * kBarSteps));
    if (isHidden() && m_sinceBegin.elapsed() >= kShowAfterMs) {
        followAnchor();
        show();
        raise();
    }
}

void IntakeProgress::followAnchor() {
    const QRect area = m_anchor->geometry();
    const int height = std::min(sizeHint().height(), area.height());
    // QRect::bottom() is top + height - 1, hence the + 1. A list at top 10, 200 high, with a row
    // of 30 gives 209 + 1 - 30 = 180, so both end at 209.
    setGeometry(area.left(), area.bottom() + 1 - height, area.width(), height);
}

bool IntakeProgress::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_anchor && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
        followAnchor();
    // The event is only observed here; passing on the base result lets the anchor still handle it.
    return QWidget::eventFilter(watched, event);
}

}  // namespace zunvelo::app
