/*
 * Words a failed sheet choice from what the error carries: a nonempty Wanted means that a sheet
 * was asked for and not found, an empty one that the search by score columns found none.
 */
#include "cli/sheet_choice_message.hpp"

#include <vector>

#include "batch/input_columns.hpp"

namespace norav {

std::string Sheet_choice_message(const SheetChoiceError& error) {
    if (!error.Wanted().empty()) {
        return "--sheet " + error.Wanted() + ": " + error.Shown_name() +
               " has no sheet of that name or number; its sheets are " + Sheet_list(error.Names());
    }
    const std::vector<std::string> allowed = Allowed_column_names();
    const std::vector<std::string>& hidden = error.Hidden();
    // When sheets are hidden, the claim is narrowed to the others and the hidden ones are listed,
    // so the user can still name one. The example column is the third allowed name; at() throws if
    // there are fewer than three.
    std::string message = "no sheet of " + error.Shown_name() +
                          (hidden.empty() ? " has" : " that is not hidden has") +
                          " a header that names a score column (such as \"" + allowed.at(2) +
                          "\"); its sheets are " + Sheet_list(error.Names());
    if (!hidden.empty()) message += " (hidden: " + Quoted_list(hidden) + ")";
    return message + "; choose one with --sheet";
}

}  // namespace norav
