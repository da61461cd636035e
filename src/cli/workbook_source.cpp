/*
 * Opens workbooks, matches a wanted sheet against the sheet names and words the messages for a
 * choice that fails. Open_workbook looks at the kind of archive and hands the path to the reader
 * for it. Because readers take a path, SpooledInput copies a workbook from a stream into a
 * temporary file, which it owns through path_ and removes when destroyed. Without NORAV_HAVE_XLSX
 * the kind is not looked at, and making a SpooledInput throws.
 */
#include "cli/workbook_source.hpp"

#include <array>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <stdexcept>
#include <system_error>

#include "cli/input_columns.hpp"
#include "cli/ods_sheet_reader.hpp"
#include "cli/row_sink.hpp"
#include "cli/text_lines.hpp"
#include "cli/xlsx_sheet_reader.hpp"

#ifdef NORAV_HAVE_XLSX
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "cli/zip_xml.hpp"
#endif

namespace norav {

namespace {

std::string Sheet_list(const std::vector<std::string>& names) {
    constexpr std::size_t Listed = 20;
    std::string text;
    // Numbers start at 1, as Wanted_sheet reads them. Of 23 names, 20 are listed and the text ends
    // with "and 3 more".
    for (std::size_t i = 0; i < names.size() && i < Listed; ++i) {
        if (i > 0) text += ", ";
        text += std::to_string(i + 1) + " \"" + names[i] + "\"";
    }
    if (names.size() > Listed) text += " and " + std::to_string(names.size() - Listed) + " more";
    return text;
}

}  // namespace

// The names go without numbers here: a place in a list of hidden sheets alone would not be the
// number that --sheet takes.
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
    // The prefix is asked to be three bytes under the limit, which leaves room for the dots.
    return std::string(Utf8_prefix(text, FormattedCell::MaxText - 3)) + "...";
}

// Tries the closest match first: the exact name, then the name in another case, then the number.
// With sheets "2024" and "2", the wanted "2" gives index 1 by its name, and "1" gives index 0 by
// its number.
std::optional<std::size_t> Wanted_sheet(const std::vector<std::string>& names,
                                        std::string_view wanted) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (names[i] == wanted) return i;
    }
    // Spreadsheet programs let no two sheets' names differ in case alone.
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (Same_ignoring_ascii_case(names[i], wanted)) return i;
    }
    std::size_t number = 0;
    const auto [end, error] = std::from_chars(wanted.data(), wanted.data() + wanted.size(), number);
    // The whole text must be a number, so "2x" is refused, as are an empty text, 0, a number past
    // the last sheet and one too large for size_t.
    if (error == std::errc{} && end == wanted.data() + wanted.size() && number >= 1 &&
        number <= names.size()) {
        return number - 1;
    }
    return std::nullopt;
}

std::string Unknown_sheet_message(std::string_view shownName, std::string_view wanted,
                                  const std::vector<std::string>& names) {
    return "--sheet " + std::string(wanted) + ": " + std::string(shownName) +
           " has no sheet of that name or number; its sheets are " + Sheet_list(names);
}

std::string No_score_sheet_message(std::string_view shownName,
                                   const std::vector<std::string>& names,
                                   const std::vector<std::string>& hidden) {
    // The third allowed name serves as the example in the message, and at() throws if the list is
    // shorter than that.
    const std::vector<std::string> allowed = Allowed_column_names();
    std::string message = "no sheet of " + std::string(shownName) +
                          (hidden.empty() ? " has" : " that is not hidden has") +
                          " a header that names a score column (such as \"" + allowed.at(2) +
                          "\"); its sheets are " + Sheet_list(names);
    if (!hidden.empty()) message += " (hidden: " + Quoted_list(hidden) + ")";
    return message + "; choose one with --sheet";
}

