#pragma once

#include <QString>

namespace norav {

// The paragraph at the top of the worksheet that explains the method and how to use the window:
// the engine's description (Method_description_text), which the browser page shows too.
QString Description_text();

// The method's reference as the description gives it, without a full stop: what the About box
// cites.
QString Method_reference();

}  // namespace norav
