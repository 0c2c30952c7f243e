#pragma once
#include <QDialog>

// Window of a later stage of the till; for now only its frame exists.
class TGunlukSatis1 : public QDialog {
    Q_OBJECT
public:
    explicit TGunlukSatis1(QWidget *parent = nullptr);
};
