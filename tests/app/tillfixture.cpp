#include "tillfixture.h"
#include "guitest.h"

#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "TBarkodForm1.h"
#include "TKasiyer1.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

TillFixture::TillFixture() {
    m_oldCwd = QDir::currentPath();
    QDir::setCurrent(m_dir.path());
    zcore::setSettingsFilePath(settingsPath());
    setMessages(&msgs);
}

TillFixture::~TillFixture() {
    stop();
    setMessages(nullptr);
    zcore::setSettingsFilePath(QString());
    QDir::setCurrent(m_oldCwd);
}

QString TillFixture::settingsPath() const {
    return m_dir.filePath(QStringLiteral("zadoruvo.INI"));
}

void TillFixture::create() {
    if (!BarkodForm1) {
        createForms();
    }
}

void TillFixture::start(const QString &user, const QString &password) {
    create();
    Kasiyer1->setAnimationSteps(0);
    // The login is modal: answer it once it is up.
    QTimer::singleShot(0, Kasiyer1, [user, password] {
        if (!Kasiyer1->isVisible()) {
            return;
        }
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(user);
        child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setText(password);
        Kasiyer1->Giris();
    });
    BarkodForm1->FormShow();
    // Sales need an open shift. A test about sales gets one at its first sale, as a shop
    // with VardiyaOtomatik=1 does; a test that sets the key itself keeps its choice.
    if (zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("VardiyaOtomatik"), {}).isEmpty()) {
        BarkodForm1->settings.autoShift = true;
    }
}

void TillFixture::stop() {
    destroy();
    zdb::Database::instance().close();
    if (QSqlDatabase::contains(QStringLiteral("kampanya"))) {
        QSqlDatabase::database(QStringLiteral("kampanya"), false).close();
        QSqlDatabase::removeDatabase(QStringLiteral("kampanya"));
    }
}

void TillFixture::destroy() {
    if (BarkodForm1) {
        destroyForms();
    }
}
