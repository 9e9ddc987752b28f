// Fuzz target: any bytes split into a query and a text (at the first zero
// byte) for find and replace, and read whole as a source transcript file.
// Every match lies inside the text, replacing never fails, and a transcript
// read either fails or gives words.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "timeline/source_transcripts.h"
#include "timeline/text_find.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::size_t split = bytes.find('\0');
    const std::string_view query = bytes.substr(0, split);
    const std::string_view text = split == std::string_view::npos ? bytes : bytes.substr(split + 1);
    for (bool wholeWord : {false, true}) {
        const std::vector<ByteRange> found = TextFind::ranges(query, text, wholeWord);
        for (const ByteRange& range : found) {
            if (range.upper > text.size() || range.lower >= range.upper)
                std::abort();
        }
        (void)TextFind::replacing(text, found, query, true);
    }
    (void)TextFind::tidy(text);
    (void)SourceTranscripts::decodeFile(bytes);
    return 0;
}
