// fuzz/FormReaderFuzz.cpp
// Feeds arbitrary text to the form-resource reader. It must read the text or raise EReadError,
// leaving nothing behind; and what it read must write out and read back to the same text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "StreamFixtures.h"
#include "vcl/stream/TextFormReader.h"
#include "vcl/stream/TextFormWriter.h"

namespace {

using namespace stream_fixtures;

[[noreturn]] void Broken(const char* what, const std::string& detail) {
    std::fprintf(stderr, "fuzz_form_reader: %s\n%s\n", what, detail.c_str());
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const bool ready = [] {
        RegisterStreamFixtures();
        InstallTestPlacement();
        return true;
    }();
    (void)ready;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    LoadedLog().clear();

    std::string written;
    {
        TTestForm root;
        try {
            ReadComponentRes(root, text);
        } catch (const EReadError&) {
            if (root.ComponentCount() != 0 || LiveControls() != 0 || root.Loading())
                Broken("a failed read left components behind", std::string(text));
            return 0;
        }
        written = WriteComponentRes(root);
    }
    TTestForm again;
    try {
        ReadComponentRes(again, written);
    } catch (const EReadError& e) {
        Broken(e.what(), written);
    }
    if (WriteComponentRes(again) != written) Broken("writing again gave another text", written);
    return 0;
}
