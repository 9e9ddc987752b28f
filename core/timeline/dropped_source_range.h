#pragma once

#include <string>
#include <vector>

namespace rediv {

// A stretch of a source file that the cut left out of the main track. Times
// are source seconds; `url` is the file's URL text. Never stored.
struct DroppedSourceRange {
    // Where the range lies against a reference shot's source.
    enum class Adjacency { before, after, elsewhere };

    std::string url;
    double start = 0;
    double end = 0;
    Adjacency adjacency = Adjacency::elsewhere;

    // end − start, never below 0.
    double duration() const;
    // The file name without its extension.
    std::string clipName() const;
    // The file's path, "|", start and end in whole milliseconds (halves away from zero, saturating).
    std::string id() const;
    // "m:ss:ff–m:ss:ff" at 30 frames per second, whatever the document's rate.
    std::string timecodeLabel() const;

    friend bool operator==(const DroppedSourceRange&, const DroppedSourceRange&) = default;
};

// The dropped ranges of one file.
struct DroppedSourceGroup {
    std::string url;
    std::vector<DroppedSourceRange> ranges;
    friend bool operator==(const DroppedSourceGroup&, const DroppedSourceGroup&) = default;
};

// A source window the main track plays of one file, in source seconds.
struct SourceWindow {
    double start = 0;
    double end = 0;
    friend bool operator==(const SourceWindow&, const SourceWindow&) = default;
};

} // namespace rediv
