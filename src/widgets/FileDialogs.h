#pragma once
#include <QString>

class QFileDialog;
class QWidget;

// The program's file dialogs. On POSIX systems closing any descriptor of a file drops
// every lock the process holds on that file: a dialog that opened the database or its
// -wal/-shm files to guess their type (icons, the "Type" column) would silently detach
// the till from its database. These dialogs are Qt's own (never the desktop's, which
// reads files too), list a folder by names and file-system data only, and start their
// listing only once that is in place.
namespace filedialogs {
// A dialog ready to be shown: non-native, with an icon provider that never reads a file,
// showing the folder of suggested (relative: the working folder) with its name filled in.
QFileDialog *makeSaveDialog(QWidget *parent, const QString &caption, const QString &suggested,
                            const QString &filter);
// Runs makeSaveDialog modally; the chosen path, empty when cancelled.
QString getSaveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                        const QString &filter);
} // namespace filedialogs
