#pragma once

#include <string>
#include <vector>

#include "media/composition_builder.h"

namespace rediv::FFmpegExport {

struct EnvelopeTerm {
    double start = 0;
    std::string term;
};

// A gain curve as gated linear terms of the frame time t, in time order;
// silent stretches give no term.
std::vector<EnvelopeTerm> envelopeTerms(CompositionBuilder::Envelope points);

// The "volume" filters of a gain curve. More than `maxTerms` terms are split
// into filters of at most `maxTerms` terms, each gated to its own time window
// (gain 1 outside it), so no expression grows past what FFmpeg can parse.
std::string envelopeFilters(const CompositionBuilder::Envelope& points, int maxTerms);

} // namespace rediv::FFmpegExport
