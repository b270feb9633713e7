#include "app/file_intake.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zunvelo::app {

QStringList localPathsOf(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

bool isTakeableFile(const QString& path) {
    // Size and type come first: opening a pipe or a device for reading could block.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir() || !info.isFile() || info.size() <= 0)
        return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

std::optional<int> codePageOfSelection(const QString& selectionText) {
    const qsizetype colon = selectionText.indexOf(u':');
    if (colon <= 0)
        return std::nullopt;
    bool ok = false;
    const int codePage = selectionText.left(colon).trimmed().toInt(&ok);
    if (!ok)
        return std::nullopt;
    return codePage;
}

std::filesystem::path toFileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

}  // namespace zunvelo::app
