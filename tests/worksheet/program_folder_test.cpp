#include "worksheet/program_folder.hpp"

#include <gtest/gtest.h>

#include <QCoreApplication>

namespace norav::tests {
namespace {

// A test program is never in the installation's binary folder: like a build of the program it
// keeps the saved worksheet file beside itself.
TEST(SavedWorksheetFolder, OfAProgramRunFromItsBuildIsItsOwnFolder) {
    const std::filesystem::path folder = GetProgramFolder();
    EXPECT_EQ(folder, std::filesystem::path(QCoreApplication::applicationDirPath().toStdString()));
    EXPECT_FALSE(folder.empty());
    EXPECT_EQ(Saved_worksheet_folder(), folder);
}

}  // namespace
}  // namespace norav::tests
