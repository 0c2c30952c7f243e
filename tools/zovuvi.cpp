// zovuvi: a stand-in for the fiscal bridge program, for demos and tests. It is started
// by the till as the real one is (IP PORT CIHAZ payment invoice-flag invoice-kind
// taxpayer-kind document-no tax-no, in the till's working folder), reads urunler.csv
// there as the device's program would, checks its format, appends what it got to
// zovuvi.log beside itself, and answers:
//   - a format or argument fault: a text naming it (the till takes it as a refusal);
//   - else the text of ZOVUVI_YANIT, or of the file zovuvi.yanit beside itself;
//   - else "SatisYapildi" (the sale is registered).
// ZOVUVI_HATA / zovuvi.hata: a text written to standard error first.
// ZOVUVI_BEKLE / zovuvi.bekle: seconds to wait before answering (a slow printer).
#include "Cp1254.h"
#include "FiscalFile.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QThread>
#include <cstdio>
#include <optional>

namespace {

QString besideMe(const QString &name) {
    return QDir(QCoreApplication::applicationDirPath()).filePath(name);
}

// The setting from the environment, else from the file beside the program (an empty
// one included); nothing when neither is there.
std::optional<QByteArray> option(const char *env, const QString &file) {
    if (qEnvironmentVariableIsSet(env)) {
        return qgetenv(env);
    }
    QFile f(besideMe(file));
    if (f.open(QIODevice::ReadOnly)) {
        return f.readAll();
    }
    return std::nullopt;
}

bool matches(const QString &pattern, const QString &text) {
    return QRegularExpression(QRegularExpression::anchoredPattern(pattern)).match(text).hasMatch();
}

QString checkArguments(const QStringList &a) {
    if (a.size() != 9) {
        return QStringLiteral("Parametre sayisi hatali: %1 (9 olmali)").arg(a.size());
    }
    const QString &odeme = a[3], &flag = a[4], &tur = a[5], &mukellef = a[6], &vergi = a[8];
    if (odeme != QLatin1String("0") && odeme != QLatin1String("1")) {
        return QStringLiteral("Odeme tipi hatali: ") + odeme;
    }
    if (flag == QLatin1String("0")) {
        if (tur != QLatin1String("0") || mukellef != QLatin1String("0") || a[7] != QLatin1String("0") ||
            vergi != QLatin1String("0")) {
            return QStringLiteral("Fis icin fatura bilgisi verilmis");
        }
        return QString();
    }
    if (flag != QLatin1String("1")) {
        return QStringLiteral("Fatura bayragi hatali: ") + flag;
    }
    if (tur != QLatin1String("1") && tur != QLatin1String("2")) {
        return QStringLiteral("Fatura tipi hatali: ") + tur;
    }
    const QString expected = vergi.size() == 11 ? QStringLiteral("0") : QStringLiteral("1");
    if ((vergi.size() != 10 && vergi.size() != 11) || mukellef != expected) {
        return QStringLiteral("Vergi/Kimlik No hatali: ") + vergi;
    }
    return QString();
}

// The file as the device's program reads it; the lines decoded, or why it cannot.
QString checkFile(const QByteArray &bytes, QStringList *lines) {
    static const char unassigned[] = {'\x81', '\x8D', '\x8E', '\x8F', '\x90', '\x9D', '\x9E'};
    for (char c : unassigned) {
        if (bytes.contains(c)) {
            return QStringLiteral("Kod sayfasi 1254 olmayan bayt");
        }
    }
    if (!bytes.endsWith("\r\n")) {
        return QStringLiteral("Son satir CR LF ile bitmiyor");
    }
    const QList<QByteArray> raw = bytes.left(bytes.size() - 2).split('\n');
    for (int i = 0; i < raw.size(); ++i) {
        const bool last = i == raw.size() - 1;
        const QByteArray &r = raw[i];
        if ((!last && !r.endsWith('\r')) || r.left(r.size() - (last ? 0 : 1)).contains('\r')) {
            return QStringLiteral("Satir %1: satir sonu CR LF degil").arg(i + 1);
        }
        lines->append(zcore::fromCp1254(last ? r : r.left(r.size() - 1)));
    }
    if (lines->first() != zcore::kFiscalHeader) {
        return QStringLiteral("Baslik satiri hatali");
    }
    static const QString turkish = QStringLiteral("İŞÖĞÜÇşöğüçı");
    for (int i = 1; i < lines->size(); ++i) {
        const QStringList f = lines->at(i).split(QLatin1Char(','));
        const QString where = QStringLiteral("Satir %1: ").arg(i + 1);
        if (f.size() != 7) {
            return where + QStringLiteral("%1 alan (7 olmali)").arg(f.size());
        }
        for (const QChar ch : f[0]) {
            if (turkish.contains(ch)) {
                return where + QStringLiteral("ADI icinde Turkce harf");
            }
        }
        const QString whole = QStringLiteral("-?(0|[1-9][0-9]*)");
        if (!matches(whole, f[1]) || !matches(whole, f[2]) || !matches(whole, f[4])) {
            return where + QStringLiteral("FIYAT, MIKTAR veya ISKTUTAR tam sayi degil");
        }
        if (!matches(QStringLiteral("-?[0-9]+(\\.[0-9]+)?"), f[3])) {
            return where + QStringLiteral("ISKYUZDE sayi degil");
        }
        if (!matches(QStringLiteral("[0-9]*"), f[5]) || !matches(QStringLiteral("[0-9]*"), f[6])) {
            return where + QStringLiteral("DEPARTMAN veya BIRIMID sayi degil");
        }
    }
    return QString();
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    QStringList lines;
    QString fault = checkArguments(args);
    if (fault.isEmpty()) {
        QFile f(QDir::current().filePath(zcore::kFiscalFileName));
        fault = f.open(QIODevice::ReadOnly) ? checkFile(f.readAll(), &lines)
                                            : QStringLiteral("urunler.csv okunamadi");
    }
    QByteArray answer;
    if (!fault.isEmpty()) {
        answer = fault.toUtf8() + "\r\n";
    } else {
        answer = option("ZOVUVI_YANIT", QStringLiteral("zovuvi.yanit")).value_or("SatisYapildi\r\n");
    }

    QFile log(besideMe(QStringLiteral("zovuvi.log")));
    if (log.open(QIODevice::WriteOnly | QIODevice::Append)) {
        QString text = QDateTime::currentDateTime().toString(Qt::ISODate) + QLatin1Char('\n');
        text += QStringLiteral("args: ") + args.join(QLatin1Char(' ')) + QLatin1Char('\n');
        for (const QString &l : lines) {
            text += QStringLiteral("  ") + l + QLatin1Char('\n');
        }
        text += QStringLiteral("answer: ") + zcore::decodeTextFile(answer).trimmed() + QStringLiteral("\n\n");
        log.write(text.toUtf8());
    }

    const QByteArray err = option("ZOVUVI_HATA", QStringLiteral("zovuvi.hata")).value_or(QByteArray());
    std::fwrite(err.constData(), 1, size_t(err.size()), stderr);
    std::fflush(stderr);
    const double wait =
        QString::fromUtf8(option("ZOVUVI_BEKLE", QStringLiteral("zovuvi.bekle")).value_or("0"))
            .trimmed()
            .toDouble();
    if (wait > 0) {
        QThread::msleep(static_cast<unsigned long>(wait * 1000));
    }
    std::fwrite(answer.constData(), 1, size_t(answer.size()), stdout);
    std::fflush(stdout);
    return 0;
}
