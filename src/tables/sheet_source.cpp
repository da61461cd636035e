/*
 * Resolves a requested sheet to an index and words the messages about sheets. Wanted_sheet tries
 * names before numbers, while SheetChoiceError builds its text through Sheet_choice_text and
 * Sheet_list. The numbers Sheet_list prints are the ones Wanted_sheet accepts for the same names,
 * so both must keep counting from 1. The functions share no state.
 */
#include "tables/sheet_source.hpp"

#include <charconv>
#include <system_error>
#include <utility>

#include "tables/text_lines.hpp"

namespace norav {

std::string Sheet_list(const std::vector<std::string>& names) {
    constexpr std::size_t Listed = 20;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Listed; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(i + 1) + " \"" + names[i] + "\"";
    }
    // With 23 names the loop stops after 20 and this adds " and 3 more".
    if (names.size() > Listed) text += " and " + std::to_string(names.size() - Listed) + " more";
    return text;
}

std::string Quoted_list(const std::vector<std::string>& names) {
    constexpr std::size_t Listed = 20;
    std::string text;
    for (std::size_t i = 0; i < names.size() && i < Listed; ++i) {
        if (i > 0) text += ", ";
        text += "\"" + names[i] + "\"";
    }
    if (names.size() > Listed) text += " and " + std::to_string(names.size() - Listed) + " more";
    return text;
}

std::string Message_text(std::string_view text) {
    if (text.size() <= FormattedCell::MaxText) return std::string(text);
    // The three bytes held back leave room for the dots, so a cut text still fits MaxText.
    return std::string(Utf8_prefix(text, FormattedCell::MaxText - 3)) + "...";
}

namespace {

std::string Sheet_choice_text(std::string_view shownName, std::string_view wanted,
                              const std::vector<std::string>& names) {
    if (wanted.empty()) {
        return "no sheet of " + std::string(shownName) +
               " has a header of the kind looked for; its sheets are " + Sheet_list(names);
    }
    return std::string(shownName) + " has no sheet of the name or number \"" + std::string(wanted) +
           "\"; its sheets are " + Sheet_list(names);
}

}  // namespace

// The base is initialised before the members, so the message is built while the strings are still
// whole; only then are they moved.
SheetChoiceError::SheetChoiceError(std::string shownName, std::string wanted,
                                   std::vector<std::string> names, std::vector<std::string> hidden)
    : InputError(Sheet_choice_text(shownName, wanted, names)),
      shownName_(std::move(shownName)),
      wanted_(std::move(wanted)),
      names_(std::move(names)),
      hidden_(std::move(hidden)) {}

std::optional<std::size_t> Wanted_sheet(const std::vector<std::string>& names,
                                        std::string_view wanted) {
    // A full exact pass first lets a later exact match win over an earlier one in other case.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) return i;
    }
    // Spreadsheet programs let no two sheets' names differ in case alone.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (Same_ignoring_ascii_case(names[i], wanted)) return i;
    }
    std::size_t number = 0;
    // The end check refuses "2x", and the lower bound keeps 0 from wrapping in number - 1. "3"
    // among three names gives index 2; "4" gives nullopt.
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    if (error == std::errc{} && end == wanted.data() + wanted.size() && number >= 1 &&
        number <= names.size()) {
        return number - 1;
    }
    return std::nullopt;
}

}  // namespace norav
