#include "cut/quick_analyzer_failure.h"

namespace rediv {

Error QuickAnalyzer::Failure::missingScripts(std::string text) { return Error::notFound(std::move(text)); }

Error QuickAnalyzer::Failure::scriptFailed(int code, std::string_view tail) {
    return Error::toolFailed("สคริปต์วิเคราะห์จบด้วยรหัส " + std::to_string(code) + "\n" + std::string(tail));
}

Error QuickAnalyzer::Failure::timedOut(long long seconds) {
    return Error::toolFailed("สคริปต์วิเคราะห์เกินเวลา " + std::to_string(seconds) + " วินาที");
}

Error QuickAnalyzer::Failure::agentNotReady(std::string_view reason) {
    return Error::toolFailed("ยังไม่ได้เริ่มถอดเสียง (เพื่อไม่ให้เสียค่าถอดเสียงฟรีๆ): " + std::string(reason));
}

Error QuickAnalyzer::Failure::pythonMissing() {
    return Error::notFound("หา Python ของแอปไม่เจอ — กด ติดตั้งเครื่องมือ (แพ็กเกจ Python หลัก) ก่อน");
}

Error QuickAnalyzer::Failure::cancelled() { return Error::cancelled("ยกเลิกโดยผู้ใช้"); }

Error QuickAnalyzer::Failure::noFill() {
    return Error::invalidInput("AI ตอบกลับแต่ไม่ได้เขียนไฟล์สรุป (quick-fill.json)");
}

bool QuickAnalyzer::Failure::isPythonMissing(const Error& error) {
    return error.code == ErrorCode::NotFound && error.message == pythonMissing().message;
}

} // namespace rediv
