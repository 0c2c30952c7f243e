/*
 * Runs the till inside a test with its own working directory and settings file, and with
 * FakeMessages answering every message. The constructor switches the directory, the settings path
 * and the messages, and the destructor stops the till and undoes them in reverse order. start()
 * creates the forms, answers the modal login from a zero timer, and shows the sale form. Unless
 * the test set VardiyaOtomatik itself, it also opens a shift directly in the table.
 */
#include "tillfixture.h"
#include "guitest.h"

#include "Database.h"
#include "Forms.h"
#include "IniFile.h"
#include "Shift.h"
#include "TBarkodForm1.h"
#include "TKasiyer1.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTest>
#include <QTimer>

TillFixture::TillFixture() {
    m_oldCwd = QDir::currentPath();
    // The settings file and any relative paths the till uses then land in m_dir.
    QDir::setCurrent(m_dir.path());
    zcore::setSettingsFilePath(settingsPath());
    setMessages(&msgs);
}

TillFixture::~TillFixture() {
    stop();
    // Undoes the constructor in reverse: messages, settings path, then working directory.
    setMessages(nullptr);
    zcore::setSettingsFilePath(QString());
    QDir::setCurrent(m_oldCwd);
}

QString TillFixture::settingsPath() const {
    return m_dir.filePath(QStringLiteral("zadoruvo.INI"));
}

void TillFixture::create() {
    // createForms() runs only when BarkodForm1 does not exist yet, so repeated calls reuse the
    // same forms.
    if (!BarkodForm1) {
        createForms();
    }
}

void TillFixture::start(const QString &user, const QString &password) {
    create();
    // Zero animation steps so that the login shows at once.
    Kasiyer1->setAnimationSteps(0);
    // The login is modal: answer it once it is up.
    QTimer::singleShot(0, Kasiyer1, [user, password] {
        // The timer fires once the modal login's event loop runs; if the login is not shown by
        // then, nothing is typed.
        if (!Kasiyer1->isVisible()) {
            return;
        }
        child<QComboBox>(Kasiyer1, "cxComboBox1")->setCurrentText(user);
        child<QLineEdit>(Kasiyer1, "cxTextEdit1")->setText(password);
        Kasiyer1->Giris();
    });
    // A test that sets VardiyaOtomatik itself runs its day as it chooses (read before the
    // start, which gives a new demo till the setting).
    const bool ownDay =
        !zcore::settingsFile().readString(QStringLiteral("Param"), QStringLiteral("VardiyaOtomatik"), {}).isEmpty();
    BarkodForm1->FormShow();
    // Sales need an open shift: the till's day is open, as Gün Başı leaves it. Written
    // straight into the table, so that a test reading the audit trail finds only its own
    // rows.
    if (BarkodForm1->started() && !ownDay) {
        const QString till = BarkodForm1->settings.tillCode;
        // A shift already open is left as it is, so no second row is added.
        if (!zday::currentShift(till)) {
            zdb::Database::instance().exec(
                QStringLiteral("INSERT INTO ZADORUVO_VARDIYA (KASA,ACAN,ACILIS,ACILISNAKIT) VALUES "
                               "(:pKasa,:pAcan,GETDATE(),0)"),
                {{QStringLiteral("pKasa"), till}, {QStringLiteral("pAcan"), user}});
        }
    }
}

void TillFixture::stop() {
    destroy();
    zdb::Database::instance().close();
    // database(name, false) fetches the connection without opening it, so that it can be closed
    // and removed.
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

void TillFixture::addProduct(const QString &kod, double price, const QString &name) {
    zdb::Database &db = zdb::Database::instance();
    // Writes the card, a price row (item 2, price number 2) and a barcode "B" + kod with factor 1.
    // For example, kod "7" gives barcode "B7" and the name "ÜRÜN 7".
    db.exec(QStringLiteral("INSERT INTO STKKART (STKKOD, STKCINSI, STKBIRIM, STKGENKDVNO, STKOZKOD2) "
                           "VALUES (:pKod, :pAd, 'ADET', 3, '')"),
            {{QStringLiteral("pKod"), kod}, {QStringLiteral("pAd"), name.isEmpty() ? QStringLiteral("ÜRÜN ") + kod : name}});
    db.exec(QStringLiteral("INSERT INTO STKFIYAT (STKFIYSTKKOD, STKFIYITEMNO, STKFIYNO, STKFIYTUTAR) "
                           "VALUES (:pKod, 2, 2, :pTutar)"),
            {{QStringLiteral("pKod"), kod}, {QStringLiteral("pTutar"), price}});
    db.exec(QStringLiteral("INSERT INTO STKBARKOD (STKBARKOD, STKBARSTKKOD, STKBARFIYTIP, STKBARKATSAYI) "
                           "VALUES (:pBar, :pKod, 2, 1)"),
            {{QStringLiteral("pBar"), QStringLiteral("B") + kod}, {QStringLiteral("pKod"), kod}});
}

void answerApproval(const QString &code, const QString &password) {
    // Registers the answer before the dialog opens; the handler runs when a modal named
    // ApprovalDialog appears.
    whenModal([](QWidget *m) { return m->objectName() == QLatin1String("ApprovalDialog"); },
              [=](QWidget *) {
                  // Code and password are each confirmed with Return, in the order the dialog asks
                  // for them.
                  typeText(code);
                  key(Qt::Key_Return);
                  typeText(password);
                  key(Qt::Key_Return);
              });
}
