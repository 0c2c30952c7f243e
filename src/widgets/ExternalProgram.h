#pragma once
#include <QString>

// Starts the program set under key in section "Programlar" of the settings file (def when
// none is set), without waiting for it. One that cannot be started is a message naming
// it (what: "Hesap makinesi") and the setting that changes it.
void startConfiguredProgram(const QString &key, const QString &def, const QString &what);
