#include "TBelgeTipiForm1.h"

TBelgeTipiForm1::TBelgeTipiForm1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TBelgeTipiForm1"));
    setWindowTitle(QStringLiteral("Belge Tipi Bilgileri"));
    resize(480, 320);
}
