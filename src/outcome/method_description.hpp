#pragma once

// The description of the method and of how to use the worksheet: what the desktop worksheet
// shows at its top and the browser page under "About the method".

#include <string>
#include <string_view>
#include <vector>

namespace norav {

// The method's reference as the description gives it, without a full stop: what the About box
// cites.
inline constexpr std::string_view MethodReference =
    "a published regression-based method for comparing an individual's change with that of a "
    "normative sample, which is cited in the manual";

// The description's paragraphs, in order, each one line of plain UTF-8 text with the reference
// in its place.
std::vector<std::string> Method_description();

// The paragraphs as one plain text, a blank line between two of them.
std::string Method_description_text();

}  // namespace norav
