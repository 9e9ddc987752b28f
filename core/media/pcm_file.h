#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "base/result.h"

namespace rediv {

// The one WAV layer of the sound work done on samples. Samples in memory are
// 32-bit floats at full scale ±1, one list per channel; on disk they are
// interleaved, little-endian.
namespace PCMFileError {
// "อ่านไฟล์เสียงไม่ได้: " + detail (an Io error).
Error unreadable(const std::string& detail);
// "ไฟล์เสียงแบบนี้ยังไม่รองรับ: " + detail (an InvalidInput error).
Error unsupported(const std::string& detail);
} // namespace PCMFileError

using PCMChannels = std::vector<std::vector<float>>;

// Reads a RIFF or RF64 WAV: 16, 24 and 32-bit integers, 32 and 64-bit floats.
// Reads never go past what the file really holds; missing frames read as 0.
class PCMReader {
public:
    static Result<PCMReader> open(const std::filesystem::path& file);

    double sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    std::int64_t length() const { return m_length; }
    int bytesPerSample() const { return m_bytesPerSample; }
    bool isFloat() const { return m_isFloat; }

    // `channels()` lists of exactly `frames` samples; frame from + i lands at index i.
    PCMChannels read(std::int64_t from, std::int64_t frames) const;
    PCMChannels readAll() const { return read(0, m_length); }

private:
    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> m_handle;
    double m_sampleRate = 0;
    int m_channels = 0;
    std::int64_t m_length = 0;
    std::uint64_t m_dataOffset = 0;
    int m_bytesPerSample = 0;
    bool m_isFloat = false;
};

// Writes a canonical 44-byte-header WAV of 32-bit floats or 16-bit integers;
// the header says 0 data bytes until `close` (or the destructor) patches it.
class PCMWriter {
public:
    enum class Format { float32, int16 };

    // Removes whatever has the name, then creates the file with its header.
    static Result<PCMWriter> open(const std::filesystem::path& file, double sampleRate, int channels,
                                  Format format = Format::float32);
    PCMWriter(PCMWriter&&) noexcept = default;
    PCMWriter& operator=(PCMWriter&&) noexcept = default;
    ~PCMWriter();

    // Appends the frames of the first list's length; a missing channel writes 0.
    void write(const PCMChannels& frames);
    // Patches the sizes and closes; later calls do nothing.
    Result<void> close();

    // ×32768, rounded half away from zero, held in −32768…32767.
    static std::int16_t int16(float sample);

private:
    PCMWriter() = default;
    bool writeHeader();

    struct Closer {
        void operator()(std::FILE* f) const { std::fclose(f); }
    };
    std::unique_ptr<std::FILE, Closer> m_handle;
    std::filesystem::path m_file;
    double m_sampleRate = 0;
    int m_channels = 1;
    Format m_format = Format::float32;
    std::uint64_t m_frames = 0;
    bool m_failed = false;
};

} // namespace rediv
