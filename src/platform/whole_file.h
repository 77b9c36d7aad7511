// Writing a file the user named, as a whole.
#pragma once

#include <QByteArray>
#include <QString>

namespace trazeline {

/// Writes bytes to the named file, creating or replacing it. The old file stays untouched until
/// every byte is written (a temporary file beside it is renamed at the end), so a failed write
/// leaves no half file. Returns an empty text on success, otherwise the reason it failed.
QString WriteWholeFile(const QString& path, const QByteArray& bytes);

} // namespace trazeline
