#pragma once

#include <memory>
#include <ostream>

#include "batch/batch_options.hpp"
#include "batch/progress.hpp"
#include "batch/row_sink.hpp"

namespace norav {

// The sink of options.Format, writing to out (the text formats) or to options.OutputFile (a
// workbook); messages about the output go to progress.
std::unique_ptr<RowSink> Make_row_sink(const BatchOptions& options, std::ostream& out,
                                       Progress& progress);

}  // namespace norav
