#include "FileDialogs.h"

#include <QAbstractFileIconProvider>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStyle>

namespace {
// Icons and type names from the name and the file system's data alone. Qt's own provider
// asks the MIME database, which opens a file whose name does not settle its type.
class NameOnlyIconProvider : public QAbstractFileIconProvider {
public:
    QIcon icon(IconType type) const override {
        switch (type) {
        case Folder:
            return QApplication::style()->standardIcon(QStyle::SP_DirIcon);
        case Drive:
            return QApplication::style()->standardIcon(QStyle::SP_DriveHDIcon);
        case Computer:
            return QApplication::style()->standardIcon(QStyle::SP_ComputerIcon);
        case Desktop:
            return QApplication::style()->standardIcon(QStyle::SP_DesktopIcon);
        case Trashcan:
            return QApplication::style()->standardIcon(QStyle::SP_TrashIcon);
        case Network:
            return QApplication::style()->standardIcon(QStyle::SP_DriveNetIcon);
        case File:
            break;
        }
        return QApplication::style()->standardIcon(QStyle::SP_FileIcon);
    }
    QIcon icon(const QFileInfo &info) const override { return icon(info.isDir() ? Folder : File); }
    QString type(const QFileInfo &info) const override {
        if (info.isDir()) {
            return QStringLiteral("Klasör");
        }
        const QString suffix = info.suffix();
        return suffix.isEmpty() ? QStringLiteral("Dosya")
                                : QStringLiteral("%1 dosyası").arg(suffix.toUpper());
    }
};

NameOnlyIconProvider &provider() {
    static NameOnlyIconProvider p;
    return p;
}
} // namespace

namespace filedialogs {
QFileDialog *makeSaveDialog(QWidget *parent, const QString &caption, const QString &suggested,
                            const QString &filter) {
    const QFileInfo target(QDir::current(), suggested);
    // Built on the file system's root, which holds no file of the till: the folder that
    // matters is listed only after the icon provider is in place (the dialog starts
    // listing its first folder on a thread as soon as it is made).
    auto *d = new QFileDialog(parent, caption, QDir::rootPath(), filter);
    d->setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontUseCustomDirectoryIcons |
                  QFileDialog::DontResolveSymlinks);
    d->setIconProvider(&provider());
    d->setAcceptMode(QFileDialog::AcceptSave);
    d->setFileMode(QFileDialog::AnyFile);
    d->setObjectName(QStringLiteral("KaydetDialog"));
    d->setDirectory(target.absolutePath());
    d->selectFile(target.fileName());
    return d;
}

QString getSaveFileName(QWidget *parent, const QString &caption, const QString &suggested,
                        const QString &filter) {
    QFileDialog *d = makeSaveDialog(parent, caption, suggested, filter);
    QString chosen;
    if (d->exec() == QDialog::Accepted && !d->selectedFiles().isEmpty()) {
        chosen = d->selectedFiles().constFirst();
    }
    delete d;
    return chosen;
}
} // namespace filedialogs
