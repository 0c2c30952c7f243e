#include "THareketForm1.h"

THareketForm1::THareketForm1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("THareketForm1"));
    setWindowTitle(QStringLiteral("Hareketler"));
    resize(480, 320);
}
