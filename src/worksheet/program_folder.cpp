#include "worksheet/program_folder.hpp"

#include <QCoreApplication>

namespace norav {

std::filesystem::path GetProgramFolder() {
    return std::filesystem::path(QCoreApplication::applicationDirPath().toStdString());
}

}  // namespace norav
