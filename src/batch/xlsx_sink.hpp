#pragma once

#include <memory>
#include <string>

#include "batch/progress.hpp"
#include "batch/report_sink.hpp"
#include "batch/row_sink.hpp"
#include "batch/xlsx_book.hpp"

namespace norav {

// The xlsx format: the rows as typed cells on the workbook's Results sheet, the accepted rows'
// reports on its Report sheet (XlsxBook). The workbook is written only by Finish.
class XlsxSink : public RowSink {
  public:
    // path is the file to write, shownName what messages call it (path when empty); progress
    // hears of text the workbook cannot hold.
    // threads deflate the workbook.
    XlsxSink(std::string path, std::string shownName, Progress& progress, int threads = 1)
        : path_(std::move(path)),
          shownName_(std::move(shownName)),
          progress_(progress),
          threads_(threads) {}

    SinkNeeds Needs() const override { return {true, false, true}; }
    void Begin(const std::vector<std::string>& carried) override;
    void Prepare(ScoredBatch& batch) const override;
    void Add(ScoredBatch& batch) override;
    void Finish() override;

  private:
    // Said once, where it first happens: the rest of the workbook is alike.
    void Tell_replacement();

    const std::string path_;
    const std::string shownName_;
    Progress& progress_;
    const int threads_;
    std::unique_ptr<XlsxBook> book_;
    ViewerText viewer_;
    std::string text_;
    bool replacementTold_ = false;
};

}  // namespace norav
