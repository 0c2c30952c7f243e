/*
 * Routes every message box, question and text prompt through one replaceable Messages object,
 * which shows real Qt dialogs by default. A test can swap in its own implementation, and passing
 * nullptr switches back to the dialogs. guarded() runs an action and turns a thrown UserError,
 * database error or standard exception into a single message shown through the current object.
 */
#include "Messages.h"
#include "Database.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QString appTitle() {
    return QApplication::applicationName();
}

// Default implementation. Each box is parented to the active window, or has no parent when no
// window is active.
class BoxMessages : public Messages {
public:
    void info(const QString &text, const QString &title) override {
        // An empty title falls back to the application name, while question() and confirm() show
        // the title they are given unchanged.
        QMessageBox::information(QApplication::activeWindow(), title.isEmpty() ? appTitle() : title, text);
    }
    void error(const QString &text) override {
        QMessageBox::critical(QApplication::activeWindow(), appTitle(), text);
    }
    bool question(const QString &text, const QString &title) override {
        return QMessageBox::question(QApplication::activeWindow(), title, text,
                                     QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
    }
    void alert(const QString &text) override {
        QMessageBox box(QMessageBox::Warning, appTitle(), text, QMessageBox::Ok, QApplication::activeWindow());
        QFont f = box.font();
        f.setPointSize(18);
        f.setBold(true);
        box.setFont(f);
        box.setStyleSheet(QStringLiteral("QLabel { min-width: 420px; }"));
        box.exec();
    }
    bool confirm(const QString &text, const QString &title) override {
        QMessageBox box(QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                        QApplication::activeWindow());
        // Escape and Enter both answer No, which makes Yes a deliberate choice.
        box.setDefaultButton(QMessageBox::No);
        box.setEscapeButton(QMessageBox::No);
        return box.exec() == QMessageBox::Yes;
    }
    QString input(const QString &title, const QString &prompt, const QString &def) override {
        bool ok = false;
        const QString s =
            QInputDialog::getText(QApplication::activeWindow(), title, prompt, QLineEdit::Normal, def, &ok);
        // Cancelling gives def back, even if the user typed something first.
        return ok ? s : def;
    }
};

BoxMessages g_boxes;
// Never null: setMessages() maps nullptr back to g_boxes.
Messages *g_current = &g_boxes;
} // namespace

Messages &messages() {
    return *g_current;
}
void setMessages(Messages *m) {
    g_current = m ? m : &g_boxes;
}

// Returns true only when the action returned normally. UserError texts are shown as info with the
// default title, and database or standard exceptions as errors.
bool guarded(const std::function<void()> &action) {
    try {
        action();
        return true;
    } catch (const UserError &e) {
        messages().info(e.text);
    } catch (const zdb::DbError &e) {
        messages().error(e.text());
    } catch (const std::exception &e) {
        messages().error(QString::fromUtf8(e.what()));
    }
    return false;
}
