/*
 * Converts text for the clipboard and sets it, in place for a short text and through the global
 * thread pool for a long one. The worker makes and converts the string, then queues a call to the
 * application object, so that the clipboard and `done` are used on the main thread in both cases.
 */
#include "app/clipboard_text.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QMetaObject>
#include <QPointer>
#include <QThreadPool>

namespace zunvelo::app {
namespace {

// Below this many characters the conversion takes less than a frame.
constexpr std::size_t kConvertedInPlace = std::size_t{1} << 20;

void setClipboard(const QString& text, const std::function<void()>& done) {
    QGuiApplication::clipboard()->setText(text);
    if (done) done();
}

}  // namespace

QString clipboardLineEnds(const QString& formatted) {
#ifdef Q_OS_WIN
    return formatted;
#else
    QString text(formatted.size(), Qt::Uninitialized);
    QChar* out = text.data();
    const QChar* const begin = formatted.constData();
    const QChar* const end = begin + formatted.size();
    for (const QChar* in = begin; in != end; ++in) {
        // Only the CR right before an LF goes, so CR CR LF gives CR LF. The check against `end`
        // keeps a final CR from reading past the text.
        if (*in == u'\r' && in + 1 != end && in[1] == u'\n') continue;
        *out++ = *in;
    }
    text.truncate(out - text.constData());
    return text;
#endif
}

void putOnClipboard(QObject* context, std::function<QString()> formatted, std::size_t units,
                    std::function<void()> done) {
    if (units < kConvertedInPlace) {
        setClipboard(clipboardLineEnds(formatted()), done);
        return;
    }
    // The context is looked at only on the window's thread, where it can go.
    QThreadPool::globalInstance()->start([context = QPointer<QObject>(context),
                                          formatted = std::move(formatted),
                                          done = std::move(done)]() mutable {
        QString text = clipboardLineEnds(formatted());
        // Queued to the application object and not to the context, which may already be destroyed
        // when the worker gets here.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(),
            [context = std::move(context), text = std::move(text), done = std::move(done)] {
                if (!context.isNull()) setClipboard(text, done);
            },
            Qt::QueuedConnection);
    });
}

}  // namespace zunvelo::app
