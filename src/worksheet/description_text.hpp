#pragma once

#include <QString>

namespace norav {

// The paragraph at the top of the worksheet that explains the method and how to use the window.
QString Description_text();

}  // namespace norav
