#pragma once
#include <QDialog>

// Window of a later stage of the till; for now only its frame exists.
class TBelgeTipiForm1 : public QDialog {
    Q_OBJECT
public:
    explicit TBelgeTipiForm1(QWidget *parent = nullptr);
};
