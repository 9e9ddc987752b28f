// Fuzz target: any bytes read as a transcript file. A read either fails or
// gives caption groups; it never crashes.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "timeline/transcript_document.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    Result<TranscriptDocument> document = decodeJSONText<TranscriptDocument>(text);
    if (document)
        (void)document->toGroups();
    return 0;
}
