#include "retakes/retake_noise.h"

#include <zlib.h>

#include <algorithm>
#include <vector>

#include "retakes/retake_text.h"
#include "retakes/retake_unicode.h"

namespace rediv::RetakeNoiseCheck {

using RetakeUnicode::Scalars;

std::optional<std::size_t> deflatedCount(std::string_view bytes) {
    z_stream stream{};
    // Raw deflate (negative window bits): no header or check value, so the
    // count is the compressed data alone. Ordinary Thai lines score 1.5–2.0
    // against the 2.4 noise ratio, one word said over and over 2.5–4.5.
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return std::nullopt;
    std::vector<unsigned char> out(deflateBound(&stream, static_cast<uLong>(bytes.size())) + 16);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = out.data();
    stream.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&stream, Z_FINISH);
    const std::size_t size = stream.total_out;
    deflateEnd(&stream);
    if (status != Z_STREAM_END)
        return std::nullopt;
    return std::max<std::size_t>(size, 1);
}

namespace {

bool repeats(const Scalars& s) {
    const std::size_t n = s.size();
    for (std::size_t p = 2; p <= 8; ++p) {
        if (n < 3 * p)
            break;
        for (std::size_t i = 0; i <= n - 3 * p; ++i) {
            std::size_t count = 1;
            while (i + (count + 1) * p <= n &&
                   std::equal(s.begin() + static_cast<std::ptrdiff_t>(i),
                              s.begin() + static_cast<std::ptrdiff_t>(i + p),
                              s.begin() + static_cast<std::ptrdiff_t>(i + count * p)))
                ++count;
            if (count >= 3 && static_cast<double>(count * p) >= 0.6 * static_cast<double>(n))
                return true;
        }
    }
    return false;
}

} // namespace

bool isNoiseShort(std::string_view text) {
    const std::string compacted = RetakeThaiText::compact(text);
    const Scalars s = RetakeUnicode::scalars(compacted);
    if (s.size() <= 5)
        return false;
    if (std::optional<std::size_t> d = deflatedCount(compacted)) {
        if (static_cast<double>(compacted.size()) / static_cast<double>(*d + 6) > 2.4)
            return true;
    }
    return repeats(s);
}

bool isNoise(std::string_view text) {
    const Scalars s = RetakeUnicode::scalars(RetakeThaiText::compact(text));
    const std::size_t n = s.size();
    if (n <= 110)
        return isNoiseShort(text);
    const std::size_t chunks = (n + 79) / 80;
    const std::size_t length = (n + chunks - 1) / chunks;
    std::size_t noisy = 0;
    std::size_t made = 0;
    for (std::size_t at = 0; at < n; at += length) {
        ++made;
        if (isNoiseShort(RetakeUnicode::utf8(std::u32string_view(s).substr(at, length))))
            ++noisy;
    }
    return noisy * 2 >= made;
}

} // namespace rediv::RetakeNoiseCheck
