/*
 * Reads a program path from the settings file and starts it detached with no arguments. A failed
 * start shows an information message naming the program and its setting.
 */
#include "ExternalProgram.h"

#include "IniFile.h"
#include "Messages.h"

#include <QProcess>

void startConfiguredProgram(const QString &key, const QString &def, const QString &what) {
    const QString prog = zcore::settingsFile().readString(QStringLiteral("Programlar"), key, def);
    if (!QProcess::startDetached(prog, {})) {
        messages().info(QStringLiteral("%1 başlatılamadı: '%2' bulunamadı ya da çalıştırılamıyor.\n"
                                       "Ayar dosyasında [Programlar] %3 ile değiştirilebilir.")
                            .arg(what, prog, key));
    }
}
