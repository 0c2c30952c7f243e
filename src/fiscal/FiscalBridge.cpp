/*
 * Hands a sale to the fiscal cash register through an external bridge program. SendToFiscalDevice
 * deletes any earlier sale file and builds the sale's lines from the database. It writes the file
 * whole with QSaveFile, then runs the bridge through RunAndCapture and judges the program's
 * captured output. RunAndCapture shows a FiscalWaitDialog while the program runs; the dialog can
 * only close through finish(), which is connected to the process's finished signal. The result
 * pairs success with a message to show.
 */
#include "FiscalBridge.h"

#include "Centre.h"
#include "Database.h"
#include "FiscalLines.h"
#include "IniFile.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProcess>
#include <QSaveFile>
#include <QTimer>
#include <QVBoxLayout>

namespace zfiscal {

// The "Programlar/YazarKasaKoprusu" setting overrides zcore::fiscalProgramName(); a relative value
// is resolved against the current directory, and an absolute one is kept.
QString fiscalProgramPath() {
    const QString set = zcore::settingsFile().readString(QStringLiteral("Programlar"),
                                                         QStringLiteral("YazarKasaKoprusu"), QString());
    return QDir::current().absoluteFilePath(set.trimmed().isEmpty() ? zcore::fiscalProgramName()
                                                                    : set.trimmed());
}

// CustomizeWindowHint with only a title hint gives a title bar without a close button; the dialog
// is application modal so no other window takes input during the wait.
FiscalWaitDialog::FiscalWaitDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_label(new QLabel(this)),
      m_timer(new QTimer(this)) {
    setObjectName(QStringLiteral("FiscalWait"));
    setWindowTitle(QStringLiteral("Yazar Kasa"));
    setWindowModality(Qt::ApplicationModal);
    m_label->setObjectName(QStringLiteral("FiscalWaitLabel"));
    m_label->setAlignment(Qt::AlignCenter);
    QFont f = m_label->font();
    f.setPointSize(14);
    f.setBold(true);
    m_label->setFont(f);
    m_label->setMinimumWidth(360);
    auto *lay = new QVBoxLayout(this);
    lay->setContentsMargins(24, 24, 24, 24);
    lay->addWidget(m_label);
    // The clock starts before the first tick so the label shows 0 seconds straight away.
    m_clock.start();
    tick();
    connect(m_timer, &QTimer::timeout, this, &FiscalWaitDialog::tick);
    // Refreshed every 250 ms; whole seconds are shown, so 1999 ms still reads 1.
    m_timer->start(250);
}

void FiscalWaitDialog::tick() {
    m_label->setText(QStringLiteral("Yazar kasanın yanıtı bekleniyor…\n%1 sn").arg(m_clock.elapsed() / 1000));
}

void FiscalWaitDialog::finish() {
    // Set before accept so that reject() and closeEvent() no longer refuse once the process is
    // done.
    m_finished = true;
    m_timer->stop();
    accept();
}

void FiscalWaitDialog::reject() {
    // Esc does not end the wait: the device may be printing the sale.
    if (m_finished) {
        QDialog::reject();
    }
}

void FiscalWaitDialog::closeEvent(QCloseEvent *e) {
    if (!m_finished) {
        // The window's close request is refused until the process has finished.
        e->ignore();
    }
}

void FiscalWaitDialog::showEvent(QShowEvent *e) {
    QDialog::showEvent(e);
    centreDialog(this);
}

// Output and errors are merged into one channel, and standard input comes from the null device, so
// the program cannot sit waiting for input. waitForStarted(-1) has no time limit; if the start
// fails, `started` stays false and the output empty.
Capture RunAndCapture(const QString &program, const QStringList &args, QWidget *parent) {
    Capture c;
    QProcess p;
    p.setProgram(program);
    p.setArguments(args);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.setStandardInputFile(QProcess::nullDevice());
    p.start(QIODevice::ReadOnly);
    if (!p.waitForStarted(-1)) {
        return c;
    }
    c.started = true;
    // A program that has already exited gets no dialog: its finished signal is already gone, so
    // exec() would never return.
    if (p.state() != QProcess::NotRunning) {
        FiscalWaitDialog wait(parent);
        QObject::connect(&p, &QProcess::finished, &wait, &FiscalWaitDialog::finish);
        wait.exec();
        // A till without a window manager gives the keyboard back to nobody when the
        // window closes: the next scan and F-key must reach the sale screen.
        if (parent) {
            parent->activateWindow();
        }
    }
    c.output = p.readAll();
    return c;
}

zcore::FiscalAnswer SendToFiscalDevice(const zcore::FiscalSale &sale, const zcore::FiscalDevice &device) {
    const QString cannotOpen = QStringLiteral("Dosya Açılamıyor!");
    // The file of an earlier sale must never reach the device as this one's.
    const QString path = QDir::current().absoluteFilePath(zcore::kFiscalFileName);
    // Removal comes first; if the path still exists afterwards, or is a symlink, the sale is
    // refused rather than sent with a stale or foreign file.
    QFile::remove(path);
    const QFileInfo old(path);
    if (old.exists() || old.isSymLink()) {
        return {false, cannotOpen};
    }
    QList<zcore::FiscalLine> lines;
    try {
        lines = zposting::fiscalLines(sale.fisNo);
    } catch (const zdb::DbError &e) {
        return {false, e.text()};
    }
    // Written whole before the bridge starts: it never reads half a file.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        return {false, cannotOpen};
    }
    f.write(zcore::fiscalFile(lines, device.boy));
    if (!f.commit()) {
        return {false, cannotOpen};
    }
    const Capture c = RunAndCapture(fiscalProgramPath(), zcore::fiscalArguments(device, sale),
                                    QApplication::activeWindow());
    if (!c.started) {
        return {false, QStringLiteral("Process başlatılamadı!")};
    }
    // An accepted answer gives success with no message. An empty answer means the program closed
    // without replying; any other answer is returned as the failure message.
    const QString answer = zcore::fiscalAnswer(c.output);
    if (zcore::fiscalAccepted(answer)) {
        return {true, QString()};
    }
    if (answer.isEmpty()) {
        return {false, QStringLiteral("Yazar kasa programı yanıt vermeden kapandı; satış kaydedilmedi.")};
    }
    return {false, answer};
}

} // namespace zfiscal
