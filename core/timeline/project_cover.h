#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "base/json_coding.h"

namespace rediv {

// The user's choice of the exported video's cover: a frame of the edited
// timeline at a time, or a picture in the project folder. No choice (an
// absent cover) means an automatic cover and no cover file.
struct ProjectCover {
    enum class Kind { frame, image };

    Kind kind = Kind::frame;
    double time = 0;          // seconds on the timeline, for a frame
    std::string relativePath; // relative to the project folder, for an image

    static ProjectCover frame(double time) { return {Kind::frame, time, {}}; }
    static ProjectCover image(std::string relativePath) { return {Kind::image, 0, std::move(relativePath)}; }

    std::optional<double> frameTime() const;
    bool isImage() const { return kind == Kind::image; }
    // The picture's URL text inside the project folder (no check that it
    // exists); nothing for a frame.
    std::optional<std::string> imageURL(std::string_view projectFolderURL) const;
    // "เฟรมที่ 1:05" or "รูปที่เลือกเอง".
    std::string label() const;

    // Minutes and seconds: "1:05", or "1:05.5" when the fraction shows.
    static std::string clock(double seconds);
    // The one-line Thai export summary of a choice or of none.
    static std::string exportLine(const std::optional<ProjectCover>& cover);

    // Same case with equal values; the other case's value plays no part.
    friend bool operator==(const ProjectCover& a, const ProjectCover& b);
};

// {"kind":"frame","time":12.5} or {"kind":"image","path":"covers/a.jpg"}.
// Fails for a non-object, a missing kind, a frame without a number, an image
// without a path, and an unknown kind ("unknown cover kind Frame").
template <> struct JSONCoding<ProjectCover> {
    static std::string typeName() { return "ProjectCover"; }
    static Result<ProjectCover> decode(const JSONValue& json, const JSONDecoder&);
    static JSONValue encode(const ProjectCover& cover);
};

} // namespace rediv
