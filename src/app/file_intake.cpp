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

// Windows names files in UTF-16: through a narrow string, Qt's ANSI code page and the
// standard library's UTF-8 would each read the other's bytes, and a Japanese name breaks.
std::filesystem::path toFileSystemPath(const QString& path) {
#ifdef _WIN32
    return std::filesystem::path(path.toStdWString());
#else
    return std::filesystem::path(QFile::encodeName(path).toStdString());
#endif
}

QString fromFileSystemPath(const std::filesystem::path& path) {
#ifdef _WIN32
    return QString::fromStdWString(path.native());
#else
    return QFile::decodeName(QByteArray::fromStdString(path.string()));
#endif
}

}  // namespace zunvelo::app
