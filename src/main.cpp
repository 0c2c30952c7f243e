#include "Forms.h"
#include "IniFile.h"
#include "Messages.h"
#include "TBarkodForm1.h"

#include <QApplication>
#include <QFontDatabase>
#include <QLocale>
#include <QScreen>
#include <QStyle>

int main(int argc, char **argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("ZADORUVO"));
    QApplication::setOrganizationName(QStringLiteral("ZADORUVO"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    QApplication::setFont(f);

    const bool ok = guarded([] {
        createForms();
        BarkodForm1->setGeometry(QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, BarkodForm1->size(),
                                                     QApplication::primaryScreen()->availableGeometry()));
        BarkodForm1->show();
    });
    if (!ok) {
        return 0;
    }
    int rc = 0;
    guarded([&] { rc = QApplication::exec(); });
    destroyForms();
    return rc;
}
