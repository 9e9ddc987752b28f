// Fuzz target: any bytes as a WAV file. Opening either fails with a sound-file
// error or gives a reader whose length fits in the bytes the file really has,
// and reads of any window give exactly the asked number of frames.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "media/pcm_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace rediv;
    static const std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("rediv-pcm-fuzz-" + std::to_string(::getpid()) + ".wav");
    {
        std::FILE* out = std::fopen(file.c_str(), "wb");
        if (!out)
            return 0;
        if (size > 0)
            std::fwrite(data, 1, size, out);
        std::fclose(out);
    }
    Result<PCMReader> reader = PCMReader::open(file);
    if (!reader) {
        const std::string& text = reader.error().message;
        if (text.rfind("อ่านไฟล์เสียงไม่ได้: ", 0) != 0 && text.rfind("ไฟล์เสียงแบบนี้ยังไม่รองรับ: ", 0) != 0)
            std::abort();
    } else {
        const std::uint64_t frameBytes =
            std::uint64_t(reader->bytesPerSample()) * std::uint64_t(reader->channels());
        if (reader->length() < 0 || std::uint64_t(reader->length()) * frameBytes > size)
            std::abort();
        const PCMChannels all = reader->readAll();
        const PCMChannels window = reader->read(-3, 17);
        if (all.size() != std::size_t(reader->channels()) || window.size() != all.size())
            std::abort();
        for (std::size_t c = 0; c < all.size(); ++c) {
            if (all[c].size() != std::size_t(reader->length()) || window[c].size() != 17)
                std::abort();
        }
    }
    std::filesystem::remove(file);
    return 0;
}
