#pragma once

#include <cstdint>
#include <memory>
#include <streambuf>
#include <string>

#include "tables/sheet_source.hpp"

namespace norav {

// A workbook's sheet, by the workbook's content: an xlsx workbook (.xlsx, .xlsm) or an
// OpenDocument spreadsheet (.ods). shownName is what messages call the file. Throws InputError
// for any other zip file, for a sheet choice that picks no sheet, and as the readers do.
std::unique_ptr<SheetSource> Open_workbook(const std::string& path, const std::string& shownName,
                                           const SheetChoice& choice);

// A workbook that comes through a stream (standard input, a pipe), copied whole into a file of
// the temporary folder that only this user may read, for the zip library that seeks in it. The
// file is removed by Remove, or when this goes; a reader that has it open reads on.
class SpooledInput {
  public:
    // Far beyond a workbook of a sheet's million rows; an endless stream must not fill the disk.
    static constexpr std::uint64_t MaxBytes = std::uint64_t{4} << 30;

    // Copies everything source gives, up to maxBytes. Throws InputError past them, and
    // std::runtime_error when reading fails or the file cannot be made or written (it is then
    // removed).
    explicit SpooledInput(std::streambuf& source, std::uint64_t maxBytes = MaxBytes);
    ~SpooledInput();
    SpooledInput(const SpooledInput&) = delete;
    SpooledInput& operator=(const SpooledInput&) = delete;

    const std::string& Path() const { return path_; }
    std::uint64_t Size() const { return size_; }
    void Remove();

  private:
    std::string path_;
    std::uint64_t size_ = 0;
};

}  // namespace norav
