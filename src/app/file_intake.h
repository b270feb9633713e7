#pragma once
// What an intake takes in: dropped local files that can be read and are not empty.

#include <QString>
#include <QStringList>

#include <filesystem>

class QMimeData;

namespace zunvelo::app {

// The local files a drop carries, whole names in drop order; other URLs are left out.
QStringList localPathsOf(const QMimeData& data);

// A regular file that is not empty and opens for reading. Folders, empty files,
// special files and unreadable files are skipped without a row.
bool isTakeableFile(const QString& path);

// The name as the file system spells it, so non-UTF-8 names still open.
std::filesystem::path toFileSystemPath(const QString& path);
// And back, for a path the run made.
QString fromFileSystemPath(const std::filesystem::path& path);

}  // namespace zunvelo::app
