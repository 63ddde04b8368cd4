/*
 * Keeps received bytes in one buffer and hands out lines from the moving index start_, so taking a
 * line copies only that line. scanned_ lets takeLine resume where its last unsuccessful search
 * stopped, tail_ counts unterminated bytes for append's limit, and skipLineFeed_ carries a CR
 * ending across reads; each reader resolves that flag first. compact() trims consumed bytes after
 * each take.
 */
#include "studio/link/line_framer.h"

#include <algorithm>

namespace vorlane {

namespace {

bool endsLine(char byte)
{
    return byte == '\n' || byte == '\r';
}

} // namespace

void LineFramer::append(QByteArrayView bytes)
{
    buffer_.append(bytes);
    // Only the new bytes are searched: with no ending among them the unterminated run grows by
    // their count; otherwise it restarts at the bytes after the last ending, e.g. "ab\ncd" gives
    // 2.
    const auto reversed = std::find_if(bytes.rbegin(), bytes.rend(), endsLine);
    if (reversed == bytes.rend())
        tail_ += bytes.size();
    else
        tail_ = std::distance(bytes.rbegin(), reversed);
    if (tail_ > lineLimit_)
        throw StreamError("the phone sent more than " + limitText() + " without a line ending");
}

void LineFramer::skipLineFeedAfterCarriageReturn()
{
    // With no byte after the CR yet, the flag stays set so an LF arriving in a later append is
    // still swallowed.
    if (!skipLineFeed_ || start_ >= buffer_.size())
        return;
    if (buffer_.at(start_) == '\n')
        ++start_;
    skipLineFeed_ = false;
}

std::optional<std::string> LineFramer::takeLine()
{
    skipLineFeedAfterCarriageReturn();
    const char *begin = buffer_.constData();
    const char *end = begin + buffer_.size();
    // Resuming at scanned_ avoids rescanning bytes already known to hold no ending when a long
    // line arrives in many reads.
    const char *from = begin + std::max(start_, scanned_);
    const char *ending = std::find_if(from, end, endsLine);
    if (ending == end) {
        scanned_ = buffer_.size();
        compact();
        return std::nullopt;
    }
    const qsizetype endIndex = ending - begin;
    const QByteArrayView line(begin + start_, endIndex - start_);
    std::string text = checked(line);
    skipLineFeed_ = *ending == '\r';
    start_ = endIndex + 1;
    scanned_ = start_;
    // Run again at once so a CR LF pair already in the buffer is consumed before compact()
    // measures start_.
    skipLineFeedAfterCarriageReturn();
    compact();
    return text;
}

std::optional<std::string> LineFramer::takeFinalLine()
{
    if (auto line = takeLine())
        return line;
    skipLineFeedAfterCarriageReturn();
    if (start_ >= buffer_.size())
        return std::nullopt;
    std::string text = checked(QByteArrayView(buffer_).sliced(start_));
    buffer_.clear();
    start_ = scanned_ = tail_ = 0;
    return text;
}

void LineFramer::discardCompleteLines()
{
    skipLineFeedAfterCarriageReturn();
    const auto unread = QByteArrayView(buffer_).sliced(start_);
    const auto reversed = std::find_if(unread.rbegin(), unread.rend(), endsLine);
    if (reversed == unread.rend())
        return;
    const qsizetype lastEnding = buffer_.size() - 1 - std::distance(unread.rbegin(), reversed);
    skipLineFeed_ = buffer_.at(lastEnding) == '\r';
    start_ = lastEnding + 1;
    scanned_ = start_;
    compact();
}

std::string LineFramer::checked(QByteArrayView line) const
{
    if (line.size() > lineLimit_)
        throw StreamError("the phone sent a line longer than " + limitText());
    if (!line.isValidUtf8())
        throw StreamError("the phone sent bytes that are not valid UTF-8");
    return std::string(line.data(), static_cast<std::size_t>(line.size()));
}

std::string LineFramer::limitText() const
{
    constexpr qsizetype kib = 1024;
    // Example: 1048576 gives "1 MiB", 2048 gives "2 KiB", 1000 gives "1000 bytes".
    if (lineLimit_ % (kib * kib) == 0)
        return std::to_string(lineLimit_ / (kib * kib)) + " MiB";
    if (lineLimit_ % kib == 0)
        return std::to_string(lineLimit_ / kib) + " KiB";
    return std::to_string(lineLimit_) + " bytes";
}

void LineFramer::compact()
{
    // Taken lines are dropped from the front once they make up most of the buffer, so that a burst of short
    // lines does not keep its bytes alive and a long line is not copied again for every read.
    if (start_ == 0 || start_ < buffer_.size() / 2)
        return;
    buffer_.remove(0, start_);
    scanned_ = std::max<qsizetype>(0, scanned_ - start_);
    start_ = 0;
}

} // namespace vorlane
