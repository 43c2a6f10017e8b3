/*
 * Wraps argc and argv in Utf8Arguments and passes its count and values to ConverterMain, whose
 * result becomes the exit code.
 */
#include "modconv/converter_entry.hpp"
#include "platform/arguments.hpp"

int main(int argc, char** argv) {
    melvo::platform::Utf8Arguments arguments(argc, argv);
    return melvo::ConverterMain(arguments.Count(), arguments.Values());
}
