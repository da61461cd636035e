#include "cli/descriptor_output.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>

#include "support/file_size_limit.hpp"
#include "support/temp_folder.hpp"

namespace norav::tests {
namespace {

namespace fs = std::filesystem;

// A unit of 37 bytes, numbered, ending in a line feed.
std::string Unit(int i) {
    std::string text = "unit " + std::to_string(i) + " ";
    text.resize(36, '.');
    return text + "\n";
}

struct LimitCase {
    const char* what;
    std::string before;  // what the file holds before
    int flags;           // how it is opened besides O_WRONLY | O_CREAT
    rlim_t limit;
};

void PrintTo(const LimitCase& c, std::ostream* out) { *out << c.what; }

class DescriptorOutputOnAFullFile : public ::testing::TestWithParam<LimitCase> {};

// The units of 2, 3 and 5 syncs: when a sync's write fails part of the way, the file is cut
// back to the end of the last whole sync; the reason stays and later syncs write nothing.
TEST_P(DescriptorOutputOnAFullFile, KeepsWholeSyncsOnly) {
    const LimitCase& c = GetParam();
    const TempFolder folder("descriptor-output");
    const fs::path path = folder.Path() / "out.txt";
    { std::ofstream(path, std::ios::binary) << c.before; }
    const int descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | c.flags, 0644);
    ASSERT_GE(descriptor, 0);
    std::string whole = c.before;
    std::string kept;
    int failure = 0;
    {
        const FileSizeLimit limit(c.limit);
        DescriptorOutput output(descriptor);
        std::ostream out(&output);
        if ((c.flags & O_APPEND) == 0) ::lseek(descriptor, 0, SEEK_END);
        int unit = 0;
        for (int round = 0; round < 40; ++round) {
            for (int k = 0; k < 2 + round % 4; ++k) {
                const std::string text = Unit(++unit);
                out << text;
                whole += text;
            }
            errno = 0;
            if (!out.flush()) {
                failure = errno;
                break;
            }
            kept = whole;
        }
        ASSERT_EQ(failure, EFBIG);
        // Later syncs fail at once with the same reason.
        out.clear();
        out << Unit(999);
        errno = 0;
        EXPECT_FALSE(out.flush());
        EXPECT_EQ(errno, EFBIG);
    }
    ::close(descriptor);
    const std::string content = Read_bytes(path);
    EXPECT_EQ(content, kept.empty() ? c.before : kept);
    EXPECT_LE(content.size(), c.limit);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, DescriptorOutputOnAFullFile,
    ::testing::Values(LimitCase{"empty file", "", O_TRUNC, 1000},
                      LimitCase{"limit inside the first sync", "", O_TRUNC, 50},
                      LimitCase{"limit on a unit's end", "", O_TRUNC, 37 * 11},
                      LimitCase{"appending to a file", "kept before\n", O_APPEND, 700},
                      LimitCase{"appending, first sync too big", "kept before\n", O_APPEND, 40}));

// A device that is always full: the first sync fails with its reason.
TEST(DescriptorOutput, DevFullGivesNoSpaceLeft) {
    const int descriptor = ::open("/dev/full", O_WRONLY);
    if (descriptor < 0) GTEST_SKIP() << "no /dev/full";
    {
        DescriptorOutput output(descriptor);
        std::ostream out(&output);
        out << Unit(1);
        errno = 0;
        EXPECT_FALSE(out.flush());
        EXPECT_EQ(errno, ENOSPC);
    }
    ::close(descriptor);
}

// Through a pipe every sync arrives whole and in order; a sync larger than the pipe's buffer is
// written in several pieces.
TEST(DescriptorOutput, APipeGetsEverything) {
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    std::string expected;
    for (int i = 1; i <= 5000; ++i) expected += Unit(i);
    std::string received;
    std::thread reader([&] {
        char buffer[4096];
        for (;;) {
            const auto n = ::read(ends[0], buffer, sizeof buffer);
            if (n <= 0) break;
            received.append(buffer, static_cast<std::size_t>(n));
        }
    });
    {
        DescriptorOutput output(ends[1]);
        std::ostream out(&output);
        for (int i = 1; i <= 5000; ++i) {
            out << Unit(i);
            if (i % 2000 == 0) {
                EXPECT_TRUE(out.flush());
            }
        }
    }  // the rest goes out when the buffer ends
    ::close(ends[1]);
    reader.join();
    ::close(ends[0]);
    EXPECT_TRUE(received == expected) << received.size();
}

}  // namespace
}  // namespace norav::tests
