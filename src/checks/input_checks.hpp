#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace norav {

// Texts of the typing checks. Lines of a message are joined by a bare carriage return.
inline constexpr std::string_view NumericOnlyWarning = "INPUT ERROR\r\rEnter numeric data only.";
inline constexpr std::string_view LengthWarning = "Maximum length of input is 6 characters.";
inline constexpr std::size_t MaxFieldLength = 6;

// Outcome of the last ParseFieldValue on this thread: true when the text was not a number.
extern thread_local bool EntryError;

// Admitted keys (backspace, tab, carriage return, '-', '.', digits) come back unchanged; any
// other gives '\0', and the caller beeps and shows NumericOnlyWarning.
char FilterNumericKey(char key);

// The first six characters of a text that is longer; the caller beeps and shows LengthWarning.
std::string LimitFieldLength(std::string_view text);

// Value of a non-empty field text. Sets EntryError; when the text is rejected, returns 0 and
// stores the four-line warning in *warning (when warning is not null). A text with no digit, or
// with a blank between its characters, is rejected; blanks around it are skipped, but a minus
// sign counts only as the very first character. Any number of places after the point is taken
// (those too far out to change a double count as zeros); a whole number too large for a double
// raises ArithmeticError.
double ParseFieldValue(std::string_view text, std::string_view label, std::string* warning);

// Range check of measure k (1-based) with the catalogue's bounds: nothing when
// 0 <= value <= MaxScore, otherwise the three-line warning.
// Values are quoted with "%3.3f", except that a negative value keeps its minus sign even when it
// rounds to zero ("-0.000").
std::optional<std::string> Check_measure_range(int k, std::string_view label, double value);

// The range checks of the five measure families (Figure: measures 1 and 2, Story: 3 and 4, List
// Learning: 5, Design Learning: 6, SoIP: 7). True when the value is in range; otherwise false,
// with the three-line warning in *warning (when warning is not null).
bool CheckFigureRange(std::string_view label, double value, std::string* warning);
bool CheckStoryRange(std::string_view label, double value, std::string* warning);
bool CheckListLearningRange(std::string_view label, double value, std::string* warning);
bool CheckDesignLearningRange(std::string_view label, double value, std::string* warning);
bool CheckSoIPRange(std::string_view label, double value, std::string* warning);

}  // namespace norav
