// Where the player finds a song's bank: the named bank, then "default.mvi",
// first in instruments/ beside the program, then in the shared directory of
// an installed tree. The search itself only decides the order and keeps the
// record; the caller opens the files.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "formats/suite_numbers.hpp"  // kDefaultBankName

namespace melvo {

// The directory beside the program: the program directory followed by
// "instruments" and the path separator.
std::string InstrumentsDirectory(std::string_view programDirectory);

// The instruments directory of an installed tree, reached from the program
// directory (say bin/): "../share/melvo/instruments/".
std::string SharedInstrumentsDirectory(std::string_view programDirectory);

// Both, in the order they are searched.
std::vector<std::string> BankDirectories(std::string_view programDirectory);

// A bank name names a file inside a bank directory, never a path: it is not
// empty, not "." or "..", and holds no path separator of any platform.
bool IsPlainBankName(std::string_view name);

// The record of one search.
struct BankSearch {
    std::string bankName;                  // as the song gives it
    std::vector<std::string> directories;  // every directory looked in, in order
    std::vector<std::string> tried;        // every path tried, in order
    std::optional<std::string> chosen;     // the path that opened (the last tried); none when none did
    bool chosenIsNamedBank = false;        // `chosen` is the song's own bank, not the default

    // A bank was found, but not the one the song names (a song that names
    // none asks for the default).
    bool FellBack() const;
};

// Tries to open a path; true when it did (the caller keeps what it opened).
using BankOpener = std::function<bool(const std::string& path)>;

// In each directory in turn, the named bank (when its name is plain), then
// "default.mvi" (once, when that is the name); stops at the first path that
// `open` opens. A file that opens is chosen even if it turns out not to be a
// bank: the caller reports that rather than search on.
BankSearch SearchBank(const std::vector<std::string>& directories, std::string_view bankName, const BankOpener& open);

// The one line (with its line end) that tells the user the song's bank was
// not used, naming the bank and where it was looked for; empty when the
// named bank, or "default.mvi" for a song that names none, was found.
std::string BankSearchNotice(const BankSearch& search);

}  // namespace melvo
