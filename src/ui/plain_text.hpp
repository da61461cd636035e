#pragma once

#include <QString>
#include <string_view>

namespace norav {

// A text of the program's own (UTF-8) as Qt holds it.
QString From_view(std::string_view text);

// The text with every line break as '\n': "\r\n", a lone '\r', and the paragraph and line
// separators that Qt puts in a selection or that a pasted text may carry. The one place where
// the windows agree on what a line break is.
QString With_plain_line_breaks(QString text);

}  // namespace norav
