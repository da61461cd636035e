/*
 * Checks which number an instance gets when several share one folder, and how far that number
 * shifts its windows. A number is held as long as its object lives, so the tests use optional,
 * unique_ptr and temporaries to choose when one is given back.
 */
#include "app/instance_slot.hpp"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <optional>
#include <vector>

namespace norav::tests {
namespace {

// Each instance takes the lowest number no living instance holds.
TEST(InstanceSlot, TakesTheLowestFreeNumber) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::optional<InstanceSlot> first(folder.path());
    std::optional<InstanceSlot> second(folder.path());
    const InstanceSlot third(folder.path());
    EXPECT_EQ(first->Number(), 0);
    EXPECT_EQ(second->Number(), 1);
    EXPECT_EQ(third.Number(), 2);

    // Frees 1 while 0 and 2 stay held, so the next instance must fill the gap, not take 3.
    second.reset();
    const InstanceSlot fourth(folder.path());
    EXPECT_EQ(fourth.Number(), 1);
    first.reset();
    EXPECT_EQ(InstanceSlot(folder.path()).Number(), 0);
}

// With every number taken, or no folder to lock in, the program still starts, as the first.
TEST(InstanceSlot, IsTheFirstWhenNoNumberCanBeTaken) {
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    std::vector<std::unique_ptr<InstanceSlot>> running;
    for (int i = 0; i < InstanceSlot::SlotCount; ++i) {
        running.push_back(std::make_unique<InstanceSlot>(folder.path()));
        EXPECT_EQ(running.back()->Number(), i);
    }
    // Here 0 is the fallback, shared with running[0], which still holds it.
    EXPECT_EQ(InstanceSlot(folder.path()).Number(), 0);

    const QString notAFolder = QDir(folder.path()).filePath(QStringLiteral("plain-file"));
    QFile file(notAFolder);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    EXPECT_EQ(InstanceSlot(notAFolder).Number(), 0);
}

TEST(InstanceSlot, EachEarlierInstanceMovesTheWindowsOneStep) {
    EXPECT_EQ(Instance_offset(0), QPoint(0, 0));
    EXPECT_EQ(Instance_offset(1), QPoint(32, 32));
    // The step is 32 on both axes: 3 * 32 = 96.
    EXPECT_EQ(Instance_offset(3), QPoint(96, 96));
}

}  // namespace
}  // namespace norav::tests
