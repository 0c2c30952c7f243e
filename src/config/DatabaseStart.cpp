#include "DatabaseStart.h"

#include "Database.h"
#include "Messages.h"
#include "WaitCursor.h"

void openDatabaseAsking(const zdb::DbConfig &cfg) {
    // Opening can take a while: the first start of a new version builds what it needs
    // (the product search's name index: about half a minute on a million products).
    try {
        WaitCursor wait;
        zdb::Database::instance().open(cfg);
        return;
    } catch (const zdb::MissingDatabase &m) {
        // Asked, never assumed: the day's sales may sit in the files that are left.
        const QString question =
            m.text() + QStringLiteral("\n\nYine de yeni bir demo veritabanı oluşturulsun mu?");
        const QString aside =
            m.leftovers().isEmpty()
                ? QString()
                : QStringLiteral(
                      "\n(Kalan -wal/-shm dosyaları silinmez; adlarına \".eski-<tarih>\" eklenerek "
                      "kenara alınır.)");
        if (!messages().question(question + aside, QStringLiteral("Dikkat"))) {
            throw UserError{QStringLiteral("Hiçbir dosya değiştirilmedi. Veritabanı dosyasını geri yükleyip "
                                           "programı yeniden başlatın.")};
        }
        zdb::setAsideLeftovers(m.leftovers());
    }
    WaitCursor wait;
    zdb::Database::instance().open(cfg, QStringLiteral("."), true);
}
