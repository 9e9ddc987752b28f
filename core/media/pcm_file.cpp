#include "media/pcm_file.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <limits>
#include <system_error>

namespace rediv {

namespace PCMFileError {
Error unreadable(const std::string& detail) { return Error::io("อ่านไฟล์เสียงไม่ได้: " + detail); }
Error unsupported(const std::string& detail) { return Error::invalidInput("ไฟล์เสียงแบบนี้ยังไม่รองรับ: " + detail); }
} // namespace PCMFileError

namespace {

std::uint32_t le32(const unsigned char* p) {
    return std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
}
std::uint16_t le16(const unsigned char* p) { return std::uint16_t(p[0] | p[1] << 8); }
std::uint64_t le64(const unsigned char* p) { return std::uint64_t(le32(p)) | std::uint64_t(le32(p + 4)) << 32; }

bool seekTo(std::FILE* f, std::uint64_t at) {
    return at <= std::uint64_t(std::numeric_limits<off_t>::max()) && ::fseeko(f, static_cast<off_t>(at), SEEK_SET) == 0;
}

void put16(unsigned char* p, std::uint16_t v) {
    p[0] = static_cast<unsigned char>(v);
    p[1] = static_cast<unsigned char>(v >> 8);
}
void put32(unsigned char* p, std::uint32_t v) {
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<unsigned char>(v >> (8 * i));
}

float sampleAt(const unsigned char* p, int bytes, bool isFloat) {
    if (isFloat && bytes == 4) {
        float v;
        const std::uint32_t bits = le32(p);
        std::memcpy(&v, &bits, 4);
        return v;
    }
    if (isFloat) {
        double v;
        const std::uint64_t bits = le64(p);
        std::memcpy(&v, &bits, 8);
        return static_cast<float>(v);
    }
    switch (bytes) {
    case 2: return static_cast<float>(static_cast<std::int16_t>(le16(p)) * (1.0 / 32768));
    case 3: {
        std::int32_t v = std::int32_t(p[0]) | std::int32_t(p[1]) << 8 | std::int32_t(std::int8_t(p[2])) * 65536;
        return static_cast<float>(v * (1.0 / 8388608));
    }
    default: return static_cast<float>(static_cast<std::int32_t>(le32(p)) * (1.0 / 2147483648.0));
    }
}

} // namespace

Result<PCMReader> PCMReader::open(const std::filesystem::path& file) {
    const std::string name = file.filename().string();
    PCMReader reader;
    reader.m_handle.reset(std::fopen(file.c_str(), "rb"));
    if (!reader.m_handle)
        return PCMFileError::unreadable(name);
    std::FILE* f = reader.m_handle.get();
    unsigned char head[12];
    if (std::fread(head, 1, 12, f) != 12 || (std::memcmp(head, "RIFF", 4) != 0 && std::memcmp(head, "RF64", 4) != 0) ||
        std::memcmp(head + 8, "WAVE", 4) != 0)
        return PCMFileError::unreadable(name + " ไม่ใช่ WAV");

    bool haveFormat = false;
    std::uint16_t tag = 0, channels = 0, bits = 0;
    std::uint32_t rate = 0;
    std::uint64_t size64 = 0;
    std::optional<std::uint64_t> dataStart;
    std::uint64_t dataSize = 0;
    std::uint64_t position = 12;
    while (seekTo(f, position)) {
        unsigned char chunk[8];
        if (std::fread(chunk, 1, 8, f) != 8)
            break;
        const std::uint32_t size = le32(chunk + 4);
        position += 8;
        if (std::memcmp(chunk, "fmt ", 4) == 0) {
            unsigned char body[40] = {};
            const std::size_t got = std::fread(body, 1, std::min<std::uint32_t>(size, 40), f);
            if (got >= 16) {
                haveFormat = true;
                tag = le16(body);
                channels = le16(body + 2);
                rate = le32(body + 4);
                bits = le16(body + 14);
                if (tag == 65534 && got >= 26)
                    tag = le16(body + 24);
            }
        } else if (std::memcmp(chunk, "ds64", 4) == 0) {
            unsigned char body[24] = {};
            if (std::fread(body, 1, std::min<std::uint32_t>(size, 24), f) >= 16)
                size64 = le64(body + 8);
        } else if (std::memcmp(chunk, "data", 4) == 0) {
            dataStart = position;
            dataSize = size == 0xFFFFFFFFu ? size64 : size;
            break;
        }
        position += std::uint64_t(size) + (size & 1u);
    }
    if (!haveFormat || !dataStart || channels == 0 || rate == 0)
        return PCMFileError::unreadable(name + ": ไม่พบส่วน fmt/data");
    const bool integer = tag == 1 && (bits == 16 || bits == 24 || bits == 32);
    const bool floating = tag == 3 && (bits == 32 || bits == 64);
    if (!integer && !floating)
        return PCMFileError::unsupported(name + ": format " + std::to_string(tag) + " · " + std::to_string(bits) +
                                         " bit");
    reader.m_sampleRate = rate;
    reader.m_channels = channels;
    reader.m_bytesPerSample = bits / 8;
    reader.m_isFloat = tag == 3;
    reader.m_dataOffset = *dataStart;
    std::error_code error;
    const std::uintmax_t fileSize = std::filesystem::file_size(file, error);
    const std::uint64_t available = error || fileSize < *dataStart ? 0 : fileSize - *dataStart;
    const std::uint64_t bytes = std::min(dataSize, available);
    reader.m_length = static_cast<std::int64_t>(bytes / (std::uint64_t(reader.m_bytesPerSample) * channels));
    return reader;
}

PCMChannels PCMReader::read(std::int64_t from, std::int64_t frames) const {
    PCMChannels out(static_cast<std::size_t>(m_channels),
                    std::vector<float>(static_cast<std::size_t>(std::max<std::int64_t>(frames, 0)), 0.0f));
    if (frames <= 0)
        return out;
    const std::int64_t start = std::max<std::int64_t>(from, 0);
    const std::int64_t end = from > std::numeric_limits<std::int64_t>::max() - frames ? m_length
                                                                                    : std::min(from + frames, m_length);
    if (end <= start || !m_handle)
        return out;
    const std::size_t frameBytes = std::size_t(m_bytesPerSample) * std::size_t(m_channels);
    if (!seekTo(m_handle.get(), m_dataOffset + std::uint64_t(start) * frameBytes))
        return out;
    std::vector<unsigned char> buffer(std::size_t(end - start) * frameBytes);
    const std::size_t whole = std::fread(buffer.data(), 1, buffer.size(), m_handle.get()) / frameBytes;
    for (std::size_t i = 0; i < whole; ++i) {
        const std::size_t at = std::size_t(start - from) + i;
        for (int c = 0; c < m_channels; ++c)
            out[std::size_t(c)][at] =
                sampleAt(buffer.data() + i * frameBytes + std::size_t(c) * std::size_t(m_bytesPerSample),
                         m_bytesPerSample, m_isFloat);
    }
    return out;
}

Result<PCMWriter> PCMWriter::open(const std::filesystem::path& file, double sampleRate, int channels, Format format) {
    std::error_code ignored;
    std::filesystem::remove(file, ignored);
    PCMWriter writer;
    writer.m_file = file;
    writer.m_sampleRate = sampleRate;
    writer.m_channels = std::max(channels, 1);
    writer.m_format = format;
    writer.m_handle.reset(std::fopen(file.c_str(), "wb"));
    if (!writer.m_handle || !writer.writeHeader())
        return PCMFileError::unreadable("เขียน " + file.filename().string() + " ไม่ได้");
    return writer;
}

PCMWriter::~PCMWriter() {
    if (m_handle)
        (void)close();
}

bool PCMWriter::writeHeader() {
    const std::uint64_t bytesPerSample = m_format == Format::float32 ? 4 : 2;
    const std::uint64_t dataBytes = m_frames * std::uint64_t(m_channels) * bytesPerSample;
    if (dataBytes > 0xFFFFFFFFull - 36)
        return false;
    const double rounded = std::round(m_sampleRate);
    const std::uint32_t rate = rounded > 0 && rounded < 4294967295.0 ? std::uint32_t(rounded) : 0;
    std::array<unsigned char, 44> header{};
    std::memcpy(header.data(), "RIFF", 4);
    put32(header.data() + 4, std::uint32_t(dataBytes + 36));
    std::memcpy(header.data() + 8, "WAVEfmt ", 8);
    put32(header.data() + 16, 16);
    put16(header.data() + 20, m_format == Format::float32 ? 3 : 1);
    put16(header.data() + 22, std::uint16_t(m_channels));
    put32(header.data() + 24, rate);
    put32(header.data() + 28, std::uint32_t(std::uint64_t(rate) * std::uint64_t(m_channels) * bytesPerSample));
    put16(header.data() + 32, std::uint16_t(std::uint64_t(m_channels) * bytesPerSample));
    put16(header.data() + 34, std::uint16_t(bytesPerSample * 8));
    std::memcpy(header.data() + 36, "data", 4);
    put32(header.data() + 40, std::uint32_t(dataBytes));
    return seekTo(m_handle.get(), 0) && std::fwrite(header.data(), 1, header.size(), m_handle.get()) == header.size();
}

void PCMWriter::write(const PCMChannels& frames) {
    if (!m_handle || frames.empty() || frames.front().empty())
        return;
    const std::size_t n = frames.front().size();
    const std::size_t bytes = m_format == Format::float32 ? 4 : 2;
    std::vector<unsigned char> buffer(n * std::size_t(m_channels) * bytes);
    unsigned char* out = buffer.data();
    for (std::size_t i = 0; i < n; ++i) {
        for (int c = 0; c < m_channels; ++c) {
            const std::size_t channel = std::size_t(c);
            const float v = channel < frames.size() && i < frames[channel].size() ? frames[channel][i] : 0.0f;
            if (m_format == Format::float32) {
                std::uint32_t bits;
                std::memcpy(&bits, &v, 4);
                put32(out, bits);
            } else {
                put16(out, static_cast<std::uint16_t>(int16(v)));
            }
            out += bytes;
        }
    }
    if (!seekTo(m_handle.get(), 44 + m_frames * std::uint64_t(m_channels) * bytes) ||
        std::fwrite(buffer.data(), 1, buffer.size(), m_handle.get()) != buffer.size())
        m_failed = true;
    m_frames += n;
}

Result<void> PCMWriter::close() {
    if (!m_handle)
        return {};
    const bool patched = writeHeader();
    std::FILE* f = m_handle.release();
    const bool closed = std::fclose(f) == 0;
    if (!patched || !closed || m_failed)
        return PCMFileError::unreadable("เขียน " + m_file.filename().string() + " ไม่ได้");
    return {};
}

std::int16_t PCMWriter::int16(float sample) {
    const double scaled = std::round(double(sample) * 32768.0);
    if (!(scaled > -32768))
        return std::isnan(scaled) ? 0 : -32768;
    return static_cast<std::int16_t>(std::min(scaled, 32767.0));
}

} // namespace rediv
