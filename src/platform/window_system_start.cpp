// The window system's start: Qt's platform messages held back, and its fatal message replaced by
// one line and an exit.
#include "platform/window_system_start.h"

#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace trazeline {

namespace {

// Puts StartHandler between Qt and the message handler installed before it. While the start lasts,
// qt.qpa messages queue up in held and others go straight through PassOn; Started() ends that
// phase and replays the queue in order, and the destructor does so too if nobody has. A fatal
// message during the start, or a broken X11 connection as long as the handler is installed, ends
// the process with the line that WindowSystemFailureText composes. The state is file-wide, as a Qt
// message handler is a plain function without an object.
struct HeldMessage {
    QtMsgType type;
    // Copies, because the context's char pointers need not outlive the handler call.
    QString category;
    QString file, function;
    int line;
    QString text;
};

QtMessageHandler previousHandler = nullptr;
bool starting = false;
// Non-null only between the constructor and Started(), which frees it.
std::vector<HeldMessage>* held = nullptr;
QString displayName;

/// Qt's word when the display stops answering; Qt (or the X library after it) ends the process
/// with its own messages next.
bool IsBrokenConnection(const QString& text) {
    return text.startsWith(QLatin1String("The X11 connection broke"));
}

[[noreturn]] void EndWithOneLine(const QString& text) {
    const QByteArray line = text.toLocal8Bit();
    std::fprintf(stderr, "%s\n", line.constData());
    // _Exit runs no destructors or atexit handlers and need not flush streams, so the line is
    // flushed here.
    std::fflush(stderr);
    std::_Exit(WindowSystemFailureExit);
}

bool IsPlatformCategory(const char* category) {
    // Compares the first 6 characters, so subcategories such as "qt.qpa.xcb" match too.
    return category && qstrncmp(category, "qt.qpa", 6) == 0;
}

void PassOn(const HeldMessage& message) {
    // The context built below stores bare pointers, so these arrays must live until the handler
    // has returned.
    const QByteArray category = message.category.toUtf8();
    const QByteArray file = message.file.toUtf8();
    const QByteArray function = message.function.toUtf8();
    const QMessageLogContext context(file.isEmpty() ? nullptr : file.constData(), message.line,
                                     function.isEmpty() ? nullptr : function.constData(),
                                     category.isEmpty() ? nullptr : category.constData());
    if (previousHandler) {
        previousHandler(message.type, context, message.text);
    } else {
        std::fprintf(stderr, "%s\n", qPrintable(message.text));
    }
}

void StartHandler(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    // Tested before the starting flag, so it also applies after Started().
    if (IsBrokenConnection(text)) {
        EndWithOneLine(WindowSystemFailureText({text}, text, displayName));
    }
    if (!starting || !held) {
        PassOn({type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
                QString::fromUtf8(context.function), context.line, text});
        return;
    }
    // Comes before the category test: a fatal qt.qpa message would otherwise be queued and never
    // shown.
    if (type == QtFatalMsg) {
        // Qt gives up starting and would abort next: say why in one line and end.
        QStringList platform;
        for (const HeldMessage& message : *held) {
            platform << message.text;
        }
        EndWithOneLine(WindowSystemFailureText(platform, text, displayName));
    }
    if (IsPlatformCategory(context.category)) {
        held->push_back({type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
                         QString::fromUtf8(context.function), context.line, text});
        return;
    }
    PassOn({type, QString::fromUtf8(context.category), QString::fromUtf8(context.file),
            QString::fromUtf8(context.function), context.line, text});
}

} // namespace

QString WindowSystemFailureText(const QStringList& platformMessages, const QString& fatal,
                                const QString& display) {
    const QString advice = QStringLiteral("; start it from a desktop session, or under xvfb-run.");
    const QString noConnection = QStringLiteral("could not connect to display");
    for (const QString& message : platformMessages) {
        if (IsBrokenConnection(message)) {
            const QString name = display.isEmpty() ? qEnvironmentVariable("DISPLAY") : display;
            return QStringLiteral("trazeline: no display available (display \"%1\" does not "
                                  "answer)")
                       .arg(name) +
                   advice;
        }
        const qsizetype at = message.indexOf(noConnection, 0, Qt::CaseInsensitive);
        if (at < 0) {
            continue;
        }
        // The name is whatever follows the phrase: "could not connect to display :9" gives ":9",
        // while nothing after it means no display was named.
        const QString display = message.mid(at + noConnection.size()).trimmed();
        const QString why = display.isEmpty()
                                ? QStringLiteral("DISPLAY is not set")
                                : QStringLiteral("cannot connect to display \"%1\"").arg(display);
        return QStringLiteral("trazeline: no display available (%1)").arg(why) + advice;
    }
    // Another cause (a platform plugin that is missing, say): the first thing Qt said about it.
    QString cause = platformMessages.isEmpty() ? fatal : platformMessages.front();
    // Cut to the first line so that the result stays a single line.
    cause = cause.section(QLatin1Char('\n'), 0, 0).trimmed();
    return QStringLiteral("trazeline: the window system could not be started (%1).").arg(cause);
}

WindowSystemStart::WindowSystemStart(const QString& display) {
    displayName = display;
    held = new std::vector<HeldMessage>;
    starting = true;
    // Installed last, so that StartHandler finds the queue and the flag ready.
    previousHandler = qInstallMessageHandler(StartHandler);
}

void WindowSystemStart::Started() {
    if (!starting) {
        return;
    }
    // Both are reset before the replay, so a message raised during it goes to PassOn and does not
    // grow the vector being walked.
    starting = false;
    std::vector<HeldMessage>* messages = held;
    held = nullptr;
    for (const HeldMessage& message : *messages) {
        PassOn(message);
    }
    delete messages;
}

WindowSystemStart::~WindowSystemStart() {
    // Must precede the reset of previousHandler, which the replay still uses.
    Started();
    qInstallMessageHandler(previousHandler);
    previousHandler = nullptr;
}

} // namespace trazeline
