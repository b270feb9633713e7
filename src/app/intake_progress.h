#pragma once
// The row that shows a long intake: files done, the share of the current file and a
// Cancel button. It lies over the bottom of the result list, follows it when the list
// moves or grows, and shows only once the intake has taken half a second.

#include <QElapsedTimer>
#include <QTimer>
#include <QWidget>

#include <atomic>

class QLabel;
class QProgressBar;
class QPushButton;

namespace zunvelo::app {

class IntakeProgress : public QWidget {
    Q_OBJECT
public:
    // `anchor` is the widget the row lies over; the row is its sibling.
    explicit IntakeProgress(QWidget* anchor);

    // An intake of `fileCount` files begins; the row stays hidden for its first half second.
    void begin(int fileCount);
    void setFilesDone(int done);
    // The share (0 to 1) of the current file; safe from the thread that runs the file.
    void setFileShare(double share) { m_fileShare.store(share, std::memory_order_relaxed); }
    // Cancel was asked for: the button has done its part.
    void showCancelling();
    void end();

    static constexpr int kShowAfterMs = 500;

signals:
    void cancelRequested();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void refresh();
    void followAnchor();

    QWidget* m_anchor;
    QLabel* m_filesLabel;
    QProgressBar* m_fileBar;
    QPushButton* m_cancelButton;
    QTimer m_refreshTimer;
    QElapsedTimer m_sinceBegin;
    int m_fileCount = 0;
    int m_filesDone = 0;
    std::atomic<double> m_fileShare{0};
};

}  // namespace zunvelo::app
