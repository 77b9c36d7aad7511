// Numbered places for running instances: the lowest free number, given back at the end.
#include "platform/instance_slots.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace trazeline::testing {
namespace {

TEST(InstanceSlots, EachRunningInstanceHoldsTheLowestFreeNumber) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    InstanceSlots first(folder.path());
    InstanceSlots second(folder.path());
    InstanceSlots third(folder.path());
    EXPECT_EQ(first.Take(), 0);
    EXPECT_EQ(first.Take(), 0); // asking again keeps the number
    EXPECT_EQ(second.Take(), 1);
    first.Release();
    EXPECT_EQ(third.Take(), 0);
    EXPECT_EQ(second.Take(), 1);
    {
        InstanceSlots fourth(folder.path());
        EXPECT_EQ(fourth.Take(), 2);
    }
    // An instance that ended leaves nothing behind that changes the next start.
    InstanceSlots fifth(folder.path());
    EXPECT_EQ(fifth.Take(), 2);
}

TEST(InstanceSlots, LocksLiveInAPrivateRuntimeFolderNeverInTheHomeFolder) {
    const QString folder = InstanceSlots::DefaultFolder();
    ASSERT_FALSE(folder.isEmpty());
    EXPECT_TRUE(QDir(folder).exists()) << folder.toStdString();
    EXPECT_NE(QDir(folder).canonicalPath().toStdString(),
              QDir::home().canonicalPath().toStdString());
}

TEST(InstanceSlots, AFolderThatCannotHoldLocksActsAsTheOnlyInstance) {
    InstanceSlots slots(QStringLiteral("/nonexistent/trazeline/folder"));
    EXPECT_EQ(slots.Take(), 0);
}

} // namespace
} // namespace trazeline::testing
