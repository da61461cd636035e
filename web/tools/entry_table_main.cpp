// Writes the page's table of whole-number entries (batch/entry_table.hpp) as a C++ source file
// that the page's engine compiles in: computed here, natively, so that the page's limits of
// those entries are the native scorer's.
// Usage: norav-entry-table <output .cpp>

#include <algorithm>
#include <cstdint>
#include <exception>
#include <fstream>
#include <iostream>
#include <string>
#include <thread>
#include <vector>

#include "batch/entry_table.hpp"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: norav-entry-table <output .cpp>\n";
        return 2;
    }
    try {
        const int threads = static_cast<int>(std::max(1U, std::thread::hardware_concurrency()));
        const std::vector<std::int32_t> values = norav::Compute_entry_table(threads);
        const std::string bytes = norav::Encode_entry_table(values);
        std::ofstream out(argv[1], std::ios::binary);
        out << "// Made by norav-entry-table when the page was built; not edited by hand.\n"
               "#include <cstddef>\n\nnamespace norav {\n"
               "extern const unsigned char PageEntryTable[];\n"
               "extern const std::size_t PageEntryTableSize;\n"
               "const unsigned char PageEntryTable[] = {\n";
        for (std::size_t i = 0; i < bytes.size(); ++i) {
            out << static_cast<unsigned>(static_cast<unsigned char>(bytes[i])) << ',';
            if (i % 24 == 23) out << '\n';
        }
        out << "};\nconst std::size_t PageEntryTableSize = " << bytes.size() << ";\n"
            << "}  // namespace norav\n";
        out.close();
        if (!out) {
            std::cerr << "norav-entry-table: cannot write " << argv[1] << "\n";
            return 1;
        }
    } catch (const std::exception& e) {
        std::cerr << "norav-entry-table: " << e.what() << "\n";
        return 1;
    }
    return 0;
}
