#include "media/image_header.h"

#include <cstdint>
#include <vector>

#include "support/test_support.h"

namespace rediv {
namespace {

using Bytes = std::vector<std::uint8_t>;

void put16(Bytes& b, std::uint32_t v, bool big) {
    if (big) {
        b.push_back(std::uint8_t(v >> 8));
        b.push_back(std::uint8_t(v));
    } else {
        b.push_back(std::uint8_t(v));
        b.push_back(std::uint8_t(v >> 8));
    }
}
void put32(Bytes& b, std::uint32_t v, bool big) {
    if (big) {
        put16(b, v >> 16, true);
        put16(b, v & 0xFFFF, true);
    } else {
        put16(b, v & 0xFFFF, false);
        put16(b, v >> 16, false);
    }
}
void putLE32At(Bytes& b, std::size_t at, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        b[at + i] = std::uint8_t(v >> (8 * i));
}

// An APP1 EXIF segment whose first directory holds one Orientation entry.
Bytes exifSegment(std::uint32_t orientation, bool big, std::uint32_t ifdOffset = 8) {
    Bytes tiff;
    tiff.push_back(big ? 'M' : 'I');
    tiff.push_back(big ? 'M' : 'I');
    put16(tiff, 42, big);
    put32(tiff, ifdOffset, big);
    put16(tiff, 1, big);         // one entry
    put16(tiff, 0x0112, big);    // Orientation
    put16(tiff, 3, big);         // SHORT
    put32(tiff, 1, big);         // count
    put16(tiff, orientation, big);
    put16(tiff, 0, big);
    put32(tiff, 0, big);         // no next directory
    Bytes seg{0xFF, 0xE1};
    put16(seg, std::uint32_t(2 + 6 + tiff.size()), true);
    for (char c : std::string("Exif\0\0", 6))
        seg.push_back(std::uint8_t(c));
    seg.insert(seg.end(), tiff.begin(), tiff.end());
    return seg;
}

Bytes sof(std::uint32_t width, std::uint32_t height, std::uint8_t marker = 0xC0) {
    Bytes seg{0xFF, marker};
    put16(seg, 17, true);
    seg.push_back(8);
    put16(seg, height, true);
    put16(seg, width, true);
    seg.push_back(3);
    for (int i = 0; i < 9; ++i)
        seg.push_back(0);
    return seg;
}

Bytes jpeg(std::initializer_list<Bytes> segments) {
    Bytes out{0xFF, 0xD8};
    for (const Bytes& s : segments)
        out.insert(out.end(), s.begin(), s.end());
    out.push_back(0xFF);
    out.push_back(0xD9);
    return out;
}

Bytes padded(Bytes b, std::size_t size) {
    b.resize(std::max(size, b.size()), 0);
    return b;
}

std::optional<ImageHeader::Parsed> parse(const Bytes& b) { return ImageHeader::parse(b); }

TEST(ImageHeader, ReadsEveryOrientationInBothByteOrders) {
    for (bool big : {true, false}) {
        for (std::uint32_t orientation = 1; orientation <= 8; ++orientation) {
            SCOPED_TRACE(std::to_string(orientation) + (big ? " MM" : " II"));
            auto parsed = parse(jpeg({exifSegment(orientation, big), sof(4032, 3024)}));
            ASSERT_TRUE(parsed);
            EXPECT_EQ(*parsed, (ImageHeader::Parsed{4032, 3024, int(orientation)}));
        }
    }
}

TEST(ImageHeader, OddAndHostileJpegs) {
    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<ImageHeader::Parsed> expected;
    };
    Bytes fill = jpeg({sof(640, 480)});
    fill.insert(fill.begin() + 2, {0xFF, 0xFF});
    Bytes truncatedSof = jpeg({exifSegment(6, true), sof(640, 480)});
    truncatedSof.resize(truncatedSof.size() - 14);
    Bytes runaway = jpeg({exifSegment(6, true)});
    runaway[4] = 0xFF; // segment length 0xFF?? runs past the data
    const Case cases[] = {
        {"OrientationNineKeepsOne", jpeg({exifSegment(9, false), sof(100, 50)}), ImageHeader::Parsed{100, 50, 1}},
        {"FillBytesBetweenSegments", fill, ImageHeader::Parsed{640, 480, 1}},
        {"ProgressiveFrame", jpeg({sof(30, 20, 0xC2)}), ImageHeader::Parsed{30, 20, 1}},
        {"HuffmanTableIsNoFrame", jpeg({sof(1, 1, 0xC4), sof(30, 20)}), ImageHeader::Parsed{30, 20, 1}},
        {"HugeIfdOffsetIgnored", jpeg({exifSegment(6, true, 0xFFFFFFF0u), sof(30, 20)}), ImageHeader::Parsed{30, 20, 1}},
        {"ZeroWidth", jpeg({sof(0, 20)}), std::nullopt},
        {"TruncatedFrameHeader", truncatedSof, std::nullopt},
        {"SegmentRunsPastTheEnd", runaway, std::nullopt},
        {"ScanBeforeFrame", jpeg({Bytes{0xFF, 0xDA, 0, 8, 0, 0, 0, 0, 0, 0}, sof(30, 20)}), std::nullopt},
        {"FifteenBytes", Bytes(15, 0xFF), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes), c.expected);
    }
}

