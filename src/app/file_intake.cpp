#include "app/file_intake.h"

#include <QFile>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace zunvelo::app {

QStringList localPathsOf(const QMimeData& data) {
    QStringList paths;
    for (const QUrl& url : data.urls()) {
        if (url.isLocalFile()) paths.append(url.toLocalFile());
    }
    return paths;
}

bool isTakeableFile(const QString& path) {
    // Size and type come first: opening a pipe or a device for reading could block.
    const QFileInfo info(path);
    if (!info.exists() || info.isDir() || !info.isFile() || info.size() <= 0) return false;
    QFile file(path);
    return file.open(QIODevice::ReadOnly);
}

std::filesystem::path toFileSystemPath(const QString& path) {
    return std::filesystem::path(QFile::encodeName(path).toStdString());
}

QString fromFileSystemPath(const std::filesystem::path& path) {
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
}

}  // namespace zunvelo::app
