// Fuzz target: any bytes read as a timeline document. A read never crashes;
// what it writes reads back to the same document and the same bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "timeline/timeline_json.h"

namespace {

rediv::JSONDecoder decoderFor(bool skipSettle) {
    rediv::JSONDecoder decoder(std::make_shared<rediv::DecodeIssues>());
    decoder.setUserInfo(std::string(rediv::redivSkipLayerSettle), skipSettle);
    return decoder;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    // The first byte picks whether the layer settle runs, so both roads are fuzzed.
    const bool skipSettle = size > 0 && (data[0] & 1) != 0;
    Result<TimelineDocument> document = decodeJSONText<TimelineDocument>(text, decoderFor(skipSettle));
    if (!document)
        return 0;
    Result<std::string> written = encodeJSONText(*document);
    if (!written)
        return 0; // a non-finite number: the caller sees the failure
    Result<TimelineDocument> reread = decodeJSONText<TimelineDocument>(*written, decoderFor(true));
    if (!reread)
        std::abort();
    Result<std::string> rewritten = encodeJSONText(*reread);
    if (!rewritten || *rewritten != *written)
        std::abort();
    return 0;
}
