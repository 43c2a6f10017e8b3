// The program's arguments as UTF-8, the text every other part of the
// programs works in. On Windows the C runtime's argv is in the local code
// page, which cannot hold most names (a Japanese name on a Western system),
// so the arguments are taken again from the wide command line.
#pragma once

#include <string>
#include <vector>

namespace melvo::platform {

class Utf8Arguments {
public:
    // `argc` and `argv` as main got them; kept as they are on POSIX systems.
    Utf8Arguments(int argc, char** argv);
    Utf8Arguments(const Utf8Arguments&) = delete;
    Utf8Arguments& operator=(const Utf8Arguments&) = delete;

    int Count() const { return static_cast<int>(texts_.size()); }
    // argv as main takes it: Count() strings, then a null pointer.
    char** Values() { return pointers_.data(); }

private:
    void PointAtTexts();

    std::vector<std::string> texts_;
    std::vector<char*> pointers_;
};

}  // namespace melvo::platform
