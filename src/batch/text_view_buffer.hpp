#pragma once

#include <streambuf>
#include <string_view>

namespace norav {

// An input stream buffer over text held elsewhere, read where it lies (no copy). The get area
// is only read: nothing puts characters back into it.
class TextViewBuffer : public std::streambuf {
  public:
    explicit TextViewBuffer(std::string_view text) {
        char* begin = const_cast<char*>(text.data());
        setg(begin, begin, begin + text.size());
    }
};

}  // namespace norav
