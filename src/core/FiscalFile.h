#pragma once
// What the till hands the fiscal bridge program: the file "urunler.csv" (code page 1254,
// CR LF, no quoting), the bridge's argument list and the check of its answer. Plain
// functions, so that the bytes the device's program reads are tested byte for byte.
#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

namespace zcore {

// The device: passed on to the bridge as they stand in section INPOS.
struct FiscalDevice {
    QString ip, port, cihaz;
    int boy = 100; // longest product name the device takes
};

// What the fiscal device is handed for a cash or card sale.
struct FiscalSale {
    int fisNo = 0;                              // the pending receipt number
    QString odeme = QStringLiteral("1");        // "1" cash, "0" card
    QString faturaFlag = QStringLiteral("0");   // "1" in document mode "FATURA", else "0"
    QString faturaTuru = QStringLiteral("0");   // "1" e-invoice, "2" e-archive, "0" for a receipt
    QString mukellefTuru = QStringLiteral("0"); // "0" identity number, "1" tax number
    QString belgeNo = QStringLiteral("0");
    QString vergiNo = QStringLiteral("0");
};

// The device's verdict on a sale. message: what the cashier is told of a refusal (the
// bridge's own text, or the till's when the bridge could not be asked).
struct FiscalAnswer {
    bool accepted = false;
    QString message;
};

// One invoice line as the file needs it.
struct FiscalLine {
    QString ad;          // FATHARSTKCINS
    double fiyat = 0;    // FATHARFIYAT
    double miktar = 0;   // FATHARMIKTAR
    double iskYuzde = 0; // FATHARISKYUZ1
    double iskTutar = 0; // FATHARISKYTUT1
    QString departman;   // STKGENKDVNO of the product; empty without a product card
    QString birimId;     // row number of the unit; empty when the unit is unknown
};

inline const QString kFiscalFileName = QStringLiteral("urunler.csv");
inline const QString kFiscalHeader = QStringLiteral("ADI,FIYAT,MIKTAR,ISKYUZDE,ISKTUTAR,DEPARTMAN,BIRIMID");
inline const QString kFiscalAccepted = QStringLiteral("SatisYapildi");

// Commas (each with the character after it) become a full stop, blanks and control
// characters are trimmed, Turkish letters lose their marks; then cut to boy characters.
QString fiscalName(const QString &name, int boy);
// An amount in hundredths (decimals 2) or a quantity in thousandths (decimals 3) as a
// whole number without leading zeros: 12,50 -> "1250". Large and negative amounts are
// written in full ("123456789", "-500"): cutting them would hand the device a wrong sum.
QString fiscalAmount(double value, int decimals);
// The discount rate as a number with a full stop ("4.5"): a comma would split the line.
QString fiscalRate(double rate);
// One line of the file, without its line end.
QString fiscalLineText(const FiscalLine &line, int boy);
// The whole file: header and lines, each ended by CR LF, in code page 1254.
QByteArray fiscalFile(const QList<FiscalLine> &lines, int boy);

// The bridge's arguments: IP, PORT, CIHAZ, then payment, invoice flag, invoice kind,
// taxpayer kind, document number and tax or identity number. Each is one argument as it
// stands: a blank in a setting or a typed number cannot shift the ones after it.
QStringList fiscalArguments(const FiscalDevice &device, const FiscalSale &sale);
// "zovuvi.exe" on Windows, "zovuvi" elsewhere.
QString fiscalProgramName();

// The bridge's output as text (UTF-8 when valid, else code page 1254), trimmed of
// blanks, line ends and control characters.
QString fiscalAnswer(const QByteArray &output);
// The device registered the sale: the trimmed answer is exactly "SatisYapildi".
bool fiscalAccepted(const QString &answer);

// Trims characters up to the blank from both ends (blanks, tabs, CR, LF, NUL...).
QString trimControl(const QString &s);

} // namespace zcore
