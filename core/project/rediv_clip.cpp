#include "project/rediv_clip.h"

#include <algorithm>

namespace rediv {

bool RedivClip::needsAttention() const {
    if (!qualityHint)
        return false;
    std::string lower = *qualityHint;
    std::transform(lower.begin(), lower.end(), lower.begin(),
                   [](unsigned char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : char(c); });
    for (const char* word : {"false-start", "unclear", "noisy", "bad"}) {
        if (lower.find(word) != std::string::npos)
            return true;
    }
    return false;
}

} // namespace rediv
