#pragma once

#include <string>
#include <string_view>

#include "base/result.h"

namespace rediv {

// The failures of the script runner and of the quick analysis, with the
// texts users read. `cancelled` has code Cancelled and `pythonMissing` code
// NotFound, so callers tell them apart by the code.
namespace QuickAnalyzer::Failure {
Error missingScripts(std::string text);
// "สคริปต์วิเคราะห์จบด้วยรหัส <code>\n<tail>"
Error scriptFailed(int code, std::string_view tail);
// "สคริปต์วิเคราะห์เกินเวลา <seconds> วินาที"
Error timedOut(long long seconds);
Error agentNotReady(std::string_view reason);
Error pythonMissing();
Error cancelled();
Error noFill();
bool isPythonMissing(const Error& error);
} // namespace QuickAnalyzer::Failure

} // namespace rediv
