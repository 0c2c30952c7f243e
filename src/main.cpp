/*
 * Starts the till: it sets up the application, a Turkish locale, the Qt translations, the keyboard
 * handling and the font, then creates the forms and places and shows the main barcode window
 * inside one guarded call. After that it runs the event loop inside another guarded call and
 * destroys the forms once the loop returns.
 */
#include "Forms.h"
#include "IniFile.h"
#include "KeyboardKeeper.h"
#include "Messages.h"
#include "QtTranslations.h"
#include "TBarkodForm1.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontDatabase>
#include <QLocale>
#include <QScreen>
#include <QStyle>

int main(int argc, char **argv) {
    QElapsedTimer startClock;
    startClock.start();
    QApplication app(argc, argv);
    // --startup-time: print the milliseconds from start to the cashier login and quit.
    if (QCoreApplication::arguments().contains(QStringLiteral("--startup-time"))) {
        // The start clock's reference is kept on the application object under this property name,
        // and only when the argument is given.
        app.setProperty("zStartupClock", QVariant::fromValue<qint64>(startClock.msecsSinceReference()));
    }
    QApplication::setApplicationName(QStringLiteral("ZADORUVO"));
    QApplication::setOrganizationName(QStringLiteral("ZADORUVO"));
    QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey));
    installQtTranslations();
    KeyboardKeeper::install();
    QFont f(QStringLiteral("DejaVu Sans"));
    f.setPointSize(10);
    QApplication::setFont(f);

    // When the guarded setup reports failure, the program ends with 0 and never enters the event
    // loop.
    const bool ok = guarded([] {
        createForms();
        BarkodForm1->placeOnScreen(QApplication::primaryScreen()->availableGeometry());
        // The window's last placement, when one was kept.
        const QString geometry = zcore::settingsFile().readString(QStringLiteral("AnaForm1"),
                                                                  QStringLiteral("Geometry"), QString());
        // The stored placement is Base64 text, and it is applied only when the form says it keeps
        // its window.
        if (!geometry.isEmpty() && TBarkodForm1::keepsWindow()) {
            BarkodForm1->restoreGeometry(QByteArray::fromBase64(geometry.toLatin1()));
        }
        BarkodForm1->show();
    });
    if (!ok) {
        return 0;
    }
    int rc = 0;
    guarded([&] { rc = QApplication::exec(); });
    // The forms are destroyed after the loop returns, whatever code it returned.
    destroyForms();
    return rc;
}
