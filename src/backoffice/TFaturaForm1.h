#pragma once
#include <QDialog>

// Window of a later stage of the till; for now only its frame exists.
class TFaturaForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TFaturaForm1(QWidget *parent = nullptr);
};
