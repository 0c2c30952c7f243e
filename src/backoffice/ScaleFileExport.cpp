#include "ScaleFileExport.h"

#include "Messages.h"
#include "ScaleFile.h"
#include "ScaleProducts.h"

#include <QApplication>
#include <QDir>
#include <QSaveFile>

void TeraziDosyasiYaz(const QString &folder) {
    QList<zcore::ScaleProduct> products;
    {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        const bool read = guarded([&] { products = zdb::scaleProducts(); });
        QApplication::restoreOverrideCursor();
        if (!read) {
            return; // the database's message was shown; the old file stays as it was
        }
    }
    const zcore::ScaleFile file = zcore::formatScaleFile(products);
    // Written beside and renamed over the old file at the end, so the scale's software
    // never reads half a file.
    QSaveFile out(QDir(folder).filePath(QString::fromLatin1(zcore::kScaleFileName)));
    if (!out.open(QIODevice::WriteOnly)) {
        messages().info(QStringLiteral("Dosya açılamıyor"));
        return;
    }
    out.write(file.bytes);
    if (!out.commit()) {
        messages().error(QStringLiteral("Dosya yazılamadı: %1").arg(out.errorString()));
        return;
    }
    if (file.leftOut.isEmpty()) {
        messages().info(QStringLiteral("Dosya Oluşturuldu"));
        return;
    }
    // Every code is named up to a screenful; the count is always whole.
    constexpr int kShown = 30;
    QString codes = file.leftOut.mid(0, kShown).join(QStringLiteral(", "));
    if (file.leftOut.size() > kShown) {
        codes += QStringLiteral(" ve %1 ürün daha").arg(file.leftOut.size() - kShown);
    }
    messages().info(
        QStringLiteral("Dosya Oluşturuldu\n\nFiyatı 1.000,00 TL ve üzeri olan %1 ürün terazinin beş "
                       "haneli fiyat alanına sığmadığı için dosyaya yazılmadı: %2")
            .arg(file.leftOut.size())
            .arg(codes));
}
