/*
 * Runs Decode_for_ranges over bytes held in memory and compares its outcome with that of
 * First_read_error on the same bytes. Decode gathers the text pieces, the refusal if there is one,
 * and the number of times the source was opened. The tests cover text that decodes whole, a byte
 * that is not valid UTF-8, and a line too long for the CSV reader.
 */
#include "batch/decoded_text.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "batch/text_view_buffer.hpp"
#include "tables/csv_reader.hpp"

namespace norav::tests {
namespace {

struct Decoded {
    std::optional<std::string> Refusal;
    std::string Text;
    int Readings = 0;  // of the bytes from their start
};

Decoded Decode(const std::string& bytes, TextEncoding encoding) {
    Decoded decoded;
    // Each call counts one reading and hands out a new buffer at the first byte, so a second pass
    // cannot go unnoticed.
    const ByteSource source = [&bytes, &decoded]() {
        ++decoded.Readings;
        return std::make_unique<TextViewBuffer>(bytes);
    };
    decoded.Refusal = Decode_for_ranges(
        source, encoding, [&decoded](std::string_view piece) { decoded.Text += piece; });
    return decoded;
}

std::optional<std::string> Read_error(const std::string& bytes, TextEncoding encoding) {
    std::istringstream in(bytes);
    return First_read_error(in, encoding);
}

TEST(DecodedText, TheFilesTextInUtf8ReadOnce) {
    // The single byte FC becomes the two bytes C3 BC; both kinds of line end and the quoted break
    // must come through unchanged.
    const std::string windows = "id,site\r\nP1,Z\xFCrich\r\nP2,\"two\nlines\"\n";
    const Decoded decoded = Decode(windows, TextEncoding::Windows1252);
    EXPECT_FALSE(decoded.Refusal);
    EXPECT_EQ(decoded.Text, "id,site\r\nP1,Z\xC3\xBCrich\r\nP2,\"two\nlines\"\n");
    EXPECT_EQ(decoded.Readings, 1);
    EXPECT_FALSE(Read_error(windows, TextEncoding::Windows1252));
}

TEST(DecodedText, TextNotValidIsRefusedAsTheReaderSaysIt) {
    const std::string bytes = "id,story_immediate_test\nJos\xE9,30\n";
    for (const TextEncoding encoding : {TextEncoding::Detect, TextEncoding::Utf8}) {
        const Decoded decoded = Decode(bytes, encoding);
        ASSERT_TRUE(decoded.Refusal);
        EXPECT_EQ(decoded.Refusal, Read_error(bytes, encoding));
        EXPECT_NE(decoded.Refusal->find("line 2"), std::string::npos) << *decoded.Refusal;
    }
}

TEST(DecodedText, ALineBeyondTheReadersBoundStopsTheDecodingThere) {
    std::string bytes = "id,notes\n";
    bytes.append(CsvReader::MaxRawRecordBytes + 1, 'n');
    const std::size_t lineEnd = bytes.size();
    bytes += "\nP1,after\n";
    // These 4 MiB make the size check below meaningful: decoding to the end would overshoot its 1
    // MiB allowance.
    bytes.append(std::size_t{4} << 20, 'm');
    const Decoded decoded = Decode(bytes, TextEncoding::Utf8);
    ASSERT_TRUE(decoded.Refusal);
    EXPECT_EQ(decoded.Refusal, Read_error(bytes, TextEncoding::Utf8));
    // At most the decoder's piece past the long line, not the rest of the file.
    EXPECT_LT(decoded.Text.size(), lineEnd + (std::size_t{1} << 20));
    EXPECT_EQ(decoded.Readings, 2);
}

}  // namespace
}  // namespace norav::tests
