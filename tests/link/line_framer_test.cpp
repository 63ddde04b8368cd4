/*
 * Tests the line framer, which splits a byte stream into lines. Bytes are appended read by read,
 * takeLine hands out each complete line, and takeFinalLine hands out the unfinished rest once the
 * stream has ended. The tests cover LF, CR and CR LF endings split across reads, the refusal of
 * bytes that are not UTF-8, the one-mebibyte bound on a line, and discarding complete lines while
 * keeping the one still arriving.
 */
#include "studio/link/line_framer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace vorlane {
namespace {

// Feeds the reads one by one, taking the lines after each, and at the end takes the last line.
std::vector<std::string> framed(const std::vector<QByteArray> &reads)
{
    LineFramer framer;
    std::vector<std::string> lines;
    for (const QByteArray &read : reads) {
        framer.append(read);
        while (auto line = framer.takeLine())
            lines.push_back(*line);
    }
    while (auto line = framer.takeFinalLine())
        lines.push_back(*line);
    return lines;
}

TEST(LineFramerTest, LinesEndAtLfCrOrCrLfAcrossReads)
{
    struct Case {
        std::vector<QByteArray> reads;
        std::vector<std::string> lines;
    };
    // A CR and the LF that follows it in the next read make one ending, so "\r","\n","\n" gives
    // two empty lines, and "x\r\r\n" gives "x" and one empty line. A CR that ends the stream still
    // ends "last".
    const std::vector<Case> cases = {
        {{"a\nb\r\nc\rd"}, {"a", "b", "c", "d"}},
        {{"ab", "c\r", "\nd\n"}, {"abc", "d"}},
        {{"\r", "\n", "\n"}, {"", ""}},
        {{"x\r\r\n"}, {"x", ""}},
        {{"\xC3", "\xA9\n"}, {"\xC3\xA9"}},
        {{"last\r"}, {"last"}},
        {{""}, {}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.lines));
        EXPECT_EQ(framed(c.reads), c.lines);
    }
}

TEST(LineFramerTest, BytesThatAreNotUtf8BreakTheStream)
{
    // Each of these lines holds bytes that are not valid UTF-8, and takeLine throws rather than
    // handing the line out.
    for (const QByteArray &line : {QByteArray("\xC0\xAF\n"), QByteArray("ok\xED\xA0\x80\n"), QByteArray("\xFF\n")}) {
        LineFramer framer;
        framer.append(line);
        EXPECT_THROW(framer.takeLine(), LineFramer::StreamError);
    }
    // A multibyte sequence cut short by the end of the stream fails only when the final line is
    // taken.
    LineFramer truncated;
    truncated.append("\xE2\x82");
    EXPECT_THROW(truncated.takeFinalLine(), LineFramer::StreamError);
}

TEST(LineFramerTest, LinesAreBoundedAtOneMebibyte)
{
    LineFramer framer;
    // A line of exactly maxLineBytes, split over reads, is still accepted.
    const QByteArray longest(LineFramer::maxLineBytes, 'x');
    framer.append(longest.left(1000));
    framer.append(longest.mid(1000));
    framer.append("\n");
    EXPECT_EQ(framer.takeLine()->size(), static_cast<std::size_t>(LineFramer::maxLineBytes));

    // One byte over the bound with no line ending fails on append already; when the LF arrives in
    // the same read, the failure comes from takeLine instead.
    EXPECT_THROW(framer.append(longest + "y"), LineFramer::StreamError);

    LineFramer oneRead;
    oneRead.append(longest + "y\n");
    EXPECT_THROW(oneRead.takeLine(), LineFramer::StreamError);
}

TEST(LineFramerTest, DiscardingKeepsTheLineStillArriving)
{
    LineFramer framer;
    framer.append("one\ntwo\r");
    framer.discardCompleteLines();
    // This "\n" completes the CR LF that ended "two" rather than making an empty line, so "three"
    // is the next line.
    framer.append("\nthr");
    EXPECT_EQ(framer.takeLine(), std::nullopt);
    framer.append("ee\n");
    EXPECT_EQ(framer.takeLine(), "three");
}

} // namespace
} // namespace vorlane
