#pragma once
#include "fakemessages.h"

#include <QString>
#include <QTemporaryDir>

// A till in a working folder of its own: settings file, DBConfig.INI, the embedded demo
// database and the campaign store all live in a temporary folder.
class TillFixture {
public:
    TillFixture();
    ~TillFixture();
    QString dir() const { return m_dir.path(); }
    QString settingsPath() const;
    // Creates the windows (the main window reads the settings file here).
    void create();
    // Runs the start-up; answers the cashier login with user/password when given.
    void start(const QString &user = QStringLiteral("KASIYER1"),
               const QString &password = QStringLiteral("1234"));
    void destroy();
    // Ends this till's run as the program ends it: windows gone, connections closed.
    void stop();
    FakeMessages msgs;
    // A product named name ("ÜRÜN kod" when empty), VAT section 3, with this sale price and
    // the barcode "B" + kod.
    static void addProduct(const QString &kod, double price, const QString &name = {});

private:
    QTemporaryDir m_dir;
    QString m_oldCwd;
};

// Answers the manager approval dialog by keys when it comes up: the code, Enter, the
// password, Enter.
void answerApproval(const QString &code, const QString &password);
