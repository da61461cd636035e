// The rest of a CSV file read again in pieces that the workers split into cells, on real files:
// the rows, their lines and errors, and whatever stops the reading, as the one reader gives them.

#include <gtest/gtest.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "batch/batch_scorer.hpp"
#include "batch/parallel_csv_input.hpp"
#include "support/temp_folder.hpp"
#include "support/varied_csv.hpp"

namespace norav::tests {
namespace {

// What a reading gave: each row as one line of text, then the message that stopped it.
struct Reading {
    std::vector<std::string> Rows;
    std::string Stop;
    int Pieces = 0;  // batches read in pieces
    bool Parallel = false;
};

std::string Shown(const InputRow& row) {
    std::string text = std::to_string(row.Line) + "-" + std::to_string(row.LastLine) + ":";
    for (const std::string& cell : row.Cells) text += "[" + cell + "]";
    return text + " " + row.Error;
}

// The file read by the one reader, or with the rest after the first batch in pieces.
// pieceBytes 1 makes each record a piece of its own.
Reading Read(const std::filesystem::path& path, bool inPieces,
             TextEncoding encoding = TextEncoding::Detect, int threads = 4,
             std::size_t pieceBytes = ParallelCsvInput::PieceBytes) {
    std::ifstream in(path, std::ios::binary);
    CsvReader csv(in, CsvReader::DetectDelimiter, encoding);
    Reading reading;
    CsvRecord header;
    try {
        if (!csv.Next(header)) return reading;
        BatchReader rows(csv, header.Fields.size());
        std::unique_ptr<ParallelCsvInput> pieces;
        bool first = true;
        for (;;) {
            std::optional<InputBatch> batch = pieces ? pieces->Next() : rows.Next();
            if (first && inPieces) {
                BatchOptions options;
                options.Threads = threads;
                options.InputPath = path.string();
                pieces = ParallelCsvInput::Open(csv, rows, options, pieceBytes);
                reading.Parallel = pieces != nullptr;
            }
            first = false;
            if (!batch) break;
            if (batch->Unparsed) ++reading.Pieces;
            Parse_records(*batch, header.Fields.size());
            for (const InputRow& row : batch->Rows) reading.Rows.push_back(Shown(row));
        }
    } catch (const std::exception& e) {
        reading.Stop = e.what();
    }
    return reading;
}

TEST(ParallelRead, PiecesGiveTheRowsOfTheOneReader) {
    const std::string varied = Varied_csv(6000, "\n");
    std::string invalid = varied;
    invalid.insert(invalid.size() * 2 / 3, "\xFF");
    std::string unclosed = Varied_csv(6000, "\r\n");
    unclosed += "Z1,20,30,76,\"never closed\r\nP9,20,30,76,\r\n";
    const struct {
        std::string Name;
        std::string Text;
        bool Stops;
    } cases[] = {
        {"lf", varied, false},
        {"crlf_bom", Varied_csv(6000, "\r\n", true), false},
        {"cr", Varied_csv(6000, "\r"), false},
        {"no_last_line_end", varied.substr(0, varied.size() - 1), false},
        {"blank_lines_at_end", varied + "\n\n\n", false},
        {"semicolons",
         "sep=;\n" +
             [&] {
                 std::string text = Varied_csv(6000, "\n");
                 for (char& c : text) c = c == ',' ? ';' : c;
                 return text;
             }(),
         false},
        {"unclosed_quote", unclosed, false},
        {"invalid_utf8", invalid, true},
        {"header_only", "id,story_immediate_test,story_immediate_retest\r\n", false},
    };
    TempFolder folder("norav-parallel-read");
    for (const auto& [name, text, stops] : cases) {
        SCOPED_TRACE(name);
        const std::filesystem::path path = folder.Write(name + ".csv", text);
        const Reading one = Read(path, false);
        const Reading pieces = Read(path, true);
        EXPECT_TRUE(pieces.Parallel);
        EXPECT_EQ(pieces.Rows, one.Rows);
        EXPECT_EQ(pieces.Stop, one.Stop);
        const Reading records = Read(path, true, TextEncoding::Detect, 4, 1);
        EXPECT_EQ(records.Rows, one.Rows);
        EXPECT_EQ(records.Stop, one.Stop);
        EXPECT_EQ(!one.Stop.empty(), stops) << one.Stop;
        if (one.Rows.size() > 1000) {
            EXPECT_GE(pieces.Pieces, stops ? 2 : 3);  // before the invalid byte, then none
        }
    }
}

// Text in another encoding is transcoded, and a single thread has no workers to share it with:
// the one reader goes on.
TEST(ParallelRead, OnlyUtf8WithWorkersIsReadInPieces) {
    TempFolder folder("norav-parallel-read");
    std::string latin = Varied_csv(1000, "\n");
    latin += "P1,20,30,76,caf\xE9\n";
    const std::filesystem::path latinPath = folder.Write("latin.csv", latin);
    std::string utf16 = "\xFF\xFE";
    for (const char c : Varied_csv(1000, "\r\n")) {
        if (static_cast<unsigned char>(c) >= 0x80) continue;
        utf16 += c;
        utf16 += '\0';
    }
    const std::filesystem::path utf16Path = folder.Write("utf16.csv", utf16);
    const std::filesystem::path plain = folder.Write("plain.csv", Varied_csv(1000, "\n"));
    const struct {
        std::filesystem::path Path;
        TextEncoding Encoding;
        int Threads;
    } refused[] = {
        {latinPath, TextEncoding::Windows1252, 4},
        {latinPath, TextEncoding::Latin1, 4},
        {utf16Path, TextEncoding::Detect, 4},
        {plain, TextEncoding::Detect, 1},
    };
    for (const auto& [path, encoding, threads] : refused) {
        SCOPED_TRACE(path.filename().string() + " " + std::to_string(threads));
        const Reading one = Read(path, false, encoding);
        const Reading pieces = Read(path, true, encoding, threads);
        EXPECT_FALSE(pieces.Parallel);
        EXPECT_EQ(pieces.Rows, one.Rows);
        EXPECT_GT(one.Rows.size(), 1000U);
    }
}

struct ScoredRun {
    int Status = 0;
    std::string Out;
    std::string Err;
};

TChangeResult Stand_in(int k, double test, double retest) {
    TChangeResult r;
    r.Tscore = 50 + k + test / 100 - retest / 1000;
    r.PercentLower = 50;
    return r;
}

// The scorer on the file, with one thread or with four and the file's path.
ScoredRun Score(const std::filesystem::path& path, BatchOptions options, int threads) {
    options.Threads = threads;
    if (threads > 1) options.InputPath = path.string();
    if (options.Format == OutputFormat::Xlsx) {
        options.OutputFile =
            (path.parent_path() / ("out" + std::to_string(threads) + ".xlsx")).string();
    }
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    std::ostringstream err;
    TerminalProgress progress(err, false, false, "norav-score: ");
    BatchScorer scorer(options, Stand_in);
    ScoredRun run;
    run.Status = scorer.Run(in, out, progress);
    run.Out = out.str();
    run.Err = err.str();
    if (options.Format == OutputFormat::Xlsx) run.Out = Read_bytes(options.OutputFile);
    return run;
}

TEST(ParallelRead, EveryOutputAndMessageAsWithOneThread) {
    TempFolder folder("norav-parallel-read");
    std::string invalid = Varied_csv(6000, "\r\n", true);
    invalid.insert(invalid.size() / 2, "\xC3(");
    const struct {
        std::string Name;
        std::string Text;
    } inputs[] = {
        {"varied", Varied_csv(6000, "\r\n", true)},
        {"invalid", invalid},
        {"header_only", "id,story_immediate_test,story_immediate_retest\n"},
        // A last piece of blank lines alone: a batch of no rows.
        {"blank_tail", Varied_csv(3000, "\n") + std::string(100000, '\n')},
    };
    std::vector<BatchOptions> forms(4);
    forms[1].Long = true;
    forms[2].Format = OutputFormat::Report;
    forms[3].Format = OutputFormat::Xlsx;
    if (!Workbooks_supported()) forms.pop_back();
    for (const auto& [name, text] : inputs) {
        const std::filesystem::path path = folder.Write(name + ".csv", text);
        for (const BatchOptions& form : forms) {
            SCOPED_TRACE(name + " " + std::to_string(static_cast<int>(form.Format)) +
                         (form.Long ? " long" : ""));
            const ScoredRun one = Score(path, form, 1);
            const ScoredRun four = Score(path, form, 4);
            EXPECT_EQ(four.Status, one.Status);
            EXPECT_TRUE(four.Out == one.Out);
            EXPECT_EQ(four.Err, one.Err);
            if (name == "varied") {
                EXPECT_NE(one.Err.find(", id bad, "), std::string::npos);
            }
        }
    }
}

// Reports past a sheet's grid go on over report sheets, each ended where its last report is:
// where the workbook's chunks are cut does not depend on the batches the rows came in.
TEST(ParallelRead, WorkbookOverSeveralReportSheetsAsWithOneThread) {
    if (!Workbooks_supported()) GTEST_SKIP() << "built without workbooks";
    TempFolder folder("norav-parallel-read");
    const std::filesystem::path path = folder.Write("long.csv", Varied_csv(100000, "\n"));
    BatchOptions form;
    form.Format = OutputFormat::Xlsx;
    const ScoredRun one = Score(path, form, 1);
    const ScoredRun four = Score(path, form, 4);
    EXPECT_NE(one.Out.find("xl/worksheets/sheet3.xml"), std::string::npos);  // two report sheets
    EXPECT_EQ(four.Status, one.Status);
    EXPECT_TRUE(four.Out == one.Out);
    EXPECT_EQ(four.Err, one.Err);
}

}  // namespace
}  // namespace norav::tests
