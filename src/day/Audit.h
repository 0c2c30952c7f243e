#pragma once
#include <QDateTime>
#include <QList>
#include <QString>
#include <functional>

namespace zday {

// One row of the audit trail (ZADORUVO_DENETIM).
struct AuditEntry {
    qint64 no = 0;            // given by the database
    QDateTime when;           // given by the database's clock when written
    QString till;             // the till it happened on
    QString user;             // the cashier logged in
    QString approver;         // the manager who approved it, empty when none was needed
    QString action;           // what was done (one of the codes below)
    qint64 refNo = 0;         // the receipt (FATREFNO) it concerns, 0 when none
    QString before, after;    // the values before and after, as the till shows them
    QString note;
};

// The actions the trail records.
namespace action {
inline const QString Giris = QStringLiteral("GIRIS");               // login
inline const QString Cikis = QStringLiteral("CIKIS");               // logout (cashier change)
inline const QString FisIptal = QStringLiteral("FIS_IPTAL");
inline const QString SatirSil = QStringLiteral("SATIR_SIL");
inline const QString FiyatDegistir = QStringLiteral("FIYAT_DEGISTIR");
inline const QString Iade = QStringLiteral("IADE");
inline const QString Degisim = QStringLiteral("DEGISIM");
inline const QString Indirim = QStringLiteral("INDIRIM");
inline const QString Onay = QStringLiteral("ONAY");                 // a manager approved
inline const QString OnayRed = QStringLiteral("ONAY_RED");          // a wrong or unentitled approval
inline const QString IslemSil = QStringLiteral("ISLEM_SIL");
inline const QString Birlestir = QStringLiteral("BIRLESTIR");
inline const QString SetRefNo = QStringLiteral("SET_REFNO");
inline const QString CekmeceAc = QStringLiteral("CEKMECE_AC");
inline const QString VardiyaAc = QStringLiteral("VARDIYA_AC");
inline const QString VardiyaKapat = QStringLiteral("VARDIYA_KAPAT");
inline const QString KasaGiris = QStringLiteral("KASA_GIRIS");
inline const QString KasaCikis = QStringLiteral("KASA_CIKIS");
} // namespace action

// Writes one row; called inside the transaction of the action it records, so that the
// action and its row are there together or not at all. Throws zdb::DbError.
void audit(const AuditEntry &e);

// Runs `write` (may be empty: an action with no other record, a cancel) and writes the
// rows in one write transaction of their own: the action and its rows are there together
// or not at all. Throws zdb::DbError.
void auditedWrite(const QList<AuditEntry> &entries, const std::function<void()> &write = {});

struct AuditFilter {
    QDateTime from, to;  // invalid: open
    QString till, user, action; // empty: any
    qint64 refNo = 0;    // 0: any
};

// A time as a statement binds it to compare with the trail's ZAMAN on either engine.
QVariant auditTime(const QDateTime &t);

// The rows that match, oldest first.
QList<AuditEntry> auditTrail(const AuditFilter &f);

} // namespace zday
