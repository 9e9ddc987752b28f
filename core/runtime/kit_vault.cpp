#include "runtime/kit_vault.h"

#include "platform/console_control.h"

namespace rediv::KitVault {

// FIXME: the kit vault (kit packs materialised into private folders) is not
// built yet; until it is, no vault can be opened and there is no hold.
std::optional<Session> hold() { return std::nullopt; }

void releaseOnTermination() {
    // FIXME: release the hold here once `hold` takes one.
    ConsoleControl::install([] {});
}

} // namespace rediv::KitVault