TEST(ImageHeader, OtherFormats) {
    Bytes png{0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A, 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    put32(png, 1920, true);
    put32(png, 1080, true);
    Bytes gif{'G', 'I', 'F', '8', '9', 'a'};
    put16(gif, 320, false);
    put16(gif, 240, false);
    Bytes bmpTopDown = padded(Bytes{'B', 'M'}, 30);
    putLE32At(bmpTopDown, 18, 64);
    putLE32At(bmpTopDown, 22, std::uint32_t(-48));
    Bytes bmpMin = bmpTopDown;
    putLE32At(bmpMin, 22, 0x80000000u);
    Bytes riff = padded(Bytes{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'W', 'E', 'B', 'P'}, 30);
    Bytes vp8 = riff, vp8l = riff, vp8x = riff, other = riff;
    std::copy_n("VP8 ", 4, vp8.begin() + 12);
    vp8[26] = 0x80, vp8[27] = 0x02, vp8[28] = 0x68, vp8[29] = 0x01;
    std::copy_n("VP8L", 4, vp8l.begin() + 12);
    std::copy_n("VP8X", 4, vp8x.begin() + 12);
    vp8x[24] = 0x7F, vp8x[25] = 0x07, vp8x[27] = 0x37, vp8x[28] = 0x04;
    std::copy_n("ALPH", 4, other.begin() + 12);

    struct Case {
        const char* name;
        Bytes bytes;
        std::optional<ImageHeader::Parsed> expected;
    };
    const Case cases[] = {
        {"Png", padded(png, 33), ImageHeader::Parsed{1920, 1080, 1}},
        {"Gif", padded(gif, 16), ImageHeader::Parsed{320, 240, 1}},
        {"TopDownBmp", bmpTopDown, ImageHeader::Parsed{64, 48, 1}},
        {"BmpHeightInt32Min", bmpMin, ImageHeader::Parsed{64, 2147483648.0, 1}},
        {"WebpLossy", vp8, ImageHeader::Parsed{640, 360, 1}},
        {"WebpLosslessZeroFields", vp8l, ImageHeader::Parsed{1, 1, 1}},
        {"WebpExtended", vp8x, ImageHeader::Parsed{1920, 1080, 1}},
        {"WebpUnknownChunk", other, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(parse(c.bytes), c.expected);
    }
}

TEST(ImageHeader, UprightSizeTurnsQuarterTurnsAndCaches) {
    test::TempDir dir;
    Bytes turned = jpeg({exifSegment(6, false), sof(4032, 3024)});
    test::writeFile(dir / "photo.jpg", std::string(turned.begin(), turned.end()));
    EXPECT_EQ(ImageHeader::uprightSize(dir / "photo.jpg"), (PixelSize{3024, 4032}));
    // The answer outlives a change of the file.
    test::writeFile(dir / "photo.jpg", "not a picture anymore");
    EXPECT_EQ(ImageHeader::uprightSize(dir / "photo.jpg"), (PixelSize{3024, 4032}));

    Bytes upsideDown = jpeg({exifSegment(3, true), sof(4032, 3024)});
    test::writeFile(dir / "flip.jpg", std::string(upsideDown.begin(), upsideDown.end()));
    EXPECT_EQ(ImageHeader::uprightSize(dir / "flip.jpg"), (PixelSize{4032, 3024}));
    EXPECT_EQ(ImageHeader::uprightSize(dir / "missing.jpg"), std::nullopt);

    // A frame header beyond the first 256 KiB is not found.
    Bytes far{0xFF, 0xD8};
    for (int i = 0; i < 5; ++i) {
        Bytes app{0xFF, 0xE2, 0xFF, 0xFF};
        app.resize(2 + 0xFFFF, 0);
        far.insert(far.end(), app.begin(), app.end());
    }
    Bytes frame = sof(10, 10);
    far.insert(far.end(), frame.begin(), frame.end());
    test::writeFile(dir / "far.jpg", std::string(far.begin(), far.end()));
    EXPECT_EQ(ImageHeader::uprightSize(dir / "far.jpg"), std::nullopt);
}

TEST(JPEGSize, ReadsTheFirstFrameHeader) {
    EXPECT_EQ(JPEGSize::parse(jpeg({sof(1, 1, 0xC4), sof(1, 1, 0xC8), sof(1, 1, 0xCC), sof(360, 202, 0xC2)})),
              (PixelSize{360, 202}));
    Bytes fill = jpeg({sof(640, 480)});
    fill.insert(fill.begin() + 2, {0xFF, 0xFF});
    EXPECT_EQ(JPEGSize::parse(fill), (PixelSize{640, 480}));
    EXPECT_EQ(JPEGSize::parse(Bytes(11, 0xFF)), std::nullopt);
    EXPECT_EQ(JPEGSize::parse(padded(Bytes{0xFF, 0xD9}, 40)), std::nullopt);
    EXPECT_EQ(JPEGSize::parse(jpeg({sof(0, 480)})), std::nullopt);
}

TEST(PlatformImage, EqualOnlyToItself) {
    PlatformImage a, b;
    EXPECT_TRUE(a == a);
    EXPECT_FALSE(a == b);
}

} // namespace
} // namespace rediv
