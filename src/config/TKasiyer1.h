#pragma once
#include <QDialog>

namespace Ui {
class TKasiyer1;
}

// Cashier login: a user code from the salespeople table and its password.
class TKasiyer1 : public QDialog {
    Q_OBJECT
    // The form's controls: private; tests find them by objectName.
    Ui::TKasiyer1 *ui;

public:
    explicit TKasiyer1(QWidget *parent = nullptr);
    ~TKasiyer1() override;

    // True once "Kapat" was pressed: the program ends.
    bool closedByUser() const { return m_kapat; }

    void Giris();
    void refillUsers();
    void toggleKeypad();
    void saveDefaultUser();
    bool keypadOpen() const;

signals:
    // The cashier with this code logged in.
    void loggedIn(const QString &code);

public:
    // Changes the window height in 2-pixel steps (the keypad's slide); tests shorten it.
    void setAnimationSteps(int steps) { m_steps = steps; }

public slots:
    void reject() override; // Esc does not leave the login; only "Kapat" does

protected:
    void showEvent(QShowEvent *e) override;
    bool event(QEvent *e) override;

private:
    QList<QWidget *> keypadButtons() const;
    static constexpr int kClosedHeight = 224;
    static constexpr int kKeypadHeight = 140;
    bool m_kapat = false;
    bool m_skipActivation = false;
    int m_steps = 71;
};
