#include "layers/row_pointer.h"

#include <algorithm>
#include <cmath>

#include "layers/document_access.h"
#include "layers/free_layers.h"
#include "layers/layer_rows.h"
#include "timeline/timeline_document.h"

namespace rediv {
namespace {

RowPointer stay(std::optional<RowMoveRefusal> refusal = std::nullopt) { return {FreeHover::ownRow(), refusal, false}; }

RowPointer overSameKindBand(const TimelineDocument& doc, const LayerItemRef& item, const RowBand& band, double y) {
    const std::optional<std::size_t> target = trackIndexWithID(doc, band.id);
    if (!target)
        return stay();
    if (isCaption(doc, item)) {
        const std::optional<TrackSpan> block = captionBlock(doc);
        if (block && *target < block->lower)
            return stay(RowMoveRefusal::captionRowsOnly);
        return {FreeHover::onTrack(band.id), std::nullopt, false};
    }
    const TimelineTrack& row = doc.tracks[*target];
    if (row.isLocked)
        return stay(RowMoveRefusal::targetLocked);
    const double zone = rowEdgeZone(band.height());
    if (y < band.minY + zone)
        return {FreeHover::newRowBeside(band.id, true), std::nullopt, false};
    if (y >= band.maxY - zone)
        return {FreeHover::newRowBeside(band.id, false), std::nullopt, false};
    return {FreeHover::rowOrNewRow(band.id, y < band.midY()), std::nullopt, row.isHidden};
}

} // namespace

double rowEdgeZone(double bandHeight) { return std::min(0.24 * bandHeight, 8.0); }

RowPointer rowPointer(const TimelineDocument& doc, const LayerItemRef& item, const std::vector<RowBand>& bands,
                      double y, double spacing) {
    if (!std::isfinite(y) || !std::isfinite(spacing))
        return stay();
    const std::optional<std::size_t> row = trackIndexOf(doc, item);
    if (!row)
        return stay();
    const TimelineTrack& own = doc.tracks[*row];
    auto ownBand = std::find_if(bands.begin(), bands.end(), [&](const RowBand& b) { return b.id == own.id; });
    if (ownBand == bands.end() || ownBand->holds(y, spacing))
        return stay();
    if (own.isLocked)
        return stay(RowMoveRefusal::sourceLocked);
    std::vector<RowBand> sameKind;
    std::copy_if(bands.begin(), bands.end(), std::back_inserter(sameKind),
                 [&](const RowBand& b) { return b.kind == own.kind; });
    auto under = std::find_if(bands.begin(), bands.end(), [&](const RowBand& b) { return b.holds(y, spacing); });
    if (under != bands.end() && under->kind == own.kind)
        return overSameKindBand(doc, item, *under, y);
    if (sameKind.empty())
        return stay();
    const double top = sameKind.front().minY;
    switch (own.kind) {
    case TrackKind::primaryVideo:
    case TrackKind::alternate:
        return stay();
    case TrackKind::overlayVideo:
        if (y < top)
            return isCaption(doc, item) ? stay() : RowPointer{FreeHover::beyondAll(true), std::nullopt, false};
        if (under != bands.end() && under->kind == TrackKind::audio)
            return stay(RowMoveRefusal::notOnSoundRows);
        if (under != bands.end() && under->kind == TrackKind::backgroundVideo)
            return stay(RowMoveRefusal::notOnBackground);
        return {FreeHover::beyondAll(false), std::nullopt, false};
    case TrackKind::audio:
    case TrackKind::backgroundVideo: {
        const RowMoveRefusal refusal =
            own.kind == TrackKind::audio ? RowMoveRefusal::soundRowsOnly : RowMoveRefusal::backgroundRowsOnly;
        const bool aboveTop = y < top;
        const double distance = aboveTop ? top - y : y - sameKind.back().maxY;
        const bool tooFar = under == bands.end() ? aboveTop && distance > rowBeyondReach : distance > rowBeyondReach;
        if (tooFar)
            return stay(refusal);
        return {FreeHover::beyondAll(aboveTop), std::nullopt, false};
    }
    }
    return stay();
}

} // namespace rediv
