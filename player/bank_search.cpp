/*
 * Builds the two bank directories from the program directory, runs the search for a song's bank
 * through an opener the caller supplies, and turns the resulting record into the one line the user
 * is told. SearchBank fills a BankSearch as it goes; FellBack and BankSearchNotice read it
 * afterwards.
 */
#include "player/bank_search.hpp"

#include "formats/text_field.hpp"
#include "platform/files.hpp"

namespace melvo {
namespace {

std::string Quoted(std::string_view text) {
    std::string quoted = "\"";
    quoted += text;
    quoted += '"';
    return quoted;
}

// "A", "A or B", "A, B or C".
std::string ListOfPlaces(const std::vector<std::string>& places) {
    std::string list;
    for (std::size_t i = 0; i < places.size(); ++i) {
        if (i > 0) {
            list += i + 1 == places.size() ? " or " : ", ";
        }
        list += places[i];
    }
    return list;
}

// Control bytes of a name taken from a file must not steer the user's terminal.
std::string AsLine(const std::string& text) { return ForDisplay(text, true) + "\n"; }

}  // namespace

std::string InstrumentsDirectory(std::string_view programDirectory) {
    // The program directory is joined as given, with nothing inserted, so it must already end in a
    // path separator.
    std::string directory(programDirectory);
    directory += "instruments";
    directory += platform::kPathSeparator;
    return directory;
}

std::string SharedInstrumentsDirectory(std::string_view programDirectory) {
    std::string directory(programDirectory);
    for (const std::string_view step : {"..", "share", "melvo", "instruments"}) {
        directory += step;
        directory += platform::kPathSeparator;
    }
    return directory;
}

std::vector<std::string> BankDirectories(std::string_view programDirectory) {
    return {InstrumentsDirectory(programDirectory), SharedInstrumentsDirectory(programDirectory)};
}

bool IsPlainBankName(std::string_view name) {
    // Both separators are refused on every platform, so a name read from a song cannot reach
    // outside the bank directory.
    return !name.empty() && name != "." && name != ".." && name.find_first_of("/\\") == std::string_view::npos;
}

bool BankSearch::FellBack() const {
    // An empty name or the default name asks for the default, so finding it is never a fall-back
    // for them.
    return chosen.has_value() && !chosenIsNamedBank && !bankName.empty() && bankName != kDefaultBankName;
}

BankSearch SearchBank(const std::vector<std::string>& directories, std::string_view bankName, const BankOpener& open) {
    BankSearch search;
    search.bankName = bankName;
    // A name that is not plain, or is the default, is never tried as a named bank, so no directory
    // gets the default twice.
    const bool tryNamed = IsPlainBankName(bankName) && bankName != kDefaultBankName;
    auto attempt = [&](const std::string& path) {
        // Recording before opening leaves the chosen path as the last entry of tried.
        search.tried.push_back(path);
        if (open(path)) {
            search.chosen = path;
            return true;
        }
        return false;
    };
    // The default in the first directory wins over the named bank in the second.
    for (const std::string& directory : directories) {
        search.directories.push_back(directory);
        if (tryNamed && attempt(directory + std::string(bankName))) {
            search.chosenIsNamedBank = true;
            return search;
        }
        if (attempt(directory + std::string(kDefaultBankName))) {
            search.chosenIsNamedBank = bankName == kDefaultBankName;
            return search;
        }
    }
    return search;
}

std::string BankSearchNotice(const BankSearch& search) {
    const std::string places = ListOfPlaces(search.directories);
    const std::string name = Quoted(search.bankName);
    const bool plain = IsPlainBankName(search.bankName);
    if (search.chosen) {
        if (!search.FellBack()) {
            return {};
        }
        // On a fall-back, a name that is not plain was never looked for, so the reason given
        // differs.
        const std::string what =
            plain ? "Bank " + name + " not found in " + places : "Bank " + name + " is not a file name";
        return AsLine(what + "; playing with " + *search.chosen + ".");
    }
    if (search.bankName.empty() || search.bankName == kDefaultBankName) {
        return AsLine("Bank " + Quoted(kDefaultBankName) + " not found in " + places + ".");
    }
    if (!plain) {
        return AsLine("Bank " + name + " is not a file name, and " + Quoted(kDefaultBankName) + " is not in " + places +
                      ".");
    }
    return AsLine("Neither bank " + name + " nor " + Quoted(kDefaultBankName) + " found in " + places + ".");
}

}  // namespace melvo
