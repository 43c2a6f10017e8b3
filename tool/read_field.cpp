/*
 * Applies the field rule through FieldScanner's four phases. FirstField feeds it a whole line,
 * while ReadTypedLine feeds it bytes as they arrive and echoes them in 4096-byte pieces until a
 * line end or end of input.
 */
#include "tool/read_field.hpp"

namespace melvo {
namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// Echo pieces are handed on at this size so a long line costs little memory.
constexpr std::size_t kEchoPieceLength = 4096;

}  // namespace

// Characters past kMaxFieldLength are dropped but still consumed, so scanning goes on to the
// closing quote or comma.
void FieldScanner::Keep(char c) {
    if (field_.size() < kMaxFieldLength) {
        field_.push_back(c);
    }
}

void FieldScanner::Feed(char c) {
    switch (phase_) {
        case Phase::LeadingBlanks:
            if (IsBlank(c)) {
                return;
            }
            if (c == '"') {
                phase_ = Phase::Quoted;
                return;
            }
            phase_ = Phase::Plain;
            // The first non-blank is fed again in Plain, so a leading comma ends an empty field: "
            // ,x" gives "".
            Feed(c);
            return;
        case Phase::Quoted:
            if (c == '"') {
                phase_ = Phase::Done;
            } else {
                Keep(c);
            }
            return;
        case Phase::Plain:
            if (c == ',') {
                phase_ = Phase::Done;
            } else {
                Keep(c);
            }
            return;
        case Phase::Done:
            return;
    }
}

std::string FirstField(std::string_view line) {
    FieldScanner scanner;
    for (const char c : line) {
        scanner.Feed(c);
    }
    return scanner.field();
}

TypedLine ReadTypedLine(const NextByte& next, const EchoSink& echo) {
    FieldScanner scanner;
    std::string piece;
    auto take = [&](char c) {
        scanner.Feed(c);
        piece.push_back(c);
        if (piece.size() >= kEchoPieceLength) {
            echo(piece);
            piece.clear();
        }
    };

    TypedLine line;
    // A carriage return is held back until we know whether the line end follows it.
    bool carriageReturnPending = false;
    // first is true only for the first read, so nothingRead is set just when input ends before any
    // byte.
    for (bool first = true;; first = false) {
        const std::optional<char> c = next();
        if (!c) {
            line.endedByEndOfInput = true;
            line.nothingRead = first;
            break;
        }
        if (*c == '\n') {
            break;
        }
        // A held carriage return is released only when another character follows, so one before
        // the line end or end of input is dropped. For example, "a\r\rb" keeps one \r.
        if (carriageReturnPending) {
            take('\r');
            carriageReturnPending = false;
        }
        if (*c == '\r') {
            carriageReturnPending = true;
        } else {
            take(*c);
        }
    }
    if (!piece.empty()) {
        echo(piece);
    }
    line.field = scanner.field();
    return line;
}

}  // namespace melvo
