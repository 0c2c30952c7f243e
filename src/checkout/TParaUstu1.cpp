#include "TParaUstu1.h"

TParaUstu1::TParaUstu1(QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TParaUstu1"));
    setWindowTitle(QStringLiteral("Para Üstü"));
    resize(480, 320);
}
