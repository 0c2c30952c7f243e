#include "TFaturaForm1.h"

TFaturaForm1::TFaturaForm1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TFaturaForm1"));
    setWindowTitle(QStringLiteral("Fatura Oluşturma"));
    resize(480, 320);
}
