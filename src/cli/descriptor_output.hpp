#pragma once

#include <streambuf>
#include <string>

namespace norav {

// An output stream buffer over a file descriptor that keeps what is put until the next sync and
// then writes it as one unit: when the write fails part of the way, a regular file that was being
// extended is cut back to its size before the sync, so the file never ends inside a unit (the
// batch scorer syncs after whole rows only). After a failed sync errno holds the system's reason,
// and every later sync fails with the same reason without writing.
class DescriptorOutput : public std::streambuf {
  public:
    explicit DescriptorOutput(int descriptor) : descriptor_(descriptor) {}
    ~DescriptorOutput() override;

    DescriptorOutput(const DescriptorOutput&) = delete;
    DescriptorOutput& operator=(const DescriptorOutput&) = delete;

  protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    bool Write_all();

    const int descriptor_;
    std::string pending_;
    int failure_ = 0;  // errno of the failed write, 0 while every write has succeeded
};

}  // namespace norav
