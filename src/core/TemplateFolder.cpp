/*
 * Sets up the shop's editable report template folder under the working directory and seeds it from
 * one or more source folders. prepareTemplateFolder creates the target, then walks each source
 * recursively and copies only the files the target lacks, keeping their relative paths. Sources
 * are taken in list order, so for a file found in two sources the first one's copy wins.
 * templateSources supplies the usual list, resources first.
 */
#include "TemplateFolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace zcore {
bool prepareTemplateFolder(const QString &workDir, const QStringList &sources, QString *error) {
    const QString target = QDir(workDir).absoluteFilePath(QString::fromLatin1(kTemplateFolder));
    // mkpath also succeeds when the folder already exists.
    if (!QDir().mkpath(target)) {
        if (error) {
            *error = QStringLiteral("Rapor şablonları klasörü oluşturulamadı: %1")
                         .arg(QDir::toNativeSeparators(target));
        }
        return false;
    }
    QStringList failed;
    for (const QString &source : sources) {
        const QFileInfo src(source);
        // Started from the folder that ships the templates: nothing to copy.
        if (!src.isDir() || src.canonicalFilePath() == QFileInfo(target).canonicalFilePath()) {
            continue;
        }
        QDirIterator it(source, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString from = it.next();
            // The relative path keeps a source's subfolders in the copy, so "a/b.html" lands in
            // FRF/a/b.html.
            const QString rel = QDir(source).relativeFilePath(from);
            const QString to = QDir(target).filePath(rel);
            // Also the reason an earlier source wins: a later source finds the file already
            // copied.
            if (QFileInfo::exists(to)) {
                continue;
            }
            QDir().mkpath(QFileInfo(to).absolutePath());
            if (!QFile::copy(from, to)) {
                failed << QDir::toNativeSeparators(to);
                continue;
            }
            // A copy from the resources is read-only; the shop edits its templates.
            QFile::setPermissions(to, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                          QFileDevice::ReadGroup | QFileDevice::ReadOther);
        }
    }
    // *error is set only when some copy failed, and the result stays true: the folder exists and
    // the other files were copied.
    if (!failed.isEmpty() && error) {
        *error = QStringLiteral("Rapor şablonları kopyalanamadı: %1").arg(failed.join(QStringLiteral(", ")));
    }
    return true;
}

QStringList templateSources() {
    // Resources come first, so their files win over the folder beside the executable.
    return {QStringLiteral(":/") + QString::fromLatin1(kTemplateFolder),
            QCoreApplication::applicationDirPath() + QLatin1Char('/') + QString::fromLatin1(kTemplateFolder)};
}
} // namespace zcore
