/*
 * Builds the location text for a community read failure. It joins with ": " the file and place of
 * each enclosing input in order, then the failure's own place, and skips every empty part.
 */
#include "services/failure_text.hpp"

#include <array>

namespace melvo::services {
namespace {

std::string PlaceText(community::ReadUnit unit, std::size_t position) {
    // Indexed by the numeric value of ReadUnit, so the names must stay in that enum's order.
    static constexpr std::array<const char*, 4> kUnitNames = {"", "line ", "byte ", "column "};
    return unit == community::ReadUnit::Whole ? std::string()
                                              : kUnitNames[static_cast<std::size_t>(unit)] + std::to_string(position);
}

// An empty part adds nothing, so a place with no file, or a whole-file unit, leaves no stray
// separator.
void Append(std::string& text, const std::string& part) {
    if (!part.empty()) {
        text += (text.empty() ? "" : ": ") + part;
    }
}

}  // namespace

std::string WhereText(const community::ReadFailure& failure) {
    std::string text;
    for (const community::ReadPlace& place : failure.within) {
        Append(text, place.file);
        Append(text, PlaceText(place.unit, place.position));
    }
    Append(text, PlaceText(failure.unit, failure.position));
    return text;
}

std::string FailureText(const community::ReadFailure& failure) {
    const std::string where = WhereText(failure);
    return where.empty() ? failure.reason : where + ": " + failure.reason;
}

}  // namespace melvo::services
