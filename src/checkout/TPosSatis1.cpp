#include "TPosSatis1.h"

TPosSatis1::TPosSatis1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TPosSatis1"));
    setWindowTitle(QStringLiteral("Pos Tahsil"));
    resize(480, 320);
}
