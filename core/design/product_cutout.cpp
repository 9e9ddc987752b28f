#include "design/product_cutout.h"

#include "base/hash_mix.h"

namespace rediv::ProductCutout {

std::optional<Failure> failureFromEngineCode(std::string_view code) {
    if (code == "unreadable")
        return Failure::unreadable;
    if (code == "no_subject")
        return Failure::noSubject;
    return std::nullopt;
}

std::string_view errorDescription(Failure failure) {
    switch (failure) {
    case Failure::unreadable:
        return "อ่านไฟล์ภาพไม่ได้";
    case Failure::noSubject:
        return "หาวัตถุในภาพไม่เจอ — ลองภาพที่สินค้าเด่นชัดกว่านี้ หรืออัป PNG ที่ตัดพื้นหลังแล้วเอง";
    }
    return "";
}

Error error(Failure failure) {
    const std::string message(errorDescription(failure));
    return failure == Failure::unreadable ? Error::io(message) : Error::invalidInput(message);
}

} // namespace rediv::ProductCutout

std::size_t
std::hash<rediv::ProductCutout::Style>::operator()(const rediv::ProductCutout::Style& style) const noexcept {
    std::size_t seed = 0;
    rediv::hashMix(seed, rediv::hashNumber(style.stroke));
    rediv::hashMix(seed, rediv::hashText(style.colorHex));
    rediv::hashMix(seed, std::hash<bool>()(style.shadow));
    return seed;
}
