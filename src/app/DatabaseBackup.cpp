/*
 * Copies the open embedded database to a file the user picks, and refuses with a UserError when
 * there is no company file, as on SQL Server. The suggested name is the company file's base name
 * followed by "-yedek-", the time as yyyyMMdd-HHmm and ".sqlite". A cancelled save dialog ends
 * quietly and writes nothing. The wait cursor is restored whether backupTo returns or throws, and
 * the error still reaches the caller.
 */
#include "DatabaseBackup.h"

#include "Database.h"
#include "ReportPreview.h"
#include "Messages.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>

void backupDatabase(QWidget *parent) {
    zdb::Database &db = zdb::Database::instance();
    if (!db.isOpen() || db.companyFile().isEmpty()) {
        throw UserError{QStringLiteral("Yedek yalnız gömülü (SQLite) veritabanından alınır; SQL Server "
                                       "veritabanının yedeğini sunucuda alın.")};
    }
    const QString base = QFileInfo(db.companyFile()).completeBaseName();
    const QString suggested =
        QStringLiteral("%1-yedek-%2.sqlite")
            .arg(base, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmm")));
    const QString path = reports::chooseSavePath(parent, QStringLiteral("Yedekle"), suggested,
                                                 QStringLiteral("SQLite veritabanı (*.sqlite)"));
    if (path.isEmpty()) {
        return;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    qint64 bytes = 0;
    try {
        bytes = db.backupTo(path);
    } catch (...) {
        QApplication::restoreOverrideCursor();
        throw;
    }
    QApplication::restoreOverrideCursor();
    // The size is rounded up to whole kilobytes: 1025 bytes give (1025 + 1023) / 1024 = 2 KB, and
    // 0 bytes give 0 KB.
    messages().info(QStringLiteral("Yedek alındı: %1 (%2 KB)")
                        .arg(QDir::toNativeSeparators(QFileInfo(path).absoluteFilePath()))
                        .arg((bytes + 1023) / 1024),
                    QStringLiteral("Yedekle"));
}
