#pragma once

namespace rediv {

// Which of the user's stored provider keys a child process receives.
enum class ProviderKeyScope { none, freeStock, all };

} // namespace rediv
