#pragma once
#include <QString>
#include <QStringList>

namespace zcore {
// The report templates live in "FRF" in the working folder, where the shop edits them.
inline constexpr const char *kTemplateFolder = "FRF";

// Creates <workDir>/FRF when missing and copies into it every file of the source folders
// (the program's resources ":/FRF", the FRF folder beside the executable) that it does
// not hold yet. A file already there is never replaced: it may be the shop's own edit.
// Returns false with *error (Turkish) when the folder cannot be made; a file that cannot
// be copied is named in *error but does not stop the others.
bool prepareTemplateFolder(const QString &workDir, const QStringList &sources, QString *error = nullptr);

// The default sources: the resource prefix and the folder beside the executable.
QStringList templateSources();
} // namespace zcore
