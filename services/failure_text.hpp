// The words for where a community song is broken, as melvo import and
// melvoedit both print them: "line 3", "byte 17", "a.msq: line 2",
// "line 4: song.txt: line 2".
#pragma once

#include <string>

#include "community/read_failure.hpp"

namespace melvo::services {

// The place alone; empty when the whole file is at fault.
std::string WhereText(const community::ReadFailure& failure);

// "WHERE: reason", or the reason alone.
std::string FailureText(const community::ReadFailure& failure);

}  // namespace melvo::services
