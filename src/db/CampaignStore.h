#pragma once
#include <QSqlDatabase>
#include <QString>

namespace zdb {
// The local campaign store: table Kampanya (Sira, Kampanya, Oran, Fiyat, TusAdi, Kullanici,
// Gorunum) in an SQLite file of the working folder. A new store gets a first row that
// gives no discount (every receipt reset returns to the first row) and two samples.
inline constexpr const char *kCampaignFile = "Kampanya.sqlite";
QSqlDatabase openCampaignStore(const QString &path = QString::fromLatin1(kCampaignFile),
                               const QString &connection = QStringLiteral("kampanya"));
} // namespace zdb
