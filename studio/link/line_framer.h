#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <optional>
#include <stdexcept>
#include <string>

namespace vorlane {

// Cuts the phone's byte stream into lines. A line ends at LF, at CR, or at CR LF (also when the CR and the LF
// arrive in different reads). Lines are handed out as UTF-8 without their ending; a line that is not valid UTF-8
// or that grows past the line limit is a stream error, since no honest phone sends either.
class LineFramer {
public:
    // The longest line of a link: a layer document with room to spare.
    static constexpr qsizetype maxLineBytes = 1024 * 1024;

    class StreamError : public std::runtime_error {
    public:
        using std::runtime_error::runtime_error;
    };

    // Lines longer than this many bytes break the stream; maxLineBytes until it is changed. A change applies to
    // the line being received and those after it.
    void setLineLimit(qsizetype bytes) { lineLimit_ = bytes; }

    // Adds bytes as they came off the wire. Throws StreamError as soon as more than the line limit waits without
    // a line ending, so a peer cannot make the buffer grow without bound.
    void append(QByteArrayView bytes);

    // The next complete line, or none until one is complete. Throws StreamError for a line that is not valid
    // UTF-8 or is longer than the line limit.
    std::optional<std::string> takeLine();

    // For the end of the stream: the next line, the last one included when it has no ending (but never an empty
    // line made of no bytes at all).
    std::optional<std::string> takeFinalLine();

    // Drops every complete line not taken yet, unchecked; a line still being received is kept.
    void discardCompleteLines();

private:
    void skipLineFeedAfterCarriageReturn();
    std::string checked(QByteArrayView line) const;
    void compact();

    std::string limitText() const;

    QByteArray buffer_;
    qsizetype lineLimit_ = maxLineBytes;
    qsizetype start_ = 0;   // the first byte of the next line
    qsizetype scanned_ = 0; // bytes before this index (from start_ on) hold no line ending
    qsizetype tail_ = 0;    // bytes received since the last line ending
    bool skipLineFeed_ = false; // the last line ended at a CR: an LF right after it belongs to that ending
};

} // namespace vorlane
