/*
 * Turns a JSON file of string tables into a vector of maps, and one such map into a Remedy.
 * Read_wordings loads the whole file and hands the text to a WordingsReader, whose methods descend
 * through the nesting and share one position that only moves forward. The parser knows just the
 * shapes this table uses, so a number, a boolean or a deeper object throws. Remedy_of then works
 * on a single row, apart from the parsing.
 */
#pragma once

// The table of the remedies' words in every front end (tests/diagnostics/wordings.json), read
// for the GoogleTests: a JSON object whose "wordings" is an array of objects of strings.

#include <cstdint>
#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tables/record_source.hpp"

namespace norav::tests {

using Wording = std::map<std::string, std::string>;

class WordingsReader {
  public:
    explicit WordingsReader(std::string text) : text_(std::move(text)) {}

    // Call once per reader: the position is not reset, and it is left on the outer closing brace,
    // so a second call throws at the first Expect.
    std::vector<Wording> Wordings() {
        std::vector<Wording> rows;
        Expect('{');
        while (Blank(), Peek() != '}') {
            const std::string key = String();
            Expect(':');
            if (key != "wordings") {
                // The value is read only to move past it, and has to be a string too.
                String();
            } else {
                Expect('[');
                while (Blank(), Peek() != ']') {
                    rows.push_back(Object());
                    Comma();
                }
                Expect(']');
            }
            Comma();
        }
        return rows;
    }

  private:
    Wording Object() {
        Wording row;
        Expect('{');
        while (Blank(), Peek() != '}') {
            std::string key = String();
            Expect(':');
            // A key given twice in one object keeps its last value.
            row[key] = String();
            Comma();
        }
        Expect('}');
        return row;
    }

    std::string String() {
        Expect('"');
        std::string text;
        while (Peek() != '"') {
            char c = text_.at(pos_++);
            if (c != '\\') {
                text += c;
                continue;
            }
            c = text_.at(pos_++);
            if (c == 'n') {
                text += '\n';
            } else if (c == 'u') {
                // Four hex digits become one to three UTF-8 bytes: 00e9 gives C3 A9, and 20ac
                // gives E2 82 AC.
                const auto code =
                    static_cast<std::uint32_t>(std::stoul(text_.substr(pos_, 4), nullptr, 16));
                pos_ += 4;
                if (code < 0x80) {
                    text += static_cast<char>(code);
                } else if (code < 0x800) {
                    text += static_cast<char>(0xC0 | (code >> 6));
                    text += static_cast<char>(0x80 | (code & 0x3F));
                } else {
                    text += static_cast<char>(0xE0 | (code >> 12));
                    text += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                    text += static_cast<char>(0x80 | (code & 0x3F));
                }
            } else {
                text += c;  // \" \\ \/
            }
        }
        ++pos_;
        return text;
    }

    void Blank() {
        while (pos_ < text_.size() &&
               std::string_view(" \n\r\t").find(text_[pos_]) != std::string_view::npos)
            ++pos_;
    }
    // Throws std::out_of_range at the end of the text, which is what ends the loops above when the
    // input is cut short.
    char Peek() { return text_.at(pos_); }
    void Expect(char c) {
        Blank();
        if (text_.at(pos_) != c)
            throw std::runtime_error(std::string("wordings.json: expected ") + c + " at " +
                                     std::to_string(pos_));
        ++pos_;
    }
    void Comma() {
        Blank();
        if (Peek() == ',') ++pos_;
    }

    std::string text_;
    std::size_t pos_ = 0;
};

inline std::vector<Wording> Read_wordings(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    // A failed open leaves the stream in a failed state, so testing after the copy still catches
    // it.
    if (!file) throw std::runtime_error("cannot read " + path);
    return WordingsReader(text.str()).Wordings();
}

// The remedy a row of the table names.
inline Remedy Remedy_of(const Wording& row) {
    static const std::map<std::string, RemedyKind> kinds = {
        {"encoding", RemedyKind::Encoding},
        {"missing-code", RemedyKind::MissingCode},
        {"skip-lines", RemedyKind::SkipLines},
        {"skip-or-delimiter", RemedyKind::SkipOrDelimiter},
        {"skipped-all", RemedyKind::SkippedAll},
        {"keep-column", RemedyKind::KeepColumn},
        {"other-format", RemedyKind::OtherFormat},
    };
    // An unknown remedy name, or a row lacking either key, throws std::out_of_range.
    return {kinds.at(row.at("remedy")), row.at("value")};
}

}  // namespace norav::tests
