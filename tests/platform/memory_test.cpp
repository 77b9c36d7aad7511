// The machine's physical memory as the system reports it.
#include "platform/memory.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

TEST(PhysicalMemory, MatchesTheKernelsOwnFigure) {
    // The kernel's figure, readable under Linux and through Wine's view of the same file system;
    // a system without it is left to the plausibility check below.
    QFile meminfo(QStringLiteral("/proc/meminfo"));
    const double reported = PhysicalMemoryBytes();
    EXPECT_GT(reported, 64.0 * 1024 * 1024);
    if (!meminfo.open(QIODevice::ReadOnly)) {
        GTEST_SKIP() << "no /proc/meminfo to compare with";
    }
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral("MemTotal:\\s+(\\d+) kB"))
            .match(QString::fromLatin1(meminfo.readAll()));
    ASSERT_TRUE(total.hasMatch());
    const double kernel = total.captured(1).toDouble() * 1024;
    EXPECT_NEAR(reported, kernel, kernel * 0.02);
}

} // namespace
} // namespace trazeline::testing
