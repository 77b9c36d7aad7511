// The port list: which device "COM n" stands for at the moment of connecting.
#include "platform/port_list.h"

#include "platform/virtual_ports.h"

#include <QDir>
#include <QFileInfo>
#include <QSerialPortInfo>
#include <algorithm>

namespace trazeline {

namespace {

/// The run of digits starting at `from`, without its leading zeros (a lone zero stays).
QStringView DigitRun(const QString& text, qsizetype from, qsizetype& end) {
    end = from;
    while (end < text.size() && text[end].isDigit()) {
        ++end;
    }
    // Stopping one short of the end keeps the last digit even when it is a zero: "007" gives "7"
    // and "000" gives "0". The caller's end still lies past the whole run, zeros included.
    qsizetype first = from;
    while (first + 1 < end && text[first] == u'0') {
        ++first;
    }
    return QStringView(text).mid(first, end - first);
}

QList<PortDevice> VirtualPorts() {
    const QDir folder(VirtualPortFolder());
    // The System filter matters: without it, links to device nodes and dangling links would be
    // left out of the listing.
    QStringList names =
        folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    // Position in the list decides the port number, so directory order will not do. This is plain
    // character order, unlike that of the system ports: "sim10" comes before "sim2".
    std::sort(names.begin(), names.end());
    QList<PortDevice> ports;
    for (const QString& name : names) {
        const QFileInfo link(folder.filePath(name));
        if (!link.isSymLink()) {
            continue;
        }
        // The device itself is opened, so that its lock is shared with any other name for it.
        const QString target = link.canonicalFilePath();
        if (target.isEmpty()) {
            continue; // points nowhere: its simulator has ended
        }
        // The link serves as the stable name because a restarted simulator may get another
        // pseudo-terminal, while its link can keep the same path.
        ports.push_back({target, QStringLiteral("%1 (virtual port \"%2\")").arg(target, name),
                         link.absoluteFilePath()});
    }
    return ports;
}

QList<PortDevice> SystemPorts() {
    QList<QSerialPortInfo> infos = QSerialPortInfo::availablePorts();
    std::sort(infos.begin(), infos.end(), [](const QSerialPortInfo& a, const QSerialPortInfo& b) {
        return NaturalNameLess(a.portName(), b.portName());
    });
    QList<PortDevice> ports;
    for (const QSerialPortInfo& info : infos) {
        QStringList words;
        for (const QString& word : {info.description(), info.manufacturer()}) {
            // Skips empty texts and a manufacturer that merely repeats the description.
            if (!word.isEmpty() && !words.contains(word)) {
                words.push_back(word);
            }
        }
        QString description = info.systemLocation();
        if (!words.isEmpty()) {
            description += QStringLiteral(" (%1)").arg(words.join(QStringLiteral(", ")));
        }
        ports.push_back(
            {info.systemLocation(), description, StableDeviceName(info.systemLocation())});
    }
    return ports;
}

} // namespace

QList<PortDevice> PortDevices() {
    // Each live virtual port shifts the system devices up: with two of them, the first system
    // device is port 3.
    return VirtualPorts() + SystemPorts();
}

QString StableDeviceName(const QString& device, const QString& byIdFolder) {
    const QDir folder(byIdFolder);
    const QString target = QFileInfo(device).canonicalFilePath();
    // An absent device resolves to an empty path, and so does a dangling link; without this check
    // the two would match.
    if (!target.isEmpty()) {
        // Sorted by name, so that the same link wins each time when several point to the device.
        const QStringList names =
            folder.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString& name : names) {
            const QFileInfo link(folder.filePath(name));
            if (link.isSymLink() && link.canonicalFilePath() == target) {
                return link.absoluteFilePath();
            }
        }
    }
    return device;
}

QString VirtualPortFolder() {
    return UserVirtualPortFolder() + QLatin1Char('/');
}

bool NaturalNameLess(const QString& a, const QString& b) {
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a[i].isDigit() && b[j].isDigit()) {
            qsizetype endA = 0;
            qsizetype endB = 0;
            const QStringView numberA = DigitRun(a, i, endA);
            const QStringView numberB = DigitRun(b, j, endB);
            // With leading zeros gone, the longer run is the larger number, so 2 sorts before 10
            // without a conversion that could overflow. Runs of equal length compare digit by
            // digit.
            if (numberA.size() != numberB.size()) {
                return numberA.size() < numberB.size();
            }
            if (const int order = numberA.compare(numberB); order != 0) {
                return order < 0;
            }
            // The positions may drift apart here: after the digits of "a01b" and "a1b", i is 3 and
            // j is 2.
            i = endA;
            j = endB;
        } else {
            if (a[i] != b[j]) {
                return a[i] < b[j];
            }
            ++i;
            ++j;
        }
    }
    // At least one name is used up, and the one with nothing left goes first. Remainders are
    // compared, not full lengths, since skipped zeros count towards the latter: "tty01" precedes
    // "tty1x".
    if (a.size() - i != b.size() - j) {
        return a.size() - i < b.size() - j;
    }
    return a < b; // equal but for leading zeros: any fixed order will do
}

} // namespace trazeline
