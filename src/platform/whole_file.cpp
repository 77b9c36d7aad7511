// Whole-file writes through QSaveFile.
#include "platform/whole_file.h"

#include <QSaveFile>

namespace trazeline {

// Opens, writes and commits through one QSaveFile, returning its error text at the first step that
// fails.
QString WriteWholeFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        return file.errorString();
    }
    if (file.write(bytes) != bytes.size()) {
        // Copied first, because cancelWriting() replaces the error text with its own.
        const QString reason = file.errorString();
        file.cancelWriting();
        return reason;
    }
    if (!file.commit()) {
        return file.errorString();
    }
    return QString();
}

} // namespace trazeline
