#include "media/pcm_file.h"

#include <fstream>

#include "support/test_support.h"

namespace rediv {
namespace {

namespace fs = std::filesystem;

std::string bytesOf(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

void writeBytes(const fs::path& file, const std::string& bytes) {
    std::ofstream(file, std::ios::binary) << bytes;
}

std::string le(std::uint32_t v, int n) {
    std::string out;
    for (int i = 0; i < n; ++i)
        out += static_cast<char>((v >> (8 * i)) & 0xFF);
    return out;
}

// A WAV of the given format chunk fields and data bytes; `dataSize` may lie.
std::string wav(std::uint16_t tag, std::uint16_t channels, std::uint32_t rate, std::uint16_t bits,
                const std::string& data, std::optional<std::uint32_t> dataSize = std::nullopt) {
    return "RIFF" + le(0, 4) + "WAVE" + "fmt " + le(16, 4) + le(tag, 2) + le(channels, 2) + le(rate, 4) +
           le(rate * channels * bits / 8, 4) + le(channels * bits / 8, 2) + le(bits, 2) + "LIST" + le(3, 4) + "abc" +
           std::string(1, '\0') + "data" + le(dataSize.value_or(std::uint32_t(data.size())), 4) + data;
}

TEST(PCMWriter, WritesTheCanonicalHeaderAndReadsBack) {
    test::TempDir dir;
    for (PCMWriter::Format format : {PCMWriter::Format::float32, PCMWriter::Format::int16}) {
        SCOPED_TRACE(format == PCMWriter::Format::float32 ? "float32" : "int16");
        const fs::path file = dir / "out.wav";
        Result<PCMWriter> writer = PCMWriter::open(file, 44100.4, 2, format);
        ASSERT_OK(writer);
        writer->write({{0.5f, -0.25f, 1.0f}, {0.0f, 0.125f, -1.0f}});
        writer->write({{0.75f}}); // the missing channel is written as silence
        ASSERT_OK(writer->close());
        ASSERT_OK(writer->close());
        const std::string bytes = bytesOf(file);
        const std::uint32_t bytesPerSample = format == PCMWriter::Format::float32 ? 4 : 2;
        ASSERT_EQ(bytes.size(), 44u + 4 * 2 * bytesPerSample);
        EXPECT_EQ(bytes.substr(0, 4), "RIFF");
        EXPECT_EQ(bytes.substr(4, 4), le(36 + 8 * bytesPerSample, 4));
        EXPECT_EQ(bytes.substr(20, 2), le(format == PCMWriter::Format::float32 ? 3 : 1, 2));
        EXPECT_EQ(bytes.substr(24, 4), le(44100, 4));
        EXPECT_EQ(bytes.substr(40, 4), le(8 * bytesPerSample, 4));

        Result<PCMReader> reader = PCMReader::open(file);
        ASSERT_OK(reader);
        EXPECT_EQ(reader->sampleRate(), 44100);
        EXPECT_EQ(reader->channels(), 2);
        EXPECT_EQ(reader->length(), 4);
        const PCMChannels all = reader->readAll();
        EXPECT_NEAR(all[0][1], -0.25f, 1e-4);
        EXPECT_NEAR(all[1][2], -1.0f, 1e-4);
        EXPECT_EQ(all[1][3], 0.0f);
        // A window reaching before and after the file: zeros there.
        const PCMChannels window = reader->read(-1, 3);
        EXPECT_EQ(window[0], (std::vector<float>{0.0f, 0.5f, window[0][2]}));
        EXPECT_EQ(reader->read(3, 4)[0][1], 0.0f);
        EXPECT_TRUE(reader->read(0, 0)[0].empty());
    }
}

TEST(PCMWriter, SixteenBitConversion) {
    EXPECT_EQ(PCMWriter::int16(1.0f), 32767);
    EXPECT_EQ(PCMWriter::int16(-1.0f), -32768);
    EXPECT_EQ(PCMWriter::int16(2.0f), 32767);
    EXPECT_EQ(PCMWriter::int16(0.5f / 32768), 1); // halves away from zero
    EXPECT_EQ(PCMWriter::int16(-0.5f / 32768), -1);
    EXPECT_EQ(PCMWriter::int16(std::numeric_limits<float>::quiet_NaN()), 0);
}

TEST(PCMWriter, AFolderThatCannotBeWrittenGivesTheWriteError) {
    test::TempDir dir;
    Result<PCMWriter> writer = PCMWriter::open(dir / "missing" / "x.wav", 48000, 1);
    ASSERT_FALSE(writer);
    EXPECT_EQ(writer.error().message, "อ่านไฟล์เสียงไม่ได้: เขียน x.wav ไม่ได้");
}

TEST(PCMReader, EncodingsAndBadFiles) {
    test::TempDir dir;
    struct Row {
        const char* name;
        std::string bytes;
        std::optional<std::string> error;
        std::vector<float> firstChannel;
    };
    const Row rows[] = {
        {"Int16", wav(1, 1, 8000, 16, le(0x4000, 2) + le(0xC000, 2)), std::nullopt, {0.5f, -0.5f}},
        {"Int24", wav(1, 1, 8000, 24, le(0x400000, 3) + le(0xC00000, 3)), std::nullopt, {0.5f, -0.5f}},
        {"Int32", wav(1, 1, 8000, 32, le(0x40000000, 4)), std::nullopt, {0.5f}},
        {"Float64", wav(3, 1, 8000, 64, std::string("\0\0\0\0\0\0\xe0\x3f", 8)), std::nullopt, {0.5f}},
        {"DataSizeLargerThanTheFile", wav(1, 1, 8000, 16, le(0x4000, 2), 1000000), std::nullopt, {0.5f}},
        {"OddByteAtTheEnd", wav(1, 1, 8000, 16, le(0x4000, 2) + "x"), std::nullopt, {0.5f}},
        {"NotAWav", "RIFX1234WAVE", "อ่านไฟล์เสียงไม่ได้: in.wav ไม่ใช่ WAV", {}},
        {"TooShort", "RIFF", "อ่านไฟล์เสียงไม่ได้: in.wav ไม่ใช่ WAV", {}},
        {"NoData", "RIFF" + le(0, 4) + "WAVE" + "fmt " + le(16, 4) + std::string(16, '\1'),
         "อ่านไฟล์เสียงไม่ได้: in.wav: ไม่พบส่วน fmt/data", {}},
        {"DataBeforeFormat", "RIFF" + le(0, 4) + "WAVE" + "data" + le(0, 4),
         "อ่านไฟล์เสียงไม่ได้: in.wav: ไม่พบส่วน fmt/data", {}},
        {"ZeroChannels", wav(1, 0, 8000, 16, ""), "อ่านไฟล์เสียงไม่ได้: in.wav: ไม่พบส่วน fmt/data", {}},
        {"EightBit", wav(1, 1, 8000, 8, "\x80"), "ไฟล์เสียงแบบนี้ยังไม่รองรับ: in.wav: format 1 · 8 bit", {}},
        {"ALaw", wav(6, 1, 8000, 8, "\x80"), "ไฟล์เสียงแบบนี้ยังไม่รองรับ: in.wav: format 6 · 8 bit", {}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        const fs::path file = dir / "in.wav";
        writeBytes(file, row.bytes);
        Result<PCMReader> reader = PCMReader::open(file);
        if (row.error) {
            ASSERT_FALSE(reader);
            EXPECT_EQ(reader.error().message, *row.error);
            continue;
        }
        ASSERT_OK(reader);
        EXPECT_EQ(reader->readAll()[0], row.firstChannel);
    }
    EXPECT_EQ(PCMReader::open(dir / "absent.wav").error().message, "อ่านไฟล์เสียงไม่ได้: absent.wav");
}

} // namespace
} // namespace rediv
