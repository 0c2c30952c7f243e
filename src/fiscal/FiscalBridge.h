#pragma once
// Hand-over of a closed cash or card sale to the fiscal bridge program: the file
// "urunler.csv" in the working folder, the program started with an argument list, its
// answer read back. The posting and its undo stay with the checkout.
#include "FiscalFile.h"

#include <QByteArray>
#include <QDialog>
#include <QElapsedTimer>
#include <QString>
#include <QStringList>

class QLabel;
class QTimer;
class QWidget;

namespace zfiscal {

// The bridge program: the path in setting "YazarKasaKoprusu" of section "Programlar"
// (relative to the working folder), else "zovuvi" ("zovuvi.exe" on Windows) in the
// working folder. Always absolute, so that no search path can put another program in
// its place.
QString fiscalProgramPath();

struct Capture {
    bool started = false;
    QByteArray output; // standard output and standard error, as the program wrote them
};

// Runs the program with these arguments, no shell and no standard input, and returns
// what it printed once it has ended. There is no time limit: a sale the device may
// have printed is never given up on a guess. Meanwhile a small modal window shows the
// seconds passed, the till keeps painting, and no other command can start.
Capture RunAndCapture(const QString &program, const QStringList &args, QWidget *parent = nullptr);

// Writes "urunler.csv" for the posted receipt sale.fisNo and runs the bridge. Shows no
// message: the refusal text is in the answer.
zcore::FiscalAnswer SendToFiscalDevice(const zcore::FiscalSale &sale, const zcore::FiscalDevice &device);

// The window shown while the bridge runs; it closes only when the bridge has ended.
class FiscalWaitDialog : public QDialog {
    Q_OBJECT
public:
    explicit FiscalWaitDialog(QWidget *parent = nullptr);
    void finish();
    QLabel *label() const { return m_label; }

public slots:
    void reject() override;

protected:
    void closeEvent(QCloseEvent *e) override;
    void showEvent(QShowEvent *e) override;

private:
    void tick();
    QLabel *m_label;
    QTimer *m_timer;
    QElapsedTimer m_clock;
    bool m_finished = false;
};

} // namespace zfiscal
