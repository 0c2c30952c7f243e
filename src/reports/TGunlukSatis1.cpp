#include "TGunlukSatis1.h"

TGunlukSatis1::TGunlukSatis1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TGunlukSatis1"));
    setWindowTitle(QStringLiteral("Günlük Satışlar"));
    resize(480, 320);
}