std::unique_ptr<SheetSource> Open_workbook(const std::string& path, const std::string& shownName,
                                           const SheetChoice& choice) {
#ifdef NORAV_HAVE_XLSX
    // The kind comes from the opened archive, not from the ending of the name. The reader then
    // gets the path anew, so it must lead to something that can be read from its start more than
    // once, which a pipe cannot.
    const detail::ZipKind kind = detail::Zip_kind_of(detail::Open_zip(path, shownName));
    if (kind == detail::ZipKind::Xlsx) {
        return std::make_unique<XlsxSheetReader>(path, choice, shownName);
    }
    if (kind == detail::ZipKind::Ods) {
        return std::make_unique<OdsSheetReader>(path, choice, shownName);
    }
    throw InputError(detail::Zip_kind_message(kind, shownName));
#else
    return std::make_unique<XlsxSheetReader>(path, choice, shownName);
#endif
}

#ifdef NORAV_HAVE_XLSX

// Copies the source in blocks of up to 64 KiB and stops at its end. Once the constructor returns,
// the file is complete and closed, and size_ holds its length.
SpooledInput::SpooledInput(std::streambuf& source, std::uint64_t maxBytes) {
    // mkstemp writes the chosen letters over the six X in place, so the string cannot be const.
    std::string name = (std::filesystem::temp_directory_path() / "norav-score-XXXXXX").string();
    // mkstemp makes the file for this user alone (mode 0600).
    const int descriptor = mkstemp(name.data());
    if (descriptor < 0) {
        throw std::runtime_error(
            With_reason("cannot make a file in the temporary folder to hold "
                        "the workbook from standard input",
                        errno));
    }
    // Set only now that the file exists, so that Remove can never delete a file this object did
    // not make.
    path_ = name;
    // A constructor that throws gets no destructor call, so each failure from here on must close
    // and delete the file itself. The error number comes in by value, and the cleanup cannot
    // change it before it is reported.
    const auto fail = [&](const std::string& what, int error) {
        close(descriptor);
        Remove();
        throw std::runtime_error(With_reason(what, error));
    };
    std::array<char, std::size_t{1} << 16> buffer{};
    for (;;) {
        std::streamsize got = 0;
        try {
            got = source.sgetn(buffer.data(), static_cast<std::streamsize>(buffer.size()));
        } catch (const std::exception&) {
            fail("cannot read the workbook from standard input", errno);
        }
        // Zero bytes mean the end of the input.
        if (got <= 0) break;
        // size_ never passes maxBytes, so the subtraction cannot wrap, while a sum could overflow.
        // With a limit of 100 and 90 copied, a block of 10 still fits and one of 11 is refused
        // before any of it is written.
        if (static_cast<std::uint64_t>(got) > maxBytes - size_) {
            // The cleanup is spelled out because this is an InputError, while fail throws a
            // runtime_error. The shift by 20 turns bytes into MiB: 268435456 gives 256.
            close(descriptor);
            Remove();
            throw InputError("standard input holds a workbook of more than " +
                             std::to_string(maxBytes >> 20) +
                             " MiB, the most norav-score copies; give the file's name instead");
        }
        // write may take less than it is given: after 40000 of 65536 bytes, the next turn sends
        // the other 25536. A call broken off by a signal before it wrote anything is simply
        // repeated.
        for (std::streamsize done = 0; done < got;) {
            const ssize_t put =
                write(descriptor, buffer.data() + done, static_cast<std::size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put <= 0) fail("cannot write the workbook from standard input to " + path_, errno);
            done += put;
        }
        size_ += static_cast<std::uint64_t>(got);
    }
    // Some file systems report a failed write only at the close, so the copy counts as whole only
    // after this succeeds.
    if (close(descriptor) != 0) {
        Remove();
        throw std::runtime_error(
            With_reason("cannot write the workbook from standard input", errno));
    }
}

#else

// Throws before making a file, so there is nothing to remove.
SpooledInput::SpooledInput(std::streambuf&, std::uint64_t) {
    throw std::runtime_error(std::string(NoWorkbookReader));
}

#endif

SpooledInput::~SpooledInput() { Remove(); }

void SpooledInput::Remove() {
    // An empty path means that no file is held; clearing it below makes a second call harmless.
    if (path_.empty()) return;
    std::remove(path_.c_str());
    path_.clear();
}

}  // namespace norav
