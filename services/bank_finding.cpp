/*
 * Wraps the player's bank search and the bank file reader in the error texts the programs print,
 * turning a BankLoadError into one message string. FindSongBank and FindBankForSong search the
 * directories derived from the program's own path, while LoadBankFile opens one named file.
 */
#include "services/bank_finding.hpp"

#include "formats/text_field.hpp"
#include "notation/song_notation.hpp"
#include "platform/program_path.hpp"
#include "player/bank_search.hpp"
#include "services/file_reading.hpp"

namespace melvo::services {

BankLoadResult FindSongBank(const std::string& programPath, const std::string& bankName) {
    // Only the result of the search is kept; anything else FindAndLoadBank returns is dropped.
    return FindAndLoadBank(BankDirectories(platform::ProgramDirectory(programPath.c_str())), bankName).result;
}

std::variant<InstrumentBank, std::string> FindBankForSong(const std::string& programPath, const SongRecord& song) {
    const std::string bankName = FieldText(song.bankName);
    BankLoadResult bank = FindSongBank(programPath, bankName);
    if (const auto* error = std::get_if<BankLoadError>(&bank)) {
        // Every directory of the search, so the message says all the places looked in.
        std::string places;
        // The directory list is built again from the program path, so it names the same places
        // FindSongBank searched. Two directories A and B read "A and B".
        for (const std::string& directory : BankDirectories(platform::ProgramDirectory(programPath.c_str()))) {
            places += places.empty() ? directory : " and " + directory;
        }
        return "bank " + notation::QuotedText(bankName) + " (looked for in " + places + ", then " +
               std::string(kDefaultBankName) + " there): " + std::string(BankLoadMessage(*error));
    }
    return std::get<InstrumentBank>(std::move(bank));
}

std::variant<InstrumentBank, std::string> LoadBankFile(const std::string& path) {
    BankLoadResult bank = ReadBankFile(path);
    if (const auto* error = std::get_if<BankLoadError>(&bank)) {
        // FileNotFound gets its own short wording here; every other error takes BankLoadMessage's
        // text.
        return path + ": " +
               (*error == BankLoadError::FileNotFound ? std::string("file not found")
                                                      : std::string(BankLoadMessage(*error)));
    }
    return std::get<InstrumentBank>(std::move(bank));
}

}  // namespace melvo::services
