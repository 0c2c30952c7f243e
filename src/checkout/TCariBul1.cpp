#include "TCariBul1.h"

TCariBul1::TCariBul1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TCariBul1"));
    setWindowTitle(QStringLiteral("Cari Bul"));
    resize(480, 320);
}
